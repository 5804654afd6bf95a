#pragma once
// The run journal's format: everything a run was created from plus every input it consumed, recorded as
// the run goes, so that the run can be rebuilt exactly by replaying it without drawing or sound. One
// mechanism serves three needs: continuing a run after the game was closed or crashed (RunJournal flushes
// it to the profile store while the run goes on), replay files (a `.hvr` file holds the journal's bytes
// unchanged; JournalPlayer plays one back) and bug reports. This header holds the values a journal is
// made of and the byte format; JournalReader.hpp reads and checks one, RunJournal.hpp records one and
// keeps it in a store, JournalPlayer.hpp rebuilds the run.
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
// ---- Byte format (versions 1 and 2) ----
// Little-endian. "varint" is LEB128 (7 bits a byte, low group first, at most 5 bytes for 32 bits);
// "zigzag" maps a signed value to a varint (0, −1, 1, −2 … → 0, 1, 2, 3 …).
//   Header
//     4 bytes  magic "HVRJ"
//     1 byte   format version (1 or 2, see the end)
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
// Version 2 adds stick frames, for a gamepad's sticks. A stick's axes come to the run on a grid of
// 1/InputFrame::AxisSteps (the pad snaps them), and as float-key differences they would cost 3 to 5
// bytes each whenever they move. Two records switch how the frame records after them store MoveX, MoveY,
// AimDirX and AimDirY; each is followed at once by a frame record carrying at least one of them:
//     0xC8        stick frames from here on: each of those four fields is the zigzag difference of
//                 steps (value × AxisSteps, an integer in −AxisSteps..AxisSteps; step 0 is +0) from the
//                 step nearest the previous value (halves to even; NaN is step 0, values beyond ±1
//                 the end steps), so a value off the grid before it costs nothing extra
//     0xC9        float frames again, as in version 1
// Neither may switch to the way already in use. Every journal begins in version 1 with float frames.
// The recorder switches to stick frames for a frame whose changed stick fields all lie on the grid with
// at least one strictly between −1 and +1 and not 0 (a stick's value: keys give only −1, 0 and +1), and
// back for one with a changed stick field off the grid. The first switch makes the journal version 2:
// the version byte is rewritten then. So a keyboard and mouse journal is byte for byte what version 1
// wrote, and a build that reads only version 1 refuses a pad player's journal by its version, naming
// the game that reads it, instead of calling it damaged.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/foundation/InputFrame.hpp"
#include "core/persist/MetaProgress.hpp"
#include "core/persist/MetaUpgrades.hpp"

namespace Halvane::Core {

// The format's versions and limits.
struct JournalFormat {
    static constexpr uint8_t FloatFramesVersion = 1;  // what every journal begins in
    static constexpr uint8_t StickFramesVersion = 2;  // a journal holding stick frames
    static constexpr uint8_t NewestVersion = StickFramesVersion;

    static constexpr int64_t MaxFrames = 2'160'000;       // 10 hours at 60 Hz, 4 at 150 Hz
    static constexpr int32_t MaxEvents = 100'000;         // menu calls
    static constexpr size_t MaxBytes = size_t{16} << 20;  // 16 MiB
    static constexpr size_t MaxVersionBytes = 64;
    static constexpr size_t MaxTagBytes = 64;

    // A replay file holds a journal's bytes as they are.
    static constexpr std::string_view ReplayFileExtension = ".hvr";
};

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

}  // namespace Halvane::Core
