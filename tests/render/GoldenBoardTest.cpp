// Golden pictures of the daily board's screens: the 排行榜 page with a full board and the player's own
// rank, the same page when the server cannot be reached, the question after a scored daily with its
// name field, the board's settings (and 设置's button to them), and the title's line for the day's attempt in each
// upload state (等待上传, 已上传 with its rank, 被拒绝 with the reason). Each case answers the board's client as a
// server would, then steps and draws the game frame by frame and compares the last frame byte for byte with
// tests/render/golden/<file> (HALVANE_UPDATE_GOLDEN=1 rewrites them; look at them before committing).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "core/game/BoardPages.hpp"
#include "core/game/HostSeam.hpp"
#include "render/GameRenderer.hpp"
#include "tests/core/board/BoardFixtures.hpp"
#include "tests/render/GoldenFiles.hpp"
#include "tools/PngWriter.hpp"
#include "tools/Script.hpp"

namespace {

using namespace Halvane::Core;
using Halvane::Core::Rendering::GameRenderer;
using TestSupport::Reply;

constexpr float FrameDt = 1.0f / 60.0f;
const CalendarDate Day{2026, 3, 2};

// What the stand-in server answers.
struct Server {
    bool Up = true;
    std::string Submit;  // the body of the answer to a submission; empty: accepted as rank 3
    int32_t SubmitStatus = 201;
    std::string Page;  // the board's page; empty: the full board below
};

std::string FullBoard() {
    const char* names[] = {"Mira", "影子",  "Tobias_K", "Ada",  "rust-fox",
                           "小灯", "Quill", "N0VA",     "木木", "Hollow.walker.77"};
    std::string entries;
    for (int32_t i = 0; i < 10; ++i) {
        if (i > 0) entries += ",";
        std::string e = TestSupport::EntryJson(100 + i, i + 1, Day, names[i]);
        if (i < 2) e.replace(e.find("\"won\":false"), 11, "\"won\":true");
        const std::string run = "\"depth\":" + std::to_string(9 - i / 2) +
                                ",\"time_ms\":" + std::to_string(1500000 + 97000 * i) +
                                ",\"kills\":" + std::to_string(160 - 9 * i);
        e.replace(e.find("\"depth\":3,\"time_ms\":101600,\"kills\":24"), 37, run);
        entries += e;
    }
    std::string page = TestSupport::PageJson(Day, entries, TestSupport::EntryJson(103, 4, Day, "Ada"));
    page.replace(page.find("\"total\":3"), 9, "\"total\":57");
    return page;
}

Server Offline() {
    Server s;
    s.Up = false;
    return s;
}

Server Refusing(const std::string& code) {
    Server s;
    s.Submit = TestSupport::RefusalJson(code);
    s.SubmitStatus = 422;
    return s;
}

Reply Answer(const Server& s, const BoardRequest& r) {
    if (!s.Up) return Reply::Failed(BoardFailure::Offline);
    if (TestSupport::IsHealth(r)) return Reply::Ok(TestSupport::HealthJson());
    if (TestSupport::IsSubmit(r)) {
        return Reply::With(s.SubmitStatus, s.Submit.empty() ? TestSupport::SubmittedJson(103, 3, Day) : s.Submit);
    }
    if (TestSupport::IsBoard(r)) return Reply::Ok(s.Page.empty() ? FullBoard() : s.Page);
    return Reply::With(404, TestSupport::RefusalJson("not_found"));
}

// Frames of the client alone (no drawing) with the stand-in answering, as the host would carry them.
void Serve(Game& g, const Server& s, int frames = 20) {
    BoardAnswers next;
    for (int i = 0; i < frames; ++i) {
        g.Board.Receive(next, 0.1f);
        next = BoardAnswers{};
        for (BoardRequest& r : g.Board.TakeRequests().Send) {
            const Reply reply = Answer(s, r);
            BoardAnswer a;
            a.Id = r.Id;
            a.Failure = reply.Failure;
            a.Status = reply.Status;
            a.Body = reply.Body;
            next.Answers.push_back(std::move(a));
        }
    }
}

// A scored daily played and lost, with the answer given first when `name` is set.
void PlayDaily(Game& g, const char* name) {
    if (name != nullptr) g.Board.Answer(true, name);
    g.StartDailyRun();
    g.Run->Stats.Kills = 41;
    g.Run->Stats.Time = 612.0f;
    g.EnterDeath();
}

// The toast of the daily's start has long gone by the time a run ends.
void NoToast(Game& g) {
    g.ToastText.clear();
    g.ToastTimer = 0;
}

void ToTitle(Game& g) {
    g.Run.reset();
    g.Screen = ScreenId::Title;
    NoToast(g);
}

struct BoardCase {
    const char* File;
    std::function<void(Game&)> Setup;
    int Frames = 3;
};

const std::vector<BoardCase>& Cases() {
    static const std::vector<BoardCase> cases = {
        // Today's board: ten entries (the first two won, in gold), a name cut to fit, the player's own
        // entry lit at 4th, the day's total, and the player's attempt uploaded.
        {"board-page.png",
         [](Game& g) {
             PlayDaily(g, "Ada");
             Serve(g, Server{});
             ToTitle(g);
             BoardScreens::OpenBoard(g, Day, ScreenId::Title);
             Serve(g, Server{});
         }},
        // The page while the server cannot be reached: the line says so, no table, the attempt waits.
        {"board-page-offline.png",
         [](Game& g) {
             PlayDaily(g, "Ada");
             ToTitle(g);
             BoardScreens::OpenBoard(g, Day, ScreenId::Title);
             Serve(g, Offline());
         }},
        // The question after the day's scored daily died, over the death summary: a name typed.
        {"board-question.png",
         [](Game& g) {
             PlayDaily(g, nullptr);
             NoToast(g);
             g.Update(InputFrame{}, FrameDt);  // the death screen asks
             InputFrame typed;
             typed.TypedText = "Ada_7";
             g.BoardUi.Hold = 0;
             g.Update(typed, FrameDt);
         }},
        // The board's settings: on the board, the name, the server and its switch, the attempt's state.
        {"board-settings.png",
         [](Game& g) {
             PlayDaily(g, "Ada");
             Serve(g, Server{});
             ToTitle(g);
             g.OpenScreen(ScreenId::Settings, ScreenId::Title);
             g.OpenScreen(ScreenId::BoardSettings, ScreenId::Settings);
         }},
        // 设置 with a board: its 排行榜 button in the panel's top right corner.
        {"board-settings-button.png",
         [](Game& g) {
             Serve(g, Server{});
             g.OpenScreen(ScreenId::Settings, ScreenId::Title);
         }},
        // The title's corner after the day's scored daily, in each of the three upload states.
        {"board-title-waiting.png",
         [](Game& g) {
             PlayDaily(g, "Ada");
             Serve(g, Offline());
             ToTitle(g);
         }},
        {"board-title-uploaded.png",
         [](Game& g) {
             PlayDaily(g, "Ada");
             Serve(g, Server{});
             ToTitle(g);
         }},
        {"board-title-refused.png",
         [](Game& g) {
             PlayDaily(g, "Ada");
             Serve(g, Refusing("diverged"));
             ToTitle(g);
         }},
    };
    return cases;
}

struct Played {
    std::vector<uint8_t> Pixels;
    ScreenId Screen = ScreenId::Count;
};

Played Play(const BoardCase& c) {
    MemorySaveStore store;
    HostCaps caps;
    caps.Board = TestSupport::SetupFor("http://127.0.0.1:9");
    Game game(&store, 1u, caps);
    game.Today = [] { return std::string("03-02"); };
    game.Calendar = [] { return Day; };
    c.Setup(game);
    GameRenderer renderer;
    for (int frame = 0; frame < c.Frames; ++frame) {
        game.Update(InputFrame{}, FrameDt);
        renderer.Render(game, FrameDt);
        game.Sfx.clear();
    }
    return Played{Halvane::Tools::PresentedPixels(renderer.C), game.Screen};
}

class GoldenBoardTest : public ::testing::TestWithParam<size_t> {};

TEST_P(GoldenBoardTest, LastFrameMatchesTheCommittedPicture) {
    const BoardCase& c = Cases()[GetParam()];
    const Played p = Play(c);
    const std::string file = c.File;
    const ScreenId expected = file.starts_with("board-page")        ? ScreenId::Board
                              : file.starts_with("board-question")  ? ScreenId::BoardQuestion
                              : file == "board-settings-button.png" ? ScreenId::Settings
                              : file.starts_with("board-settings")  ? ScreenId::BoardSettings
                                                                    : ScreenId::Title;
    EXPECT_EQ(p.Screen, expected);
    HalvaneGolden::ExpectGolden(c.File, p.Pixels, "halvane_golden_board");
}

std::string CaseName(const ::testing::TestParamInfo<size_t>& info) {
    std::string n = std::filesystem::path(Cases()[info.param].File).stem().string();
    for (char& ch : n) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return n;
}

INSTANTIATE_TEST_SUITE_P(Board, GoldenBoardTest, ::testing::Range<size_t>(0, Cases().size()), CaseName);

}  // namespace
