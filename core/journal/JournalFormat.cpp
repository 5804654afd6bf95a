/*
 * Moves values between the game's own types and the plain ones a journal keeps, in both
 * directions. ForNewRun takes the creation values out of a profile and CreationProfile builds a
 * profile from them again; Capture and Input do the same for one update, with the flags packed
 * into one word on the way. The two comparisons work on captured frames, one on every bit and one
 * only on what the run reads.
 */
#include "core/journal/JournalFormat.hpp"

#include <utility>

#include "core/foundation/Bits.hpp"

namespace Halvane::Core {

JournalHeader JournalHeader::ForNewRun(std::string_view gameVersion, uint64_t fingerprint, int32_t seed, bool endless,
                                       int32_t ascension, const MetaProgress& meta) {
    JournalHeader h;
    h.GameVersion = std::string(gameVersion);
    h.Fingerprint = fingerprint;
    h.Seed = seed;
    h.Endless = endless;
    h.Ascension = ascension;
    h.MetaLevels = meta.Levels;
    h.CarryScrap = meta.CarryScrap;
    return h;
}

// Ascension is filled in besides the levels and the scrap; every other field keeps the default
// MetaProgress gives it.
MetaProgress JournalHeader::CreationProfile() const {
    MetaProgress meta;
    meta.Levels = MetaLevels;
    meta.CarryScrap = CarryScrap;
    meta.Ascension = Ascension;
    return meta;
}

JournalFrame JournalFrame::Capture(const InputFrame& input, float dt, bool shakeOn) {
    JournalFrame f;
    // The shake switch joins the input flags as one more bit: AttackPressed, AimValid and shake on
    // give 1 + 512 + 2048 = 2561. A new input flag needs an entry here and a line in Input, or a
    // replay loses it.
    const std::pair<bool, uint32_t> bits[] = {
        {input.AttackPressed, Attack},       {input.AttackAimed, AttackAimed}, {input.SecondaryPressed, Secondary},
        {input.OverdrivePressed, Overdrive}, {input.Skill1Pressed, Skill1},    {input.Skill2Pressed, Skill2},
        {input.Skill3Pressed, Skill3},       {input.DashPressed, Dash},        {input.InteractPressed, Interact},
        {input.AimValid, AimValid},          {input.AimDirValid, AimDirValid}, {shakeOn, ShakeOn},
    };
    for (const auto& [on, bit] : bits) {
        if (on) f.Buttons |= bit;
    }
    f.MoveX = input.MoveX;
    f.MoveY = input.MoveY;
    f.AimX = input.AimX;
    f.AimY = input.AimY;
    f.AimDirX = input.AimDirX;
    f.AimDirY = input.AimDirY;
    f.Dt = dt;
    return f;
}

// ShakeOn is not unpacked here, because InputFrame does not carry it: JournalPlayer::Step reads it
// through Shake() and puts it into the settings.
InputFrame JournalFrame::Input() const {
    InputFrame in;
    in.AttackPressed = (Buttons & Attack) != 0;
    in.AttackAimed = (Buttons & AttackAimed) != 0;
    in.SecondaryPressed = (Buttons & Secondary) != 0;
    in.OverdrivePressed = (Buttons & Overdrive) != 0;
    in.Skill1Pressed = (Buttons & Skill1) != 0;
    in.Skill2Pressed = (Buttons & Skill2) != 0;
    in.Skill3Pressed = (Buttons & Skill3) != 0;
    in.DashPressed = (Buttons & Dash) != 0;
    in.InteractPressed = (Buttons & Interact) != 0;
    in.AimValid = (Buttons & AimValid) != 0;
    in.AimDirValid = (Buttons & AimDirValid) != 0;
    in.MoveX = MoveX;
    in.MoveY = MoveY;
    in.AimX = AimX;
    in.AimY = AimY;
    in.AimDirX = AimDirX;
    in.AimDirY = AimDirY;
    return in;
}

bool JournalFrame::SameBits(const JournalFrame& o) const {
    // Floats are compared as bits because == would call a NaN different from itself and −0 equal
    // to +0.
    return Buttons == o.Buttons && FloatBits(MoveX) == FloatBits(o.MoveX) && FloatBits(MoveY) == FloatBits(o.MoveY) &&
           AimX == o.AimX && AimY == o.AimY && FloatBits(AimDirX) == FloatBits(o.AimDirX) &&
           FloatBits(AimDirY) == FloatBits(o.AimDirY) && FloatBits(Dt) == FloatBits(o.Dt);
}

bool JournalFrame::SameForRun(const JournalFrame& o) const {
    JournalFrame a = *this;
    JournalFrame b = o;
    // Works on copies, each masked by its own flags. Without AimValid, AimX 10 and AimX 200 both
    // become 0 and match; if just one frame has the flag, Buttons already differ.
    for (JournalFrame* f : {&a, &b}) {
        if ((f->Buttons & AimValid) == 0) f->AimX = f->AimY = 0;
        if ((f->Buttons & AimDirValid) == 0) f->AimDirX = f->AimDirY = 0.0f;
    }
    return a.SameBits(b);
}

std::string_view JournalStatusName(JournalStatus status) {
    switch (status) {
        case JournalStatus::Ok: return "ok";
        case JournalStatus::Missing: return "missing";
        case JournalStatus::NotAJournal: return "not a journal";
        case JournalStatus::UnsupportedFormat: return "unsupported format";
        case JournalStatus::OtherBuild: return "other build";
        case JournalStatus::Truncated: return "truncated";
        case JournalStatus::Corrupt: return "corrupt";
        case JournalStatus::TooLarge: return "too large";
        case JournalStatus::Diverged: return "diverged";
    }
    // Reached only by a value outside the enum, such as a number cast to it.
    return "unknown";
}

}  // namespace Halvane::Core
