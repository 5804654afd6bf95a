#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Halvane::Core {

struct JsonMember;

// One value of a JSON text, as the board's answers hold them. Numbers are kept exactly when they are
// whole and fit 64 bits (ids, ranks, depths, ms, unix s); any other number is known to be a number but
// its value is not kept, because nothing the board sends needs one.
struct JsonValue {
    enum class Kind : int32_t { Null = 0, Bool = 1, Integer = 2, Number = 3, String = 4, Array = 5, Object = 6 };

    Kind What = Kind::Null;
    bool Flag = false;                // Bool
    int64_t Int = 0;                  // Integer
    std::string Text;                 // String: valid UTF-8, no NUL
    std::vector<JsonValue> Items;     // Array, in order
    std::vector<JsonMember> Members;  // Object, in order; no two with the same name

    bool IsNull() const { return What == Kind::Null; }
    bool IsObject() const { return What == Kind::Object; }
    bool IsArray() const { return What == Kind::Array; }
    // The member of that name in an object; nullptr when absent or this is no object.
    const JsonValue* Find(std::string_view name) const;
    // A member's value when it is present and of that kind.
    std::optional<int64_t> IntAt(std::string_view name) const;
    std::optional<bool> BoolAt(std::string_view name) const;
    std::optional<std::string_view> TextAt(std::string_view name) const;
};

struct JsonMember {
    std::string Name;
    JsonValue Value;
};

// What a reader accepts at most. A text beyond any of them is refused, whole.
struct JsonLimits {
    size_t MaxBytes = size_t{256} << 10;  // of the whole text
    int32_t MaxDepth = 16;                // arrays and objects inside each other
    size_t MaxValues = 20000;             // every value counted, members and items included
};

// Reads one JSON text strictly (RFC 8259): one value with optional white space around it, no
// comments, no trailing commas, no byte-order mark, no leading zeros, only the standard escapes,
// surrogate pairs whole, valid UTF-8 in the shortest form, no control characters inside strings and no
// NUL from an escape, no object with the same name twice. Nothing on any fault or beyond the limits;
// never reads outside the text, and its work and memory grow with the text's length only.
std::optional<JsonValue> ParseJson(std::string_view text, const JsonLimits& limits = JsonLimits{});

// Appends `text` as a JSON string (quotes included): '"', '\' and control characters escaped, and any
// byte that is not part of valid UTF-8 written as U+FFFD, so that the result is always valid JSON.
void AppendJsonString(std::string& out, std::string_view text);

// Whether `text` is valid UTF-8 in the shortest form, without surrogates.
bool IsValidUtf8(std::string_view text);
// Decodes the UTF-8 sequence at text[i] (i < text.size()) and moves i past it; false, with i unchanged,
// for anything but the shortest form of a scalar value.
bool NextUtf8(std::string_view text, size_t& i, char32_t& cp);

}  // namespace Halvane::Core
