#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Core.hpp"
#include "tests/core/CountingStore.hpp"

using namespace Halvane::Core;
using Halvane::EngineLayer::MusicMood;

namespace {

constexpr float Frame = 1.0f / 60.0f;

using NoticeStore = TestSupport::CountingStore;

// A game driven the way a host drives it: device state and host events in, the frame output out.
struct Host {
    NoticeStore Store;
    std::unique_ptr<Game> G = std::make_unique<Game>(&Store, 42u);
    FrameOutput Out;

    FrameOutput& Step(const DeviceState& dev = {}, const HostEvents& events = {}, float dt = Frame) {
        Out = G->HostFrame(dev, events, dt);
        return Out;
    }
    FrameOutput& Keys(std::vector<std::string> down) {
        DeviceState dev;
        dev.KeysDown = std::move(down);
        dev.AnyDown = true;
        return Step(dev);
    }
    FrameOutput& Pad(PadButton b) {
        DeviceState dev;
        dev.Pad.Connected = true;
        dev.Pad.Press(b);
        return Step(dev);
    }
    FrameOutput& Click(int32_t x, int32_t y, const HostEvents& events = {}) {
        DeviceState dev;  // a window of one canvas: window px are canvas px
        dev.PointerX = x;
        dev.PointerY = y;
        dev.LeftDown = dev.LeftHeld = dev.AnyDown = true;
        return Step(dev, events);
    }
    void StartRun() {
        G->StartRun(7);
        Step();
    }
    float StoredVolume() const { return Store.GetFloat("halvane_rogue_volume", -1.0f); }
};

}  // namespace

// ---- the mute and volume keys ----

TEST(GameAudioKeys, MuteTogglesTheSpeakersNotTheSettingsAndSaysSo) {
    Host h;
    h.Keys({"M"});
    EXPECT_TRUE(h.G->Muted);
    EXPECT_EQ(h.G->ToastText, "音频已静音（按 M 恢复）");
    EXPECT_FLOAT_EQ(h.G->ToastTimer, Game::ToastTime - Frame);  // a toast like any other, counting from this frame
    EXPECT_EQ(h.Out.Audio, (AudioSettings{false, false, 0.7f}));
    EXPECT_EQ(h.Out.SfxAudio, h.Out.Audio);  // this frame's own sounds are already silent
    EXPECT_TRUE(h.G->Settings.MusicOn);      // the game's settings are untouched, and nothing is saved
    EXPECT_TRUE(h.G->Settings.SfxOn);
    EXPECT_FALSE(h.Store.HasKey("halvane_rogue_music"));

    h.Keys({"M"});
    EXPECT_FALSE(h.G->Muted);
    EXPECT_EQ(h.G->ToastText, "音频已恢复");
    EXPECT_EQ(h.Out.Audio, (AudioSettings{true, true, 0.7f}));

    // Music switched off in the settings stays off when unmuted.
    h.G->Settings.MusicOn = false;
    h.Keys({"M"});
    h.Keys({"M"});
    EXPECT_EQ(h.Out.Audio, (AudioSettings{false, true, 0.7f}));

    // Rebound to K: the toast names the new key, and M is just a letter.
    h.G->Bindings.Set(static_cast<int>(KeyAction::Mute), "K");
    h.Keys({"M"});
    EXPECT_FALSE(h.G->Muted);
    h.Keys({"K"});
    EXPECT_EQ(h.G->ToastText, "音频已静音（按 K 恢复）");
    h.G->Bindings.Set(static_cast<int>(KeyAction::Mute), "LShift");
    h.Keys({"LShift"});
    EXPECT_EQ(h.G->ToastText, "音频已恢复");
    h.Keys({"LShift"});
    EXPECT_EQ(h.G->ToastText, "音频已静音（按 Shift 恢复）");  // as the key is shown everywhere
}

