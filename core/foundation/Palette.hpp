#pragma once
#include "core/foundation/Rgba.hpp"

namespace Halvane::Core {

// The colours the simulation itself chooses: of messages, floating texts and particles. The renderer's
// Palette takes these values under the same names, so a colour shared by the HUD and a message is
// written once, here. Gold and MessageGold, and Danger and MessageBad, share a value so that one role can
// change without touching the other.
struct SimPalette {
    static constexpr Rgba TextMain{232, 226, 205, 255};
    static constexpr Rgba Gold{255, 207, 92, 255};
    static constexpr Rgba Energy{111, 227, 214, 255};
    static constexpr Rgba Danger{232, 105, 90, 255};
    static constexpr Rgba Purple{186, 143, 240, 255};
    static constexpr Rgba Orange{255, 145, 74, 255};
    static constexpr Rgba MessageText{204, 198, 180, 255};
    static constexpr Rgba MessageGood{143, 227, 168, 255};
    static constexpr Rgba MessageBad{232, 105, 90, 255};
    static constexpr Rgba MessageGold{255, 207, 92, 255};
    static constexpr Rgba PlayerSuit{224, 104, 62, 255};
    static constexpr Rgba Metal{128, 138, 146, 255};
    static constexpr Rgba Rust{138, 88, 54, 255};
    static constexpr Rgba EnemyBlood{190, 92, 62, 255};
    static constexpr Rgba ScrapCol{198, 186, 152, 255};
    static constexpr Rgba HeartCol{224, 84, 82, 255};
};

}  // namespace Halvane::Core
