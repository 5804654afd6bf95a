/*
 * Turns raw text into either a trimmed name or one reason for refusing it. Check decodes the text
 * into code points that remember their byte offsets, trims and judges those, and only then cuts
 * the accepted bytes out of the input. The order of the steps decides which reason is given when
 * several apply.
 */
#include "core/board/DisplayName.hpp"

#include <vector>

#include "core/board/Json.hpp"

namespace Halvane::Core {

namespace {

// Tab, line feed and U+0085 are control characters too: trimmed at the ends, refused between other
// characters.
bool IsSpace(char32_t c) {
    return c == U' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool IsBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Not part of IsSpace, so one at either end is refused rather than trimmed.
bool IsSeparator(char32_t c) { return c == 0x2028 || c == 0x2029; }

}  // namespace

DisplayName DisplayName::Check(std::string_view text) {
    DisplayName result;
    if (text.size() > MaxTextBytes) {
        result.Fault = Problem::TooLong;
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
        if (!NextUtf8(text, i, cp)) {
            result.Fault = Problem::BadText;
            return result;
        }
        chars.push_back({cp, begin, i});
    }
    size_t first = 0;
    size_t last = chars.size();
    while (first < last && IsSpace(chars[first].Cp)) ++first;
    while (last > first && IsSpace(chars[last - 1].Cp)) --last;
    if (first == last) {
        result.Fault = Problem::Empty;
        return result;
    }
    // The first offending character settles the reason, before the length is judged: 20 letters
    // with a tab between them give Control, not TooLong.
    for (size_t k = first; k < last; ++k) {
        const char32_t c = chars[k].Cp;
        const Problem fault = IsControl(c)       ? Problem::Control
                              : IsBidiControl(c) ? Problem::Direction
                              : IsSeparator(c)   ? Problem::LineBreak
                                                 : Problem::None;
        if (fault != Problem::None) {
            result.Fault = fault;
            return result;
        }
    }
    if (last - first > MaxChars) {
        result.Fault = Problem::TooLong;
        return result;
    }
    // Offsets count bytes: in " é " the letter begins at 1 and ends at 3, so substr(1, 2) is
    // taken.
    result.Name = std::string(text.substr(chars[first].Begin, chars[last - 1].End - chars[first].Begin));
    return result;
}

}  // namespace Halvane::Core
