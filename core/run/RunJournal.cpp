/*
 * Records a run as a compact byte stream and rebuilds the run by feeding that stream to a fresh
 * RunState. RunJournal writes a header, then changed frames, repeat counts and menu events, and
 * finally an End record with a checksum; JournalReader decodes the same layout one record at a
 * time. Frames are stored as differences from the previous one, so writer and reader must both
 * carry the last frame forward in step. SaveTo and LoadFrom keep the bytes in a key-value store as
 * base64 chunks. JournalPlayer opens a journal only for the same game version and fingerprint,
 * then steps through it, and ReplayJournal runs it to the end in one call.
 */
#include "core/run/RunJournal.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "core/foundation/Bits.hpp"
#include "core/persist/ISaveStore.hpp"
#include "core/run/RunState.hpp"

namespace Halvane::Core {

namespace {

constexpr std::array<uint8_t, 4> Magic = {'H', 'V', 'R', 'J'};

// Record tags.
constexpr uint8_t TagFrameMask = 0x7F;  // 0x01..0x7F: a changed frame, the low bits say which fields
// This tag alone is followed by a varint count. The tags 0x81 to 0xBF hold the count in the tag
// itself, so five repeats are the single byte 0x85.
constexpr uint8_t TagLongRepeat = 0x80;
constexpr uint8_t TagShortRepeatMax = 0xBF;
constexpr int64_t ShortRepeatMax = TagShortRepeatMax - TagLongRepeat;  // 63
constexpr uint8_t TagPickBoon = 0xC0;
constexpr uint8_t TagSkipBoon = 0xC1;
constexpr uint8_t TagBuyShop = 0xC2;
constexpr uint8_t TagCloseShop = 0xC3;
constexpr uint8_t TagEnd = 0xE0;

// Which fields a changed frame carries.
constexpr uint8_t FieldButtons = 1u << 0;
constexpr uint8_t FieldMoveX = 1u << 1;
constexpr uint8_t FieldMoveY = 1u << 2;
constexpr uint8_t FieldAimX = 1u << 3;
constexpr uint8_t FieldAimY = 1u << 4;
constexpr uint8_t FieldAimDir = 1u << 5;
constexpr uint8_t FieldDt = 1u << 6;

constexpr uint8_t EndlessFlag = 1u << 0;
constexpr int32_t MaxEventArg = 255;  // card and ware indices
// Seven payload bits per byte make 35 bits, the least whole number of bytes that holds any 32-bit
// value.
constexpr size_t MaxVarintBytes = 5;
// The longest frame record: the tag, the buttons and seven fields of at most five bytes each.
constexpr size_t MaxFrameRecordBytes = 1 + 7 * MaxVarintBytes + MaxVarintBytes;
constexpr size_t MaxRepeatRecordBytes = 1 + MaxVarintBytes;
constexpr size_t MaxEventRecordBytes = 1 + MaxVarintBytes;
// The tag, the outcome and four checksum bytes, as End writes them.
constexpr size_t EndRecordBytes = 6;

// The stored chunk size a reader accepts: whole base64 groups, within reason.
constexpr int32_t MinChunkBytes = 48;
constexpr int32_t MaxChunkBytes = 1 << 20;

// ---- checksum ----

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // Each step shifts out one low bit and folds the reflected polynomial in when that bit was
        // set; eight steps cover one byte value.
        for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> CrcTable = MakeCrcTable();

// CRC-32 (the zlib one) kept as its running register: start from CrcStart, read the value with ~.
constexpr uint32_t CrcStart = 0xFFFFFFFFu;

// Takes and returns the uninverted register, so a long stream can be summed in pieces. SaveTo
// relies on this to add only the bytes appended since its last call.
uint32_t CrcUpdate(uint32_t state, std::span<const uint8_t> bytes) {
    for (const uint8_t b : bytes) state = CrcTable[(state ^ b) & 0xFFu] ^ (state >> 8);
    return state;
}

uint32_t Crc32(std::span<const uint8_t> bytes) { return ~CrcUpdate(CrcStart, bytes); }

// ---- base64 (the web store keeps text only) ----

constexpr std::string_view Base64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The last group may hold one or two bytes. The single byte 0x4D becomes "TQ==": two
        // digits carry its eight bits and two signs fill the group.
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t v = static_cast<uint32_t>(bytes[i]) << 16;
        if (n > 1) v |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (n > 2) v |= bytes[i + 2];
        out += Base64Digits[(v >> 18) & 63u];
        out += Base64Digits[(v >> 12) & 63u];
        out += n > 1 ? Base64Digits[(v >> 6) & 63u] : '=';
        out += n > 2 ? Base64Digits[v & 63u] : '=';
    }
    return out;
}

int32_t Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict: whole groups of four, padding only at the very end, no stray bits. Appends to out.
bool Base64Decode(std::string_view text, std::vector<uint8_t>& out) {
    if (text.size() % 4 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Counts padding in the last group only. An equals sign anywhere else, or one followed by
        // a digit, reaches Base64Value and is refused as -1.
        const int32_t pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            const int32_t d = k >= static_cast<size_t>(4 - pad) ? 0 : Base64Value(text[i + k]);
            if (d < 0) return false;
            v = (v << 6) | static_cast<uint32_t>(d);
        }
        // Bits that fall outside the decoded bytes must be zero, so each byte string has one
        // accepted spelling. "TQ==" passes, while "TR==" leaves 0x1000 in the low 16 bits and
        // fails.
        if ((pad == 1 && (v & 0xFFu) != 0) || (pad == 2 && (v & 0xFFFFu) != 0)) return false;
        out.push_back(static_cast<uint8_t>(v >> 16));
        if (pad < 2) out.push_back(static_cast<uint8_t>(v >> 8));
        if (pad < 1) out.push_back(static_cast<uint8_t>(v));
    }
    return true;
}

size_t Base64Length(size_t bytes) { return (bytes + 2) / 3 * 4; }

// ---- numbers ----

