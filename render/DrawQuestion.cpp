// A question before the player loses something, over the screen it was asked from.
#include "core/game/Game.hpp"
#include "core/game/Question.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"
#include "render/ScreenDrawings.hpp"
#include "render/Text.hpp"

namespace Halvane::Core::Rendering {

void GameRenderer::DrawQuestion(const Game& g) {
    const QuestionDef& q = QuestionOf(g.Asking.Kind);
    const Language lang = g.Settings.TextLanguage();
    C.FillRectBlend(0, 0, Canvas::Width, Canvas::Height, Opaque(4, 5, 8), 0.7f);
    AuditLayer();
    Panel(112, 76, 160, 70);
    Text::DrawCentered(_face, C, Tr(lang, q.Title), 192, 84, Palette::Gold);
    Text::DrawCentered(_face, C, Tr(lang, q.Detail), 192, 102, Opaque(170, 164, 148));
}

// The screen it was asked from under it, as that screen draws itself (without its buttons).
void ScreenDrawings::Question(GameRenderer& r, const Game& g) {
    const ScreenDrawings::Draw under =
        g.Asking.Return != ScreenId::Question ? ScreenDrawings::Of(g.Asking.Return) : nullptr;
    if (under != nullptr) {
        under(r, g);
    } else {
        r.DrawSkyBackdrop(1.0f);
    }
    r.DrawQuestion(g);
}

}  // namespace Halvane::Core::Rendering
