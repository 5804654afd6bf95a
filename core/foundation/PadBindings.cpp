/*
 * Holds one pad control per action in a small table and answers lookups both ways, from action to
 * control and from control to action. Slot turns an action into its table index, and the calls
 * that take an action go through it first. Set keeps the controls distinct by swapping, while
 * RepairClashes restores that for a table filled some other way. Name and Parse translate between
 * controls and text through one shared list.
 */
#include "core/foundation/PadBindings.hpp"

#include "core/foundation/KeyBindings.hpp"

namespace Halvane::Core {

namespace {

// Index = PadControl value.
constexpr std::array<std::string_view, PadControlCount> Names = {
    "A", "B", "X", "Y", "LB", "RB", "LT", "RT", "LS", "RS", "Back", "Start",
};

// Index = slot of PadBindings::Actions: today's layout, which every older profile plays with.
constexpr std::array<PadControl, PadBindings::ActionCount> Defaults = {
    PadControl::X,  PadControl::A,  PadControl::B,  PadControl::Y,
    PadControl::RT, PadControl::LB, PadControl::RB, PadControl::LT,
};

// Rejects None (-1) and values cast from outside the enum, so a control that passes can index
// Names.
bool IsControl(PadControl c) {
    const auto v = static_cast<int32_t>(c);
    return v >= 0 && v < PadControlCount;
}

}  // namespace

PadBindings::PadBindings() { ResetDefaults(); }

void PadBindings::ResetDefaults() { _controls = Defaults; }

// The index is the position in Actions, not the KeyAction value. Defaults and _controls use the
// same order, so reordering one means reordering all three.
int32_t PadBindings::Slot(KeyAction action) {
    for (int32_t i = 0; i < ActionCount; ++i) {
        if (Actions[static_cast<size_t>(i)] == action) return i;
    }
    return -1;
}

bool PadBindings::HasPadControl(KeyAction action) { return Slot(action) >= 0; }

PadControl PadBindings::Default(KeyAction action) {
    const int32_t slot = Slot(action);
    return slot >= 0 ? Defaults[static_cast<size_t>(slot)] : PadControl::None;
}

PadControl PadBindings::Get(KeyAction action) const {
    const int32_t slot = Slot(action);
    return slot >= 0 ? _controls[static_cast<size_t>(slot)] : PadControl::None;
}

// On false, action is left untouched.
bool PadBindings::ActionOf(PadControl control, KeyAction& action) const {
    if (control == PadControl::None) return false;
    for (int32_t i = 0; i < ActionCount; ++i) {
        if (_controls[static_cast<size_t>(i)] != control) continue;
        action = Actions[static_cast<size_t>(i)];
        return true;
    }
    return false;
}

bool PadBindings::IsReserved(PadControl control) {
    return control == PadControl::Start || control == PadControl::A || control == PadControl::B;
}

void PadBindings::Set(KeyAction action, PadControl control) {
    const int32_t slot = Slot(action);
    // Only the incoming control is tested; the old one may be reserved. From the defaults, binding
    // Dash to RT hands Overdrive A.
    if (slot < 0 || !IsControl(control) || IsReserved(control)) return;
    const PadControl old = _controls[static_cast<size_t>(slot)];
    for (int32_t i = 0; i < ActionCount; ++i) {
        if (i != slot && _controls[static_cast<size_t>(i)] == control) _controls[static_cast<size_t>(i)] = old;
    }
    _controls[static_cast<size_t>(slot)] = control;
}

void PadBindings::RepairClashes() {
    // One control for two actions cannot come from the page: the later action takes its default back
    // when no other action holds it, else the first control nobody holds (there are more controls than
    // actions), so every stored control that works is kept.
    const auto held = [this](int32_t except, PadControl c) {
        for (int32_t j = 0; j < ActionCount; ++j) {
            if (j != except && _controls[static_cast<size_t>(j)] == c) return true;
        }
        return false;
    };
    // Entries before i are already distinct when i is checked.
    for (int32_t i = 1; i < ActionCount; ++i) {
        bool clash = false;
        for (int32_t j = 0; j < i; ++j)
            clash = clash || _controls[static_cast<size_t>(j)] == _controls[static_cast<size_t>(i)];
        if (!clash) continue;
        PadControl pick = Defaults[static_cast<size_t>(i)];
        // Held also looks at later entries, so a pick never creates a new clash. With Attack and
        // Dash both on A and the rest at default, Dash tries A, then B, and gets X. Seven other
        // actions cannot fill the first eight controls, so the search ends by RT.
        for (int32_t v = 0; held(i, pick) && v < PadControlCount; ++v) pick = static_cast<PadControl>(v);
        _controls[static_cast<size_t>(i)] = pick;
    }
}

std::string_view PadBindings::Name(PadControl control) {
    return IsControl(control) ? Names[static_cast<size_t>(control)] : std::string_view();
}

PadControl PadBindings::Parse(std::string_view name) {
    for (int32_t v = 0; v < PadControlCount; ++v) {
        if (KeyBindings::SameKey(Names[static_cast<size_t>(v)], name)) return static_cast<PadControl>(v);
    }
    return PadControl::None;
}

}  // namespace Halvane::Core
