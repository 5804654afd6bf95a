// The daily board end to end with the real halvane-server on a free loopback port: the scripted player
// plays the day's scored daily in the game, the game's client submits it over the desktop's HTTP
// worker, reads the board back with its rank and downloads the replay, equal to the one sent; on the
// desktop host itself (SQLite profile, dummy video driver) an attempt made while the server is down
// waits in the profile through a restart and goes when the server is up, and a refusal keeps its reason.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "core/board/BoardTexts.hpp"
#include "host/EngineHost.hpp"
#include "host/HttpWorker.hpp"
#include "tests/host/BoardTesting.hpp"
#include "tests/host/HostTesting.hpp"
#include "tools/autoplay/AutoplaySession.hpp"

using Halvane::Core::BoardClient;
using Halvane::Core::CalendarDate;
using Halvane::Core::DisplayName;
using Halvane::Core::UploadState;
using Halvane::EngineLayer::EngineHost;
using Halvane::EngineLayer::HttpWorker;

namespace {

const std::string Today = "2026-03-02";  // the server's pinned date
const CalendarDate Day{2026, 3, 2};

bool HaveServer() { return !std::string(HALVANE_SERVER_BIN).empty(); }

// Frames of the game with the worker carrying its requests, until `done` holds. While requests are out
// the loop waits for the worker's signal; while none are, each frame lets a second pass, so that a
// backoff's wait goes by without the test waiting for it. False when the guard ran out first.
bool Pump(Halvane::Core::Game& game, HttpWorker& http, const std::function<bool()>& done) {
    size_t out = 0;
    for (int frame = 0; frame < 5000; ++frame) {
        Halvane::Core::HostEvents events;
        events.Board = http.Take();
        out -= std::min(out, events.Board.Answers.size());
        const Halvane::Core::FrameOutput o =
            game.HostFrame(Halvane::Core::DeviceState{}, events, out == 0 ? 1.0f : 1.0f / 60.0f);
        http.Send(o.Board);
        out += o.Board.Send.size();
        if (done()) return true;
        if (out > 0 && !http.WaitForAnswer(120.0)) return false;
    }
    return false;
}

// The desktop host's frames until `done` holds; the host's own worker is not ours to wait on, so the
// guard is the wall clock's (two minutes: a hung test, never a pace).
bool StepUntil(EngineHost& host, const std::function<bool()>& done) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done()) {
        if (!host.Step(1.0f / 60.0f) || std::chrono::steady_clock::now() > guard) return false;
    }
    return true;
}

TEST(BoardEndToEnd, TheGamesDailyGoesOnTheBoardAndComesBackAsItWasSent) {
    if (!HaveServer()) GTEST_SKIP() << "halvane-server is not built";
    const HalvaneTest::ScratchDir dir("halvane-board-e2e");
    HalvaneTest::BoardServerProcess server(HALVANE_SERVER_BIN, (dir / "board.sqlite3").string(), Today);
    ASSERT_NE(server.Port(), 0) << server.Log();

    Halvane::Tools::AutoplayOptions options;
    options.DailyDate = Today;
    Halvane::Tools::AutoplaySession session(options);
    Halvane::Core::Game& game = session.Game();
    game.Board.Configure(Halvane::EngineLayer::BoardSetupFromSystem(server.Url()));
    ASSERT_EQ(game.Board.Answer(true, "Ada"), DisplayName::Problem::None);
    while (!session.Done()) session.Step();
    const Halvane::Tools::AutoplayResult result = session.Result();
    ASSERT_TRUE(result.Outcome == "victory" || result.Outcome == "death") << result.Outcome;
    ASSERT_NE(game.Board.SubmissionOf(Day), nullptr);  // handed over by the run's end
    const std::vector<uint8_t> sent = game.Keeper.LastReplay;

    HttpWorker http;
    ASSERT_TRUE(Pump(game, http, [&] { return game.Board.SubmissionOf(Day)->State != UploadState::Waiting; }));
    const BoardClient::Submission uploaded = *game.Board.SubmissionOf(Day);
    ASSERT_EQ(uploaded.State, UploadState::Uploaded)
        << Halvane::Core::BoardTexts::UploadLine(Halvane::Core::Language::Chinese, uploaded.State, uploaded.Code);
    EXPECT_EQ(uploaded.Rank, 1);
    EXPECT_TRUE(game.Board.Status().SameBuild);

    game.Board.RequestBoard(Day);
    ASSERT_TRUE(
        Pump(game, http, [&] { return game.Board.BoardOf(Day)->What != BoardClient::BoardView::State::Loading; }));
    const BoardClient::BoardView& view = *game.Board.BoardOf(Day);
    ASSERT_EQ(view.What, BoardClient::BoardView::State::Ready);
    ASSERT_EQ(view.Page->Entries.size(), 1u);
    const Halvane::Core::BoardApi::Entry& top = view.Page->Entries[0];
    EXPECT_EQ(top.Name, "Ada");
    EXPECT_EQ(top.Won, result.Outcome == "victory");
    EXPECT_EQ(top.Depth, result.Depth);
    EXPECT_EQ(top.Kills, result.Kills);
    ASSERT_TRUE(view.Page->You.has_value());
    EXPECT_EQ(view.Page->You->Rank, 1);
    EXPECT_EQ(view.Page->You->Id, uploaded.EntryId);

    game.Board.RequestReplay(uploaded.EntryId);
    ASSERT_TRUE(
        Pump(game, http, [&] { return game.Board.Download().What != BoardClient::ReplayDownload::State::Loading; }));
    ASSERT_EQ(game.Board.Download().What, BoardClient::ReplayDownload::State::Ready);
    const std::vector<uint8_t> watched = game.Board.TakeReplay();
    EXPECT_EQ(watched, sent);
    EXPECT_EQ(game.OpenReplay(watched), "");  // 观看 plays it on the replay screen
    EXPECT_EQ(game.Screen, Halvane::Core::ScreenId::Replay);
}

