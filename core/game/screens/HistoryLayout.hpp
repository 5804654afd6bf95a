#pragma once
#include <algorithm>
#include <cstdint>

#include "core/foundation/RectI.hpp"

namespace Halvane::Core {

// Where the history page puts its runs, shared by its buttons (screens/HistoryScreen.cpp) and its
// drawing (render/DrawHistory.cpp): five runs a page, each a row of two lines under the column headings;
// the figures on the first line, the boons taken and the run's three buttons on the second. Canvas px.
struct HistoryLayout {
    static constexpr int32_t PerPage = 5;
    static constexpr int32_t HeadingY = 22;  // the column headings
    static constexpr int32_t ListTop = 37;   // the first row's top
    static constexpr int32_t RowPitch = 31;
    static constexpr int32_t RowHeight = 30;
    static constexpr int32_t Left = 12;      // the rows' band
    static constexpr int32_t Right = 372;    // … its right end
    static constexpr int32_t ButtonDy = 14;  // the second line's buttons below the row's top
    static constexpr int32_t ButtonH = 15;
    static constexpr int32_t FooterY = 196;  // the page buttons and the page's figure

    // The row's three buttons, right-aligned: 观看, 同种子再来, 复制种子.
    static constexpr RectI WatchRect(int32_t top) { return RectI(200, top + ButtonDy, 38, ButtonH); }
    static constexpr RectI SeedRect(int32_t top) { return RectI(242, top + ButtonDy, 66, ButtonH); }
    static constexpr RectI CopyRect(int32_t top) { return RectI(312, top + ButtonDy, 56, ButtonH); }
    static constexpr RectI PrevRect() { return RectI(14, FooterY, 52, 13); }
    static constexpr RectI NextRect() { return RectI(318, FooterY, 52, 13); }
    static constexpr RectI BackRect() { return RectI(320, 8, 44, 14); }
    // The row's boon icons end before the buttons.
    static constexpr int32_t BoonsRight = 196;

    static constexpr int32_t RowTop(int32_t slot) { return ListTop + RowPitch * slot; }
    // Pages of `count` runs; an empty history has one, empty, page.
    static constexpr int32_t PageCount(int32_t count) { return std::max(1, (count + PerPage - 1) / PerPage); }
    static constexpr int32_t ClampPage(int32_t page, int32_t count) {
        return std::clamp(page, 0, PageCount(count) - 1);
    }
};

}  // namespace Halvane::Core
