#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Enums.hpp"
#include "core/foundation/InputFrame.hpp"
#include "core/foundation/RectI.hpp"
#include "core/game/UiButton.hpp"
#include "core/text/Catalogue.hpp"

namespace Halvane::Core {

struct Game;

// One button of a screen's table: its action, the name it goes by and what it says. Every screen keeps
// its buttons' names and labels in one such table at the top of its file.
struct ButtonName {
    // How a name stands for a numbered button ("boon2", "key_bind12"): the table holds the prefix.
    enum class Numbered : int32_t {
        No = 0,        // the name is the whole id
        OneDigit = 1,  // the prefix and exactly one digit
        Number = 2,    // the prefix and a whole number
    };

    template <typename Action>
    constexpr ButtonName(Action action, std::string_view id, MsgId label = NoLabel, Numbered number = Numbered::No)
        : Code(static_cast<int32_t>(action)), Id(id), Label(label), Number(number) {}

    // No text of the catalogue: a card or row the screen draws itself, or a label the game's state makes.
    static constexpr MsgId NoLabel = MsgId::Count;

    int32_t Code;         // the screen's own action
    std::string_view Id;  // "start", or the prefix of a numbered button
    MsgId Label;          // what it says, in the language of the moment (ScreenButtons reads it)
    Numbered Number;
};

// How a button was pressed.
struct ButtonPress {
    ButtonAction Action{};
    bool Clicked = false;  // by the pointer; otherwise by the keys (the focused button's confirm) or by name
    int32_t ClickX = 0;    // canvas px of the click
    RectI Rect{};          // the button's rectangle, when it was on screen
};

// One screen of the game, as the screen machine (Game) runs it: its input rule, its buttons and what
// each does, what it does when it opens, its music and its corner hint. Each screen is one such part,
// <Name>Part, in its own file under core/game/screens/, found by its ScreenId (Screens::Part).
struct ScreenPart {
    // Who reads the arrow keys, the d-pad and Return on the screen.
    enum class MenuKeys : int32_t {
        Walk = 0,  // the menu focus walks the buttons and Return presses the focused one
        Own = 1,   // the screen's own rule (the run, the replay)
    };

    // The frame's input after the buttons had their click (Game::Update). Null: the keys do nothing.
    void (*Update)(Game& g, const InputFrame& input, float dt) = nullptr;
    // Adds the screen's buttons to g.Buttons, in drawing order (later ones lie on top). Null: none.
    void (*Build)(Game& g) = nullptr;
    // A press of one of its buttons (Game::Press).
    void (*Press)(Game& g, const ButtonPress& press) = nullptr;
    // Its buttons' names and labels.
    std::span<const ButtonName> Buttons{};
    // Before the screen opens through Game::OpenScreen, from the screen `from` (where "返回" leads back
    // to, say). Null: nothing to prepare.
    void (*Enter)(Game& g, ScreenId from) = nullptr;
    // The music that plays: Menu when null.
    EngineLayer::MusicMood (*Mood)(const Game& g) = nullptr;
    bool MusicPaused = false;  // the music ducks under it
    // Whether the music ducks, for a screen that decides it by the game's state; null: MusicPaused.
    bool (*Ducks)(const Game& g) = nullptr;
    bool TakesText = false;  // it reads typed text: the mute and volume keys are letters and signs there
    bool VolumeKeys = true;  // the volume keys step the volume (false: the screen reads them itself)
    MenuKeys Keys = MenuKeys::Walk;
    // Left and right while the focus is shown, before the focus walks; true when the screen used them.
    bool (*Sideways)(Game& g, int32_t navX) = nullptr;
    // True while Return (the pad's confirm) is the screen's own, whatever button the focus is on: the
    // focus then does not press its button. Null: the focused button takes it.
    bool (*OwnsConfirm)(const Game& g) = nullptr;
    // The reminder in the bottom-right corner, with the keyboard ("Esc 暂停") and with a gamepad in hand
    // ("Start 暂停"); empty for none. Never drawn with the touch controls.
    MsgId KeyHint = ButtonName::NoLabel;
    MsgId PadHint = ButtonName::NoLabel;
};

// Every screen's part, <Name>Part, each defined in its own file.
#define HALVANE_SCREEN_PART(name, number) extern const ScreenPart name##Part;
HALVANE_SCREENS(HALVANE_SCREEN_PART)
#undef HALVANE_SCREEN_PART

// Adds one screen's buttons to the game's list, taking each button's name and label from the screen's
// table by its action.
class ScreenButtons {
public:
    // The labels of the table are read in `language`; the buttons are rebuilt every frame, so a change of
    // language shows on the next.
    ScreenButtons(std::vector<UiButton>& list, ScreenId screen, std::span<const ButtonName> table, Language language)
        : _list(list), _screen(screen), _table(table), _language(language) {}

    // A button labelled as its table says.
    template <typename Action>
    UiButton& Add(Action action, RectI rect, int32_t style, bool enabled = true) {
        return AddCode(static_cast<int32_t>(action), 0, nullptr, rect, style, enabled);
    }
    // A numbered button (`arg` is its card, ware, row or character) or one whose label the game's state
    // makes; an empty label for a card or row the screen draws itself.
    template <typename Action>
    UiButton& Add(Action action, int32_t arg, std::string_view label, RectI rect, int32_t style, bool enabled = true) {
        return AddCode(static_cast<int32_t>(action), arg, &label, rect, style, enabled);
    }

private:
    UiButton& AddCode(int32_t code, int32_t arg, const std::string_view* label, RectI rect, int32_t style,
                      bool enabled);

    std::vector<UiButton>& _list;
    ScreenId _screen;
    std::span<const ButtonName> _table;
    Language _language;
};

}  // namespace Halvane::Core
