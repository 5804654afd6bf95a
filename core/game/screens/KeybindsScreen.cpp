// The bindings page: a key box per action (a click makes it wait for a new key, which
// Game::HandleRebindInput takes) and, for the eight actions a pad button does, a pad box (it waits for
// a pad button, which Game::HandlePadRebindInput takes), the defaults of each back, and the way back to
// where it was opened from.
#include <string>
#include <vector>

#include "core/foundation/KeyBindings.hpp"
#include "core/foundation/PadBindings.hpp"
#include "core/game/Game.hpp"
#include "core/game/KeyTexts.hpp"
#include "core/game/screens/KeybindsLayout.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"
#include "core/persist/ISaveStore.hpp"
#include "core/text/Catalogue.hpp"

namespace Halvane::Core {

namespace {

enum class Act : int32_t { Bind, Reset, Back, PadBind, PadReset };

constexpr ButtonName Names[] = {
    {Act::Bind, "key_bind", ButtonName::NoLabel,
     ButtonName::Numbered::Number},  // the bound key's name, or the catalogue's KeyWaitingLabel
    {Act::Reset, "key_reset", MsgId::ButtonRestoreDefaults},
    {Act::Back, "back", MsgId::ButtonBack},
    // The bound pad control's name, or the catalogue's PadWaitingLabel; numbered by KeyAction.
    {Act::PadBind, "pad_bind", ButtonName::NoLabel, ButtonName::Numbered::Number},
    {Act::PadReset, "pad_reset"},  // the catalogue's PadDefaultsLabel
};

void Enter(Game& g, ScreenId from) {
    g.KeybindsReturn = from;
    g.RebindingIndex = -1;
    g.PadRebindingIndex = -1;
}

void Leave(Game& g) {
    g.Screen = g.KeybindsReturn;
    g.RebindingIndex = -1;
    g.PadRebindingIndex = -1;
    g.AddSfx(SfxId::UiMove);
}

void Update(Game& g, const InputFrame& input, float) {
    // While a key or a pad control is awaited the capture step owns Cancel and Pause.
    if (g.RebindingIndex < 0 && g.PadRebindingIndex < 0 && (input.CancelPressed || input.PausePressed)) Leave(g);
}

void Build(Game& g) {
    g.BuildKeybindButtons();
    ScreenButtons b(g.Buttons, ScreenId::Keybinds, Names, g.Settings.TextLanguage());
    b.Add(Act::Reset, RectI(59, 184, 82, 18), UiButton::StyleNormal);
    b.Add(Act::PadReset, 0, Tr(g.Settings.TextLanguage(), MsgId::PadDefaultsLabel), RectI(151, 184, 82, 18),
          UiButton::StyleNormal);
    b.Add(Act::Back, RectI(243, 184, 82, 18), UiButton::StyleNormal);
}

void Press(Game& g, const ButtonPress& p) {
    switch (static_cast<Act>(p.Action.Code)) {
        case Act::Bind:
            // Only rows 0..12 exist; any other number would leave a wait that no key can finish.
            if (p.Action.Arg < 0 || p.Action.Arg >= KeyBindings::ActionCount) return;
            g.RebindingIndex = p.Action.Arg;
            g.PadRebindingIndex = -1;
            g.AddSfx(SfxId::UiSelect);
            break;
        case Act::PadBind:
            // Only the actions a pad control does have a box.
            if (p.Action.Arg < 0 || p.Action.Arg >= KeyBindings::ActionCount ||
                !PadBindings::HasPadControl(static_cast<KeyAction>(p.Action.Arg)))
                return;
            g.PadRebindingIndex = p.Action.Arg;
            g.RebindingIndex = -1;
            g.AddSfx(SfxId::UiSelect);
            break;
        case Act::Reset:
            g.RebindingIndex = -1;
            g.PadRebindingIndex = -1;
            g.Ask(QuestionKind::ResetBindings);
            break;
        case Act::PadReset:
            g.RebindingIndex = -1;
            g.PadRebindingIndex = -1;
            g.Ask(QuestionKind::ResetPadBindings);
            break;
        case Act::Back: Leave(g); break;
    }
}

// Left and right walk along the focused button's row (a row of boxes, or the buttons under them), never
// up or down into the next row, which the nearest-button rule would do between rows this close.
bool Sideways(Game& g, int32_t navX) {
    const int32_t index = g.Focus.Resolve(g.Buttons, g.Screen);
    if (index < 0) return false;
    const int32_t y = g.Buttons[static_cast<size_t>(index)].Rect.Y;
    std::vector<UiButton> row;
    for (const UiButton& b : g.Buttons) {
        if (b.Rect.Y == y) row.push_back(b);
    }
    if (g.Focus.Navigate(row, g.Screen, navX, 0)) {
        g.AddSfx(SfxId::UiMove);
        g.Focus.ApplyHover(g.Buttons, g.Screen);
    }
    return true;
}

}  // namespace

void Game::BuildKeybindButtons() {
    ScreenButtons b(Buttons, ScreenId::Keybinds, Names, Settings.TextLanguage());
    for (int32_t i = 0; i < KeyBindings::ActionCount; ++i) {
        const bool awaited = i == RebindingIndex;
        const std::string label = awaited ? std::string(Tr(Settings.TextLanguage(), MsgId::KeyWaitingLabel))
                                          : KeyTexts::Key(Settings.TextLanguage(), Bindings.Get(i));
        b.Add(Act::Bind, i, label, KeybindsLayout::KeyBox(i), awaited ? UiButton::StylePrimary : UiButton::StyleNormal);
    }
    // After the key boxes, so that a key row keeps its place in the list.
    for (int32_t i = 0; i < KeyBindings::ActionCount; ++i) {
        const auto action = static_cast<KeyAction>(i);
        if (!PadBindings::HasPadControl(action)) continue;
        const bool awaited = i == PadRebindingIndex;
        const std::string_view label =
            awaited ? Tr(Settings.TextLanguage(), MsgId::PadWaitingLabel) : PadBindings::Name(PadBinds.Get(action));
        b.Add(Act::PadBind, i, label, KeybindsLayout::PadBox(i),
              awaited ? UiButton::StylePrimary : UiButton::StyleNormal);
    }
}

bool Game::HandlePadRebindInput(const InputFrame& input) {
    const int32_t i = PadRebindingIndex;
    if (i < 0 || i >= KeyBindings::ActionCount || !PadBindings::HasPadControl(static_cast<KeyAction>(i))) {
        // Nothing sensible awaits a button; drop the wait and let the frame go on.
        PadRebindingIndex = -1;
        return false;
    }
    const Language language = Settings.TextLanguage();
    const PadControl pressed = input.PressedPad;
    // Before the cancel below: Start is the pad's cancel too, and pressing it should be told why it
    // cannot be taken. Start, A and B also end the wait, so a pad in hand always has a way back out.
    if (pressed != PadControl::None && PadBindings::IsReserved(pressed)) {
        PadRebindingIndex = -1;
        ShowToast(Tr(language, MsgId::PadReserved, {{"button", PadBindings::Name(pressed)}}));
        AddSfx(SfxId::Deny);
        return true;
    }
    if (pressed == PadControl::None) {
        if (!input.CancelPressed && !input.PausePressed) return false;  // a click may move the wait
        PadRebindingIndex = -1;
        AddSfx(SfxId::UiMove);
        return true;
    }
    const auto action = static_cast<KeyAction>(i);
    const PadBindings before = PadBinds;
    PadBinds.Set(action, pressed);
    PadBinds.Save(Save);
    PadRebindingIndex = -1;
    const std::string_view name = KeyTexts::Action(language, i);
    const std::string_view button = PadBindings::Name(pressed);
    // A control another action had is swapped, never shared: that action's new control is named too.
    KeyAction other{};
    if (before.ActionOf(pressed, other) && other != action) {
        ShowToast(Tr(language, MsgId::PadBoundSwapped,
                     {{"action", name},
                      {"button", button},
                      {"other", KeyTexts::Action(language, static_cast<int32_t>(other))},
                      {"was", PadBindings::Name(PadBinds.Get(other))}}));
    } else {
        ShowToast(Tr(language, MsgId::PadBound, {{"action", name}, {"button", button}}));
    }
    AddSfx(SfxId::UiSelect);
    return true;
}

constinit const ScreenPart KeybindsPart{
    .Update = &Update,
    .Build = &Build,
    .Press = &Press,
    .Buttons = Names,
    .Enter = &Enter,
    .MusicPaused = true,
    .Sideways = &Sideways,
};

}  // namespace Halvane::Core
