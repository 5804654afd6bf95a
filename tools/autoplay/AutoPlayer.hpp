#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "core/foundation/InputFrame.hpp"
#include "core/foundation/Rng.hpp"
#include "core/foundation/Vec2.hpp"

namespace Halvane::Core {
struct Game;
struct RunState;
struct RoomRuntime;
struct Enemy;
struct Prop;
}  // namespace Halvane::Core

namespace Halvane::Tools {

// A scripted player. Each frame it looks at the game the way a player looks at the screen (it reads
// the state but never changes it) and answers with the InputFrame a person at the keyboard and mouse
// would produce: walk, aim with the pointer, swing, dash out of danger, fire skills when they are
// ready, break crates, collect pickups, choose boons, shop, and walk through doors towards rooms it
// has not seen, then down the stairs.
//
// It is deterministic: the same game state and the same history give the same input on every build,
// so a seeded session is reproducible. It keeps no pointers across frames except for identity tests.
class AutoPlayer {
public:
    // A careless player never dodges, keeps no distance and uses no skills: it loses runs, which a
    // soak test wants as much as it wants wins.
    explicit AutoPlayer(uint32_t seed = 1, bool careless = false);

    // The input for the next frame of the game, on whatever screen it shows. dt is the time the
    // frame is expected to last, s (it only runs the player's own patience timers).
    Core::InputFrame Decide(const Core::Game& game, float dt);
    // The input for the next frame of a run on its run screen.
    Core::InputFrame DecideRun(const Core::RunState& run, float dt);

    // A short word for what it is doing now ("fight", "explore", "loot", "shop", "descend", …).
    const char* Intent() const { return _intent; }

private:
    struct Path {
        std::vector<int32_t> Tiles;  // tile indices from the hero's tile to the goal's
    };

    Core::InputFrame RunFrame(const Core::RunState& run, float dt);
    void ChooseBoonKeys(const Core::Game& game, Core::InputFrame& in) const;
    void ShopClicks(const Core::Game& game, Core::InputFrame& in);
    int32_t ShopWant(const Core::RunState& run) const;

    // Fight the enemies of a locked room; false when there is nothing to fight.
    bool Fight(const Core::RunState& run, Core::InputFrame& in);
    // Leave danger: bullets on a collision course, lit bombers, charges aimed at the hero.
    bool Evade(const Core::RunState& run, Core::InputFrame& in);
    void UseSkills(const Core::RunState& run, Core::InputFrame& in, int32_t nearCount) const;
    // Loot, interact, break crates, then leave through a door or take the stairs.
    void Explore(const Core::RunState& run, Core::InputFrame& in);

    // Walks towards a room point along a tile path; true when it is already there (within reach).
    bool WalkTo(const Core::RunState& run, Core::Vec2 goal, float reach, Core::InputFrame& in);
    void SetMove(Core::InputFrame& in, Core::Vec2 dir) const;
    void AimAt(const Core::RunState& run, Core::Vec2 roomPoint, Core::InputFrame& in) const;

    void BuildGrid(const Core::RunState& run);
    bool Blocked(int32_t tx, int32_t ty) const;
    bool FindPath(int32_t from, int32_t to, std::vector<int32_t>& out) const;
    bool SegmentClear(const Core::RunState& run, Core::Vec2 a, Core::Vec2 b, float radius) const;
    bool CircleFree(const Core::RunState& run, Core::Vec2 p, float radius) const;

    // A thing of the room told apart by what the player sees, its kind and where it lies, never by
    // its address: freed and reused addresses differ between builds and would make the play differ.
    struct Mark {
        int32_t Kind = -1;  // a PropKind, or PickupMark for any pickup
        Core::Vec2 Pos;
    };
    static constexpr int32_t PickupMark = 100;
    static bool Same(const Mark& a, const Mark& b, float slack);

    bool Skipped(const Mark& thing) const;
    void Skip(const Mark& thing);
    // Starts or goes on timing the goal; true once it has taken longer than budget (then skipped).
    bool OverBudget(const Mark& thing, float budget);
    void TrackRoom(const Core::RunState& run);
    // What it remembers of one room of the floor across visits, keyed like _roomKey.
    struct RoomMemory {
        int32_t Key = -1;
        int32_t ShopVisits = 0;
        float IdleTime = 0.0f;  // s spent in it while it was unlocked, over all visits
    };
    RoomMemory& Remember(int32_t key);
    void ReleaseRepeats(Core::InputFrame& in);

    Core::Rng _rng;
    bool _careless = false;
    const char* _intent = "idle";

    std::array<bool, 220> _blocked{};  // the current room's tiles the hero cannot stand on

    // What room the hero is in, as (depth, column, row), and how long it has been there.
    int32_t _roomKey = -1;
    float _roomTime = 0.0f;
    float _idleRoomTime = 0.0f;  // s spent in the current room while it was unlocked, over all visits
    bool _giveUpRoom = false;    // stop looting the current room and leave it

    // Things given up on in the current room (pickups it cannot reach, crates behind pillars).
    std::vector<Mark> _skipped;
    Mark _goal;  // Kind -1: none
    float _goalTime = 0.0f;

    // The rooms of the current floor seen so far. The idle time carries over between visits so that
    // a player pulled back and forth between two cleared rooms (a pickup it chases across a door, say)
    // runs out of patience with them and moves on.
    std::vector<RoomMemory> _rooms;
    int32_t _shopClicks = 0;  // purchases tried during the open visit

    // Stuck detection: where the hero was when the last progress was seen.
    Core::Vec2 _anchor;
    float _stuckTime = 0.0f;
    float _wiggleTime = 0.0f;
    Core::Vec2 _wiggleDir;

    // The previous frame's presses, so that no key is held pressed on two frames running.
    Core::InputFrame _last;
};

}  // namespace Halvane::Tools
