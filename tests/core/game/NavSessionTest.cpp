// A whole session played with the keyboard alone (arrow steps, Return, Escape and the one key that is
// bound), frame for frame as tests/render/golden/nav_keyboard_session.script plays it: from the title
// into a run, through the pause menu to the key page, the secondary weapon bound to K, and back.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/Core.hpp"

using namespace Halvane::Core;

namespace {

constexpr float Frame = 1.0f / 60.0f;  // s

enum class Press { NavUp, NavDown, NavLeft, NavRight, Return, Escape, KeyK };

InputFrame Input(Press p) {
    InputFrame in;
    in.AnyPressed = true;
    switch (p) {
        case Press::NavUp: in.NavY = -1; break;
        case Press::NavDown: in.NavY = 1; break;
        case Press::NavLeft: in.NavX = -1; break;
        case Press::NavRight: in.NavX = 1; break;
        case Press::Return: in.ConfirmPressed = true; break;
        case Press::Escape: in.PausePressed = in.CancelPressed = true; break;
        case Press::KeyK: in.PressedKey = "K"; break;
    }
    return in;
}

struct Step {
    int Frame;
    Press Key;
    ScreenId Screen;    // after the frame
    const char* Focus;  // the focused button after the frame, "" when none is shown
};

}  // namespace

TEST(NavKeyboardSession, ArrowsReturnAndEscapeReachTheKeyPageAndRebindFromTheRun) {
    const Step steps[] = {
        {5, Press::NavDown, ScreenId::Title, "start"},
        {8, Press::NavDown, ScreenId::Title, "meta"},
        {12, Press::NavUp, ScreenId::Title, "start"},
        {16, Press::Return, ScreenId::Run, ""},
        {70, Press::Escape, ScreenId::Pause, ""},
        {75, Press::NavDown, ScreenId::Pause, "resume"},
        {78, Press::NavDown, ScreenId::Pause, "pause_keys"},
        {82, Press::Return, ScreenId::Keybinds, "key_bind0"},
        {86, Press::NavRight, ScreenId::Keybinds, "key_bind7"},
        {89, Press::NavDown, ScreenId::Keybinds, "key_bind8"},
        {92, Press::NavRight, ScreenId::Keybinds, "pad_bind8"},  // along the row, to its pad box
        {95, Press::NavLeft, ScreenId::Keybinds, "key_bind8"},
        {98, Press::Return, ScreenId::Keybinds, "key_bind8"},
        {106, Press::KeyK, ScreenId::Keybinds, "key_bind8"},
        {115, Press::Escape, ScreenId::Pause, "resume"},
        {120, Press::Return, ScreenId::Run, ""},
    };
    std::map<int, const Step*> byFrame;
    for (const Step& s : steps) byFrame[s.Frame] = &s;

    MemorySaveStore store;
    Game game(&store, 1u);
    game.Today = [] { return std::string("01-01"); };
    const KeyBindings defaults;
    for (int frame = 0; frame <= 130; ++frame) {
        const auto it = byFrame.find(frame);
        game.Update(it == byFrame.end() ? InputFrame{} : Input(it->second->Key), Frame);
        game.Sfx.clear();
        if (it == byFrame.end()) continue;
        const Step& s = *it->second;
        ASSERT_EQ(game.Screen, s.Screen) << "frame " << frame;
        EXPECT_EQ(game.Focus.Shown ? game.Focus.Id : std::string(), s.Focus) << "frame " << frame;
        if (frame == 98) {
            EXPECT_TRUE(game.IsWaitingForKey());
            EXPECT_EQ(game.RebindingIndex, static_cast<int32_t>(KeyAction::Secondary));
            EXPECT_EQ(game.Bindings.Get(KeyAction::Secondary), "Q");
        }
        if (frame == 106) {
            EXPECT_FALSE(game.IsWaitingForKey());
            EXPECT_EQ(game.KeybindsReturn, ScreenId::Pause);
        }
    }
    ASSERT_NE(game.Run, nullptr);
    EXPECT_FALSE(game.Run->Endless);
    // Only the secondary weapon changed, and the change is in the store for the next start.
    for (int32_t i = 0; i < KeyBindings::ActionCount; ++i) {
        EXPECT_EQ(game.Bindings.Get(i), i == static_cast<int32_t>(KeyAction::Secondary) ? "K" : defaults.Get(i)) << i;
    }
    KeyBindings reloaded;
    reloaded.Load(&store);
    EXPECT_EQ(reloaded.Get(KeyAction::Secondary), "K");
}
