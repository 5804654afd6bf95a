// The settings screen in the game: every row answers the mouse, the keyboard and the gamepad, each change
// is saved with one commit and reaches the frame output, and the screen goes back where it came from.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "tests/core/CountingStore.hpp"

using namespace Halvane::Core;

namespace {

constexpr float Frame = 1.0f / 60.0f;

using TestSupport::CountingStore;

enum class How { ClickLeft, ClickRight, KeyLeft, KeyRight, KeyReturn, PadLeft, PadRight, PadA };

// A game on the settings screen of a host that has a fullscreen mode.
struct Screen {
    CountingStore Store;
    std::unique_ptr<Game> G = std::make_unique<Game>(&Store, 5u, [] {
        HostCaps host;
        host.CanFullscreen = true;
        return host;
    }());
    std::vector<SfxId> Heard;  // the sounds of the frames since the last Listen

    Screen() {
        G->Activate("settings");
        Update(InputFrame{});
    }
    void Update(const InputFrame& in) {
        G->Update(in, Frame);
        Heard.insert(Heard.end(), G->Sfx.begin(), G->Sfx.end());
        G->Sfx.clear();
    }
    FrameOutput Pad(PadButton b) {
        DeviceState dev;
        dev.Pad.Connected = true;
        dev.Pad.Press(b);
        FrameOutput out = G->HostFrame(dev, HostEvents{}, Frame);
        Heard.insert(Heard.end(), out.Sfx.begin(), out.Sfx.end());
        return out;
    }
    const UiButton& Button(const std::string& id) const {
        for (const UiButton& b : G->Buttons) {
            if (b.Id == id) return b;
        }
        static const UiButton none;
        ADD_FAILURE() << "no button " << id;
        return none;
    }
    void Click(int32_t x, int32_t y) {
        InputFrame in;
        in.MouseX = x;
        in.MouseY = y;
        in.MouseLeftPressed = true;
        Update(in);
    }
    // The arrow keys' focus onto the row: it appears on the top row, then steps down.
    void FocusRow(SettingRow row) {
        G->Focus.Hide();
        const std::vector<SettingRow> rows = SettingsMenu::Rows(G->Host.CanFullscreen);
        InputFrame down;
        down.NavY = 1;
        Update(down);
        for (size_t i = 0; i < rows.size() && rows[i] != row; ++i) Update(down);
        ASSERT_EQ(G->Focus.Id, SettingsMenu::ButtonId(row));
    }
    void Do(SettingRow row, How how) {
        const RectI box = Button(SettingsMenu::ButtonId(row)).Rect;
        InputFrame key;
        switch (how) {
            case How::ClickLeft: return Click(box.X + 4, box.Y + 4);
            case How::ClickRight: return Click(box.Right() - 4, box.Y + 4);
            case How::KeyLeft: key.NavX = -1; break;
            case How::KeyRight: key.NavX = 1; break;
            case How::KeyReturn: key.ConfirmPressed = true; break;
            default: break;
        }
        FocusRow(row);
        Heard.clear();
        if (how == How::PadLeft) Pad(PadButton::DpadLeft);
        if (how == How::PadRight) Pad(PadButton::DpadRight);
        if (how == How::PadA) Pad(PadButton::A);
        if (how == How::KeyLeft || how == How::KeyRight || how == How::KeyReturn) Update(key);
    }
};

TEST(SettingsScreen, EachControlChangesItsSettingAndSavesItWithOneCommit) {
    const struct {
        SettingRow Row;
        How Way;
        const char* Key;
        bool IsFloat;
        float Stored;
        SfxId Sound;
    } cases[] = {
        {SettingRow::MasterVolume, How::ClickLeft, "halvane_rogue_volume", true, 0.6f, SfxId::UiMove},
        {SettingRow::MasterVolume, How::KeyRight, "halvane_rogue_volume", true, 0.8f, SfxId::UiMove},
        {SettingRow::MasterVolume, How::PadLeft, "halvane_rogue_volume", true, 0.6f, SfxId::UiMove},
        {SettingRow::Music, How::ClickRight, "halvane_rogue_music", false, 0.0f, SfxId::UiSelect},
        {SettingRow::MusicVolume, How::KeyLeft, "halvane_rogue_music_volume", true, 0.9f, SfxId::UiMove},
        {SettingRow::Sfx, How::KeyReturn, "halvane_rogue_sfx", false, 0.0f, SfxId::UiSelect},
        {SettingRow::SfxVolume, How::ClickLeft, "halvane_rogue_sfx_volume", true, 0.9f, SfxId::UiMove},
        {SettingRow::Shake, How::PadA, "halvane_rogue_shake", false, 0.0f, SfxId::UiSelect},
        {SettingRow::ReduceFlashes, How::PadRight, "halvane_rogue_reduce_flashes", false, 1.0f, SfxId::UiSelect},
        {SettingRow::Fullscreen, How::ClickLeft, "halvane_rogue_fullscreen", false, 1.0f, SfxId::UiSelect},
        {SettingRow::TouchControls, How::ClickLeft, "halvane_rogue_touch_controls", false, 2.0f, SfxId::UiSelect},
        {SettingRow::TouchControls, How::KeyRight, "halvane_rogue_touch_controls", false, 1.0f, SfxId::UiSelect},
    };
    for (const auto& c : cases) {
        Screen s;
        const std::string what =
            std::string(SettingsMenu::Label(c.Row)) + " #" + std::to_string(static_cast<int>(c.Way));
        const int before = s.Store.Commits;
        s.Heard.clear();
        s.Do(c.Row, c.Way);
        EXPECT_EQ(s.Store.Commits, before + 1) << what;
        if (c.IsFloat) {
            EXPECT_FLOAT_EQ(s.Store.GetFloat(c.Key, -1.0f), c.Stored) << what;
        } else {
            EXPECT_EQ(s.Store.GetInt(c.Key, -1), static_cast<int32_t>(c.Stored)) << what;
        }
        EXPECT_EQ(s.Heard, std::vector<SfxId>{c.Sound}) << what;
        EXPECT_EQ(s.G->Screen, ScreenId::Settings) << what;
        // The box shows the new value at once.
        EXPECT_EQ(s.Button(SettingsMenu::ButtonId(c.Row)).Label, SettingsMenu::ValueText(s.G->Settings, c.Row)) << what;
    }
}

TEST(SettingsScreen, AVolumeAtItsEndIsRefusedAndNothingIsSaved) {
    Screen s;
    s.Heard.clear();
    s.Do(SettingRow::MusicVolume, How::ClickRight);  // already 100 %
    EXPECT_EQ(s.Store.Commits, 0);
    EXPECT_EQ(s.Heard, std::vector<SfxId>{SfxId::Deny});
}

// Left and right change a row's value; on the two buttons below the rows they go between the two and
// never jump up into a row.
TEST(SettingsScreen, SidewaysOnTheButtonsStaysOnTheButtons) {
    Screen s;
    s.FocusRow(SettingRow::Language);
    InputFrame in;
    in.NavY = 1;
    s.Update(in);
    ASSERT_EQ(s.G->Focus.Id, "back");
    const struct {
        int32_t NavX;
        const char* Focus;
    } steps[] = {{1, "back"}, {-1, "settings_reset"}, {-1, "settings_reset"}, {1, "back"}};
    for (const auto& step : steps) {
        InputFrame side;
        side.NavX = step.NavX;
        s.Update(side);
        EXPECT_EQ(s.G->Focus.Id, step.Focus) << step.NavX;
    }
    EXPECT_EQ(s.G->Settings, GameSettings{});
    EXPECT_EQ(s.Store.Commits, 0);
}

TEST(SettingsScreen, RestoreDefaultsSavesOnceAndSaysSo) {
    Screen s;
    s.G->Settings.Volume = 0.2f;
    s.G->Settings.ShakeOn = false;
    s.G->Settings.TouchControls = GameSettings::TouchChoice::Off;
    const RectI reset = s.Button("settings_reset").Rect;
    s.Click(reset.X + 5, reset.Y + 5);
    ASSERT_EQ(s.G->Screen, ScreenId::Question);
    EXPECT_EQ(s.Store.Commits, 0);
    const RectI yes = s.Button("confirm_yes").Rect;
    s.Click(yes.X + 5, yes.Y + 5);
    EXPECT_EQ(s.G->Screen, ScreenId::Settings);
    EXPECT_EQ(s.Store.Commits, 1);
    EXPECT_EQ(s.G->Settings.Volume, GameSettings::DefaultVolume);
    EXPECT_TRUE(s.G->Settings.ShakeOn);
    EXPECT_EQ(s.G->Settings.TouchControls, GameSettings::TouchChoice::Auto);
    EXPECT_EQ(s.Store.GetFloat("halvane_rogue_volume", -1.0f), GameSettings::DefaultVolume);
    EXPECT_EQ(s.G->ToastText, "已恢复默认设置。");
    EXPECT_EQ(s.Button("setting0").Label, "< 70% >");
}

TEST(SettingsScreen, FullscreenRowOnlyWhereTheHostHasTheMode) {
    MemorySaveStore store;
    Game g(&store, 5u);
    g.Activate("settings");
    g.Update(InputFrame{}, Frame);
    for (const UiButton& b : g.Buttons) EXPECT_NE(b.Id, SettingsMenu::ButtonId(SettingRow::Fullscreen));
    EXPECT_EQ(g.Buttons.size(), 10u + 2u);  // ten rows, 恢复默认 and 返回
}

// Escape, B and "返回" lead back to where the screen was opened: the title, or the pause menu over the
// run, which the screen keeps playing its music for.
TEST(SettingsScreen, BackGoesWhereItCameFrom) {
    const struct {
        const char* Name;
        bool FromPause;
        int Back;  // 0 Escape, 1 the pad's B, 2 the "返回" button
    } cases[] = {
        {"title, Escape", false, 0}, {"title, 返回", false, 2}, {"pause, Escape", true, 0},
        {"pause, B", true, 1},       {"pause, 返回", true, 2},
    };
    for (const auto& c : cases) {
        MemorySaveStore store;
        Game g(&store, 5u);
        InputFrame none;
        if (c.FromPause) {
            g.StartRun(3);
            g.Screen = ScreenId::Pause;
            g.Update(none, Frame);
            const UiButton* corner = nullptr;
            for (const UiButton& b : g.Buttons) corner = b.Id == "pause_settings" ? &b : corner;
            ASSERT_NE(corner, nullptr);
            InputFrame click;
            click.MouseX = corner->Rect.X + 3;
            click.MouseY = corner->Rect.Y + 3;
            click.MouseLeftPressed = true;
            g.Update(click, Frame);
        } else {
            InputFrame click;
            click.MouseX = 350;  // the title's corner button
            click.MouseY = 10;
            click.MouseLeftPressed = true;
            g.Update(click, Frame);
        }
        ASSERT_EQ(g.Screen, ScreenId::Settings) << c.Name;
        EXPECT_EQ(g.MusicMoodName(), c.FromPause ? "Dungeon" : "Menu") << c.Name;
        EXPECT_FALSE(g.MusicPaused()) << c.Name;
        if (c.Back == 0) {
            InputFrame esc;
            esc.CancelPressed = esc.PausePressed = true;
            g.Update(esc, Frame);
        } else if (c.Back == 1) {
            DeviceState dev;
            dev.Pad.Connected = true;
            dev.Pad.Press(PadButton::B);
            g.HostFrame(dev, HostEvents{}, Frame);
        } else {
            g.Activate("back");
        }
        EXPECT_EQ(g.Screen, c.FromPause ? ScreenId::Pause : ScreenId::Title) << c.Name;
    }
}

// What the host is told: the volumes for its mixer (the step click already at the new level), the
// fullscreen wish, and the touch controls as the setting has them.
TEST(SettingsScreen, ChangesReachTheFrameOutput) {
    Screen s;
    s.FocusRow(SettingRow::SfxVolume);
    FrameOutput out = s.Pad(PadButton::DpadLeft);
    EXPECT_FLOAT_EQ(out.Audio.SfxVolume, 0.9f);
    EXPECT_FLOAT_EQ(out.SfxAudio.SfxVolume, 0.9f);  // the step is heard at the level it set
    EXPECT_EQ(out.Sfx, std::vector<SfxId>{SfxId::UiMove});
    EXPECT_FLOAT_EQ(out.Audio.MusicVolume, 1.0f);

    s.FocusRow(SettingRow::MusicVolume);
    out = s.Pad(PadButton::DpadLeft);
    EXPECT_FLOAT_EQ(out.Audio.MusicVolume, 0.9f);
    EXPECT_FALSE(out.Fullscreen);

    s.FocusRow(SettingRow::Fullscreen);
    out = s.Pad(PadButton::A);
    EXPECT_TRUE(out.Fullscreen);

    // The mute key silences the switches but leaves the levels as set.
    s.G->Muted = true;
    out = s.G->HostFrame(DeviceState{}, HostEvents{}, Frame);
    EXPECT_FALSE(out.Audio.SfxOn);
    EXPECT_FLOAT_EQ(out.Audio.SfxVolume, 0.9f);
}

TEST(SettingsScreen, TouchControlsFollowTheChoice) {
    const struct {
        GameSettings::TouchChoice Choice;
        bool AfterMouse, AfterFinger;
    } cases[] = {
        {GameSettings::TouchChoice::Auto, false, true},
        {GameSettings::TouchChoice::On, true, true},
        {GameSettings::TouchChoice::Off, false, false},
    };
    for (const auto& c : cases) {
        MemorySaveStore store;
        Game g(&store, 5u);
        g.Settings.TouchControls = c.Choice;
        DeviceState mouse;
        mouse.MouseMoved = true;
        g.HostFrame(mouse, HostEvents{}, Frame);
        EXPECT_EQ(g.TouchMode, c.AfterMouse) << static_cast<int>(c.Choice);
        DeviceState finger;
        Touch t;
        t.Id = 1;
        t.X = 20.0f;
        t.Y = 20.0f;
        t.Phase = TouchPhase::Began;
        finger.Touches.push_back(t);
        g.HostFrame(finger, HostEvents{}, Frame);
        EXPECT_EQ(g.TouchMode, c.AfterFinger) << static_cast<int>(c.Choice);
    }
}

// Switching shaking off from the pause menu's settings stills the room at once, not only once the run
// moves on.
TEST(SettingsScreen, ShakeSwitchedOffWhilePausedStillsTheRoom) {
    MemorySaveStore store;
    Game g(&store, 5u);
    g.StartRun(3);
    g.Run->AddShake(5.0f);
    g.Update(InputFrame{}, Frame);
    ASSERT_TRUE(g.Run->ShakeX != 0.0f || g.Run->ShakeY != 0.0f);
    g.Screen = ScreenId::Pause;
    g.Activate("pause_settings");
    g.PressSetting(SettingRow::Shake, SettingsMenu::Press::Confirm);
    EXPECT_EQ(g.Run->ShakeX, 0.0f);
    EXPECT_EQ(g.Run->ShakeY, 0.0f);
}

}  // namespace
