#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/actors/BoonDef.hpp"
#include "core/foundation/Enums.hpp"
#include "core/foundation/Rng.hpp"

namespace Halvane::Core {

struct Player;

// The thirteen boons and the draw of an offer.
struct Boons {
    static constexpr int32_t Count = static_cast<int32_t>(BoonId::Count);
    // A rare boon is passed over on the first pass with this chance, so rares show up less often.
    static constexpr float RareSkipChance = 0.45f;

    // Table order is part of the offer draw: keep it.
    static const std::array<BoonDef, Count>& All();

    static BoonDef Def(BoonId id, MsgId name, MsgId desc, bool rare, int32_t icon);
    // The entry with that id; the first entry for an id outside the table.
    static const BoonDef& Get(BoonId id);
    // True for the thirteen ids of the table.
    static bool IsKnown(BoonId id);

    // Up to count distinct boons that owner can still take (every boon without an owner).
    // Draws: one shuffle of the pool, then one Chance per rare boon met on the first pass.
    static std::vector<BoonDef> RollChoices(Rng& rng, int32_t count, const Player* owner);
    // The first of a one-boon roll; empty when every boon is at its maximum level.
    static std::optional<BoonDef> RandomAvailable(Rng& rng, const Player* owner);
};

}  // namespace Halvane::Core
