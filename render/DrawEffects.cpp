// The unsorted layers over the room — pickups, turrets, orbit gears, bullets, particles, floating
// texts, the crosshair — and the low-health pulse.
#include <algorithm>
#include <cmath>

#include "core/foundation/Util.hpp"
#include "core/run/RunState.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"
#include "render/Sprites.hpp"
#include "render/Text.hpp"

namespace Halvane::Core::Rendering {

// Bob is the phase for both motions: it lifts the sprite and its glow together by up to 2 px
// either way, and pulses the glow at twice that rate. The factor d stays between 0.3 and 1, so the
// glow never goes out; at its peak a scrap glow reaches 0.25 and a heart glow 0.3. The current
// room must exist, as it is read without a test.
void GameRenderer::DrawPickups(const RunState& r) {
    for (const auto& pu : r.Current->Pickups) {
        if (pu == nullptr) continue;
        const int cx = SX(pu->Pos.X), cy = SY(pu->Pos.Y);
        const int o = static_cast<int>(2.0f * std::sin(pu->Bob));
        const float d = 0.65f + 0.35f * std::sin(2.0f * pu->Bob);
        const bool scrap = pu->Kind == PickupKind::Scrap;
        if (scrap)
            C.AdditiveGlow(cx, cy + o, 14, Rgba(220, 200, 150, 255), 0.25f * d);
        else
            C.AdditiveGlow(cx, cy + o, 16, Palette::HeartCol, 0.3f * d);
        const Sprite& sprite = scrap ? Sprites::ScrapPickup() : Sprites::HeartPickup();
        C.DrawSprite(sprite, cx - sprite.W / 2, cy + o - sprite.H / 2, false, 1.0f, 1);
    }
}

void GameRenderer::DrawTurrets(const RunState& r) {
    // The same icon that DrawSkillBar shows in its fifth slot, the turret skill.
    const Sprite& icon = Sprites::SkillIcons()[4];
    for (const Turret& t : r.Turrets) {
        const int cx = SX(t.Pos.X), cy = SY(t.Pos.Y);
        DrawShadow(t.Pos, 6, 2, 0.45f);
        C.AdditiveGlow(cx, cy - 4, 16, Palette::Gold, 0.16f);
        C.DrawSprite(icon, cx - 8, cy - 10, false, 1.0f, 2);  // 16 × 16, standing on its shadow
        // Running out: a warning dot blinking four times a second.
        if (t.Life < 2.0f && static_cast<int>(8.0f * _time) % 2 == 0)
            C.FillRect(cx - 1, cy - 16, 2, 2, Palette::Danger);
    }
}

void GameRenderer::DrawOrbitGears(const RunState& r) {
    const Player& hero = r.Hero;
    const int n = hero.OrbitCount();
    // Leaving on zero gears also keeps the angle step below from dividing by zero.
    if (n <= 0 || hero.Dead) return;
    const Sprite& icon = Sprites::BoonIcons()[6];
    for (int i = 0; i < n; ++i) {
        // Gears share the circle evenly and turn together with OrbitAngle: three gears sit at 0,
        // 2.09 and 4.19 radians from it. The 32-unit offset is added before SX and SY, so the ring
        // gets the same mapping to the canvas as the hero.
        const float angle = static_cast<float>(i) * 6.2831855f / static_cast<float>(n) + hero.OrbitAngle;
        const int cx = SX(hero.Pos.X + 32.0f * std::cos(angle));
        const int cy = SY(hero.Pos.Y + 32.0f * std::sin(angle));
        C.AdditiveGlow(cx, cy, 13, Palette::Energy, 0.28f);
        C.DrawSprite(icon, cx - icon.W / 2, cy - icon.H / 2, false, 0.95f, 1);
    }
}

void GameRenderer::DrawBullets(const RunState& r) {
    const auto& looks = Sprites::Bullets();
    for (const Bullet& b : r.Bullets) {
        // Ownership is tested before Kind, so a player's bullet is gold whatever its kind. Enemy
        // kinds not named here stay orange.
        Rgba col = Palette::Orange;
        if (b.FromPlayer)
            col = Palette::Gold;
        else if (b.Kind == Bullet::DrifterShot)
            col = Rgba(210, 150, 255, 255);
        else if (b.Kind == Bullet::BossVolleyShot)
            col = Palette::Purple;
        const int cx = SX(b.Pos.X), cy = SY(b.Pos.Y);
        C.AdditiveGlow(cx, cy, static_cast<int>(4.0f * b.Radius + 5.0f), col, 0.55f);
        // The clamp keeps an unexpected Kind inside the table: a negative one takes the first
        // look, one too large the last.
        const Sprite& sprite = looks[static_cast<size_t>(std::clamp(b.Kind, 0, Sprites::BulletCount - 1))];
        C.DrawSprite(sprite, cx - sprite.W / 2, cy - sprite.H / 2, false, 1.0f, 1);
    }
}

void GameRenderer::DrawParticles(const RunState& r) {
    // Particles shrink to half size and fade as they age; the square's top-left is the position.
    for (const Particle& p : r.Particles) {
        // Written as a negated comparison so that NaN is skipped along with zero and negative
        // values, before the division.
        if (!(p.MaxLife > 0.0f)) continue;
        const float f = p.Life / p.MaxLife;
        if (!(f > 0.0f)) continue;
        const int cx = SX(p.Pos.X), cy = SY(p.Pos.Y);
        // At half its life a particle of size 4 is 0.75 * 4 = 3 px wide. The floor of 1 keeps
        // small ones visible until their life runs out.
        const int s = std::max(1, static_cast<int>((0.5f + 0.5f * f) * p.Size));
        if (p.Additive) {
            C.FillRectBlend(cx, cy, s, s, p.Color, 0.9f * f);
            if (s > 1) C.AdditiveGlow(cx, cy, 2 * s, p.Color, 0.18f * f);
        } else {
            C.FillRectBlend(cx, cy, s, s, p.Color, 0.85f * f);
        }
    }
}

void GameRenderer::DrawFloatTexts(const RunState& r) {
    for (const FloatText& ft : r.FloatTexts) {
        // Full strength for the first third of its life. Glyphs replace pixels, so the alpha only
        // reaches the stored alpha byte.
        const float k = ft.MaxLife > 0.0f ? Util::Clamp01(1.5f * ft.Life / ft.MaxLife) : 0.0f;
        // An int alpha counts to 255, while the text colour takes k as a float from 0 to 1. With a
        // third of its life left k is 0.5, so the shadow gets 90.
        const Rgba shadow = Rgba(8, 8, 12, 255).WithAlpha(static_cast<int>(180.0f * k));
        // MsgId::Count means that no catalogue word is set; the text then comes from ft.Text,
        // drawn without the language's face.
        if (ft.Word != MsgId::Count) {
            Text::DrawCenteredShadow(Face(), C, Txt(ft.Word), SX(ft.Pos.X), SY(ft.Pos.Y), ft.Color.WithAlpha(k), shadow,
                                     ft.Scale);
        } else {
            Text::DrawCenteredShadow(C, ft.Text, SX(ft.Pos.X), SY(ft.Pos.Y), ft.Color.WithAlpha(k), shadow, ft.Scale);
        }
    }
}

void GameRenderer::DrawCrosshair(const RunState& r) {
    if (!r.AimValid) return;
    // Canvas coordinates: the crosshair follows the pointer, not the shaken room.
    const int x = r.AimScreenX, y = r.AimScreenY;
    // Rectangles grow right and down from their corner, hence the uneven offsets: this arm covers
    // x - 5 to x - 2, its mirror x + 2 to x + 5, and the centre square fills the three pixels
    // between.
    C.FillRectBlend(x - 5, y, 4, 1, Palette::Gold, 0.75f);
    C.FillRectBlend(x + 2, y, 4, 1, Palette::Gold, 0.75f);
    C.FillRectBlend(x, y - 5, 1, 4, Palette::Gold, 0.75f);
    C.FillRectBlend(x, y + 2, 1, 4, Palette::Gold, 0.75f);
    C.FillRectBlend(x - 1, y - 1, 3, 3, Rgba(255, 230, 160, 255), 0.9f);
}

void GameRenderer::DrawWorldEffects(const RunState& r) {
    const Player& hero = r.Hero;
    // The same limit of 2 health, and the same speed of 5 below, as the HUD's low-health warning,
    // so the two swing together.
    if (hero.Dead || hero.Hp > 2 || hero.MaxHp <= 0) return;
    // Swings between 0.035 and 0.35 before FlashStrength applies the player's settings.
    const float pulse = 0.35f * (0.55f + 0.45f * std::sin(5.0f * _time));
    C.ApplyVignette(FlashStrength(r.Settings, pulse), Rgba(120, 16, 14, 255));
}

}  // namespace Halvane::Core::Rendering
