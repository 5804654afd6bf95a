/*
 * Looks up player texts in constant tables by language and message index, and fills values into
 * their {name} placeholders. Text lookups go through the two-argument Tr, which bounds both
 * indices before it touches the table; the other overloads fetch their pattern there and pass it
 * to the one FormatText that scans it. FormatCount takes its grouping rule from a catalogue text
 * in the same way. No function keeps state between calls.
 */
#include "core/text/Catalogue.hpp"

#include <algorithm>

#include "core/text/CatalogueData.hpp"

namespace Halvane::Core {

std::string_view Tr(Language language, MsgId id) {
    const auto l = static_cast<int32_t>(LanguageAt(static_cast<int32_t>(language)));
    const auto m = static_cast<int32_t>(id);
    // MsgId::Count equals MsgCount, so the "no message" id also ends here and reads as empty.
    if (m < 0 || m >= MsgCount) return std::string_view();
    return CatalogueData::Texts[l][m];
}

std::string Tr(Language language, MsgId id, std::initializer_list<TextArg> args) {
    return FormatText(Tr(language, id), args);
}

std::string FormatCount(Language language, int64_t n) {
    // Negating the smallest int64_t would overflow, so one is added first and given back in
    // unsigned arithmetic: -5 becomes 4, then 5.
    const uint64_t magnitude = n < 0 ? static_cast<uint64_t>(-(n + 1)) + 1u : static_cast<uint64_t>(n);
    const std::string digits = std::to_string(magnitude);
    std::string out = n < 0 ? "-" : "";
    // The separator is what stands after the form's first run of digits, the group size the length of its
    // last run; a form of digits only groups nothing.
    const std::string_view form = Tr(language, MsgId::NumberForm);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto firstEnd = std::find_if_not(form.begin(), form.end(), isDigit);
    const auto nextDigit = std::find_if(firstEnd, form.end(), isDigit);
    const auto lastStart = std::find_if_not(form.rbegin(), form.rend(), isDigit).base();
    // Rules out a form without a leading number, with a single run of digits, or with a tail after
    // the last run. The last case would make the group size 0 and the modulo below a division by
    // zero.
    if (firstEnd == form.begin() || nextDigit == form.end() || lastStart == form.end()) return out + digits;
    const std::string_view separator(&*firstEnd, static_cast<size_t>(nextDigit - firstEnd));
    const auto group = static_cast<size_t>(form.end() - lastStart);
    for (size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come: 1234567 in groups of 3 gets separators before i = 1
        // (six left) and i = 4 (three left).
        if (i > 0 && (digits.size() - i) % group == 0) out += separator;
        out += digits[i];
    }
    return out;
}

std::string FormatText(std::string_view pattern, std::span<const TextArg> args) {
    std::string out;
    out.reserve(pattern.size());
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        // Doubled braces are tested before placeholders, so "{{name}}" comes out as "{name}" even
        // when an argument has that name.
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c == '{') {
            // Stopping at either kind of brace lets a stray "{" pass as text: in "{a{b}" the part
            // "{b}" is still filled in.
            const size_t close = pattern.find_first_of("{}", i + 1);
            if (close != std::string_view::npos && pattern[close] == '}') {
                const std::string_view name = pattern.substr(i + 1, close - i - 1);
                const TextArg* arg = nullptr;
                // When two arguments share a name, the first one wins.
                for (const TextArg& a : args) {
                    if (a.Name == name) {
                        arg = &a;
                        break;
                    }
                }
                if (arg != nullptr) {
                    out += arg->Value;
                    i = close + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    return out;
}

std::string Tr(Language language, const MsgText& text) {
    if (text.Id == MsgId::Count) return text.Values.empty() ? std::string() : text.Values.front().Text;
    std::vector<TextArg> args;
    args.reserve(text.Values.size());
    for (const MsgText::Value& v : text.Values) {
        // A nested message is fetched without arguments, so placeholders of its own stay as
        // written. TextArg copies the value but only views the name, which must outlive this call.
        args.emplace_back(v.Name, v.Msg != MsgId::Count ? Tr(language, v.Msg) : std::string_view(v.Text));
    }
    return FormatText(Tr(language, text.Id), std::span<const TextArg>(args.data(), args.size()));
}

std::string FormatText(std::string_view pattern, std::initializer_list<TextArg> args) {
    return FormatText(pattern, std::span<const TextArg>(args.begin(), args.size()));
}

std::string_view MsgKey(MsgId id) {
    const auto m = static_cast<int32_t>(id);
    return m >= 0 && m < MsgCount ? CatalogueData::Keys[m] : std::string_view();
}

}  // namespace Halvane::Core
