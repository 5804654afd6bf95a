#pragma once
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text/Language.hpp"
#include "core/text/MsgId.hpp"  // generated from po/halvane.pot: enum class MsgId

namespace Halvane::Core {

// Every text a player reads comes from the catalogue: po/halvane.pot names each one (its msgctxt is the
// MsgId) with its Chinese text, po/<code>.po translates it. The build turns them into constant tables;
// nothing is read at run time. docs/ARCHITECTURE.md, "Texts and languages", tells how to add a text.
inline constexpr int32_t MsgCount = static_cast<int32_t>(MsgId::Count);

// The value of one placeholder {Name} of a text: a text as it is, or a whole number in decimal.
struct TextArg {
    std::string_view Name;
    std::string Value;

    TextArg(std::string_view name, std::string_view value) : Name(name), Value(value) {}
    TextArg(std::string_view name, const char* value) : Name(name), Value(value != nullptr ? value : "") {}
    TextArg(std::string_view name, const std::string& value) : Name(name), Value(value) {}
    // Whole numbers only: a character or a bool is no number a player reads.
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
             !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>)
        TextArg(std::string_view name, T value)
        : Name(name), Value(std::to_string(value)) {}
};

// The text of `id` in `language` (static storage: the view stays valid). A language outside the list
// reads as Chinese; an id outside the catalogue gives the empty text.
std::string_view Tr(Language language, MsgId id);
// The text with its placeholders filled in (FormatText).
std::string Tr(Language language, MsgId id, std::initializer_list<TextArg> args);

// The one way a player text gets its values: every {name} of `pattern` is replaced by the value of the
// argument of that name, "{{" and "}}" are one brace each. The values go in as they are (a value that
// looks like a placeholder stays text). A placeholder without an argument, and a brace that opens or
// closes none, are kept as written, so a gap shows on screen instead of vanishing.
std::string FormatText(std::string_view pattern, std::span<const TextArg> args);
std::string FormatText(std::string_view pattern, std::initializer_list<TextArg> args);

// A whole number as the language writes it on the statistics and records pages: grouped as the catalogue's
// NumberForm writes 1234567 ("1,234,567" in English; Chinese groups nothing).
std::string FormatCount(Language language, int64_t n);

// A text said now and drawn later, in the language of the moment it is drawn: the run's message log
// keeps these, so a change of language redraws it at once. A value is a text as it is, a whole number,
// or another message of the catalogue (a boss's name), itself read in the language of the moment. An id
// of MsgId::Count says its one value as it is (a number, a text that is no player text).
struct MsgText {
    struct Value {
        std::string_view Name;
        std::string Text;
        MsgId Msg = MsgId::Count;
        bool operator==(const Value&) const = default;
    };

    MsgId Id = MsgId::Count;
    std::vector<Value> Values;

    MsgText() = default;
    explicit MsgText(MsgId id) : Id(id) {}
    MsgText(MsgId id, std::vector<Value> values) : Id(id), Values(std::move(values)) {}
    // The value of a placeholder: a whole number, a text, or a message.
    static Value Arg(std::string_view name, int64_t number) { return Value{name, std::to_string(number)}; }
    static Value Arg(std::string_view name, std::string text) { return Value{name, std::move(text)}; }
    static Value Arg(std::string_view name, MsgId msg) { return Value{name, std::string(), msg}; }
    // A text that is not in the catalogue, said as it is ("+12").
    static MsgText Plain(std::string text) { return MsgText(MsgId::Count, {Value{{}, std::move(text)}}); }

    bool operator==(const MsgText&) const = default;
};
// The text in `language`, its values filled in.
std::string Tr(Language language, const MsgText& text);

// The key of a message as the catalogue writes it ("SeedErrorEmpty"); empty outside the catalogue.
std::string_view MsgKey(MsgId id);

}  // namespace Halvane::Core
