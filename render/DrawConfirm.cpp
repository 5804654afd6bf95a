// The question asked before a new run replaces a suspended one, over the title.
#include "core/game/Game.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"
#include "render/ScreenDrawings.hpp"
#include "render/Text.hpp"

namespace Halvane::Core::Rendering {

void GameRenderer::DrawConfirmNewRun(const Game&) {
    C.FillRectBlend(0, 0, Canvas::Width, Canvas::Height, Opaque(4, 5, 8), 0.7f);
    Panel(112, 76, 160, 70);
    Text::DrawCentered(C, "放弃未完成的一局？", 192, 84, Palette::Gold);
    Text::DrawCentered(C, "它会结束，并存为回放。", 192, 102, Opaque(170, 164, 148));
}

// Over the title it was asked from.
void ScreenDrawings::ConfirmNewRun(GameRenderer& r, const Game& g) {
    r.DrawSkyBackdrop(1.0f);
    r.DrawTitle(g);
    r.DrawConfirmNewRun(g);
}

}  // namespace Halvane::Core::Rendering
