#pragma once
// The journal's building blocks, shared by its reader and its writer and used by nothing else: the record
// tags, varints and zigzag numbers, the order-preserving float keys, CRC-32, the header texts' check and
// the error lines. The layout itself is described in JournalFormat.hpp. The small readers and writers are
// inline: the reader calls them for every field of every record.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/foundation/Bits.hpp"
#include "core/foundation/InputFrame.hpp"
#include "core/journal/JournalFormat.hpp"

namespace Halvane::Core::JournalCodec {

inline constexpr std::array<uint8_t, 4> Magic = {'H', 'V', 'R', 'J'};

// Record tags.
inline constexpr uint8_t TagFrameMask = 0x7F;  // 0x01..0x7F: a changed frame, the low bits say which fields
inline constexpr uint8_t TagLongRepeat = 0x80;
inline constexpr uint8_t TagShortRepeatMax = 0xBF;
inline constexpr int64_t ShortRepeatMax = TagShortRepeatMax - TagLongRepeat;  // 63
inline constexpr uint8_t TagPickBoon = 0xC0;
inline constexpr uint8_t TagSkipBoon = 0xC1;
inline constexpr uint8_t TagBuyShop = 0xC2;
inline constexpr uint8_t TagCloseShop = 0xC3;
inline constexpr uint8_t TagStickFrames = 0xC8;  // version 2
inline constexpr uint8_t TagFloatFrames = 0xC9;  // version 2
inline constexpr uint8_t TagEnd = 0xE0;

// Which fields a changed frame carries.
inline constexpr uint8_t FieldButtons = 1u << 0;
inline constexpr uint8_t FieldMoveX = 1u << 1;
inline constexpr uint8_t FieldMoveY = 1u << 2;
inline constexpr uint8_t FieldAimX = 1u << 3;
inline constexpr uint8_t FieldAimY = 1u << 4;
inline constexpr uint8_t FieldAimDir = 1u << 5;
inline constexpr uint8_t FieldDt = 1u << 6;
// The fields a stick gives, stored as grid steps in stick frames.
inline constexpr uint8_t StickFields = FieldMoveX | FieldMoveY | FieldAimDir;

inline constexpr uint8_t EndlessFlag = 1u << 0;
inline constexpr int32_t MaxEventArg = 255;  // card and ware indices
inline constexpr size_t MaxVarintBytes = 5;
// The longest frame record: the tag, the buttons and seven fields of at most five bytes each (a switch
// between float and stick frames before it is one byte more).
inline constexpr size_t MaxFrameRecordBytes = 1 + 7 * MaxVarintBytes + MaxVarintBytes;
inline constexpr size_t SwitchRecordBytes = 1;
inline constexpr size_t MaxRepeatRecordBytes = 1 + MaxVarintBytes;
inline constexpr size_t MaxEventRecordBytes = 1 + MaxVarintBytes;
inline constexpr size_t EndRecordBytes = 6;

// ---- checksum: CRC-32 (the zlib one) ----

// Kept as its running register: start from CrcStart, read the value with ~.
inline constexpr uint32_t CrcStart = 0xFFFFFFFFu;

// Eight bytes a step (a journal being continued is some megabytes, checked twice).
uint32_t CrcUpdate(uint32_t state, std::span<const uint8_t> bytes);

inline uint32_t Crc32(std::span<const uint8_t> bytes) { return ~CrcUpdate(CrcStart, bytes); }

// ---- numbers ----

inline uint32_t ZigZag(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    return (u << 1) ^ (v < 0 ? 0xFFFFFFFFu : 0u);
}

inline int32_t UnZigZag(uint32_t u) { return static_cast<int32_t>((u >> 1) ^ (0u - (u & 1u))); }

// An integer key with the order of the float values (every bit pattern, NaNs included, maps to
// exactly one key and back), so that nearby floats differ by small numbers.
inline uint32_t FloatKey(float f) {
    const uint32_t b = FloatBits(f);
    return (b & 0x80000000u) != 0 ? ~b : b | 0x80000000u;
}

inline float KeyFloat(uint32_t k) {
    const uint32_t b = (k & 0x80000000u) != 0 ? k & 0x7FFFFFFFu : ~k;
    return BitCast<float>(b);
}

// Wrapping differences, so every pair of values has one.
inline int32_t Delta(uint32_t now, uint32_t before) { return static_cast<int32_t>(now - before); }
inline uint32_t Undelta(uint32_t before, int32_t d) { return before + static_cast<uint32_t>(d); }

inline void PutVarint(std::vector<uint8_t>& out, uint64_t v) {
    while (v >= 0x80u) {
        out.push_back(static_cast<uint8_t>(v | 0x80u));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

inline void PutZigZag(std::vector<uint8_t>& out, int32_t v) { PutVarint(out, ZigZag(v)); }

inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// ---- the stick grid (stick frames) ----

inline constexpr int32_t AxisSteps = InputFrame::AxisSteps;

// The value's step, when the value lies exactly on the grid in [−1, 1] (−0 does not: it would come back
// as +0).
inline bool GridStep(float v, int32_t& step) {
    if (!(v >= -1.0f && v <= 1.0f) || FloatBits(v) == 0x80000000u) return false;
    const float t = v * static_cast<float>(AxisSteps);  // exact: a power of two
    if (t != std::floor(t)) return false;
    step = static_cast<int32_t>(t);
    return true;
}

// The step nearest any value: where a stick field's difference is taken from.
inline int32_t NearestStep(float v) {
    if (std::isnan(v)) return 0;
    const float c = std::clamp(v, -1.0f, 1.0f);
    return static_cast<int32_t>(std::nearbyint(c * static_cast<float>(AxisSteps)));
}

inline float StepValue(int32_t step) { return static_cast<float>(step) / static_cast<float>(AxisSteps); }

// Bounds-checked reads over a span; each returns false at the end of the bytes or a malformed number.
struct ByteCursor {
    std::span<const uint8_t> Bytes;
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
        if (Pos > Bytes.size() || Bytes.size() - Pos < static_cast<size_t>(bytes)) return false;
        out = 0;
        for (int i = 0; i < bytes; ++i) out |= static_cast<uint64_t>(Bytes[Pos++]) << (8 * i);
        return true;
    }
};

// ---- texts ----

// Valid UTF-8 without control characters: the version text is shown to the player.
bool IsCleanText(std::span<const uint8_t> s);

inline std::span<const uint8_t> TextBytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// ---- error lines ----

inline JournalError MakeError(JournalStatus status, std::string message) {
    return JournalError{status, std::move(message)};
}
// "（第 12 字节）": where in the bytes a fault was found.
std::string AtByte(size_t pos);
std::string TooLargeText();
std::string HexFingerprint(uint64_t v);

}  // namespace Halvane::Core::JournalCodec
