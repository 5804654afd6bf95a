#pragma once
#include "core/foundation/Rgba.hpp"

namespace Halvane::Core::Rendering {

// The colours of one stretch of the descent: floor, walls, the signal colour, lights, the void behind the
// room and the vignette tint of the run screen.
struct DepthTheme {
    Rgba FloorBase;  // floor tiles; a room picture is cleared to it; door floor tiles are this × 0.7
    Rgba FloorAlt;   // the odd floor tile out (about one in four)
    Rgba FloorLine;  // top and left highlight lines of raised floor plates
    Rgba WallBase;   // wall and pillar bodies
    Rgba WallDark;   // shadowed wall parts, floor seams and cracks
    Rgba WallLight;  // lit wall edges, rivets, floor grate bars
    Rgba Accent;     // studs, door chevrons, open gates, frame corner lights, boss emblem, pedestal/stair glows
    Rgba Glow;       // the room's ambient light
    Rgba Torch;      // the depth's torch colour (the flames themselves are drawn in fixed colours)
    Rgba VoidA;      // top row of the void behind the room
    Rgba VoidB;      // the colour the void approaches at the bottom
    Rgba Vignette;   // tint of the run screen's vignette

    constexpr bool operator==(const DepthTheme&) const = default;
};

}  // namespace Halvane::Core::Rendering
