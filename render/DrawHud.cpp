#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "core/actors/Boons.hpp"
#include "core/foundation/Cfg.hpp"
#include "core/foundation/TouchLayout.hpp"
#include "core/foundation/Util.hpp"
#include "core/game/Game.hpp"
#include "core/game/KeyTexts.hpp"
#include "core/run/RunState.hpp"
#include "render/GameRenderer.hpp"
#include "render/LatinFace.hpp"
#include "render/Palette.hpp"
#include "render/ScreenDrawings.hpp"
#include "render/Sprites.hpp"
#include "render/Text.hpp"
#include "render/TextAudit.hpp"

// The heads-up display over a run: health, scrap, depth and boons top-left, the boss bar top centre, the
// message log lower left, the interaction prompt bottom centre and the skill bar or the touch controls.
// The minimap lives in DrawMinimap.cpp.
namespace Halvane::Core::Rendering {

namespace {

// Readiness of a cooldown as a 0..1 fill: full when the timer has run out. The base cooldown is the
// fixed tuning value, not the hero's current one, so boons that shorten a cooldown make the bar start
// part-filled rather than change its scale.
float CooldownReadiness(float remaining, float baseCooldown) { return 1.0f - Util::Clamp01(remaining / baseCooldown); }

float OverdriveReadiness(const Player& p) {
    return p.OverdriveActive() ? 1.0f : Util::Clamp01(p.OverdriveCharge / Cfg::OverdriveChargeMax);
}

// The width a centred label takes: a Latin line's advance ends in its last glyph's blank column.
int InkWidth(TextFace face, std::string_view text) {
    const int width = Text::Measure(face, text, 1);
    return face == TextFace::Latin ? width - LatinFace::Gap : width;
}

}  // namespace

std::string GameRenderer::SkillKeyText(std::string_view display) {
    // Three characters, not three bytes: "空格" is two characters and is shown whole.
    constexpr int maxChars = 3;
    size_t pos = 0;
    int chars = 0;
    while (pos < display.size() && chars < maxChars) {
        Text::DecodeNext(display, pos);
        ++chars;
    }
    return std::string(display.substr(0, pos));
}

std::string_view GameRenderer::GamepadButtonName(const PadBindings& pad, KeyAction action) {
    // As the input mapper reads the pad in a run; empty for moving and mute.
    return PadBindings::Name(pad.Get(action));
}

std::string GameRenderer::HudKeyText(const Game& g, KeyAction action) {
    if (g.GamepadActive) {
        const std::string_view pad = GamepadButtonName(g.PadBinds, action);
        if (!pad.empty()) return std::string(pad);
    }
    return KeyTexts::Key(g.Settings.TextLanguage(), g.Bindings.Get(action));
}

void GameRenderer::DrawHud(const Game& g) {
    if (g.Run) DrawHud(g, *g.Run);
}

void GameRenderer::DrawHud(const Game& g, const RunState& r) {
    const Player& p = r.Hero;

    // Health: numbers, then a 46 px bar with a faint highlight row.
    C.DrawSprite(Sprites::HeartIcon(), 6, 4);
    Text::Draw(C, std::to_string(p.Hp) + "/" + std::to_string(p.MaxHp), 17, 1,
               p.Hp < 3 ? Palette::Danger : Palette::TextMain);
    C.FillRect(17, 13, 46, 4, Opaque(10, 10, 14));
    const float ratio = p.MaxHp > 0 ? static_cast<float>(p.Hp) / static_cast<float>(p.MaxHp) : 0.0f;
    C.FillRect(17, 13, static_cast<int>(ratio * 46.0f), 4, Palette::HpColor(ratio));
    C.FillRect(17, 13, 46, 1, Rgba(255, 255, 255, 40));

    // Scrap.
    C.DrawSprite(Sprites::ScrapIcon(), 6, 19);
    Text::Draw(C, std::to_string(p.Scrap), 17, 17, Palette::ScrapCol);

    // Depth.
    C.FillRectBlend(4, 30, 50, 13, Opaque(8, 10, 14), 0.72f);
    C.DrawSprite(Sprites::DepthIcon(), 6, 33);
    const std::string depth = r.Endless ? Txt(MsgId::HudDepthEndless, {{"depth", r.Depth}})
                                        : Txt(MsgId::HudDepth, {{"depth", r.Depth}, {"max", Cfg::MaxDepth}});
    Text::Draw(Face(), C, depth, 17, 30, Opaque(210, 206, 190));

    // Boons: two columns, one icon per level held, at most ten icons.
    const size_t shown = std::min(p.Boons.size(), static_cast<size_t>(MaxHudBoonIcons));
    for (size_t i = 0; i < shown; ++i) {
        const BoonDef& def = Boons::Get(p.Boons[i]);
        const int x = (i % 2 == 0) ? 3 : 17;
        const int y = 47 + 15 * static_cast<int>(i / 2);
        C.DrawSprite(Sprites::BoonIcon(def.Icon), x, y, false, 0.95f);
        const int count = p.BoonCount(p.Boons[i]);
        if (count > 1) Text::Draw(C, std::to_string(count), x + 9, y + 5, Palette::Gold);
    }

    DrawMinimap(r);

    // Boss bar: only the first living boss of the room gets one.
    if (r.Current != nullptr) {
        for (const auto& ep : r.Current->Enemies) {
            const Enemy& e = *ep;
            if (!e.IsBoss() || e.Dead) continue;
            Text::DrawCentered(Face(), C, Txt(e.BossName()), 192, 1, Palette::Danger);
            C.FillRect(111, 13, 162, 8, Opaque(10, 8, 12));
            C.FillRect(112, 14, 160, 6, Opaque(40, 20, 26));
            // A boss with no maximum (never made by the tables) shows an empty bar instead of dividing by 0.
            const float frac = e.MaxHp > 0.0f ? Util::Clamp01(e.Hp / e.MaxHp) : 0.0f;
            C.FillRect(112, 14, static_cast<int>(160.0f * frac), 6, Opaque(180, 60, 60));
            C.FillRect(112, 14, 160, 1, Opaque(90, 40, 44));
            break;
        }
    }

    // Message log, newest last; each backing box fades over the message's last 0.6 s.
    int my = 149;
    for (const Message& m : r.Messages) {
        const float a = Util::Clamp01(m.Life / 0.6f);
        const std::string text = Tr(Lang(), m.Text);
        const int w = Text::Measure(Face(), text, 1);
        C.FillRectBlend(4, my + 1, w + 10, 12, Opaque(6, 8, 12), a * 0.55f);
        Text::Draw(Face(), C, text, 8, my, m.Color.WithAlpha(a));
        my += 13;
    }

    // Interaction prompt with the interact key in a cap.
    if (r.PromptText != MsgId::Count) {
        const std::string_view prompt = Txt(r.PromptText);
        const std::string key = HudKeyText(g, KeyAction::Interact);
        const int kw = std::max(14, Text::Measure(key, 1) + 6);
        const int total = Text::Measure(Face(), prompt, 1) + kw;
        const int left = (372 - total) / 2;
        C.FillRect(left, 198, total + 12, 15, Opaque(8, 10, 14));
        C.FillRect(left, 198, total + 12, 1, Palette::Gold);
        C.FillRect(left + 2, 200, kw, 11, Opaque(60, 50, 30));
        Text::Draw(C, key, left + 3, 200, Palette::Gold);
        Text::Draw(Face(), C, prompt, left + kw + 8, 199, Palette::TextMain);
    }

    if (!g.TouchMode) {
        DrawSkillBar(g, p);
    } else if (g.Screen == ScreenId::Run && !g.TouchControls.InBars) {
        DrawTouchControls(C, g, g.TouchControls, 0);  // beside the canvas they are the bars' (DrawTouchBars.cpp)
    }

    if (p.Hp <= 2 && !p.Dead) {
        // The warning breathes between 0.4 and 1; weaker flashes make the swing shallower.
        float pulse = 0.4f + 0.6f * (0.5f + 0.5f * std::sin(5.0f * _time));
        if (g.Settings.ReduceFlashes) pulse = 1.0f - FlashStrength(&g.Settings, 1.0f - pulse);
        // A replay's position bar and buttons take the bottom rows: the warning goes above the skill bar.
        const int y = g.Screen == ScreenId::Replay ? 162 : 190;
        Text::DrawCentered(Face(), C, Txt(MsgId::HudLowHealth), 192, y, Palette::Danger.WithAlpha(pulse));
    }
}

Rgba GameRenderer::RoomColor(RoomType t) {
    switch (t) {
        case RoomType::Start: return Opaque(200, 198, 180);
        case RoomType::Combat: return Opaque(110, 118, 122);
        case RoomType::Elite: return Palette::Orange;
        case RoomType::Treasure: return Palette::Gold;
        case RoomType::Shop: return Palette::Energy;
        case RoomType::Shrine: return Palette::Purple;
        case RoomType::Stairs: return Opaque(120, 210, 200);
        case RoomType::Boss: return Palette::Danger;
    }
    return Opaque(110, 118, 122);
}

void GameRenderer::DrawSkillBar(const Game& g, const Player& p) {
    static constexpr KeyAction actions[5] = {KeyAction::Secondary, KeyAction::Overdrive, KeyAction::Skill1,
                                             KeyAction::Skill2, KeyAction::Skill3};
    const auto& icons = Sprites::SkillIcons();
    for (int k = 0; k < 5; ++k) {
        const int a = 207 + 37 * k;
        float f = 0.0f;
        switch (k) {
            case 0: f = CooldownReadiness(p.SecondaryCd, Cfg::SecondaryCooldown); break;
            case 1: f = OverdriveReadiness(p); break;
            case 2: f = CooldownReadiness(p.Skill1Cd, Cfg::EmpCooldown); break;
            case 3: f = CooldownReadiness(p.Skill2Cd, Cfg::ShieldCooldown); break;
            default: f = CooldownReadiness(p.Skill3Cd, Cfg::TurretCooldown); break;
        }
        const bool ready = f >= 0.999f;
        Rgba m = Opaque(120, 112, 92);
        Rgba t = Opaque(58, 52, 40);
        if (k == 1 && p.OverdriveActive()) {
            m = Palette::Energy;
            t = Palette::Energy;
        } else if (k == 1 && ready) {
            // A full meter waiting to be used: the top rule breathes.
            m = Palette::Gold;
            t = Palette::Gold.WithAlpha(0.55f + 0.45f * std::sin(6.0f * _time));
        } else if (ready) {
            m = Palette::Gold;
            t = Palette::Gold;
        }
        C.FillRectBlend(a - 13, 176, 34, 20, Opaque(8, 10, 14), 0.68f);
        C.FillRect(a - 13, 176, 34, 1, t);
        C.DrawSprite(icons[static_cast<size_t>(k)], a - 10, 178);
        Text::Draw(C, SkillKeyText(HudKeyText(g, actions[k])), a, 178, m);
        C.FillRect(a - 10, 192, 28, 2, Opaque(36, 32, 24));
        C.FillRect(a - 10, 192, static_cast<int>(f * 28.0f), 2, m);
    }
}

void GameRenderer::DrawTouchControls(Canvas& c, const Game& g, const TouchPlaces& places, int dx) {
    const Player& p = g.Run->Hero;

    // Movement stick with its thumb at the current deflection.
    const TouchStick& move = places.Move;
    const int jx = move.X + dx;
    const int jy = move.Y;
    c.FillCircle(jx, jy, move.Back, Opaque(8, 10, 14), 0.42f);
    c.Ring(jx, jy, move.R, Opaque(140, 150, 160), 0.65f);
    c.Ring(jx, jy, move.Inner, Opaque(70, 80, 90), 0.55f);
    const float travel = static_cast<float>(move.Travel);
    const int tx = jx + static_cast<int>(travel * Util::Clamp(g.TouchStickX, -1.0f, 1.0f));
    const int ty = jy + static_cast<int>(travel * Util::Clamp(g.TouchStickY, -1.0f, 1.0f));
    c.FillCircle(tx, ty, move.Thumb, Opaque(190, 200, 206), 0.75f);
    c.Ring(tx, ty, move.Thumb + 1, Palette::Gold, 0.6f);

    // Attack stick: a knob pulled out along the aim, or resting in the middle.
    const TouchStick& attack = places.Attack;
    const int ax = attack.X + dx;
    const int ay = attack.Y;
    c.FillCircle(ax, ay, attack.Back, Opaque(8, 10, 14), 0.42f);
    c.Ring(ax, ay, attack.R, Opaque(196, 142, 56), 0.72f);
    const float sx = g.AttackStickX;
    const float sy = g.AttackStickY;
    if (std::sqrt(sx * sx + sy * sy) > 0.12f) {
        const float reach = static_cast<float>(attack.Travel);
        const int kx = ax + static_cast<int>(reach * Util::Clamp(sx, -1.0f, 1.0f));
        const int ky = ay + static_cast<int>(reach * Util::Clamp(sy, -1.0f, 1.0f));
        c.DrawLine(ax, ay, kx, ky, Palette::Gold, 0.65f);
        c.FillCircle(kx, ky, attack.Thumb, Opaque(255, 220, 132), 0.85f);
        c.Ring(kx, ky, attack.Thumb + 1, Palette::White, 0.35f);
    } else {
        c.FillCircle(ax, ay, attack.Thumb, Opaque(220, 190, 130), 0.72f);
    }
    const std::string_view attackLabel = Txt(MsgId::TouchAttack);
    Text::Draw(_face, c, attackLabel, ax - InkWidth(_face, attackLabel) / 2, places.AttackLabelY, Palette::Gold);

    // Round buttons, dimmed while their action recharges, each with a readiness bar under it.
    for (const TouchButton& b : places.Buttons) {
        Rgba col = Opaque(150, 150, 140);
        float f = 1.0f;
        if (!b.Pause) {
            switch (b.Action) {
                case KeyAction::Dash:
                    col = Palette::Energy;
                    f = 1.0f - Util::Clamp01(p.DashCd / std::max(0.01f, p.DashCooldown()));
                    break;
                case KeyAction::Interact: col = Opaque(220, 214, 196); break;
                case KeyAction::Secondary:
                    col = Palette::Gold;
                    f = CooldownReadiness(p.SecondaryCd, Cfg::SecondaryCooldown);
                    break;
                case KeyAction::Overdrive:
                    col = p.OverdriveActive() ? Palette::Energy : Palette::Gold;
                    f = OverdriveReadiness(p);
                    break;
                case KeyAction::Skill1:
                    col = Palette::Energy;
                    f = CooldownReadiness(p.Skill1Cd, Cfg::EmpCooldown);
                    break;
                case KeyAction::Skill2:
                    col = Opaque(140, 230, 255);
                    f = CooldownReadiness(p.Skill2Cd, Cfg::ShieldCooldown);
                    break;
                case KeyAction::Skill3:
                    col = Palette::Gold;
                    f = CooldownReadiness(p.Skill3Cd, Cfg::TurretCooldown);
                    break;
                default: break;
            }
            if (f < 0.999f) col = Rgba::Mul(col, 0.45f);
        }
        const int bx = b.X + dx;
        c.FillCircle(bx, b.Y, b.R, Opaque(8, 10, 14), 0.62f);
        c.Ring(bx, b.Y, b.R, col, 0.9f);
        if (!b.Pause && b.Action == KeyAction::Skill2 && p.ShieldTime > 0.0f) {
            c.Ring(bx, b.Y, b.R + 4, Opaque(140, 230, 255), 0.6f);
        }
        {
            // The label stays inside the disc's square: the fit check sees a wider one.
            const TextAudit::Scope box(c.Audit, RectI(bx - b.R, b.Y - b.R, 2 * b.R + 1, 2 * b.R + 1),
                                       TextAudit::BoxKind::Button);
            const std::string_view label = KeyTexts::TouchLabel(_language, b);
            Text::Draw(_face, c, label, bx - InkWidth(_face, label) / 2, b.Y - 5, col);
        }
        if (!b.Pause) {
            c.FillRect(bx - b.R, b.Y + b.R + 2, 2 * b.R, 2, Opaque(30, 28, 24));
            c.FillRect(bx - b.R, b.Y + b.R + 2, static_cast<int>(f * static_cast<float>(2 * b.R)), 2, col);
        }
    }
}

void ScreenDrawings::Run(GameRenderer& r, const Game& g) {
    r.DrawRun(g);
    r.DrawHud(g);
    r.DrawFirstRunHint(g);
    r.DrawRunFade(g.Run.get());
}

}  // namespace Halvane::Core::Rendering
