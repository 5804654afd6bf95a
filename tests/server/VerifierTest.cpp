// The verifier plays a submitted daily run with the server's own core: the score is the replay's, and
// every kind of forged, foreign or broken run is refused with its own reason.
#include <gtest/gtest.h>

#include <cmath>

#include "core/foundation/BuildInfo.hpp"
#include "server/Verifier.hpp"
#include "tests/server/DailyFixtures.hpp"

namespace Halvane::Server {
namespace {

using Core::JournalHeader;
using Core::JournalOutcome;
using Testing::FixtureDate;
using Testing::JournalEdit;
using Testing::Rewrite;
using Testing::ShortDaily;
using Tools::RunCall;

// A journal gets past the version check only if its header carries this same pair, so the tests
// hand the verifier the values of the build they are compiled into.
const std::string Version(Core::BuildInfo::GameVersion());
constexpr uint64_t Fingerprint = Core::BuildInfo::Fingerprint;

// The defaults are the date of the fixture run and the stock limits, so a test passes only the
// argument it is about and a refusal can be put down to that one change.
Verdict Verify(const std::vector<uint8_t>& bytes, const Core::CalendarDate& date = FixtureDate,
               const VerifyLimits& limits = {}) {
    return VerifyDailyRun(bytes, date, Version, Fingerprint, limits);
}

// The expected values come from the result stored when the fixture was played, not from constants.
// Time is compared after rounding, not truncation: 83600 ms has to match 84 seconds, and 83499 ms
// has to match 83.
TEST(Verifier, TakesTheScoreFromTheReplayAsTheGameSawIt) {
    const Testing::PlayedDaily& played = ShortDaily();
    // Stops here if the fixture never ended, since there would be no final result to hold the
    // score against.
    ASSERT_TRUE(played.Result.Finished) << "the fixture run must end";
    const Verdict v = Verify(played.Bytes);
    ASSERT_TRUE(v.Ok()) << v.Code << ": " << v.Reason;
    EXPECT_EQ(v.Score.Won, played.Result.Won);
    EXPECT_EQ(v.Score.Depth, played.Result.Depth);
    EXPECT_EQ(v.Score.Kills, played.Result.Kills);
    // The game keeps whole seconds; the board keeps milliseconds of the same clock.
    EXPECT_EQ(std::lround(static_cast<double>(v.Score.TimeMs) / 1000.0), played.Result.Seconds);
    EXPECT_GT(v.Score.Frames, 0);
}

// One forged run: Rewrite applies Edit to the good journal, and Code is the refusal it must lead
// to.
struct RefusalCase {
    const char* What;
    JournalEdit Edit;
    const char* Code;
};

// A frame of the run that the game would never hand it: no time passes.
RunCall StillFrame(const RunCall& like) {
    // Works on a copy, so the recorded frame stays as it was and the inserted one differs from it
    // in nothing but its time step.
    RunCall c = like;
    c.Frame.Dt = 0.0f;
    return c;
}

TEST(Verifier, RefusesEveryChangedRunWithItsReason) {
    const std::vector<uint8_t>& original = ShortDaily().Bytes;
    // Each case names only the part it changes. Where the calls are edited, the code tells how the
    // replay and the seal disagree: a run of 600 calls cut to 300 has not died when its end record
    // says so, which is end_mismatch, while calls left over after the death are diverged.
    const std::vector<RefusalCase> cases = {
        {"a death sealed as a victory", {.Outcome = JournalOutcome::Victory}, "end_mismatch"},
        {"given up", {.Outcome = JournalOutcome::Abandon}, "abandoned"},
        {"no end record", {.DropEnd = true}, "unfinished"},
        {"cut short before the death, sealed as a death",
         {.Calls = [](std::vector<RunCall>& c) { c.resize(c.size() / 2); }},
         "end_mismatch"},
        {"frames after the death",
         {.Calls = [](std::vector<RunCall>& c) { c.insert(c.end(), 30, c.back()); }},
         "diverged"},
        {"a boon picked with no offer open",
         {.Calls =
              [](std::vector<RunCall>& c) {
                  // Marked as an event instead of a frame and put in right after the first call.
                  RunCall pick;
                  pick.IsFrame = false;
                  pick.Event = Core::JournalEvent::PickBoon;
                  pick.Arg = 0;
                  c.insert(c.begin() + 1, pick);
              }},
         "diverged"},
        {"a frame of no time",
         {.Calls = [](std::vector<RunCall>& c) { c.insert(c.begin() + 10, 5, StillFrame(c[10])); }},
         "diverged"},
        {"another version", {.Header = [](JournalHeader& h) { h.GameVersion = "0.0.1"; }}, "other_version"},
        {"another build of this version", {.Header = [](JournalHeader& h) { h.Fingerprint ^= 1; }}, "other_version"},
        {"a normal run", {.Header = [](JournalHeader& h) { h.Tag = "normal"; }}, "not_daily"},
        {"a seeded run", {.Header = [](JournalHeader& h) { h.Tag = "seeded"; }}, "not_daily"},
        {"a practice run", {.Header = [](JournalHeader& h) { h.Tag = "practice 2026-03-02"; }}, "practice"},
        {"another date's tag", {.Header = [](JournalHeader& h) { h.Tag = "daily 2026-03-03"; }}, "other_date"},
        {"another seed", {.Header = [](JournalHeader& h) { h.Seed += 1; }}, "other_seed"},
        {"ascension 1", {.Header = [](JournalHeader& h) { h.Ascension = 1; }}, "not_fresh"},
        {"a bought upgrade", {.Header = [](JournalHeader& h) { h.MetaLevels[0] = 1; }}, "not_fresh"},
        {"carried scrap", {.Header = [](JournalHeader& h) { h.CarryScrap = 10; }}, "not_fresh"},
        {"endless", {.Header = [](JournalHeader& h) { h.Endless = true; }}, "not_fresh"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.What);
        const std::vector<uint8_t> bytes = Rewrite(original, c.Edit);
        // An empty journal would be refused as bad_replay, which says nothing about the edit under
        // test.
        ASSERT_FALSE(bytes.empty());
        const Verdict v = Verify(bytes);
        EXPECT_EQ(v.Code, c.Code) << v.Reason;
        EXPECT_FALSE(v.Reason.empty());
        // These refusals are the run's own fault, unlike a stop by the server, which sets this
        // flag.
        EXPECT_FALSE(v.ServerSide);
    }
}

TEST(Verifier, NamesBothVersionsAndTheDates) {
    const std::vector<uint8_t>& original = ShortDaily().Bytes;
    const Verdict other = Verify(Rewrite(original, {.Header = [](JournalHeader& h) { h.GameVersion = "0.0.1"; }}));
    EXPECT_NE(other.Reason.find("0.0.1"), std::string::npos) << other.Reason;
    EXPECT_NE(other.Reason.find(Version), std::string::npos) << other.Reason;
    // The same run sent for another day.
    const Verdict date = Verify(original, Core::CalendarDate{2026, 3, 3});
    // The bytes are unedited here; only the date asked for differs from the one in the run's tag.
    EXPECT_EQ(date.Code, "other_date");
    EXPECT_NE(date.Reason.find("2026-03-02"), std::string::npos) << date.Reason;
    EXPECT_NE(date.Reason.find("2026-03-03"), std::string::npos) << date.Reason;
}

TEST(Verifier, RefusesBytesThatAreNoWholeJournal) {
    std::vector<uint8_t> flipped = ShortDaily().Bytes;
    // Flips a single bit, 0x12 to 0x52 for example, so the length stays right.
    flipped[flipped.size() / 2] ^= 0x40;  // the End record's checksum no longer fits
    std::vector<uint8_t> cut = ShortDaily().Bytes;
    // Breaks off inside the data. A well-formed journal that merely lacks its end record is
    // refused as unfinished instead.
    cut.resize(cut.size() - 3);
    for (const std::vector<uint8_t>& bytes : {flipped, cut, std::vector<uint8_t>{}, std::vector<uint8_t>{'H', 'V'}}) {
        const Verdict v = Verify(bytes);
        EXPECT_EQ(v.Code, "bad_replay") << v.Reason;
    }
}

TEST(Verifier, KeepsWithinItsLimits) {
    const std::vector<uint8_t>& bytes = ShortDaily().Bytes;
    VerifyLimits frames;
    // Works only while the fixture run is longer than 1000 frames, and below, longer than 10
    // seconds. Each limit is lowered alone, because both give the same code.
    frames.MaxFrames = 1000;
    EXPECT_EQ(Verify(bytes, FixtureDate, frames).Code, "too_long");
    VerifyLimits seconds;
    seconds.MaxRunSeconds = 10.0;
    EXPECT_EQ(Verify(bytes, FixtureDate, seconds).Code, "too_long");
    // A stop asked for while the run is being played ends it at the next check, as the server's doing.
    std::atomic<bool> cancel{true};
    VerifyLimits stopping;
    // The flag is already set before the call, so the first check sees it and the test needs no
    // second thread.
    stopping.Cancel = &cancel;
    const Verdict v = Verify(bytes, FixtureDate, stopping);
    EXPECT_EQ(v.Code, "shutting_down");
    EXPECT_TRUE(v.ServerSide);
    VerifyLimits instant;
    // A negative allowance is used up before the replay starts, so the outcome doesn't depend on
    // how fast the machine is.
    instant.MaxTime = std::chrono::milliseconds(-1);
    EXPECT_EQ(Verify(bytes, FixtureDate, instant).Code, "busy");
}

}  // namespace
}  // namespace Halvane::Server
