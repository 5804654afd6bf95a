// Golden pictures of screen states that no input script reaches in reasonable time: the victory summary
// (it needs the ninth depth's boss beaten) and a HUD with more boons than it shows. Each case builds its
// game directly, then steps and draws it frame by frame exactly as the host and the headless runner do,
// and compares the last frame byte for byte with tests/render/golden/<file>. With HALVANE_UPDATE_GOLDEN=1
// the pictures are rewritten instead; look at them before committing. The scripted screens (title, menus,
// HUD, touch controls, pause, boon choice, shop, death) are golden scripts beside these pictures.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "render/GameRenderer.hpp"
#include "tests/render/GoldenFiles.hpp"
#include "tools/PngWriter.hpp"
#include "tools/Script.hpp"
#include "tools/SecondCopyProfile.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Halvane::Core;
using Halvane::Core::Rendering::GameRenderer;

constexpr float FrameDt = 1.0f / 60.0f;

struct ScreenCase {
    const char* File;
    int Frames;                            // frames stepped and drawn; the last one is compared
    std::function<void(Game&)> Setup;      // before the first frame
    std::function<void(Game&)> LastFrame;  // before the last frame's update (may be empty)
    bool SecondCopy = false;               // the profile is another copy's: the session saves nothing
};

void DescendTo(RunState& r, int depth) {
    while (r.Depth < depth) r.Descend();
}

const std::vector<ScreenCase>& Cases() {
    static const std::vector<ScreenCase> cases = {
        // The core taken on the ninth depth: the game switches to the summary 0.7 s later by itself.
        {"screens-victory.png",
         80,
         [](Game& g) {
             g.StartRun(6, false);
             RunState& r = *g.Run;
             DescendTo(r, 9);
             r.Stats.Kills = 212;
             r.Stats.BoonsTaken = 11;
             r.Stats.Time = 1874.6f;
             r.Stats.BossKilled = true;
             r.Victory = true;
         },
         {}},
        // Eleven boon entries (the hammer at level 3, the wrench at 2): ten icons, the counts in gold, the
        // eleventh entry not shown. Low health (red numbers and the pulsing warning), a full overdrive meter
        // (gold slot with its breathing top rule) and a shield recharging.
        {"screens-hud-boons.png", 40,
         [](Game& g) {
             g.Settings.Hints = false;
             g.StartRun(6, false);
             g.Run->Hero.Boons = {BoonId::HeavyHammer, BoonId::HeavyHammer, BoonId::HeavyHammer,   BoonId::QuickWrench,
                                  BoonId::QuickWrench, BoonId::ArmorPlate,  BoonId::MagnetClaw,    BoonId::SparkPlug,
                                  BoonId::CoolantLoop, BoonId::Finisher,    BoonId::ChainLightning};
         },
         [](Game& g) {
             Player& p = g.Run->Hero;
             p.Hp = 2;
             p.OverdriveCharge = Cfg::OverdriveChargeMax;
             p.Skill2Cd = 6.0f;
             p.SecondaryCd = 0.5f;
         }},
        // The help page opened from the title by a gamepad player: the pad's buttons in place of the key
        // lines, of the two tips that name the mouse and the R key, and of the closing paragraph.
        {"screens-help-gamepad.png",
         3,
         [](Game& g) {
             g.Screen = ScreenId::Help;
             g.HelpReturn = ScreenId::Title;
             g.GamepadActive = true;
         },
         {}},
        // A new profile's first run, on the keyboard: the first hint names the bound movement keys.
        {"screens-hint-keyboard.png", 20, [](Game& g) { g.StartRun(6, false); }, {}},
        // On a gamepad, once the hero has moved: the attack on the pad's bound button.
        {"screens-hint-pad.png",
         20,
         [](Game& g) {
             g.GamepadActive = true;
             g.Hints.Done[static_cast<size_t>(HintId::Move)] = true;
             g.StartRun(6, false);
         },
         {}},
        // With the touch controls, moved, attacked and dashed, the hero high in the room: the skills by
        // their buttons' own labels, in the middle band (the top one is the hero's, the bottom one the
        // controls').
        {"screens-hint-touch.png",
         20,
         [](Game& g) {
             g.TouchMode = true;
             for (const HintId h : {HintId::Move, HintId::Attack, HintId::Dash}) {
                 g.Hints.Done[static_cast<size_t>(h)] = true;
             }
             g.StartRun(6, false);
             g.Run->Hero.Pos.Y = 24.0f;
         },
         {}},
        // Beside a chest, before anything else is learnt: the interaction's hint comes first, over the
        // prompt's own line.
        {"screens-hint-interact.png",
         60,
         [](Game& g) {
             g.StartRun(6, false);
             const Vec2 at = g.Run->Hero.Pos + Vec2(14.0f, 0.0f);
             g.Run->Current->Props.push_back(std::make_unique<Prop>(Prop::Create(PropKind::Chest, at, 1)));
         },
         {}},
        // A second copy of the game, once its toast has gone: the lasting "不保存" mark under the record
        // board on the title …
        {"screens-nosave-title.png", 160, [](Game&) {}, {}, true},
        // … and over the seed's panel on the pause menu.
        {"screens-nosave-pause.png",
         160,
         [](Game& g) {
             g.StartRun(6, false);
             g.Screen = ScreenId::Pause;
         },
         {},
         true},
    };
    return cases;
}

// Steps and draws the case, and returns the presented pixels of its last frame.
std::vector<uint8_t> Play(const ScreenCase& c) {
    MemorySaveStore memory;
    CachedStore secondCopy(std::make_unique<Halvane::Tools::SecondCopyProfile>());
    ISaveStore& store = c.SecondCopy ? static_cast<ISaveStore&>(secondCopy) : memory;
    Game game(&store, 1u);
    game.Today = [] { return std::string("01-01"); };
    c.Setup(game);
    GameRenderer renderer;
    for (int frame = 0; frame < c.Frames; ++frame) {
        if (frame == c.Frames - 1 && c.LastFrame) c.LastFrame(game);
        game.Update(InputFrame{}, FrameDt);
        renderer.Render(game, FrameDt);
        game.Sfx.clear();
    }
    return Halvane::Tools::PresentedPixels(renderer.C);
}

class GoldenScreensTest : public ::testing::TestWithParam<size_t> {};

TEST_P(GoldenScreensTest, LastFrameMatchesTheCommittedPicture) {
    const ScreenCase& c = Cases()[GetParam()];
    HalvaneGolden::ExpectGolden(c.File, Play(c), "halvane_golden_screens");
}

TEST(GoldenScreensReached, TheCasesShowTheScreensTheyAreNamedFor) {
    // The victory case must really end on the victory screen, not stop short of it on the run screen.
    MemorySaveStore store;
    Game game(&store, 1u);
    const ScreenCase& victory = Cases()[0];
    victory.Setup(game);
    for (int frame = 0; frame < victory.Frames; ++frame) game.Update(InputFrame{}, FrameDt);
    EXPECT_EQ(game.Screen, ScreenId::Victory);
    ASSERT_TRUE(game.LastStats.has_value());
    EXPECT_EQ(game.LastStats->Kills, 212);
}

std::string CaseName(const ::testing::TestParamInfo<size_t>& info) {
    std::string n = fs::path(Cases()[info.param].File).stem().string();
    for (char& ch : n) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return n;
}

INSTANTIATE_TEST_SUITE_P(Screens, GoldenScreensTest, ::testing::Range<size_t>(0, Cases().size()), CaseName);

}  // namespace
