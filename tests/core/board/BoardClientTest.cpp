// The board's client as a state machine, in simulated seconds: what it sends and when, what it makes of
// every kind of answer, and that nothing a player played is lost on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/board/Base64.hpp"
#include "core/board/BoardTexts.hpp"
#include "core/board/Json.hpp"
#include "core/foundation/Cfg.hpp"
#include "tests/core/board/BoardFixtures.hpp"

namespace Halvane::Core {
namespace {

using TestSupport::BoardDriver;
using TestSupport::EntryJson;
using TestSupport::FinishedJournal;
using TestSupport::HealthJson;
using TestSupport::IsBoard;
using TestSupport::IsHealth;
using TestSupport::IsSubmit;
using TestSupport::PageJson;
using TestSupport::RefusalJson;
using TestSupport::Reply;
using TestSupport::SetupFor;
using TestSupport::SubmittedJson;

const CalendarDate Day{2026, 3, 1};

// Keeps the order of sending, so the difference between neighbours is the wait before a try.
std::vector<double> Times(const std::vector<BoardDriver::Sent>& sent) {
    std::vector<double> t;
    for (const BoardDriver::Sent& s : sent) t.push_back(s.At);
    return t;
}

// A client whose player said yes, with the day's attempt handed over.
void Consented(BoardDriver& d) {
    // The yes comes before the attempt here, so the attempt can go out without resting in
    // AwaitingAnswer. ASSERT_EQ needs a function that returns void, and a failure leaves this
    // helper, not the test that called it.
    ASSERT_EQ(d.Client->Answer(true, "Ada"), DisplayName::Problem::None);
    d.Client->ScoredDailyEnded(FinishedJournal(Day), Day);
}

// Each case: the server's answer to each try of the submission, in order; the attempt's end; the
// simulated seconds between one try and the next (at least, at most).
struct SubmitCase {
    const char* Name;
    // The number of answers is also the number of sends the test demands: two answers mean exactly
    // two submissions.
    std::vector<Reply> Tries;
    UploadState Final;
    // The server's refusal code as the client keeps it; empty once the attempt is uploaded.
    std::string Code;
    int32_t Rank = 0;
    // One pair for each wait, so a case with n tries needs n - 1 pairs. The loop below reads
    // Gaps[k] without a check of its own.
    std::vector<std::pair<double, double>> Gaps;
    bool FoundOnBoard = false;  // after a duplicate: the board has the key's entry
};

// Each case runs a fresh client against a scripted server and checks three things: how often and
// when it sent, the state it ended in, and what the profile holds afterwards. A refusal is final
// only as a 422 with a code the client knows, or as a duplicate the board does not show; the other
// failures in the table lead to another try.
TEST(BoardClient, SubmissionsEndAsTheServerSaysAndRetryOnlyWhatMayPass) {
    // The good answer the cases share: rank 3, for the right day. The answer for another day
    // differs from it in the date alone, so the date is what makes the client try again.
    const std::string taken = SubmittedJson(17, 3, Day);
    // The upper bounds allow for a random share and one frame of 0.05 s. A Retry-After may stretch
    // by a fifth: 7 * 1.2 + 0.05 = 8.45. The client's own wait may stretch by half: 4 * 1.5 + 0.05
    // = 6.05, then 8 and 16 as it doubles. With no answer at all the same 4 to 6.05 starts 45 s
    // later, hence 49 to 51.05.
    const std::vector<SubmitCase> cases = {
        {"accepted", {Reply::Ok(taken, 201)}, UploadState::Uploaded, "", 3, {}},
        {"busy, then accepted after Retry-After",
         {Reply::With(429, RefusalJson("busy"), "7"), Reply::Ok(taken, 201)},
         UploadState::Uploaded,
         "",
         3,
         {{7.0, 8.45}}},
        {"stopping, then accepted after Retry-After",
         {Reply::With(503, RefusalJson("shutting_down"), "5"), Reply::Ok(taken, 201)},
         UploadState::Uploaded,
         "",
         3,
         {{5.0, 6.05}}},
        {"offline three times: waits double",
         {Reply::Failed(BoardFailure::Offline), Reply::Failed(BoardFailure::Offline),
          Reply::Failed(BoardFailure::Offline), Reply::Ok(taken, 201)},
         UploadState::Uploaded,
         "",
         3,
         {{4.0, 6.05}, {8.0, 12.05}, {16.0, 24.05}}},
        {"server error with a garbage body",
         {Reply::With(500, "<html>oops</html>"), Reply::Ok(taken, 201)},
         UploadState::Uploaded,
         "",
         3,
         {{4.0, 6.05}}},
        {"a 200 that is no answer of the board (a captive portal)",
         {Reply::Ok("<html>log in to the wifi</html>"), Reply::Ok(taken, 201)},
         UploadState::Uploaded,
         "",
         3,
         {{4.0, 6.05}}},
        {"an entry of another day is no answer either",
         {Reply::Ok(SubmittedJson(17, 3, CalendarDate{2026, 3, 2}), 201), Reply::Ok(taken, 201)},
         UploadState::Uploaded,
         "",
         3,
         {{4.0, 6.05}}},
        {"a body past the limit",
         {Reply::Ok(std::string(300 << 10, ' ') + taken, 201), Reply::Ok(taken, 201)},
         UploadState::Uploaded,
         "",
         3,
         {{4.0, 6.05}}},
        {"slow: a timeout",
         {Reply::Failed(BoardFailure::Timeout), Reply::Ok(taken, 201)},
         UploadState::Uploaded,
         "",
         3,
         {{4.0, 6.05}}},
        {"no answer at all: given up on after the request's own times",
         {Reply::None(), Reply::Ok(taken, 201)},
         UploadState::Uploaded,
         "",
         3,
         {{49.0, 51.05}}},
        {"a 404 page",
         {Reply::With(404, "Not Found"), Reply::Ok(taken, 201)},
         UploadState::Uploaded,
         "",
         3,
         {{4.0, 6.05}}},
        {"a refusal this game does not know is not taken as final",
         {Reply::With(422, RefusalJson("new_rule")), Reply::Ok(taken, 201)},
         UploadState::Uploaded,
         "",
         3,
         {{4.0, 6.05}}},
        {"another version: refused for good",
         {Reply::With(422, RefusalJson("other_version"))},
         UploadState::Refused,
         "other_version",
         0,
         {}},
        {"diverged: refused for good",
         {Reply::With(422, RefusalJson("diverged"))},
         UploadState::Refused,
         "diverged",
         0,
         {}},
        {"the day closed: refused for good",
         {Reply::With(422, RefusalJson("closed"))},
         UploadState::Refused,
         "closed",
         0,
         {}},
        {"a final code on a server error is not final",
         {Reply::With(500, RefusalJson("diverged")), Reply::Ok(taken, 201)},
         UploadState::Uploaded,
         "",
         3,
         {{4.0, 6.05}}},
        {"a duplicate found on the board: an earlier try's lost answer",
         {Reply::Failed(BoardFailure::Broken), Reply::With(409, RefusalJson("duplicate"))},
         UploadState::Uploaded,
         "",
         2,
         {{4.0, 6.05}},
         true},
        {"a duplicate not on the board: removed, no second entry",
         {Reply::With(409, RefusalJson("duplicate"))},
         UploadState::Refused,
         "duplicate",
         0,
         {}},
    };
    for (const SubmitCase& c : cases) {
        SCOPED_TRACE(c.Name);
        BoardDriver d;
        // Lives outside the rule because the rule captures it by reference and counts up with each
        // submission.
        size_t tries = 0;
        d.Rule = [&](const BoardRequest& r) {
            if (IsHealth(r)) return Reply::Ok(HealthJson());
            // Past the end of the list the last answer repeats. With two tries a third send gets
            // Tries[1] again, so a send too many shows up as a wrong count below and not as a read
            // out of range.
            if (IsSubmit(r)) return c.Tries[std::min(tries++, c.Tries.size() - 1)];
            // The last argument is the player's own entry. The duplicate refusal brings only a
            // code, so rank 2 in the found case can come from nowhere but this entry.
            if (IsBoard(r)) return Reply::Ok(PageJson(Day, "", c.FoundOnBoard ? EntryJson(40, 2, Day) : "null"));
            return Reply::With(404, "");
        };
        Consented(d);
        // Long enough for the slowest case: after the first try, the three offline waits take at
        // most 6.05 + 12.05 + 24.05 = 42.15 s, and the lost answer 51.05 s.
        d.Run(150);
        d.Run(3600, 1.0f);  // an hour more: whatever ended stays ended
        const std::vector<double> at = Times(d.To("/entries"));
        // Fatal on purpose: the indexing of Gaps below relies on this count.
        ASSERT_EQ(at.size(), c.Tries.size());
        // Written as k + 1 < size so that a case with one try skips the loop and its empty Gaps is
        // not touched.
        for (size_t k = 0; k + 1 < at.size(); ++k) {
            EXPECT_GE(at[k + 1] - at[k], c.Gaps[k].first) << "before try " << k + 2;
            EXPECT_LE(at[k + 1] - at[k], c.Gaps[k].second) << "before try " << k + 2;
        }
        const BoardClient::Submission* s = d.Client->SubmissionOf(Day);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->State, c.Final);
        EXPECT_EQ(s->Code, c.Code);
        EXPECT_EQ(s->Rank, c.Rank);
        EXPECT_FALSE(s->Sending);
        // Settled, the replay leaves the profile; the record stays.
        std::vector<uint8_t> kept;
        // The store was empty before this case, so the day's record sits in slot 0.
        EXPECT_FALSE(BoardProfile::ReadReplay(d.Store, 0, kept));
        // Loaded afresh from the store, so this checks what was written and not what the client
        // holds in memory.
        EXPECT_EQ(BoardProfile::Load(d.Store).Records.size(), 1u);
        EXPECT_EQ(BoardProfile::Load(d.Store).Records[0].State, c.Final);
    }
}

// A refusal's line depends on its code. A code the game has no words for, such as who_knows, still
// gets a general sentence, and the absence of a problem gives an empty line a screen can leave
// out.
TEST(BoardClient, StatesReadAsThePlayerSeesThem) {
    EXPECT_EQ(BoardTexts::UploadLine(Language::Chinese, UploadState::Uploaded, ""), "已上传");
    EXPECT_EQ(BoardTexts::UploadLine(Language::Chinese, UploadState::Waiting, ""), "等待上传");
    EXPECT_EQ(BoardTexts::UploadLine(Language::Chinese, UploadState::Refused, "other_version"),
              "被拒绝：游戏版本与服务器不同");
    EXPECT_EQ(BoardTexts::UploadLine(Language::Chinese, UploadState::Refused, "who_knows"),
              "被拒绝：服务器拒绝了这一局");
    EXPECT_EQ(BoardTexts::ProblemLine(Language::Chinese, BoardProblem::Unreadable), "服务器的回答无法读懂");
    EXPECT_EQ(BoardTexts::ProblemLine(Language::Chinese, BoardProblem::None), "");
}

// Three board reads follow one accepted submission: an error, a page without the player's entry,
// and a page with a new rank. Only the last may change the record, and then only its rank.
TEST(BoardClient, AnAcceptedAttemptStaysAcceptedWhateverTheServerSaysLater) {
    BoardDriver d;
    int32_t boardReads = 0;
    d.Rule = [&](const BoardRequest& r) {
        if (IsHealth(r)) return Reply::Ok(HealthJson());
        if (IsSubmit(r)) return Reply::Ok(SubmittedJson(17, 3, Day), 201);
        // Health checks and submissions have returned by now, so this counts board reads alone and
        // picks the answer by their number.
        ++boardReads;
        if (boardReads == 1) return Reply::With(500, "<h1>Internal Server Error</h1>");
        // The entry is still in the list, but the player's own place is null. That must neither
        // undo the upload nor clear the rank of 3.
        if (boardReads == 2) return Reply::Ok(PageJson(Day, EntryJson(17, 5, Day), "null"));  // removed since
        return Reply::Ok(PageJson(Day, EntryJson(17, 5, Day), EntryJson(17, 5, Day)));
    };
    // The upload has to be settled before the first board read, because the test is about what
    // later answers do to a settled record.
    Consented(d);
    d.Run(2);
    ASSERT_EQ(d.Client->SubmissionOf(Day)->State, UploadState::Uploaded);

    d.Client->RequestBoard(Day);
    // The request only marks the board as loading; the answer comes with the frames that Run
    // plays.
    ASSERT_EQ(d.Client->BoardOf(Day)->What, BoardClient::BoardView::State::Loading);
    d.Run(1);
    EXPECT_EQ(d.Client->BoardOf(Day)->What, BoardClient::BoardView::State::Failed);
    EXPECT_EQ(d.Client->BoardOf(Day)->Problem, BoardProblem::ServerError);
    EXPECT_EQ(d.Client->SubmissionOf(Day)->State, UploadState::Uploaded);

    // Without this pause the next request would come too soon after the last read to be sent, and
    // the second answer would never be reached.
    d.Run(BoardClient::MinAskAgainSeconds);  // asked again once a screen may
    d.Client->RequestBoard(Day);
    d.Run(1);
    ASSERT_EQ(d.Client->BoardOf(Day)->What, BoardClient::BoardView::State::Ready);
    EXPECT_EQ(d.Client->SubmissionOf(Day)->State, UploadState::Uploaded);
    EXPECT_EQ(d.Client->SubmissionOf(Day)->Rank, 3);

    d.Run(BoardClient::MinAskAgainSeconds);  // asked again once a screen may
    d.Client->RequestBoard(Day);
    d.Run(1);
    // Looked up again after the run, since the view has been filled anew by the latest read.
    const BoardClient::BoardView* view = d.Client->BoardOf(Day);
    ASSERT_TRUE(view->Page.has_value() && view->Page->You.has_value());
    EXPECT_EQ(view->Page->You->Rank, 5);
    EXPECT_EQ(d.Client->SubmissionOf(Day)->Rank, 5);  // the rank as it is now, kept
    EXPECT_EQ(BoardProfile::Load(d.Store).Records[0].Rank, 5);
    // One submission through all of this: no board answer made the client send the attempt a
    // second time.
    EXPECT_EQ(d.To("/entries").size(), 1u);
}

// Two clients live one after the other on the same store, which stands for closing the game and
// starting it again. Whatever the second one knows of the attempt it must have read from that
// store.
TEST(BoardClient, AGameClosedWithAWaitingAttemptSendsItAtTheNextStart) {
    // Declared before both drivers because they hold its address and must not outlive it.
    MemorySaveStore store;
    const std::vector<uint8_t> journal = FinishedJournal(Day, 200);
    {
        BoardDriver first(SetupFor(), &store);
        // The health check fails as well, so the client never gets as far as a submission.
        first.Rule = [](const BoardRequest&) { return Reply::Failed(BoardFailure::Offline); };
        ASSERT_EQ(first.Client->Answer(true, "Ada"), DisplayName::Problem::None);
        first.Client->ScoredDailyEnded(journal, Day);
        first.Run(60);
        EXPECT_EQ(first.Client->SubmissionOf(Day)->State, UploadState::Waiting);
        EXPECT_EQ(first.Client->Status().What, BoardClient::ServerStatus::State::Unreachable);
        EXPECT_EQ(first.Client->Status().Problem, BoardProblem::Offline);
        EXPECT_TRUE(first.To("/entries").empty());  // never sent to a server not yet seen
    }
    BoardDriver second(SetupFor(), &store);
    // Filled by the rule below, which captures them by reference; they are compared with the
    // journal and the profile once the submission has gone out.
    std::string sentReplay;
    std::string sentKey;
    second.Rule = [&](const BoardRequest& r) {
        if (IsHealth(r)) return Reply::Ok(HealthJson());
        // The limit is 4 << 20 = 4,194,304, as the body carries a whole replay in Base64, which
        // takes four characters for every three bytes.
        const std::optional<JsonValue> body = ParseJson(r.Body, JsonLimits{size_t{4} << 20});
        sentReplay = std::string(body->TextAt("replay").value_or(""));
        sentKey = std::string(body->TextAt("key").value_or(""));
        return Reply::Ok(SubmittedJson(21, 1, Day), 201);
    };
    // No frame has run yet, so the waiting attempt was restored when the client was set up and not
    // by an answer.
    ASSERT_NE(second.Client->SubmissionOf(Day), nullptr);
    EXPECT_EQ(second.Client->SubmissionOf(Day)->State, UploadState::Waiting);
    // One second covers both steps in their order: the health check, then the submission.
    second.Run(1);
    EXPECT_EQ(second.Client->SubmissionOf(Day)->State, UploadState::Uploaded);
    std::string expected;
    AppendBase64(expected, journal);
    // The replay arrives exactly as the first client was given it, so the trip through the store
    // changed no byte.
    EXPECT_EQ(sentReplay, expected);
    EXPECT_EQ(sentKey, BoardProfile::Load(&store).Key);
    EXPECT_EQ(sentKey.size(), 64u);
}

// The attempt ends before the question is answered, the reverse of Consented. It waits in
// AwaitingAnswer; a yes sends it, a no drops it from the client and from the profile.
TEST(BoardClient, TheQuestionComesOnceWithAServerAndItsAnswerDecides) {
    struct Case {
        const char* Name;
        std::string Server;
        // Has no effect in the case without a server, where no answer is given.
        bool Answer;
        size_t Submits;
        // Whether the attempt is still known after the answer, in the client and in the profile
        // alike.
        bool Kept;
    };
    const Case cases[] = {
        {"yes", "http://127.0.0.1:9", true, 1, true},
        {"no", "http://127.0.0.1:9", false, 0, false},
        {"no server: nothing asked, nothing kept", "", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        BoardDriver d(SetupFor(c.Server));
        d.Rule = [](const BoardRequest& r) {
            return IsHealth(r) ? Reply::Ok(HealthJson()) : Reply::Ok(SubmittedJson(3, 1, Day), 201);
        };
        d.Client->ScoredDailyEnded(FinishedJournal(Day), Day);
        d.Run(5);
        EXPECT_TRUE(d.To("/entries").empty());  // nothing goes before the answer
        EXPECT_EQ(d.Client->QuestionDue(), !c.Server.empty());
        if (!c.Server.empty()) {
            EXPECT_EQ(d.Client->SubmissionOf(Day)->State, UploadState::AwaitingAnswer);
            EXPECT_EQ(d.Client->Answer(true, "   "), DisplayName::Problem::Empty);  // a yes needs a name
            // The refused name leaves the question open, so a yes without a usable name counts as
            // no answer.
            EXPECT_TRUE(d.Client->QuestionDue());
            EXPECT_EQ(d.Client->Answer(c.Answer, "Ada"), DisplayName::Problem::None);
            EXPECT_FALSE(d.Client->QuestionDue());
        }
        d.Run(5);
        EXPECT_EQ(d.To("/entries").size(), c.Submits);
        EXPECT_EQ(d.Client->SubmissionOf(Day) != nullptr, c.Kept);
        // A no removes the stored record too, not just the one in memory; otherwise it would come
        // back at the next start.
        EXPECT_EQ(BoardProfile::Load(d.Store).Records.size(), c.Kept ? 1u : 0u);
        // Once answered no, a later day is not kept either; the answer can be changed in the settings.
        d.Client->ScoredDailyEnded(FinishedJournal(CalendarDate{2026, 3, 2}), CalendarDate{2026, 3, 2});
        EXPECT_EQ(d.Client->SubmissionOf(CalendarDate{2026, 3, 2}) != nullptr, c.Kept);
    }
}

// The key appears with the first yes and from then on belongs to the profile: withdrawing consent,
// giving it again, or a new client with other bytes must leave it alone.
TEST(BoardClient, ThePlayerKeyIsMadeOnceFromTheHostsBytesAndKept) {
    BoardDriver d;
    // Setting up the client is not enough to make a key; it takes the player's yes.
    EXPECT_FALSE(d.Client->HasKey());
    ASSERT_EQ(d.Client->Answer(true, "Ada"), DisplayName::Problem::None);
    const std::string key = BoardProfile::Load(d.Store).Key;
    ASSERT_EQ(key.size(), 64u);
    EXPECT_TRUE(
        std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }));
    // A second call gives the same bytes the driver was set up with, which is what makes the key
    // predictable here.
    const BoardSetup given = SetupFor();
    static constexpr char Hex[] = "0123456789abcdef";
    std::string expected;
    // High half first, then the low half: a byte 0xAB gives Hex[10] and Hex[11], so "ab". The 32
    // bytes make the 64 characters checked above.
    for (size_t i = 0; i < 32; ++i) expected += std::string{Hex[given.Entropy[i] >> 4], Hex[given.Entropy[i] & 15]};
    EXPECT_EQ(key, expected);  // the host's bytes, as hex
    ASSERT_EQ(d.Client->SetConsent(false), DisplayName::Problem::None);
    // No name is passed, so the switch has to make do with the one stored by Answer.
    ASSERT_EQ(d.Client->SetConsent(true), DisplayName::Problem::None);
    BoardSetup other = SetupFor();
    // Bytes that differ from the first ones, so a key made anew would be 64 times the digit 1 and
    // fail the comparison.
    other.Entropy.fill(0x11);
    BoardClient again(d.Store);
    again.Configure(other);
    ASSERT_EQ(again.SetConsent(true), DisplayName::Problem::None);
    EXPECT_EQ(BoardProfile::Load(d.Store).Key, key);  // never made a second time

