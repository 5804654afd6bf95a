#pragma once
// Reading a journal or replay file (its layout is in JournalFormat.hpp) without trusting it: every byte
// is checked, nothing is read outside the bytes given, nothing is allocated in proportion to a count read
// from them, and the first fault stops the reading with a JournalError that says what was wrong.
//
// To verify a journal someone else recorded (a replay file, a submitted run):
//   JournalInfo info;
//   JournalError e = InspectJournal(bytes, info);   // the header, the frame and call counts, the outcome
//   if (e.IsOk()) e = CheckJournalBuild(info.Header, BuildInfo::GameVersion(), BuildInfo::Fingerprint);
//   if (e.IsOk()) { ReplayResult r = ReplayJournal(bytes, …); }   // JournalPlayer.hpp: the run it gives
// InspectJournal alone never runs the simulation: it costs about a millisecond for 30 minutes of play.
// An Ok result means the bytes are well formed, within the limits and (when ended) sealed with the right
// checksum; it does not mean the recorded menu calls fit the run, which only the replay can tell
// (JournalStatus::Diverged).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/journal/JournalFormat.hpp"

namespace Halvane::Core {

// What a whole journal holds, found by reading every record.
struct JournalInfo {
    JournalHeader Header;
    int64_t Frames = 0;  // run updates, repeats counted
    int32_t Events = 0;  // menu calls
    JournalOutcome Outcome = JournalOutcome::None;
    bool Ended() const { return Outcome != JournalOutcome::None; }
};

// Reads every record of a journal and checks it: header, fields, limits, the End record's checksum.
// After a fault `info` still holds the header when that could be read.
JournalError InspectJournal(std::span<const uint8_t> bytes, JournalInfo& info);
// Refuses a journal recorded by another game version or build, naming the version it needs.
JournalError CheckJournalBuild(const JournalHeader& header, std::string_view gameVersion, uint64_t fingerprint);

// Reads a journal record by record. The bytes must outlive the reader.
class JournalReader {
public:
    enum class Kind { Frame, Event, End, Finished, Failed };
    struct Record {
        Kind What = Kind::Finished;
        JournalFrame Frame;                             // Frame: the frame, applied Repeat times
        int64_t Repeat = 0;                             //
        JournalEvent Event{};                           // Event
        int32_t Arg = 0;                                //
        JournalOutcome Outcome = JournalOutcome::None;  // End
    };

    // Reads the header; Error() says whether it was usable.
    explicit JournalReader(std::span<const uint8_t> bytes);

    // The next record: Finished after the last one, Failed (with Error()) at a fault.
    Record Next();
    const JournalHeader& Header() const { return _header; }
    const JournalError& Error() const { return _error; }
    int64_t Frames() const { return _frames; }  // frames read so far, repeats counted
    int32_t Events() const { return _events; }

private:
    friend class RunJournal;  // it records on where the reader stopped, in the same way of storing sticks

    Record Fail(JournalStatus status, std::string message);
    void ReadHeader();

    std::span<const uint8_t> _bytes;
    size_t _pos = 0;
    JournalHeader _header;
    JournalError _error;
    JournalFrame _last;
    uint8_t _format = 0;        // the header's format version
    bool _stickFrames = false;  // frame records store the stick fields as grid steps (since a switch)
    int64_t _frames = 0;
    int32_t _events = 0;
    bool _ended = false;
};

}  // namespace Halvane::Core
