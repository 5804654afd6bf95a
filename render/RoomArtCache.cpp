/*
 * Looks a room up by its address and bake values, and on a miss paints it into the emptiest or
 * stalest slot. A running use counter stamps the slot on every Get, and those stamps alone decide
 * which picture gives way.
 */
#include "render/RoomArtCache.hpp"

#include "core/world/RoomLayout.hpp"
#include "render/RoomArt.hpp"

namespace Halvane::Core::Rendering {

namespace {

uintptr_t IdentityOf(const RoomLayout& layout) { return reinterpret_cast<uintptr_t>(&layout); }

}  // namespace

RoomArtCache::Slot* RoomArtCache::Find(const RoomLayout& layout) {
    const uintptr_t id = IdentityOf(layout);
    for (Slot& s : _slots) {
        if (s.LastUse != 0 && s.Layout == id && s.Seed == layout.Seed && s.Depth == layout.Depth &&
            s.DoorMask == layout.DoorMask && s.Type == layout.Type) {
            return &s;
        }
    }
    return nullptr;
}

// With stamps 5, 3 and 9 in a full cache, a miss would replace the picture stamped 3.
const RoomArtCache::Picture& RoomArtCache::Get(const RoomLayout& layout) {
    Slot* slot = Find(layout);
    if (slot == nullptr) {
        // An empty slot has LastUse 0, so it is taken before any picture is given up.
        slot = &_slots[0];
        for (Slot& s : _slots) {
            if (s.LastUse < slot->LastUse) slot = &s;
        }
        slot->Layout = IdentityOf(layout);
        slot->Seed = layout.Seed;
        slot->Depth = layout.Depth;
        slot->DoorMask = layout.DoorMask;
        slot->Type = layout.Type;
        slot->Pic.Pixels = RoomArt::Bake(layout);
        slot->Pic.Bake = ++_bakes;
    }
    // Incremented first, so a used slot is never stamped 0, the mark of an empty one.
    slot->LastUse = ++_uses;
    return slot->Pic;
}

// Matches the layout's present values; a picture baked before its seed changed is not found and
// simply ages out.
void RoomArtCache::Invalidate(const RoomLayout& layout) {
    if (Slot* slot = Find(layout)) *slot = Slot{};
}

// The counters keep running, so bake numbers are not reused.
void RoomArtCache::Clear() { _slots = {}; }

int RoomArtCache::Count() const {
    int n = 0;
    for (const Slot& s : _slots) n += s.LastUse != 0 ? 1 : 0;
    return n;
}

}  // namespace Halvane::Core::Rendering
