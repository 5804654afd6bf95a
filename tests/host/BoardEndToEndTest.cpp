// The daily board end to end with the real halvane-server on a free loopback port: the scripted player
// plays the day's scored daily in the game, the game's client submits it over the desktop's HTTP
// worker, reads the board back with its rank and downloads the replay, equal to the one sent; on the
// desktop host itself (SQLite profile, dummy video driver) an attempt made while the server is down
// waits in the profile through a restart and goes when the server is up, and a refusal keeps its reason;
// the player's screens on the desktop host (the question, the title's line, the 排行榜 page with the
// rank, 观看), and the page's clear lines while a hostile stand-in server answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "core/board/BoardTexts.hpp"
#include "host/EngineHost.hpp"
#include "host/HttpWorker.hpp"
#include "tests/core/board/BoardFixtures.hpp"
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

namespace {

// What the player does on the desktop host's screens, against the real server: the question after the
// day's scored daily (a name picked on the on-screen keys, 上榜), the title's line for the attempt, the
// 排行榜 page from the title with the player's rank, 观看 on the entry → the replay screen; a refusal's
// reason on the title and the page.
TEST(BoardEndToEnd, ThePlayerAnswersSeesTheBoardWithTheirRankAndWatchesOnTheDesktop) {
    if (!HaveServer()) GTEST_SKIP() << "halvane-server is not built";
    using Halvane::Core::ScreenId;
    Halvane::Tools::AutoplayOptions options;
    options.DailyDate = Today;
    const std::vector<uint8_t> daily = [&] {
        Halvane::Tools::AutoplaySession session(options);
        while (!session.Done()) session.Step();
        return session.Game().Keeper.LastReplay;
    }();
    ASSERT_FALSE(daily.empty());

    const HalvaneTest::ScratchDir dir("halvane-board-screens");
    HalvaneTest::BoardServerProcess server(HALVANE_SERVER_BIN, (dir / "board.sqlite3").string(), Today);
    ASSERT_NE(server.Port(), 0) << server.Log();
    Halvane::EngineLayer::HostOptions o;
    o.Server = server.Url();
    EngineHost host(Halvane::EngineLayer::EngineSaveStore::Location{(dir / "profile.sqlite3").string(), ""}, o);
    ASSERT_TRUE(host.Ok());
    Halvane::Core::Game& game = *host.GameState();
    game.Calendar = [] { return Day; };
    const auto has = [&](std::string_view id) {
        game.RebuildButtons();
        return std::any_of(game.Buttons.begin(), game.Buttons.end(),
                           [&](const Halvane::Core::UiButton& b) { return b.Id == id && b.Enabled; });
    };

    // The day's scored daily ended as the run's end hands it over (the scripted player's journal), and
    // the summary asks.
    game.DailyDate = Day;
    game.Mode = Halvane::Core::RunMode::Daily;
    game.Board.ScoredDailyEnded(daily, Day);
    game.Board.ScoredDailyEnded(daily, Day.Previous());  // not that day's run: the server refuses it
    game.Screen = ScreenId::Death;
    ASSERT_TRUE(StepUntil(host, [&] { return game.Screen == ScreenId::BoardQuestion && has("board_yes"); }));
    for (const char* key : {"name_char0", "name_char3", "name_char0"}) game.Activate(key);  // A D A
    EXPECT_EQ(game.BoardUi.Name, "ADA");
    game.Activate("board_yes");
    EXPECT_EQ(game.Screen, ScreenId::Death);
    EXPECT_EQ(game.Board.Consent(), Halvane::Core::BoardConsent::Yes);

    const auto settled = [&](const CalendarDate& d) {
        const UploadState s = game.Board.SubmissionOf(d)->State;
        return s == UploadState::Uploaded || s == UploadState::Refused;
    };
    ASSERT_TRUE(StepUntil(host, [&] { return settled(Day) && settled(Day.Previous()); }));
    const BoardClient::Submission uploaded = *game.Board.SubmissionOf(Day);
    EXPECT_EQ(uploaded.State, UploadState::Uploaded);
    EXPECT_EQ(uploaded.Rank, 1);
    const BoardClient::Submission& refused = *game.Board.SubmissionOf(Day.Previous());
    EXPECT_EQ(refused.State, UploadState::Refused);
    EXPECT_EQ(Halvane::Core::BoardTexts::UploadLine(Halvane::Core::Language::Chinese, refused.State, refused.Code),
              "被拒绝：不是这一天的挑战");

    game.ExitToTitle();
    ASSERT_TRUE(has("board"));
    game.Activate("board");
    ASSERT_EQ(game.Screen, ScreenId::Board);
    ASSERT_TRUE(StepUntil(host, [&] { return has("board_watch0"); }));
    const BoardClient::BoardView& view = *game.Board.BoardOf(Day);
    ASSERT_TRUE(view.Page.has_value());
    ASSERT_TRUE(view.Page->You.has_value());
    EXPECT_EQ(view.Page->You->Rank, 1);
    EXPECT_EQ(view.Page->Entries.at(0).Name, "ADA");

    game.Activate("board_watch0");
    ASSERT_TRUE(StepUntil(host, [&] { return game.Screen != ScreenId::Board; }));
    EXPECT_EQ(game.Screen, ScreenId::Replay);
    ASSERT_NE(game.Viewer, nullptr);
    EXPECT_EQ(game.ToastText.find("回放下载失败"), std::string::npos) << game.ToastText;  // no failed download

    // Yesterday's board from the statistics page: the refused attempt's reason under an empty board.
    game.Viewer.reset();
    game.Screen = ScreenId::Title;
    game.OpenScreen(ScreenId::Stats, ScreenId::Title);
    const auto days = static_cast<int32_t>(game.Lifetime.RecentDaily.size());
    game.Activate("stats_day" + std::to_string(days - 2));
    ASSERT_EQ(game.Screen, ScreenId::Board);
    EXPECT_EQ(game.BoardUi.Date, Day.Previous());
    ASSERT_TRUE(StepUntil(host, [&] {
        const BoardClient::BoardView* v = game.Board.BoardOf(Day.Previous());
        return v != nullptr && v->What == BoardClient::BoardView::State::Ready;
    }));
    EXPECT_TRUE(game.Board.BoardOf(Day.Previous())->Page->Entries.empty());
    EXPECT_FALSE(has("board_watch0"));
}

}  // namespace

