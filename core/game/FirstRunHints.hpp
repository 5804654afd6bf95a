#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <vector>

#include "core/foundation/InputFrame.hpp"
#include "core/foundation/RectI.hpp"
#include "core/foundation/TouchLayout.hpp"

namespace Halvane::Core {

class ISaveStore;

// The lessons of a profile's first runs, one short hint at a time over the run: how to move, attack,
// dash, use the skills and interact. Each is done once the player has done what it says, and is never
// shown again (the profile keeps it under keys of its own). The settings' 新手提示 row turns them all
// off (GameSettings::Hints). They are drawn, never simulated: nothing here reaches the run or its
// journal.
enum class HintId : int32_t {
    Move = 0,
    Attack = 1,
    Dash = 2,
    Skills = 3,    // the three skill keys
    Interact = 4,  // shown only while something is in reach
    Count          // not a hint: how many there are
};

struct FirstRunHints {
    static constexpr int32_t Count = static_cast<int32_t>(HintId::Count);
    // The hint's box, canvas px: its height, and how wide it may ever be (Place keeps it within).
    static constexpr int32_t BoxH = 17;
    static constexpr int32_t MaxBoxW = 220;

    std::array<bool, Count> Done{};

    // "halvane_rogue_hint.move", "…hint.attack", "…hint.dash", "…hint.skills", "…hint.interact": 1 once done.
    static std::string StoreKey(HintId hint);
    // Every hint the profile has done; none without a store. A stored value other than 0 reads as done.
    void Load(const ISaveStore* store);

    // What the player did this frame of the run (the input as the run took it): the hints of those
    // actions are done. `inReach`: something could be interacted with when the frame began, so pressing
    // the interact key did something. True when a hint was done just now.
    bool Observe(const InputFrame& input, bool inReach);
    // Writes the key of every hint done and commits once. No store: nothing.
    void Save(ISaveStore* store) const;

    // The hint to show now, if any: none while hints are off or all are done; the interaction first
    // while something is in reach (and not yet done), else the first of move, attack, dash and skills not
    // yet done.
    std::optional<HintId> Showing(bool hintsOn, bool inReach) const;
    bool AllDone() const;

    // Where a hint box of `width` goes: the first of three bands across the room (below the HUD's top
    // rows, above the skill bar, across the middle), centred, whose box is clear of every rect of
    // `avoid` (the hero, the touch controls over the room). None clear (never, for one hero and the touch
    // layouts): the first band clear of the hero.
    static RectI Place(int32_t width, std::span<const RectI> avoid, const RectI& hero);
    // The hero as drawn at room position (x, y): the sprite, its bob and its shadow, canvas px.
    static RectI HeroBox(float x, float y);
    // The touch controls drawn over the room, each as the square round its disc (buttons with the slop
    // that makes them easier to hit); none when they sit in the side bars.
    static std::vector<RectI> TouchBoxes(const TouchPlaces& places);
};

}  // namespace Halvane::Core
