#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Cfg.hpp"
#include "core/persist/GameSettings.hpp"
#include "core/persist/MemorySaveStore.hpp"
#include "core/text/Language.hpp"

using Halvane::Core::Cfg;
using Halvane::Core::GameSettings;
using Halvane::Core::Language;
using Halvane::Core::LanguageOfBrowser;
using Halvane::Core::LanguageOfSystem;
using Halvane::Core::LanguageOfTag;
using Halvane::Core::LocaleEnvironment;
using Halvane::Core::MemorySaveStore;

namespace {
constexpr Language Zh = Language::Chinese;
constexpr Language En = Language::English;
}  // namespace

TEST(LanguageChoice, FromTheDesktopLocale) {
    struct Case {
        LocaleEnvironment Env;
        Language Want;
    };
    const Case cases[] = {
        {{}, Zh},  // nothing set
        {{"", "", "", "C"}, Zh},
        {{"", "", "", "POSIX"}, Zh},
        {{"", "", "", "C.UTF-8"}, Zh},
        {{"", "", "", "zh_CN.UTF-8"}, Zh},
        {{"", "", "", "zh_TW.Big5"}, Zh},
        {{"", "", "", "en_US.UTF-8"}, En},
        {{"", "", "", "de_DE.UTF-8@euro"}, En},             // any other language
        {{"", "", "en_GB.UTF-8", "zh_CN.UTF-8"}, En},       // LC_MESSAGES before LANG
        {{"", "zh_CN.UTF-8", "en_GB.UTF-8", "fr_FR"}, Zh},  // LC_ALL before both
        {{"", "C", "en_GB.UTF-8", ""}, Zh},                 // LC_ALL=C is set, so it decides
        {{"en_US:en", "", "", "zh_CN.UTF-8"}, En},          // LANGUAGE first
        {{"zh_CN:en", "C", "", ""}, Zh},
        {{"::en", "", "", ""}, En},              // empty entries are skipped
        {{"fr:zh_CN:en", "", "", ""}, Zh},       // the first entry the game has a catalogue for
        {{"fr:de", "", "", "zh_CN.UTF-8"}, Zh},  // none of LANGUAGE shipped: the locale decides
        {{"fr:de", "", "", ""}, En},             // only languages the game lacks
        {{"C:en", "", "", ""}, Zh},
        {{"", "", "", "EN_us"}, En},  // case does not matter
        {{"", "", "", "123"}, Zh},    // names no language at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Env.Language) + " | " + std::string(c.Env.LcAll) + " | " +
                     std::string(c.Env.LcMessages) + " | " + std::string(c.Env.Lang));
        EXPECT_EQ(LanguageOfSystem(c.Env), c.Want);
    }
}

TEST(LanguageChoice, FromTheBrowsersList) {
    struct Case {
        std::vector<std::string> Tags;
        Language Want;
    };
    const Case cases[] = {
        {{}, Zh},
        {{"zh-CN"}, Zh},
        {{"zh-Hans-CN", "en"}, Zh},
        {{"zh-TW"}, Zh},
        {{"en-US", "zh-CN"}, En},
        {{"en"}, En},
        {{"fr-FR", "zh-CN", "en"}, Zh},  // the first the game has
        {{"fr-FR", "en-GB"}, En},
        {{"fr-FR", "de"}, En},  // only languages the game lacks
        {{"", "ja"}, En},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& t : c.Tags) shown += t + " ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(LanguageOfBrowser(c.Tags), c.Want);
    }
}

TEST(LanguageChoice, OneTagAlone) {
    const std::pair<const char*, Language> cases[] = {
        {"zh", Zh},    {"zh_CN", Zh}, {"zh-Hant", Zh}, {"ZH", Zh},    {" zh ", Zh},   {"en", En}, {"en_GB", En},
        {"pt-BR", En}, {"", Zh},      {"C", Zh},       {"POSIX", Zh}, {"c.utf8", Zh}, {"?", Zh},  {"z", Zh},
    };
    for (const auto& [tag, want] : cases) EXPECT_EQ(LanguageOfTag(tag), want) << "'" << tag << "'";
}

