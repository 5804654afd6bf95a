// The daily board's screens in the game: the question after a scored daily (its answers and its name
// field), the 排行榜 page and its 观看, the board's settings, and where their buttons show. A stand-in
// server answers the frames' requests as the real one words them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/board/BoardTexts.hpp"
#include "core/game/BoardPages.hpp"
#include "core/game/Game.hpp"
#include "core/game/HostSeam.hpp"
#include "core/persist/MemorySaveStore.hpp"
#include "core/text/Catalogue.hpp"
#include "tests/core/board/BoardFixtures.hpp"

namespace Halvane::Core {
namespace {

using TestSupport::Reply;

const CalendarDate Day{2026, 3, 2};
constexpr float Frame = 1.0f / 60.0f;

struct BoardGame {
    MemorySaveStore Store;
    // Held by pointer because the constructor must fill in the HostCaps before the game can be
    // built.
    std::unique_ptr<Game> G;
    std::function<Reply(const BoardRequest&)> Rule;  // the stand-in server; none: every request unanswered
    std::vector<BoardRequest> Sent;
    HostEvents Next;

    explicit BoardGame(bool withServer = true) {
        HostCaps caps;
        if (withServer) caps.Board = TestSupport::SetupFor("http://127.0.0.1:9");
        G = std::make_unique<Game>(&Store, 7u, caps);
        G->Calendar = [] { return Day; };
        // The default rule captures this, so a BoardGame has to stay where it was built; the tests
        // make each one in place.
        Rule = [this](const BoardRequest& r) { return Standard(r); };
    }

    // The server as it answers when all is well.
    Reply Standard(const BoardRequest& r) const {
        // HealthJson gives 2026-03-02 as the server's today, the same date as Day.
        if (TestSupport::IsHealth(r)) return Reply::Ok(TestSupport::HealthJson());
        if (TestSupport::IsSubmit(r)) return Reply::Ok(TestSupport::SubmittedJson(103, 1, Day), 201);
        if (TestSupport::IsBoard(r)) {
            return Reply::Ok(
                TestSupport::PageJson(Day, TestSupport::EntryJson(103, 1, Day), TestSupport::EntryJson(103, 1, Day)));
        }
        // A URL the rule doesn't know gets a 404, replay downloads included; tests that watch an
        // entry must answer those themselves.
        return Reply::With(404, TestSupport::RefusalJson("not_found"));
    }

