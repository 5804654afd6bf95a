/*
 * Decides whether a recorded run counts as the daily run of a given date by playing it again in
 * the game's own code. VerifyDailyRun first scans the journal, has CheckHeader compare its header
 * with the server's build and the date, and refuses unfit runs before the costly part. It then
 * feeds the recorded frames and menu events, in order, to a new RunState and compares how that run
 * ends with what the journal says. The score comes from the replayed run's stats, not from numbers
 * in the journal. The first fault ends the work with a code and a sentence.
 */
#include "server/Verifier.hpp"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/game/RunEnding.hpp"
#include "core/journal/JournalPlayer.hpp"
#include "core/journal/JournalReader.hpp"
#include "core/persist/GameSettings.hpp"
#include "core/persist/MetaProgress.hpp"
#include "core/run/RunState.hpp"

namespace Halvane::Server {

namespace {

using Core::JournalOutcome;
using Core::JournalReader;

// The game clamps every step it takes to (0, 0.1] s; anything else in a journal was not recorded by it.
constexpr float MaxStep = 0.1f;
// Frames between two looks at the clock and the cancel flag.
constexpr int64_t CheckEvery = 2048;

// serverSide is set for the "busy" and "shutting_down" refusals: they say nothing about the run,
// so the same bytes may pass later. The other refusals are about the journal itself.
Verdict Refuse(std::string code, std::string reason, bool serverSide = false) {
    Verdict v;
    v.Code = std::move(code);
    v.Reason = std::move(reason);
    v.ServerSide = serverSide;
    return v;
}

std::string Hex(uint64_t v) {
    char buf[24];
    // Always 16 digits, padded with zeros: 255 gives 0x00000000000000ff. That is 18 characters and
    // a NUL, which fit in the 24 bytes.
    std::snprintf(buf, sizeof buf, "0x%016" PRIx64, v);
    return buf;
}

// The words complete the sentence "The journal ends in …" in the refusals below.
std::string OutcomeWord(JournalOutcome o) {
    switch (o) {
        case JournalOutcome::Death: return "a death";
        case JournalOutcome::Victory: return "a victory";
        case JournalOutcome::Abandon: return "giving up";
        case JournalOutcome::None: break;
    }
    return "no end";
}

// The printable part of a version text from a journal (it is outside input).
std::string Printable(std::string_view text) {
    std::string out;
    for (const char c : text.substr(0, 32)) out.push_back(c >= 0x20 && c < 0x7F ? c : '?');
    return out.empty() ? std::string("(none)") : out;
}

// The order of the checks decides which reason a player sees. The build comes first, because a
// replay on code that plays differently would diverge and blame the run. An empty Verdict means
// the header passed.
Verdict CheckHeader(const Core::JournalHeader& h, const Core::CalendarDate& date, std::string_view version,
                    uint64_t fingerprint) {
    if (h.GameVersion != version) {
        return Refuse("other_version", "This run was recorded by version " + Printable(h.GameVersion) +
                                           "; this server verifies runs of version " + std::string(version) + ".");
    }
    // The same version text can come from builds that behave differently, so the fingerprint has
    // to match too.
    if (h.Fingerprint != fingerprint) {
        return Refuse("other_version", "This run was recorded by a build of version " + Printable(h.GameVersion) +
                                           " that plays differently (fingerprint " + Hex(h.Fingerprint) +
                                           "); this server's version " + std::string(version) + " has " +
                                           Hex(fingerprint) + ".");
    }
    const std::string_view tag = h.Tag;
    // Reads tags made of a word and a date: for "daily 2031-05-04" the word "daily " is cut off
    // and the rest parsed. A tag shorter than the word simply fails the comparison. If the date
    // does not parse, the result is empty too, so such a practice tag ends up as "not_daily".
    const auto dated = [&](std::string_view word) -> std::optional<Core::CalendarDate> {
        if (tag.substr(0, word.size()) != word) return std::nullopt;
        return Core::CalendarDate::Parse(tag.substr(word.size()));
    };
    if (const auto practice = dated("practice "); practice.has_value()) {
        return Refuse("practice", "This is a practice run of " + practice->Text() +
                                      ": only the first, scored attempt of a day goes on the board.");
    }
    const std::optional<Core::CalendarDate> day = dated("daily ");
    if (!day.has_value()) return Refuse("not_daily", "This is not a daily challenge run.");
    if (!(*day == date)) {
        return Refuse("other_date", "This is the daily run of " + day->Text() + ", not of " + date.Text() + ".");
    }
    // The tag is only text in the journal; the seed is what shapes the run, so it is worked out
    // again from the date and compared.
    if (h.Seed != Core::DailyRun::Seed(date)) {
        return Refuse("other_seed",
                      "This run was not played on the seed of the daily challenge of " + date.Text() + ".");
    }
    // Everyone must start a daily run equal, so any head start refuses it: a single meta level
    // other than 0 is enough.
    bool fresh = !h.Endless && h.Ascension == 0 && h.CarryScrap == 0;
    for (const int32_t level : h.MetaLevels) fresh = fresh && level == 0;
    if (!fresh) {
        return Refuse("not_fresh",
                      "A daily run is played at ascension 0 with a fresh profile's upgrades and no carried scrap; "
                      "this one was not.");
    }
    return Verdict{};
}

}  // namespace

Verdict VerifyDailyRun(std::span<const uint8_t> bytes, const Core::CalendarDate& date, std::string_view gameVersion,
                       uint64_t fingerprint, const VerifyLimits& limits) {
    // The clock starts before the journal is scanned, so the scan counts towards MaxTime as well.
    const auto started = std::chrono::steady_clock::now();
    Core::JournalInfo info;
    const Core::JournalError read = Core::InspectJournal(bytes, info);
    if (!read.IsOk()) {
        // A journal of another format still names the version that wrote it.
        if (read.Status == Core::JournalStatus::UnsupportedFormat) {
            const std::string other = JournalReader(bytes).Header().GameVersion;
            return Refuse("other_version", "This run was recorded by version " + Printable(other) +
                                               " in a format this server's version " + std::string(gameVersion) +
                                               " cannot read.");
        }
        return Refuse("bad_replay",
                      "The replay cannot be read (" + std::string(Core::JournalStatusName(read.Status)) + ").");
    }
    if (Verdict v = CheckHeader(info.Header, date, gameVersion, fingerprint); !v.Ok()) return v;
    // The scan has already counted the frames and found the outcome, so these refusals cost no
    // simulation.
    if (info.Frames > limits.MaxFrames) return Refuse("too_long", "The run is longer than the board accepts.");
    if (info.Outcome == JournalOutcome::None) {
        return Refuse("unfinished",
                      "The run has not ended: only a finished run (a death or a victory) goes on the board.");
    }
    if (info.Outcome == JournalOutcome::Abandon) {
        return Refuse("abandoned", "The run was given up: only a death or a victory goes on the board.");
    }

    // Replayed as the game ran it: the creation profile, the recorded shake switch, the menu calls.
    Core::MetaProgress profile = info.Header.CreationProfile();
    Core::GameSettings settings;
    // The run gets the addresses of profile and settings. Both are declared before it and so are
    // destroyed after it.
    auto run = std::make_unique<Core::RunState>(info.Header.Seed, info.Header.Ascension, &profile, &settings,
                                                info.Header.Endless);
    // A second pass over the same bytes: the scan above gave the totals, this reader gives the
    // records one at a time.
    JournalReader reader(bytes);
    int64_t frames = 0;
    // Summed in double, since adding many small float steps to a growing float total would lose
    // precision.
    double seconds = 0.0;
    JournalOutcome ended = JournalOutcome::None;  // how the game ended the replayed run, once it has
    // Shared by frames and events found after the end. It captures by reference, so the message
    // names the frame count at the moment of the call.
    const auto goesOn = [&] {
        return Refuse("diverged",
                      "The journal goes on after the replayed run ended (at frame " + std::to_string(frames) + ").");
    };
    for (;;) {
        const JournalReader::Record r = reader.Next();
        switch (r.What) {
            case JournalReader::Kind::Frame:
                // Written as a negated range so that NaN, for which both comparisons are false, is
                // refused along with zero, negative and oversized steps.
                if (!(r.Frame.Dt > 0.0f && r.Frame.Dt <= MaxStep)) {
                    return Refuse("diverged", "The journal holds a time step the game never takes (frame " +
                                                  std::to_string(frames) + ").");
                }
                for (int64_t i = 0; i < r.Repeat; ++i) {
                    // One record can stand for several equal frames, so this is asked before each
                    // of them. If the run ends on the third of five, the fourth is refused, not
                    // only a later record.
                    if (ended != JournalOutcome::None) return goesOn();
                    // Set before Update, so the step runs under the switch as it was recorded for
                    // this frame.
                    settings.ShakeOn = r.Frame.Shake();
                    run->Update(r.Frame.Input(), r.Frame.Dt);
                    // Nothing here plays sounds, so the events a step leaves are dropped before
                    // the next one.
                    run->SfxEvents.clear();
                    ++frames;
                    seconds += static_cast<double>(r.Frame.Dt);
                    // The end is looked for after each frame, so later records are judged against
                    // the state this frame left.
                    ended = Core::RunEnding::After(*run);
                    if (seconds > limits.MaxRunSeconds) {
                        return Refuse("too_long", "The run is longer than the board accepts.");
                    }
                    // Looking at the clock on each frame would slow the replay for little gain.
                    // The first look comes at frame 2048, so a shorter run finishes without one.
                    if (frames % CheckEvery == 0) {
                        // Cancel is optional; without it only the time limit can stop the replay
                        // early.
                        if (limits.Cancel != nullptr && limits.Cancel->load()) {
                            return Refuse("shutting_down", "The server is shutting down; send the run again later.",
                                          true);
                        }
                        if (std::chrono::steady_clock::now() - started > limits.MaxTime) {
                            return Refuse("busy", "The server could not check the run in time; send it again later.",
                                          true);
                        }
                    }
                }
                break;
            case JournalReader::Kind::Event:
                if (ended != JournalOutcome::None) return goesOn();
                // The event is applied between the frames where it was recorded. A choice the run
                // does not accept means the replay has drifted from the journal, and playing on
                // would score a different run.
                if (!Core::ApplyJournalEvent(*run, r.Event, r.Arg)) {
                    return Refuse("diverged",
                                  "A menu choice in the journal does not fit the replayed run (after frame " +
                                      std::to_string(frames) + ").");
                }
                break;
            case JournalReader::Kind::End:
                // The game has to have ended the run by itself on the last frame; the journal's
                // word alone is not enough.
                if (ended == JournalOutcome::None) {
                    return Refuse("end_mismatch", "The journal ends in " + OutcomeWord(r.Outcome) +
                                                      ", but the replayed run was still going on there (frame " +
                                                      std::to_string(frames) + ").");
                }
                // An end at the right frame still has to be of the recorded kind: a journal
                // claiming a victory is refused if the replay died.
                if (ended != r.Outcome) {
                    return Refuse("end_mismatch", "The journal ends in " + OutcomeWord(r.Outcome) +
                                                      ", but the replayed run ended in " + OutcomeWord(ended) + ".");
                }
                {
                    Verdict v;
                    const Core::RunStats& s = run->Stats;
                    v.Score.Won = ended == JournalOutcome::Victory;
                    v.Score.Depth = s.DepthReached;
                    // Stats.Time is in seconds and is rounded to the nearest millisecond, not cut:
                    // 12.3456 gives 12346.
                    v.Score.TimeMs = std::llround(static_cast<double>(s.Time) * 1000.0);
                    v.Score.Kills = s.Kills;
                    v.Score.Frames = frames;
                    return v;
                }
            case JournalReader::Kind::Finished:
            // This break leaves only the switch; the test after it is what leaves the loop.
            case JournalReader::Kind::Failed: break;
        }
        if (r.What == JournalReader::Kind::Finished || r.What == JournalReader::Kind::Failed) break;
    }
    // InspectJournal read the same bytes to an End record, so this is not reached; refuse all the same.
    return Refuse("bad_replay", "The replay cannot be read.");
}

}  // namespace Halvane::Server
