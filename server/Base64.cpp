/*
 * Turns bytes into base64 text and back, matching three bytes with four characters at a time. Both
 * directions share one alphabet: the encoder indexes it, and the decoder uses a reverse table
 * built from it at compile time. The decoder checks the length before it allocates and gives
 * nothing at the first fault, even with part of the output built.
 */
#include "server/Base64.hpp"

#include <array>

namespace Halvane::Server {

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> DecodeTable() {
    std::array<int8_t, 256> t{};
    // -1 marks a character outside the alphabet, and "=" is one of them.
    for (auto& v : t) v = -1;
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(Alphabet[i])] = static_cast<int8_t>(i);
    return t;
}

}  // namespace

std::string Base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6) out.push_back(Alphabet[(v >> s) & 63]);
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t v = uint32_t{bytes[i]} << 16;
        if (rest == 2) v |= uint32_t{bytes[i + 1]} << 8;
        out.push_back(Alphabet[(v >> 18) & 63]);
        out.push_back(Alphabet[(v >> 12) & 63]);
        out.push_back(rest == 2 ? Alphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text, size_t maxBytes) {
    static constexpr std::array<int8_t, 256> Table = DecodeTable();
    if (text.size() % 4 != 0) return std::nullopt;
    size_t pad = 0;
    if (!text.empty() && text.back() == '=') pad = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    // "TQ==" gives 4 / 4 * 3 - 2 = 1 byte. Empty text gives an empty vector, not nothing.
    const size_t length = text.size() / 4 * 3 - pad;
    if (length > maxBytes) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(length);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            int8_t d = Table[static_cast<unsigned char>(c)];
            // "=" stands for six zero bits in the padded places; anywhere else it keeps its -1 and
            // is refused.
            if (c == '=' && last && k >= 4 - pad) d = 0;
            if (d < 0) return std::nullopt;
            v = (v << 6) | static_cast<uint32_t>(d);
        }
        out.push_back(static_cast<uint8_t>(v >> 16));
        if (!last || pad < 2) out.push_back(static_cast<uint8_t>(v >> 8));
        if (!last || pad < 1) out.push_back(static_cast<uint8_t>(v));
        // The bits the padding leaves over must be zero.
        if (last && pad == 1 && (v & 0xFFu) != 0) return std::nullopt;
        // "TR==" leaves 0x1000 here and is refused; "TQ==" leaves 0.
        if (last && pad == 2 && (v & 0xFFFFu) != 0) return std::nullopt;
    }
    return out;
}

}  // namespace Halvane::Server