TEST(GameAudioKeys, WhileAKeyIsBeingBoundTheMuteAndVolumeKeysAreCaptured) {
    Host h;
    h.G->Screen = ScreenId::Keybinds;
    h.G->RebindingIndex = static_cast<int>(KeyAction::Interact);
    h.Keys({"M"});
    EXPECT_FALSE(h.G->Muted);
    EXPECT_EQ(h.G->Bindings.Get(KeyAction::Interact), "M");
    EXPECT_EQ(h.G->Bindings.Get(KeyAction::Mute), "E");  // the clash swaps the keys

    // The volume keys are not bindable: the wait goes on and the volume stays.
    h.G->RebindingIndex = static_cast<int>(KeyAction::Dash);
    h.Keys({"Minus"});
    EXPECT_FLOAT_EQ(h.G->Settings.Volume, 0.7f);
    EXPECT_TRUE(h.G->IsWaitingForKey());

    // The same holds for ready-made input, as a script sends it.
    InputFrame in;
    in.MutePressed = true;
    in.VolumeStep = 1;
    h.G->Update(in, Frame);
    EXPECT_FALSE(h.G->Muted);
    EXPECT_FLOAT_EQ(h.G->Settings.Volume, 0.7f);
}

TEST(GameAudioKeys, VolumeStepsAreSavedShownAndHeardAtTheNewLevel) {
    Host h;
    h.Keys({"Equals"});
    EXPECT_FLOAT_EQ(h.G->Settings.Volume, 0.8f);
    EXPECT_FLOAT_EQ(h.StoredVolume(), 0.8f);
    EXPECT_EQ(h.G->ToastText, "音量 80%");
    EXPECT_EQ(h.Out.Sfx, (std::vector<SfxId>{SfxId::UiMove}));
    EXPECT_FLOAT_EQ(h.Out.SfxAudio.Volume, 0.8f);  // the click is played at the new level
    EXPECT_FLOAT_EQ(h.Out.Audio.Volume, 0.8f);
    EXPECT_EQ(h.G->Screen, ScreenId::Title);  // no screen change

    h.Keys({"Minus", "Minus"});  // two presses in one frame step once
    EXPECT_FLOAT_EQ(h.G->Settings.Volume, 0.7f);
    EXPECT_EQ(h.G->ToastText, "音量 70%");

    // The pad's shoulders step it in the pause menu only.
    h.StartRun();
    h.Keys({"Escape"});
    ASSERT_EQ(h.G->Screen, ScreenId::Pause);
    h.Pad(PadButton::LeftShoulder);
    EXPECT_FLOAT_EQ(h.G->Settings.Volume, 0.6f);
    EXPECT_EQ(h.G->Screen, ScreenId::Pause);
    h.Keys({"Escape"});
    ASSERT_EQ(h.G->Screen, ScreenId::Run);
    h.Pad(PadButton::LeftShoulder);  // the EMP pulse in play
    EXPECT_FLOAT_EQ(h.G->Settings.Volume, 0.6f);
    EXPECT_FLOAT_EQ(h.StoredVolume(), 0.6f);
}

// What the window does about full screen (the player's own key, read by the host as the window's; the
// browser's first tap or its Escape; a wish that could not be followed) comes with the next frame: the
// setting follows it, is kept for the next start, and the frame's wish is the window's state.
TEST(GameWindow, TheFullscreenSettingFollowsWhatTheWindowDoes) {
    Host h;
    HostEvents on;
    on.Fullscreen = true;
    EXPECT_TRUE(h.Step({}, on).Fullscreen);
    EXPECT_TRUE(h.G->Settings.Fullscreen);
    GameSettings back;
    back.Load(&h.Store);
    EXPECT_TRUE(back.Fullscreen);
    const int commits = h.Store.Commits;
    EXPECT_TRUE(h.Step({}, on).Fullscreen) << "reported again, unchanged";
    EXPECT_TRUE(h.Step().Fullscreen) << "no report: as it was";
    EXPECT_EQ(h.Store.Commits, commits);
    HostEvents off;
    off.Fullscreen = false;
    EXPECT_FALSE(h.Step({}, off).Fullscreen);
    back.Load(&h.Store);
    EXPECT_FALSE(back.Fullscreen);
}

