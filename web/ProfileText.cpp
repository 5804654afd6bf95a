/*
 * Turns a set of stored values into one line-based text and back. Write puts out a versioned first
 * line, a line for each kind of value a key holds, and a closing line with their count. Escaping
 * keeps spaces and line breaks out of keys and texts, so the reader can split on both without
 * quoting. Read checks the first line, feeds the lines after it to ReadValueLine, and lets the
 * closing line decide whether the text is whole. Damage does not empty the result: the values that
 * parsed stay in it beside the verdict.
 */
#include "web/ProfileText.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace Halvane::WebLayer {

namespace {

constexpr std::string_view Header = "halvane-profile ";
constexpr std::string_view Hex = "0123456789ABCDEF";

// The length of the valid UTF-8 sequence starting at s[i], or 0 when none starts there.
size_t Utf8Length(std::string_view s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    uint32_t min = 0;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII. `min` is the
    // smallest code point that needs `n` bytes, for the overlong check at the end.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    uint32_t cp = b & (0x7Fu >> n);
    for (size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3Fu);
    }
    // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not valid UTF-8.
    if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return n;
}

// Appends to `out` without clearing it, so Write can build a line in place. Valid UTF-8 passes
// through unchanged and stray bytes become %XX, which keeps the output valid UTF-8 while Unescape
// still restores the exact bytes. "a b%" becomes "a%20b%25".
void Escape(std::string_view raw, std::string& out) {
    for (size_t i = 0; i < raw.size();) {
        const auto b = static_cast<unsigned char>(raw[i]);
        if (b >= 0x80) {
            const size_t n = Utf8Length(raw, i);
            if (n > 0) {
                out.append(raw.substr(i, n));
                i += n;
                continue;
            }
        }
        // A byte of 0x80 or more gets here only when no valid sequence starts at it. Escaping NUL
        // as %00 matters too, because the text is handed to the storage as a C string.
        if (b <= 0x20 || b == '%' || b == 0x7F || b >= 0x80) {
            out.push_back('%');
            out.push_back(Hex[b >> 4]);
            out.push_back(Hex[b & 0xF]);
        } else {
            out.push_back(static_cast<char>(b));
        }
        ++i;
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reverses Escape, also taking lowercase hex digits. On false, `out` holds only the part decoded
// so far and must not be used.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        // Both digits must be there: "%4" fails, "%41" gives "A".
        if (i + 2 >= text.size()) return false;
        const int hi = HexDigit(text[i + 1]);
        const int lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

bool ParseInt(std::string_view text, int64_t min, int64_t max, int64_t& out) {
    // Twenty characters are just enough for the lowest int64_t, -9223372036854775808.
    if (text.empty() || text.size() > 20) return false;
    const std::string s(text);
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it on success, so an older error would
    // otherwise reject a good number.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size() || v < min || v > max) return false;
    out = v;
    return true;
}

bool ParseFloat(std::string_view text, float& out) {
    if (text.empty() || text.size() > 40) return false;
    const std::string s(text);
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return false;
    out = v;  // a value beyond float's range reads as infinity, as the game's own clamps expect
    return true;
}

// The complete lines of the text: each ends in a newline. What follows the last newline is a line cut
// off by a text cut short (or no line at all).
std::vector<std::string_view> CompleteLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t pos = 0;
    for (size_t nl = text.find('\n'); nl != std::string_view::npos; nl = text.find('\n', pos)) {
        lines.push_back(text.substr(pos, nl - pos));
        pos = nl + 1;
    }
    return lines;
}

// One value line into `values`; false when it cannot be read (its value is then left out).
bool ReadValueLine(std::string_view line, StoredValues& values) {
    if (line.size() < 4 || line[1] != ' ') return false;
    // An escaped key holds no space, so the first one after the kind letter ends the key.
    const size_t space = line.find(' ', 2);
    std::string key;
    std::string value;
    if (space == std::string_view::npos || !Unescape(line.substr(2, space - 2), key) ||
        !Unescape(line.substr(space + 1), value)) {
        return false;
    }
    // Numbers are parsed from the text as it stands, not from the unescaped copy, so "%31" is not
    // read as 1.
    const std::string_view raw = line.substr(space + 1);
    const auto found = values.find(key);
    StoredValue v = found != values.end() ? found->second : StoredValue{};
    switch (line[0]) {
        case 'i': {
            int64_t n = 0;
            if (v.HasInt ||
                !ParseInt(raw, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), n)) {
                return false;
            }
            v.HasInt = true;
            v.Int = n;
            break;
        }
        case 'f': {
            float f = 0.0f;
            if (v.HasFloat || !ParseFloat(raw, f)) return false;
            v.HasFloat = true;
            v.Float = static_cast<double>(f);
            break;
        }
        case 't':
            if (v.HasText) return false;
            v.HasText = true;
            v.Text = std::move(value);
            break;
        default: return false;
    }
    values[key] = std::move(v);
    return true;
}

}  // namespace