uint32_t ZigZag(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    return (u << 1) ^ (v < 0 ? 0xFFFFFFFFu : 0u);
}

int32_t UnZigZag(uint32_t u) { return static_cast<int32_t>((u >> 1) ^ (0u - (u & 1u))); }

// An integer key with the order of the float values (every bit pattern, NaNs included, maps to
// exactly one key and back), so that nearby floats differ by small numbers.
uint32_t FloatKey(float f) {
    const uint32_t b = FloatBits(f);
    // Negative values are inverted and the others get the top bit, which puts -0.0 at 0x7FFFFFFF
    // and +0.0 right after it at 0x80000000.
    return (b & 0x80000000u) != 0 ? ~b : b | 0x80000000u;
}

float KeyFloat(uint32_t k) {
    // The key's top bit tells which way FloatKey went: set means a non-negative value whose top
    // bit is removed, clear means a negative one to invert back.
    const uint32_t b = (k & 0x80000000u) != 0 ? k & 0x7FFFFFFFu : ~k;
    return BitCast<float>(b);
}

// Wrapping differences, so every pair of values has one.
int32_t Delta(uint32_t now, uint32_t before) { return static_cast<int32_t>(now - before); }
uint32_t Undelta(uint32_t before, int32_t d) { return before + static_cast<uint32_t>(d); }

