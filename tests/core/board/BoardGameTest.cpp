// The board's client inside the game: a scored daily's end hands its journal over, and the frame carries
// requests out and answers in.
#include <gtest/gtest.h>

#include "core/game/Game.hpp"
#include "core/game/HostSeam.hpp"
#include "core/persist/MemorySaveStore.hpp"
#include "tests/core/board/BoardFixtures.hpp"

namespace Halvane::Core {
namespace {

// Plays runs on one fixed day with a board server configured, and checks which journals the game
// hands to its board client and how requests and answers cross the host frame. A run's end passes
// from Game to its Board, which keeps the attempt in the same store the game saves to. Requests
// leave in a FrameOutput, and their answers come back in the HostEvents of a later frame. The last
// test drives ApplyFrameOutput alone with a recording sink and builds no Game.
const CalendarDate Day{2026, 3, 1};

HostCaps WithBoard(const std::string& server = "http://127.0.0.1:9") {
    HostCaps caps;
    caps.Board = TestSupport::SetupFor(server);
    return caps;
}

struct GameOnDay {
    // Declared before G, which is given its address: members are built in order and destroyed in
    // reverse, so the store outlives the game.
    MemorySaveStore Store;
    Game G{&Store, 7u, WithBoard()};
    GameOnDay() {
        G.Calendar = [] { return Day; };
    }
};

TEST(BoardInTheGame, OnlyAScoredDailyThatEndedIsHandedOver) {
    struct Case {
        const char* Name;
        void (*Play)(Game&);
        bool Kept;
    };
    const Case cases[] = {
        {"a scored daily, lost",
         [](Game& g) {
             g.StartDailyRun();
             g.EnterDeath();
         },
         true},
        {"a scored daily, won",
         [](Game& g) {
             g.StartDailyRun();
             g.EnterVictory();
         },
         true},
        {"a scored daily, given up",
         [](Game& g) {
             g.StartDailyRun();
             g.ExitToTitle();
         },
         false},
        {"a practice run of the day",
         [](Game& g) {
             // A result already stored for the day is what makes the daily started next a practice
             // run.
             DailyRun::Store(g.Save, Day, DailyRun::Result{});
             g.StartDailyRun();
             g.EnterDeath();
         },
         false},
        {"a normal run",
         [](Game& g) {
             g.StartRun();
             g.EnterDeath();
         },
         false},
        {"a seeded run",
         [](Game& g) {
             g.StartSeededRun(1234);
             g.EnterDeath();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GameOnDay d;
        // Consent comes before the run, so a kept attempt starts as Waiting; unanswered it would
        // be AwaitingAnswer, as the next test shows.
        ASSERT_EQ(d.G.Board.Answer(true, "Ada"), DisplayName::Problem::None);
        c.Play(d.G);
        const BoardClient::Submission* s = d.G.Board.SubmissionOf(Day);
        ASSERT_EQ(s != nullptr, c.Kept);
        if (!c.Kept) continue;
        EXPECT_EQ(s->State, UploadState::Waiting);
        std::vector<uint8_t> kept;
        // Read back from the store, so the comparison covers the saved bytes and not just the
        // client's state in memory.
        ASSERT_TRUE(BoardProfile::ReadReplay(&d.Store, 0, kept));
        EXPECT_EQ(kept, d.G.Keeper.LastReplay);  // the very journal the run recorded
    }
}

TEST(BoardInTheGame, TheQuestionIsDueAfterTheFirstScoredDailyWithAServer) {
    GameOnDay d;
    d.G.StartDailyRun();
    d.G.EnterDeath();
    EXPECT_TRUE(d.G.Board.QuestionDue());
    EXPECT_EQ(d.G.Board.SubmissionOf(Day)->State, UploadState::AwaitingAnswer);
    // Closed before answering: the question and the attempt are still there at the next start.
    Game again(&d.Store, 8u, WithBoard(""));  // no --server this time: the saved one serves
    EXPECT_TRUE(again.Board.QuestionDue());
}

TEST(BoardInTheGame, TheHostFrameCarriesRequestsOutAndAnswersIn) {
    GameOnDay d;
    const FrameOutput first = d.G.HostFrame(DeviceState{}, HostEvents{}, 1.0f / 60.0f);
    ASSERT_EQ(first.Board.Send.size(), 1u);
    const BoardRequest& health = first.Board.Send[0];
    EXPECT_EQ(health.Url, "http://127.0.0.1:9/api/v1/health");
    HostEvents events;
    // The answer carries the request's Id so the client can pair the two; the empty text before
    // the body is RetryAfter.
    events.Board.Answers.push_back(BoardAnswer{health.Id, BoardFailure::None, 200, "", TestSupport::HealthJson()});
    const FrameOutput second = d.G.HostFrame(DeviceState{}, events, 1.0f / 60.0f);
    EXPECT_TRUE(second.Board.Send.empty());
    EXPECT_EQ(d.G.Board.Status().What, BoardClient::ServerStatus::State::Ready);
    // HealthJson reports this build's own version and fingerprint, hence the match.
    EXPECT_TRUE(d.G.Board.Status().SameBuild);
}

// The seam hands a frame's requests to the host's sink, after the replay files and before quitting.
TEST(BoardInTheGame, TheSeamGivesTheRequestsToTheHostInItsOrder) {
    struct Sink final : HostSink {
        std::vector<std::string> Calls;
        void ShowCursor(bool) override {}
        void WantFullscreen(bool) override {}
        void CopyText(const std::string&) override {}
        void FollowSound(const FrameOutput&, float) override {}
        ReplayKept KeepReplay(const ReplaySave& r) override {
            Calls.push_back("keep");
            return ReplayKept{r.What, true, r.FileName};
        }
        void SendBoard(const BoardRequests& r) override { Calls.push_back("send " + r.Send.at(0).Url); }
        void Quit() override { Calls.push_back("quit"); }
    } sink;
    FrameOutput out;
    out.Replays.push_back(ReplaySave{});
    out.Board.Send.push_back(BoardApi::HealthRequest("http://127.0.0.1:9"));
    out.QuitRequested = true;
    HostShown shown;
    HostEvents next;
    // The result is false because this frame asks to quit.
    EXPECT_FALSE(ApplyFrameOutput(out, 0.016f, sink, shown, next));
    // Comparing the whole list pins the order and also shows that none of the three calls came
    // twice.
    EXPECT_EQ(sink.Calls, (std::vector<std::string>{"keep", "send http://127.0.0.1:9/api/v1/health", "quit"}));
}

}  // namespace
}  // namespace Halvane::Core