TEST(GameAudioKeys, VolumeStepsOfATenthClampedToZeroAndOne) {
    struct Case {
        float From;
        int32_t Step;
        float To;
    } const cases[] =
        {
            {0.7f, 1, 0.8f},      {0.7f, -1, 0.6f}, {0.9f, 1, 1.0f},  {1.0f, 1, 1.0f},
            {0.1f, -1, 0.0f},     {0.0f, -1, 0.0f}, {0.75f, 1, 0.8f}, {0.75f, -1, 0.7f},
            {1.7f, -1, 0.9f},     {-0.3f, 1, 0.1f}, {NAN, 1, 0.8f},  // a broken stored value starts from the default
            {INFINITY, -1, 0.6f},
        };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Game::StepVolume(c.From, c.Step), c.To) << c.From << " " << c.Step;
    }
    // Ten steps down and up land exactly on the ends, with no drift on the way.
    float v = 0.7f;
    for (int i = 0; i < 10; ++i) v = Game::StepVolume(v, -1);
    EXPECT_EQ(v, 0.0f);
    for (int i = 0; i < 7; ++i) v = Game::StepVolume(v, 1);
    EXPECT_EQ(v, 0.7f);
    EXPECT_EQ(Game::VolumeText(Language::Chinese, 0.7f), "音量 70%");
    EXPECT_EQ(Game::VolumeText(Language::English, 0.7f), "Volume 70%");
    EXPECT_EQ(Game::VolumeText(Language::Chinese, 1.0f), "音量 100%");
    EXPECT_EQ(Game::VolumeText(Language::Chinese, 0.0f), "音量 0%");
    EXPECT_EQ(Game::VolumeText(Language::Chinese, NAN), "音量 0%");
}

// A sound setting switched on a menu takes effect after the frame's own sounds.
TEST(GameAudioKeys, AMenuSettingChangesAfterTheFramesSounds) {
    Host h;
    h.StartRun();
    h.Keys({"Escape"});
    ASSERT_EQ(h.G->Screen, ScreenId::Pause);
    h.Click(192, 144);  // "音效：开"
    EXPECT_FALSE(h.G->Settings.SfxOn);
    EXPECT_TRUE(h.Out.SfxAudio.SfxOn);
    EXPECT_FALSE(h.Out.Audio.SfxOn);
    EXPECT_EQ(h.Out.Sfx, (std::vector<SfxId>{SfxId::UiSelect}));
    h.Click(192, 144);
    EXPECT_FALSE(h.Out.SfxAudio.SfxOn);  // switched back on: its own click is not heard
    EXPECT_TRUE(h.Out.Audio.SfxOn);
}

// ---- the window and the devices ----

TEST(GameHostEvents, LosingTheFocusOrThePlayingPadPausesTheRun) {
    struct Case {
        const char* What;
        HostEvents Events;
        bool PadActive;
        bool Pauses;
    } const cases[] = {
        {"focus lost", {true, false, false}, false, true},
        {"focus lost by a pad player", {true, false, false}, true, true},
        {"focus lost and back in one frame", {true, true, false}, false, true},
        {"the playing pad pulled", {false, false, true}, true, true},
        {"a pad pulled while the keyboard plays", {false, false, true}, false, false},
        {"focus back", {false, true, false}, false, false},
        {"nothing", {}, true, false},
    };
    for (const Case& c : cases) {
        Host h;
        h.StartRun();
        h.G->GamepadActive = c.PadActive;
        h.Step({}, c.Events);
        EXPECT_EQ(h.G->Screen, c.Pauses ? ScreenId::Pause : ScreenId::Run) << c.What;
        EXPECT_EQ(h.Out.MusicPaused, c.Pauses) << c.What;  // and the music ducks at once
        if (c.Pauses) {
            EXPECT_TRUE(h.Out.Sfx.empty()) << c.What;  // quietly
        }
    }
    // Off the run there is nothing to pause.
    for (const ScreenId s : {ScreenId::Title, ScreenId::Help, ScreenId::Death}) {
        Host h;
        h.G->Screen = s;
        h.G->GamepadActive = true;
        h.Step({}, HostEvents{true, false, true});
        EXPECT_EQ(h.G->Screen, s);
    }
}

TEST(GameHostEvents, TheClickThatBringsTheWindowBackIsDropped) {
    Host h;
    h.Step();
    // The title's start button is at canvas (44, 106, 118 × 16).
    h.Click(103, 114, HostEvents{false, true, false});
    EXPECT_EQ(h.G->Screen, ScreenId::Title) << "the refocusing click pressed a button";
    h.Click(103, 114);
    EXPECT_EQ(h.G->Screen, ScreenId::Run);
}

