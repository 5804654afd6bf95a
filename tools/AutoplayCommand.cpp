// autoplay: plays seeded runs with the scripted player and prints how each went.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/foundation/BuildInfo.hpp"
#include "core/game/Game.hpp"
#include "core/persist/DailyRun.hpp"
#include "tools/Commands.hpp"
#include "tools/autoplay/AutoplaySession.hpp"
#include "tools/autoplay/Determinism.hpp"
#include "tools/autoplay/JournalCapture.hpp"

namespace Halvane::Tools {

namespace {

// Takes a decimal number only when strtoll consumes the whole text: "12x" stops at the x and
// fails. A number too large for long long comes back clamped to the type's limit, which the range
// test then refuses for the bounds used here. On failure out keeps its old value, so a default
// survives.
bool ParseInt(const std::string& text, long long min, long long max, long long& out) {
    // Needed because strtoll reads an empty text as 0 with end on the terminator, which would pass
    // as a number wherever 0 is in range.
    if (text.empty()) return false;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == nullptr || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

// Returns the exit status, so that a caller can print the help and leave in one statement. The 2
// keeps a wrong command line apart from the 1 of a command that ran and failed.
int Usage() {
    std::fprintf(stderr,
                 "usage: halvane-tool autoplay [--seeds N] [--first S] [--endless] [--ascension A] "
                 "[--minutes M] [--careless]\n"
                 "       halvane-tool autoplay --fingerprint\n"
                 "       halvane-tool autoplay --save-replay FILE [--first S] [--endless] [--minutes M] [--careless]\n"
                 "       halvane-tool autoplay --daily YYYY-MM-DD [--save-replay FILE] [--first S] [--minutes M]\n"
                 "  plays N runs (seeds S .. S+N-1, default 1 .. 10) with the scripted player at 60 Hz;\n"
                 "  a run that has not ended after M minutes of game frames (default 40) counts as a timeout;\n"
                 "  --careless plays without dodging, keeping distance or skills;\n"
                 "  --fingerprint prints this build's determinism fingerprint;\n"
                 "  --save-replay plays one run (seed S) and writes its journal as a replay file this build plays;\n"
                 "  --daily plays that date's daily challenge as the game starts it (S seeds the player) and\n"
                 "  writes the journal the game recorded, finished or, after M minutes, unfinished\n");
    return 2;
}

// A failed open leaves the stream in its failed state and write then does nothing, so the one test
// at the end covers both. Binary mode keeps the journal's bytes from being changed as line ends on
// Windows.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The daily challenge of a date as the game plays it: the journal is the one the game itself recorded.
int PlayDaily(const std::string& date, int32_t playerSeed, int64_t maxFrames, bool careless,
              const std::string& replayFile) {
    // Endless and Ascension keep their defaults here; the date, not the player's seed, says which
    // daily is played.
    AutoplayOptions o;
    o.Seed = playerSeed;
    o.DailyDate = date;
    o.MaxFrames = maxFrames;
    o.Careless = careless;
    AutoplaySession session(o);
    while (!session.Done()) session.Step();
    const AutoplayResult r = session.Result();
    Core::Game& game = session.Game();
    std::printf("daily %s: %s at depth %d, %d kills, %.1f s, %lld frames\n", date.c_str(), r.Outcome.c_str(), r.Depth,
                r.Kills, static_cast<double>(r.GameTime), static_cast<long long>(r.Frames));
    // Without a file name the line above is the whole result, and the status is 0 however the run
    // ended.
    if (replayFile.empty()) return 0;
    // A finished run's journal is kept by the game as its last replay; an unfinished one is still open.
    const std::vector<uint8_t> bytes =
        !game.Keeper.LastReplay.empty() ? game.Keeper.LastReplay : game.Keeper.Journal.Bytes();
    if (!WriteFile(replayFile, bytes)) {
        std::fprintf(stderr, "autoplay: could not write %s\n", replayFile.c_str());
        return 1;
    }
    std::printf("replay: %zu bytes in %s\n", bytes.size(), replayFile.c_str());
    return 0;
}

}  // namespace

// Reads all the options first, then does one of three jobs: the daily, one saved run, or the
// series with its table. Returns 0 when the job was done, 1 when a file could not be written or
// the fingerprint differs from the pinned one, and 2 for a wrong command line. A run that is lost
// or times out does not change the status.
int RunAutoplay(const Args& args) {
    // Kept in long long although seeds are int32_t in the game, so that the sums of first and
    // seeds below cannot overflow before they are checked.
    long long seeds = 10;
    long long first = 1;
    long long ascension = 0;
    long long minutes = 40;
    bool endless = false;
    bool careless = false;
    std::string replayFile;
    std::string dailyDate;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that needs a value but stands last matches none of the branches asking for
        // hasValue and ends in the usage text.
        const bool hasValue = i + 1 < args.size();
        if (a == "--fingerprint") {
            // The determinism fingerprint of this build, for tools/autoplay/Determinism.hpp.
            const uint64_t got = DeterminismFingerprint();
            std::printf("0x%016llx (pinned 0x%016llx)\n", static_cast<unsigned long long>(got),
                        static_cast<unsigned long long>(ExpectedDeterminismFingerprint));
            // The status lets a build script notice a changed fingerprint without reading the
            // output. Arguments after this one are not looked at.
            return got == ExpectedDeterminismFingerprint ? 0 : 1;
        }
        if (a == "--endless") {
            endless = true;
        } else if (a == "--careless") {
            careless = true;
        } else if (a == "--daily" && hasValue) {
            // The increment steps over the value, so the loop does not take it for the next
            // option.
            dailyDate = args[++i];
            if (!Core::CalendarDate::Parse(dailyDate).has_value()) return Usage();
        } else if (a == "--save-replay" && hasValue) {
            replayFile = args[++i];
        } else if (a == "--seeds" && hasValue) {
            if (!ParseInt(args[++i], 1, 1000000, seeds)) return Usage();
        } else if (a == "--first" && hasValue) {
            if (!ParseInt(args[++i], 0, 0x7FFFFFFF, first)) return Usage();
        } else if (a == "--ascension" && hasValue) {
            if (!ParseInt(args[++i], 0, 9, ascension)) return Usage();
        } else if (a == "--minutes" && hasValue) {
            if (!ParseInt(args[++i], 1, 24 * 60, minutes)) return Usage();
        } else {
            return Usage();
        }
    }
    // The last seed must fit int32_t as well: --first 2147483640 with the default 10 seeds would
    // end at 2147483649, beyond 2147483647, and is refused.
    if (first + seeds - 1 > 0x7FFFFFFF) return Usage();
    if (!dailyDate.empty()) {
        // Minutes become frames at 60 a second: the default 40 gives 40 * 60 * 60 = 144000.
        return PlayDaily(dailyDate, static_cast<int32_t>(first), minutes * 60 * 60, careless, replayFile);
    }
    // One run only, with first as its seed; the number of seeds and the ascension are not passed
    // on.
    if (!replayFile.empty()) {
        JournalCaptureOptions o;
        o.Play.Seed = static_cast<int32_t>(first);
        o.Play.Endless = endless;
        o.Play.Careless = careless;
        o.Play.MaxFrames = minutes * 60 * 60;
        o.GameVersion = std::string(Core::BuildInfo::GameVersion());
        JournalCapture capture(o);
        capture.PlayOut();
        const std::vector<uint8_t> bytes = capture.Journal().Bytes();
        std::ofstream out(replayFile, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "autoplay: could not write %s\n", replayFile.c_str());
            return 1;
        }
        std::printf("replay of seed %lld: %zu bytes in %s\n", first, bytes.size(), replayFile.c_str());
        return 0;
    }

