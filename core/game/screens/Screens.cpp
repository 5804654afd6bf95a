/*
 * Finds a screen's part by its id, turns button names into actions, and fills in the buttons a
 * screen adds. Names are read and written from the same table rows: a row's numbering rule decides
 * which text may follow its prefix, and building a button appends the number to that prefix.
 */
#include "core/game/screens/Screens.hpp"

#include <array>
#include <cstddef>
#include <string>

#include "core/foundation/Util.hpp"

namespace Halvane::Core {

namespace {

// Indexed by the ScreenId's value, so HALVANE_SCREENS must list the screens in value order from 0,
// without gaps.
constexpr std::array<const ScreenPart*, static_cast<size_t>(ScreenCount)> Parts = {
#define HALVANE_SCREEN_PART(name, number) &name##Part,
    HALVANE_SCREENS(HALVANE_SCREEN_PART)
#undef HALVANE_SCREEN_PART
};

const ScreenPart Nowhere{};

// The number a numbered name carries after its prefix; nothing when it is not that row's.
std::optional<int32_t> NumberIn(std::string_view id, const ButtonName& row) {
    if (!id.starts_with(row.Id)) return std::nullopt;
    const std::string_view rest = id.substr(row.Id.size());
    switch (row.Number) {
        case ButtonName::Numbered::No: return rest.empty() ? std::optional<int32_t>(0) : std::nullopt;
        case ButtonName::Numbered::OneDigit:
            // With the prefix "shop", "shop3" gives 3, while "shop12" and "shop_close" are refused
            // and the search goes on to the next row.
            if (rest.size() != 1 || rest[0] < '0' || rest[0] > '9') return std::nullopt;
            return rest[0] - '0';
        case ButtonName::Numbered::Number: return rest.empty() ? std::nullopt : Util::ParseInt(rest);
    }
    return std::nullopt;
}

std::optional<ButtonAction> NamedIn(std::string_view id, ScreenId screen) {
    for (const ButtonName& row : Screens::Part(screen).Buttons) {
        if (const std::optional<int32_t> n = NumberIn(id, row)) return ButtonAction{screen, row.Code, *n};
    }
    return std::nullopt;
}

}  // namespace

const ScreenPart& Screens::Part(ScreenId screen) {
    const auto i = static_cast<size_t>(screen);
    // A negative id wraps to a huge size_t, so this one comparison refuses both ends.
    return i < Parts.size() ? *Parts[i] : Nowhere;
}

std::optional<ButtonAction> Screens::ActionNamed(std::string_view id, ScreenId current) {
    if (id.empty()) return std::nullopt;
    if (std::optional<ButtonAction> a = NamedIn(id, current)) return a;
    for (int32_t i = 0; i < ScreenCount; ++i) {
        if (std::optional<ButtonAction> a = NamedIn(id, static_cast<ScreenId>(i))) return a;
    }
    return std::nullopt;
}

UiButton& ScreenButtons::AddCode(int32_t code, int32_t arg, const std::string_view* label, RectI rect, int32_t style,
                                 bool enabled) {
    UiButton b;
    // A code without a row still adds its button, with the id and label left as UiButton sets
    // them.
    for (const ButtonName& row : _table) {
        if (row.Code != code) continue;
        b.Id = row.Number == ButtonName::Numbered::No ? std::string(row.Id) : std::string(row.Id) + std::to_string(arg);
        if (label != nullptr) {
            b.Label = std::string(*label);
        } else if (row.Label != ButtonName::NoLabel) {
            b.Label = std::string(Tr(_language, row.Label));
        }
        break;
    }
    b.Rect = rect;
    b.Enabled = enabled;
    b.Style = style;
    b.Action = ButtonAction{_screen, code, arg};
    _list.push_back(std::move(b));
    // The reference holds only until the list grows again, so use it before adding another button.
    return _list.back();
}

}  // namespace Halvane::Core
