/*
 * Turns direction presses into a choice of button and carries that choice from one button list to
 * the next. While the focus is shown, ApplyHover and Navigate both go through Resolve first, which
 * looks the stored id up in the list given and otherwise picks a replacement. FocusOn then stores
 * the id, screen and rectangle again, so a later fallback starts from the latest known position.
 * Indices are good only for the list they were computed from.
 */
#include "core/game/MenuFocus.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace Halvane::Core {

namespace {

// Centres in doubled pixels, so odd widths need no halves.
int64_t Cx2(const RectI& r) { return 2 * static_cast<int64_t>(r.X) + r.W; }
int64_t Cy2(const RectI& r) { return 2 * static_cast<int64_t>(r.Y) + r.H; }

int32_t Sign(int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

// Screen and Rect keep their old values, which is harmless because Resolve reads them only while
// Shown is true.
void MenuFocus::Hide() {
    Shown = false;
    Id.clear();
}

void MenuFocus::FocusOn(const UiButton& b, ScreenId screen) {
    Shown = true;
    Id = b.Id;
    Screen = screen;
    Rect = b.Rect;
}

int32_t MenuFocus::FirstEnabled(const std::vector<UiButton>& buttons) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].Enabled) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t MenuFocus::Closest(const std::vector<UiButton>& buttons, const RectI& rect) {
    int32_t best = -1;
    int64_t bestD = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i].Enabled) continue;
        const int64_t dx = Cx2(buttons[i].Rect) - Cx2(rect);
        const int64_t dy = Cy2(buttons[i].Rect) - Cy2(rect);
        const int64_t d = dx * dx + dy * dy;
        // Strictly less, so of two buttons equally far away the earlier one wins.
        if (d < bestD) {
            bestD = d;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

// Pressing right, a button at doubled offset (40, 0) scores 40, while one at (20, 12) scores 20 +
// 2 × 12 = 44 and loses although it is closer.
int32_t MenuFocus::Nearest(const std::vector<UiButton>& buttons, const RectI& from, int32_t dx, int32_t dy) {
    const int32_t sx = Sign(dx);
    const int32_t sy = Sign(dy);
    if (sx == 0 && sy == 0) return -1;
    // A diagonal press is measured along the diagonal; the common length factor cancels out.
    const double len = std::sqrt(static_cast<double>(sx * sx + sy * sy));
    int32_t best = -1;
    double bestScore = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < buttons.size(); ++i) {
        const UiButton& b = buttons[i];
        if (!b.Enabled) continue;
        const double ox = static_cast<double>(Cx2(b.Rect) - Cx2(from));
        const double oy = static_cast<double>(Cy2(b.Rect) - Cy2(from));
        const double along = (ox * sx + oy * sy) / len;
        // The starting button has offset zero and drops out here, as do buttons exactly level with
        // it across the pressed direction.
        if (!(along > 0.0)) continue;
        const double side = std::fabs(ox * sy - oy * sx) / len;
        const double score = along + 2.0 * side;
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

int32_t MenuFocus::Resolve(const std::vector<UiButton>& buttons, ScreenId screen) {
    if (!Shown) return -1;
    int32_t index = -1;
    if (screen == Screen) {
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i].Id == Id) {
                index = static_cast<int32_t>(i);
                break;
            }
        }
        // Bought, sold out or gone: the focus moves to the neighbour, as the eye expects.
        if (index < 0 || !buttons[static_cast<size_t>(index)].Enabled) index = Closest(buttons, Rect);
    } else {
        index = FirstEnabled(buttons);
    }
    if (index < 0) {
        // Nothing to focus here (the run has no buttons); a later navigation press places it anew.
        Hide();
        return -1;
    }
    // Done even when the button is unchanged, since its rectangle may have moved in the new list.
    FocusOn(buttons[static_cast<size_t>(index)], screen);
    return index;
}

void MenuFocus::ApplyHover(std::vector<UiButton>& buttons, ScreenId screen) {
    const int32_t index = Resolve(buttons, screen);
    // Without a focus the Hover flags stay as they came in.
    if (index < 0) return;
    for (size_t i = 0; i < buttons.size(); ++i) buttons[i].Hover = static_cast<int32_t>(i) == index;
}

bool MenuFocus::Navigate(const std::vector<UiButton>& buttons, ScreenId screen, int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) return false;
    if (!Shown) {
        const int32_t first = FirstEnabled(buttons);
        if (first < 0) return false;
        FocusOn(buttons[static_cast<size_t>(first)], screen);
        return true;
    }
    const int32_t from = Resolve(buttons, screen);
    // Resolve has already called Hide when it returns −1 here, so the second call takes the hidden
    // branch and the recursion goes one level deep.
    if (from < 0) return Navigate(buttons, screen, dx, dy);  // hidden by Resolve: appear instead
    const int32_t to = Nearest(buttons, buttons[static_cast<size_t>(from)].Rect, dx, dy);
    if (to < 0) return false;
    FocusOn(buttons[static_cast<size_t>(to)], screen);
    return true;
}

}  // namespace Halvane::Core
