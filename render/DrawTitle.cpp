#include <algorithm>
#include <cmath>
#include <string>

#include "core/game/Game.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"
#include "render/ScreenDrawings.hpp"
#include "render/Text.hpp"

// The animated backdrop behind every screen outside a run (night sky, stars, moon, drifting clouds and the
// floating scrap island with its towers and lamps) and the title screen with its record panel. The menu
// screens that reuse the backdrop dimmed are in DrawMenus.cpp.
namespace Halvane::Core::Rendering {

namespace {

// A length or offset of the cloud shapes: factor × cloud scale, truncated.
int Scaled(float factor, float s) { return static_cast<int>(factor * s); }

}  // namespace

void GameRenderer::DrawSkyBackdrop(float intensity) {
    // Gradient from deep night at the top to a dusky red at the horizon; covers every pixel.
    const Rgba top = Opaque(8, 10, 20);
    const Rgba mid = Opaque(24, 26, 42);
    const Rgba low = Opaque(64, 40, 44);
    for (int y = 0; y < Canvas::Height; ++y) {
        const float t = static_cast<float>(y) / 216.0f;
        const Rgba col = t < 0.55f ? Rgba::Lerp(top, mid, t / 0.55f) : Rgba::Lerp(mid, low, (t - 0.55f) / 0.45f);
        C.FillRect(0, y, Canvas::Width, 1, Rgba::Mul(col, intensity));
    }

    // Twinkling stars; the dimmest drop out when the backdrop is dimmed.
    for (int i = 0; i < StarCount; ++i) {
        const size_t k = static_cast<size_t>(i);
        const float twinkle = 0.5f + 0.5f * std::sin(1.3f * _time + StarP[k]);
        const int b = static_cast<int>((0.35f + 0.65f * twinkle) * 170.0f * intensity);
        if (b <= 24) continue;
        C.SetPixel(
            static_cast<int>(StarX[k]), static_cast<int>(StarY[k]),
            Rgba(static_cast<uint8_t>(b), static_cast<uint8_t>(b), static_cast<uint8_t>(std::min(255, b + 20)), 255));
    }

    // Moon with four craters.
    C.AdditiveGlow(74, 44, 44, Opaque(180, 186, 200), 0.22f * intensity);
    C.FillCircle(74, 44, 18, Opaque(214, 210, 194), intensity);
    C.FillCircle(69, 40, 4, Opaque(188, 184, 168), intensity);
    C.FillCircle(80, 47, 3, Opaque(188, 184, 168), intensity);
    C.FillCircle(76, 36, 2, Opaque(196, 192, 176), intensity);
    C.FillCircle(84, 38, 2, Opaque(196, 192, 176), intensity);

    // Far clouds behind the island.
    DrawCloudBand(40.0f, 96, 1.1f, Opaque(30, 30, 48), 0.55f * intensity);
    DrawCloudBand(220.0f, 120, 0.9f, Opaque(38, 32, 48), 0.45f * intensity);
    DrawCloudBand(120.0f, 160, 1.4f, Opaque(30, 24, 36), 0.5f * intensity);

    DrawIslandSilhouette(intensity);

    // Near clouds in front of it, at full strength whatever the intensity.
    for (int k = 0; k < 4; ++k) {
        const uint8_t lift = static_cast<uint8_t>(4 * k);
        DrawCloudBand(
            30.0f + 40.0f * static_cast<float>(k), 176 + 12 * k, 1.6f + 0.2f * static_cast<float>(k),
            Opaque(static_cast<uint8_t>(26 + lift), static_cast<uint8_t>(24 + lift), static_cast<uint8_t>(34 + lift)),
            0.55f);
    }

    C.ApplyVignette(0.45f, Opaque(4, 4, 8));
}

float GameRenderer::CloudX(float offsetX, int k, float time) {
    constexpr float loop = 520.0f;
    const float p = 170.0f * static_cast<float>(k) + offsetX - 4.0f * time;
    float m = std::fmod(p, loop);
    if (m < 0.0f) m += loop;
    if (m >= loop) m -= loop;  // a tiny negative remainder plus the loop can round up to the loop itself
    return m - 60.0f;
}

void GameRenderer::DrawCloudBand(float offsetX, int baseY, float scale, Rgba col, float alpha) {
    // Three clouds 170 px apart, each crossing from x = 460 to −60 every 130 s.
    for (int k = 0; k < 3; ++k) {
        DrawCloud(static_cast<int>(CloudX(offsetX, k, _time)), baseY + 7 * k, scale, col,
                  alpha * (1.0f - 0.15f * static_cast<float>(k)));
    }
}

void GameRenderer::DrawCloud(int x, int y, float s, Rgba col, float alpha) {
    C.FillRectBlend(x, y, Scaled(48, s), Scaled(7, s), col, alpha);                                 // base
    C.FillRectBlend(x + Scaled(8, s), y - Scaled(4, s), Scaled(28, s), Scaled(8, s), col, alpha);   // left puff
    C.FillRectBlend(x + Scaled(18, s), y - Scaled(7, s), Scaled(14, s), Scaled(8, s), col, alpha);  // top puff
    C.FillRectBlend(x + Scaled(32, s), y - Scaled(2, s), Scaled(26, s), Scaled(7, s), col, alpha);  // right puff
    C.FillRectBlend(x + Scaled(6, s), y + Scaled(5, s), Scaled(34, s), Scaled(3, s), col, alpha);   // underside
}

void GameRenderer::DrawIslandSilhouette(float intensity) {
    // Body: a lens of rows around y = 142 with a wavy rim, lit on top.
    for (int i = -46; i <= 46; ++i) {
        const float fi = static_cast<float>(i);
        const float u = fi / 46.0f;
        const float a = 4.0f * std::sin(0.35f * fi) + 108.0f * std::sqrt(std::max(0.05f, 1.0f - u * u));
        C.FillRect(282 - static_cast<int>(a), 142 + i, static_cast<int>(2.0f * a), 1,
                   i < -18 ? Opaque(38, 46, 56) : Opaque(23, 29, 37));
    }

    // Deck and its brass edge.
    C.FillRect(200, 102, 164, 5, Opaque(48, 56, 66));
    C.FillRect(202, 101, 160, 2, Opaque(132, 112, 78));
    C.AdditiveGlow(282, 104, 120, Opaque(150, 120, 74), 0.1f);

    // Rail posts: every other slot of an 11 px pitch.
    for (int n = 0, x = 206; x <= 349; ++n, x += 11) {
        if (n % 2 == 0) C.FillRect(x, 106, 4, 2, Opaque(190, 148, 74));
    }

    DrawTower(220, 90, 18, 22);
    DrawTower(326, 86, 22, 26);
    DrawTower(290, 95, 12, 14);

    // A searchlight cone widening upward from the tall tower.
    for (int k = 0; k < 9; ++k) C.FillRectBlend(336 - k, 84 - 9 * k, 3 + 2 * k, 8, Opaque(120, 200, 196), 0.16f);

    // Roots hanging from the underside, longest in the middle, some tipped with a spark.
    for (int k = 0; k <= 33; ++k) {
        const float t = static_cast<float>(k) / 33.0f;
        const int x = 182 + static_cast<int>(200.0f * t);
        const int length = (8 + static_cast<int>(5.0f * std::sin(1.7f * static_cast<float>(k)))) +
                           static_cast<int>(16.0f * (1.0f - 2.0f * std::fabs(t - 0.5f)));
        C.FillRect(x, 184, 6, length, Opaque(14, 16, 20));
        if (k % 5 == 0) C.FillRect(x + 2, 182 + length, 1, 2, Opaque(120, 90, 50));
    }

    // Lamps on wires below the island.
    static constexpr int lampX[4] = {211, 259, 307, 355};
    for (const int x : lampX) {
        C.FillRect(x + 1, 176, 1, 18, Opaque(16, 18, 22));
        C.FillRect(x, 194, 3, 3, Opaque(220, 170, 80));
        C.AdditiveGlow(x + 1, 195, 10, Opaque(220, 170, 80), 0.4f);
    }

    // Lit windows in four runs of three, each run stepping 7 px down and the next starting back up.
    for (int k = 0; k < 12; ++k) {
        const int x = 195 + 16 * k;
        const int y = 116 + 7 * k - 21 * (k / 3);
        C.FillRect(x - 1, y, 3, 2, Opaque(240, 178, 88));
        if (k % 2 == 0) C.AdditiveGlow(x, y + 1, 7, Opaque(240, 178, 88), 0.25f);
    }

    // Running lights along the underside, alternately high and low.
    for (int k = 0; k < 9; ++k) C.FillRect(186 + 24 * k, k % 2 == 0 ? 170 : 173, 2, 2, Opaque(230, 170, 90));

    C.AdditiveGlow(282, 124, 120, Opaque(160, 120, 72), 0.14f * intensity);

    // A small rock drifting off the island's left side.
    C.FillRect(154, 146, 12, 5, Opaque(30, 34, 42));
    C.AdditiveGlow(160, 148, 6, Opaque(180, 130, 70), 0.2f);
}

void GameRenderer::DrawTower(int x, int y, int w, int h) {
    C.FillRect(x, y, w, h, Opaque(26, 32, 38));
    C.FillRect(x, y, w, 2, Opaque(52, 60, 66));
    C.FillRect(x + 2, y + 4, w - 4, 3, Opaque(16, 20, 24));
    const int cx = x + w / 2;
    C.FillRect(cx, y - 7, 1, 7, Opaque(80, 74, 58));
    C.FillRect(cx - 1, y - 8, 3, 2, Palette::Gold);
    C.AdditiveGlow(cx, y - 4, 8, Opaque(220, 170, 80), 0.45f);
    C.FillRect(x + 2, y + 8, 2, 1, Opaque(230, 190, 110));
    C.FillRect(x + w - 4, y + 10, 2, 1, Opaque(230, 190, 110));
}

void GameRenderer::DrawTitle(const Game& g) {
    Text::DrawCentered(C, "A PIXEL SCRAP-FANTASY", 192, 12, Opaque(150, 140, 118));
    C.FillRect(126, 26, 132, 1, Opaque(90, 76, 48));
    Text::DrawCenteredShadow(C, "星烬长阶", 192, 30, Palette::Gold, Opaque(8, 7, 10), 3);
    // The English title and the tagline keep a clear pixel between them, and the tagline one above the
    // rule of the button column.
    Text::DrawCenteredShadow(C, "HALVANE: DUSKHOLLOW", 192, 69, Opaque(190, 220, 216), Opaque(6, 10, 12), 2);
    Text::DrawCenteredShadow(Face(), C, Txt(MsgId::TitleTagline), 192, 89, Opaque(180, 168, 144), Opaque(6, 7, 10));

    // Rules framing the button column, and the keyboard shortcut under it.
    C.FillRect(44, 103, 118, 1, Opaque(90, 76, 48));
    C.FillRect(44, 196, 118, 1, Opaque(90, 76, 48));
    // With a gamepad in hand the shortcut is Start, which begins a run from the title.
    // While a suspended run waits, that key continues it.
    const std::string_view action =
        Txt(g.Keeper.Suspended.has_value() ? MsgId::TitleShortcutContinue : MsgId::TitleStart);
    Text::Draw(Face(), C,
               Txt(g.GamepadActive ? MsgId::TitleShortcutPad : MsgId::TitleShortcutKeys, {{"action", action}}), 44, 200,
               Opaque(150, 142, 126));

    const std::string version = "v1.7 " + g.BuildTag;
    Text::Draw(C, version, 380 - Text::Measure(version, 1), 205, Opaque(80, 80, 76));
    // Under the record panel, left of the version, for as long as nothing is saved.
    DrawNoSaveMark(g, 236, 202);

    DrawRecordPanel(g);
    DrawTodayDaily(g);
}

void GameRenderer::DrawRecordPanel(const Game& g) {
    const TextAudit::Scope box(C.Audit, RectI(196, 102, 168, 96), TextAudit::BoxKind::Panel);
    C.FillRectBlend(196, 102, 168, 96, Opaque(6, 8, 12), 0.72f);
    C.FillRect(196, 102, 168, 1, Opaque(92, 78, 48));
    C.FillRect(196, 197, 168, 1, Opaque(44, 40, 32));
    C.FillRect(363, 102, 1, 96, Opaque(44, 40, 32));
    C.FillRect(196, 102, 1, 96, Opaque(70, 60, 40));
    Text::Draw(Face(), C, Txt(MsgId::RecordsTitle), 204, 106, Palette::Gold);

    const std::vector<RunRecord>& records = g.Meta.Records;
    if (records.empty()) {
        Text::Draw(Face(), C, Txt(MsgId::RecordsEmpty), 204, 124, Opaque(170, 164, 148));
        Text::Draw(Face(), C, Txt(MsgId::RecordsEmptyHint), 204, 140, Opaque(130, 126, 112));
        return;
    }
    // The board is kept best first; the panel has room for the top three.
    for (size_t k = 0; k < 3 && k < records.size(); ++k) {
        const RunRecord& rec = records[k];
        const std::string line = Txt(MsgId::RecordsLine, {{"place", static_cast<int32_t>(k + 1)},
                                                          {"mode", rec.ModeLabel(Lang())},
                                                          {"depth", rec.Depth},
                                                          {"kills", FormatCount(Lang(), rec.Kills)},
                                                          {"time", FormatTime(rec.Time)}});
        Text::Draw(Face(), C, line, 204, 122 + 15 * static_cast<int>(k),
                   k == 0 ? Palette::Gold : Opaque(180, 174, 158));
    }
}

void ScreenDrawings::Title(GameRenderer& r, const Game& g) {
    r.DrawSkyBackdrop(1.0f);
    r.DrawTitle(g);
}

}  // namespace Halvane::Core::Rendering
