#pragma once
// The run journal: everything a run was created from plus every input it consumed, recorded as the run
// goes, so that the run can be rebuilt exactly by replaying it without drawing or sound. One mechanism
// serves three needs: continuing a run after the game was closed or crashed (the journal is flushed to
// the profile store while the run goes on), replay files (a `.hvr` file holds the journal's bytes
// unchanged) and bug reports.
//
// ---- What a run depends on ----
// The simulation is deterministic, so a run is fixed by:
// - Its creation: `RunState(seed, ascension, meta, settings, endless)` reads the seed, the ascension,
//   the endless flag and, from the profile, the level of every permanent upgrade (damage, move and
//   dash multipliers, bonus health, start scrap) and the scrap carried from the last lost run
//   (`MetaProgress::Levels`, `MetaProgress::CarryScrap`). The game zeroes the carried scrap right
//   after creating the run, so the header is taken from the profile before that
//   (`JournalHeader::ForNewRun`). Nothing else of the profile is read by a run.
// - Every `RunState::Update(input, dt)`: the exact bits of dt (after the game's own clean-up of bad
//   steps) and the fields of `InputFrame` the run reads: MoveX, MoveY, AttackPressed, AttackAimed,
//   SecondaryPressed, OverdrivePressed, Skill1Pressed, Skill2Pressed, Skill3Pressed, DashPressed,
//   InteractPressed, AimValid, AimX, AimY, AimDirValid, AimDirX, AimDirY. The input is the one the run
//   receives, i.e. after the game has turned a left click into an aimed attack and a free right click
//   into the fan shot.
// - The screen-shake switch (`GameSettings::ShakeOn`), read on every update: the shake offsets move the
//   aim point, so the switch changes where the hero aims. It is kept with every frame, so changing it
//   in the middle of a run (or between quitting and continuing) is recorded without a separate call.
// - The calls the game makes on the run from its menus, in order between the updates:
//   `ApplyBoon(BoonChoices[i].Id)` (a boon card picked), `SkipBoon()`, `BuyShopItem(i)` and
//   `CloseShop()`. Pausing, the help and key pages and the settings do not touch the run.
// The run's own sound queue (`SfxEvents`), emptied by the game after each frame, is not part of it.
//
// ---- Recording (the game) ----
//   Create a run:    journal.Begin(JournalHeader::ForNewRun(version, fingerprint, seed, endless,
//                                  Meta.Ascension, Meta));   // before `Run = make_unique<RunState>(…)`
//                    (set the header's Tag first for a run the game must recognise when continued)
//   Each run update: journal.RecordFrame(input, dt, Settings.ShakeOn);   // right before Run->Update
//   Menu calls:      if (ApplyJournalEvent(*Run, JournalEvent::PickBoon, i))
//                        journal.RecordEvent(JournalEvent::PickBoon, i);   // likewise the other three
//   Flush:           journal.SaveTo(*Save, key); …other bookkeeping…; Save->Save();   // one transaction
//   The run ends:    journal.End(outcome); or RunJournal::Clear(*Save, key) with the run's bookkeeping.
// RecordFrame returns false once the journal is full (MaxFrames, MaxBytes) or ended; the run then goes
// on but can no longer be continued past that point.
//
// ---- Continuing ----
//   RunJournal journal; JournalError e = journal.LoadFrom(*Save, key);              // store, format
//   if (e.IsOk()) e = CheckJournalBuild(journal.Header(), version, fingerprint);      // this build?
//   ReplayResult r = ReplayJournal(journal.Bytes(), {version, fingerprint, &Meta, &Settings});
//   if (r.Error.IsOk()) { Run = std::move(r.Run); /* record on with `journal` */ }
// A refused journal stays in the store untouched; its bytes (`RunJournal::ReadStored`) make a replay
// file, to be written out before a new run's first flush under the same key replaces it. The run's
// bookkeeping (run counter, carried scrap) was done when the run was first created and must not be
// repeated on continuing; `Header().Tag` gives back what the game noted about the run (a daily
// challenge, say). A finished run is no longer continued, so the game's settling of the view at the
// end (the shake zeroed behind the summary) is not recorded.
//
// ---- Byte format (version 1) ----
// Little-endian. "varint" is LEB128 (7 bits a byte, low group first, at most 5 bytes for 32 bits);
// "zigzag" maps a signed value to a varint (0, −1, 1, −2 … → 0, 1, 2, 3 …).
//   Header
//     4 bytes  magic "HVRJ"
//     1 byte   format version (1)
//     1 byte   length n of the game version text (1..64), then n bytes of UTF-8
//                 (these three stay the same in every format version, so a newer journal still names
//                  the game version it needs)
//     8 bytes  determinism fingerprint of the build that recorded it
//     zigzag   seed
//     1 byte   flags: bit 0 endless; the other bits 0
//     zigzag   ascension
//     1 byte   number of upgrade levels (MetaUpgrades::Count), then one zigzag per level
//     zigzag   carried scrap
//     1 byte   length n of the game's tag (0..64), then n bytes of UTF-8
//   Records, each starting with a tag byte:
//     0x01..0x7F  a frame that differs from the previous one; the tag's bits say which fields follow,
//                 in this order: bit 0 buttons (varint, JournalFrame's bits), bit 1 MoveX, bit 2 MoveY,
//                 bit 3 AimX, bit 4 AimY, bit 5 AimDirX and AimDirY, bit 6 Dt. Floats are stored as
//                 the zigzag difference of their order-preserving integer keys (exact for every bit
//                 pattern, NaN payloads included); AimX/AimY as the zigzag difference of the integers.
//                 Fields the run ignores (AimX/AimY without AimValid, AimDirX/Y without AimDirValid)
//                 keep the previous frame's values. Before the first frame every field is 0.
//     0x81..0xBF  the previous frame again, (tag − 0x80) times (1..63)
//     0x80        the previous frame again, varint times (at least 1)
//     0xC0        PickBoon, varint card index (< 256)
//     0xC1        SkipBoon
//     0xC2        BuyShop, varint ware index (< 256)
//     0xC3        CloseShop
//     0xE0        End: 1 byte outcome (1 death, 2 victory, 3 abandoned), 4 bytes CRC-32 of every byte
//                 before this tag. Nothing may follow it.
//   A journal without an End record is a run still under way (a suspended run, or one cut short).
// Limits: at most MaxBytes bytes, MaxFrames frames and MaxEvents menu calls; a journal beyond them is
// refused as too large, so a crafted repeat count cannot make a replay run for hours.
//
// ---- In the store ----
// Under a caller's key prefix P, as texts because the web store keeps strings only:
//   P + "Bytes"       int     journal length in bytes
//   P + "Crc"         int     CRC-32 of those bytes (its bits as an int)
//   P + "ChunkBytes"  int     bytes per chunk (ChunkBytes when written by this version)
//   P + "Chunk<i>"    string  base64 of bytes [i × ChunkBytes, (i + 1) × ChunkBytes)
// Journal bytes are only ever appended, so a flush rewrites the last, partly filled chunk, writes the
// new ones and updates the three numbers: O(new data) per flush.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/InputFrame.hpp"
#include "core/persist/GameSettings.hpp"
#include "core/persist/MetaProgress.hpp"
#include "core/persist/MetaUpgrades.hpp"

