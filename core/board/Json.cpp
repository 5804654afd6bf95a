/*
 * Reads JSON text into a tree of JsonValue by recursive descent, and writes strings back as JSON.
 * ParseJson checks the size and hands the text to one Reader, whose methods share a cursor: each
 * starts at it and, on success, leaves it just past what was read. A false from any of them
 * abandons the whole parse, so cursor and half-filled values need no undoing. NextUtf8 is the one
 * decoder behind reading, writing and the validity check, so all three agree on what valid text
 * is.
 */
#include "core/board/Json.hpp"

#include <utility>

namespace Halvane::Core {

// After a false return cp may hold a partly built value and must not be used.
bool NextUtf8(std::string_view text, size_t& i, char32_t& cp) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t b0 = byte(i);
    size_t n = 0;
    // The smallest code point that needs this many bytes. It catches overlong forms: C0 80 decodes
    // to 0, which is below 0x80.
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
    // n counts the bytes after the first, so a three-byte lead (n = 2) with only two bytes left is
    // refused before anything past the end is read.
    if (n >= text.size() - i) return false;
    for (size_t k = 1; k <= n; ++k) {
        const uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80) return false;
        // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
    return true;
}

namespace {

// Does no checking of its own: the caller must pass a scalar value, which Escaped ensures by
// refusing lone surrogates and joining pairs.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Good for one parse, since the cursor and the value count are not reset. It keeps a view and a
// reference, so text and limits must outlive it.
class Reader {
public:
    Reader(std::string_view text, const JsonLimits& limits) : _text(text), _limits(limits) {}

    std::optional<JsonValue> Document() {
        JsonValue v;
        SkipSpace();
        if (!Value(v, 0)) return std::nullopt;
        SkipSpace();
        // Anything after the one value refuses the text, as in "1 2".
        if (_pos != _text.size()) return std::nullopt;
        return v;
    }

private:
    bool AtEnd() const { return _pos >= _text.size(); }
    char Peek() const { return _text[_pos]; }

    void SkipSpace() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++_pos;
    }

    // substr stops at the end of the text, so a cut-off word simply compares unequal. What follows
    // the word is left to the caller: in "truex" the x is refused as neither a separator nor the
    // end.
    bool Literal(std::string_view word) {
        if (_text.substr(_pos, word.size()) != word) return false;
        _pos += word.size();
        return true;
    }

    // depth is the number of arrays and objects around this value, so only the two container cases
    // add one. The end is tested before Peek, which does no check itself.
    bool Value(JsonValue& v, int32_t depth) {
        if (++_values > _limits.MaxValues || AtEnd()) return false;
        switch (Peek()) {
            case '{': return Object(v, depth + 1);
            case '[': return Array(v, depth + 1);
            case '"': v.What = JsonValue::Kind::String; return String(v.Text);
            case 't': v.What = JsonValue::Kind::Bool, v.Flag = true; return Literal("true");
            case 'f': v.What = JsonValue::Kind::Bool, v.Flag = false; return Literal("false");
            case 'n': v.What = JsonValue::Kind::Null; return Literal("null");
            // Also takes every character that can start no value; Number refuses it for want of a
            // digit.
            default: return Number(v);
        }
    }

    bool Object(JsonValue& v, int32_t depth) {
        // Bounds the recursion. With MaxDepth 16 the outermost container is at depth 1 and a
        // seventeenth level is refused.
        if (depth > _limits.MaxDepth) return false;
        // Must be set before the members are read: Find answers nullptr for any other kind, and
        // the duplicate check would then let every name through.
        v.What = JsonValue::Kind::Object;
        ++_pos;  // '{'
        SkipSpace();
        if (!AtEnd() && Peek() == '}') {
            ++_pos;
            return true;
        }
        for (;;) {
            SkipSpace();
            if (AtEnd() || Peek() != '"') return false;
            JsonMember m;
            if (!String(m.Name)) return false;
            if (v.Find(m.Name) != nullptr) return false;  // one meaning per text: no name twice
            SkipSpace();
            if (AtEnd() || Peek() != ':') return false;
            ++_pos;
            SkipSpace();
            if (!Value(m.Value, depth)) return false;
            v.Members.push_back(std::move(m));
            SkipSpace();
            if (AtEnd()) return false;
            if (Peek() == '}') {
                ++_pos;
                return true;
            }
            if (Peek() != ',') return false;
            // The next round insists on a quote, so a comma before the closing brace is refused.
            ++_pos;
        }
    }

