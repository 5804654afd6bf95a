#pragma once
#include <cstdint>
#include <vector>

#include "core/foundation/RectI.hpp"
#include "render/Canvas.hpp"
#include "render/DepthTheme.hpp"

namespace Halvane::Core::Rendering {

// The still layers of a run frame (void, frame, room picture, room light and gates) kept from one frame
// to the next while everything they are painted from stays the same, so that a steady screen copies one
// canvas instead of painting five layers. The frame is kept as it stood before the torches, painted
// without the void's dust, which moves every frame; for each mote it also keeps the mote's canvas row
// painted with dust all along it, and the motes of a frame are patched in from those rows. Every step of
// the still layers works pixel by pixel, so the patched frame is the painted one to the byte.
//
// The cache is filled once the same key comes two frames running, so a shaking screen, whose key changes
// every frame, costs no more than painting. GameRenderer::DrawStillLayersCached drives it.
class StillLayerCache {
public:
    // Everything the still layers are painted from.
    struct Key {
        DepthTheme Theme;
        int ShakeX = 0, ShakeY = 0;  // px
        int32_t DoorMask = 0;
        bool Locked = false, BossFight = false;
        uint64_t Picture = 0;  // the room picture's bake number (RoomArtCache)
        bool operator==(const Key&) const = default;
    };

    // What a frame does with its still layers.
    enum class Step {
        Reuse,  // Restore from the cache
        Fill,   // paint with dust along whole rows, KeepDustRows, paint without dust, KeepFrame
        Paint,  // paint them as usual
    };

    // With its buffers at full size, so that filling it mid-run allocates nothing.
    StillLayerCache();

    // On by default. Switching either way forgets what the cache holds.
    void SetEnabled(bool on);
    bool Enabled() const { return _on; }
    // Frames so far that were restored from the cache.
    int64_t Reuses() const { return _reuses; }

    // This frame's step for its key, which it remembers as the last one seen.
    Step Next(const Key& key);
    // A run frame drawn without asking Next: the key after it does not count as coming twice running.
    void Interrupt() { _lastKeyValid = false; }

    // Copies the kept frame onto the canvas with this frame's motes.
    void Restore(Canvas& c, float time, const RectI& roomRect);
    // Keeps the motes' rows of a canvas painted with dust along whole rows.
    void KeepDustRows(const Canvas& c);
    // Keeps a canvas painted without dust as the frame for key, then patches this frame's motes into it.
    void KeepFrame(Canvas& c, const Key& key, float time, const RectI& roomRect);

private:
    bool _on = true;
    int64_t _reuses = 0;
    bool _lastKeyValid = false;
    Key _lastKey;
    bool _valid = false;
    Key _key;
    std::vector<uint8_t> _frame;     // the whole canvas
    std::vector<uint8_t> _dustRows;  // a canvas row per mote, that mote's row with dust all along it

    // Copies this frame's motes out of the kept dust rows onto a canvas holding the dustless layers.
    void PatchDust(Canvas& c, float time, const RectI& roomRect) const;
};

}  // namespace Halvane::Core::Rendering
