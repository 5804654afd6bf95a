#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/foundation/Enums.hpp"
#include "core/foundation/PadControl.hpp"

namespace Halvane::Core {

class ISaveStore;

// Which gamepad control does each action of the run that a pad button can do: the eight actions of the
// face buttons, shoulders and triggers (moving is the left stick and the d-pad, aiming the right stick;
// mute has no button). The pad's side of the key bindings: changed one action at a time on the bindings
// page, and a clash swaps, so no control ever does two actions. Kept in the profile under keys of its
// own, so a profile from before pad rebinding plays with the layout it always had (the defaults).
class PadBindings {
public:
    static constexpr int32_t ActionCount = 8;
    // The actions a pad control can be bound to, in the order the bindings page lists them.
    static constexpr std::array<KeyAction, ActionCount> Actions = {
        KeyAction::Attack,    KeyAction::Dash,   KeyAction::Interact, KeyAction::Secondary,
        KeyAction::Overdrive, KeyAction::Skill1, KeyAction::Skill2,   KeyAction::Skill3,
    };

    PadBindings();

    void ResetDefaults();

    // True for the actions above.
    static bool HasPadControl(KeyAction action);
    // The control an action has by default (None for an action without one): X attacks, A dashes, B
    // interacts, Y fires the sidearm, RT overdrives, LB, RB and LT are the three skills.
    static PadControl Default(KeyAction action);
    // The control bound to the action; None for an action without one.
    PadControl Get(KeyAction action) const;
    // The action the control is bound to, if any (false when none is).
    bool ActionOf(PadControl control, KeyAction& action) const;

    // Start pauses and backs out on every screen, and A and B are the menus' confirm and back: the
    // player cannot pick them for an action (A and B still do the run's dash and interaction by default,
    // and reach another action only by a swap).
    static bool IsReserved(PadControl control);
    // Binds the control to the action. The other action that already has it takes the action's old
    // control instead. Ignored for an action without a pad control, for None and for a reserved control.
    void Set(KeyAction action, PadControl control);

    // Load, Save and StoreKey keep the table in the profile; they are defined with the other stored
    // values, in core/persist/PadBindingsStore.cpp, so the foundation itself includes nothing of the store.
    //
    // Defaults first; then each stored name that is a control replaces its action's default (letter
    // case ignored). A profile that holds something else (an unknown name, Start, the same control for
    // two actions) reads as the nearest layout that works: a bad value keeps the default, and of two
    // actions on one control the later gets its default back, or else the first control left free.
    void Load(const ISaveStore* store);
    // All eight, then one commit. No store: nothing.
    void Save(ISaveStore* store) const;

    // The store key of an action: "halvane_rogue_pad_" + its KeyAction value.
    static std::string StoreKey(KeyAction action);

    // The control's name as the pad prints it and the bindings page, the skill bar and the help page show
    // it ("A", "LB", "RT", "Back"…); empty for None.
    static std::string_view Name(PadControl control);
    // The control of a name (letter case ignored); None for any other text.
    static PadControl Parse(std::string_view name);

private:
    static int32_t Slot(KeyAction action);  // index into _controls, −1 for none
    // Of two actions on one control, the later gets its default back, or else the first control left free.
    void RepairClashes();

    std::array<PadControl, ActionCount> _controls{};
};

}  // namespace Halvane::Core