namespace {

// The 排行榜 page on the desktop host while a hostile server answers: each case ends in its clear line,
// and while the server holds a request the host goes on stepping frames (no frame waits for it; the
// longest frame meanwhile is a bench figure, bench/bench_board).
TEST(BoardEndToEnd, AHostileServerGetsAClearLineOnTheBoardPageAndTheFramesGoOn) {
    using Halvane::Core::BoardProblem;
    using Halvane::Core::ScreenId;
    using View = BoardClient::BoardView;
    struct Case {
        const char* Name;
        std::function<void(const HalvaneTest::StubServer::Connection&)> Board;  // how the board is answered
        std::string Health;
        View::State Expected;  // Loading: the server holds the request
        BoardProblem Problem = BoardProblem::None;
        bool SameBuild = true;  // false: the page's line says the server runs another version
    };
    namespace Fixture = Halvane::Core::TestSupport;
    const std::string health = Fixture::HealthJson();
    std::string otherVersion = health;
    const std::string ours = Halvane::Core::BoardApi::FingerprintText(Halvane::Core::BuildInfo::Fingerprint);
    otherVersion.replace(otherVersion.find(ours), ours.size(), "0x0000000000000001");
    const std::string empty = Fixture::PageJson(Day, "");
    const Case cases[] = {
        {"garbage", [](const auto& c) { c.Answer(200, "<html>It works!</html>"); }, health, View::State::Failed,
         BoardProblem::Unreadable},
        {"a huge body", [](const auto& c) { c.Answer(200, std::string(400 * 1024, '[')); }, health, View::State::Failed,
         BoardProblem::TooLarge},
        {"another version", [&](const auto& c) { c.Answer(200, empty); }, otherVersion, View::State::Ready,
         BoardProblem::None, false},
        {"slow: holds the request", [](const auto& c) { c.Hold(); }, health, View::State::Loading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        HalvaneTest::StubServer stub([&](const HalvaneTest::StubServer::Connection& conn) {
            if (conn.Path.ends_with("/api/v1/health")) return conn.Answer(200, c.Health);
            c.Board(conn);
        });
        const HalvaneTest::ScratchDir dir("halvane-board-hostile");
        Halvane::EngineLayer::HostOptions o;
        o.Server = stub.Url();
        EngineHost host(Halvane::EngineLayer::EngineSaveStore::Location{(dir / "profile.sqlite3").string(), ""}, o);
        ASSERT_TRUE(host.Ok());
        Halvane::Core::Game& game = *host.GameState();
        game.Calendar = [] { return Day; };
        ASSERT_TRUE(
            StepUntil(host, [&] { return game.Board.Status().What == BoardClient::ServerStatus::State::Ready; }));
        EXPECT_EQ(game.Board.Status().SameBuild, c.SameBuild);
        game.Activate("board");
        ASSERT_EQ(game.Screen, ScreenId::Board);
        if (c.Expected == View::State::Loading) {
            ASSERT_TRUE(StepUntil(host, [&] { return stub.Open() == 1; }));  // the board's request, held
            for (int frame = 0; frame < 120; ++frame) ASSERT_TRUE(host.Step(1.0f / 60.0f));
            EXPECT_EQ(game.Board.BoardOf(Day)->What, View::State::Loading);
            game.Activate("back");  // the player leaves while it is still held
            EXPECT_EQ(game.Screen, ScreenId::Title);
            continue;
        }
        ASSERT_TRUE(StepUntil(host, [&] { return game.Board.BoardOf(Day)->What != View::State::Loading; }));
        const View& view = *game.Board.BoardOf(Day);
        EXPECT_EQ(view.What, c.Expected);
        EXPECT_EQ(view.Problem, c.Problem)
            << Halvane::Core::BoardTexts::ProblemLine(Halvane::Core::Language::Chinese, view.Problem);
        EXPECT_EQ(view.Page.has_value(), c.Expected == View::State::Ready);
    }
}

}  // namespace
