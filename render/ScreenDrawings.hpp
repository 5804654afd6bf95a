#pragma once
#include "core/foundation/Enums.hpp"

namespace Halvane::Core {
struct Game;
}

namespace Halvane::Core::Rendering {

class GameRenderer;

// How each screen is drawn: one function per screen of the list (HALVANE_SCREENS in
// core/foundation/Enums.hpp), named as the screen, that paints the screen's layers into the
// renderer's canvas. GameRenderer::Render looks them up by ScreenId, then draws the buttons, the toast
// and the corner hint over them, so a screen's function draws only what is its own. The first layer of
// every screen covers all pixels: Render never clears the canvas itself.
//
// Each function lives beside the drawing it uses (DrawTitle.cpp for the title, DrawOverlays.cpp for
// the run's overlays …); a new screen brings its own file. The functions may use everything of the
// renderer, its private layers and widgets included.
struct ScreenDrawings {
    using Draw = void (*)(GameRenderer& r, const Game& g);

#define HALVANE_SCREEN_DRAWING(name, number) static void name(GameRenderer& r, const Game& g);
    HALVANE_SCREENS(HALVANE_SCREEN_DRAWING)
#undef HALVANE_SCREEN_DRAWING

    // The screen's drawing; null for a value outside the list, which draws no layer.
    static Draw Of(ScreenId screen);
};

}  // namespace Halvane::Core::Rendering
