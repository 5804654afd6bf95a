/*
 * Plays the game by turning its state into one InputFrame per frame. Decide picks the keys by
 * screen; in a run, RunFrame first updates the room memory and the tile grid, then lets Fight act,
 * and falls back to Explore when no living enemy is left. Both steer through WalkTo, whose path
 * search reads that grid, so the grid has to be built first. The current goal with its clock, the
 * skipped things and the per-room records carry over between frames and keep the player from
 * chasing one thing forever. ReleaseRepeats comes last, since it stores the input that the next
 * frame is compared with.
 */
#include "tools/autoplay/AutoPlayer.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/actors/Boons.hpp"
#include "core/foundation/Cfg.hpp"
#include "core/foundation/Util.hpp"
#include "core/game/Game.hpp"
#include "core/run/RunState.hpp"
#include "core/world/RoomLayout.hpp"

namespace Halvane::Tools {

using Core::Enemy;
using Core::EnemyKind;
using Core::InputFrame;
using Core::Prop;
using Core::PropKind;
using Core::RoomLayout;
using Core::RunState;
using Core::Vec2;

namespace {

constexpr int32_t GridW = RoomLayout::W;
constexpr int32_t GridH = RoomLayout::H;
constexpr float HeroRadius = Core::Cfg::PlayerRadius;
constexpr float WalkClearance = HeroRadius + 0.5f;  // px kept from walls on straight walks

constexpr float PickupBudget = 6.0f;   // s chasing one pickup before it is given up
constexpr float CrateBudget = 5.0f;    // s spent on one crate
constexpr float PropBudget = 10.0f;    // s walking to one chest, altar, machine or staircase
constexpr float RoomPatience = 45.0f;  // s of looting in one unlocked room before leaving it
constexpr float StuckAfter = 1.2f;     // s without moving 8 px while walking
constexpr float WiggleTime = 0.35f;    // s of random walking to get loose
constexpr float PromptReach = 30.0f;   // px: inside the 40 px interaction prompt with some margin
constexpr float CrateReach = 24.0f;    // px: well inside a swing's reach against props
// Visits are counted per room and survive leaving it, while clicks are counted per opening of the
// shop screen. Together they end a shop that keeps offering something affordable.
constexpr int32_t MaxShopVisits = 3;
constexpr int32_t MaxShopClicks = 6;

// Boons in the order this player wants them: survival, then raw damage, then the rest.
constexpr Core::BoonId BoonPreference[] = {
    Core::BoonId::ArmorPlate,        Core::BoonId::HeavyHammer,    Core::BoonId::QuickWrench,
    Core::BoonId::OrbitGear,         Core::BoonId::OverloadCore,   Core::BoonId::ThornsArmor,
    Core::BoonId::ChainLightning,    Core::BoonId::Finisher,       Core::BoonId::SparkPlug,
    Core::BoonId::ScavengerInstinct, Core::BoonId::HydraulicBoots, Core::BoonId::CoolantLoop,
    Core::BoonId::MagnetClaw,
};

// The rank is the position in BoonPreference, 0 being the most wanted. An id that is not listed
// gets 13, one past the last entry, so it loses to every listed boon but can still be taken.
int32_t BoonRank(Core::BoonId id) {
    int32_t rank = 0;
    for (const Core::BoonId b : BoonPreference) {
        if (b == id) return rank;
        ++rank;
    }
    return rank;
}

Vec2 TileCentre(int32_t index) { return RoomLayout::TilePos(index % GridW, index / GridW); }

// Points outside the room are clamped to the nearest edge tile, so the result is a valid index
// into the grid. For example (40, 20) lies in column 2, row 1 and gives 2 + GridW. The point must
// be finite, because a NaN cannot be cast to an integer.
int32_t TileOf(Vec2 p) {
    const int32_t tx = std::clamp(static_cast<int32_t>(std::floor(p.X / 16.0f)), 0, GridW - 1);
    const int32_t ty = std::clamp(static_cast<int32_t>(std::floor(p.Y / 16.0f)), 0, GridH - 1);
    return tx + ty * GridW;
}

float Dot(Vec2 a, Vec2 b) { return a.X * b.X + a.Y * b.Y; }

// With a of unit length this is the signed distance of b from the line along a. Evade uses its
// size as the distance from a charge line and its sign as the side.
float Cross(Vec2 a, Vec2 b) { return a.X * b.Y - a.Y * b.X; }

Vec2 Rotate(Vec2 v, float rad) {
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    return Vec2(v.X * c - v.Y * s, v.X * s + v.Y * c);
}

// Where to walk to cross a door of the current room: just past the crossing band.
Vec2 DoorGoal(Core::DoorSide side) {
    switch (side) {
        case Core::DoorSide::North: return Vec2(160.0f, 4.0f);
        case Core::DoorSide::South: return Vec2(160.0f, 172.0f);
        case Core::DoorSide::West: return Vec2(4.0f, 96.0f);
        case Core::DoorSide::East: return Vec2(316.0f, 96.0f);
    }
    // Reached only with a value outside the four sides; the caller still gets a point inside the
    // room.
    return Vec2(160.0f, 88.0f);
}

// FirstSideTowards returns an index into this array and Explore maps it back, so both depend on
// this order. It also settles ties between equally near rooms: North wins over South, then West,
// then East.
constexpr Core::DoorSide Sides[] = {Core::DoorSide::North, Core::DoorSide::South, Core::DoorSide::West,
                                    Core::DoorSide::East};

// Breadth-first over the floor's doors from the current room; the first side to leave by towards
// the nearest room that satisfies want, or -1 when none is reachable.
template <typename Want>
int32_t FirstSideTowards(const RunState& run, Want want) {
    // A room without a map cell has no neighbours to search, so it is reported like an unreachable
    // target.
    if (run.Current == nullptr || run.Current->Cell == nullptr) return -1;
    const Core::Dungeon& map = run.Map;
    std::vector<const Core::DungeonCell*> queue;
    std::vector<int32_t> firstSide;
    queue.push_back(run.Current->Cell);
    firstSide.push_back(-1);
    // The loop runs by index because the body appends to the queue. The queue is never popped: it
    // doubles as the list of cells already seen, which keeps loops in the floor from being walked
    // again.
    for (size_t head = 0; head < queue.size(); ++head) {
        const Core::DungeonCell* c = queue[head];
        // The current room at head 0 is not tested, so the answer always means leaving it.
        if (head > 0) {
            const Core::RoomRuntime* room = run.RoomOf(c);
            if (room != nullptr && want(*room)) return firstSide[head];
        }
        for (int32_t s = 0; s < 4; ++s) {
            if (!c->Layout.HasDoor(Sides[s])) continue;
            const Core::DungeonCell* n = map.Neighbor(c, Sides[s]);
            if (n == nullptr || std::find(queue.begin(), queue.end(), n) != queue.end()) continue;
            queue.push_back(n);
            // Cells next to the start record their own side and later ones inherit it. A room
            // reached by going East and then North carries 3, the East door, which is the one to
            // walk to now.
            firstSide.push_back(head == 0 ? s : firstSide[head]);
        }
    }
    return -1;
}

bool HasUnusedProp(const Core::RoomRuntime& room, PropKind kind) {
    for (const auto& p : room.Props) {
        if (p != nullptr && p->Kind == kind && !p->Used && !p->Dead) return true;
    }
    return false;
}

}  // namespace

// The seed feeds the random directions of the wiggle and the wander, so equal seeds and equal
// games give equal play. A careless player walks straight into its target and uses neither skills
// nor evasion.
AutoPlayer::AutoPlayer(uint32_t seed, bool careless) : _rng(static_cast<int32_t>(seed)), _careless(careless) {}

// ---- screens ----

InputFrame AutoPlayer::Decide(const Core::Game& game, float dt) {
    InputFrame in;
    switch (game.Screen) {
        case Core::ScreenId::Run:
            if (game.Run != nullptr) in = RunFrame(*game.Run, dt);
            break;
        case Core::ScreenId::BoonChoice:
            _intent = "boon";
            ChooseBoonKeys(game, in);
            break;
        case Core::ScreenId::Shop:
            _intent = "shop";
            ShopClicks(game, in);
            break;
        case Core::ScreenId::Pause:
            _intent = "resume";
            in.PausePressed = true;
            break;
        case Core::ScreenId::Title:
        case Core::ScreenId::Death:
        case Core::ScreenId::Victory:
        case Core::ScreenId::Replay:
        case Core::ScreenId::Question:
            // The session decides what comes after a run; the player waits.
            _intent = "wait";
            break;
        default:
            // Every other screen is a menu page the player leaves with Escape.
            _intent = "back";
            in.CancelPressed = true;
            break;
    }
    // Leaving the shop screen by whatever way gives the next opening its full number of clicks.
    if (game.Screen != Core::ScreenId::Shop) _shopClicks = 0;
    ReleaseRepeats(in);
    return in;
}

void AutoPlayer::ChooseBoonKeys(const Core::Game& game, InputFrame& in) const {
    if (game.Run == nullptr) return;
    const std::vector<Core::BoonDef>& offer = game.Run->BoonChoices;
    int32_t best = -1;
    int32_t bestRank = 1 << 20;
    // The offer is cut at three because the cards are picked with Num1 to Num3. With MagnetClaw
    // (12), HeavyHammer (1) and SparkPlug (8) on offer, the second card wins and Num2 is pressed.
    for (size_t i = 0; i < offer.size() && i < 3; ++i) {
        // A boon already at its highest level is passed over; if that rules out every card, best
        // stays -1 and the offer is cancelled.
        if (game.Run->Hero.BoonCount(offer[i].Id) >= offer[i].MaxLevel()) continue;
        const int32_t rank = BoonRank(offer[i].Id);
        if (rank < bestRank) {
            bestRank = rank;
            best = static_cast<int32_t>(i);
        }
    }
    if (best == 0)
        in.Num1Pressed = true;
    else if (best == 1)
        in.Num2Pressed = true;
    else if (best == 2)
        in.Num3Pressed = true;
    else
        in.CancelPressed = true;  // nothing worth taking: skip for scrap
}

// Returns the index of the ware to buy, or -1 for none. Explore asks this before walking to the
// machine and ShopClicks asks it again after each purchase, so both follow the same wishes.
int32_t AutoPlayer::ShopWant(const RunState& run) const {
    const Core::RoomRuntime* room = run.ShopOpen ? run.ShopRoom : run.Current;
    if (room == nullptr) return -1;
    const Core::Player& h = run.Hero;
    // Finds the first unsold ware of a kind that the hero's scrap covers.
    const auto affordable = [&](Core::ShopItemKind kind) -> int32_t {
        for (size_t i = 0; i < room->Stock.size(); ++i) {
            const Core::ShopItem& w = room->Stock[i];
            if (w.Kind == kind && !w.Sold && w.Price <= h.Scrap) return static_cast<int32_t>(i);
        }
        return -1;
    };
    int32_t i = -1;
    // Each line assigns i inside its condition, so a failed search falls through to the next wish.
    // At 5 of 6 hit points HealHearts is passed over, then a boon and MaxHp are tried, and a
    // single Heart comes last.
    if (h.Hp <= h.MaxHp - 2 && (i = affordable(Core::ShopItemKind::HealHearts)) >= 0) return i;
    if ((i = affordable(Core::ShopItemKind::RandomBoon)) >= 0) return i;
    if ((i = affordable(Core::ShopItemKind::MaxHp)) >= 0) return i;
    if (h.Hp < h.MaxHp && (i = affordable(Core::ShopItemKind::Heart)) >= 0) return i;
    return -1;
}

void AutoPlayer::ShopClicks(const Core::Game& game, InputFrame& in) {
    if (game.Run == nullptr) return;
    // Once the clicks are used up, the wish is replaced by -1 and the shop is left like one with
    // nothing to buy.
    const int32_t want = _shopClicks < MaxShopClicks ? ShopWant(*game.Run) : -1;
    if (want < 0) {
        in.CancelPressed = true;
        return;
    }
    // The number is the stock index from ShopWant, so the button ids must count the wares in the
    // same order.
    const std::string id = "shop" + std::to_string(want);
    for (const Core::UiButton& b : game.Buttons) {
        if (b.Id != id || !b.Enabled) continue;
        // Returns an empty frame instead of cancelling: the shop stays open and no click is
        // counted for a press that ReleaseRepeats would drop.
        if (_last.MouseLeftPressed) return;  // the button has to come up between two clicks
        in.MouseX = b.Rect.X + b.Rect.W / 2;
        in.MouseY = b.Rect.Y + b.Rect.H / 2;
        in.MouseLeftPressed = true;
        in.MouseLeftDown = true;
        in.AnyPressed = true;
        ++_shopClicks;
        return;
    }
    // The wanted ware has no enabled button, so waiting would not help.
    in.CancelPressed = true;
}

// ---- the run ----

InputFrame AutoPlayer::DecideRun(const RunState& run, float dt) {
    // Takes the same path as the Run screen in Decide and shares its memory, for a caller that has
    // a run but no Game.
    InputFrame in = RunFrame(run, dt);
    ReleaseRepeats(in);
    return in;
}

InputFrame AutoPlayer::RunFrame(const RunState& run, float dt) {
    InputFrame in;
    // Everything below dereferences run.Current, so this test has to stay ahead of TrackRoom.
    if (run.Current == nullptr || run.Hero.Dead || run.Victory) {
        _intent = run.Victory ? "won" : "dead";
        return in;
    }
    TrackRoom(run);
    // Rebuilt each frame because doors lock and unlock, and solid props disappear when they are
    // destroyed.
    BuildGrid(run);
    _roomTime += dt;

    // Progress watch: a body that wants to walk and stays within 8 px is stuck on something.
    const Vec2 p = run.Hero.Pos;
    // The anchor moves only when the hero has left its 8 px circle, so jittering on the spot does
    // not count as progress.
    if (Vec2::Distance(p, _anchor) > 8.0f) {
        _anchor = p;
        _stuckTime = 0.0f;
    } else {
        _stuckTime += dt;
    }
    if (_wiggleTime > 0.0f) _wiggleTime -= dt;

    const bool fighting = Fight(run, in);
    if (!fighting) {
        // Only time without a fight counts towards RoomPatience. After 45 s Explore skips all
        // looting and heads for the doors or the stairs.
        _idleRoomTime += dt;
        if (_idleRoomTime > RoomPatience) _giveUpRoom = true;
        Explore(run, in);
    }

    // A player standing still on purpose gives no direction and is left alone. The wiggle time is
    // tested so that a running wiggle is not restarted with a new direction.
    if (_stuckTime > StuckAfter && in.HasDirection() && _wiggleTime <= 0.0f) {
        const float a = _rng.Range(0.0f, Core::Util::Tau);
        _wiggleDir = Vec2(std::cos(a), std::sin(a));
        _wiggleTime = WiggleTime;
        _stuckTime = 0.0f;
    }
    // Overrides only the movement, after Fight or Explore have had their say; their aim and button
    // presses stay in the frame.
    if (_wiggleTime > 0.0f) SetMove(in, _wiggleDir);
    // A negative Kind means no goal. OverBudget compares this clock with the budget on the next
    // frame.
    if (_goal.Kind >= 0) _goalTime += dt;
    return in;
}

void AutoPlayer::TrackRoom(const RunState& run) {
    const Core::DungeonCell* c = run.Current->Cell;
    // The key packs depth and map cell: depth 3, cell (2, 4) gives 324, and a room without a cell
    // gives 399. Dividing by 100 returns the depth, which holds while both cell coordinates stay
    // below 10.
    const int32_t key = run.Depth * 100 + (c != nullptr ? c->GX * 10 + c->GY : 99);
    if (key == _roomKey) return;
    // Cells of another floor would reuse the same places, so the records go when the depth
    // changes. On the same floor the old room's idle time is saved, which must happen before
    // _roomKey is overwritten.
    if (_roomKey / 100 != run.Depth) {
        _rooms.clear();
    } else {
        Remember(_roomKey).IdleTime = _idleRoomTime;
    }
    _roomKey = key;
    _roomTime = 0.0f;
    // Patience resumes where it stopped. A room left after 45 s of looting is given up again on
    // the first calm frame after coming back, although the flag below is cleared.
    _idleRoomTime = Remember(key).IdleTime;
    _giveUpRoom = false;
    _skipped.clear();
    _goal = Mark{};
    _goalTime = 0.0f;
    _stuckTime = 0.0f;
    _wiggleTime = 0.0f;
    _anchor = run.Hero.Pos;
}

// Finds the record of a room or appends a fresh one. Callers use the reference within the same
// statement, so a record appended later cannot leave them with a stale one.
AutoPlayer::RoomMemory& AutoPlayer::Remember(int32_t key) {
    for (RoomMemory& m : _rooms) {
        if (m.Key == key) return m;
    }
    _rooms.push_back(RoomMemory{key});
    return _rooms.back();
}

// Things are recognised by kind and place, not by pointer, so a mark stays usable after the object
// is gone. The slack is 4 px for skipped things and 24 px for the running goal.
bool AutoPlayer::Same(const Mark& a, const Mark& b, float slack) {
    return a.Kind == b.Kind && Vec2::DistanceSq(a.Pos, b.Pos) <= slack * slack;
}

bool AutoPlayer::Skipped(const Mark& thing) const {
    for (const Mark& m : _skipped) {
        if (Same(m, thing, 4.0f)) return true;
    }
    return false;
}

// Also drops the thing as the current goal, so that the next goal starts with a fresh clock.
void AutoPlayer::Skip(const Mark& thing) {
    if (!Skipped(thing)) _skipped.push_back(thing);
    if (Same(_goal, thing, 4.0f)) {
        _goal = Mark{};
        _goalTime = 0.0f;
    }
}

bool AutoPlayer::OverBudget(const Mark& thing, float budget) {
    // The same goal as last frame when it lies where that one was, give or take a pickup's drift
    // under the magnet during one long frame.
    if (!Same(_goal, thing, 24.0f)) _goalTime = 0.0f;
    // The mark follows the thing every frame, so a pickup may drift far in small steps without
    // restarting the clock. The call has this effect even when it returns false: asking about a
    // thing makes it the goal.
    _goal = thing;
    // On true the caller moves on to its next kind of goal in the same frame, and from then on the
    // search passes over the skipped thing.
    if (_goalTime > budget) {
        Skip(thing);
        return true;
    }
    return false;
}

bool AutoPlayer::Fight(const RunState& run, InputFrame& in) {
    const Core::RoomRuntime& room = *run.Current;
    const Core::Player& h = run.Hero;
    const Vec2 p = h.Pos;

    const Enemy* target = nullptr;
    float best = 1e9f;
    int32_t near = 0;
    bool bossNear = false;
    for (const auto& ptr : room.Enemies) {
        const Enemy* e = ptr.get();
        if (e == nullptr || e->Dead || !e->Pos.IsFinite()) continue;
        const float d = Vec2::Distance(e->Pos, p);
        // Counts enemies within 100 px for UseSkills, independent of which one becomes the target.
        if (d < 100.0f) ++near;
        if (e->IsBoss() && d < 120.0f) bossNear = true;
        // A lit bomber is left to burn out at a distance.
        float score = d;
        // A lit bomber 50 px away scores 450 and loses to any other enemy closer than that. It
        // becomes the target only when nothing better is left.
        if (e->Kind == EnemyKind::Bomber && e->State == Enemy::StateWindUp) score += 400.0f;
        if (score < best) {
            best = score;
            target = e;
        }
    }
    // The only way to return false: with any living enemy in the room, looting and leaving wait.
    if (target == nullptr) return false;
    _intent = "fight";
    // Fighting time must not use up the budget of a pickup, so the chase starts anew afterwards.
    _goal = Mark{};

    const float dist = Vec2::Distance(target->Pos, p);
    const float r = target->Radius;
    AimAt(run, target->Pos, in);

    // Swing when the enemy is inside the arc's reach, with a margin for its next step.
    const bool canSwing = h.AttackCd <= 0.0f && h.DashTimer <= 0.0f;
    const bool litBomber = target->Kind == EnemyKind::Bomber && target->State == Enemy::StateWindUp;
    if (canSwing && !litBomber && dist <= Core::Cfg::AttackRadius + r - 6.0f) {
        in.MouseLeftPressed = true;
        in.MouseLeftDown = true;
        in.AnyPressed = true;
    }
    // The secondary attack is for middle distances and never shares a frame with a swing. The 1 px
    // radius makes the test a thin line of sight, much narrower than the one for walking.
    if (!in.MouseLeftPressed && h.SecondaryCd <= 0.0f && h.DashTimer <= 0.0f && dist > 60.0f && dist < 190.0f &&
        SegmentClear(run, p, target->Pos, 1.0f)) {
        in.SecondaryPressed = true;
    }
    // Stops 4 px short of the target's radius and returns before the skills, the evasion and the
    // spacing below.
    if (_careless) {
        WalkTo(run, target->Pos, r + 4.0f, in);
        return true;
    }
    // A near boss counts for two more, so it alone reaches the limit of two for Skill1, even at
    // 110 px where it is not in the near count.
    UseSkills(run, in, near + (bossNear ? 2 : 0));

    // Evading replaces the spacing below, but the aim, swing and skills already set remain in the
    // frame.
    if (Evade(run, in)) return true;

    // Keep a band around the target: close enough for the swing, out of reach of its body.
    const bool ranged = target->Kind == EnemyKind::Sentry || target->Kind == EnemyKind::Drifter;
    // With a radius of 8 the band is 24 to 34 px for ranged enemies and 30 to 44 px for the
    // others, measured between centres.
    const float keepIn = ranged ? r + 16.0f : r + 22.0f;
    const float keepOut = ranged ? r + 26.0f : r + 36.0f;
    Vec2 away;
    for (const auto& ptr : room.Enemies) {
        const Enemy* e = ptr.get();
        if (e == nullptr || e->Dead || !e->Pos.IsFinite()) continue;
        const Vec2 to = p - e->Pos;
        const float d = to.Length();
        const bool litNear = e->Kind == EnemyKind::Bomber && e->State == Enemy::StateWindUp && d < 70.0f;
        const float comfort = litNear ? 70.0f : e->Radius + (ranged && e == target ? 14.0f : 20.0f);
        // Each enemy inside its comfort distance pushes along the line to the hero with strength
        // (comfort - d) / comfort: 0.5 at half the distance, near 1 on contact. The division by d
        // normalises the vector, hence the lower limit on d.
        if (d < comfort && d > 0.001f) away = away + to * ((comfort - d) / (comfort * d));
    }
    // Reached when a lit bomber is the best target left. The hero retreats up to 70 px and then
    // stands still, rather than walking back into the band.
    if (litBomber) {
        if (away.LengthSq() > 0.0f) {
            _intent = "back off";
            SetMove(in, away);
        }
        return true;
    }
    if (dist > keepOut) {
        // Aims 4 px inside the outer edge, so the hero does not stop exactly on the limit and
        // start again at the next small move.
        WalkTo(run, target->Pos, keepOut - 4.0f, in);
    } else if (dist < keepIn || away.LengthSq() > 0.04f) {
        // When no push applies, as in the 2 px between comfort and keepIn, the hero steps straight
        // back from the target. Within the band a push counts from length 0.2, which is 0.04
        // squared.
        SetMove(in, away.LengthSq() > 0.0f ? away : (p - target->Pos));
    }
    return true;
}

bool AutoPlayer::Evade(const RunState& run, InputFrame& in) {
    const Core::Player& h = run.Hero;
    const Vec2 p = h.Pos;
    // All threats compete for this one value, and the escape of the soonest wins; directions are
    // not blended, since two opposite ones would cancel out.
    float soonest = 1e9f;
    Vec2 escape;

    for (const Core::Bullet& b : run.Bullets) {
        if (b.FromPlayer || !b.Pos.IsFinite() || !b.Vel.IsFinite()) continue;
        const float vv = b.Vel.LengthSq();
        // A bullet that hardly moves has no useful direction, and its squared speed is the divisor
        // below.
        if (vv < 1.0f) continue;
        // Projects the way to the hero onto the flight path. A bullet 60 px away flying straight
        // at the hero at 200 px/s gives 60 * 200 / 40000 = 0.3 s; a negative value means it has
        // already passed.
        const float t = Dot(p - b.Pos, b.Vel) / vv;  // s until the closest approach
        if (t < 0.0f || t > 0.55f || t > b.Life) continue;
        const Vec2 miss = b.Pos + b.Vel * t - p;  // from the hero to the bullet's closest point
        if (miss.Length() > b.Radius + HeroRadius + 5.0f) continue;
        // Ignores a hit that lands while the hero is still invulnerable or shielded, with 0.05 s
        // to spare.
        if (h.Invuln > t + 0.05f || h.ShieldTime > t + 0.05f) continue;
        if (t < soonest) {
            soonest = t;
            // Moves away from the side on which the bullet passes. Within half a pixel of a direct
            // hit that side means nothing, so the hero steps across the flight path.
            escape = miss.LengthSq() > 0.25f ? -miss : b.Vel.Perp();
        }
    }
    if (run.Current != nullptr) {
        for (const auto& ptr : run.Current->Enemies) {
            const Enemy* e = ptr.get();
            if (e == nullptr || e->Dead || e->StunTime > 0.0f || !e->Pos.IsFinite()) continue;
            const bool boss = e->IsBoss();
            const bool charging =
                ((e->Kind == EnemyKind::Brute || e->Kind == EnemyKind::Charger) && e->State == Enemy::StateCharge) ||
                (boss && e->AttackKind == Enemy::AttackCharge && e->State == Enemy::StateCharge);
            const bool winding =
                ((e->Kind == EnemyKind::Brute || e->Kind == EnemyKind::Charger) && e->State == Enemy::StateWindUp) ||
                (boss && e->AttackKind == Enemy::AttackCharge && e->State == Enemy::StateWindUp);
            if (charging || winding) {
                const Vec2 aim = e->AimDir.Normalized();
                const Vec2 rel = p - e->Pos;
                const float ahead = Dot(rel, aim);
                const float side = Cross(aim, rel);
                // The danger zone is a strip along the charge direction, from 4 px behind the
                // enemy to 240 px ahead, as wide as both bodies plus 10 px on either side.
                if (ahead > -4.0f && ahead < 240.0f && std::fabs(side) < e->Radius + HeroRadius + 10.0f) {
                    // Time to impact at an assumed 260 px/s, plus what is left of the wind-up.
                    // With 0.3 s of wind-up and 130 px between them it is 0.8 s.
                    const float t = (winding ? e->StateTimer : 0.0f) + ahead / 260.0f;
                    if (t < soonest) {
                        soonest = t;
                        escape = side >= 0.0f ? aim.Perp() : -aim.Perp();
                    }
                }
            }
            if (e->Kind == EnemyKind::Bomber && e->State == Enemy::StateWindUp) {
                const Vec2 rel = p - e->Pos;
                // For a lit bomber the threat is its remaining fuse, whatever the distance within
                // 64 px, and the way out is straight away from it.
                if (rel.Length() < 64.0f && e->StateTimer < soonest) {
                    soonest = e->StateTimer;
                    escape = rel;
                }
            }
        }
    }
    // A threat more than a second off is left to the normal spacing in Fight. A zero escape, as
    // with a bomber exactly on the hero, has no direction to normalise.
    if (soonest > 1.0f || escape.LengthSq() <= 0.0f) return false;
    _intent = "evade";

    // Turn the escape away from walls: try it, then ever wider turns to either side.
    Vec2 dir = escape.Normalized();
    const float turns[] = {0.0f, 0.6f, -0.6f, 1.2f, -1.2f, 1.8f, -1.8f};
    for (const float a : turns) {
        const Vec2 d = Rotate(escape.Normalized(), a);
        // Checks for standing room 14 px ahead. If all seven turns fail, dir keeps the direct
        // escape.
        if (CircleFree(run, p + d * 14.0f, HeroRadius)) {
            dir = d;
            break;
        }
    }
    SetMove(in, dir);
    const bool dashReady = h.DashCd <= 0.0f && h.DashTimer <= 0.0f;
    // The dash is saved for hits less than 0.25 s away; earlier ones are left to walking. It also
    // needs standing room 30 px ahead.
    if (dashReady && soonest < 0.25f && CircleFree(run, p + dir * 30.0f, HeroRadius)) {
        in.DashPressed = true;
        in.AnyPressed = true;
    } else if (!dashReady && soonest < 0.2f && h.Skill2Cd <= 0.0f && h.ShieldTime <= 0.0f) {
        in.Skill2Pressed = true;  // no dash left: take the hit on the shield
    }
    return true;
}

void AutoPlayer::UseSkills(const RunState& run, InputFrame& in, int32_t nearCount) const {
    const Core::Player& h = run.Hero;
    const bool locked = run.Current != nullptr && run.Current->Locked();
    // Skills are kept for locked rooms, so stragglers in an open room do not use up their
    // cooldowns.
    if (!locked) return;
    int32_t closeBullets = 0;
    for (const Core::Bullet& b : run.Bullets) {
        if (!b.FromPlayer && Vec2::Distance(b.Pos, h.Pos) < 80.0f) ++closeBullets;
    }
    if (h.Skill1Cd <= 0.0f && (nearCount >= 2 || closeBullets >= 3)) in.Skill1Pressed = true;
    // Doubling the hit points tests for half or less without rounding: 3 of 6 passes, 4 of 7 does
    // not.
    if (h.Skill2Cd <= 0.0f && h.ShieldTime <= 0.0f && nearCount >= 1 && h.Hp * 2 <= h.MaxHp) in.Skill2Pressed = true;
    if (h.Skill3Cd <= 0.0f && nearCount >= 1) in.Skill3Pressed = true;
    // The small tolerance accepts a charge that summing floats has left just under 100.
    if (h.OverdriveCharge >= 99.99f && !h.OverdriveActive()) in.OverdrivePressed = true;
}

void AutoPlayer::Explore(const RunState& run, InputFrame& in) {
    const Core::RoomRuntime& room = *run.Current;
    const Core::Player& h = run.Hero;
    const Vec2 p = h.Pos;

    if (!_giveUpRoom) {
        // 1. Pickups, nearest first.
        const Core::Pickup* pick = nullptr;
        float best = 1e9f;
        // Only the nearest pickup is tested against its budget. If that one has just run out, this
        // frame goes on to the props and the next nearest pickup gets its turn on the next frame.
        for (const auto& ptr : room.Pickups) {
            if (ptr == nullptr || !ptr->Pos.IsFinite() || Skipped(Mark{PickupMark, ptr->Pos})) continue;
            const float d = Vec2::Distance(ptr->Pos, p);
            if (d < best) {
                best = d;
                pick = ptr.get();
            }
        }
        if (pick != nullptr && !OverBudget(Mark{PickupMark, pick->Pos}, PickupBudget)) {
            _intent = "loot";
            WalkTo(run, pick->Pos, 2.0f, in);
            return;
        }

        // 2. Chests, altars, the core, and the vending machine when there is something to buy.
        const Prop* use = nullptr;
        best = 1e9f;
        for (const auto& ptr : room.Props) {
            const Prop* pr = ptr.get();
            if (pr == nullptr || pr->Dead || pr->Used || Skipped(Mark{static_cast<int32_t>(pr->Kind), pr->Pos})) {
                continue;
            }
            bool wanted = pr->Kind == PropKind::Chest || pr->Kind == PropKind::Altar || pr->Kind == PropKind::Core;
            // The machine is worth a walk only while ShopWant finds something affordable. The
            // visit limit stops the player from opening it again and again when a purchase does
            // not go through.
            if (pr->Kind == PropKind::Pedestal && room.Type() == Core::RoomType::Shop && ShopWant(run) >= 0) {
                wanted = Remember(_roomKey).ShopVisits < MaxShopVisits;
            }
            if (!wanted) continue;
            const float d = Vec2::Distance(pr->Pos, p);
            if (d < best) {
                best = d;
                use = pr;
            }
        }
        if (use != nullptr && !OverBudget(Mark{static_cast<int32_t>(use->Kind), use->Pos}, PropBudget)) {
            _intent = use->Kind == PropKind::Pedestal ? "to shop" : "open";
            // WalkTo runs first and fills in the movement, so a prompt that appears early is
            // answered while still walking.
            if (WalkTo(run, use->Pos, PromptReach, in) || run.PromptProp == use) {
                if (run.PromptProp == use) {
                    in.InteractPressed = true;
                    in.AnyPressed = true;
                    if (use->Kind == PropKind::Pedestal) ++Remember(_roomKey).ShopVisits;
                } else {
                    // Close enough, but the prompt is not for this prop, for instance because
                    // another one has it. Moving on to 12 px gives it a chance to change.
                    WalkTo(run, use->Pos, 12.0f, in);
                }
            }
            return;
        }

        // 3. Crates and barrels for their scrap.
        const Prop* crate = nullptr;
        best = 1e9f;
        for (const auto& ptr : room.Props) {
            const Prop* pr = ptr.get();
            if (pr == nullptr || pr->Dead || Skipped(Mark{static_cast<int32_t>(pr->Kind), pr->Pos})) continue;
            if (pr->Kind != PropKind::Crate && pr->Kind != PropKind::Barrel) continue;
            const float d = Vec2::Distance(pr->Pos, p);
            if (d < best) {
                best = d;
                crate = pr;
            }
        }
        if (crate != nullptr && !OverBudget(Mark{static_cast<int32_t>(crate->Kind), crate->Pos}, CrateBudget)) {
            _intent = "crate";
            // Crates need no prompt: the hero stops within reach and swings whenever the attack is
            // ready. One that does not break is skipped after CrateBudget.
            if (WalkTo(run, crate->Pos, CrateReach, in)) {
                AimAt(run, crate->Pos, in);
                if (h.AttackCd <= 0.0f && h.DashTimer <= 0.0f) {
                    in.MouseLeftPressed = true;
                    in.MouseLeftDown = true;
                    in.AnyPressed = true;
                }
            }
            return;
        }
    }

    // 4. On: the nearest room not seen yet, bosses last; then the stairs (or the core).
    _goal = Mark{};
    // The first search leaves boss rooms out as targets, and the second accepts them when nothing
    // else is unvisited. Walking to a door has no budget; the stuck watch in RunFrame covers it.
    int32_t side = FirstSideTowards(
        run, [](const Core::RoomRuntime& r) { return !r.Visited && r.Type() != Core::RoomType::Boss; });
    if (side < 0) side = FirstSideTowards(run, [](const Core::RoomRuntime& r) { return !r.Visited; });
    if (side >= 0) {
        _intent = "explore";
        // The reach is tiny because the hero must get through the crossing band, not merely near
        // the door.
        WalkTo(run, DoorGoal(Sides[side]), 0.5f, in);
        return;
    }

    const Prop* stairs = nullptr;
    for (const auto& ptr : room.Props) {
        if (ptr != nullptr && !ptr->Used && !ptr->Dead &&
            (ptr->Kind == PropKind::Stairs || ptr->Kind == PropKind::Core)) {
            stairs = ptr.get();
        }
    }
    if (stairs != nullptr) {
        _intent = "descend";
        if (run.PromptProp == stairs) {
            in.InteractPressed = true;
            in.AnyPressed = true;
        } else {
            WalkTo(run, stairs->Pos, 10.0f, in);
        }
        return;
    }
    // The stairs may be in a room visited long ago, so this search looks at props and not at
    // Visited.
    side = FirstSideTowards(run, [](const Core::RoomRuntime& r) {
        return HasUnusedProp(r, PropKind::Stairs) || HasUnusedProp(r, PropKind::Core);
    });
    if (side >= 0) {
        _intent = "to stairs";
        WalkTo(run, DoorGoal(Sides[side]), 0.5f, in);
        return;
    }
    // Nothing left to do here (a floor without a way down): walk about.
    _intent = "wander";
    // Borrows the wiggle fields for a new heading each second. RunFrame counts the time down, and
    // while it runs the stuck watch starts no wiggle of its own.
    if (_wiggleTime <= 0.0f) {
        const float a = _rng.Range(0.0f, Core::Util::Tau);
        _wiggleDir = Vec2(std::cos(a), std::sin(a));
        _wiggleTime = 1.0f;
    }
    SetMove(in, _wiggleDir);
}

// ---- moving and aiming ----

void AutoPlayer::SetMove(InputFrame& in, Vec2 dir) const {
    const float len = dir.Length();
    // Written as a negation so that a NaN length fails it too. A zero or broken direction means
    // standing still.
    if (!(len > 0.0001f) || !std::isfinite(len)) {
        in.MoveX = 0.0f;
        in.MoveY = 0.0f;
        return;
    }
    // Scaling to length 1 means callers can pass any difference of positions: (3, 4) becomes (0.6,
    // 0.8).
    in.MoveX = dir.X / len;
    in.MoveY = dir.Y / len;
}

void AutoPlayer::AimAt(const RunState& run, Vec2 roomPoint, InputFrame& in) const {
    if (!roomPoint.IsFinite()) return;
    // The room is drawn shaken; a player points at what is drawn.
    const float x = roomPoint.X + static_cast<float>(Core::Cfg::RoomX) + run.ShakeX;
    const float y = roomPoint.Y + static_cast<float>(Core::Cfg::RoomY) + run.ShakeY;
    in.AimX = Core::Util::RoundToInt(x);
    in.AimY = Core::Util::RoundToInt(y);
    // The pointer is set along with the aim, so the two agree in frames that also press the left
    // button.
    in.MouseX = in.AimX;
    in.MouseY = in.AimY;
    in.AimValid = true;
}

// Returns true only when the goal is within reach, and then leaves the movement untouched. False
// means still walking, or a position that is not finite.
bool AutoPlayer::WalkTo(const RunState& run, Vec2 goal, float reach, InputFrame& in) {
    const Vec2 p = run.Hero.Pos;
    if (!goal.IsFinite() || !p.IsFinite()) return false;
    if (Vec2::Distance(p, goal) <= reach) return true;
    if (SegmentClear(run, p, goal, WalkClearance)) {
        SetMove(in, goal - p);
        return false;
    }
    std::vector<int32_t> path;
    // Without a path, or with hero and goal in the same tile, which gives a path of one entry, the
    // hero pushes straight on. If that leads nowhere, the stuck watch shakes it loose.
    if (!FindPath(TileOf(p), TileOf(goal), path) || path.size() < 2) {
        SetMove(in, goal - p);
        return false;
    }
    // Head for the farthest waypoint in plain sight, a few tiles ahead at most.
    Vec2 next = TileCentre(path[1]);
    // Tries waypoints from the far end down to path[2], so corners are cut where there is room
    // instead of following tile centres. path[0] is the hero's own tile and path[1] the fallback;
    // a path of two entries skips the loop.
    const size_t last = std::min<size_t>(path.size() - 1, 8);
    for (size_t i = last; i >= 2; --i) {
        // The last waypoint is the goal itself, which need not lie in the middle of its tile.
        const Vec2 c = (i == path.size() - 1) ? goal : TileCentre(path[i]);
        if (SegmentClear(run, p, c, WalkClearance)) {
            next = c;
            break;
        }
    }
    SetMove(in, next - p);
    return false;
}

void AutoPlayer::BuildGrid(const RunState& run) {
    const Core::RoomRuntime& room = *run.Current;
    const RoomLayout& layout = room.Layout();
    const bool locked = room.Locked();
    for (int32_t i = 0; i < RoomLayout::TileCount; ++i) {
        const bool door = layout.Tiles[static_cast<size_t>(i)] == RoomLayout::TileDoor;
        // Door tiles count as walls while the room is locked.
        _blocked[static_cast<size_t>(i)] = layout.Solid[static_cast<size_t>(i)] || (door && locked);
    }
    // A solid prop blocks every tile whose centre the hero could not stand on beside it.
    for (const auto& pr : room.Props) {
        if (pr == nullptr || !pr->Solid || pr->Dead || !pr->Pos.IsFinite()) continue;
        // The prop's own tile is marked separately, because a small prop near a tile corner may
        // not cover the centre of any tile.
        _blocked[static_cast<size_t>(TileOf(pr->Pos))] = true;
        // Growing the box by the hero's radius lets the search treat the hero as a point. With a
        // half width of 7 and a radius of 5, centres closer than 12 px are blocked.
        const float hw = RunState::PropHalfW(pr->Kind) + HeroRadius;
        const float hh = RunState::PropHalfH(pr->Kind) + HeroRadius;
        for (int32_t i = 0; i < RoomLayout::TileCount; ++i) {
            const Vec2 c = TileCentre(i);
            if (std::fabs(c.X - pr->Pos.X) < hw && std::fabs(c.Y - pr->Pos.Y) < hh) {
                _blocked[static_cast<size_t>(i)] = true;
            }
        }
    }
}

bool AutoPlayer::Blocked(int32_t tx, int32_t ty) const {
    if (tx < 0 || ty < 0 || tx >= GridW || ty >= GridH) return true;
    return _blocked[static_cast<size_t>(tx + ty * GridW)];
}

// Breadth-first search over tiles; out runs from the start to the target, both included. A
// diagonal counts as one step like a straight one, so the result has the fewest steps, not the
// least distance.
bool AutoPlayer::FindPath(int32_t from, int32_t to, std::vector<int32_t>& out) const {
    out.clear();
    std::array<int32_t, RoomLayout::TileCount> parent;
    // -2 marks a tile not reached yet and -1 the start, which ends the walk back.
    parent.fill(-2);
    // Room for every tile once is enough, since a tile gets its parent when it is queued and is
    // never queued again.
    std::array<int32_t, RoomLayout::TileCount> queue{};
    size_t head = 0;
    size_t tail = 0;
    queue[tail++] = from;
    parent[static_cast<size_t>(from)] = -1;
    // Straight steps first, then diagonals that do not cut a blocked corner.
    const int32_t dx[8] = {0, 0, -1, 1, -1, 1, -1, 1};
    const int32_t dy[8] = {-1, 1, 0, 0, -1, -1, 1, 1};
    while (head < tail) {
        const int32_t cur = queue[head++];
        if (cur == to) break;
        const int32_t cx = cur % GridW;
        const int32_t cy = cur / GridW;
        for (int32_t k = 0; k < 8; ++k) {
            const int32_t nx = cx + dx[k];
            const int32_t ny = cy + dy[k];
            if (nx < 0 || ny < 0 || nx >= GridW || ny >= GridH) continue;
            const int32_t n = nx + ny * GridW;
            if (parent[static_cast<size_t>(n)] != -2) continue;
            // The target may be blocked, because chests and crates stand on blocked tiles and the
            // hero only has to get near them. The start is not tested either, so a hero pressed
            // against a prop can still leave.
            if (n != to && Blocked(nx, ny)) continue;
            // A diagonal needs both straight neighbours free, or the hero's body would catch on
            // the corner between them.
            if (k >= 4 && (Blocked(cx + dx[k], cy) || Blocked(cx, cy + dy[k]))) continue;
            parent[static_cast<size_t>(n)] = cur;
            queue[tail++] = n;
        }
    }
    if (parent[static_cast<size_t>(to)] == -2) return false;
    for (int32_t at = to; at != -1; at = parent[static_cast<size_t>(at)]) out.push_back(at);
    std::reverse(out.begin(), out.end());
    return true;
}

bool AutoPlayer::CircleFree(const RunState& run, Vec2 c, float radius) const {
    if (!c.IsFinite()) return false;
    // The room's edge is not tested: the hero is clamped to the room anyway, and a door crossing
    // needs the band next to the edge. Out-of-room tiles count as solid below.
    const int32_t tx0 = static_cast<int32_t>(std::floor((c.X - radius) / 16.0f));
    const int32_t tx1 = static_cast<int32_t>(std::floor((c.X + radius) / 16.0f));
    const int32_t ty0 = static_cast<int32_t>(std::floor((c.Y - radius) / 16.0f));
    const int32_t ty1 = static_cast<int32_t>(std::floor((c.Y + radius) / 16.0f));
    const Core::RoomRuntime& room = *run.Current;
    const RoomLayout& layout = room.Layout();
    const bool locked = room.Locked();
    for (int32_t ty = ty0; ty <= ty1; ++ty) {
        for (int32_t tx = tx0; tx <= tx1; ++tx) {
            // Stays true for tiles outside the room, which have no layout entry to read.
            bool solid = true;
            if (RoomLayout::InBounds(tx, ty)) {
                const size_t i = static_cast<size_t>(RoomLayout::Index(tx, ty));
                solid = layout.Solid[i] || (locked && layout.Tiles[i] == RoomLayout::TileDoor);
            }
            if (!solid) continue;
            if (Core::Util::CircleOverlapsRect(c.X, c.Y, radius, static_cast<float>(tx * 16),
                                               static_cast<float>(ty * 16), 16.0f, 16.0f)) {
                return false;
            }
        }
    }
    // Tests the real prop boxes instead of the grid, so gaps that the coarse tiles close can still
    // be walked in a straight line.
    for (const auto& pr : room.Props) {
        if (pr == nullptr || !pr->Solid || pr->Dead) continue;
        const float hw = RunState::PropHalfW(pr->Kind);
        const float hh = RunState::PropHalfH(pr->Kind);
        if (Core::Util::CircleOverlapsRect(c.X, c.Y, radius, pr->Pos.X - hw, pr->Pos.Y - hh, 2.0f * hw, 2.0f * hh)) {
            return false;
        }
    }
    return true;
}

bool AutoPlayer::SegmentClear(const RunState& run, Vec2 a, Vec2 b, float radius) const {
    const float len = Vec2::Distance(a, b);
    if (!std::isfinite(len)) return false;
    // Samples lie at most 3 px apart: 10 px gives 4 steps of 2.5 px. At least one step is taken,
    // so the end point is tested even when both points coincide.
    const int32_t steps = std::max(1, static_cast<int32_t>(std::ceil(len / 3.0f)));
    // Starts at 1 and leaves out the start point, since a hero already touching a wall would
    // otherwise find every direction closed.
    for (int32_t i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        if (!CircleFree(run, Vec2::Lerp(a, b, t), radius)) return false;
    }
    return true;
}

void AutoPlayer::ReleaseRepeats(InputFrame& in) {
    // A key pressed on the previous frame has to be let go before it can be pressed again.
    bool* const now[] = {&in.AttackPressed, &in.SecondaryPressed, &in.OverdrivePressed, &in.Skill1Pressed,
                         &in.Skill2Pressed, &in.Skill3Pressed,    &in.DashPressed,      &in.InteractPressed,
                         &in.PausePressed,  &in.ConfirmPressed,   &in.CancelPressed,    &in.Num1Pressed,
                         &in.Num2Pressed,   &in.Num3Pressed,      &in.MouseLeftPressed, &in.MouseRightPressed};
    // Must list the same fields in the same order as the array above; the assertion below compares
    // only their number.
    const bool before[] = {
        _last.AttackPressed, _last.SecondaryPressed, _last.OverdrivePressed, _last.Skill1Pressed,
        _last.Skill2Pressed, _last.Skill3Pressed,    _last.DashPressed,      _last.InteractPressed,
        _last.PausePressed,  _last.ConfirmPressed,   _last.CancelPressed,    _last.Num1Pressed,
        _last.Num2Pressed,   _last.Num3Pressed,      _last.MouseLeftPressed, _last.MouseRightPressed};
    static_assert(sizeof(now) / sizeof(now[0]) == sizeof(before) / sizeof(before[0]));
    for (size_t i = 0; i < sizeof(before) / sizeof(before[0]); ++i) {
        if (before[i]) *now[i] = false;
    }
    // A dropped press must not leave the button held, or it would never come up between two
    // clicks.
    if (!in.MouseLeftPressed) in.MouseLeftDown = false;
    // Stores the filtered input, not the wished one. A press wanted on three frames in a row
    // therefore goes out on the first and third.
    _last = in;
}

}  // namespace Halvane::Tools
