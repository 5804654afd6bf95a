#include "core/foundation/Cfg.hpp"
#include "core/foundation/TouchLayout.hpp"
#include "core/game/Game.hpp"
#include "render/GameRenderer.hpp"

// The touch controls beside the canvas: on a wide screen (a phone held sideways) the letterbox leaves
// black bars at both sides, and the controls go there instead of over the fight. They are drawn by the
// same code as over the room, into a picture of their own that the host shows behind the canvas.
namespace Halvane::Core::Rendering {

bool GameRenderer::DrawBars(const Game& game) {
    const TouchPlaces& places = game.TouchControls;
    if (!places.InBars || !game.TouchMode || game.Screen != ScreenId::Run || game.Run == nullptr) return false;
    const int w = places.LeftBar + Cfg::ScreenW + places.RightBar;
    if (Bars.W != w || Bars.H != Cfg::ScreenH) Bars = Canvas(w, Cfg::ScreenH);
    _barsLeft = places.LeftBar;
    Bars.Clear(Rgba(0, 0, 0, 255));  // the letterbox's own black
    DrawTouchControls(Bars, game, places, places.LeftBar);
    return true;
}

}  // namespace Halvane::Core::Rendering
