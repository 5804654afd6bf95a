#include "render/GameRenderer.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

#include "core/foundation/Rng.hpp"
#include "core/game/Game.hpp"
#include "core/game/screens/Screens.hpp"
#include "core/persist/GameSettings.hpp"
#include "render/LatinFace.hpp"
#include "render/Palette.hpp"
#include "render/RoomArt.hpp"
#include "render/ScreenDrawings.hpp"
#include "render/Text.hpp"

namespace Halvane::Core::Rendering {

namespace {

// Parallel arrays: index i in all three is one star. DrawSkyBackdrop adds P to the star's twinkle
// angle.
struct StarField {
    std::array<float, GameRenderer::StarCount> X{};
    std::array<float, GameRenderer::StarCount> Y{};
    std::array<float, GameRenderer::StarCount> P{};
};

// The draws are interleaved per star (x, y, phase), so the sky is the same on every start.
StarField MakeStars() {
    StarField s;
    // The fixed seed and the order of the draws together decide the sky, so an extra draw inside
    // the loop would move every star after it.
    Rng rng(998877);
    for (size_t i = 0; i < static_cast<size_t>(GameRenderer::StarCount); ++i) {
        s.X[i] = rng.Range(0.0f, 384.0f);
        s.Y[i] = rng.Range(0.0f, 150.0f);
        // A phase range of about one full sine turn spreads the stars over the whole twinkle
        // cycle.
        s.P[i] = rng.Range(0.0f, 6.28f);
    }
    return s;
}

const StarField& Stars() {
    // Built on the first call and shared afterwards, so the three arrays below come from one field
    // and index i keeps meaning the same star in each.
    static const StarField stars = MakeStars();
    return stars;
}

// Nearest integer, halves to the even neighbour, in double; a non-finite value counts as 0 and the
// result is kept inside the int range so a runaway position cannot overflow the arithmetic after it.
int RoundEven(double v) {
    // Checked first, because converting NaN or infinity to int is undefined.
    if (!std::isfinite(v)) return 0;
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The limit of one billion below
    // leaves room for sums: a capped shake plus a capped position is 2,000,000,000, still under
    // the int maximum of 2,147,483,647.
    const double r = std::nearbyint(v);
    if (r > 1.0e9) return 1000000000;
    if (r < -1.0e9) return -1000000000;
    return static_cast<int>(r);
}

}  // namespace

const std::array<float, GameRenderer::StarCount> GameRenderer::StarX = Stars().X;
const std::array<float, GameRenderer::StarCount> GameRenderer::StarY = Stars().Y;
const std::array<float, GameRenderer::StarCount> GameRenderer::StarP = Stars().P;

GameRenderer::GameRenderer() : C(Cfg::ScreenW, Cfg::ScreenH) {
    // Room for a busy room up front, so the first fights do not grow the lists mid-frame.
    _drawItems.reserve(64);
    _enemies.reserve(32);
    _props.reserve(32);
}

// Room position to canvas pixel. The shake is already whole pixels and is added after rounding, so
// everything in the room jolts by the same amount. With a shake of 3, a local x of 10.5 lands on
// RoomX + 13.
int GameRenderer::SX(float localX) const { return _shakeX + RoundEven(static_cast<double>(localX)) + Cfg::RoomX; }

int GameRenderer::SY(float localY) const { return _shakeY + RoundEven(static_cast<double>(localY)) + Cfg::RoomY; }

void GameRenderer::Render(const Game& game, float dt) {
    _time += dt;
    _language = game.Settings.TextLanguage();
    _face = FaceFor(_language);
    if (C.Audit != nullptr) C.Audit->Begin(game.Screen);
    if (const ScreenDrawings::Draw draw = ScreenDrawings::Of(game.Screen)) draw(*this, game);
    // The buttons, the toast and the hint lie over the screen's layers, outside its boxes.
    AuditBox(RectI(0, 0, Canvas::Width, Canvas::Height), TextAudit::BoxKind::Screen);
    DrawButtons(game);
    if (game.ToastTimer > 0.0f && !game.ToastText.empty()) DrawToast(game);
    if (!game.TouchMode) DrawControlHint(game);
}

void GameRenderer::DrawRunFade(const RunState* r) {
    if (r == nullptr) return;
    // The stronger fade wins rather than the two adding up. A full RoomFade stops at 0.9 and
    // leaves a trace of the room, while a full FloorFade reaches the plain dark colour. With
    // RoomFade 1 and FloorFade 0.5 the result is 0.9.
    const float f = std::max(r->RoomFade * 0.9f, r->FloorFade);
    // Written as a negation so that NaN also returns. With the cap below, FadeTo gets an amount
    // above 0 and at most 1, the range its cached map is built for.
    if (!(f > 0.0f)) return;
    C.FadeTo(Rgba(3, 3, 6, 255), std::min(1.0f, f));
}

void GameRenderer::DrawVignette(const RunState*, const DepthTheme& theme) { C.ApplyVignette(0.42f, theme.Vignette); }

void GameRenderer::AuditBox(RectI rect, TextAudit::BoxKind kind) {
    if (C.Audit != nullptr) C.Audit->SetBox(rect, kind);
}

void GameRenderer::AuditLayer() {
    if (C.Audit != nullptr) C.Audit->NewLayer();
}

// Returns the first match, or null when no button has the id. The pointer leads into g.Buttons, so
// it must not be kept past a change to that list.
const UiButton* GameRenderer::FindButton(const Game& g, std::string_view id) {
    for (const UiButton& b : g.Buttons) {
        if (b.Id == id) return &b;
    }
    return nullptr;
}

void GameRenderer::DrawButtons(const Game& g) {
    for (const UiButton& b : g.Buttons) {
        // Cards and shop rows sit in the same list but get no plain box or label here.
        if (b.Style == UiButton::StyleBoonCard || b.Style == UiButton::StyleShopRow) continue;
        DrawButton(b);
    }
}

void GameRenderer::DrawButton(const UiButton& b) {
    Rgba fill, frame, text;
    if (!b.Enabled) {
        fill = Rgba(24, 26, 32, 255);
        frame = Rgba(58, 60, 66, 255);
        text = Rgba(100, 100, 96, 255);
    } else if (b.Style == UiButton::StylePrimary) {
        fill = b.Hover ? Rgba(120, 92, 36, 255) : Rgba(84, 64, 26, 255);
        frame = Palette::Gold;
        text = Palette::Gold;
    } else if (b.Style == UiButton::StyleDanger) {
        fill = b.Hover ? Rgba(82, 34, 32, 255) : Rgba(54, 24, 24, 255);
        frame = Palette::Danger;
        text = Rgba(230, 170, 160, 255);
    } else {
        fill = b.Hover ? Rgba(38, 46, 58, 255) : Rgba(26, 32, 42, 255);
        frame = b.Hover ? Rgba(120, 130, 142, 255) : Rgba(64, 74, 88, 255);
        text = Palette::TextMain;
    }
    const int x = b.Rect.X, y = b.Rect.Y, w = b.Rect.W, h = b.Rect.H;
    C.FillRect(x, y, w, h, fill);
    C.FillRect(x, y, w, 1, frame);
    C.FillRect(x, y + h - 1, w, 1, Rgba::Mul(frame, 0.6f));
    C.FillRect(x, y, 1, h, Rgba::Mul(frame, 0.8f));
    C.FillRect(x + w - 1, y, 1, h, Rgba::Mul(frame, 0.7f));
    if (b.Enabled && b.Hover) C.FillRect(x + 2, y + 2, w - 4, 1, Rgba::Mul(frame, 0.5f));
    if (C.Audit != nullptr) C.Audit->AddButton(b.Rect);
    if (!b.Label.empty()) {
        const TextAudit::Scope box(C.Audit, b.Rect, TextAudit::BoxKind::Button);
        // In the language's face: the grid on the Chinese screens, so their labels are as they always were.
        const int width = Text::Measure(_face, b.Label, 1);
        int tx = x + (w - width) / 2;
        const int ty = y + (h - Text::Height) / 2;
        const bool latinOnly = std::all_of(b.Label.begin(), b.Label.end(), [](char c) { return (c & 0x80) == 0; });
        if (_face == TextFace::Latin && latinOnly) {
            // A Latin line's advance ends in its last glyph's blank column: the ink is centred. Its ink
            // stays inside the 12 px line (LatinFace), so it is placed as the grid's is.
            tx = x + (w - (width - LatinFace::Gap)) / 2;
        }
        Text::Draw(_face, C, b.Label, tx, ty, text, 1);
    }
}

void GameRenderer::Panel(int x, int y, int w, int h) {
    AuditBox(RectI(x, y, w, h), TextAudit::BoxKind::Panel);
    C.FillRect(x, y, w, h, Rgba(13, 16, 23, 255));
    C.FillRect(x, y, w, 1, Rgba(74, 86, 102, 255));
    C.FillRect(x, y + h - 1, w, 1, Rgba(38, 44, 56, 255));
    C.FillRect(x, y, 1, h, Rgba(56, 66, 80, 255));
    C.FillRect(x + w - 1, y, 1, h, Rgba(40, 48, 60, 255));
    C.FillRect(x + 2, y + 2, w - 4, 1, Rgba(24, 30, 40, 255));
    C.FillRect(x, y, 4, 1, Palette::Gold);
    C.FillRect(x, y, 1, 4, Palette::Gold);
    C.FillRect(x + w - 4, y + h - 1, 4, 1, Rgba(120, 100, 60, 255));
    C.FillRect(x + w - 1, y + h - 4, 1, 4, Rgba(120, 100, 60, 255));
}

std::string GameRenderer::MonthDay(const CalendarDate& date) const {
    static constexpr MsgId Months[12] = {
        MsgId::MonthShort1, MsgId::MonthShort2,  MsgId::MonthShort3,  MsgId::MonthShort4,
        MsgId::MonthShort5, MsgId::MonthShort6,  MsgId::MonthShort7,  MsgId::MonthShort8,
        MsgId::MonthShort9, MsgId::MonthShort10, MsgId::MonthShort11, MsgId::MonthShort12,
    };
    const int month = date.Month >= 1 && date.Month <= 12 ? date.Month : 1;
    return Txt(MsgId::DateMonthDay, {{"month", Txt(Months[month - 1])}, {"day", Text::PadNumber(date.Day, 2)}});
}

void GameRenderer::DrawHelpLine(const HelpLine& line, int y, Rgba color) {
    // The keys start 60 px right of the action's name: the width of four Chinese characters' cells.
    Text::Draw(_face, C, Txt(line.Action), 32, y, color);
    Text::Draw(_face, C, line.Keys, 92, y, color);
}

void GameRenderer::DrawNoSaveMark(const Game& g, int x, int y) {
    if (!g.SavesNothing()) return;
    const TextAudit::Scope free(C.Audit, RectI(0, 0, Canvas::Width, Canvas::Height), TextAudit::BoxKind::Screen);
    C.FillRect(x, y + 4, 4, 4, Palette::Danger);
    Text::Draw(_face, C, Tr(g.Settings.TextLanguage(), MsgId::NoSaveMark), x + 7, y, Palette::Danger);
}

void GameRenderer::DrawSectionTitle(std::string_view title, int y) {
    Text::DrawCenteredShadow(_face, C, title, 192, y, Palette::Gold, Rgba(8, 8, 12, 255), 1);
    const int width = Text::Measure(_face, title, 1);
    const Rgba rule(120, 100, 60, 255);
    C.FillRect(174 - width / 2, y + 6, 14, 1, rule);
    C.FillRect(196 + width / 2, y + 6, 14, 1, rule);
}

RectI GameRenderer::ToastBox(int textWidth, int lines, std::span<const UiButton> buttons, int descent) {
    const int w = std::max(0, textWidth) + 16;
    const int left = (Canvas::Width - 16 - std::max(0, textWidth)) / 2;
    const int h = ToastH + Text::LineStep * (std::max(1, lines) - 1) + std::max(0, descent);
    const int bottomY = ToastBottomY + ToastH - h;
    const auto covered = [&](const RectI& box) {
        return std::count_if(buttons.begin(), buttons.end(), [&](const UiButton& b) {
            return b.Rect.X < box.X + box.W && box.X < b.Rect.X + b.Rect.W && b.Rect.Y < box.Y + box.H &&
                   box.Y < b.Rect.Y + b.Rect.H;
        });
    };
    RectI best(left, bottomY, w, h);
    auto fewest = covered(best);
    // A button lies there: the first place from the top down that is clear of every button, or (a toast
    // too large for any gap) the one that covers fewest.
    for (int y = ToastTopY; y < bottomY && fewest > 0; y += ToastStep) {
        const RectI box(left, y, w, h);
        if (const auto n = covered(box); n < fewest) {
            best = box;
            fewest = n;
        }
    }
    return best;
}

void GameRenderer::DrawToast(const Game& g) {
    const std::string& text = g.ToastText;
    if (text.empty()) return;
    // A text wider than the screen (a long path, say) goes on as many lines as it needs.
    const std::vector<std::string> lines = Text::Wrap(_face, text, ToastMaxTextW);
    int width = 0;
    for (const std::string& line : lines) width = std::max(width, Text::Measure(_face, line, 1));
    // Both faces keep their ink inside the 12 px line.
    const RectI box = ToastBox(width, static_cast<int>(lines.size()), g.Buttons, 0);
    // Over whatever it covers: its own layer.
    AuditLayer();
    const TextAudit::Scope audit(C.Audit, box, TextAudit::BoxKind::Toast);
    C.FillRect(box.X, box.Y, box.W, box.H, Rgba(10, 12, 16, 255));
    C.FillRect(box.X, box.Y, box.W, 1, Palette::Gold);
    C.FillRect(box.X, box.Y + box.H - 1, box.W, 1, Rgba(80, 70, 44, 255));
    for (size_t i = 0; i < lines.size(); ++i) {
        Text::DrawCentered(_face, C, lines[i], Canvas::Width / 2, box.Y + 2 + Text::LineStep * static_cast<int>(i),
                           Palette::Gold, 1);
    }
}

void GameRenderer::DrawControlHint(const Game& g) {
    // The hints name Esc literally: it is the fixed pause and cancel key, never rebound. With a gamepad
    // in hand they name Start, which does the same on every screen that has a hint.
    const ScreenPart& part = Screens::Part(g.Screen);
    const MsgId hint = g.GamepadActive ? part.PadHint : part.KeyHint;
    if (hint == ButtonName::NoLabel) return;
    const std::string_view text = Txt(hint);
    const int width = Text::Measure(_face, text, 1);
    Text::Draw(_face, C, text, 378 - width, 202, Rgba(130, 128, 118, 200), 1);
}

// Without settings the flash keeps its full strength; the reduced share applies only when the
// player's option is on.
float GameRenderer::FlashStrength(const GameSettings* settings, float strength) {
    return settings != nullptr && settings->ReduceFlashes ? strength * ReducedFlashShare : strength;
}

std::string GameRenderer::FormatTime(float seconds) {
    // Negative, non-finite and absurdly large times are shown as 0 or capped rather than cast
    // out of range.
    int t = 0;
    // NaN fails the comparison and stays 0, and infinity takes the cap, which still fits an int.
    if (seconds > 0.0f) t = seconds >= 2.0e9f ? 2000000000 : static_cast<int>(seconds);
    const int s = t % 60;
    // Minutes are not split into hours and seconds are cut, not rounded: 125.9 gives 2:05 and 3725
    // gives 62:05.
    return std::to_string(t / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

}  // namespace Halvane::Core::Rendering