    bool Array(JsonValue& v, int32_t depth) {
        if (depth > _limits.MaxDepth) return false;
        v.What = JsonValue::Kind::Array;
        ++_pos;  // '['
        SkipSpace();
        if (!AtEnd() && Peek() == ']') {
            ++_pos;
            return true;
        }
        for (;;) {
            SkipSpace();
            JsonValue item;
            // After a comma a closing bracket lands here as a value and fails, which rules out
            // trailing commas.
            if (!Value(item, depth)) return false;
            v.Items.push_back(std::move(item));
            SkipSpace();
            if (AtEnd()) return false;
            if (Peek() == ']') {
                ++_pos;
                return true;
            }
            if (Peek() != ',') return false;
            ++_pos;
        }
    }

    // Takes exactly four digits of either case, high digit first: "20aC" gives 0x20AC.
    bool Hex4(char32_t& unit) {
        if (_text.size() - _pos < 4) return false;
        unit = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = _text[_pos++];
            unit <<= 4;
            if (c >= '0' && c <= '9') {
                unit |= static_cast<char32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                unit |= static_cast<char32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                unit |= static_cast<char32_t>(c - 'A' + 10);
            } else {
                return false;
            }
        }
        return true;
    }

    // After "\u": one code point, a surrogate pair whole.
    bool Escaped(std::string& out) {
        char32_t unit = 0;
        if (!Hex4(unit)) return false;
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;  // a low half alone
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            char32_t low = 0;
            if (!Literal("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        if (unit == 0) return false;  // no text of the board holds a NUL
        AppendUtf8(out, unit);
        return true;
    }

    // Appends to out, so callers pass an empty string. On failure out keeps what was decoded so
    // far.
    bool String(std::string& out) {
        ++_pos;  // '"'
        while (!AtEnd()) {
            const char c = Peek();
            if (c == '"') {
                ++_pos;
                return true;
            }
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and
            // would be refused as control characters.
            if (static_cast<uint8_t>(c) < 0x20) return false;
            if (c == '\\') {
                if (_text.size() - _pos < 2) return false;
                const char e = _text[_pos + 1];
                _pos += 2;
                switch (e) {
                    case '"': out += '"'; break;
                    case '\\': out += '\\'; break;
                    case '/': out += '/'; break;
                    case 'b': out += '\b'; break;
                    case 'f': out += '\f'; break;
                    case 'n': out += '\n'; break;
                    case 'r': out += '\r'; break;
                    case 't': out += '\t'; break;
                    case 'u':
                        if (!Escaped(out)) return false;
                        break;
                    default: return false;
                }
                continue;
            }
            // Copies the source bytes of one whole character, so a multi-byte sequence is checked
            // before any of it reaches out.
            const size_t begin = _pos;
            char32_t cp = 0;
            if (!NextUtf8(_text, _pos, cp)) return false;
            out.append(_text.substr(begin, _pos - begin));
        }
        return false;  // no closing quote
    }

    size_t Digits() {
        const size_t begin = _pos;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++_pos;
        return _pos - begin;
    }

    // Returns true for any well-formed number; the kind tells whether Int holds it. Number is set
    // first and raised to Integer only once the exact value is known.
    bool Number(JsonValue& v) {
        const bool negative = !AtEnd() && Peek() == '-';
        if (negative) ++_pos;
        const size_t intBegin = _pos;
        const size_t intDigits = Digits();
        if (intDigits == 0) return false;
        // A single 0 passes, 01 does not. This also lets the digit count below stand for the size.
        if (intDigits > 1 && _text[intBegin] == '0') return false;  // no leading zeros
        bool whole = true;
        if (!AtEnd() && Peek() == '.') {
            ++_pos;
            if (Digits() == 0) return false;
            whole = false;
        }
        if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
            ++_pos;
            if (!AtEnd() && (Peek() == '+' || Peek() == '-')) ++_pos;
            if (Digits() == 0) return false;
            whole = false;
        }
        v.What = JsonValue::Kind::Number;
        // INT64_MAX has 19 digits, so 20 or more cannot fit.
        if (!whole || intDigits > 19) return true;
        // Whole: kept exactly when it fits, counted in the negative range so that INT64_MIN fits too.
        int64_t value = 0;
        for (size_t k = intBegin; k < intBegin + intDigits; ++k) {
            const int64_t d = _text[k] - '0';
            // Tests before multiplying, as signed overflow is undefined. With -922337203685477580
            // so far, a last digit 8 passes and gives INT64_MIN; a 9 puts the bound at
            // -922337203685477579 and the number stays a Number.
            if (value < (INT64_MIN + d) / 10) return true;
            value = value * 10 - d;
        }
        if (!negative) {
            // 9223372036854775808 without a minus sign has no positive int64_t, and negating it
            // would overflow.
            if (value == INT64_MIN) return true;
            value = -value;
        }
        v.What = JsonValue::Kind::Integer;
        v.Int = value;
        return true;
    }

    std::string_view _text;
    const JsonLimits& _limits;
    size_t _pos = 0;
    // Counts over the whole text, not per container.
    size_t _values = 0;
};

}  // namespace

