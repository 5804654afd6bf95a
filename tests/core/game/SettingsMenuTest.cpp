// The settings the settings screen shows (their store keys, defaults and damaged values) and the
// screen's model: which rows it shows and what each press does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "core/game/SettingsMenu.hpp"
#include "tests/core/CountingStore.hpp"

using namespace Halvane::Core;

namespace {

using Press = SettingsMenu::Press;
using Touch = GameSettings::TouchChoice;

using TestSupport::CountingStore;

// ---- the stored settings ----

// A profile written before these settings existed keeps what it had and gets today's mix for the rest.
TEST(GameSettingsStore, OlderProfileReadsWithTheNewDefaults) {
    // Only three keys are written, each with a value that differs from its default, so a field
    // Load failed to read would show up. The keys left out make Load fall back to its defaults.
    MemorySaveStore s;
    s.SetInt("halvane_rogue_music", 0);
    s.SetFloat("halvane_rogue_volume", 0.4f);
    s.SetInt("halvane_rogue_shake", 0);
    GameSettings g;
    g.Load(&s);
    EXPECT_FALSE(g.MusicOn);
    EXPECT_EQ(g.Volume, 0.4f);
    EXPECT_FALSE(g.ShakeOn);
    EXPECT_EQ(g.MusicVolume, 1.0f);
    EXPECT_EQ(g.SfxVolume, 1.0f);
    EXPECT_FALSE(g.ReduceFlashes);
    EXPECT_FALSE(g.Fullscreen);
    EXPECT_EQ(g.TouchControls, Touch::Auto);
}

// The values are written through one GameSettings, checked key by key in the store, then read into
// a second one. The middle step matters: a save and a load that shared the same wrong key would
// still agree with each other.
TEST(GameSettingsStore, NewValuesRoundTripUnderTheirOwnKeysInOneCommit) {
    CountingStore s;
    GameSettings g;
    g.MusicVolume = 0.3f;
    // Zero is a real level and must not be taken for a missing one. The reads below therefore pass
    // -1 as the fallback, which none of the saved settings can equal.
    g.SfxVolume = 0.0f;
    g.ReduceFlashes = true;
    g.Fullscreen = true;
    g.TouchControls = Touch::Off;
    g.Save(&s);
    // One Save writes all its keys and commits once at the end of it, however many settings
    // changed.
    EXPECT_EQ(s.Commits, 1);
    EXPECT_EQ(s.GetFloat("halvane_rogue_music_volume", -1.0f), 0.3f);
    EXPECT_EQ(s.GetFloat("halvane_rogue_sfx_volume", -1.0f), 0.0f);
    EXPECT_EQ(s.GetInt("halvane_rogue_reduce_flashes", -1), 1);
    EXPECT_EQ(s.GetInt("halvane_rogue_fullscreen", -1), 1);
    // The choice is stored as a number: 0 is Auto, 1 is On and 2 is Off. Reordering the enum would
    // change what existing profiles mean.
    EXPECT_EQ(s.GetInt("halvane_rogue_touch_controls", -1), 2);
    // The keys that were there before keep their meaning.
    EXPECT_EQ(s.GetFloat("halvane_rogue_volume", -1.0f), GameSettings::DefaultVolume);
    EXPECT_EQ(s.GetInt("halvane_rogue_music", -1), 1);

    GameSettings back;
    back.Load(&s);
    // Comparing the whole struct also covers the fields this test left at their defaults.
    EXPECT_EQ(back, g);
}

// Hand-edited or damaged values read as the nearest valid value; a level that is not a number at all
// as its default.
TEST(GameSettingsStore, OutOfRangeValuesReadAsTheNearestValidOne) {
    // Each case stores a single key and lists the expected value of four settings, so a bad value
    // under one key is also shown to leave the other three at their defaults.
    const struct {
        const char* Key;
        bool IsFloat;
        // Held as a float for both kinds of key; the integer cases are converted when they are
        // stored, so 9.0f goes in as 9 and is read back as Off, the highest choice.
        float Stored;
        float MusicVolume, SfxVolume;
        bool Flashes;
        Touch TouchControls;
    } cases[] = {
        {"halvane_rogue_music_volume", true, 4.0f, 1.0f, 1.0f, false, Touch::Auto},
        {"halvane_rogue_music_volume", true, -0.2f, 0.0f, 1.0f, false, Touch::Auto},
        {"halvane_rogue_music_volume", true, NAN, 1.0f, 1.0f, false, Touch::Auto},
        {"halvane_rogue_music_volume", true, -INFINITY, 0.0f, 1.0f, false, Touch::Auto},
        {"halvane_rogue_sfx_volume", true, INFINITY, 1.0f, 1.0f, false, Touch::Auto},
        {"halvane_rogue_sfx_volume", true, 0.35f, 1.0f, 0.35f, false, Touch::Auto},  // kept off the grid
        {"halvane_rogue_reduce_flashes", false, 7.0f, 1.0f, 1.0f, true, Touch::Auto},
        {"halvane_rogue_touch_controls", false, 9.0f, 1.0f, 1.0f, false, Touch::Off},
        {"halvane_rogue_touch_controls", false, -4.0f, 1.0f, 1.0f, false, Touch::Auto},
        {"halvane_rogue_touch_controls", false, 1.0f, 1.0f, 1.0f, false, Touch::On},
    };
    for (const auto& c : cases) {
        MemorySaveStore s;
        // The setter has to match the type Load reads the key with, or the case would not test the
        // value it names.
        if (c.IsFloat) {
            s.SetFloat(c.Key, c.Stored);
        } else {
            s.SetInt(c.Key, static_cast<int32_t>(c.Stored));
        }
        GameSettings g;
        g.Load(&s);
        const std::string what = std::string(c.Key) + " = " + std::to_string(c.Stored);
        EXPECT_EQ(g.MusicVolume, c.MusicVolume) << what;
        EXPECT_EQ(g.SfxVolume, c.SfxVolume) << what;
        EXPECT_EQ(g.ReduceFlashes, c.Flashes) << what;
        EXPECT_EQ(g.TouchControls, c.TouchControls) << what;
    }
}

// Whether 全屏 shows is the host's (HostCaps), never the profile's: the same stored settings show it on
// a host with a fullscreen mode and not on one without, before and after they are read again.
TEST(GameSettingsStore, HostFullscreenSupportIsTheHostsNotTheProfiles) {
    // Both hosts below read this one store, which holds fullscreen as on. Any difference in the
    // rows can then only come from HostCaps.
    MemorySaveStore s;
    GameSettings stored;
    stored.Fullscreen = true;
    stored.Save(&s);
    // Looks only at the buttons the game already has, so RebuildButtons must run before each call
    // or the answer is that of an earlier layout.
    const auto shows = [](const Game& g) {
        for (const UiButton& b : g.Buttons) {
            if (b.Id == SettingsMenu::ButtonId(SettingRow::Fullscreen)) return true;
        }
        return false;
    };
    for (const bool can : {false, true}) {
        HostCaps host;
        host.CanFullscreen = can;
        Game g(&s, 1u, host);
        g.Activate("settings");
        g.RebuildButtons();
        EXPECT_EQ(shows(g), can);
        // Reading the profile straight into the live settings is the moment a stored value could
        // override what the host said; the rebuilt buttons must come out the same.
        g.Settings.Load(&s);
        g.RebuildButtons();
        EXPECT_EQ(shows(g), can);
        // Hiding the row does not clear the setting: the stored choice stays on even where it
        // cannot be shown, ready for a host that has the mode.
        EXPECT_TRUE(g.Settings.Fullscreen);
    }
}

TEST(GameSettingsStore, LevelStepsOnTheGridOfTenths) {
    const struct {
        float From;
        int32_t Step;
        float To;
    } cases[] = {
        {0.7f, 1, 0.8f},   {0.7f, -1, 0.6f}, {1.0f, 1, 1.0f},  {0.0f, -1, 0.0f}, {0.35f, 1, 0.4f},
        {0.35f, -1, 0.3f}, {0.9f, 1, 1.0f},  {0.1f, -1, 0.0f}, {NAN, 1, 0.8f},   {5.0f, -1, 0.9f},
    };
    for (const auto& c : cases) {
        // The third argument is the level to start from when the current one is not a number: NAN
        // with a step up gives 0.7 + 0.1 = 0.8. The comparison allows for rounding, since most
        // tenths have no exact binary value.
        EXPECT_FLOAT_EQ(GameSettings::StepLevel(c.From, c.Step, 0.7f), c.To) << c.From << " " << c.Step;
    }
    EXPECT_EQ(GameSettings::Percent(0.7f), 70);
    // The percentage shows an off-grid level as it is, without snapping it to a tenth, while a
    // level above 1 is capped at 100.
    EXPECT_EQ(GameSettings::Percent(0.35f), 35);
    EXPECT_EQ(GameSettings::Percent(2.0f), 100);
}

// ---- the screen's model ----

TEST(SettingsMenuRows, FullscreenShowsOnlyWhereTheHostHasIt) {
    const std::vector<SettingRow> without = SettingsMenu::Rows(false);
    ASSERT_EQ(without.size(), 10u);
    for (SettingRow r : without) EXPECT_NE(r, SettingRow::Fullscreen);
    const std::vector<SettingRow> with = SettingsMenu::Rows(true);
    // This has to be an ASSERT: the fixed positions read below would run past the end of a shorter
    // list.
    ASSERT_EQ(with.size(), 11u);
    EXPECT_EQ(with.front(), SettingRow::MasterVolume);
    EXPECT_EQ(with[7], SettingRow::Fullscreen);
    EXPECT_EQ(with[8], SettingRow::TouchControls);
    EXPECT_EQ(with[9], SettingRow::Hints);
    EXPECT_EQ(with.back(), SettingRow::Language);
    // The boxes stack without gaps, above the two buttons.
    for (size_t i = 0; i < with.size(); ++i) {
        // BoxRect takes the position in the shown list, not the SettingRow value. Measuring the
        // longer list is enough, as the shorter one uses the same boxes from the top.
        const RectI box = SettingsMenu::BoxRect(static_cast<int32_t>(i));
        EXPECT_LT(box.Bottom(), SettingsMenu::ResetRect.Y) << i;
        if (i > 0) {
            EXPECT_FALSE(box.Overlaps(SettingsMenu::BoxRect(static_cast<int32_t>(i) - 1))) << i;
        }
    }
}

// What each press does to each row, from the defaults; the change of one row touches no other.
TEST(SettingsMenuPress, EachRowChangesItsOwnSetting) {
    // Every case starts from the defaults: master volume 70%, music and effects volume 100%, touch
    // on Auto. Confirm steps a level up just as Right does, a switch flips on whichever press, and
    // a choice moves one place and wraps, so Left from Auto lands on Off.
    const struct {
        SettingRow Row;
        Press How;
        bool Changed;
        std::string Shown;  // the row's value box afterwards
        // Level steps sound UiMove, switches and choices UiSelect, and a press that changed
        // nothing sounds Deny.
        SfxId Sound;
    } cases[] = {
        {SettingRow::MasterVolume, Press::Right, true, "< 80% >", SfxId::UiMove},
        {SettingRow::MasterVolume, Press::Left, true, "< 60% >", SfxId::UiMove},
        {SettingRow::MasterVolume, Press::Confirm, true, "< 80% >", SfxId::UiMove},
        {SettingRow::MusicVolume, Press::Right, false, "< 100% >", SfxId::Deny},  // already at the top
        {SettingRow::MusicVolume, Press::Left, true, "< 90% >", SfxId::UiMove},
        {SettingRow::SfxVolume, Press::Left, true, "< 90% >", SfxId::UiMove},
        {SettingRow::Music, Press::Confirm, true, "关", SfxId::UiSelect},
        {SettingRow::Music, Press::Left, true, "关", SfxId::UiSelect},
        {SettingRow::Sfx, Press::Right, true, "关", SfxId::UiSelect},
        {SettingRow::Shake, Press::Confirm, true, "关", SfxId::UiSelect},
        {SettingRow::ReduceFlashes, Press::Confirm, true, "开", SfxId::UiSelect},
        {SettingRow::Fullscreen, Press::Right, true, "开", SfxId::UiSelect},
        {SettingRow::TouchControls, Press::Right, true, "< 开 >", SfxId::UiSelect},
        {SettingRow::TouchControls, Press::Confirm, true, "< 开 >", SfxId::UiSelect},
        {SettingRow::TouchControls, Press::Left, true, "< 关 >", SfxId::UiSelect},  // going round
        // The language's own name, in the language just chosen.
        {SettingRow::Language, Press::Right, true, "< English >", SfxId::UiSelect},
        {SettingRow::Language, Press::Left, true, "< English >", SfxId::UiSelect},  // going round
        {SettingRow::Hints, Press::Confirm, true, "关", SfxId::UiSelect},
        {SettingRow::Hints, Press::Left, true, "关", SfxId::UiSelect},
    };
    for (const auto& c : cases) {
        // Fresh settings for each case, so no press builds on an earlier one.
        GameSettings s;
        const bool changed = SettingsMenu::Apply(s, c.Row, c.How);
        const std::string what =
            std::string(SettingsMenu::Label(c.Row)) + " " + std::to_string(static_cast<int>(c.How));
        EXPECT_EQ(changed, c.Changed) << what;
        EXPECT_EQ(SettingsMenu::ValueText(s, c.Row), c.Shown) << what;
        EXPECT_EQ(SettingsMenu::Sound(c.Row, changed), c.Sound) << what;
        // Every other row still shows its default.
        for (int32_t i = 0; i < SettingsMenu::RowCount; ++i) {
            const auto other = static_cast<SettingRow>(i);
            if (other == c.Row) continue;
            GameSettings defaults;
            // Choosing a language rewords the values of other rows too, such as 关 becoming Off.
            // The defaults are put in the same language so that the comparison sees changed
            // settings and not translated words.
            if (s.ChosenLanguage) defaults.ChooseLanguage(*s.ChosenLanguage);
            EXPECT_EQ(SettingsMenu::ValueText(s, other), SettingsMenu::ValueText(defaults, other)) << what;
        }
    }
}

// The language row makes the choice the player's own: saved under its key, and past a --lang.
TEST(SettingsMenuPress, TheLanguageRowChoosesAndDefaultsKeepTheChoice) {
    // Three sources can set the language. With no choice made yet, the start language wins over
    // the host's, so the row first shows Chinese although the host is English.
    GameSettings s;
    s.HostLanguage = Language::English;
    s.StartLanguage = Language::Chinese;  // --lang zh for this start
    EXPECT_EQ(SettingsMenu::ValueText(s, SettingRow::Language), "< 中文 >");
    // The press moves on from the language in effect, Chinese, to English. It also clears the
    // start language, which would otherwise still compete with the new choice.
    EXPECT_TRUE(SettingsMenu::Apply(s, SettingRow::Language, Press::Confirm));
    EXPECT_EQ(s.TextLanguage(), Language::English);
    EXPECT_EQ(s.ChosenLanguage, Language::English);
    EXPECT_FALSE(s.StartLanguage.has_value());
    EXPECT_EQ(SettingsMenu::ValueText(s, SettingRow::Music), "On");
    EXPECT_EQ(SettingsMenu::ValueText(s, SettingRow::TouchControls), "< Auto >");
    // Restoring the defaults leaves the chosen language alone, so the player is not dropped into
    // another language by that button.
    SettingsMenu::RestoreDefaults(s, true);
    EXPECT_EQ(s.ChosenLanguage, Language::English);
    EXPECT_TRUE(SettingsMenu::Apply(s, SettingRow::Language, Press::Right));
    EXPECT_EQ(s.ChosenLanguage, Language::Chinese);
    EXPECT_EQ(SettingsMenu::ValueText(s, SettingRow::Language), "< 中文 >");
}

TEST(SettingsMenuPress, LevelsStopAtBothEndsAndTheChoiceGoesRound) {
    GameSettings s;
    // Seven steps take the default 0.7 down to 0 and ten take 0 up to 1. The surplus presses check
    // that the level stays put at each end instead of wrapping.
    for (int i = 0; i < 12; ++i) SettingsMenu::Apply(s, SettingRow::MasterVolume, Press::Left);
    EXPECT_EQ(s.Volume, 0.0f);
    // The false result is what lets the screen play the Deny sound at the end of the range.
    EXPECT_FALSE(SettingsMenu::Apply(s, SettingRow::MasterVolume, Press::Left));
    for (int i = 0; i < 12; ++i) SettingsMenu::Apply(s, SettingRow::MasterVolume, Press::Right);
    EXPECT_EQ(s.Volume, 1.0f);
    // Starting from Auto, three presses come back to Auto and the fourth repeats On, which shows
    // that the cycle closes.
    const Touch round[] = {Touch::On, Touch::Off, Touch::Auto, Touch::On};
    for (Touch t : round) {
        SettingsMenu::Apply(s, SettingRow::TouchControls, Press::Confirm);
        EXPECT_EQ(s.TouchControls, t);
    }
}

TEST(SettingsMenuPress, ClickHalvesStepLevelsAndChoicesAndAnyClickFlipsASwitch) {
    const RectI box = SettingsMenu::BoxRect(0);
    // Both points lie just inside the box, one in each half; only the horizontal position is
    // passed, as the halves are side by side.
    const int32_t left = box.X + 3;
    const int32_t right = box.Right() - 3;
    EXPECT_EQ(SettingsMenu::ClickPress(SettingRow::MasterVolume, box, left), Press::Left);
    EXPECT_EQ(SettingsMenu::ClickPress(SettingRow::MasterVolume, box, right), Press::Right);
    EXPECT_EQ(SettingsMenu::ClickPress(SettingRow::TouchControls, box, left), Press::Left);
    EXPECT_EQ(SettingsMenu::ClickPress(SettingRow::TouchControls, box, right), Press::Right);
    // A switch has no direction, so both halves give Confirm.
    EXPECT_EQ(SettingsMenu::ClickPress(SettingRow::Shake, box, left), Press::Confirm);
    EXPECT_EQ(SettingsMenu::ClickPress(SettingRow::Shake, box, right), Press::Confirm);
}

TEST(SettingsMenuDefaults, RestoreResetsTheShownRowsAndKeepsHiddenOnes) {
    GameSettings s;
    s.MusicOn = false;
    s.SfxOn = false;
    s.Volume = 0.2f;
    s.MusicVolume = 0.1f;
    s.SfxVolume = 0.5f;
    s.ShakeOn = false;
    s.ReduceFlashes = true;
    s.Fullscreen = true;
    s.TouchControls = Touch::On;
    // The flag says whether the host has a fullscreen mode, and so whether that row is on the
    // screen.
    SettingsMenu::RestoreDefaults(s, false);
    GameSettings expected;
    expected.Fullscreen = true;  // hidden on this host: not the screen's to reset
    EXPECT_EQ(s, expected);

    // The same settings again, now with the row shown: fullscreen was the one value left over from
    // before, and this time it is reset.
    SettingsMenu::RestoreDefaults(s, true);
    EXPECT_FALSE(s.Fullscreen);
}

TEST(SettingsMenuIds, ButtonIdsNameTheirRowsAndNothingElse) {
    for (int32_t i = 0; i < SettingsMenu::RowCount; ++i) {
        const auto row = static_cast<SettingRow>(i);
        // The id and the row must convert both ways, since a pressed button is known only by its
        // id.
        EXPECT_EQ(SettingsMenu::RowOfButton(SettingsMenu::ButtonId(row)), row);
    }
    // Near misses that loose number parsing would let through: a sign, a leading zero, a number
    // one past the last row (eleven rows count from 0 to 10), and a prefix that merely resembles
    // the right one. Accepting any of them would turn another button's press into a settings
    // change.
    for (const char* id :
         {"settingA", "setting", "setting-1", "setting11", "setting01", "setting100", "settings1", "back", ""}) {
        EXPECT_FALSE(SettingsMenu::RowOfButton(id).has_value()) << id;
    }
}

}  // namespace
