#include "server/DisplayName.hpp"

#include <cstdint>
#include <vector>

namespace Halvane::Server {

namespace {

// Decodes one UTF-8 sequence at text[i]; false for anything but the shortest form of a scalar value.
bool NextCodePoint(std::string_view text, size_t& i, char32_t& cp) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t b0 = byte(i);
    size_t n = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        i += 1;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        n = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        return false;
    }
    if (i + n >= text.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
        const uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
    return true;
}

bool IsSpace(char32_t c) {
    return c == U' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool IsBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

DisplayName DisplayName::Check(std::string_view text) {
    DisplayName result;
    // Far longer than any name even with generous white space around it: not worth reading.
    if (text.size() > MaxTextBytes) {
        result.Reason = "The name is longer than 16 characters.";
        return result;
    }
    struct Char {
        char32_t Cp;
        size_t Begin, End;
    };
    std::vector<Char> chars;
    for (size_t i = 0; i < text.size();) {
        const size_t begin = i;
        char32_t cp = 0;
        if (!NextCodePoint(text, i, cp)) {
            result.Reason = "The name is not valid UTF-8 text.";
            return result;
        }
        chars.push_back({cp, begin, i});
    }
    size_t first = 0;
    size_t last = chars.size();
    while (first < last && IsSpace(chars[first].Cp)) ++first;
    while (last > first && IsSpace(chars[last - 1].Cp)) --last;
    if (first == last) {
        result.Reason = "The name is empty.";
        return result;
    }
    for (size_t k = first; k < last; ++k) {
        const char32_t c = chars[k].Cp;
        if (IsControl(c)) {
            result.Reason = "The name contains a control character.";
            return result;
        }
        if (IsBidiControl(c)) {
            result.Reason = "The name contains a character that reverses the direction of text.";
            return result;
        }
        if (c == 0x2028 || c == 0x2029) {
            result.Reason = "The name contains a line break.";
            return result;
        }
    }
    if (last - first > MaxChars) {
        result.Reason = "The name is longer than 16 characters.";
        return result;
    }
    result.Name = std::string(text.substr(chars[first].Begin, chars[last - 1].End - chars[first].Begin));
    return result;
}

}  // namespace Halvane::Server
