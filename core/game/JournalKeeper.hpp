#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/BuildInfo.hpp"
#include "core/foundation/Enums.hpp"
#include "core/game/FrameOutput.hpp"
#include "core/game/RunMode.hpp"
#include "core/journal/JournalPlayer.hpp"
#include "core/journal/RunJournal.hpp"
#include "core/persist/DailyRun.hpp"

namespace Halvane::Core {

class ISaveStore;
struct GameSettings;
struct MetaProgress;
struct RoomRuntime;
struct RunState;

// Keeps the run under way in the profile, so that quitting or a crash loses at most a few seconds of
// it, and hands runs to the host as replay files. It records the run's journal (its creation data and
// every input it consumed) as it goes, flushes it to the store in chunks (JournalFlushInterval, a new
// room, the pause), offers a suspended run for 继续 and rebuilds it, asks before a new run replaces
// it, and queues replay files: every finished run's, the player's own (保存回放), and a suspended run
// this build cannot continue, which stays in the store until the host has written it.
//
// The game owns one (Game::Keeper) and tells it what happens to the run; the keeper changes nothing
// of the game itself. What the player must be told comes back as a notice for a toast.
struct JournalKeeper {
    // s of play at most between two flushes of the journal to the store.
    static constexpr float FlushInterval = 5.0f;
    // Replay requests waiting for the host, at most; past it the oldest is dropped (a host that never
    // takes them must not grow the game).
    static constexpr size_t MaxPendingReplays = 4;

    // The run a suspended journal in the store rebuilds, as the title shows it.
    struct SuspendedRun {
        int32_t Depth = 1;  // at the last flush
        bool Endless = false;
    };
    // A new run asked for while a suspended one waits for the player's answer.
    struct PendingStart {
        RunMode Mode = RunMode::Normal;
        int32_t Seed = 0;  // Normal and Seeded
        bool Endless = false;
    };
    // A suspended run rebuilt from its journal.
    struct Continued {
        std::unique_ptr<RunState> Run;  // empty when it could not be rebuilt
        RunMode Mode = RunMode::Normal;
        CalendarDate DailyDate;  // of a daily run
        std::string Notice;      // why it could not, for the player
    };

    // The store key prefix of the suspended run's journal.
    static std::string Key();

    explicit JournalKeeper(ISaveStore* save);
    ~JournalKeeper();
    JournalKeeper(const JournalKeeper&) = delete;
    JournalKeeper& operator=(const JournalKeeper&) = delete;

    std::string GameVersion{BuildInfo::GameVersion()};  // what journals and replay files are recorded with
    uint64_t Fingerprint = BuildInfo::Fingerprint;
    RunJournal Journal;                      // the current run's, from its creation to its end
    std::optional<SuspendedRun> Suspended;   // a run the title offers to continue
    std::optional<PendingStart> PendingRun;  // while the question before replacing the suspended run waits
    std::vector<ReplaySave> ReplaySaves;     // for the host, oldest first; Game::HostFrame hands them out
    std::vector<uint8_t> LastReplay;         // the last finished run's journal, for 保存回放

    // Looks in the store for a suspended run: one this build can continue is offered (Suspended); one it
    // cannot is handed to the host as a replay file, and the notice says so.
    std::string FindSuspended(Language language);
    // Rebuilds the suspended run from its journal, which then records on; a journal that does not
    // rebuild is kept as a replay instead (Continued::Notice).
    Continued Continue(MetaProgress* meta, GameSettings* settings);
    // A new run's journal, with what it counts toward (`mode`, the challenge's `date`) in its tag.
    void Begin(int32_t seed, int32_t ascension, const MetaProgress* profile, bool endless, RunMode mode,
               const CalendarDate& date);
    // Writes the journal of the run under way to the store without committing: the caller commits it
    // with what else it saves.
    void Store(const RunState* run);
    // Store and commit, so that a crash loses at most what came after.
    void Flush(const RunState* run);
    // After a frame of play: flushes when FlushInterval has passed or the room or depth changed.
    void AfterRunFrame(const RunState* run, float dt);
    // The run ended: its journal is sealed, kept as LastReplay, queued as a replay and leaves the store.
    // `runId`: the run's entry in the history, which its replay files name (ReplaySave::RunId).
    void End(JournalOutcome outcome, const RunState* run, int32_t runId = 0);
    // The suspended run is given up: it ends as abandoned, is queued as a replay and leaves the store.
    // Returns the run as it was at its last flush, rebuilt from the journal without the profile, so that
    // its end is counted as any abandoned run's (a journal that does not rebuild gives its run as it
    // began); Run is empty when there was no suspended run.
    Continued AbandonSuspended();
    // The run under way is put aside (flushed) to be continued from the title.
    void SetAside(const RunState* run);
    // 保存回放: LastReplay for the host to keep as the player's own file; false when there is none.
    bool KeepLastReplay();
    // The host wrote (or could not write) a replay file: what the player is told, empty for nothing.
    std::string Kept(ReplaySave::Kind kind, bool ok, std::string_view where, Language language);

private:
    // The stored journal's run rebuilt, read with `meta` and `settings` afterwards; an error otherwise.
    ReplayResult Rebuild(RunJournal& journal, MetaProgress* meta, GameSettings* settings) const;
    // Why a suspended run cannot go on: a journal of another build (its version named), a damaged one,
    // or one that does not rebuild.
    enum class Refusal : int32_t { None, OtherBuild, Damaged, Unbuildable };
    std::string KeepSuspendedAsReplay(Refusal why, const std::string& version, Language language);
    void Queue(std::vector<uint8_t> bytes, std::string fileName, ReplaySave::Kind kind, int32_t runId = 0);
    void ForgetStored();

    ISaveStore* _save;                   // shared with the game, may be absent
    float _clock = 0.0f;                 // s of play since the journal was last flushed
    const RoomRuntime* _room = nullptr;  // the room and depth at the last flush
    int32_t _depth = 0;
    // While the store holds a journal this build cannot continue and the host has not yet kept it as a
    // replay file: what the title said about it.
    Refusal _refused = Refusal::None;  // the suspended run handed to the host as a replay, until it is kept
    std::string _refusedVersion;
    std::string _lastReplayName;  // the suggested file name of LastReplay
    int32_t _lastRunId = 0;       // the history's entry of LastReplay's run
    // The suspended run's journal as FindSuspended read and checked it: Continue takes it while the store
    // still holds it unchanged, rather than reading and checking it all once more.
    std::optional<RunJournal> _found;
};

}  // namespace Halvane::Core
