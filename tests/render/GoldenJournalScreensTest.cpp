// Golden pictures of the screens around suspended runs and replays: the title leading with 继续, the
// question before a new run gives up the suspended one, and the replay screen (its strip with the speed,
// paused; its position bar at the start, clicked in the middle and dragged; the summary at the end). Each case builds
// its game over a store it prepares, steps and draws it frame by frame as the host does and compares the last frame
// byte for byte with tests/render/golden/<file>; with HALVANE_UPDATE_GOLDEN=1 the pictures are rewritten instead (look
// at them before committing). With HALVANE_SHOTS_DIR set, each is also written there enlarged 3×.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "render/GameRenderer.hpp"
#include "tests/render/GoldenFiles.hpp"
#include "tools/PngWriter.hpp"
#include "tools/Script.hpp"
#include "tools/autoplay/JournalCapture.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Halvane::Core;
using Halvane::Core::Rendering::GameRenderer;

constexpr float FrameDt = 1.0f / 60.0f;
// The replay's position bar: its middle, and a height on its track.
constexpr int BarMiddleX = 192;
constexpr int BarY = 198;

// A run of the scripted player, as a replay file of this build.
const std::vector<uint8_t>& RecordedRun() {
    static const std::vector<uint8_t> bytes = [] {
        Halvane::Tools::JournalCaptureOptions o;
        o.Play.Seed = 3;
        o.Play.Careless = true;
        o.Play.MaxFrames = 60 * 60 * 4;
        o.GameVersion = std::string(BuildInfo::GameVersion());
        Halvane::Tools::JournalCapture capture(o);
        capture.PlayOut();
        return capture.Journal().Bytes();
    }();
    return bytes;
}

// A store holding a run quit 20 frames in, on its third depth as the title shows it.
void SuspendRun(MemorySaveStore& store) {
    Game g(&store, 1u);
    g.StartRun(6, false);
    for (int i = 0; i < 20; ++i) g.Update(InputFrame{}, FrameDt);
    g.Run->Descend();
    g.Run->Descend();
    g.SaveProfile();
}

InputFrame ClickOn(const Game& g, std::string_view id) {
    InputFrame in;
    for (const UiButton& b : g.Buttons) {
        if (b.Id != id) continue;
        in.MouseX = b.Rect.X + b.Rect.W / 2;
        in.MouseY = b.Rect.Y + b.Rect.H / 2;
        in.MouseLeftPressed = true;
    }
    return in;
}

struct ScreenCase {
    const char* File;
    int Frames;
    std::function<void(MemorySaveStore&)> Store;        // before the game is made
    std::function<InputFrame(Game&, int frame)> Input;  // each frame's input
};

const std::vector<ScreenCase>& Cases() {
    static const std::vector<ScreenCase> cases = {
        // The title with a run suspended at depth 3: 继续 leads the column, the rows close up, the hint
        // names Return for it.
        {"journal-title-continue.png", 30, SuspendRun, [](Game&, int) { return InputFrame{}; }},
        // 开始下潜 clicked while the run waits: the question over the title, the focus on 返回.
        {"journal-confirm-new-run.png", 30, SuspendRun,
         [](Game& g, int frame) {
             if (frame == 2) return ClickOn(g, "start");
             InputFrame in;
             in.NavY = frame == 4 ? 1 : 0;  // the focus appears on its first button
             return in;
         }},
        // A replay at 4×, a second and a half in, then paused: the bar shows the speed, 已暂停 and where.
        {"journal-replay-4x.png",
         26,
         {},
         [](Game& g, int frame) {
             if (frame == 0) g.OpenReplay(RecordedRun());
             InputFrame in;
             if (frame == 1 || frame == 2) in.NavX = 1;
             if (frame == 24) in.PlayPausePressed = true;
             return in;
         }},
        // The position bar at the start: the replay opened, paused and sent back to its first frame with
        // Home; the knob at the left end, nothing played.
        {"journal-replay-bar-start.png",
         4,
         {},
         [](Game& g, int frame) {
             if (frame == 0) g.OpenReplay(RecordedRun());
             InputFrame in;
             in.PlayPausePressed = frame == 1;
             in.SeekStartPressed = frame == 2;
             return in;
         }},
        // A click on the middle of the bar, paused: the replay half-way through its recorded time, the
        // track gold up to the knob.
        {"journal-replay-bar-middle.png",
         5,
         {},
         [](Game& g, int frame) {
             if (frame == 0) g.OpenReplay(RecordedRun());
             InputFrame in;
             in.PlayPausePressed = frame == 1;
             in.MouseX = BarMiddleX;
             in.MouseY = BarY;
             in.MouseLeftPressed = frame == 2;
             return in;
         }},
        // The bar held and dragged: pressed three quarters along (the replay followed it there on the
        // way), then pulled back to a quarter and still held. The knob and the time show where it is held,
        // the gold track where the replay stands until it is let go.
        {"journal-replay-bar-drag.png",
         16,
         {},
         [](Game& g, int frame) {
             if (frame == 0) g.OpenReplay(RecordedRun());
             InputFrame in;
             in.PlayPausePressed = frame == 1;
             in.MouseY = BarY;
             in.MouseX = frame < 11 ? 286 : 98;
             in.MouseLeftPressed = frame == 2;
             in.MouseLeftDown = frame >= 2;
             return in;
         }},
        // The replay over: its summary and the two buttons.
        {"journal-replay-end.png",
         4,
         {},
         [](Game& g, int frame) {
             if (frame == 0) {
                 g.OpenReplay(RecordedRun());
                 std::vector<Halvane::Core::SfxId> sounds;
                 while (g.Viewer->StepOnce(sounds)) sounds.clear();
             }
             return InputFrame{};
         }},
    };
    return cases;
}

std::vector<uint8_t> Play(const ScreenCase& c) {
    MemorySaveStore store;
    if (c.Store) c.Store(store);
    Game game(&store, 1u);
    game.Today = [] { return std::string("01-01"); };
    GameRenderer renderer;
    for (int frame = 0; frame < c.Frames; ++frame) {
        game.Update(c.Input(game, frame), FrameDt);
        renderer.Render(game, FrameDt);
        game.Sfx.clear();
        game.Keeper.ReplaySaves.clear();
    }
    return Halvane::Tools::PresentedPixels(renderer.C);
}

class GoldenJournalScreensTest : public ::testing::TestWithParam<size_t> {};

TEST_P(GoldenJournalScreensTest, LastFrameMatchesTheCommittedPicture) {
    const ScreenCase& c = Cases()[GetParam()];
    const std::vector<uint8_t> px = Play(c);
    if (const char* shots = std::getenv("HALVANE_SHOTS_DIR"); shots != nullptr && *shots != '\0') {
        const fs::path big = fs::path(shots) / c.File;
        EXPECT_TRUE(Halvane::Tools::WritePng(big.string(), Halvane::Tools::Enlarge(px, Cfg::ScreenW, Cfg::ScreenH, 3),
                                             Cfg::ScreenW * 3, Cfg::ScreenH * 3));
    }
    HalvaneGolden::ExpectGolden(c.File, px, "halvane_golden_journal");
}

std::string CaseName(const ::testing::TestParamInfo<size_t>& info) {
    std::string n = fs::path(Cases()[info.param].File).stem().string();
    for (char& ch : n) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return n;
}

INSTANTIATE_TEST_SUITE_P(Screens, GoldenJournalScreensTest, ::testing::Range<size_t>(0, Cases().size()), CaseName);

}  // namespace