    // Without the host's random bytes no key is made, and nothing can be sent.
    BoardSetup none = SetupFor();
    none.Entropy.fill(0);
    BoardDriver blind(none);
    // The yes is still accepted; only the key is missing.
    ASSERT_EQ(blind.Client->Answer(true, "Ada"), DisplayName::Problem::None);
    EXPECT_FALSE(blind.Client->HasKey());
}

// A name the server rejects holds the attempt instead of ending it. The new name then goes out
// twice, as the rename itself and with the attempt sent again.
TEST(BoardClient, AHeldNameGoesAgainAfterARename) {
    BoardDriver d;
    std::vector<std::string> names;
    d.Rule = [&](const BoardRequest& r) {
        if (IsHealth(r)) return Reply::Ok(HealthJson());
        const std::optional<JsonValue> body = ParseJson(r.Body, JsonLimits{size_t{4} << 20});
        // Taken from renames and submissions alike, before the answer is chosen, so the size
        // counts the present request too.
        names.push_back(std::string(body->TextAt("name").value_or("")));
        // The server knows no such player, because no attempt of theirs has been accepted yet. The
        // client must still count the rename as done.
        if (r.Method == "PUT") return Reply::With(404, RefusalJson("unknown_player"));
        // Size 1 is the first submission, the one that carries Ada.
        if (names.size() == 1) return Reply::With(422, RefusalJson("bad_name"));
        return Reply::Ok(SubmittedJson(5, 1, Day), 201);
    };
    Consented(d);
    // Far longer than the first retry wait of at most 6.05 s, so an ordinary retry would add a
    // second Ada to the list checked below.
    d.Run(30);
    EXPECT_EQ(d.Client->SubmissionOf(Day)->State, UploadState::HeldForName);
    EXPECT_EQ(BoardTexts::UploadLine(Language::Chinese, UploadState::HeldForName, "bad_name"),
              "等待上传：名字不被接受");
    // Refused by the client itself: this name does not turn up among those sent.
    EXPECT_EQ(d.Client->Rename("a\x01"), DisplayName::Problem::Control);
    EXPECT_EQ(d.Client->Rename("Bo"), DisplayName::Problem::None);
    d.Run(1);
    EXPECT_EQ(d.Client->Renaming().What, BoardClient::RenameStatus::State::Done);
    EXPECT_EQ(d.Client->SubmissionOf(Day)->State, UploadState::Uploaded);
    // Both later requests carry Bo, so the list does not tell whether the rename or the submission
    // went first.
    EXPECT_EQ(names, (std::vector<std::string>{"Ada", "Bo", "Bo"}));
    EXPECT_EQ(BoardProfile::Load(d.Store).Name, "Bo");
}

