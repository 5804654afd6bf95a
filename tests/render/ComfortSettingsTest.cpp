// The settings a player sensitive to motion turns first: 屏幕震动 off keeps the room still, 减弱闪光 draws
// the hit flashes, the hero's blink and the low-health pulse weaker but still visible.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "core/game/Game.hpp"
#include "core/persist/MemorySaveStore.hpp"
#include "core/run/RunState.hpp"
#include "render/GameRenderer.hpp"

namespace {

using namespace Halvane::Core;
using namespace Halvane::Core::Rendering;

// A start room with nothing in it but the hero in the top-right corner.
std::unique_ptr<RunState> QuietRoom(GameSettings* settings) {
    auto run = std::make_unique<RunState>(4242, 0, nullptr, settings);
    run->RoomFade = 0.0f;
    run->FloorFade = 0.0f;
    run->Current->Enemies.clear();
    run->Current->Props.clear();
    run->Current->Pickups.clear();
    run->Hero.Pos = Vec2(300.0f, 30.0f);
    return run;
}

// How far two pictures are apart: the summed channel differences over the whole canvas.
long Difference(const Canvas& a, const Canvas& b) {
    long sum = 0;
    for (size_t i = 0; i < a.Pixels.size(); ++i) sum += std::abs(static_cast<int>(a.Pixels[i]) - b.Pixels[i]);
    return sum;
}

// The run layer of one frame, at a fixed animation time. (The HUD's own warning text changes only the
// alpha bytes, which the display ignores.)
void Draw(GameRenderer& gr, const Game& g, float time) {
    gr.SetTime(time);
    gr.DrawRun(g);
}

TEST(WeakerFlashes, EachFlashIsDrawnWeakerButStillSeen) {
    struct Case {
        const char* Name;
        float Time;  // s of animation clock: the hero's 9 Hz blink is in its dim half at 0.01 s
        std::function<void(RunState&)> Flash;
    };
    const Case cases[] = {
        {"enemy hit flash", 0.01f,
         [](RunState& r) {
             auto e = std::make_unique<Enemy>();
             e->Kind = EnemyKind::Brute;
             e->Pos = Vec2(120.0f, 90.0f);
             e->Radius = 8.0f;
             e->Hp = e->MaxHp = 10.0f;
             e->HurtFlash = 0.14f;
             r.Current->Enemies.push_back(std::move(e));
         }},
        {"hero hurt flash", 0.01f, [](RunState& r) { r.Hero.HurtFlash = 0.3f; }},
        {"crate hit flash", 0.01f,
         [](RunState& r) {
             r.Current->Props.push_back(std::make_unique<Prop>(Prop::Create(PropKind::Crate, Vec2(150.0f, 100.0f), 1)));
             r.Current->Props.back()->HitFlash = 0.12f;
         }},
        {"hero blink after a hit", 0.01f, [](RunState& r) { r.Hero.Invuln = 0.8f; }},
        {"low-health pulse", 0.3f, [](RunState& r) { r.Hero.Hp = 1; }},
    };
    for (const Case& c : cases) {
        long diff[2] = {0, 0};  // flash against no flash: full, weaker
        for (int weaker = 0; weaker < 2; ++weaker) {
            MemorySaveStore store;
            Game g(&store, 1u);
            g.Settings.ReduceFlashes = weaker == 1;
            g.Run = QuietRoom(&g.Settings);
            g.Screen = ScreenId::Run;
            // A crate or an enemy of its own would change the picture too: both pictures have it.
            c.Flash(*g.Run);
            GameRenderer flashed;
            Draw(flashed, g, c.Time);
            g.Run->Hero.HurtFlash = 0.0f;
            g.Run->Hero.Invuln = 0.0f;
            g.Run->Hero.Hp = g.Run->Hero.MaxHp;
            for (auto& e : g.Run->Current->Enemies) e->HurtFlash = 0.0f;
            for (auto& p : g.Run->Current->Props) p->HitFlash = 0.0f;
            GameRenderer calm;
            Draw(calm, g, c.Time);
            diff[weaker] = Difference(flashed.C, calm.C);
        }
        EXPECT_GT(diff[0], 0) << c.Name;
        EXPECT_GT(diff[1], 0) << c.Name << ": a weaker flash is still a flash";
        // Drawn at about a third of the strength; the blend's rounding keeps it from being exact.
        EXPECT_LT(diff[1], diff[0] / 2) << c.Name;
    }
}

TEST(WeakerFlashes, ShareAppliesOnlyWhenAsked) {
    GameSettings s;
    EXPECT_EQ(GameRenderer::FlashStrength(nullptr, 0.8f), 0.8f);
    EXPECT_EQ(GameRenderer::FlashStrength(&s, 0.8f), 0.8f);
    s.ReduceFlashes = true;
    EXPECT_FLOAT_EQ(GameRenderer::FlashStrength(&s, 0.8f), 0.8f * GameRenderer::ReducedFlashShare);
}

// With 屏幕震动 off a heavy hit still shakes the simulation (its draws stay the same) but the picture
// never moves; with it on the same frames move the room.
TEST(ScreenShakeSetting, OffGivesNoOffsetOnScreen) {
    for (const bool on : {false, true}) {
        MemorySaveStore store;
        Game g(&store, 1u);
        g.Settings.ShakeOn = on;
        g.StartRun(77);
        GameRenderer gr;
        bool moved = false;
        for (int frame = 0; frame < 20; ++frame) {
            g.Run->AddShake(6.0f);
            g.Update(InputFrame{}, 1.0f / 60.0f);
            gr.Render(g, 1.0f / 60.0f);
            moved = moved || gr.ShakeX() != 0 || gr.ShakeY() != 0;
            if (!on) {
                EXPECT_EQ(gr.ShakeX(), 0) << frame;
                EXPECT_EQ(gr.ShakeY(), 0) << frame;
            }
        }
        EXPECT_EQ(moved, on);
    }
}

}  // namespace