    std::printf("%-10s %5s %-8s %9s %8s %5s %6s %5s\n", "seed", "depth", "outcome", "frames", "time_s", "kills",
                "rooms", "boons");
    std::map<int32_t, int32_t> byDepth;
    std::map<std::string, int32_t> byOutcome;
    long long depthSum = 0;
    long long frameSum = 0;
    int32_t depth3 = 0;
    // The counter is wider than a seed on purpose: when the last seed is 2147483647 the bound is
    // 2147483648, which an int32_t could never reach.
    for (long long s = first; s < first + seeds; ++s) {
        AutoplayOptions o;
        o.Seed = static_cast<int32_t>(s);
        o.Endless = endless;
        o.Ascension = static_cast<int32_t>(ascension);
        o.Careless = careless;
        o.MaxFrames = minutes * 60 * 60;
        const AutoplayResult r = PlayAutoRun(o);
        std::printf("%-10d %5d %-8s %9lld %8.1f %5d %6d %5d\n", r.Seed, r.Depth, r.Outcome.c_str(),
                    static_cast<long long>(r.Frames), static_cast<double>(r.GameTime), r.Kills, r.RoomsCleared,
                    r.Boons);
        // A series can take long, and output sent to a pipe or file is buffered; flushing shows
        // each run as soon as it ends.
        std::fflush(stdout);
        byDepth[r.Depth] += 1;
        byOutcome[r.Outcome] += 1;
        depthSum += r.Depth;
        frameSum += r.Frames;
        if (r.Depth >= 3) ++depth3;
    }
    std::printf("\nsummary: %lld runs, %s, ascension %lld%s\n", seeds, endless ? "endless" : "normal", ascension,
                careless ? ", careless player" : "");
    // The divisions cannot meet a zero, since --seeds takes no less than 1. With 10 runs whose
    // depths add up to 27, four of them at 3 or deeper, this prints a mean of 2.70 and 40%.
    std::printf("  mean depth %.2f, reached depth 3 or deeper: %d of %lld (%.0f%%), frames %lld\n",
                static_cast<double>(depthSum) / static_cast<double>(seeds), depth3, seeds,
                100.0 * static_cast<double>(depth3) / static_cast<double>(seeds), frameSum);
    std::printf("  outcomes:");
    // The maps iterate in key order, so outcomes come out by name and depths from shallow to deep,
    // whatever order the runs ended in.
    for (const auto& [name, n] : byOutcome) std::printf(" %s %d", name.c_str(), n);
    std::printf("\n  depth reached:");
    for (const auto& [d, n] : byDepth) std::printf(" %d:%d", d, n);
    std::printf("\n");
    return 0;
}

}  // namespace Halvane::Tools
