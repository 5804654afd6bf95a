/*
 * Looks up a screen's drawing function in a table built from HALVANE_SCREENS; a screen's number
 * must equal its place in that list.
 */
#include "render/ScreenDrawings.hpp"

#include <array>
#include <cstddef>

namespace Halvane::Core::Rendering {

namespace {

constexpr std::array<ScreenDrawings::Draw, static_cast<size_t>(ScreenCount)> Table = {
#define HALVANE_SCREEN_DRAWING(name, number) &ScreenDrawings::name,
    HALVANE_SCREENS(HALVANE_SCREEN_DRAWING)
#undef HALVANE_SCREEN_DRAWING
};

}  // namespace

ScreenDrawings::Draw ScreenDrawings::Of(ScreenId screen) {
    // A negative value would wrap to a huge index and yield null.
    const auto i = static_cast<size_t>(screen);
    return i < Table.size() ? Table[i] : nullptr;
}

}  // namespace Halvane::Core::Rendering
