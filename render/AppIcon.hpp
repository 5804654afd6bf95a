#pragma once
#include "render/Canvas.hpp"

namespace Halvane::Core::Rendering {

// The game's application icon: the hero's front frame, cut down to the pixels it draws, blown up by the
// largest whole number that leaves an art pixel of room in a Size × Size square, and centred on
// transparency. Whole multiples and no smoothing keep every art pixel a crisp block at every size a
// launcher or a window frame asks for; at 16 px the hero is drawn 1 : 1. The developer tool writes it
// out for the desktop's icon theme and the desktop host hands it to the window, so both show one picture.
struct AppIcon {
    static constexpr int MinSize = 16;    // px: the smallest hicolor size
    static constexpr int MaxSize = 1024;  // px

    // The icon as a size × size canvas of straight-alpha RGBA; size is clamped to MinSize..MaxSize.
    static Canvas Draw(int size);
};

}  // namespace Halvane::Core::Rendering
