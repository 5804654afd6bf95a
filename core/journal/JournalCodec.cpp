#include "core/journal/JournalCodec.hpp"

#include <cstdio>

namespace Halvane::Core::JournalCodec {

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
        if (i + n >= s.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            if ((s[i + k] & 0xC0u) != 0x80u) return false;
            cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }
        static constexpr uint32_t Least[] = {0, 0x80, 0x800, 0x10000};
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

std::string HexFingerprint(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof(text), "0x%016llx", static_cast<unsigned long long>(v));
    return text;
}

}  // namespace Halvane::Core::JournalCodec