namespace Halvane::Core {

class ISaveStore;
struct RunState;

// What a run was created from, and which build recorded it.
struct JournalHeader {
    std::string GameVersion;   // the version text of the build, as shown on the title ("v1.7")
    uint64_t Fingerprint = 0;  // the build's determinism fingerprint
    int32_t Seed = 0;
    bool Endless = false;
    int32_t Ascension = 0;
    std::array<int32_t, MetaUpgrades::Count> MetaLevels{};  // as stored in MetaProgress::Levels
    int32_t CarryScrap = 0;
    // The game's own note about the run, not read by the run and given back on continuing, for the
    // game's bookkeeping of special runs (a daily challenge's date, say). At most MaxTagBytes.
    std::string Tag;

    // Taken from the profile right before the run is created (while it still holds the carried scrap).
    static JournalHeader ForNewRun(std::string_view gameVersion, uint64_t fingerprint, int32_t seed, bool endless,
                                   int32_t ascension, const MetaProgress& meta);
    // A profile that creates the same run: the upgrade levels and the carried scrap, nothing else.
    MetaProgress CreationProfile() const;

    bool operator==(const JournalHeader&) const = default;
};

// One run update as the journal keeps it: the input fields the run reads, the time step and the
// screen-shake switch, bit for bit.
struct JournalFrame {
    static constexpr uint32_t Attack = 1u << 0;
    static constexpr uint32_t AttackAimed = 1u << 1;
    static constexpr uint32_t Secondary = 1u << 2;
    static constexpr uint32_t Overdrive = 1u << 3;
    static constexpr uint32_t Skill1 = 1u << 4;
    static constexpr uint32_t Skill2 = 1u << 5;
    static constexpr uint32_t Skill3 = 1u << 6;
    static constexpr uint32_t Dash = 1u << 7;
    static constexpr uint32_t Interact = 1u << 8;
    static constexpr uint32_t AimValid = 1u << 9;
    static constexpr uint32_t AimDirValid = 1u << 10;
    static constexpr uint32_t ShakeOn = 1u << 11;
    static constexpr uint32_t AllButtons = (1u << 12) - 1u;

