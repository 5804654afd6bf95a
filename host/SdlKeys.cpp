/*
 * Translates SDL key codes into the key names the game uses, by searching one fixed table. Name
 * walks what Table returns, so adding a key takes one new entry and no other change here.
 */
#include "host/SdlKeys.hpp"

namespace Halvane::EngineLayer {

const std::vector<SdlKeys::Entry>& SdlKeys::Table() {
    // Built on the first call and shared from then on, so the returned reference stays valid while
    // the program runs. The names are views of string literals and need no owner.
    static const std::vector<Entry> table = {
        {SDLK_a, "A"},
        {SDLK_b, "B"},
        {SDLK_c, "C"},
        {SDLK_d, "D"},
        {SDLK_e, "E"},
        {SDLK_f, "F"},
        {SDLK_g, "G"},
        {SDLK_h, "H"},
        {SDLK_i, "I"},
        {SDLK_j, "J"},
        {SDLK_k, "K"},
        {SDLK_l, "L"},
        {SDLK_m, "M"},
        {SDLK_n, "N"},
        {SDLK_o, "O"},
        {SDLK_p, "P"},
        {SDLK_q, "Q"},
        {SDLK_r, "R"},
        {SDLK_s, "S"},
        {SDLK_t, "T"},
        {SDLK_u, "U"},
        {SDLK_v, "V"},
        {SDLK_w, "W"},
        {SDLK_x, "X"},
        {SDLK_y, "Y"},
        {SDLK_z, "Z"},
        {SDLK_0, "0"},
        {SDLK_1, "1"},
        {SDLK_2, "2"},
        {SDLK_3, "3"},
        {SDLK_4, "4"},
        {SDLK_5, "5"},
        {SDLK_6, "6"},
        {SDLK_7, "7"},
        {SDLK_8, "8"},
        {SDLK_9, "9"},
        {SDLK_SPACE, "Space"},
        {SDLK_LSHIFT, "LShift"},
        {SDLK_RSHIFT, "RShift"},
        {SDLK_LCTRL, "LCtrl"},
        {SDLK_RCTRL, "RCtrl"},
        {SDLK_LALT, "LAlt"},
        {SDLK_RALT, "RAlt"},
        {SDLK_TAB, "Tab"},
        {SDLK_BACKSPACE, "Backspace"},
        {SDLK_UP, "Up"},
        {SDLK_DOWN, "Down"},
        {SDLK_LEFT, "Left"},
        {SDLK_RIGHT, "Right"},
        {SDLK_F2, "F2"},
        {SDLK_F3, "F3"},
        {SDLK_F4, "F4"},
        {SDLK_F5, "F5"},
        {SDLK_F6, "F6"},
        {SDLK_F7, "F7"},
        {SDLK_F8, "F8"},
        {SDLK_F9, "F9"},
        {SDLK_F10, "F10"},
        {SDLK_ESCAPE, "Escape"},
        {SDLK_RETURN, "Return"},
        {SDLK_KP_ENTER, "KeypadEnter"},
        {SDLK_F1, "F1"},
        {SDLK_KP_1, "Keypad1"},
        {SDLK_KP_2, "Keypad2"},
        {SDLK_KP_3, "Keypad3"},
        {SDLK_MINUS, "Minus"},
        {SDLK_EQUALS, "Equals"},
        {SDLK_PLUS, "Plus"},
        {SDLK_KP_MINUS, "KeypadMinus"},
        {SDLK_KP_PLUS, "KeypadPlus"},
        {SDLK_PERIOD, "Period"},
        {SDLK_PAGEUP, "PageUp"},
        {SDLK_PAGEDOWN, "PageDown"},
    };
    return table;
}

// A linear search that stops at the first matching code. Keys with similar meanings stay apart:
// SDLK_RETURN gives "Return" while SDLK_KP_ENTER gives "KeypadEnter".
std::string_view SdlKeys::Name(SDL_Keycode code) {
    for (const Entry& e : Table()) {
        if (e.Code == code) return e.Name;
    }
    // A key missing from the table, such as SDLK_F11, ends here, so callers must expect an empty
    // name.
    return std::string_view();
}

}  // namespace Halvane::EngineLayer
