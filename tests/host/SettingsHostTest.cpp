// The desktop host follows the settings screen: the volumes reach its sound player in the frame they
// change, and the 全屏 row moves the window in and out of fullscreen.
#include <gtest/gtest.h>

#include <SDL.h>

#include "core/Core.hpp"
#include "host/EngineAudio.hpp"
#include "host/EngineHost.hpp"

using Halvane::Core::SettingRow;
using Halvane::Core::SettingsMenu;
using Halvane::EngineLayer::EngineAudio;
using Halvane::EngineLayer::EngineHost;

TEST(SettingsHost, VolumesReachTheSoundPlayerAtOnce) {
    EngineHost host("");  // a profile in memory only
    if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
    Halvane::Core::Game& g = *host.GameState();
    EngineAudio* audio = EngineAudio::Instance();
    ASSERT_NE(audio, nullptr);
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    EXPECT_FLOAT_EQ(audio->Mix().MusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio->Mix().SfxVolume(), 1.0f);
    EXPECT_TRUE(g.Host.CanFullscreen);

    g.Activate("settings");
    g.PressSetting(SettingRow::MusicVolume, SettingsMenu::Press::Left);
    g.PressSetting(SettingRow::SfxVolume, SettingsMenu::Press::Left);
    g.PressSetting(SettingRow::SfxVolume, SettingsMenu::Press::Left);
    g.PressSetting(SettingRow::MasterVolume, SettingsMenu::Press::Right);
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    EXPECT_FLOAT_EQ(audio->Mix().MusicVolume(), 0.9f);
    EXPECT_FLOAT_EQ(audio->Mix().SfxVolume(), 0.8f);
    EXPECT_FLOAT_EQ(audio->Mix().MasterVolume(), 0.8f);

    g.PressSetting(SettingRow::Music, SettingsMenu::Press::Confirm);
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    EXPECT_FALSE(audio->Mix().MusicEnabled());
    EXPECT_FLOAT_EQ(audio->Mix().MusicVolume(), 0.9f);  // switched off, its level kept

    // The window has a fullscreen mode: the row shows and switches it, both ways.
    bool shown = false;
    for (const Halvane::Core::UiButton& b : g.Buttons) shown |= b.Id == SettingsMenu::ButtonId(SettingRow::Fullscreen);
    EXPECT_TRUE(shown);
    g.PressSetting(SettingRow::Fullscreen, SettingsMenu::Press::Confirm);
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    EXPECT_TRUE(g.Settings.Fullscreen);
    EXPECT_TRUE(host.IsFullscreen());
    g.PressSetting(SettingRow::Fullscreen, SettingsMenu::Press::Confirm);
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    EXPECT_FALSE(host.IsFullscreen());
}
