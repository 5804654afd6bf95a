#pragma once
// Rebuilding a run from its journal, without drawing or sound: continuing a suspended run (all at once,
// ReplayJournal), a replay file played back on screen (one recorded frame at a time, JournalPlayer, as
// the replay viewer does) and a submitted run verified by replaying it. The run created from the header
// and then given every recorded frame and menu call in order is the run that was played, bit for bit,
// on any build with the same determinism fingerprint.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/journal/JournalFormat.hpp"
#include "core/journal/JournalReader.hpp"
#include "core/persist/GameSettings.hpp"
#include "core/persist/MetaProgress.hpp"

namespace Halvane::Core {

class RunJournal;
struct RunState;

// The run's side of the game's menu calls, with the game's own checks: a boon is picked or skipped only
// while an offer is open (and the index is on it), the shop is bought from or closed only while it is
// open. Returns false, and changes nothing, when the call does not fit the run.
bool ApplyJournalEvent(RunState& run, JournalEvent kind, int32_t arg);

// Steps a run rebuilt from a journal, one recorded frame at a time (the replay viewer), or all at once
// (ReplayJournal). The run reads the recorded screen-shake switch from settings the player owns.
class JournalPlayer {
public:
    JournalPlayer();
    ~JournalPlayer();
    JournalPlayer(const JournalPlayer&) = delete;
    JournalPlayer& operator=(const JournalPlayer&) = delete;

    // Checks the whole journal and the build, then creates the run. The bytes are copied.
    JournalError Open(std::span<const uint8_t> bytes, std::string_view gameVersion, uint64_t fingerprint);
    // The same for a journal already read whole and checked (a RunJournal's own bytes): only the build is
    // checked before the run is created. Each record is still checked as it is played.
    JournalError Open(RunJournal& journal, std::string_view gameVersion, uint64_t fingerprint);
    // Applies the menu calls before the next frame, then that frame; after the last frame, the calls
    // that follow it. False when nothing was left or the replay failed (Error()). The run's sounds pile
    // up in Run()->SfxEvents for the caller to play and empty.
    bool Step();
    bool Done() const { return _done; }
    const JournalError& Error() const { return _error; }
    const JournalInfo& Info() const { return _info; }
    int64_t FrameIndex() const { return _frameIndex; }  // frames applied so far
    float LastDt() const { return _pending.Frame.Dt; }  // s, the time step of the frame last applied
    RunState* Run() { return _run.get(); }
    const RunState* Run() const { return _run.get(); }
    // Hands the run over, now reading the given profile and settings (either may be absent).
    std::unique_ptr<RunState> TakeRun(MetaProgress* meta, GameSettings* settings);

private:
    JournalError Start(std::span<const uint8_t> bytes, std::string_view gameVersion, uint64_t fingerprint);

    std::vector<uint8_t> _bytes;
    std::unique_ptr<JournalReader> _reader;
    JournalReader::Record _pending;  // the frame record being repeated
    int64_t _pendingLeft = 0;
    JournalInfo _info;
    JournalError _error;
    MetaProgress _profile;  // the creation profile the run points at while it is replayed
    GameSettings _settings;
    std::unique_ptr<RunState> _run;
    int64_t _frameIndex = 0;
    bool _done = true;
};

struct ReplayOptions {
    std::string_view GameVersion;
    uint64_t Fingerprint = 0;
    MetaProgress* Meta = nullptr;  // what the rebuilt run reads afterwards (the game's own)
    GameSettings* Settings = nullptr;
};

struct ReplayResult {
    JournalError Error;
    std::unique_ptr<RunState> Run;  // the rebuilt run; empty on any error
    JournalInfo Info;
};

// Rebuilds a run from a journal without drawing or sound: every frame and menu call applied in order.
ReplayResult ReplayJournal(std::span<const uint8_t> bytes, const ReplayOptions& options);
// The same for a journal that was recorded or resumed (its bytes are checked already): continuing a
// suspended run reads a long journal once less.
ReplayResult ReplayJournal(RunJournal& journal, const ReplayOptions& options);

}  // namespace Halvane::Core
