/*
 * Keeps track of which first-run lessons are learnt, picks the hint to show and finds room for its
 * box. Done, indexed by HintId, is the shared state: Load resets and fills it, Observe sets flags
 * from input, Save writes them out and Showing reads them. Placement uses none of it: HeroBox and
 * TouchBoxes give canvas rectangles of the kind Place steers clear of.
 */
#include "core/game/FirstRunHints.hpp"

#include <algorithm>
#include <string_view>

#include "core/foundation/Cfg.hpp"
#include "core/persist/ISaveStore.hpp"

namespace Halvane::Core {

namespace {

// In HintId order, because Index picks the name; the assertion below checks only the number. The
// names are part of the stored keys, so changing one makes profiles forget that lesson.
constexpr std::string_view Names[] = {"move", "attack", "dash", "skills", "interact"};
static_assert(std::size(Names) == static_cast<size_t>(FirstRunHints::Count), "a key for every hint");

// Top of each band, canvas px: under the health and depth lines and the boss bar, above the skill bar
// (176) and the message log's usual rows, and across the middle of the room.
constexpr int32_t BandTops[] = {24, 152, 90};

size_t Index(HintId hint) { return static_cast<size_t>(hint); }

}  // namespace

std::string FirstRunHints::StoreKey(HintId hint) { return Cfg::SaveKey("hint." + std::string(Names[Index(hint)])); }

void FirstRunHints::Load(const ISaveStore* store) {
    // Cleared before the null check, so flags from an earlier load never survive.
    Done.fill(false);
    if (store == nullptr) return;
    for (int32_t i = 0; i < Count; ++i) Done[static_cast<size_t>(i)] = store->GetInt(StoreKey(HintId(i)), 0) != 0;
}

bool FirstRunHints::Observe(const InputFrame& input, bool inReach) {
    // One entry per hint in HintId order, since the loop below pairs did[i] with Done[i].
    const bool did[] = {
        input.HasDirection(),
        input.AttackPressed,
        input.DashPressed,
        input.Skill1Pressed || input.Skill2Pressed || input.Skill3Pressed,
        input.InteractPressed && inReach,
    };
    static_assert(std::size(did) == static_cast<size_t>(Count));
    bool learnt = false;
    for (size_t i = 0; i < Done.size(); ++i) {
        // Only a change from false to true counts, so holding a direction reports the lesson once.
        if (did[i] && !Done[i]) {
            Done[i] = true;
            learnt = true;
        }
    }
    return learnt;
}

void FirstRunHints::Save(ISaveStore* store) const {
    if (store == nullptr) return;
    for (int32_t i = 0; i < Count; ++i) {
        // Hints not yet done are left alone in the store, so a stored 1 is never overwritten with
        // 0.
        if (Done[static_cast<size_t>(i)]) store->SetInt(StoreKey(HintId(i)), 1);
    }
    store->Save();
}

std::optional<HintId> FirstRunHints::Showing(bool hintsOn, bool inReach) const {
    if (!hintsOn) return std::nullopt;
    if (inReach && !Done[Index(HintId::Interact)]) return HintId::Interact;
    for (const HintId hint : {HintId::Move, HintId::Attack, HintId::Dash, HintId::Skills}) {
        if (!Done[Index(hint)]) return hint;
    }
    // Interact may still be undone here, so an empty result does not mean AllDone.
    return std::nullopt;
}

bool FirstRunHints::AllDone() const {
    return std::all_of(Done.begin(), Done.end(), [](bool d) { return d; });
}

RectI FirstRunHints::Place(int32_t width, std::span<const RectI> avoid, const RectI& hero) {
    // A width of 300 becomes 220, which starts at x = 82 on the 384 px canvas.
    const int32_t w = std::clamp<int32_t>(width, 0, MaxBoxW);
    const int32_t x = (Cfg::ScreenW - w) / 2;
    std::optional<RectI> clearOfHero;
    for (const int32_t top : BandTops) {
        const RectI box(x, top, w, BoxH);
        if (box.Overlaps(hero)) continue;
        // The fallback may cover something in avoid, but not the hero.
        if (!clearOfHero) clearOfHero = box;
        if (std::none_of(avoid.begin(), avoid.end(), [&box](const RectI& r) { return box.Overlaps(r); })) return box;
    }
    // Reached with no fallback only when the hero overlaps all the bands; the top one is used
    // then.
    return clearOfHero.value_or(RectI(x, BandTops[0], w, BoxH));
}

RectI FirstRunHints::HeroBox(float x, float y) {
    const int32_t cx = Cfg::RoomX + static_cast<int32_t>(x);
    const int32_t cy = Cfg::RoomY + static_cast<int32_t>(y);
    // Reaches 24 px above the hero's position and 10 below it.
    return RectI(cx - 12, cy - 24, 24, 34);
}

std::vector<RectI> FirstRunHints::TouchBoxes(const TouchPlaces& places) {
    std::vector<RectI> boxes;
    if (places.InBars) return boxes;
    for (const TouchStick& s : {places.Move, places.Attack}) {
        // The extra 1 is the centre pixel: Back 33 at (52, 158) gives a 67 px square from (19,
        // 125).
        boxes.push_back(RectI(s.X - s.Back, s.Y - s.Back, 2 * s.Back + 1, 2 * s.Back + 1));
    }
    // The attack stick's label under it.
    boxes.push_back(RectI(places.Attack.X - 8, places.AttackLabelY, 16, 13));
    for (const TouchButton& b : places.Buttons) {
        const int32_t r = b.R + TouchLayout::HitSlop;
        boxes.push_back(RectI(b.X - r, b.Y - r, 2 * r + 1, 2 * r + 1));
    }
    return boxes;
}

}  // namespace Halvane::Core
