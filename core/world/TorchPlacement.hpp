#pragma once
#include <cstdint>

namespace Halvane::Core {

// A wall torch of a room, by tile: column Tx (0 to 19) and row Ty (0 to 10) of a border tile.
struct TorchSpec {
    int32_t Tx = 0;
    int32_t Ty = 0;

    constexpr TorchSpec() = default;
    constexpr TorchSpec(int32_t tx, int32_t ty) : Tx(tx), Ty(ty) {}

    constexpr bool operator==(const TorchSpec& o) const { return Tx == o.Tx && Ty == o.Ty; }
    constexpr bool operator!=(const TorchSpec& o) const { return !(*this == o); }
};

}  // namespace Halvane::Core
