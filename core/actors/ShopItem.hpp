#pragma once
#include <cstdint>

#include "core/foundation/Enums.hpp"

namespace Halvane::Core {

// One ware of the vending machine.
struct ShopItem {
    ShopItemKind Kind = ShopItemKind::HealHearts;
    int32_t Price = 0;  // scrap
    bool Sold = false;

    constexpr ShopItem() = default;
    constexpr ShopItem(ShopItemKind kind, int32_t price) : Kind(kind), Price(price) {}
};

}  // namespace Halvane::Core
