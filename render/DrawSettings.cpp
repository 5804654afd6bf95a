#include <string>
#include <string_view>
#include <vector>

#include "core/game/Game.hpp"
#include "core/game/SettingsMenu.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"
#include "render/ScreenDrawings.hpp"
#include "render/Text.hpp"

// The settings screen over the dimmed sky backdrop: one row per setting, its name on the left, the ten
// pips of a volume in the middle and its value box on the right. The value boxes, "恢复默认" and "返回" are
// the game's buttons and are drawn afterwards by the button widget; this draws what lies around them.
namespace Halvane::Core::Rendering {

namespace {

// Whether the sound a volume row sets can be heard at all: the music and effect levels are silent
// while their switch is off.
bool LevelHeard(const GameSettings& s, SettingRow row) {
    if (row == SettingRow::MusicVolume) return s.MusicOn;
    if (row == SettingRow::SfxVolume) return s.SfxOn;
    return true;
}

MsgId HintText(const Game& g) {
    if (g.TouchMode) return MsgId::SettingsHintTouch;
    if (g.GamepadActive) return MsgId::SettingsHintPad;
    return MsgId::SettingsHintKeys;
}

}  // namespace

void GameRenderer::DrawSettings(const Game& g) {
    using M = SettingsMenu;
    Panel(M::PanelX, M::PanelY, M::PanelW, M::PanelH);
    DrawSectionTitle(Txt(MsgId::SettingsTitle), M::TitleY);
    Text::DrawCentered(Face(), C, Txt(HintText(g)), 192, M::KeysY, Opaque(156, 152, 138));
    C.FillRect(M::PanelX + 12, M::RuleY, M::PanelW - 24, 1, Opaque(44, 52, 64));

    const GameSettings& s = g.Settings;
    const std::vector<SettingRow> rows = M::Rows(g.Host.CanFullscreen);
    for (size_t i = 0; i < rows.size(); ++i) {
        const SettingRow row = rows[i];
        const RectI box = M::BoxRect(static_cast<int32_t>(i));
        const UiButton* b = FindButton(g, M::ButtonId(row));
        const bool chosen = b != nullptr && b->Hover;
        C.FillRect(M::PanelX + 12, box.Y, M::PanelW - 24, box.H, i % 2 == 0 ? Opaque(20, 24, 31) : Opaque(16, 20, 26));
        const TextAudit::Scope band(C.Audit, RectI(M::PanelX + 12, box.Y, M::PanelW - 24, box.H),
                                    TextAudit::BoxKind::Band);
        if (chosen) C.FillRect(M::PanelX + 12, box.Y, 2, box.H, Palette::Gold);
        Text::Draw(Face(), C, M::Label(row, g.Settings.TextLanguage()), M::LabelX, box.Y + (box.H - Text::Height) / 2,
                   chosen ? Palette::Gold : Palette::TextMain);
        if (!M::IsLevel(row)) continue;
        // Ten pips, lit up to the level; grey while that sound is switched off.
        const int lit = GameSettings::Percent(M::Level(s, row)) / 10;
        const bool heard = LevelHeard(s, row);
        for (int k = 0; k < 10; ++k) {
            const int x = M::PipsX + 6 * k;
            const int y = box.Y + 4;
            const bool on = k < lit;
            const Rgba top = on ? (heard ? Opaque(255, 230, 160) : Opaque(150, 150, 144)) : Opaque(70, 74, 82);
            const Rgba body = on ? (heard ? Palette::Gold : Opaque(110, 110, 104)) : Opaque(46, 50, 58);
            C.FillRect(x, y, 4, 5, body);
            C.FillRect(x, y, 4, 1, top);
        }
    }
}

void ScreenDrawings::Settings(GameRenderer& r, const Game& g) {
    r.DrawSkyBackdrop(0.55f);
    r.C.Dim(0.45f);
    r.DrawSettings(g);
}

}  // namespace Halvane::Core::Rendering