    // One host frame: last frame's answers in, this frame's requests answered by the rule.
    void Step() {
        const FrameOutput out = G->HostFrame(DeviceState{}, Next, Frame);
        // Cleared before the new answers are gathered; otherwise last frame's answers would be
        // delivered a second time.
        Next = HostEvents{};
        for (const BoardRequest& r : out.Board.Send) {
            Sent.push_back(r);
            const Reply reply = Rule(r);
            // No answer is queued, so the request stays open from the client's side.
            if (reply.What == Reply::Kind::Silent) continue;
            Next.Board.Answers.push_back(BoardAnswer{r.Id, reply.Failure, reply.Status, reply.RetryAfter, reply.Body});
        }
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    // The game's own update with this input (the keys a player pressed), then a host frame.
    void Press(const InputFrame& input) {
        // HostFrame takes raw device state, so a ready-made InputFrame goes straight to Update;
        // the host frame after it lets the board's requests out.
        G->Update(input, Frame);
        Step();
    }
    // Rebuilds the list first, since the buttons may date from an earlier screen or state. A
    // disabled button counts as missing, so a false result doesn't tell the two apart.
    bool Has(std::string_view id) {
        G->RebuildButtons();
        for (const UiButton& b : G->Buttons) {
            if (b.Id == id && b.Enabled) return true;
        }
        return false;
    }
    void LoseTheDaily() {
        G->StartDailyRun();
        G->EnterDeath();
        Step();  // the death screen's first frame
    }
    void PastTheHold() {
        // Stops only once the steps taken add up to more than the hold plus one frame, so rounding
        // in i * Frame can't leave the game still inside the hold.
        for (int i = 0; i * Frame <= BoardPages::InputHold + Frame; ++i) Step();
    }
};

InputFrame Typed(std::string text) {
    InputFrame in;
    in.TypedText = std::move(text);
    return in;
}

// Takes a pointer to a member, so one helper can set whichever key flag a test names and leave the
// others at their defaults.
InputFrame Key(bool InputFrame::*key) {
    InputFrame in;
    in.*key = true;
    return in;
}

// The expected texts are in Chinese, the language the game shows here, as no test changes it.
std::string Text(MsgId id) { return std::string(Tr(Language::Chinese, id)); }

TEST(BoardScreens, TheQuestionComesOverTheFirstScoredDailysEndWithAServer) {
    struct Case {
        const char* Name;
        bool Server;
        bool AnsweredBefore;
        ScreenId Expected;
    };
    const Case cases[] = {
        {"a server, never asked", true, false, ScreenId::BoardQuestion},
        {"a server, answered before", true, true, ScreenId::Death},
        {"no server", false, false, ScreenId::Death},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        BoardGame b(c.Server);
        // An answer given beforehand leaves no question due, so the death screen stays up.
        if (c.AnsweredBefore) b.G->Board.Answer(true, "Ada");
        b.LoseTheDaily();
        EXPECT_EQ(b.G->Screen, c.Expected);
        if (c.Expected == ScreenId::BoardQuestion) {
            // The question remembers the screen it covered, so that answering or leaving it can go
            // back there.
            EXPECT_EQ(b.G->BoardUi.NameReturn, ScreenId::Death);
        }
    }
}

TEST(BoardScreens, TheQuestionsAnswersDoWhatTheySay) {
    struct Case {
        const char* Name;
        std::function<void(BoardGame&)> Answer;
        ScreenId Screen;
        BoardConsent Consent;
        std::optional<UploadState> State;  // the day's attempt; nothing: not kept
        std::string Message;               // what the field says
    };
    const Case cases[] = {
        {"上榜 with a name",
         [](BoardGame& b) {
             b.Press(Typed("Ada"));
             b.G->Activate("board_yes");
         },
         ScreenId::Death, BoardConsent::Yes, UploadState::Waiting, ""},
        {"Return with a name",
         [](BoardGame& b) {
             b.Press(Typed("Ada"));
             b.Press(Key(&InputFrame::ConfirmPressed));
         },
         ScreenId::Death, BoardConsent::Yes, UploadState::Waiting, ""},
        {"上榜 with no name", [](BoardGame& b) { b.G->Activate("board_yes"); }, ScreenId::BoardQuestion,
         BoardConsent::NotAsked, UploadState::AwaitingAnswer, Text(MsgId::BoardNameEmpty)},
        {"不上榜", [](BoardGame& b) { b.G->Activate("board_no"); }, ScreenId::Death, BoardConsent::No, std::nullopt,
         ""},
        {"Escape: asked again after the next scored daily",
         [](BoardGame& b) { b.Press(Key(&InputFrame::CancelPressed)); }, ScreenId::Death, BoardConsent::NotAsked,
         UploadState::AwaitingAnswer, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        BoardGame b;
        // With the standard rule the attempt could be uploaded before the checks; silence keeps it
        // at Waiting.
        b.Rule = [](const BoardRequest&) { return Reply::None(); };  // nothing goes out in this test
        b.LoseTheDaily();
        ASSERT_EQ(b.G->Screen, ScreenId::BoardQuestion);
        // Input during the hold is ignored, so without this wait the typed name and the keys would
        // be lost.
        b.PastTheHold();
        c.Answer(b);
        // One more frame, so a question that came straight back after Escape would be caught.
        b.Step();
        EXPECT_EQ(b.G->Screen, c.Screen);
        EXPECT_EQ(b.G->Board.Consent(), c.Consent);
        const BoardClient::Submission* s = b.G->Board.SubmissionOf(Day);
        // An attempt must exist exactly when the case names a state: refusing drops the journal,
        // while Escape and an empty name keep it.
        ASSERT_EQ(s != nullptr, c.State.has_value());
        if (s != nullptr) {
            EXPECT_EQ(s->State, *c.State);
        }
        EXPECT_EQ(b.G->BoardUi.Message, c.Message);
        if (c.Consent == BoardConsent::Yes) {
            EXPECT_EQ(b.G->Board.Name(), "Ada");
        }
    }
}

TEST(BoardScreens, AQuestionLeftForLaterWaitsForTheNextScoredDaily) {
    BoardGame b;
    b.Rule = [](const BoardRequest&) { return Reply::None(); };
    b.LoseTheDaily();
    b.PastTheHold();
    b.Press(Key(&InputFrame::CancelPressed));
    ASSERT_EQ(b.G->Screen, ScreenId::Death);
    // Three frames give the question the chance to reappear if being due were enough to raise it.
    b.Steps(3);
    EXPECT_EQ(b.G->Screen, ScreenId::Death);  // not asked again over the same summary
    b.G->StartRun();
    b.G->EnterDeath();
    b.Steps(3);
    EXPECT_EQ(b.G->Screen, ScreenId::Death);  // nor over a normal run's
    // Still due after both ends: a due question also needs a newly ended scored daily before it is
    // shown.
    EXPECT_TRUE(b.G->Board.QuestionDue());
}

TEST(BoardScreens, TheNameFieldTakesKeysAndTypingWithinTheNamesRule) {
    BoardGame b;
    b.LoseTheDaily();
    // The keys of the fight, pressed as the question comes up, are no name and no answer.
    b.Press(Typed("wasd"));
    b.Press(Key(&InputFrame::ConfirmPressed));
    EXPECT_EQ(b.G->BoardUi.Name, "");
    EXPECT_EQ(b.G->Screen, ScreenId::BoardQuestion);
    // Pressing the button is held back like the keys, so a click meant for the fight can't give
    // consent.
    EXPECT_FALSE(b.Has("board_yes"));
    b.PastTheHold();
    EXPECT_TRUE(b.Has("board_yes"));

    b.Press(Typed("影子"));
    b.G->Activate("name_char0");   // A
    b.G->Activate("name_char38");  // .
    b.Press(Typed("\x01\x7f"));    // control characters are left out
    EXPECT_EQ(b.G->BoardUi.Name, "影子A.");
    // The erase key takes the full stop and the on-screen button takes the A; each removes one
    // whole character.
    b.Press(Key(&InputFrame::ErasePressed));
    b.G->Activate("name_erase");
    EXPECT_EQ(b.G->BoardUi.Name, "影子");
    // Two characters are in the field and 18 are typed: 14 fit, the ten digits and ABCD, and EFGH
    // is dropped. The limit counts characters, not bytes, as 影子 alone takes six bytes in UTF-8.
    b.Press(Typed("0123456789ABCDEFGH"));  // 16 characters at most
    EXPECT_EQ(b.G->BoardUi.Name, "影子0123456789ABCD");
    EXPECT_TRUE(DisplayName::Check(b.G->BoardUi.Name).Ok());
}

TEST(BoardScreens, TheBoardPageShowsTheDayAndWatchesAnEntry) {
    BoardGame b;
    // Consent up front keeps the question away and lets the attempt upload without further input.
    b.G->Board.Answer(true, "Ada");
    b.LoseTheDaily();
    // Copied now, so the server serves the journal of this run whatever the game later does with
    // LastReplay.
    const std::vector<uint8_t> sent = b.G->Keeper.LastReplay;
    b.Rule = [&](const BoardRequest& r) {
        // Entry 103 is the id Standard gives the submission and the page. Building the body from
        // iterators keeps zero bytes, which a C string would cut at.
        if (r.Url.ends_with("/entries/103/replay")) return Reply::Ok(std::string(sent.begin(), sent.end()));
        return b.Standard(r);
    };
    // The submission and its answer travel in different frames, so the upload needs several steps
    // to settle.
    b.Steps(5);
    ASSERT_EQ(b.G->Board.SubmissionOf(Day)->State, UploadState::Uploaded);

    b.G->ExitToTitle();
    ASSERT_TRUE(b.Has("board"));
    b.G->Activate("board");
    EXPECT_EQ(b.G->Screen, ScreenId::Board);
    b.Steps(3);
    const BoardClient::BoardView* view = b.G->Board.BoardOf(Day);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->Page.has_value());
    EXPECT_EQ(view->Page->You->Rank, 1);
    ASSERT_TRUE(b.Has("board_watch0"));
    // The page holds a single entry, so only row 0 has a watch button.
    EXPECT_FALSE(b.Has("board_watch1"));

    b.G->Activate("board_watch0");
    EXPECT_TRUE(b.G->BoardUi.Watching);
    // Waits at most five frames for the download and stops as soon as the screen changes, so a
    // replay that never opens fails the check below instead of looping forever.
    for (int i = 0; i < 5 && b.G->Screen == ScreenId::Board; ++i) b.Step();
    EXPECT_EQ(b.G->Screen, ScreenId::Replay);
    ASSERT_NE(b.G->Viewer, nullptr);

    // Watched again at once: downloaded again, played again.
    b.G->Viewer.reset();
    BoardScreens::OpenBoard(*b.G, Day, ScreenId::Title);
    // No frame has run since the board was reopened, so this relies on the page the client already
    // holds.
    b.G->Activate("board_watch0");
    for (int i = 0; i < 5 && b.G->Screen == ScreenId::Board; ++i) b.Step();
    EXPECT_EQ(b.G->Screen, ScreenId::Replay);
}

TEST(BoardScreens, TheBoardPageSaysWhatWentWrong) {
    struct Case {
        const char* Name;
        // A silent reply marks the request that isn't under test: with Board silent the page loads
        // normally and the replay fails, and the other way round.
        Reply Board;  // the answer to the board's request
        Reply Replay;
        BoardProblem Problem;
    };
    const Case cases[] = {
        {"offline", Reply::Failed(BoardFailure::Offline), Reply::None(), BoardProblem::Offline},
        {"garbage", Reply::Ok("<html>hello</html>"), Reply::None(), BoardProblem::Unreadable},
        {"a replay that is gone", Reply::None(), Reply::With(404, TestSupport::RefusalJson("not_found")),
         BoardProblem::NotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        BoardGame b;
        // Done under the standard rule, so the failures below come from the board or replay
        // request and not from the health call.
        b.Steps(2);  // the health call answered
        b.Rule = [&](const BoardRequest& r) {
            if (TestSupport::IsBoard(r)) {
                return c.Board.What == Reply::Kind::Silent ? b.Standard(r) : c.Board;
            }
            if (r.Url.ends_with("/replay")) return c.Replay;
            return b.Standard(r);
        };
        BoardScreens::OpenBoard(*b.G, Day, ScreenId::Title);
        b.Steps(3);
        const BoardClient::BoardView* view = b.G->Board.BoardOf(Day);
        ASSERT_NE(view, nullptr);
        // These are the cases where the page itself failed, so there is no row to watch and the
        // rest is skipped.
        if (c.Replay.What == Reply::Kind::Silent) {
            EXPECT_EQ(view->What, BoardClient::BoardView::State::Failed);
            EXPECT_EQ(view->Problem, c.Problem);
            EXPECT_FALSE(b.Has("board_watch0"));
            continue;
        }
        b.G->Activate("board_watch0");
        b.Steps(3);
        EXPECT_EQ(b.G->Screen, ScreenId::Board);
        // A failed download must end the watching state as well as stay on the board.
        EXPECT_FALSE(b.G->BoardUi.Watching);
        EXPECT_EQ(b.G->ToastText, Tr(Language::Chinese, MsgId::BoardWatchFailed,
                                     {{"problem", BoardTexts::ProblemLine(Language::Chinese, c.Problem)}}));
    }
}

TEST(BoardScreens, TheBoardsButtonsShowOnlyWithABoard) {
    for (const bool server : {false, true}) {
        SCOPED_TRACE(server ? "a server" : "no server");
        BoardGame b(server);
        EXPECT_EQ(b.Has("board"), server);
        b.G->OpenScreen(ScreenId::Settings, ScreenId::Title);
        EXPECT_EQ(b.Has("settings_board"), server);
        b.G->OpenScreen(ScreenId::Stats, ScreenId::Title);
        EXPECT_EQ(b.Has("stats_day0"), server);
    }
}

TEST(BoardScreens, TheStatisticsDaysOpenTheirBoards) {
    BoardGame b;
    b.G->OpenScreen(ScreenId::Stats, ScreenId::Title);
    // The last index is today's, so count - 2 is the day before: with 7 days listed, stats_day5.
    const auto count = static_cast<int32_t>(b.G->Lifetime.RecentDaily.size());
    // Guards the index below, which would be negative with fewer than two days.
    ASSERT_GT(count, 1);
    b.G->Activate("stats_day" + std::to_string(count - 2));  // the second rightmost: yesterday
    EXPECT_EQ(b.G->Screen, ScreenId::Board);
    EXPECT_EQ(b.G->BoardUi.Date, Day.Previous());
    b.Press(Key(&InputFrame::CancelPressed));
    // Cancel returns to the screen the board was opened from, not to the title.
    EXPECT_EQ(b.G->Screen, ScreenId::Stats);
}

TEST(BoardScreens, TheBoardsSettingsChangeTheAnswerTheNameAndTheServer) {
    BoardGame b;
    b.G->OpenScreen(ScreenId::Settings, ScreenId::Title);
    b.G->Activate("settings_board");
    ASSERT_EQ(b.G->Screen, ScreenId::BoardSettings);
    // Yes needs a name first.
    b.G->Activate("board_consent");
    EXPECT_EQ(b.G->Board.Consent(), BoardConsent::NotAsked);
    EXPECT_EQ(b.G->ToastText, Text(MsgId::BoardNameEmpty));

    b.G->Activate("board_name");
    ASSERT_EQ(b.G->Screen, ScreenId::BoardQuestion);
    // Changing the name reuses the question's screen, but with name_save in place of the consent
    // button, so saving a name gives no consent.
    EXPECT_FALSE(b.Has("board_yes"));
    // Typed with no wait: here the field takes input at once, unlike after a fight.
    b.Press(Typed("Quill"));
    b.G->Activate("name_save");
    EXPECT_EQ(b.G->Screen, ScreenId::BoardSettings);
    EXPECT_EQ(b.G->Board.Name(), "Quill");

    b.G->Activate("board_consent");
    EXPECT_EQ(b.G->Board.Consent(), BoardConsent::Yes);
    // The same row toggles: the first press with a name gave Yes, this one gives No.
    b.G->Activate("board_consent");
    EXPECT_EQ(b.G->Board.Consent(), BoardConsent::No);

    ASSERT_TRUE(b.Has("board_server"));
    b.G->Activate("board_server");
    EXPECT_FALSE(b.G->Board.Enabled());
    // Switching the server off leaves no active address, though the row to turn it back on must
    // remain.
    EXPECT_TRUE(b.G->Board.ActiveServer().empty());
    EXPECT_TRUE(b.Has("board_server"));  // and back on from the same row
    b.Press(Key(&InputFrame::CancelPressed));
    EXPECT_EQ(b.G->Screen, ScreenId::Settings);
    // The entry to the board's settings stays too, or a player who switched the server off
    // couldn't reach that row again.
    EXPECT_TRUE(b.Has("settings_board"));

    // All of it is in the profile.
    Game again(&b.Store, 8u, HostCaps{});
    // The second game gets empty HostCaps and shares only the store, so these values can only have
    // come from what was saved.
    EXPECT_EQ(again.Board.Name(), "Quill");
    EXPECT_EQ(again.Board.Consent(), BoardConsent::No);
    EXPECT_FALSE(again.Board.Enabled());
}

}  // namespace
}  // namespace Halvane::Core