    uint32_t Buttons = 0;
    float MoveX = 0.0f;
    float MoveY = 0.0f;
    int32_t AimX = 0;  // canvas px
    int32_t AimY = 0;
    float AimDirX = 0.0f;
    float AimDirY = 0.0f;
    float Dt = 0.0f;  // s, exactly as passed to RunState::Update

    static JournalFrame Capture(const InputFrame& input, float dt, bool shakeOn);
    // The input the run gets back; fields the run does not read are left at their defaults.
    InputFrame Input() const;
    bool Shake() const { return (Buttons & ShakeOn) != 0; }
    // Every field equal bit for bit (NaN equals the same NaN, −0 differs from +0).
    bool SameBits(const JournalFrame& other) const;
    // Equal bit for bit in what the run reads: the aim point only while AimValid is set, the aim
    // direction only while AimDirValid is set.
    bool SameForRun(const JournalFrame& other) const;
};

// The menu calls the game makes on a run, recorded between frames.
enum class JournalEvent : int32_t {
    PickBoon = 1,   // arg: index into BoonChoices
    SkipBoon = 2,   //
    BuyShop = 3,    // arg: index into the open shop's stock
    CloseShop = 4,  //
};

enum class JournalOutcome : int32_t {
    None = 0,  // not ended: a run under way
    Death = 1,
    Victory = 2,
    Abandon = 3,
};

enum class JournalStatus : int32_t {
    Ok = 0,
    Missing = 1,            // nothing stored under the key
    NotAJournal = 2,        // wrong magic: not a journal or replay file at all
    UnsupportedFormat = 3,  // a format version this build cannot read
    OtherBuild = 4,         // recorded by another game version or build (fingerprint)
    Truncated = 5,          // ends in the middle of a record, or stored chunks are missing
    Corrupt = 6,            // a malformed record or field, a bad checksum or bad stored text
    TooLarge = 7,           // beyond MaxBytes, MaxFrames or MaxEvents
    Diverged = 8,           // a menu call that does not fit the rebuilt run (no offer, shop closed)
};

// Why a journal could not be read or replayed. Message is a line for the player, in the game's
// voice; it names the game version a journal needs when that is the reason.
struct JournalError {
    JournalStatus Status = JournalStatus::Ok;
    std::string Message;

    bool IsOk() const { return Status == JournalStatus::Ok; }
    static JournalError Ok() { return JournalError{}; }
};

// A short English name of the status ("truncated"), for tools and logs.
std::string_view JournalStatusName(JournalStatus status);

// What a whole journal holds, found by reading every record.
struct JournalInfo {
    JournalHeader Header;
    int64_t Frames = 0;
    int32_t Events = 0;
    JournalOutcome Outcome = JournalOutcome::None;
    bool Ended() const { return Outcome != JournalOutcome::None; }
};

// Reads a journal record by record. The bytes must outlive the reader. Never reads outside the span,
// never allocates in proportion to a count it read, and stops at the first fault.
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
    Record Fail(JournalStatus status, std::string message);
    void ReadHeader();

    std::span<const uint8_t> _bytes;
    size_t _pos = 0;
    JournalHeader _header;
    JournalError _error;
    JournalFrame _last;
    int64_t _frames = 0;
    int32_t _events = 0;
    bool _ended = false;
};