// The first part downloads one replay for each kind of answer; the second reads one board page and
// checks the request behind it.
TEST(BoardClient, BoardsAndReplaysShowWhatCameOrWhatWentWrong) {
    struct Case {
        const char* Name;
        Reply Answer;
        BoardClient::ReplayDownload::State Download;
        BoardProblem Problem;
    };
    const std::vector<uint8_t> journal = FinishedJournal(Day);
    // A reply's body is a string, so the journal is copied into one byte for byte.
    const std::string bytes(journal.begin(), journal.end());
    // A 404 means NotFound whether or not its body can be read, and the oversized body is one byte
    // past the limit, the smallest size that must fail.
    const Case cases[] = {
        {"the replay", Reply::Ok(bytes), BoardClient::ReplayDownload::State::Ready, BoardProblem::None},
        {"no replay at all", Reply::Ok("<html>"), BoardClient::ReplayDownload::State::Failed, BoardProblem::Unreadable},
        {"removed, as the server words it", Reply::With(404, RefusalJson("not_found")),
         BoardClient::ReplayDownload::State::Failed, BoardProblem::NotFound},
        {"not found, in plain words", Reply::With(404, "gone"), BoardClient::ReplayDownload::State::Failed,
         BoardProblem::NotFound},
        {"too large", Reply::Ok(std::string(BoardApi::MaxReplayBytes + 1, 'H')),
         BoardClient::ReplayDownload::State::Failed, BoardProblem::TooLarge},
        {"offline", Reply::Failed(BoardFailure::Offline), BoardClient::ReplayDownload::State::Failed,
         BoardProblem::Offline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        BoardDriver d;
        d.Rule = [&](const BoardRequest& r) { return IsHealth(r) ? Reply::Ok(HealthJson()) : c.Answer; };
        // Lets the health check finish first, so the next second belongs to the download alone.
        d.Run(1);
        d.Client->RequestReplay(17);
        EXPECT_EQ(d.Client->Download().What, BoardClient::ReplayDownload::State::Loading);
        d.Run(1);
        EXPECT_EQ(d.Client->Download().What, c.Download);
        EXPECT_EQ(d.Client->Download().Problem, c.Problem);
        const std::vector<uint8_t> got = d.Client->TakeReplay();
        // After a failure there is nothing to take: the result is empty, without leftovers of the
        // bad answer.
        EXPECT_EQ(got, c.Download == BoardClient::ReplayDownload::State::Ready ? journal : std::vector<uint8_t>());
        EXPECT_TRUE(d.Client->TakeReplay().empty());  // handed out once
    }

    BoardDriver d;
    d.Rule = [&](const BoardRequest& r) {
        if (IsHealth(r)) return Reply::Ok(HealthJson());
        return Reply::Ok(
            PageJson(Day, EntryJson(1, 1, Day) + "," + EntryJson(2, 2, Day, "Bo"), EntryJson(2, 2, Day, "Bo")));
    };
    // Asked before the server has been checked. The request is remembered and goes out after the
    // health check, both within the next second.
    d.Client->RequestBoard(Day);
    d.Run(1);
    const BoardClient::BoardView* view = d.Client->BoardOf(Day);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->What, BoardClient::BoardView::State::Ready);
    ASSERT_EQ(view->Page->Entries.size(), 2u);
    EXPECT_EQ(view->Page->You->Name, "Bo");
    const std::vector<BoardDriver::Sent> reads = d.To("/board?");
    ASSERT_EQ(reads.size(), 1u);
    // The ampersand belongs to the search: without it limit=100 would match as well.
    EXPECT_NE(reads[0].Request.Url.find("limit=10&"), std::string::npos);
}