// Writes seven bits per byte, lowest first, with the high bit meaning that more follow. The value
// 300 becomes 0xAC, 0x02.
void PutVarint(std::vector<uint8_t>& out, uint64_t v) {
    while (v >= 0x80u) {
        out.push_back(static_cast<uint8_t>(v | 0x80u));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

void PutZigZag(std::vector<uint8_t>& out, int32_t v) { PutVarint(out, ZigZag(v)); }

// Lowest byte first whatever the machine's own byte order; ByteCursor::Fixed reads it back the
// same way.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Valid UTF-8 without control characters: the version text is shown to the player.
bool IsCleanText(std::span<const uint8_t> s) {
    size_t i = 0;
    while (i < s.size()) {
        const uint8_t c = s[i];
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F) return false;
            ++i;
            continue;
        }
        // n counts the continuation bytes that must follow the lead byte, and cp starts with the
        // lead byte's payload bits.
        size_t n = 0;
        uint32_t cp = 0;
        if ((c & 0xE0u) == 0xC0u) {
            n = 1;
            cp = c & 0x1Fu;
        } else if ((c & 0xF0u) == 0xE0u) {
            n = 2;
            cp = c & 0x0Fu;
        } else if ((c & 0xF8u) == 0xF0u) {
            n = 3;
            cp = c & 0x07u;
        } else {
            return false;
        }
        if (i + n >= s.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            if ((s[i + k] & 0xC0u) != 0x80u) return false;
            cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }
        static constexpr uint32_t Least[] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, surrogates and values past the Unicode range. The bytes C0 80,
        // for example, decode to 0, which is below the 0x80 that a two-byte form must reach.
        if (cp < Least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

std::span<const uint8_t> TextBytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

std::string HexFingerprint(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof(text), "0x%016llx", static_cast<unsigned long long>(v));
    return text;
}

JournalError MakeError(JournalStatus status, std::string message) { return JournalError{status, std::move(message)}; }

std::string AtByte(size_t pos) { return "（第 " + std::to_string(pos) + " 字节）"; }

std::string TooLargeText() {
    return "对局记录过大：超过 " + std::to_string(RunJournal::MaxFrames) + " 帧、" +
           std::to_string(RunJournal::MaxEvents) + " 次操作或 " + std::to_string(RunJournal::MaxBytes >> 20) +
           " MiB 的上限。";
}

std::string Key(std::string_view prefix, std::string_view name) {
    std::string key(prefix);
    key += name;
    return key;
}

// Chunk keys are the prefix, the word Chunk and a decimal index from 0. ReadStored, SaveTo and
// Clear must agree on this form to find each other's data.
std::string ChunkKey(std::string_view prefix, size_t index) { return Key(prefix, "Chunk" + std::to_string(index)); }

}  // namespace

// ---- header and frames ----

JournalHeader JournalHeader::ForNewRun(std::string_view gameVersion, uint64_t fingerprint, int32_t seed, bool endless,
                                       int32_t ascension, const MetaProgress& meta) {
    // Copies the upgrade levels and carried scrap as they stand at the start, so later changes to
    // the profile do not alter the replay. The ascension comes from the argument, not from meta.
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

// Rebuilds just the profile parts the header holds; other fields keep the defaults of
// MetaProgress.
MetaProgress JournalHeader::CreationProfile() const {
    MetaProgress meta;
    meta.Levels = MetaLevels;
    meta.CarryScrap = CarryScrap;
    meta.Ascension = Ascension;
    return meta;
}

// Packs the switches and the shake setting into one bit mask and copies the rest as it is. Aim
// values are kept even when their valid bit is off; Append evens those out before comparing.
JournalFrame JournalFrame::Capture(const InputFrame& input, float dt, bool shakeOn) {
    JournalFrame f;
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

// The reverse of Capture, except that Dt and the shake bit are not part of InputFrame.
// JournalPlayer::Step passes those two on separately.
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

// Floats are compared by their bits because == would call -0.0 and 0.0 equal and lose the change,
// and would call a NaN different from itself and break a repeat.
bool JournalFrame::SameBits(const JournalFrame& o) const {
    return Buttons == o.Buttons && FloatBits(MoveX) == FloatBits(o.MoveX) && FloatBits(MoveY) == FloatBits(o.MoveY) &&
           AimX == o.AimX && AimY == o.AimY && FloatBits(AimDirX) == FloatBits(o.AimDirX) &&
           FloatBits(AimDirY) == FloatBits(o.AimDirY) && FloatBits(Dt) == FloatBits(o.Dt);
}

// Compares only what matters to the run: aim values whose valid bit is off are zeroed in both
// copies first. Two frames can therefore match here and still differ under SameBits.
bool JournalFrame::SameForRun(const JournalFrame& o) const {
    JournalFrame a = *this;
    JournalFrame b = o;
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
    return "unknown";
}

// ---- reading ----

namespace {

// Bounds-checked reads over a span; each returns false at the end of the bytes or a malformed number.
struct ByteCursor {
    std::span<const uint8_t> Bytes;
    // A reference to the caller's position. Reads through the cursor move JournalReader's _pos
    // directly, so there is nothing to copy back.
    size_t& Pos;
    bool Overflow = false;  // the last failed read was a malformed number rather than the end

    bool Byte(uint8_t& out) {
        if (Pos >= Bytes.size()) return false;
        out = Bytes[Pos++];
        return true;
    }
    bool Varint(uint32_t& out) {
        uint64_t v = 0;
        for (size_t i = 0; i < MaxVarintBytes; ++i) {
            uint8_t b = 0;
            if (!Byte(b)) return false;
            v |= static_cast<uint64_t>(b & 0x7Fu) << (7 * i);
            if ((b & 0x80u) == 0) {
                // Five bytes can carry 35 bits, so a value above 32 bits is treated like a number
                // that does not end within five bytes: both set Overflow.
                if (v > 0xFFFFFFFFull) break;
                out = static_cast<uint32_t>(v);
                return true;
            }
        }
        Overflow = true;
        return false;
    }
    bool ZigZag(int32_t& out) {
        uint32_t u = 0;
        if (!Varint(u)) return false;
        out = UnZigZag(u);
        return true;
    }
    bool Fixed(uint64_t& out, int bytes) {
        // The whole length is checked before the first byte is taken, so a short input leaves Pos
        // where it was and Overflow unset.
        if (Pos > Bytes.size() || Bytes.size() - Pos < static_cast<size_t>(bytes)) return false;
        out = 0;
        for (int i = 0; i < bytes; ++i) out |= static_cast<uint64_t>(Bytes[Pos++]) << (8 * i);
        return true;
    }
};

}  // namespace

// Keeps a view and not a copy, so the bytes must outlive the reader and stay unchanged. The header
// is read at once, and a failure there makes each later Next return Failed.
JournalReader::JournalReader(std::span<const uint8_t> bytes) : _bytes(bytes) { ReadHeader(); }

JournalReader::Record JournalReader::Fail(JournalStatus status, std::string message) {
    // The first error is kept; a later one does not replace it. The returned record lets Next end
    // with one return statement.
    if (_error.IsOk()) _error = MakeError(status, std::move(message));
    Record r;
    r.What = Kind::Failed;
    return r;
}

void JournalReader::ReadHeader() {
    if (_bytes.size() > RunJournal::MaxBytes) {
        Fail(JournalStatus::TooLarge, TooLargeText());
        return;
    }
    if (_bytes.empty()) {
        Fail(JournalStatus::NotAJournal, "文件是空的，不是对局记录。");
        return;
    }
    // Compares just the bytes that are present, so a file cut inside the magic is reported as
    // truncated, while one that differs from it is not a journal at all.
    const size_t magicSeen = std::min(_bytes.size(), Magic.size());
    if (!std::equal(_bytes.begin(), _bytes.begin() + static_cast<std::ptrdiff_t>(magicSeen), Magic.begin())) {
        Fail(JournalStatus::NotAJournal, "这不是对局记录或回放文件。");
        return;
    }
    ByteCursor in{_bytes, _pos};
    // The cursor refers to _pos, so this also moves the cursor past the magic.
    _pos = magicSeen;
    const auto truncated = [&] { Fail(JournalStatus::Truncated, "对局记录在开头处就中断了" + AtByte(_pos) + "。"); };
    const auto corrupt = [&](const char* what) {
        Fail(JournalStatus::Corrupt, std::string("对局记录的开头已损坏：") + what + AtByte(_pos) + "。");
    };
    if (magicSeen < Magic.size()) return truncated();

    uint8_t format = 0;
    uint8_t versionLength = 0;
    if (!in.Byte(format) || !in.Byte(versionLength)) return truncated();
    if (versionLength == 0 || versionLength > RunJournal::MaxVersionBytes) return corrupt("版本名长度不对");
    // Subtracting from the size cannot wrap, because _pos has not passed the end. The same holds
    // for the tag below.
    if (_bytes.size() - _pos < versionLength) return truncated();
    const std::span<const uint8_t> version = _bytes.subspan(_pos, versionLength);
    if (!IsCleanText(version)) return corrupt("版本名不是文字");
    _header.GameVersion.assign(version.begin(), version.end());
    _pos += versionLength;
    // Checked only after the version text, so the message can name the game that is needed. This
    // requires the magic, format byte and version text to keep their places in each later format.
    if (format != RunJournal::FormatVersion) {
        Fail(JournalStatus::UnsupportedFormat, "这份对局记录的格式（第 " + std::to_string(format) +
                                                   " 版）无法读取，需要游戏 " + _header.GameVersion + "。");
        return;
    }

    uint8_t flags = 0;
    uint8_t levelCount = 0;
    // Seed and the numbers after it are varints, so a failed read can mean damage or a cut file;
    // Overflow tells the two apart.
    if (!in.Fixed(_header.Fingerprint, 8) || !in.ZigZag(_header.Seed))
        return in.Overflow ? corrupt("种子") : truncated();
    if (!in.Byte(flags)) return truncated();
    // A flag this reader does not know would change the run unnoticed, so it counts as damage.
    if ((flags & ~EndlessFlag) != 0) return corrupt("未知的标志");
    _header.Endless = (flags & EndlessFlag) != 0;
    if (!in.ZigZag(_header.Ascension)) return in.Overflow ? corrupt("难度") : truncated();
    if (!in.Byte(levelCount)) return truncated();
    // The count has to equal this build's number of upgrades, because the loop below fills the
    // whole fixed array and reads one number per entry.
    if (levelCount != MetaUpgrades::Count) return corrupt("升级数目不对");
    for (int32_t& level : _header.MetaLevels) {
        if (!in.ZigZag(level)) return in.Overflow ? corrupt("升级等级") : truncated();
    }
    if (!in.ZigZag(_header.CarryScrap)) return in.Overflow ? corrupt("携带的废料") : truncated();
    uint8_t tagLength = 0;
    if (!in.Byte(tagLength)) return truncated();
    if (tagLength > RunJournal::MaxTagBytes) return corrupt("附注长度不对");
    if (_bytes.size() - _pos < tagLength) return truncated();
    const std::span<const uint8_t> tag = _bytes.subspan(_pos, tagLength);
    if (!IsCleanText(tag)) return corrupt("附注不是文字");
    _header.Tag.assign(tag.begin(), tag.end());
    _pos += tagLength;
}

// Returns one record per call. Running out of bytes between two records gives Finished without an
// error even when no End was seen, so an unfinished recording stays readable; running out inside a
// record is Truncated.
JournalReader::Record JournalReader::Next() {
    Record r;
    if (!_error.IsOk()) {
        r.What = Kind::Failed;
        return r;
    }
    if (_ended || _pos >= _bytes.size()) {
        r.What = Kind::Finished;
        return r;
    }
    const size_t start = _pos;
    ByteCursor in{_bytes, _pos};
    const auto bad = [&](const char* what) {
        return Fail(
            in.Overflow ? JournalStatus::Corrupt : JournalStatus::Truncated,
            std::string(in.Overflow ? "对局记录已损坏：" : "对局记录在中途中断：") + what + AtByte(start) + "。");
    };
    const auto corrupt = [&](const char* what) {
        return Fail(JournalStatus::Corrupt, std::string("对局记录已损坏：") + what + AtByte(start) + "。");
    };
    const auto countFrames = [&](int64_t n) -> bool {
        // Compares with what is left instead of adding first, so the total stays at or below
        // MaxFrames even for a repeat count near the 32-bit limit.
        if (n > RunJournal::MaxFrames - _frames) return false;
        _frames += n;
        return true;
    };
    const auto countEvent = [&]() -> bool {
        if (_events >= RunJournal::MaxEvents) return false;
        ++_events;
        return true;
    };

    uint8_t tag = 0;
    // Cannot fail, since the end of the bytes was ruled out above.
    in.Byte(tag);
    if (tag == 0) return corrupt("空的帧");
    if (tag <= TagFrameMask) {
        // Works on a copy of the last frame: fields without a bit in the tag keep their old value,
        // and _last changes only once the whole record has been read.
        JournalFrame f = _last;
        const auto readFloat = [&](float& v) {
            int32_t d = 0;
            if (!in.ZigZag(d)) return false;
            // Adds the stored step to the key of the old value. From 1.0f, a step of 1 gives the
            // next larger float, and a step of 0 gives back the same bits.
            v = KeyFloat(Undelta(FloatKey(v), d));
            return true;
        };
        const auto readInt = [&](int32_t& v) {
            int32_t d = 0;
            if (!in.ZigZag(d)) return false;
            v = static_cast<int32_t>(Undelta(static_cast<uint32_t>(v), d));
            return true;
        };
        if ((tag & FieldButtons) != 0) {
            if (!in.Varint(f.Buttons)) return bad("按键");
            if ((f.Buttons & ~JournalFrame::AllButtons) != 0) return corrupt("未知的按键");
        }
        if ((tag & FieldMoveX) != 0 && !readFloat(f.MoveX)) return bad("移动");
        if ((tag & FieldMoveY) != 0 && !readFloat(f.MoveY)) return bad("移动");
        if ((tag & FieldAimX) != 0 && !readInt(f.AimX)) return bad("瞄准点");
        if ((tag & FieldAimY) != 0 && !readInt(f.AimY)) return bad("瞄准点");
        if ((tag & FieldAimDir) != 0 && (!readFloat(f.AimDirX) || !readFloat(f.AimDirY))) return bad("瞄准方向");
        if ((tag & FieldDt) != 0 && !readFloat(f.Dt)) return bad("时间步长");
        if (!countFrames(1)) return Fail(JournalStatus::TooLarge, TooLargeText());
        _last = f;
        r.What = Kind::Frame;
        r.Frame = f;
        r.Repeat = 1;
        return r;
    }
    if (tag <= TagShortRepeatMax) {
        // For the tag 0x85 this is 5. For 0x80 it is 0 and the real count follows, which must not
        // be zero.
        int64_t n = tag - TagLongRepeat;
        if (tag == TagLongRepeat) {
            uint32_t count = 0;
            if (!in.Varint(count)) return bad("重复次数");
            if (count == 0) return corrupt("重复零次");
            n = count;
        }
        if (!countFrames(n)) return Fail(JournalStatus::TooLarge, TooLargeText());
        r.What = Kind::Frame;
        // A repeat names no fields and hands out the last frame as it stands, so the count
        // excludes the changed frame that came before it.
        r.Frame = _last;
        r.Repeat = n;
        return r;
    }
    switch (tag) {
        case TagPickBoon:
        case TagBuyShop: {
            uint32_t arg = 0;
            if (!in.Varint(arg)) return bad("操作");
            if (arg > static_cast<uint32_t>(MaxEventArg)) return corrupt("操作的序号太大");
            if (!countEvent()) return Fail(JournalStatus::TooLarge, TooLargeText());
            r.What = Kind::Event;
            r.Event = tag == TagPickBoon ? JournalEvent::PickBoon : JournalEvent::BuyShop;
            r.Arg = static_cast<int32_t>(arg);
            return r;
        }
        case TagSkipBoon:
        case TagCloseShop:
            if (!countEvent()) return Fail(JournalStatus::TooLarge, TooLargeText());
            r.What = Kind::Event;
            r.Event = tag == TagSkipBoon ? JournalEvent::SkipBoon : JournalEvent::CloseShop;
            return r;
        case TagEnd: {
            uint8_t outcome = 0;
            uint64_t crc = 0;
            if (!in.Byte(outcome) || !in.Fixed(crc, 4)) return bad("结尾");
            // The range test comes before the cast, and it depends on the valid outcomes being
            // numbered without gaps from Death to Abandon.
            if (outcome < static_cast<uint8_t>(JournalOutcome::Death) ||
                outcome > static_cast<uint8_t>(JournalOutcome::Abandon)) {
                return corrupt("未知的结局");
            }
            // Sums everything before the End tag, the header included, just as RunJournal::End did
            // when it wrote the value.
            if (Crc32(_bytes.first(start)) != static_cast<uint32_t>(crc)) return corrupt("校验和不符");
            if (_pos != _bytes.size()) return corrupt("结尾之后还有数据");
            _ended = true;
            r.What = Kind::End;
            r.Outcome = static_cast<JournalOutcome>(outcome);
            return r;
        }
        default: return corrupt("未知的记录");
    }
}

// Walks the whole journal without running it. The header is handed over even when an error is
// returned, so a caller can still show what was read of it; frame and event totals are filled in
// on success only.
JournalError InspectJournal(std::span<const uint8_t> bytes, JournalInfo& info) {
    JournalReader reader(bytes);
    info = JournalInfo{};
    info.Header = reader.Header();
    for (;;) {
        const JournalReader::Record r = reader.Next();
        if (r.What == JournalReader::Kind::Failed) return reader.Error();
        if (r.What == JournalReader::Kind::Finished) break;
        if (r.What == JournalReader::Kind::End) info.Outcome = r.Outcome;
    }
    info.Frames = reader.Frames();
    info.Events = reader.Events();
    return JournalError::Ok();
}

JournalError CheckJournalBuild(const JournalHeader& header, std::string_view gameVersion, uint64_t fingerprint) {
    // The version is compared first because it gives the more useful message. The fingerprint then
    // separates two builds that carry the same version text.
    if (header.GameVersion != gameVersion) {
        return MakeError(JournalStatus::OtherBuild, "这份对局记录来自游戏 " + header.GameVersion + "，需要用 " +
                                                        header.GameVersion + " 打开（当前是 " +
                                                        std::string(gameVersion) + "）。");
    }
    if (header.Fingerprint != fingerprint) {
        return MakeError(JournalStatus::OtherBuild, "这份对局记录来自另一个 " + header.GameVersion + " 构建（指纹 " +
                                                        HexFingerprint(header.Fingerprint) +
                                                        "），需要同一构建才能打开。");
    }
    return JournalError::Ok();
}

// False means the event does not fit the state of the run, which a replay takes as divergence. A
// purchase the shop turns down, or a boon refused at its maximum, still returns true, as the same
// refusal belongs to the recorded run.
bool ApplyJournalEvent(RunState& run, JournalEvent kind, int32_t arg) {
    const bool indexOk = arg >= 0 && arg <= MaxEventArg;
    switch (kind) {
        case JournalEvent::PickBoon: {
            if (!run.BoonPending || !indexOk || static_cast<size_t>(arg) >= run.BoonChoices.size()) return false;
            // Copied out first: applying the boon clears the offer.
            const BoonId id = run.BoonChoices[static_cast<size_t>(arg)].Id;
            run.ApplyBoon(id);
            return true;
        }
        case JournalEvent::SkipBoon:
            if (!run.BoonPending) return false;
            run.SkipBoon();
            return true;
        case JournalEvent::BuyShop:
            if (!run.ShopOpen || !indexOk) return false;
            run.BuyShopItem(arg);
            return true;
        case JournalEvent::CloseShop:
            if (!run.ShopOpen) return false;
            run.CloseShop();
            return true;
    }
    return false;
}

// ---- recording ----

void RunJournal::Begin(const JournalHeader& header) {
    *this = RunJournal{};
    // The assignment above has dropped old bytes, counters and the memory of the last save, so a
    // journal can be begun again at any time.
    _header = header;
    // The version text is shown to whoever opens the file; keep it readable and within its limit.
    if (_header.GameVersion.empty() || _header.GameVersion.size() > MaxVersionBytes ||
        !IsCleanText(TextBytes(_header.GameVersion))) {
        _header.GameVersion = "unknown";
    }
    if (_header.Tag.size() > MaxTagBytes || !IsCleanText(TextBytes(_header.Tag))) _header.Tag.clear();
    _begun = true;
    // The order from here on has to match JournalReader::ReadHeader field by field.
    _bytes.insert(_bytes.end(), Magic.begin(), Magic.end());
    _bytes.push_back(FormatVersion);
    _bytes.push_back(static_cast<uint8_t>(_header.GameVersion.size()));
    _bytes.insert(_bytes.end(), _header.GameVersion.begin(), _header.GameVersion.end());
    // Two halves, low one first, make the eight bytes that Fixed reads back as one number.
    PutU32(_bytes, static_cast<uint32_t>(_header.Fingerprint));
    PutU32(_bytes, static_cast<uint32_t>(_header.Fingerprint >> 32));
    PutZigZag(_bytes, _header.Seed);
    _bytes.push_back(_header.Endless ? EndlessFlag : 0);
    PutZigZag(_bytes, _header.Ascension);
    _bytes.push_back(static_cast<uint8_t>(MetaUpgrades::Count));
    for (const int32_t level : _header.MetaLevels) PutZigZag(_bytes, level);
    PutZigZag(_bytes, _header.CarryScrap);
    _bytes.push_back(static_cast<uint8_t>(_header.Tag.size()));
    _bytes.insert(_bytes.end(), _header.Tag.begin(), _header.Tag.end());
}

bool RunJournal::RecordFrame(const InputFrame& input, float dt, bool shakeOn) {
    return RecordFrame(JournalFrame::Capture(input, dt, shakeOn));
}

bool RunJournal::RecordFrame(const JournalFrame& frame) {
    if (!Recording()) return false;
    // Room is kept for the longest record, the repeats still pending and the End record.
    if (_frames >= MaxFrames ||
        _bytes.size() + MaxRepeatRecordBytes + MaxFrameRecordBytes + EndRecordBytes > MaxBytes) {
        // The refused frame leaves no trace in the bytes, and what was recorded before it can
        // still be closed with End.
        _full = true;
        return false;
    }
    Append(frame);
    ++_frames;
    return true;
}

// Turns a frame into either one more pending repeat or a record of its changed fields. It reads
// and updates _last, the same state the reader rebuilds.
void RunJournal::Append(const JournalFrame& frame) {
    JournalFrame f = frame;
    // The run does not read these without their switch; keeping them steady keeps the frame a repeat.
    if ((f.Buttons & JournalFrame::AimValid) == 0) {
        f.AimX = _last.AimX;
        f.AimY = _last.AimY;
    }
    if ((f.Buttons & JournalFrame::AimDirValid) == 0) {
        f.AimDirX = _last.AimDirX;
        f.AimDirY = _last.AimDirY;
    }
    if (f.SameBits(_last)) {
        // Nothing is written yet. Holding the count back lets a long idle stretch become a single
        // record when Seal runs.
        ++_pendingRepeats;
        return;
    }
    // Pending repeats belong to the old frame, so they must reach the bytes before the new record
    // does.
    Seal();
    const auto floatChanged = [](float a, float b) { return FloatBits(a) != FloatBits(b); };
    // At least one bit gets set, because SameBits covers the same fields and has just said no. A
    // zero tag is therefore not written, and the reader can treat one as damage.
    uint8_t tag = 0;
    if (f.Buttons != _last.Buttons) tag |= FieldButtons;
    if (floatChanged(f.MoveX, _last.MoveX)) tag |= FieldMoveX;
    if (floatChanged(f.MoveY, _last.MoveY)) tag |= FieldMoveY;
    if (f.AimX != _last.AimX) tag |= FieldAimX;
    if (f.AimY != _last.AimY) tag |= FieldAimY;
    if (floatChanged(f.AimDirX, _last.AimDirX) || floatChanged(f.AimDirY, _last.AimDirY)) tag |= FieldAimDir;
    if (floatChanged(f.Dt, _last.Dt)) tag |= FieldDt;
    _bytes.push_back(tag);
    // Neighbouring floats have keys one apart, so a tiny upward change is stored as the single
    // byte 2. Fields must be put in the order in which Next reads them.
    const auto putFloat = [&](float now, float before) { PutZigZag(_bytes, Delta(FloatKey(now), FloatKey(before))); };
    const auto putInt = [&](int32_t now, int32_t before) {
        PutZigZag(_bytes, Delta(static_cast<uint32_t>(now), static_cast<uint32_t>(before)));
    };
    if ((tag & FieldButtons) != 0) PutVarint(_bytes, f.Buttons);
    if ((tag & FieldMoveX) != 0) putFloat(f.MoveX, _last.MoveX);
    if ((tag & FieldMoveY) != 0) putFloat(f.MoveY, _last.MoveY);
    if ((tag & FieldAimX) != 0) putInt(f.AimX, _last.AimX);
    if ((tag & FieldAimY) != 0) putInt(f.AimY, _last.AimY);
    // Both components share one bit, so both are written even if only one moved; the unchanged one
    // costs a single zero byte.
    if ((tag & FieldAimDir) != 0) {
        putFloat(f.AimDirX, _last.AimDirX);
        putFloat(f.AimDirY, _last.AimDirY);
    }
    if ((tag & FieldDt) != 0) putFloat(f.Dt, _last.Dt);
    _last = f;
}

// Writes out the pending repeats and resets the count, so a second call does nothing. Called from
// whatever needs the bytes complete or adds another record.
void RunJournal::Seal() {
    if (_pendingRepeats <= 0) return;
    if (_pendingRepeats <= ShortRepeatMax) {
        // 63 repeats still fit as 0xBF, while 64 take the long form 0x80, 0x40.
        _bytes.push_back(static_cast<uint8_t>(TagLongRepeat + _pendingRepeats));
    } else {
        _bytes.push_back(TagLongRepeat);
        PutVarint(_bytes, static_cast<uint64_t>(_pendingRepeats));
    }
    _pendingRepeats = 0;
}

bool RunJournal::RecordEvent(JournalEvent kind, int32_t arg) {
    if (!Recording()) return false;
    if (_events >= MaxEvents ||
        _bytes.size() + MaxRepeatRecordBytes + MaxEventRecordBytes + EndRecordBytes > MaxBytes) {
        _full = true;
        return false;
    }
    const bool indexed = kind == JournalEvent::PickBoon || kind == JournalEvent::BuyShop;
    // The reader refuses a larger index, so writing one would make the whole journal unreadable.
    // The call returns false and leaves the bytes as they were.
    if (indexed && (arg < 0 || arg > MaxEventArg)) return false;
    uint8_t tag = 0;
    switch (kind) {
        case JournalEvent::PickBoon: tag = TagPickBoon; break;
        case JournalEvent::SkipBoon: tag = TagSkipBoon; break;
        case JournalEvent::BuyShop: tag = TagBuyShop; break;
        case JournalEvent::CloseShop: tag = TagCloseShop; break;
        default: return false;
    }
    // Puts the frames seen so far ahead of the event, so a replay applies it after the same number
    // of updates.
    Seal();
    _bytes.push_back(tag);
    if (indexed) PutVarint(_bytes, static_cast<uint64_t>(arg));
    ++_events;
    return true;
}

bool RunJournal::End(JournalOutcome outcome) {
    // Does not ask about _full: a journal that ran out of room can still be closed, which is why
    // the recorders keep EndRecordBytes free.
    if (!_begun || Ended()) return false;
    if (outcome != JournalOutcome::Death && outcome != JournalOutcome::Victory && outcome != JournalOutcome::Abandon) {
        return false;
    }
    Seal();
    // Taken after Seal and before the End tag is added, which is the same span the reader sums.
    const uint32_t crc = Crc32(_bytes);
    _bytes.push_back(TagEnd);
    _bytes.push_back(static_cast<uint8_t>(outcome));
    PutU32(_bytes, crc);
    _outcome = outcome;
    return true;
}

// Seals first so the bytes include the latest frames. Recording can go on afterwards: an idle
// stretch split by this call becomes two records, such as 0x83 and 0x82 for five repeats, with the
// same meaning. The reference shows later changes too.
const std::vector<uint8_t>& RunJournal::Bytes() {
    Seal();
    return _bytes;
}

// Replaces this journal only after all the bytes have been read without error; on failure the old
// content stays.
JournalError RunJournal::Resume(std::vector<uint8_t> bytes) {
    JournalReader reader(bytes);
    JournalFrame last;
    JournalOutcome outcome = JournalOutcome::None;
    for (;;) {
        const JournalReader::Record r = reader.Next();
        if (r.What == JournalReader::Kind::Failed) return reader.Error();
        if (r.What == JournalReader::Kind::Finished) break;
        // The last decoded frame has to be carried over, because the next recorded frame is
        // written as a difference from it.
        if (r.What == JournalReader::Kind::Frame) last = r.Frame;
        if (r.What == JournalReader::Kind::End) outcome = r.Outcome;
    }
    RunJournal j;
    j._header = reader.Header();
    j._last = last;
    j._frames = reader.Frames();
    j._events = reader.Events();
    j._outcome = outcome;
    j._begun = true;
    // Moved only now, because the reader used above looks into this vector.
    j._bytes = std::move(bytes);
    *this = std::move(j);
    return JournalError::Ok();
}

// ---- the store ----

void RunJournal::SaveTo(ISaveStore& store, std::string_view prefix) {
    if (!_begun) return;
    Seal();
    // A target other than the last one is cleared first, so that chunks from a longer journal do
    // not stay behind the new ones.
    if (!_saved || _savedStore != &store || _savedPrefix != prefix) {
        Clear(store, prefix);
        _saved = true;
        _savedStore = &store;
        _savedPrefix = std::string(prefix);
        _savedBytes = 0;
    }
    // Bytes are only appended to a begun journal, so the register from the last save stays valid
    // and just the new tail is added. Saving often does not sum the whole run each time.
    _crc = CrcUpdate(_crcBytes == 0 ? CrcStart : _crc, std::span<const uint8_t>(_bytes).subspan(_crcBytes));
    _crcBytes = _bytes.size();

    const std::span<const uint8_t> all(_bytes);
    // Rounds down to the chunk that was still partly filled. With chunks of 48 bytes and 100 bytes
    // saved, writing restarts at byte 96, chunk 2, and leaves the two full chunks alone.
    for (size_t at = _savedBytes / ChunkBytes * ChunkBytes; at < all.size(); at += ChunkBytes) {
        const size_t n = std::min(ChunkBytes, all.size() - at);
        store.SetString(ChunkKey(prefix, at / ChunkBytes), Base64Encode(all.subspan(at, n)));
    }
    store.SetInt(Key(prefix, "Bytes"), static_cast<int32_t>(_bytes.size()));
    // The store holds signed integers, so the checksum goes in by its bits; ReadStored converts
    // its own sum the same way before comparing.
    store.SetInt(Key(prefix, "Crc"), BitCast<int32_t>(~_crc));
    store.SetInt(Key(prefix, "ChunkBytes"), static_cast<int32_t>(ChunkBytes));
    _savedBytes = _bytes.size();
}

JournalError RunJournal::LoadFrom(const ISaveStore& store, std::string_view prefix) {
    std::vector<uint8_t> bytes;
    JournalError e = ReadStored(store, prefix, bytes);
    if (!e.IsOk()) return e;
    e = Resume(std::move(bytes));
    if (!e.IsOk()) return e;
    // Chunks of another size (written by another version) are all rewritten by the next flush.
    if (store.GetInt(Key(prefix, "ChunkBytes"), 0) != static_cast<int32_t>(ChunkBytes)) return e;
    // Marks the stored chunks as this journal's own, so the next SaveTo to the same store and
    // prefix adds to them instead of clearing and rewriting.
    _saved = true;
    _savedStore = &store;
    _savedPrefix = std::string(prefix);
    _savedBytes = _bytes.size();
    return e;
}

// Hands out bytes only when every check has passed; after any error the output vector is empty.
JournalError RunJournal::ReadStored(const ISaveStore& store, std::string_view prefix, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!HasStored(store, prefix)) return MakeError(JournalStatus::Missing, "没有保存的对局记录。");
    const auto corrupt = [](const std::string& what) {
        return MakeError(JournalStatus::Corrupt, "保存的对局记录已损坏：" + what + "。");
    };
    const int32_t length = store.GetInt(Key(prefix, "Bytes"), -1);
    const int32_t chunk = store.GetInt(Key(prefix, "ChunkBytes"), static_cast<int32_t>(ChunkBytes));
    if (length < 0) return corrupt("长度不对");
    if (static_cast<size_t>(length) > MaxBytes) return MakeError(JournalStatus::TooLarge, TooLargeText());
    // A multiple of three makes each full chunk end on a whole base64 group, so only the final
    // chunk can need padding. The bounds also keep the division and the loop step below away from
    // zero.
    if (chunk < MinChunkBytes || chunk > MaxChunkBytes || chunk % 3 != 0) return corrupt("分块大小不对");
    if (!store.HasKey(Key(prefix, "Crc"))) return corrupt("缺少校验和");

    const size_t total = static_cast<size_t>(length);
    const size_t chunkBytes = static_cast<size_t>(chunk);
    std::vector<uint8_t> out;
    out.reserve(total);  // checked against MaxBytes above
    for (size_t at = 0; at < total; at += chunkBytes) {
        const size_t index = at / chunkBytes;
        const std::string key = ChunkKey(prefix, index);
        if (!store.HasKey(key)) {
            return MakeError(JournalStatus::Truncated, "保存的对局记录缺了第 " + std::to_string(index) + " 块。");
        }
        const std::string text = store.GetString(key, "");
        const size_t n = std::min(chunkBytes, total - at);
        // The text length alone is not enough: for n = 3, "TQ==" has the expected four characters
        // but yields one byte. The running size catches this.
        if (text.size() != Base64Length(n) || !Base64Decode(text, out) || out.size() != at + n) {
            return corrupt("第 " + std::to_string(index) + " 块不对");
        }
    }
    if (BitCast<int32_t>(Crc32(out)) != store.GetInt(Key(prefix, "Crc"), 0)) return corrupt("校验和不符");
    bytes = std::move(out);
    return JournalError::Ok();
}

bool RunJournal::HasStored(const ISaveStore& store, std::string_view prefix) {
    // The length key stands for the whole record; SaveTo writes it once the chunks are in.
    return store.HasKey(Key(prefix, "Bytes"));
}

void RunJournal::Clear(ISaveStore& store, std::string_view prefix) {
    // Chunks are numbered from 0 without gaps; the bound only matters for a damaged store.
    constexpr size_t MaxChunks = MaxBytes / MinChunkBytes + 1;
    for (size_t i = 0; i < MaxChunks; ++i) {
        const std::string key = ChunkKey(prefix, i);
        // Stops at the first missing index, so chunks beyond a gap are not looked for.
        if (!store.HasKey(key)) break;
        store.DeleteKey(key);
    }
    store.DeleteKey(Key(prefix, "Bytes"));
    store.DeleteKey(Key(prefix, "Crc"));
    store.DeleteKey(Key(prefix, "ChunkBytes"));
}

// ---- replaying ----

JournalPlayer::JournalPlayer() = default;
JournalPlayer::~JournalPlayer() = default;

JournalError JournalPlayer::Open(std::span<const uint8_t> bytes, std::string_view gameVersion, uint64_t fingerprint) {
    // The old run goes first, since it points at _profile and _settings, which are overwritten
    // further down. With _done set as well, Step does nothing unless this call succeeds.
    _run.reset();
    _reader.reset();
    _done = true;
    _frameIndex = 0;
    _pendingLeft = 0;
    // Reads through the entire journal before any run is built, so damage near the end is found
    // without replaying up to it.
    _error = InspectJournal(bytes, _info);
    if (_error.IsOk()) _error = CheckJournalBuild(_info.Header, gameVersion, fingerprint);
    if (!_error.IsOk()) return _error;

    // Keeps its own copy, so the caller's bytes may go away after Open. The reader looks into this
    // copy, which must not change while the reader exists.
    _bytes.assign(bytes.begin(), bytes.end());
    _reader = std::make_unique<JournalReader>(_bytes);
    const JournalHeader& h = _info.Header;
    _profile = h.CreationProfile();
    _settings = GameSettings{};
    // The run gets pointers to this player's profile and settings, so both must be filled before
    // it is built and must live as long as it uses them.
    _run = std::make_unique<RunState>(h.Seed, h.Ascension, &_profile, &_settings, h.Endless);
    _done = false;
    return _error;
}

// Advances the run by exactly one update and returns true, applying the events recorded before
// that frame in the same call. Events after the last frame are applied by the call that then
// returns false.
bool JournalPlayer::Step() {
    if (_done || _run == nullptr || _reader == nullptr) return false;
    for (;;) {
        if (_pendingLeft > 0) {
            --_pendingLeft;
            // Set before Update so the run sees the shake setting that was recorded for this very
            // frame.
            _settings.ShakeOn = _pending.Frame.Shake();
            _run->Update(_pending.Frame.Input(), _pending.Frame.Dt);
            ++_frameIndex;
            return true;
        }
        _pending = _reader->Next();
        switch (_pending.What) {
            // Only loads the counter; the loop comes round and plays the first repeat at once.
            case JournalReader::Kind::Frame: _pendingLeft = _pending.Repeat; break;
            case JournalReader::Kind::Event:
                if (!ApplyJournalEvent(*_run, _pending.Event, _pending.Arg)) {
                    _error = MakeError(JournalStatus::Diverged,
                                       "对局记录与重建的对局不一致（第 " + std::to_string(_frameIndex) + " 帧之后）。");
                    _done = true;
                    return false;
                }
                break;
            case JournalReader::Kind::Failed: _error = _reader->Error(); [[fallthrough]];
            // An ordinary end, with or without an End record, leaves _error untouched. Callers
            // need Error() to tell it from a failure, because Step returns false for both.
            case JournalReader::Kind::End:
            case JournalReader::Kind::Finished: _done = true; return false;
        }
    }
}

// Swaps the player's own profile and settings for the caller's, since the run is about to outlive
// this player. Afterwards the player holds no run, Step returns false, and the result is null if
// Open had failed.
std::unique_ptr<RunState> JournalPlayer::TakeRun(MetaProgress* meta, GameSettings* settings) {
    _done = true;
    if (_run != nullptr) {
        _run->Meta = meta;
        _run->Settings = settings;
    }
    return std::move(_run);
}

ReplayResult ReplayJournal(std::span<const uint8_t> bytes, const ReplayOptions& options) {
    ReplayResult result;
    JournalPlayer player;
    result.Error = player.Open(bytes, options.GameVersion, options.Fingerprint);
    // Filled in before the error is looked at, so a caller can show the header of a journal that
    // could not be opened. Run is set only on full success.
    result.Info = player.Info();
    if (!result.Error.IsOk()) return result;
    // Nobody listens to a restore: the sounds are dropped as they come.
    while (player.Step()) player.Run()->SfxEvents.clear();
    result.Error = player.Error();
    if (!result.Error.IsOk()) return result;
    result.Run = player.TakeRun(options.Meta, options.Settings);
    // The final Step may have applied trailing events and then returned false, so their sounds
    // were not cleared by the loop body.
    result.Run->SfxEvents.clear();
    return result;
}

}  // namespace Halvane::Core