TEST(GameHostEvents, StartOnTheTitleBeginsARunAndNeverQuits) {
    Host h;
    h.Pad(PadButton::Start);
    EXPECT_FALSE(h.Out.QuitRequested);
    ASSERT_NE(h.G->Run, nullptr);
    EXPECT_EQ(h.G->Screen, ScreenId::Run);
    EXPECT_TRUE(h.G->GamepadActive);
    Host keys;
    keys.Keys({"Escape"});  // Escape on the title still quits
    EXPECT_TRUE(keys.Out.QuitRequested);
}

// A menu that pops up mid-fight does not take the pad's A and B for 0.4 s: a button hammered in the
// fight must not also answer it. The keyboard and Start are not held back, nor is the pause menu.
TEST(GameHostEvents, PadButtonsAreHeldBackJustAfterAMenuPopsUp) {
    Host h;
    h.StartRun();
    auto die = [&h] {
        h.G->Run->Hero.Dead = true;
        h.G->Run->Hero.DeathTimer = 2.0f;
        h.Step();
        ASSERT_EQ(h.G->Screen, ScreenId::Death);
    };
    die();
    for (int frame = 0; frame < 23; ++frame) {  // 23 frames of 1/60 s: 0.383 s
        h.Pad(PadButton::A);
        ASSERT_EQ(h.G->Screen, ScreenId::Death) << "A answered the death screen after " << frame + 1 << " frames";
    }
    h.Step();
    h.Pad(PadButton::A);  // 0.4 s on
    EXPECT_EQ(h.G->Screen, ScreenId::Run);

    die();
    h.Keys({"Return"});
    EXPECT_EQ(h.G->Screen, ScreenId::Run);

    for (int frame = 0; frame < 30; ++frame) h.Step();
    h.Keys({"Escape"});
    ASSERT_EQ(h.G->Screen, ScreenId::Pause);
    h.Pad(PadButton::B);  // the pause menu is asked for: B answers it at once
    EXPECT_EQ(h.G->Screen, ScreenId::Run);
}

TEST(GameHostFrame, StepsAreKeptWithinAUsualFrameAndATenthOfASecond) {
    struct Case {
        float Frame, Step;
    } const cases[] = {
        {1.0f / 60.0f, 1.0f / 60.0f},
        {0.0f, 0.016f},
        {-0.5f, 0.016f},
        {std::numeric_limits<float>::quiet_NaN(), 0.016f},
        {0.1f, 0.1f},
        {0.25f, 0.1f},
        {std::numeric_limits<float>::infinity(), 0.1f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Game::StepFor(c.Frame), c.Step) << c.Frame;
        Host h;
        EXPECT_FLOAT_EQ(h.Step({}, {}, c.Frame).Dt, c.Step) << c.Frame;
        EXPECT_FLOAT_EQ(h.G->Time, c.Step) << c.Frame;
    }
}

TEST(GameHostFrame, OutputHandsOverTheSoundsTheMusicAndTheCursor) {
    Host h;
    h.Step();
    EXPECT_EQ(h.Out.Mood, MusicMood::Menu);
    EXPECT_FALSE(h.Out.MusicPaused);
    EXPECT_TRUE(h.Out.ShowCursor);
    EXPECT_FALSE(h.Out.QuitRequested);

    h.Keys({"Return"});
    EXPECT_EQ(h.Out.Sfx, (std::vector<SfxId>{SfxId::UiSelect, SfxId::Door}));
    EXPECT_TRUE(h.G->Sfx.empty());  // handed over: the next frame does not play them again
    EXPECT_EQ(h.Out.Mood, MusicMood::Dungeon);
    DeviceState pointer;  // in the room, away from the hero
    pointer.PointerX = 60;
    pointer.PointerY = 40;
    for (int frame = 0; frame < 60; ++frame) h.Step(pointer);  // past the room's fade-in
    EXPECT_FALSE(h.Out.ShowCursor);                            // the run draws its own crosshair where the pointer aims
    pointer.KeysDown = {"Escape"};
    h.Step(pointer);
    EXPECT_EQ(h.Out.Mood, MusicMood::Dungeon);
    EXPECT_TRUE(h.Out.MusicPaused);
    EXPECT_TRUE(h.Out.ShowCursor);
    h.Keys({"Escape"});  // back to the run
    h.Step();            // the pointer in the canvas's corner, off the room: no crosshair
    EXPECT_TRUE(h.Out.ShowCursor);

    h.Pad(PadButton::Y);  // a pad player has no pointer
    EXPECT_TRUE(h.G->GamepadActive);
    EXPECT_FALSE(h.Out.ShowCursor);
    h.G->TouchMode = true;
    h.G->Screen = ScreenId::Title;
    h.Step();
    EXPECT_FALSE(h.Out.ShowCursor);  // the touch controls hide it everywhere

    EXPECT_EQ(ParseMusicMood("Boss"), MusicMood::Boss);
    EXPECT_EQ(ParseMusicMood("Victory"), MusicMood::Victory);
    EXPECT_EQ(ParseMusicMood("boss"), MusicMood::Menu);
    EXPECT_EQ(ParseMusicMood(""), MusicMood::Menu);
}

