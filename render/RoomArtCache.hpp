#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "core/foundation/Enums.hpp"

namespace Halvane::Core {
struct RoomLayout;
}

namespace Halvane::Core::Rendering {

// The baked pictures of the rooms the renderer drew lately (RoomArt::Bake), so that a room is painted
// once, when it is first shown, rather than every frame. A picture belongs to one layout object and to
// the seed, depth, room type and door mask it was baked from: a layout that has any of these changed
// gets a fresh picture on its next use, and Invalidate drops the picture of a layout changed in another
// way (its tiles or torches). A generated layout is a function of exactly those four values, so a new
// floor whose rooms land where an old floor's lay never shows an old picture.
//
// At most Capacity pictures are kept; a new one takes the place of the one used longest ago. A floor
// has at most nine rooms, so walking about a floor bakes each room once.
class RoomArtCache {
public:
    static constexpr int Capacity = 9;

    // One baked picture, RoomArt::W × RoomArt::H RGBA bytes, and its bake number: 1, 2, 3… in the order
    // this cache baked them, so two pictures with the same number are the same bake.
    struct Picture {
        std::vector<uint8_t> Pixels;
        uint64_t Bake = 0;
    };

    // The layout's picture, baked now if the cache holds none for it. The reference stays good until the
    // next Get, Invalidate or Clear.
    const Picture& Get(const RoomLayout& layout);
    // Drops the layout's picture, if there is one, so that its next Get bakes afresh.
    void Invalidate(const RoomLayout& layout);
    void Clear();

    // Pictures held now.
    int Count() const;
    // Bakes so far.
    uint64_t Bakes() const { return _bakes; }

private:
    struct Slot {
        uintptr_t Layout = 0;  // the layout object's address, its identity; never read through
        int32_t Seed = 0;
        int32_t Depth = 0;
        int32_t DoorMask = 0;
        RoomType Type = RoomType::Start;
        uint64_t LastUse = 0;  // the use count when last handed out; 0 for an empty slot
        Picture Pic;
    };
    std::array<Slot, Capacity> _slots;
    uint64_t _bakes = 0;
    uint64_t _uses = 0;

    Slot* Find(const RoomLayout& layout);
};

}  // namespace Halvane::Core::Rendering