// The pointer leads into Members, so it holds only while this value lives and its members are not
// changed.
const JsonValue* JsonValue::Find(std::string_view name) const {
    if (What != Kind::Object) return nullptr;
    for (const JsonMember& m : Members) {
        if (m.Name == name) return &m.Value;
    }
    return nullptr;
}

// A number written as 1.0 or 1e3 is of kind Number, so it gives nothing here.
std::optional<int64_t> JsonValue::IntAt(std::string_view name) const {
    const JsonValue* v = Find(name);
    if (v == nullptr || v->What != Kind::Integer) return std::nullopt;
    return v->Int;
}

std::optional<bool> JsonValue::BoolAt(std::string_view name) const {
    const JsonValue* v = Find(name);
    if (v == nullptr || v->What != Kind::Bool) return std::nullopt;
    return v->Flag;
}

// The view points into the member's own Text and must not outlive it.
std::optional<std::string_view> JsonValue::TextAt(std::string_view name) const {
    const JsonValue* v = Find(name);
    if (v == nullptr || v->What != Kind::String) return std::nullopt;
    return std::string_view(v->Text);
}

std::optional<JsonValue> ParseJson(std::string_view text, const JsonLimits& limits) {
    if (text.size() > limits.MaxBytes) return std::nullopt;
    return Reader(text, limits).Document();
}

// Adds to the end of out, so a caller can build a longer text piece by piece.
void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < text.size();) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            out += "\\u00";
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
            ++i;
        } else {
            const size_t begin = i;
            char32_t cp = 0;
            if (NextUtf8(text, i, cp)) {
                out.append(text.substr(begin, i - begin));
            } else {
                out += "\xEF\xBF\xBD";  // U+FFFD for the one byte that starts no valid sequence
                // Moves on by one byte only, so the next byte gets its own chance: E2 82 before a
                // quote gives two U+FFFD, and the quote is still escaped.
                i = begin + 1;
            }
        }
    }
    out += '"';
}

// Empty text counts as valid.
bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        if (!NextUtf8(text, i, cp)) return false;
    }
    return true;
}

}  // namespace Halvane::Core
