#pragma once
#include <cstdint>

#include "core/foundation/Rgba.hpp"
#include "render/CanvasRows.hpp"

namespace Halvane::Core::Rendering {

// FadeTo's per-byte mapping, kept while its colour and amount stay the same (a fade changes the amount
// every frame; a screen held dark keeps it). With one amount t for the whole canvas, every channel byte c
// becomes trunc(c + t × (target − c)) in float: a function of c alone, so the 256 results of each channel
// are worked out once and the canvas pass only maps bytes (CanvasRows::Remap).
class FadeCache {
public:
    // The map pulling R, G, B toward colour by t (0 < t ≤ 1) and keeping alpha.
    const CanvasRows::ByteMap& For(Rgba colour, float t);

private:
    CanvasRows::ByteMap _map;
    uint64_t _key = 0;  // colour R, G, B and t's float bits; 0 = nothing built yet (t > 0 has non-zero bits)
};

}  // namespace Halvane::Core::Rendering
