/*
 * Checks the game's texts in Chinese and English: catalogue look-up, the filling of named
 * placeholders and the writing of counts. Tr finds a message by language and id and can fill in
 * values by name, as FormatText does for a bare pattern. The seed cases join these parts:
 * SeedCode::Parse yields a result, and Explain words it in the language asked for.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "core/persist/SeedCode.hpp"
#include "core/text/Catalogue.hpp"

using Halvane::Core::FormatCount;
using Halvane::Core::FormatText;
using Halvane::Core::Language;
using Halvane::Core::MsgId;
using Halvane::Core::SeedCode;
using Halvane::Core::TextArg;
using Halvane::Core::Tr;

TEST(Catalogue, EveryMessageHasATextInEveryLanguage) {
    // The loops run over the raw enum numbers, so an id or language added without a text fails
    // here, with its key named.
    for (int32_t l = 0; l < Halvane::Core::LanguageCount; ++l) {
        for (int32_t m = 0; m < Halvane::Core::MsgCount; ++m) {
            const auto id = static_cast<MsgId>(m);
            EXPECT_FALSE(Tr(static_cast<Language>(l), id).empty()) << Halvane::Core::MsgKey(id) << " in " << l;
        }
    }
    EXPECT_EQ(Halvane::Core::MsgKey(MsgId::SeedErrorEmpty), "SeedErrorEmpty");
}

TEST(Catalogue, OutOfRangeAsksAreHarmless) {
    // A language out of range on either side, 99 or -1, falls back to the Chinese text.
    EXPECT_EQ(Tr(static_cast<Language>(99), MsgId::SeedErrorTooLong), Tr(Language::Chinese, MsgId::SeedErrorTooLong));
    EXPECT_EQ(Tr(static_cast<Language>(-1), MsgId::SeedErrorTooLong), "种子超过 8 位。");
    EXPECT_EQ(Tr(Language::English, MsgId::Count), "");
    EXPECT_EQ(Tr(Language::English, static_cast<MsgId>(-5)), "");
    EXPECT_EQ(Halvane::Core::MsgKey(MsgId::Count), "");
}

// The seed entry's explanations come from the catalogue: the Chinese exactly as before, the English its
// own, the offending character filled in whatever it is.
TEST(Catalogue, SeedExplanationsInBothLanguages) {
    struct Case {
        const char* Text;
        const char* Chinese;
        const char* English;
    };
    const Case cases[] = {
        {"", "请输入 8 位种子。", "Enter an 8-character seed."},
        {"0XDW-T5E", "种子不足 8 位。", "Too short. A seed has 8 characters."},
        {"0XDW-T5E55", "种子超过 8 位。", "Too long. A seed has 8 characters."},
        {"0XDW-T5EU", "种子里不能有「U」。", "No seed holds “U”."},
        {"0XDW{T5E5", "种子里不能有「{」。", "No seed holds “{”."},
        {"0XDW-T5E6", "种子校验不符，请检查是否输错。", "The check fails: a character is mistyped."},
    };
    for (const Case& c : cases) {
        // The hyphen does not count towards the 8, so 0XDW-T5E is one short. A bad character is
        // reported before the length: 0XDW{T5E5 has nine characters, yet the answer names the
        // brace.
        const SeedCode::Result r = SeedCode::Parse(c.Text);
        EXPECT_EQ(SeedCode::Explain(r, Language::Chinese), c.Chinese) << c.Text;
        EXPECT_EQ(SeedCode::Explain(r, Language::English), c.English) << c.Text;
    }
}

TEST(TextFormat, FillsNamedPlaceholders) {
    struct Case {
        const char* Pattern;
        const char* Want;
    };
    // A doubled brace gives one literal brace, while a name without a value and a brace without a
    // partner stay as typed. In {de{depth} the second brace starts the name anew: {de stays and
    // {depth} becomes 7.
    const Case cases[] = {
        {"第 {depth} 层", "第 7 层"},
        {"{name} {depth} {name}", "维斯 7 维斯"},  // a name used twice, in any order
        {"{depth}{depth}", "77"},
        {"{missing} stays", "{missing} stays"},  // shown, not swallowed
        {"{{depth}} is a brace pair", "{depth} is a brace pair"},
        {"}} and {{", "} and {"},
        {"a { stray", "a { stray"},
        {"stray } too", "stray } too"},
        {"{de{depth}", "{de7"},
        {"{}", "{}"},
        {"", ""},
        {"{depth", "{depth"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatText(c.Pattern, {{"depth", 7}, {"name", "维斯"}}), c.Want) << c.Pattern;
    }
}

TEST(TextFormat, ValuesGoInAsTheyAre) {
    // A value is never read as a pattern: a name typed by a player cannot pull in another value.
    EXPECT_EQ(FormatText("{a}/{b}", {{"a", "{b}"}, {"b", "x"}}), "{b}/x");
    // The smallest 64-bit value has no positive counterpart, so a formatter that negates first
    // would overflow.
    EXPECT_EQ(FormatText("{n}", {{"n", std::numeric_limits<int64_t>::min()}}), "-9223372036854775808");
    EXPECT_EQ(FormatText("{n}", {{"n", uint32_t{4000000000u}}}), "4000000000");
    EXPECT_EQ(FormatText("{n}", {{"n", 0}}), "0");  // 0 is a number, not a null pointer
    const std::string owned = "残响";
    EXPECT_EQ(FormatText("<{s}>", {{"s", owned}}), "<残响>");
    // A null C string fills in nothing. The cast gives the null a text type.
    EXPECT_EQ(FormatText("<{s}>", {{"s", static_cast<const char*>(nullptr)}}), "<>");
    EXPECT_EQ(Tr(Language::English, MsgId::SeedErrorBadCharacter, {{"char", "Ü"}}), "No seed holds “Ü”.");
}

TEST(Catalogue, CountsAreGroupedAsTheLanguageWritesThem) {
    struct Case {
        Language In;
        int64_t N;
        const char* Shown;
    };
    const Case cases[] = {
        {Language::Chinese, 1184, "1184"},
        {Language::Chinese, 1234567, "1234567"},
        {Language::English, 0, "0"},
        {Language::English, 999, "999"},
        {Language::English, 1184, "1,184"},
        {Language::English, 1234567, "1,234,567"},
        {Language::English, -1500, "-1,500"},
        {Language::English, std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    // English groups digits in threes from the right and keeps the sign outside the groups, so
    // -1500 gives -1,500. Chinese gets no separators.
    for (const Case& c : cases) EXPECT_EQ(FormatCount(c.In, c.N), c.Shown) << c.N;
}