// Both answers are failures, so nothing is ever ready to show and the screen keeps asking. The
// client itself has to space the requests out.
TEST(BoardClient, AScreenThatAsksEveryFrameDoesNotFloodTheServer) {
    BoardDriver d;
    d.Rule = [](const BoardRequest& r) {
        if (IsHealth(r)) return Reply::Ok(HealthJson());
        if (IsBoard(r)) return Reply::With(500, "down");
        return Reply::With(404, "gone");
    };
    // 600 frames of 0.05 s. The 600 calls for the board must shrink to between 5 and 7 requests,
    // about one every five seconds.
    for (int frame = 0; frame < 20 * 30; ++frame) {  // 30 s of frames, each asking again
        d.Client->RequestBoard(Day);
        d.Client->RequestReplay(17);
        d.Frame();
    }
    EXPECT_LE(d.To("/board?").size(), 7u);
    EXPECT_LE(d.To("/replay").size(), 7u);
    EXPECT_GE(d.To("/board?").size(), 5u);  // asked again all the same, every few seconds
}

// One submission and four boards compete for two places. A lost request must give its place back
// after its own times, or the later boards would load for ever.
TEST(BoardClient, NoMoreThanTwoRequestsAreOutAndAHostThatNeverAnswersHoldsNothing) {
    BoardDriver d;
    // Only the first health check is answered: the client needs it to begin sending, and later
    // ones are lost like the rest.
    bool healthy = false;
    d.Rule = [&](const BoardRequest& r) {
        if (IsHealth(r) && !healthy) {
            healthy = true;
            return Reply::Ok(HealthJson());
        }
        return Reply::None();  // a host that lost them
    };
    Consented(d);
    for (int day = 1; day <= 4; ++day) d.Client->RequestBoard(CalendarDate{2026, 2, day});
    size_t most = 0;
    // 4000 frames of 0.05 s are 200 s, enough for the five requests to take their turns and be
    // given up on.
    for (int frame = 0; frame < 4000; ++frame) {
        d.Frame();
        size_t out = 0;
        for (const BoardDriver::Sent& s : d.Log) {
            // The log keeps every request, so whether one is still out is worked out from its
            // sending time, its own two limits and 10 s of grace.
            const double givenUp = s.At + s.Request.ConnectSeconds + s.Request.TotalSeconds + 10.0;
            // Health checks are left out of the count; the limit of two is tested for the other
            // requests.
            if (!IsHealth(s.Request) && givenUp > d.Client->Now()) ++out;
        }
        most = std::max(most, out);
    }
    EXPECT_LE(most, 2u);
    for (int day = 1; day <= 4; ++day) {
        const BoardClient::BoardView* v = d.Client->BoardOf(CalendarDate{2026, 2, day});
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->What, BoardClient::BoardView::State::Failed);
        EXPECT_EQ(v->Problem, BoardProblem::Timeout);
    }
    // A board read ends as failed, but the attempt goes on waiting for its next try and only notes
    // what went wrong.
    EXPECT_EQ(d.Client->SubmissionOf(Day)->State, UploadState::Waiting);
    EXPECT_EQ(d.Client->SubmissionOf(Day)->Problem, BoardProblem::Timeout);
}

