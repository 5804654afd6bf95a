#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/foundation/Enums.hpp"
#include "core/foundation/RectI.hpp"
#include "core/game/UiButton.hpp"

namespace Halvane::Core {

// Keyboard and gamepad focus over the buttons of a menu screen. It stays hidden until the first
// navigation press and hides again as soon as the mouse moves, so a mouse player never sees it. The
// button list is rebuilt every frame, so the focus remembers its button by id (and the screen it was
// placed on) and finds it again in each new list; only enabled buttons can hold it.
struct MenuFocus {
    bool Shown = false;
    std::string Id;                     // the focused button's id while shown
    ScreenId Screen = ScreenId::Title;  // the screen the focus was placed on
    RectI Rect;                         // where that button was, canvas px

    void Hide();

    // Index of the focused button in a freshly built list, or −1 when the focus is hidden or no button
    // is enabled. A focus whose button is gone or was disabled moves to the enabled button nearest to
    // where it was; on a new screen it starts on the first enabled button.
    int32_t Resolve(const std::vector<UiButton>& buttons, ScreenId screen);

    // While shown, the focused button is the one drawn as hovered; the pointer's hover is cleared.
    void ApplyHover(std::vector<UiButton>& buttons, ScreenId screen);

    // One navigation press (each axis −1, 0 or +1, y down). A hidden focus appears on the first enabled
    // button; a shown one moves to the nearest enabled button in the pressed direction and stays put
    // when there is none. True when the focus appeared or moved.
    bool Navigate(const std::vector<UiButton>& buttons, ScreenId screen, int32_t dx, int32_t dy);

    static int32_t FirstEnabled(const std::vector<UiButton>& buttons);
    // The enabled button, other than `from`, whose centre lies strictly in the direction (dx, dy) from
    // the centre of `from` and is nearest by distance along the direction plus twice the sideways
    // offset (a button straight ahead beats a closer one off to the side). Ties go to the earlier
    // button. −1 when none.
    static int32_t Nearest(const std::vector<UiButton>& buttons, const RectI& from, int32_t dx, int32_t dy);
    // The enabled button whose centre is closest to the centre of `rect`; −1 when none is enabled.
    static int32_t Closest(const std::vector<UiButton>& buttons, const RectI& rect);

private:
    void FocusOn(const UiButton& b, ScreenId screen);
};

}  // namespace Halvane::Core