TEST(LanguageChoice, EveryLanguageKnowsItsCodeAndName) {
    EXPECT_EQ(Halvane::Core::LanguageCode(Zh), "zh");
    EXPECT_EQ(Halvane::Core::LanguageCode(En), "en");
    EXPECT_EQ(Halvane::Core::LanguageSelfName(Zh), "中文");
    EXPECT_EQ(Halvane::Core::LanguageSelfName(En), "English");
    EXPECT_EQ(Halvane::Core::LanguageScript(Zh), Halvane::Core::Script::Han);
    EXPECT_EQ(Halvane::Core::LanguageScript(En), Halvane::Core::Script::Latin);
    // Each language's code reads back as that language, so a stored choice survives a round trip.
    for (int32_t i = 0; i < Halvane::Core::LanguageCount; ++i) {
        const Language l = Halvane::Core::LanguageAt(i);
        EXPECT_EQ(LanguageOfTag(Halvane::Core::LanguageCode(l)), l) << i;
    }
    EXPECT_EQ(Halvane::Core::LanguageAt(-1), Zh);
    EXPECT_EQ(Halvane::Core::LanguageAt(Halvane::Core::LanguageCount), Zh);
}

TEST(LanguageSetting, WithoutAChoiceTheSystemDecidesAndNothingIsStored) {
    MemorySaveStore store;
    GameSettings s;
    s.HostLanguage = En;
    s.Load(&store);
    EXPECT_EQ(s.HostLanguage, En);  // the host's word outlives Load
    EXPECT_FALSE(s.ChosenLanguage.has_value());
    EXPECT_EQ(s.TextLanguage(), En);
    s.Save(&store);
    // The system's language is not the player's choice: a later system change still counts.
    EXPECT_FALSE(store.HasKey(Cfg::SaveKey("language")));
}

TEST(LanguageSetting, AChoiceIsSavedAndWinsOverTheSystem) {
    MemorySaveStore store;
    GameSettings s;
    s.HostLanguage = Zh;
    s.ChooseLanguage(En);
    s.Save(&store);
    EXPECT_EQ(store.GetString(Cfg::SaveKey("language"), ""), "en");

    GameSettings back;
    back.HostLanguage = Zh;
    back.Load(&store);
    EXPECT_EQ(back.ChosenLanguage, std::optional<Language>(En));
    EXPECT_EQ(back.TextLanguage(), En);
}

TEST(LanguageSetting, LangForOneStartIsNeverSaved) {
    MemorySaveStore store;
    store.SetString(Cfg::SaveKey("language"), "zh");
    GameSettings s;
    s.StartLanguage = En;  // --lang en
    s.Load(&store);
    EXPECT_EQ(s.TextLanguage(), En);
    s.Save(&store);
    EXPECT_EQ(store.GetString(Cfg::SaveKey("language"), ""), "zh");  // the player's own choice stays
    // A choice the player makes now is theirs and ends the one start's language.
    s.ChooseLanguage(Zh);
    EXPECT_FALSE(s.StartLanguage.has_value());
    EXPECT_EQ(s.TextLanguage(), Zh);
}

TEST(LanguageSetting, ABadStoredValueReadsAsTheNearestLanguage) {
    struct Case {
        const char* Stored;
        Language Want;
    };
    const Case cases[] = {
        {"en", En}, {"zh", Zh}, {"EN", En}, {"zh_TW", Zh}, {"en-GB", En}, {"fr", En}, {"", Zh}, {"%%", Zh},
    };
    for (const Case& c : cases) {
        MemorySaveStore store;
        store.SetString(Cfg::SaveKey("language"), c.Stored);
        GameSettings s;
        s.HostLanguage = c.Want == Zh ? En : Zh;  // the stored choice, however bad, is not the system's
        s.Load(&store);
        EXPECT_EQ(s.TextLanguage(), c.Want) << "'" << c.Stored << "'";
    }
    // A value of another kind under the key is a choice that cannot be read: Chinese, the texts' own.
    MemorySaveStore store;
    store.SetInt(Cfg::SaveKey("language"), 1);
    GameSettings s;
    s.HostLanguage = En;
    s.Load(&store);
    EXPECT_EQ(s.TextLanguage(), Zh);
}