TEST(GameHostFrame, TouchSticksAreKeptOnTheGameForDrawing) {
    Host h;
    h.StartRun();
    DeviceState dev;
    dev.Touches.push_back(Touch{3, 52.0f + 28.0f, 158.0f, TouchPhase::Began});  // the movement stick, fully right
    h.Step(dev);
    EXPECT_TRUE(h.G->TouchMode);
    EXPECT_FLOAT_EQ(h.G->TouchStickX, 1.0f);
    EXPECT_FALSE(h.Out.ShowCursor);
    dev.Touches[0].Phase = TouchPhase::Ended;
    h.Step(dev);
    EXPECT_EQ(h.G->TouchStickX, 0.0f);
}

TEST(GameHostFrame, TheStoresNoticeIsShownOnceAsAToast) {
    Host h;
    h.Store.Notices = {"进度暂未保存：存档被占用"};
    h.Keys({"Equals"});  // a volume step's own toast does not hide it
    EXPECT_EQ(h.G->ToastText, "进度暂未保存：存档被占用");
    EXPECT_FLOAT_EQ(h.G->ToastTimer, Game::ToastTime);
    h.Step();
    EXPECT_EQ(h.G->ToastText, "进度暂未保存：存档被占用");
    EXPECT_FLOAT_EQ(h.G->ToastTimer, Game::ToastTime - Frame);  // not shown afresh every frame
    // Without a store there is nobody to ask.
    Game g(nullptr, 1u);
    g.Update(InputFrame{}, Frame);
    EXPECT_TRUE(g.ToastText.empty());
}

// Several notices waiting at start-up (a damaged profile moved aside, then one that cannot be saved):
// each is shown for its whole time, in order; an ordinary toast does not hold them back.
TEST(GameHostFrame, WaitingNoticesAreShownOneAfterTheOther) {
    Host h;
    h.Store.Notices = {"存档已损坏，原文件已移到 profile.sqlite3.damaged-1", "存档无法写入：本次进度不会保存"};
    h.Step();
    EXPECT_EQ(h.G->ToastText, "存档已损坏，原文件已移到 profile.sqlite3.damaged-1");
    const int frames = static_cast<int>(Game::ToastTime / Frame) - 2;
    for (int i = 0; i < frames; ++i) h.Step();
    EXPECT_EQ(h.G->ToastText, "存档已损坏，原文件已移到 profile.sqlite3.damaged-1");
    for (int i = 0; i < 4; ++i) h.Step();
    EXPECT_EQ(h.G->ToastText, "存档无法写入：本次进度不会保存");
    EXPECT_TRUE(h.Store.Notices.empty());
    for (int i = 0; i < frames + 4; ++i) h.Step();
    EXPECT_EQ(h.G->ToastText, "");

    h.G->ShowToast("音量 80%");
    h.Store.Notices = {"进度未能保存：磁盘已满"};
    h.Step();
    EXPECT_EQ(h.G->ToastText, "进度未能保存：磁盘已满");
}

TEST(GameHostFrame, QuittingSavesTheProfileAndTheSettings) {
    Host h;
    h.G->Meta.Shards = 12;
    h.G->Settings.ShakeOn = false;
    h.G->SaveProfile();
    EXPECT_EQ(h.Store.GetInt("halvane_rogue_shards", -1), 12);
    EXPECT_EQ(h.Store.GetInt("halvane_rogue_shake", -1), 0);
}
