/*
 * Decides per frame whether the still layers are copied, refilled or painted, and keeps the
 * buffers that copying needs. DrawStillLayersCached builds a key from the frame's inputs, Next
 * turns it into a step, and the switch carries that step out on the canvas C. Restore and
 * KeepFrame both end in PatchDust, so a reused frame and a freshly filled one get their motes the
 * same way.
 */
#include "render/StillLayerCache.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/foundation/Cfg.hpp"
#include "core/run/RunState.hpp"
#include "render/GameRenderer.hpp"
#include "render/VoidMotes.hpp"

namespace Halvane::Core::Rendering {

namespace {

constexpr size_t RowBytes = static_cast<size_t>(Cfg::ScreenW) * 4u;

}  // namespace

StillLayerCache::StillLayerCache()
    : _frame(RowBytes * static_cast<size_t>(Cfg::ScreenH)),
      _dustRows(RowBytes * static_cast<size_t>(VoidMotes::Count)) {}

void StillLayerCache::SetEnabled(bool on) {
    _on = on;
    _valid = false;
    _lastKeyValid = false;
}

// For a steady new key the steps run Paint, Fill, Reuse. The kept frame outlives a passing change:
// after one Paint for another key, the old key gives Reuse at once.
StillLayerCache::Step StillLayerCache::Next(const Key& key) {
    // Compared before _lastKey is overwritten below, otherwise every key would count as repeated.
    const bool sameAsLast = _lastKeyValid && key == _lastKey;
    _lastKey = key;
    _lastKeyValid = true;
    if (_valid && key == _key) return Step::Reuse;
    return sameAsLast ? Step::Fill : Step::Paint;
}

void StillLayerCache::Restore(Canvas& c, float time, const RectI& roomRect) {
    c.CopyFrom(_frame);
    PatchDust(c, time, roomRect);
    ++_reuses;
}

void StillLayerCache::KeepDustRows(const Canvas& c) {
    for (int i = 0; i < VoidMotes::Count; ++i) {
        std::memcpy(_dustRows.data() + static_cast<size_t>(i) * RowBytes,
                    c.Pixels.data() + static_cast<size_t>(VoidMotes::Y(i)) * RowBytes, RowBytes);
    }
}

void StillLayerCache::KeepFrame(Canvas& c, const Key& key, float time, const RectI& roomRect) {
    // Copied before the motes go in; motes already on the canvas would stay in every restored
    // frame.
    std::memcpy(_frame.data(), c.Pixels.data(), _frame.size());
    _key = key;
    _valid = true;
    PatchDust(c, time, roomRect);
}

void StillLayerCache::PatchDust(Canvas& c, float time, const RectI& roomRect) const {
    for (int i = 0; i < VoidMotes::Count; ++i) {
        const int x = VoidMotes::X(i, time), y = VoidMotes::Y(i);
        if (VoidMotes::Hidden(x, y, &roomRect) || y < 0 || y >= Cfg::ScreenH) continue;
        // Clips the mote to the canvas: x = -1 leaves from = 0 and to = 1, one pixel of 4 bytes,
        // while x = -5 gives to = -3 and is skipped.
        const int from = std::max(0, x), to = std::min(Cfg::ScreenW, x + 2);
        if (from >= to) continue;
        const size_t at = static_cast<size_t>(from) * 4u;
        std::memcpy(c.Pixels.data() + static_cast<size_t>(y) * RowBytes + at,
                    _dustRows.data() + static_cast<size_t>(i) * RowBytes + at, static_cast<size_t>(to - from) * 4u);
    }
}

// ---- the renderer's side ----

void GameRenderer::SetStillLayerCache(bool on) { _still.SetEnabled(on); }

void GameRenderer::DrawStillLayersCached(const RunState& r, const DepthTheme& theme, const RoomLayout& layout,
                                         const RoomArtCache::Picture& picture, const RectI& roomRect) {
    const RoomRuntime& room = *static_cast<const RoomRuntime*>(r.Current);
    StillLayerCache::Key key;
    key.Theme = theme;
    key.ShakeX = _shakeX;
    key.ShakeY = _shakeY;
    key.DoorMask = layout.DoorMask;
    key.Locked = room.Locked();
    key.BossFight = r.IsBossFight();
    key.Picture = picture.Bake;
    switch (_still.Next(key)) {
        case StillLayerCache::Step::Reuse: _still.Restore(C, _time, roomRect); break;
        case StillLayerCache::Step::Fill:
            DrawStillLayers(r, theme, picture, roomRect, VoidDust::WholeRows);
            // Must come before the second painting, which overwrites the dusty rows on the same
            // canvas.
            _still.KeepDustRows(C);
            DrawStillLayers(r, theme, picture, roomRect, VoidDust::None);
            _still.KeepFrame(C, key, _time, roomRect);
            break;
        case StillLayerCache::Step::Paint: DrawStillLayers(r, theme, picture, roomRect, VoidDust::Drifting); break;
    }
}

}  // namespace Halvane::Core::Rendering
