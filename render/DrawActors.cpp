// The depth-sorted things of a room: props, enemies with their telegraphs and bars, and the hero with
// the slash arc.
#include <algorithm>
#include <cmath>

#include "core/foundation/Util.hpp"
#include "core/run/RunState.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"
#include "render/Sprites.hpp"

namespace Halvane::Core::Rendering {

namespace {

// Enemy behaviour states the pictures react to.
constexpr int32_t StateWindUp = 1;  // brute, charger, bomber fuse, boss attack wind-up
// State numbers are read per kind. Both tests of this one, for the aim line and for the eye
// colour, also check that the enemy is a Sentry.
constexpr int32_t StateSentryAim = 4;

// Sets foot to how far, in pixels, the sprite's bottom edge lies below the prop's position.
// DrawProp adds it and subtracts the sprite's height, so a Crate (foot 8) ends 8 px under its
// centre.
const Sprite* PropSprite(PropKind kind, int& foot) {
    switch (kind) {
        case PropKind::Crate: foot = 8; return &Sprites::Crate();
        case PropKind::Barrel: foot = 8; return &Sprites::Barrel();
        case PropKind::Chest: foot = 9; return &Sprites::Chest();
        case PropKind::Altar: foot = 12; return &Sprites::Altar();
        case PropKind::Pedestal: foot = 12; return &Sprites::Pedestal();
        case PropKind::Stairs: foot = 13; return &Sprites::Stairs();
        case PropKind::Core: foot = 9; return &Sprites::Core();
    }
    // Reached only for a value outside the cases above. The null tells DrawProp to draw nothing,
    // not even a shadow.
    foot = 0;
    return nullptr;
}

}  // namespace

// Returns a reference, so every path has to name a real sprite. Count and out-of-range values get
// the Warden picture, and EnemyFoot falls back to the Warden's 12 to match; keep the two fallbacks
// together.
const Sprite& GameRenderer::EnemySprite(EnemyKind kind) {
    switch (kind) {
        case EnemyKind::Crawler: return Sprites::Crawler();
        case EnemyKind::Sentry: return Sprites::Sentry();
        case EnemyKind::Drifter: return Sprites::Drifter();
        case EnemyKind::Brute: return Sprites::Brute();
        case EnemyKind::Warden: return Sprites::Warden();
        case EnemyKind::Charger: return Sprites::Charger();
        case EnemyKind::Bomber: return Sprites::Bomber();
        case EnemyKind::Splitter: return Sprites::Splitter();
        case EnemyKind::Colossus: return Sprites::Colossus();
        case EnemyKind::AbyssCore: return Sprites::AbyssCore();
        case EnemyKind::Count: break;  // not a kind
    }
    return Sprites::Warden();
}

// Pixels from the enemy's position down to the bottom edge of its sprite. A new kind needs an
// entry here and in EnemySprite, or its picture stands at the wrong height.
int GameRenderer::EnemyFoot(EnemyKind kind) {
    switch (kind) {
        case EnemyKind::Crawler: return 5;
        case EnemyKind::Sentry: return 7;
        case EnemyKind::Drifter: return 6;
        case EnemyKind::Brute: return 8;
        case EnemyKind::Warden: return 12;
        case EnemyKind::Charger: return 6;
        case EnemyKind::Bomber: return 6;
        case EnemyKind::Splitter: return 7;
        case EnemyKind::Colossus: return 14;
        case EnemyKind::AbyssCore: return 16;
        case EnemyKind::Count: break;  // not a kind
    }
    return 12;
}

float GameRenderer::EnemyAlpha(const Enemy& e) {
    if (!e.Dead) return 1.0f;
    // With 0.11 s left the alpha is 0.11 / 0.55 = 0.2. The lower bound keeps an expired timer from
    // giving a negative alpha.
    return std::max(0.0f, e.DeathTimer / Enemy::DeathFadeTime);  // the corpse fades over 0.55 s
}

// Works from back to front: shadow, glows, sprite, hit flash, then the chest's gold mark. Moving a
// step changes what covers what.
void GameRenderer::DrawProp(const RunState& r, const Prop& p, const DepthTheme& theme) {
    int foot = 0;
    const Sprite* spr = PropSprite(p.Kind, foot);
    if (spr == nullptr) return;
    const Sprite& sprite = *spr;
    const int cx = SX(p.Pos.X), cy = SY(p.Pos.Y);
    const float bob = p.Kind == PropKind::Core ? 2.0f * std::sin(3.0f * _time) : 0.0f;
    // Truncation toward zero keeps the sprite on whole pixels: a bob of 1.6 moves it by 1, and
    // anything between -1 and 1 leaves it at rest. Kinds other than Core get 0.
    const int ibob = static_cast<int>(bob);

    // Placed from the prop's position without the bob, so the shadow stays on the floor while the
    // Core floats.
    DrawShadow(p.Pos + Vec2(0.0f, 3.0f), sprite.W / 2, 4, 0.5f);
    const bool interactable = p.Kind == PropKind::Chest || p.Kind == PropKind::Altar || p.Kind == PropKind::Pedestal ||
                              p.Kind == PropKind::Stairs || p.Kind == PropKind::Core;
    // Crates and barrels get no such glow, and the other kinds lose it once used. Pedestal and
    // Stairs keep the theme's accent; the rest get a fixed colour.
    if (interactable && !p.Used) {
        Rgba glow = theme.Accent;
        if (p.Kind == PropKind::Chest || p.Kind == PropKind::Core)
            glow = Palette::Gold;
        else if (p.Kind == PropKind::Altar)
            glow = Palette::Purple;
        C.AdditiveGlow(cx, cy - sprite.H / 2 + 2, 30, glow, 0.22f);
    }
    if (p.Kind == PropKind::Core) {
        // The core keeps glowing after it is taken.
        C.AdditiveGlow(cx, cy - 4, 48, Palette::Gold, 0.35f);
        C.Ring(cx, cy + ibob - 4, 16, Palette::Energy, 0.35f);
    }
    // This glow and the pedestal's below do not depend on Used. An unused altar shows it on top of
    // the one above, a used altar shows only this one.
    if (p.Kind == PropKind::Altar) C.AdditiveGlow(cx, cy - 8, 24, Palette::Purple, 0.22f);
    if (p.Kind == PropKind::Pedestal) C.AdditiveGlow(cx, cy - 8, 20, Palette::Energy, 0.15f);
    if (p.Kind == PropKind::Stairs) {
        for (int i = 0; i < 3; ++i) {
            // The phases lie about a third apart, and each streak climbs and brightens for 2/3 s
            // before it starts again. At time 0 the three have f = 0, 0.33 and 0.66, so they sit
            // 4, 7 and 10 px above the centre.
            const float f = std::fmod(0.33f * static_cast<float>(i) + 1.5f * _time, 1.0f);
            C.FillRect(cx + 6 * i - 8, cy - static_cast<int>(10.0f * f) - 4, 4, 1,
                       Rgba::Mul(Palette::Energy, 0.5f + 0.5f * f));
        }
    }
    const int x = cx - sprite.W / 2;
    const int y = cy + foot + ibob - sprite.H;
    const float alpha = p.Kind == PropKind::Chest && p.Used ? 0.55f : 1.0f;
    C.DrawSprite(sprite, x, y, false, alpha, 1);
    // The flash is full while HitFlash is 0.25 or more and then falls in a straight line: 0.1
    // gives 0.4, before FlashStrength applies the player's settings.
    if (p.HitFlash > 0.0f) {
        C.DrawSpriteSilhouette(sprite, x, y, false, Palette::White,
                               FlashStrength(r.Settings, std::min(1.0f, 4.0f * p.HitFlash)));
    }
    if (p.Kind == PropKind::Chest && !p.Used) C.FillRect(cx - 1, cy + foot - sprite.H + 8, 2, 2, Palette::Gold);
}

// Draws a dashed line from (x, y) with a ring at its end. dir is not normalised here, so a vector
// longer or shorter than 1 stretches or shrinks the line. A length of 120 gives ten dashes, the
// last at 114.
void GameRenderer::DrawAimLine(int x, int y, Vec2 dir, int length, Rgba color, float alpha) {
    const Rgba dash = color.WithAlpha(alpha);
    for (int d = 0; d < length; d += 6) {
        if ((d / 6) % 2 == 0) continue;  // dashes at 6, 18, 30 … px
        const float fd = static_cast<float>(d);
        C.FillRect(x + static_cast<int>(dir.X * fd), y + static_cast<int>(dir.Y * fd * 0.85f), 2, 1, dash);
    }
    // 0.85 flattens vertical distances for the top-down view.
    const float fl = static_cast<float>(length);
    // The ring marks the full length, which the last dash does not reach. Straight down with
    // length 120, it sits 102 px below the start.
    C.Ring(x + static_cast<int>(dir.X * fl), y + static_cast<int>(dir.Y * fl * 0.85f), 5, color, 0.8f * alpha);
}

void GameRenderer::DrawEnemy(const RunState& r, const Enemy& e, const DepthTheme&) {
    // A corpse is drawn until its fade has run out.
    if (e.Dead && e.DeathTimer <= 0.0f) return;
    const Sprite& sprite = EnemySprite(e.Kind);
    const int cx = SX(e.Pos.X), cy = SY(e.Pos.Y);
    const bool flip = e.Facing == 3;  // sprites face right

    // Three gold dots in a small arch. Their height comes from the enemy's Radius, not from its
    // sprite.
    if (e.StunTime > 0.0f) {
        const int a = cy - static_cast<int>(e.Radius);
        C.FillRect(cx - 5, a - 14, 2, 2, Palette::Gold);
        C.FillRect(cx - 1, a - 15, 2, 2, Palette::Gold);
        C.FillRect(cx + 3, a - 14, 2, 2, Palette::Gold);
    }
    // Driven by the enemy's own Bob value instead of the shared clock. Only the sprite and the
    // health bar placed from it move; shadow and telegraphs stay at the true position.
    const float bob = e.Kind == EnemyKind::Drifter ? 2.5f * std::sin(2.0f * e.Bob) : 0.0f;

    // Telegraphs: what is about to hit the hero is drawn before the body, under it.
    if (e.Kind == EnemyKind::Sentry && e.State == StateSentryAim) {
        DrawAimLine(cx, cy - 8, e.AimDir, 220, Palette::Danger, 0.6f);
    } else if (e.Kind == EnemyKind::Brute && e.State == StateWindUp) {
        DrawAimLine(cx, cy, e.AimDir, 120, Palette::Danger, 0.75f);
    } else if (e.Kind == EnemyKind::Charger && e.State == StateWindUp) {
        DrawAimLine(cx, cy, e.AimDir, 110, Palette::Danger, 0.8f);
    } else if (e.Kind == EnemyKind::Bomber && e.State == StateWindUp) {
        // The ring grows from 10 to 27 px and starts over every 0.9 s.
        C.Ring(cx, cy, static_cast<int>(std::fmod(20.0f * _time, 18.0f)) + 10, Palette::Danger, 0.55f);
        C.AdditiveGlow(cx, cy, 18, Palette::Orange, 0.25f);
    }
    const bool boss = e.IsBoss();
    // Separate from the chain above, which goes by kind. Here the attack kind picks the telegraph,
    // and whatever is neither a volley nor a charge gets the two still rings.
    if (boss && e.State == StateWindUp) {
        if (e.AttackKind == Enemy::AttackRadialVolley) {
            // Grows from 20 to 80 px every 1.5 s.
            C.Ring(cx, cy, static_cast<int>(std::fmod(40.0f * _time, 60.0f) + 20.0f), Palette::Purple, 0.35f);
        } else if (e.AttackKind == Enemy::AttackCharge) {
            DrawAimLine(cx, cy, e.AimDir, 170, Palette::Danger, 0.75f);
        } else {
            C.Ring(cx, cy, 24, Palette::Purple, 0.4f);
            C.Ring(cx, cy, 32, Palette::Purple, 0.25f);
        }
    }
    if (boss) {
        C.AdditiveGlow(cx, cy - 12, e.Kind == EnemyKind::AbyssCore ? 54 : 42,
                       e.Kind == EnemyKind::Colossus ? Palette::Orange : Palette::Purple, 0.22f);
    }
    // Sprites less than 12 px wide would get a third below 4, so 4 is the minimum.
    DrawShadow(e.Pos, std::max(4, sprite.W / 3), 3, 0.45f);

    const int x = cx - sprite.W / 2;
    const int y = cy + static_cast<int>(bob) + EnemyFoot(e.Kind) - sprite.H;
    C.DrawSprite(sprite, x, y, flip, EnemyAlpha(e), 1);
    // Capped at 0.9, which is reached from a HurtFlash of 0.225 up; 0.1 gives 0.4.
    if (e.HurtFlash > 0.0f) {
        C.DrawSpriteSilhouette(sprite, x, y, flip, Palette::White,
                               FlashStrength(r.Settings, std::min(0.9f, 4.0f * e.HurtFlash)));
    }

    // Bosses have their bar in the HUD.
    if (!e.Dead && !boss && (e.Kind == EnemyKind::Brute || e.Hp < e.MaxHp)) {
        // A Brute shows its bar even at full health, other kinds only once hurt. The width
        // includes a 1 px border on each side, so 22 leaves 20 px to fill and half health draws
        // 10.
        const int wb = e.Kind == EnemyKind::Brute || e.Kind == EnemyKind::Splitter ? 22 : 14;
        // The test avoids dividing by a zero MaxHp, and the clamp keeps the fill inside the frame
        // when Hp is below 0 or above MaxHp.
        const float ratio = e.MaxHp > 0.0f ? Util::Clamp01(e.Hp / e.MaxHp) : 0.0f;
        C.FillRect(cx - wb / 2, y - 5, wb, 3, Rgba(10, 10, 14, 255));
        C.FillRect(cx - wb / 2 + 1, y - 4, static_cast<int>(ratio * static_cast<float>(wb - 2)), 1, Palette::Danger);
    }
    if (e.Kind == EnemyKind::Sentry) {
        const Rgba eye = e.State == StateSentryAim ? Palette::Danger : Palette::Gold;
        // The eye slides toward the aim and is drawn over the body. An AimDir of (1, 0) puts its
        // left edge at cx + 9.
        C.FillRect(cx + static_cast<int>(10.0f * e.AimDir.X) - 1, cy + static_cast<int>(6.0f * e.AimDir.Y) - 5, 2, 2,
                   eye);
    }
    if (e.Kind == EnemyKind::Warden && e.Phase2) C.AdditiveGlow(cx, cy - 14, 30, Palette::Danger, 0.18f);
}

// Dir 0 takes the front frames, 1 the back frames, and other values share the side frames,
// mirrored for 3. The auras come before the sprite, the slash and the lock mark after it.
void GameRenderer::DrawPlayer(const RunState& r) {
    const Player& hero = r.Hero;
    const std::array<Sprite, 2>& frames =
        hero.Dir == 0 ? Sprites::PlayerDown() : (hero.Dir == 1 ? Sprites::PlayerUp() : Sprites::PlayerSide());
    int frame = 0;
    int bob = 0;
    if (hero.Moving) {
        frame = static_cast<int>(7.0f * hero.WalkTime) & 1;  // the legs alternate 3.5 times a second
        // Truncation leaves 0 or 1: the picture drops one pixel while the sine's size is at least
        // 2/3.
        bob = static_cast<int>(1.5f * std::fabs(std::sin(14.0f * hero.WalkTime)));
    } else {
        bob = static_cast<int>(0.7f * std::sin(3.0f * _time));  // breathing
    }
    const Sprite& sprite = frames[static_cast<size_t>(frame)];
    const int cx = SX(hero.Pos.X), cy = SY(hero.Pos.Y);
    DrawShadow(hero.Pos, 7, 3, 0.55f);

    if (hero.DashTimer > 0.0f) C.AdditiveGlow(cx, cy - 4, 20, Palette::Energy, 0.25f);
    if (hero.OverdriveActive()) {
        // Maps the sine to 0–1, so the glow moves between 0.16 and 0.24 and the ring between 0.25
        // and 0.40. The shield's ring below is smaller, so both stay visible together.
        const float s = 0.5f + 0.5f * std::sin(9.0f * _time);
        C.AdditiveGlow(cx, cy - 2, 34, Palette::Energy, 0.16f + 0.08f * s);
        C.Ring(cx, cy, 18, Palette::Energy, 0.25f + 0.15f * s);
    }
    if (hero.ShieldTime > 0.0f) {
        const Rgba shield(140, 230, 255, 255);
        C.Ring(cx, cy, 15, shield, 0.35f + 0.25f * (0.5f + 0.5f * std::sin(7.0f * _time)));
        C.AdditiveGlow(cx, cy - 2, 24, shield, 0.12f);
    }
    C.AdditiveGlow(cx, cy - 2, 28, Rgba(255, 190, 120, 255), 0.055f);  // a faint warm light, always

    float alpha = 1.0f;
    // The blink waits until the hurt flash is over, so the two never mix, and a dead hero does not
    // blink.
    if (!hero.Dead && hero.Invuln > 0.0f && hero.HurtFlash <= 0.0f) {
        // A 9 Hz blink down to 0.55, shallower with weaker flashes.
        alpha = static_cast<int>(18.0f * _time) % 2 != 0 ? 1.0f : 1.0f - FlashStrength(r.Settings, 0.45f);
    }
    const int x = cx - sprite.W / 2;
    const int y = cy + bob + 6 - sprite.H;
    const bool flip = hero.Dir == 3;
    C.DrawSprite(sprite, x, y, flip, alpha, 1);
    if (hero.HurtFlash > 0.0f) {
        C.DrawSpriteSilhouette(sprite, x, y, flip, Palette::White,
                               FlashStrength(r.Settings, std::min(0.9f, 3.2f * hero.HurtFlash)));
    }
    if (hero.AttackAnimTime > 0.0f) DrawSlash(hero);
    // The cast is unchecked, so a non-null Current must point to a RoomRuntime. The red dot above
    // the hero shows while that room is locked.
    if (r.Current != nullptr && static_cast<const RoomRuntime*>(r.Current)->Locked()) {
        C.FillRect(cx - 1, cy - 22, 2, 2, Palette::Danger);
    }
}

// Draws the arc as N small squares, square 0 being the head. The picture depends only on
// AttackAnimTime, read as progress from 0 to 1, and on the attack's angle, so nothing is kept
// between frames.
void GameRenderer::DrawSlash(const Player& p) {
    struct Look {
        int N;
        float Half, Step;
        int R0, Size;
        Rgba End;
        float Alpha0;
    };
    // N must be at least 2, because the colour blend divides by N - 1.
    static constexpr Look normal{8, 1.15f, 0.085f, 24, 2, Palette::Gold, 0.9f};
    static constexpr Look finisher{14, 1.35f, 0.055f, 28, 3, Rgba(255, 190, 90, 255), 0.95f};
    const Look& look = p.AttackFinisher ? finisher : normal;

    const float t = Util::Clamp01(p.AttackAnimTime);
    const int cx = SX(p.Pos.X), cy = SY(p.Pos.Y) - 2;
    const float th = p.AttackAngle;
    if (p.AttackFinisher) {
        C.AdditiveGlow(cx + static_cast<int>(20.0f * std::cos(th)), cy + static_cast<int>(16.0f * std::sin(th)), 30,
                       Palette::Gold, 0.28f);
    }
    // The head sweeps from θ − h to θ + h; the tail trails behind it, farther out and golden, and the
    // 0.8 vertical squash gives the top-down ellipse.
    for (int i = 0; i < look.N; ++i) {
        const float fi = static_cast<float>(i);
        // For a normal slash at t = 0.5 the head points exactly along the attack angle at radius
        // 24. The last square, i = 7, lies 0.595 rad behind it at radius 31.
        const float angle = th + (2.0f * look.Half * t - look.Half) - look.Step * fi;
        const double radius = static_cast<double>(look.R0 + i);
        const int px = cx + static_cast<int>(std::cos(static_cast<double>(angle)) * radius);
        const int py = cy + static_cast<int>(std::sin(static_cast<double>(angle)) * radius * 0.8);
        // The colour divides by N - 1 so that the last square reaches End, but the alpha divides
        // by N so that it stays visible: 0.9 × 1/8 is about 0.11.
        const Rgba col = Rgba::Lerp(Palette::White, look.End, fi / static_cast<float>(look.N - 1))
                             .WithAlpha(look.Alpha0 * (1.0f - fi / static_cast<float>(look.N)));
        C.FillRect(px, py, look.Size, look.Size, col);
    }
}

}  // namespace Halvane::Core::Rendering