TEST(BoardEndToEnd, TheDesktopKeepsAnAttemptWhileTheServerIsDownAndSendsItAfterARestart) {
    if (!HaveServer()) GTEST_SKIP() << "halvane-server is not built";
    Halvane::Tools::AutoplayOptions options;
    options.DailyDate = Today;
    const std::vector<uint8_t> daily = [&] {
        Halvane::Tools::AutoplaySession session(options);
        while (!session.Done()) session.Step();
        return session.Game().Keeper.LastReplay;
    }();
    ASSERT_FALSE(daily.empty());

    const HalvaneTest::ScratchDir dir("halvane-board-offline");
    const std::string profile = (dir / "profile.sqlite3").string();
    const std::string down = "http://127.0.0.1:" + std::to_string(HalvaneTest::ClosedPort());
    {
        Halvane::EngineLayer::HostOptions o;
        o.Server = down;
        EngineHost host(Halvane::EngineLayer::EngineSaveStore::Location{profile, ""}, o);
        ASSERT_TRUE(host.Ok());
        Halvane::Core::Game& game = *host.GameState();
        ASSERT_EQ(game.Board.Answer(true, "Ada"), DisplayName::Problem::None);
        game.Board.ScoredDailyEnded(daily, Day);
        game.Board.ScoredDailyEnded(daily, Day.Previous());  // sent for a day it is not of: refused later
        game.SaveProfile();
        ASSERT_TRUE(
            StepUntil(host, [&] { return game.Board.Status().What == BoardClient::ServerStatus::State::Unreachable; }));
        EXPECT_EQ(game.Board.Status().Problem, Halvane::Core::BoardProblem::Offline);
        EXPECT_EQ(game.Board.SubmissionOf(Day)->State, UploadState::Waiting);
    }  // the game is closed with both attempts waiting

    HalvaneTest::BoardServerProcess server(HALVANE_SERVER_BIN, (dir / "board.sqlite3").string(), Today);
    ASSERT_NE(server.Port(), 0) << server.Log();
    Halvane::EngineLayer::HostOptions o;
    o.Server = server.Url();
    EngineHost host(Halvane::EngineLayer::EngineSaveStore::Location{profile, ""}, o);
    ASSERT_TRUE(host.Ok());
    Halvane::Core::Game& game = *host.GameState();
    ASSERT_NE(game.Board.SubmissionOf(Day), nullptr);
    const auto settled = [&](const CalendarDate& d) {
        const UploadState s = game.Board.SubmissionOf(d)->State;
        return s == UploadState::Uploaded || s == UploadState::Refused;
    };
    ASSERT_TRUE(StepUntil(host, [&] { return settled(Day) && settled(Day.Previous()); }));
    EXPECT_EQ(game.Board.SubmissionOf(Day)->State, UploadState::Uploaded);
    EXPECT_EQ(game.Board.SubmissionOf(Day)->Rank, 1);
    const BoardClient::Submission& refused = *game.Board.SubmissionOf(Day.Previous());
    EXPECT_EQ(refused.State, UploadState::Refused);
    EXPECT_EQ(refused.Code, "other_date");
    EXPECT_EQ(Halvane::Core::BoardTexts::UploadLine(Halvane::Core::Language::Chinese, refused.State, refused.Code),
              "被拒绝：不是这一天的挑战");
    EXPECT_EQ(game.Board.Server(), server.Url());  // the command line's server is the profile's now
}

}  // namespace
