#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/foundation/RectI.hpp"
#include "core/game/ReplayViewer.hpp"

namespace Halvane::Core {

// The replay screen's position bar, canvas px: a track along the top of the strip of buttons at the
// bottom edge, its left end the start of the replay and its right end the end, by recorded time
// (ReplayViewer::SecondsAt). The screen's rules (ReplayScreen.cpp) and its drawing (render/DrawReplay.cpp)
// both read it.
namespace ReplayBarLayout {

inline constexpr int32_t StripTop = 196;  // the strip under the bar and the buttons, to the bottom edge
inline constexpr int32_t TrackX = 4;
inline constexpr int32_t TrackW = 376;
inline constexpr int32_t TrackY = 197;
inline constexpr int32_t TrackH = 3;
// Where a press takes hold of the bar: the track and the picture just above it (a finger is wider than
// the track), down to the buttons' row, which starts at y = 201.
inline constexpr RectI HitZone = RectI(0, 186, 384, 14);
// Game frames between the seeks made on the way while the bar is dragged forward.
inline constexpr int32_t DragSeekFrames = 6;

// The frame at canvas x: the share of the track's length left of x, as a share of the recorded time;
// left of the track is the start, right of it the end.
inline int64_t FrameAtX(const ReplayViewer& viewer, int32_t x) {
    const double share = std::clamp(static_cast<double>(x - TrackX) / static_cast<double>(TrackW - 1), 0.0, 1.0);
    if (share >= 1.0) return viewer.FrameCount();
    return viewer.FrameAtSeconds(share * viewer.DurationSeconds());
}

// The canvas x of a frame on the track (the start for a replay without time).
inline int32_t XAtFrame(const ReplayViewer& viewer, int64_t frame) {
    const double total = viewer.DurationSeconds();
    if (!(total > 0.0)) return TrackX;
    const double share = std::clamp(viewer.SecondsAt(frame) / total, 0.0, 1.0);
    return TrackX + static_cast<int32_t>(std::nearbyint(share * static_cast<double>(TrackW - 1)));
}

}  // namespace ReplayBarLayout

}  // namespace Halvane::Core
