/*
 * Computes a running CRC-32, checks that bytes are UTF-8 without ASCII control characters, and
 * formats text for messages. Only the CRC tables outlive a call, so a checksum over several pieces
 * is carried by the caller, who passes each result into the next CrcUpdate in byte order.
 */
#include "core/journal/JournalCodec.hpp"

#include <array>
#include <cstdio>

namespace Halvane::Core::JournalCodec {

namespace {

// The zlib CRC-32 (reflected, polynomial 0xEDB88320) eight bytes at a time: Tables[0] is the byte-wise
// table, Tables[k][b] the register after byte b and then k zero bytes. Made once, on first use.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

const CrcTables& Tables() {
    static const CrcTables tables = [] {
        CrcTables t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (size_t k = 1; k < t.size(); ++k) {
            for (size_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
        }
        return t;
    }();
    return tables;
}

// Assembled byte by byte, so neither the host's byte order nor the alignment of `p` matters.
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

// Works on the raw register: the standard CRC-32's inversions before the first byte and after the
// last are left to the caller, which lets pieces chain. An empty span returns `state` unchanged.
uint32_t CrcUpdate(uint32_t state, std::span<const uint8_t> bytes) {
    const CrcTables& t = Tables();
    const uint8_t* p = bytes.data();
    size_t n = bytes.size();
    for (; n >= 8; n -= 8, p += 8) {
        const uint32_t lo = Le32(p) ^ state;
        const uint32_t hi = Le32(p + 4);
        // The block's first byte has seven more behind it, so it looks up t[7]; the last has none
        // and uses t[0].
        state = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^
                t[3][hi & 0xFFu] ^ t[2][(hi >> 8) & 0xFFu] ^ t[1][(hi >> 16) & 0xFFu] ^ t[0][hi >> 24];
    }
    for (; n > 0; --n, ++p) state = t[0][(state ^ *p) & 0xFFu] ^ (state >> 8);
    return state;
}

bool IsCleanText(std::span<const uint8_t> s) {
    size_t i = 0;
    while (i < s.size()) {
        const uint8_t c = s[i];
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F) return false;
            ++i;
            continue;
        }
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
        // A sequence cut off by the end is refused before its continuation bytes are read.
        if (i + n >= s.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            if ((s[i + k] & 0xC0u) != 0x80u) return false;
            cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }
        static constexpr uint32_t Least[] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, surrogates and values past U+10FFFF: E0 80 AF decodes to 0x2F,
        // below the 0x800 a three-byte form must reach.
        if (cp < Least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

std::string AtByte(size_t pos) { return "（第 " + std::to_string(pos) + " 字节）"; }

std::string TooLargeText() {
    return "对局记录过大：超过 " + std::to_string(JournalFormat::MaxFrames) + " 帧、" +
           std::to_string(JournalFormat::MaxEvents) + " 次操作或 " + std::to_string(JournalFormat::MaxBytes >> 20) +
           " MiB 的上限。";
}

// Zero-padded to 16 digits, so 255 gives 0x00000000000000ff; prefix and terminator make it 19
// chars.
std::string HexFingerprint(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof(text), "0x%016llx", static_cast<unsigned long long>(v));
    return text;
}

}  // namespace Halvane::Core::JournalCodec
