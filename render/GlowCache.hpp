#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/foundation/Rgba.hpp"

namespace Halvane::Core::Rendering {

// The additions of one additive glow, row by row from the centre row outward: row ady (0 … Reach) covers
// dx = −Half(ady) … Half(ady), each pixel's R, G, B, 0 bytes packed into one element in memory order, so
// that drawing the glow is a saturating byte addition of each row to the canvas rows cy − ady and cy + ady.
// Pixels further out add nothing and are left out.
struct GlowImage {
    int Reach = -1;  // −1: the glow adds nothing anywhere
    std::vector<int> Halves;
    std::vector<size_t> Starts;  // element index of each row's dx = −Half
    std::vector<uint32_t> Adds;

    int Half(int ady) const { return Halves[static_cast<size_t>(ady)]; }
    // The additions of row ady, element 0 at dx = −Half(ady).
    const uint32_t* Row(int ady) const { return Adds.data() + Starts[static_cast<size_t>(ady)]; }
};

// Works out AdditiveGlow's additions and keeps the ones that come back. The addition at a pixel depends
// only on its squared distance q = dx² + dy² from the centre: trunc(clamp(f(q) × strength × channel)) with
// f(q) = (1 − √q / radius)², worked out per q and then spread over the rows.
//
// A glow whose radius, colour and strength come back (the room light, bullets, enemies: every frame) keeps
// its rows in one of a few slots, reused by the least recently used, so that drawing it again is only the
// row additions; a glow met for the first time (a flicker, a fading particle) is worked out into one scratch
// image and only its key is remembered, so that the one-off glows of a frame cannot push out the lasting
// ones. The small glows of fading particles share f(q) per radius, the part that does not depend on their
// strength. Everything is kept and reused, so that once the glows of a scene have been met nothing more is
// allocated.
class GlowCache {
public:
    static constexpr int MaxRadius = 256;  // larger glows are worked out per pixel by the canvas

    // The glow of this radius (1 … MaxRadius), colour (alpha ignored) and strength (above 0). The image
    // stays valid until the next call.
    const GlowImage& Get(int radius, Rgba colour, float strength);

private:
    struct Slot {
        uint64_t Key = 0;  // 0: empty (no glow has key 0)
        uint32_t LastUse = 0;
        GlowImage Image;
    };
    std::vector<Slot> _slots;
    uint32_t _clock = 0;
    uint64_t _seen[64] = {};  // keys of the latest glows without a slot, oldest overwritten first
    uint32_t _seenNext = 0;
    GlowImage _scratch;
    std::vector<uint32_t> _table;  // additions per q of the glow being built
    // (1 − √q / radius)² per q for the small radii, each radius's part worked out on its first use.
    std::vector<float> _falloff;
    std::vector<size_t> _falloffStart;  // per radius, where its part begins
    std::vector<bool> _falloffReady;

    void Build(GlowImage& image, int radius, Rgba colour, float strength);
    int64_t BuildTable(int radius, Rgba colour, float strength);
};

}  // namespace Halvane::Core::Rendering