// With no server configured, the page's own origin is tried. An answer that is not a board's
// settles the matter, while no answer at all leaves it open.
TEST(BoardClient, APagesOwnOriginIsTheServerOnlyWhenItAnswersAsABoard) {
    struct Case {
        const char* Name;
        Reply Health;
        BoardClient::ServerStatus::State State;
        bool Active;
    };
    const Case cases[] = {
        {"a board server", Reply::Ok(HealthJson()), BoardClient::ServerStatus::State::Ready, true},
        {"a static host", Reply::With(404, "Not Found"), BoardClient::ServerStatus::State::NotABoard, false},
        {"a static host that answers every path with the page", Reply::Ok("<!doctype html>"),
         BoardClient::ServerStatus::State::NotABoard, false},
        {"unreachable: asked again later", Reply::Failed(BoardFailure::Offline),
         BoardClient::ServerStatus::State::Unreachable, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        BoardSetup setup = SetupFor("");
        setup.Origin = "http://127.0.0.1:8080";
        BoardDriver d(setup);
        d.Rule = [&](const BoardRequest&) { return c.Health; };
        // Time enough for an unreachable origin to be asked a second time, which the count of
        // checks below depends on.
        d.Run(30);
        EXPECT_EQ(d.Client->Status().What, c.State);
        EXPECT_EQ(d.Client->ActiveServer().empty(), !c.Active);
        const size_t checks = d.To("/api/v1/health").size();
        // More than one check is expected only for the unreachable origin; the other cases are
        // settled by a single one within these 30 s.
        EXPECT_EQ(checks > 1, c.State == BoardClient::ServerStatus::State::Unreachable);
        EXPECT_TRUE(d.Client->Server().empty());  // never saved as the profile's server
    }
}

// Follows one profile through setting a server, switching off, switching on and a start with
// another server, and reads the store after the changes that must last.
TEST(BoardClient, ServerAndSwitchAreKeptAndTurningOffStopsEverything) {
    BoardDriver d(SetupFor(""));
    EXPECT_EQ(d.Client->Status().What, BoardClient::ServerStatus::State::None);
    // An address with a user name and password is turned down, and the return value says so.
    EXPECT_FALSE(d.Client->SetServer("http://user:pw@example.org"));
    EXPECT_TRUE(d.Client->SetServer("HTTP://Example.org/"));
    // Stored in its normal form: scheme and host in small letters, without the slash at the end.
    EXPECT_EQ(BoardProfile::Load(d.Store).Server, "http://example.org");
    // Switched off before the first frame, so not even a health check may go out for the server
    // just set.
    d.Client->SetEnabled(false);
    d.Rule = [](const BoardRequest&) { return Reply::Ok(HealthJson()); };
    d.Run(10);
    EXPECT_TRUE(d.Log.empty());
    EXPECT_TRUE(d.Client->ActiveServer().empty());
    d.Client->RequestBoard(Day);
    // Fails at once, without a frame in between, so a screen need not sit on a loading board.
    EXPECT_EQ(d.Client->BoardOf(Day)->Problem, BoardProblem::NoServer);
    EXPECT_TRUE(BoardProfile::Load(d.Store).Off);
    d.Client->SetEnabled(true);
    d.Run(1);
    // The health check alone: the board asked for while switched off is not sent afterwards.
    EXPECT_EQ(d.Log.size(), 1u);
    EXPECT_EQ(d.Log[0].Request.Url, "http://example.org/api/v1/health");
    // The command line's server becomes the profile's.
    BoardClient next(d.Store);
    // Configure writes the server to the store itself; no frame is needed.
    next.Configure(SetupFor("http://127.0.0.1:8080"));
    EXPECT_EQ(BoardProfile::Load(d.Store).Server, "http://127.0.0.1:8080");
}

// Every value is judged on its own: a bad one falls back without costing the player the others,
// and a record whose replay is missing turns into a refusal with the code damaged.
TEST(BoardProfile, OldAndDamagedProfilesReadAsTheNearestValidValues) {
    MemorySaveStore empty;
    const BoardProfile none = BoardProfile::Load(&empty);
    EXPECT_EQ(none.Consent, BoardConsent::NotAsked);
    EXPECT_TRUE(none.Key.empty() && none.Name.empty() && none.Server.empty() && !none.Off && none.Records.empty());

    MemorySaveStore bad;
    bad.SetString(Cfg::SaveKey("board_key"), "short");
    // A consent out of range reads as No, so a damaged value cannot pass for a yes.
    bad.SetInt(Cfg::SaveKey("board_consent"), 9);
    // Too long for a name. It reads as empty and is not cut down to something the player never
    // chose.
    bad.SetString(Cfg::SaveKey("board_name"), std::string(40, 'n'));
    bad.SetString(Cfg::SaveKey("board_server"), "gopher://x");
    bad.SetString(Cfg::SaveKey("board_q0_date"), "2026-13-01");  // no date: a free slot
    bad.SetString(Cfg::SaveKey("board_q1_date"), "2026-03-01");
    bad.SetInt(Cfg::SaveKey("board_q1_state"), 77);
    bad.SetString(Cfg::SaveKey("board_q1_entry"), "-5");
    bad.SetInt(Cfg::SaveKey("board_q1_rank"), -3);
    bad.SetString(Cfg::SaveKey("board_q2_date"), "2026-03-02");
    bad.SetInt(Cfg::SaveKey("board_q2_state"), -4);  // awaiting an answer, but its replay is gone
    const BoardProfile p = BoardProfile::Load(&bad);
    EXPECT_TRUE(p.Key.empty());
    EXPECT_EQ(p.Consent, BoardConsent::No);
    EXPECT_TRUE(p.Name.empty());
    EXPECT_TRUE(p.Server.empty());
    // Three slots were written but only two are records, since slot 0 has no valid date.
    ASSERT_EQ(p.Records.size(), 2u);
    // The record keeps its slot number from the store, so index and slot differ as soon as a slot
    // before it is free.
    EXPECT_EQ(p.Records[0].Slot, 1);
    EXPECT_EQ(p.Records[0].State, UploadState::Refused);  // 77 reads as the last state, which has no replay
    EXPECT_EQ(p.Records[0].Code, "damaged");
    EXPECT_EQ(p.Records[0].EntryId, 0);
    EXPECT_EQ(p.Records[0].Rank, 0);
    EXPECT_EQ(p.Records[1].State, UploadState::Refused);
    EXPECT_EQ(p.Records[1].Code, "damaged");
    // Reading wrote nothing back: what the player had stays as it was.
    EXPECT_EQ(bad.GetInt(Cfg::SaveKey("board_consent"), 0), 9);
    EXPECT_EQ(bad.GetString(Cfg::SaveKey("board_name"), ""), std::string(40, 'n'));
}

// Three bounds: the number of records, the size of a single replay, and the bytes of all stored
// replays together. No frame runs, so nothing is uploaded and the bounds alone decide what goes.
TEST(BoardClient, KeptAttemptsStayWithinTheirBounds) {
    BoardDriver d;
    ASSERT_EQ(d.Client->Answer(true, "Ada"), DisplayName::Problem::None);
    // Twelve days for eight places: days 1 to 4 make room and days 5 to 12 remain.
    for (int day = 1; day <= 12; ++day) {
        d.Client->ScoredDailyEnded(FinishedJournal(CalendarDate{2026, 1, day}, 100 + day), CalendarDate{2026, 1, day});
    }
    const std::vector<BoardClient::Submission>& all = d.Client->Submissions();
    ASSERT_EQ(all.size(), static_cast<size_t>(BoardProfile::MaxRecords));
    EXPECT_EQ(all.front().Date, (CalendarDate{2026, 1, 5}));  // the oldest went first
    EXPECT_EQ(all.back().Date, (CalendarDate{2026, 1, 12}));
    // The first attempt of a day stands.
    d.Client->ScoredDailyEnded(FinishedJournal(CalendarDate{2026, 1, 12}, 7), CalendarDate{2026, 1, 12});
    EXPECT_EQ(d.Client->Submissions().size(), static_cast<size_t>(BoardProfile::MaxRecords));
    // A replay the server could never take is refused at once, and kept nowhere.
    std::vector<uint8_t> huge = FinishedJournal(CalendarDate{2026, 1, 20});
    // One byte past the limit, the smallest size that must be refused.
    huge.resize(BoardApi::MaxSubmittedReplayBytes + 1);
    d.Client->ScoredDailyEnded(huge, CalendarDate{2026, 1, 20});
    EXPECT_EQ(d.Client->SubmissionOf(CalendarDate{2026, 1, 20})->State, UploadState::Refused);
    EXPECT_EQ(d.Client->SubmissionOf(CalendarDate{2026, 1, 20})->Code, "too_large");
    const BoardProfile p = BoardProfile::Load(d.Store);
    EXPECT_EQ(p.Records.size(), static_cast<size_t>(BoardProfile::MaxRecords));
    size_t kept = 0;
    // The sizes are added up because the byte limit applies to all records together, besides the
    // limit on their number.
    for (const BoardRecord& r : p.Records) kept += r.ReplayBytes;
    EXPECT_LE(kept, BoardProfile::MaxKeptReplayBytes);
}

}  // namespace
}  // namespace Halvane::Core