// Reads every record of a journal and checks it: header, fields, limits, the End record's checksum.
JournalError InspectJournal(std::span<const uint8_t> bytes, JournalInfo& info);
// Refuses a journal recorded by another game version or build, naming the version it needs.
JournalError CheckJournalBuild(const JournalHeader& header, std::string_view gameVersion, uint64_t fingerprint);

// The run's side of the game's menu calls, with the game's own checks: a boon is picked or skipped only
// while an offer is open (and the index is on it), the shop is bought from or closed only while it is
// open. Returns false, and changes nothing, when the call does not fit the run.
bool ApplyJournalEvent(RunState& run, JournalEvent kind, int32_t arg);

// Records a journal as a run goes, and keeps it in a store in chunks.
class RunJournal {
public:
    static constexpr uint8_t FormatVersion = 1;
    static constexpr std::string_view ReplayFileExtension = ".hvr";  // a replay file holds Bytes() as they are
    static constexpr int64_t MaxFrames = 2'160'000;                  // 10 hours at 60 Hz, 4 at 150 Hz
    static constexpr int32_t MaxEvents = 100'000;                    // menu calls
    static constexpr size_t MaxBytes = size_t{16} << 20;             // 16 MiB
    static constexpr size_t MaxVersionBytes = 64;
    static constexpr size_t MaxTagBytes = 64;
    static constexpr size_t ChunkBytes = 3072;  // 4096 base64 characters per stored chunk

    // Starts a new journal (dropping any earlier one) with the run's creation data.
    void Begin(const JournalHeader& header);
    // One run update; false (and nothing recorded) when not begun, ended or full.
    bool RecordFrame(const InputFrame& input, float dt, bool shakeOn);
    bool RecordFrame(const JournalFrame& frame);
    // One menu call that reached the run; false when not begun, ended, full or arg out of range.
    bool RecordEvent(JournalEvent kind, int32_t arg = 0);
    // Closes the journal with the run's outcome (not None); false when not begun or already ended.
    bool End(JournalOutcome outcome);

    bool Begun() const { return _begun; }
    bool Ended() const { return _outcome != JournalOutcome::None; }
    bool Full() const { return _full; }
    bool Recording() const { return _begun && !Ended() && !_full; }
    const JournalHeader& Header() const { return _header; }
    JournalOutcome Outcome() const { return _outcome; }
    int64_t FrameCount() const { return _frames; }
    int32_t EventCount() const { return _events; }

    // The journal's bytes so far: a complete journal (a replay file's content) at any moment.
    const std::vector<uint8_t>& Bytes();

    // Takes over a journal read back from a store or a file, checked with InspectJournal, so that a
    // continued run records on at its end. Unchanged on error.
    JournalError Resume(std::vector<uint8_t> bytes);

    // Writes what was appended since the last SaveTo under the same prefix (the first one under a
    // prefix also removes an older journal's chunks). The caller commits with ISaveStore::Save, so the
    // flush can share a transaction with other bookkeeping.
    void SaveTo(ISaveStore& store, std::string_view prefix);
    // Reads the journal stored under the prefix and resumes it (as Resume), remembering that the store
    // already holds it. Unchanged on error.
    JournalError LoadFrom(const ISaveStore& store, std::string_view prefix);
    // The stored bytes, checked against their length and checksum only (a journal another build wrote
    // still reads, to be kept as a replay file).
    static JournalError ReadStored(const ISaveStore& store, std::string_view prefix, std::vector<uint8_t>& bytes);
    static bool HasStored(const ISaveStore& store, std::string_view prefix);
    // Removes every key of a stored journal. The caller commits.
    static void Clear(ISaveStore& store, std::string_view prefix);

private:
    void Seal();
    void Append(const JournalFrame& frame);

    JournalHeader _header;
    std::vector<uint8_t> _bytes;
    JournalFrame _last;
    int64_t _pendingRepeats = 0;  // frames equal to _last not yet written
    int64_t _frames = 0;
    int32_t _events = 0;
    JournalOutcome _outcome = JournalOutcome::None;
    bool _begun = false;
    bool _full = false;

    // What the store already holds: the first _savedBytes bytes under _savedPrefix.
    std::string _savedPrefix;
    const ISaveStore* _savedStore = nullptr;
    size_t _savedBytes = 0;
    bool _saved = false;
    uint32_t _crc = 0;  // CRC-32 of the first _crcBytes bytes
    size_t _crcBytes = 0;
};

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

}  // namespace Halvane::Core