// An entry with none of the three kinds set leaves no line, so its key is gone after a round trip.
std::string ProfileText::Write(const StoredValues& values) {
    std::string out(Header);
    out += std::to_string(Version);
    out += '\n';
    size_t count = 0;
    for (const auto& [key, v] : values) {
        if (v.HasInt) {
            out += "i ";
            Escape(key, out);
            out += ' ';
            out += std::to_string(v.Int);
            out += '\n';
            ++count;
        }
        if (v.HasFloat) {
            char number[48];
            // Nine significant digits bring any finite float back exactly: 0.1 is written as
            // 0.100000001 and reads as the same float. The value is narrowed first because
            // ParseFloat reads a float.
            std::snprintf(number, sizeof number, "%.9g", static_cast<double>(static_cast<float>(v.Float)));
            out += "f ";
            Escape(key, out);
            out += ' ';
            out += number;
            out += '\n';
            ++count;
        }
        if (v.HasText) {
            out += "t ";
            Escape(key, out);
            out += ' ';
            Escape(v.Text, out);
            out += '\n';
            ++count;
        }
    }
    // Counts lines, not keys: a key with both an integer and a text adds two.
    out += "end " + std::to_string(count) + "\n";
    return out;
}

// `values` is emptied first and stays empty for Newer, since that verdict comes before any value
// line is read. Versions from 1 up to Version are all read by the same rules.
ProfileText::Verdict ProfileText::Read(std::string_view text, StoredValues& values) {
    values.clear();
    const std::vector<std::string_view> lines = CompleteLines(text);
    // Without its first line this is no profile of ours: nothing in it can be trusted.
    if (lines.empty() || !lines[0].starts_with(Header)) return Verdict::Damaged;
    int64_t version = 0;
    if (!ParseInt(lines[0].substr(Header.size()), 1, std::numeric_limits<int32_t>::max(), version)) {
        return Verdict::Damaged;
    }
    if (version > Version) return Verdict::Newer;

    bool damaged = false;
    size_t count = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // Cannot be mistaken for a value line, whose second character is a space.
        if (line.starts_with("end ")) {
            int64_t n = -1;
            // The closing line must be the last and must count every value line; what follows it is
            // not part of the profile.
            const bool counted =
                ParseInt(line.substr(4), 0, std::numeric_limits<int32_t>::max(), n) && static_cast<size_t>(n) == count;
            // The index alone would miss an unterminated tail, which CompleteLines drops: in "end
            // 2\nab" the closing line is the last complete one, yet text follows it.
            const bool last = i + 1 == lines.size() && text.back() == '\n';
            return !damaged && counted && last ? Verdict::Ok : Verdict::Damaged;
        }
        if (ReadValueLine(line, values)) {
            ++count;
        } else {
            // Reading goes on after a bad line so that the values behind it are still recovered;
            // the flag keeps the verdict at Damaged even if the count matches.
            damaged = true;
        }
    }
    return Verdict::Damaged;  // no closing line: cut short
}

}  // namespace Halvane::WebLayer
