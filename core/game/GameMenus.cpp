#include <algorithm>
#include <optional>
#include <string>

#include "core/foundation/KeyBindings.hpp"
#include "core/game/Game.hpp"
#include "core/game/KeyTexts.hpp"
#include "core/game/screens/Screens.hpp"
#include "core/input/KeyNames.hpp"

namespace Halvane::Core {

namespace {
// A key the game reads with a fixed meaning (confirm, help, the keypad's numbers, the volume keys),
// which no action can be bound to.
bool IsFixedKey(std::string_view name) {
    // A name the key table does not know counts as not fixed, so HandleRebindInput goes on to bind
    // it.
    const KeyNames::Key* key = KeyNames::Find(name);
    return key != nullptr && !key->Bindable;
}

}  // namespace

void Game::AddButton(std::string_view id, std::string_view label, int32_t x, int32_t y, int32_t w, int32_t h,
                     bool enabled, int32_t style) {
    UiButton b;
    b.Id = std::string(id);
    b.Label = std::string(label);
    b.Rect = RectI(x, y, w, h);
    b.Enabled = enabled;
    b.Style = style;
    if (const std::optional<ButtonAction> action = Screens::ActionNamed(id, Screen)) b.Action = *action;
    Buttons.push_back(std::move(b));
}

void Game::OpenScreen(ScreenId to, ScreenId from) {
    if (const ScreenPart& part = Screens::Part(to); part.Enter != nullptr) part.Enter(*this, from);
    Screen = to;
    AddSfx(SfxId::UiSelect);
}

void Game::Press(const ButtonPress& press) {
    const ScreenPart& part = Screens::Part(press.Action.Screen);
    if (part.Press != nullptr) part.Press(*this, press);
}

void Game::RebuildButtons() {
    Buttons.clear();
    if (const ScreenPart& part = Screens::Part(Screen); part.Build != nullptr) part.Build(*this);
    for (UiButton& b : Buttons) b.Hover = b.Rect.Contains(MouseX, MouseY);
    Focus.ApplyHover(Buttons, Screen);
}

void Game::HandleMenuFocus(InputFrame& input) {
    if (input.MouseMoved) {
        Focus.Hide();
        return;
    }
    const ScreenPart& part = Screens::Part(Screen);
    // The run's and the replay's arrows are their own; the key page's keys go to the binding.
    if (part.Keys == ScreenPart::MenuKeys::Own || IsWaitingForKey() || IsWaitingForPad()) return;
    if (part.Sideways != nullptr && input.NavX != 0 && Focus.Shown && part.Sideways(*this, input.NavX)) {
        input.NavX = 0;
    }
    if ((input.NavX != 0 || input.NavY != 0) && Focus.Navigate(Buttons, Screen, input.NavX, input.NavY)) {
        AddSfx(SfxId::UiMove);
        Focus.ApplyHover(Buttons, Screen);
    }
    if (!input.ConfirmPressed || !Focus.Shown) return;
    if (part.OwnsConfirm != nullptr && part.OwnsConfirm(*this)) return;
    const int32_t index = Focus.Resolve(Buttons, Screen);
    if (index < 0) return;
    // The focused button takes the key instead of the screen's own confirm rule.
    input.ConfirmPressed = false;
    const UiButton& focused = Buttons[static_cast<size_t>(index)];
    const ButtonPress press{focused.Action, false, 0, focused.Rect};  // the press may rebuild the list
    Press(press);
    RebuildButtons();
}

bool Game::HandlePointer(const InputFrame& input) {
    if (!input.MouseLeftPressed) return false;
    // Last added first: later buttons lie on top.
    for (size_t i = Buttons.size(); i-- > 0;) {
        const UiButton& b = Buttons[i];
        if (!b.Enabled || !b.Rect.Contains(MouseX, MouseY)) continue;
        const ButtonPress press{b.Action, true, MouseX, b.Rect};  // the press may rebuild the list
        Press(press);
        return true;
    }
    return false;
}

bool Game::HandleRebindInput(const InputFrame& input) {
    if (input.CancelPressed || input.PausePressed) {
        RebindingIndex = -1;
        AddSfx(SfxId::UiMove);
        return true;
    }
    if (input.PressedKey.empty()) return false;
    const int32_t i = RebindingIndex;
    if (i < 0 || i >= KeyBindings::ActionCount) {
        // Nothing sensible awaits this key; drop the wait and let the frame go on.
        RebindingIndex = -1;
        return false;
    }
    if (IsFixedKey(input.PressedKey)) {
        // Confirm, help and the volume keys keep their meaning on every screen: say so, and keep waiting
        // for another key.
        ShowToast(Tr(Settings.TextLanguage(), MsgId::KeyReserved,
                     {{"key", KeyTexts::FixedKey(Settings.TextLanguage(), input.PressedKey)}}));
        AddSfx(SfxId::Deny);
        return true;
    }
    const KeyBindings before = Bindings;
    Bindings.Set(i, input.PressedKey);
    Bindings.Save(Save);
    RebindingIndex = -1;
    const Language language = Settings.TextLanguage();
    const std::string_view action = KeyTexts::Action(language, i);
    const std::string key = KeyTexts::Key(language, input.PressedKey);
    std::string toast = Tr(language, MsgId::KeyBound, {{"action", action}, {"key", key}});
    // A key another action used is swapped, never shared: the other action's new key is named too.
    for (int32_t j = 0; j < KeyBindings::ActionCount; ++j) {
        if (j == i || before.Get(j) == Bindings.Get(j)) continue;
        toast = Tr(language, MsgId::KeyBoundSwapped,
                   {{"action", action},
                    {"key", key},
                    {"other", KeyTexts::Action(language, j)},
                    {"was", KeyTexts::Key(language, Bindings.Get(j))}});
    }
    ShowToast(toast);
    AddSfx(SfxId::UiSelect);
    return true;
}

void Game::Activate(std::string_view id) {
    if (const std::optional<ButtonAction> action = Screens::ActionNamed(id, Screen))
        Press(ButtonPress{.Action = *action});
}

}  // namespace Halvane::Core
