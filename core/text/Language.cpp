/*
 * Maps locale names, environment variables and browser tags to one of the shipped languages.
 * ReadTag reduces a tag to nothing, neutral or a lower-case language subtag, Shipped looks that
 * subtag up in the code table, and the callers choose the fallback. The two list readers walk past
 * languages that are not shipped but remember having met one, which decides between English and
 * Chinese at the end. The code, script and self-name lookups bound the language first, so a stray
 * value cannot index outside the tables.
 */
#include "core/text/Language.hpp"

#include <optional>

#include "core/text/Catalogue.hpp"
#include "core/text/CatalogueData.hpp"

namespace Halvane::Core {

namespace {

// ASCII only and independent of the process locale, unlike std::tolower; bytes of multi-byte
// characters pass unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

// What one locale name or language tag says.
struct TagReading {
    // Resolve treats Nothing and Neutral alike; the difference matters in LANGUAGE, where a
    // neutral entry ends the search and an empty or malformed one is skipped.
    enum class Kind { Nothing, Neutral, Named } What = Kind::Nothing;
    std::string Primary;  // the language subtag in lower case ("zh"), for Named
};

TagReading ReadTag(std::string_view tag) {
    while (!tag.empty() && (tag.front() == ' ' || tag.front() == '\t')) tag.remove_prefix(1);
    while (!tag.empty() && (tag.back() == ' ' || tag.back() == '\t')) tag.remove_suffix(1);
    // A locale name's codeset and modifier say nothing of the language: "de_DE.UTF-8@euro" → "de_DE".
    tag = tag.substr(0, tag.find_first_of(".@"));
    TagReading r;
    if (tag.empty()) return r;
    // Has to come before the subtag checks: "C" would fail them as too short, and "POSIX" would
    // pass as a language name.
    if (EqualsNoCase(tag, "C") || EqualsNoCase(tag, "POSIX")) {
        r.What = TagReading::Kind::Neutral;
        return r;
    }
    // Locale names separate with "_" and language tags with "-", so "zh_CN" and "zh-Hans-CN" both
    // give "zh".
    const std::string_view primary = tag.substr(0, tag.find_first_of("_-"));
    // ISO 639 codes are two or three letters; anything else names no language.
    if (primary.size() < 2 || primary.size() > 8) return r;
    for (const char c : primary) {
        // An early return can leave part of a word in Primary, so Primary may be read only when
        // What is Named.
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return r;
        r.Primary += Lower(c);
    }
    r.What = TagReading::Kind::Named;
    return r;
}

// The shipped language whose code has this language subtag (the first in the list).
std::optional<Language> Shipped(std::string_view primary) {
    for (int32_t i = 0; i < LanguageCount; ++i) {
        const std::string_view code = CatalogueData::Languages[i].Code;
        // The comparison is case-sensitive and relies on ReadTag having lowered the subtag. A code
        // without "_" is compared whole.
        if (code.substr(0, code.find('_')) == primary) return static_cast<Language>(i);
    }
    return std::nullopt;
}

// The language of one reading: shipped, else English; nothing or C → Chinese.
Language Resolve(const TagReading& r) {
    if (r.What != TagReading::Kind::Named) return Language::Chinese;
    return Shipped(r.Primary).value_or(Language::English);
}

}  // namespace

Language LanguageAt(int32_t index) {
    return index >= 0 && index < LanguageCount ? static_cast<Language>(index) : Language::Chinese;
}

std::string_view LanguageCode(Language language) {
    return CatalogueData::Languages[static_cast<int32_t>(LanguageAt(static_cast<int32_t>(language)))].Code;
}

Script LanguageScript(Language language) {
    return CatalogueData::Languages[static_cast<int32_t>(LanguageAt(static_cast<int32_t>(language)))].Letters;
}

std::string_view LanguageSelfName(Language language) { return Tr(language, MsgId::LanguageSelfName); }

Language LanguageOfTag(std::string_view tag) { return Resolve(ReadTag(tag)); }

Language LanguageOfSystem(const LocaleEnvironment& env) {
    bool namedOthers = false;
    std::string_view list = env.Language;
    while (true) {
        const size_t colon = list.find(':');
        // Without a colon the count is npos and the entry is the whole rest, so the last entry is
        // read before the loop ends. An empty LANGUAGE yields one empty entry and falls through to
        // the other variables.
        const TagReading r = ReadTag(list.substr(0, colon));
        if (r.What == TagReading::Kind::Neutral) return Language::Chinese;
        if (r.What == TagReading::Kind::Named) {
            if (const std::optional<Language> l = Shipped(r.Primary)) return *l;
            namedOthers = true;
        }
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    // The first variable that is set settles it even if its language is not shipped; namedOthers
    // counts only when all three are empty.
    for (const std::string_view v : {env.LcAll, env.LcMessages, env.Lang}) {
        if (!v.empty()) return LanguageOfTag(v);
    }
    return namedOthers ? Language::English : Language::Chinese;
}

Language LanguageOfBrowser(std::span<const std::string> tags) {
    bool namedOthers = false;
    for (const std::string& tag : tags) {
        const TagReading r = ReadTag(tag);
        // Unlike in LANGUAGE, a "C" or "POSIX" entry does not end this search; it is skipped like
        // an empty tag.
        if (r.What != TagReading::Kind::Named) continue;
        if (const std::optional<Language> l = Shipped(r.Primary)) return *l;
        namedOthers = true;
    }
    return namedOthers ? Language::English : Language::Chinese;
}

}  // namespace Halvane::Core
