#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/text/LanguageList.hpp"  // generated from po/languages.txt: enum class Language

namespace Halvane::Core {

// The languages the game speaks, one catalogue each (po/<code>.po). Their order is that of
// po/languages.txt; a profile keeps the player's choice by code, never by number.
inline constexpr int32_t LanguageCount = static_cast<int32_t>(Language::Count);
// The texts are written in Chinese: the first language, spoken whenever nothing asks for another.
static_assert(static_cast<int32_t>(Language::Chinese) == 0, "Chinese is the first line of po/languages.txt");
// The language for everyone who asks for one the game does not have.
static_assert(static_cast<int32_t>(Language::English) < LanguageCount, "English is shipped");
static_assert(LanguageCount >= 2 && LanguageCount <= 64, "po/languages.txt lists the shipped languages");

// The letters a language's texts are drawn with: Han on the 12 px grid of the Chinese screens, Latin in
// the proportional Latin face.
enum class Script : int32_t {
    Han = 0,
    Latin = 1,
};

// A number that may have come from anywhere as a language: outside the list, Chinese.
Language LanguageAt(int32_t index);
// gettext's code of the language: "zh", "en".
std::string_view LanguageCode(Language language);
Script LanguageScript(Language language);
// The language in its own words ("中文", "English"): how the settings offer it.
std::string_view LanguageSelfName(Language language);

// The language one locale name or language tag asks for: "zh_CN.UTF-8", "zh-Hans-CN" or "zh" → Chinese;
// any other language ("en_GB", "fr", "pt-BR") → the shipped language of the same code, else English;
// nothing, "C" or "POSIX" (with or without a codeset, "C.UTF-8") → Chinese.
Language LanguageOfTag(std::string_view tag);

// The locale variables of a desktop, as the environment has them (empty: unset).
struct LocaleEnvironment {
    std::string_view Language;    // LANGUAGE: a colon-separated list of languages, most wanted first
    std::string_view LcAll;       // LC_ALL
    std::string_view LcMessages;  // LC_MESSAGES
    std::string_view Lang;        // LANG
};
// The language a desktop's locale asks for. The first entry of LANGUAGE that names a shipped language
// decides (gettext reads the list the same way: a language without a catalogue is skipped); "C" or
// "POSIX" there means Chinese. Else the first of LC_ALL, LC_MESSAGES, LANG that is set decides, read as
// LanguageOfTag. With none set, English when LANGUAGE named languages the game lacks, else Chinese.
Language LanguageOfSystem(const LocaleEnvironment& env);
// The language a browser's list (navigator.languages, most wanted first) asks for: its first tag that
// names a shipped language; English when it names only others; Chinese for an empty list.
Language LanguageOfBrowser(std::span<const std::string> tags);

}  // namespace Halvane::Core
