#pragma once
#include <cstdint>

#include "core/foundation/RectI.hpp"

namespace Halvane::Core {

// Where the bindings page puts each action's row, canvas px: the page's buttons (KeybindsScreen.cpp)
// and its drawing (render/DrawMenus.cpp) both read it. Two columns of seven and six rows in KeyAction
// order; each row is a band with the action's name, its key box and, for the actions a pad button
// does, its pad box.
namespace KeybindsLayout {

inline constexpr int32_t RowsPerColumn = 7;
inline constexpr int32_t Left = 26;         // the first column's band
inline constexpr int32_t ColumnStep = 168;  // from one column's band to the next
inline constexpr int32_t Top = 61;          // the first row's band
inline constexpr int32_t RowStep = 17;      // px from band to band, no gap between them
inline constexpr int32_t BandW = 164;
inline constexpr int32_t NameDx = 6;  // the name from the band's left edge
inline constexpr int32_t NameDy = 2;
inline constexpr int32_t KeyDx = 44;   // the key box
inline constexpr int32_t PadDx = 104;  // the pad box
inline constexpr int32_t BoxW = 58;
inline constexpr int32_t BoxH = 15;     // one px inside the band at the top and the bottom
inline constexpr int32_t HeaderY = 48;  // the columns' headings, under the rule

constexpr int32_t Column(int32_t action) { return action / RowsPerColumn; }
constexpr int32_t Row(int32_t action) { return action % RowsPerColumn; }
constexpr RectI Band(int32_t action) {
    return RectI(Left + ColumnStep * Column(action), Top + RowStep * Row(action), BandW, RowStep);
}
constexpr RectI KeyBox(int32_t action) {
    const RectI b = Band(action);
    return RectI(b.X + KeyDx, b.Y + 1, BoxW, BoxH);
}
constexpr RectI PadBox(int32_t action) {
    const RectI b = Band(action);
    return RectI(b.X + PadDx, b.Y + 1, BoxW, BoxH);
}

}  // namespace KeybindsLayout

}  // namespace Halvane::Core
