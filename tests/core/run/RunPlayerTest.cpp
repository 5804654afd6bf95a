// The hero's frame: aim, walking and collision, knock-back, the dash and its strike, the melee combo,
// the fan shot, overdrive, the three skills and the low-health warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/Cfg.hpp"
#include "core/foundation/Util.hpp"
#include "core/run/RunState.hpp"
#include "core/world/RoomLayout.hpp"
#include "tests/core/RunArena.hpp"

using namespace Halvane::Core;
using namespace Halvane::Core::RunTest;

namespace {

// Drives the hero's frame step with hand-built input and checks position, timers, damage, sounds
// and messages against numbers worked out by hand. Most tests build a small arena, poke hero or
// room state directly, run frames of Dt seconds and read the public state back. Those frames run
// only the aim and player updates, so bullets, turrets and enemies stay where they were put unless
// the hero's own step changes them. Sound events pile up in the arena from frame to frame, so a
// count covers its whole life. The last test instead runs the complete update on a generated
// floor.
constexpr float Dt = 0.02f;

// An uncleared, entered combat room with no walls unless a test builds them.
struct Arena : RunArena {
    // The fixed argument makes two arenas start out identical, which the reproducibility test at
    // the end relies on when it compares their random state.
    Arena() : RunArena(4242) {}

    // Aim comes first because the player update reads the hero's aim: a swing or fan shot fired
    // this frame must already use this frame's pointer. Swapping the calls would make shots lag
    // one frame behind.
    void Frame(const InputFrame& input, float dt = Dt) {
        Run.UpdateAim(input);
        Run.UpdatePlayer(input, dt);
    }
};

// Takes a pointer to member so one helper serves each button. The other fields keep their
// defaults, so the frame carries no movement and no aim, and a facing or aim angle set by the test
// beforehand stays in force.
InputFrame Press(bool InputFrame::*button) {
    InputFrame in;
    in.*button = true;
    return in;
}

// The vector is passed on raw, even when longer than 1; bringing it to unit length is the job of
// the player update, and is tested below.
InputFrame Move(float x, float y) {
    InputFrame in;
    in.MoveX = x;
    in.MoveY = y;
    return in;
}

// Coordinates are canvas pixels, not room pixels. The room's top-left corner lies at (32, 20) on
// the canvas, which is why callers write 32 + x and 20 + y.
InputFrame PointAt(int x, int y) {
    InputFrame in;
    in.AimValid = true;
    in.AimX = x;
    in.AimY = y;
    return in;
}

}  // namespace

// ---- static helpers ----

TEST(RunPlayerStatics, DominantDirPrefersTheLargerAxisAndVerticalOnTies) {
    struct Case {
        float mx, my;
        int32_t dir;
    };
    // Directions are 0 down, 1 up, 2 right and 3 left, with y growing downwards. (0.5, -0.5) is a
    // tie, so the vertical axis wins and gives 1; a zero vector falls through to 0.
    const Case cases[] = {
        {0.0f, 1.0f, 0},  {0.0f, -1.0f, 1}, {1.0f, 0.0f, 2},  {-1.0f, 0.0f, 3},
        {0.5f, -0.5f, 1}, {0.5f, 0.5f, 0},  {-0.7f, 0.2f, 3}, {0.0f, 0.0f, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(RunState::DominantDir(c.mx, c.my), c.dir) << c.mx << "," << c.my;
}

TEST(RunPlayerStatics, PropHalfExtents) {
    struct Case {
        PropKind kind;
        float hw, hh;
    };
    // These are distances from the centre, so a chest is 16 by 12 px. Barrels are the one kind
    // here that is taller than wide. The collision tests below add the mover's radius to these
    // numbers.
    const Case cases[] = {
        {PropKind::Chest, 8.0f, 6.0f}, {PropKind::Barrel, 6.0f, 7.0f}, {PropKind::Crate, 7.0f, 6.0f},
        {PropKind::Altar, 7.0f, 6.0f}, {PropKind::Core, 7.0f, 6.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunState::PropHalfW(c.kind), c.hw);
        EXPECT_EQ(RunState::PropHalfH(c.kind), c.hh);
    }
}

// ---- collision ----

TEST(RunPlayerCollision, DoorTilesStopTheHeroOnlyWhileTheRoomIsLocked) {
    // The last argument of IsSolidCell says whether the hero is asking. It matters only for door
    // cells; pillars and cells off the grid ignore it.
    Arena a;
    a.SetTile(0, 5, RoomLayout::TileDoor);
    a.SetTile(3, 3, RoomLayout::TilePillar);
    // Outside the grid is always solid, a pillar always.
    EXPECT_TRUE(a.Run.IsSolidCell(-1, 0, true));
    // The grid has 20 columns and 11 rows, so column 20 and row 11 are the first indices past the
    // end.
    EXPECT_TRUE(a.Run.IsSolidCell(20, 5, false));
    EXPECT_TRUE(a.Run.IsSolidCell(5, 11, true));
    EXPECT_TRUE(a.Run.IsSolidCell(3, 3, true));
    EXPECT_FALSE(a.Run.IsSolidCell(4, 4, true));

    // The door checks mean nothing unless the room starts out locked, so the test stops here if it
    // does not.
    ASSERT_TRUE(a.Room.Locked());
    EXPECT_TRUE(a.Run.IsSolidCell(0, 5, true));
    EXPECT_TRUE(a.Run.IsSolidCell(0, 5, false));
    // Clearing the room is what unlocks it: the same cell then opens for the hero while it stays
    // solid for everyone else.
    a.Room.Cleared = true;
    EXPECT_FALSE(a.Run.IsSolidCell(0, 5, true));
    EXPECT_TRUE(a.Run.IsSolidCell(0, 5, false));
}

TEST(RunPlayerCollision, WallsStopTheMovingAxisAndLetTheOtherSlide) {
    Arena a;
    // The wall fills the full height of column 12, so sliding along y can't slip past its end and
    // the result depends on x alone.
    for (int32_t ty = 0; ty < RoomLayout::H; ++ty) a.SetTile(12, ty, RoomLayout::TileWall);  // x 192..208
    // Moving right and down into the wall: x stops 0.01 px short, y goes on.
    const Vec2 p = a.Run.MoveEntity(Vec2(180.0f, 88.0f), 10.0f, 5.0f, 6.0f, true);
    // The free step would reach x = 190 with the right edge at 196, inside the wall that begins at
    // 192. The mover is set back to 185.99; the 0.01 gap keeps its edge out of the wall's cell on
    // the next test.
    EXPECT_FLOAT_EQ(p.X, 192.0f - 6.0f - 0.01f);
    EXPECT_FLOAT_EQ(p.Y, 93.0f);
    // From the far side, moving left.
    const Vec2 q = a.Run.MoveEntity(Vec2(220.0f, 88.0f), -10.0f, 0.0f, 6.0f, false);
    // The left edge would be 220 - 10 - 6 = 204, short of the wall's right side at 208, so the
    // centre ends at 214.01.
    EXPECT_FLOAT_EQ(q.X, 208.0f + 6.0f + 0.01f);
}

TEST(RunPlayerCollision, PillarStopsVerticalMotion) {
    Arena a;
    a.SetTile(10, 7, RoomLayout::TilePillar);  // y 112..128
    // x = 168 is the middle of column 10 (160..176), so the mover meets the pillar squarely. Its
    // lower edge would reach 100 + 12 + 6 = 118, past 112, and it is put back to y = 105.99.
    const Vec2 p = a.Run.MoveEntity(Vec2(168.0f, 100.0f), 0.0f, 12.0f, 6.0f, false);
    EXPECT_FLOAT_EQ(p.X, 168.0f);
    EXPECT_FLOAT_EQ(p.Y, 112.0f - 6.0f - 0.01f);
    const Vec2 q = a.Run.MoveEntity(Vec2(168.0f, 140.0f), 0.0f, -12.0f, 6.0f, false);
    EXPECT_FLOAT_EQ(q.Y, 128.0f + 6.0f + 0.01f);
}

TEST(RunPlayerCollision, SolidLivingPropsBlockByTheirBox) {
    Arena a;
    // The crate and barrel references are used again after further props have been added, so the
    // arena has to keep earlier props at a stable address.
    Prop& crate = a.AddProp(PropKind::Crate, Vec2(200.0f, 88.0f));    // 7 × 6 half extents
    a.AddProp(PropKind::Altar, Vec2(160.0f, 130.0f));                 // not solid
    Prop& barrel = a.AddProp(PropKind::Barrel, Vec2(100.0f, 60.0f));  // 6 × 7

    // The crate's left side is at 200 - 7 = 193. The step would bring the hero's right edge to
    // 196, so the centre stops at 186.99, using the same 0.01 gap as for walls.
    EXPECT_FLOAT_EQ(a.Run.MoveEntity(Vec2(180.0f, 88.0f), 10.0f, 0.0f, 6.0f, true).X, 200.0f - 7.0f - 6.0f - 0.01f);
    EXPECT_FLOAT_EQ(a.Run.MoveEntity(Vec2(100.0f, 40.0f), 0.0f, 10.0f, 6.0f, true).Y, 60.0f - 7.0f - 6.0f - 0.01f);
    EXPECT_FLOAT_EQ(a.Run.MoveEntity(Vec2(160.0f, 120.0f), 0.0f, 10.0f, 6.0f, true).Y, 130.0f);

    // Either flag alone is enough to open the way: the crate is still solid but dead, the barrel
    // alive but no longer solid. Both movers now get their full 10 px.
    crate.Dead = true;
    barrel.Solid = false;
    EXPECT_FLOAT_EQ(a.Run.MoveEntity(Vec2(180.0f, 88.0f), 10.0f, 0.0f, 6.0f, true).X, 190.0f);
    EXPECT_FLOAT_EQ(a.Run.MoveEntity(Vec2(100.0f, 40.0f), 0.0f, 10.0f, 6.0f, true).Y, 50.0f);
}

TEST(RunPlayerCollision, DoorsLetTheHeroLeaveAClearedRoomButNeverEnemies) {
    Arena a;
    for (int32_t ty = 0; ty < RoomLayout::H; ++ty) a.SetTile(0, ty, RoomLayout::TileWall);
    a.SetTile(0, 5, RoomLayout::TileDoor);  // x 0..16, y 80..96
    // At y = 88 with radius 6 the mover spans 82..94, inside the door's 80..96, so the wall cells
    // above and below don't interfere and only the door decides.
    const Vec2 start(24.0f, 88.0f);
    EXPECT_FLOAT_EQ(a.Run.MoveEntity(start, -14.0f, 0.0f, 6.0f, true).X, 16.0f + 6.0f + 0.01f);
    a.Room.Cleared = true;
    // The full step ends at x = 10, which puts the body partly inside the door cell. That is still
    // within the room clamp, whose lower limit for radius 6 is 7.
    EXPECT_FLOAT_EQ(a.Run.MoveEntity(start, -14.0f, 0.0f, 6.0f, true).X, 10.0f);
    EXPECT_FLOAT_EQ(a.Run.MoveEntity(start, -14.0f, 0.0f, 6.0f, false).X, 16.0f + 6.0f + 0.01f);
}

// The centre is kept radius + 1 px from the edges of the 320 by 176 room: x in 7..313 and y in
// 7..169 for radius 6. Huge steps must end at a limit without tunnelling out, and no result may be
// NaN.
TEST(RunPlayerCollision, ResultIsClampedIntoTheRoomWhateverTheStep) {
    Arena a;  // no walls at all
    struct Case {
        Vec2 pos;
        float dx, dy;
        Vec2 expect;
    };
    // A non-finite component drops the step and leaves a valid position alone. A NaN position has
    // nothing to keep, so that axis goes to the lower limit, 7, while the healthy y = 88 survives.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {Vec2(160.0f, 88.0f), 1.0e6f, 0.0f, Vec2(313.0f, 88.0f)},
        {Vec2(160.0f, 88.0f), -1.0e9f, 3.0e9f, Vec2(7.0f, 169.0f)},
        {Vec2(160.0f, 88.0f), inf, nan, Vec2(160.0f, 88.0f)},  // a broken step is dropped
        {Vec2(-5000.0f, 9000.0f), 0.0f, 0.0f, Vec2(7.0f, 169.0f)},
        {Vec2(nan, 88.0f), 1.0f, 0.0f, Vec2(7.0f, 88.0f)},
    };
    for (const Case& c : cases) {
        const Vec2 p = a.Run.MoveEntity(c.pos, c.dx, c.dy, 6.0f, true);
        EXPECT_FLOAT_EQ(p.X, c.expect.X);
        EXPECT_FLOAT_EQ(p.Y, c.expect.Y);
    }
}

// ---- walking ----

TEST(RunPlayerMovement, InputBeyondUnitLengthIsNormalised) {
    const float speed = Cfg::PlayerSpeed * Dt;
    struct Case {
        float mx, my;
    };
    // Three of these are longer than 1 and must cover the same distance as a plain unit press:
    // (-3, 4) has length 5 and becomes (-0.6, 0.8). Without that, diagonal walking would be faster
    // than straight walking.
    const Case cases[] = {{1.0f, 1.0f}, {5.0f, 0.0f}, {-3.0f, 4.0f}, {0.0f, -1.0f}};
    for (const Case& c : cases) {
        // A fresh arena per case puts the hero back at (160, 88), the point the distance is
        // measured from.
        Arena a;
        a.Frame(Move(c.mx, c.my));
        EXPECT_NEAR(Vec2::Distance(a.Run.Hero.Pos, Vec2(160.0f, 88.0f)), speed, 1e-4f) << c.mx << "," << c.my;
        EXPECT_TRUE(a.Run.Hero.Moving);
    }
    // A small stick tilt walks slower; below 0.1 it is not movement at all.
    Arena slow;
    slow.Frame(Move(0.5f, 0.0f));
    EXPECT_NEAR(slow.Run.Hero.Pos.X - 160.0f, speed * 0.5f, 1e-4f);
    Arena still;
    still.Frame(Move(0.09f, 0.0f));
    EXPECT_FALSE(still.Run.Hero.Moving);
    EXPECT_EQ(still.Run.Hero.Pos, Vec2(160.0f, 88.0f));
}

TEST(RunPlayerMovement, WalkingTurnsTheHeroAndFootstepsFollowTheirRhythm) {
    constexpr float dt = 0.035f;  // keeps every timer clear of an exact frame boundary
    Arena a;
    a.Run.FootstepTimer = 5.0f;  // left over from long ago
    a.Frame(InputFrame{}, dt);   // standing still caps it at 0.1 s
    EXPECT_FLOAT_EQ(a.Run.FootstepTimer, 0.1f);
    std::vector<int> stepFrames;
    // The timer starts at 0.1 s and loses 0.035 s a frame: 0.065, 0.03, then below zero, so the
    // first step sounds at index 2. From 0.3 s it takes nine frames (0.315 s) to run out again.
    for (int f = 0; f < 40; ++f) {
        a.Frame(Move(-1.0f, 0.2f), dt);
        // The count is a running total, so a rise above the number of recorded steps marks the
        // frame in which a new one sounded.
        if (a.CountSfx(SfxId::Step) > static_cast<int>(stepFrames.size())) stepFrames.push_back(f);
    }
    ASSERT_GE(stepFrames.size(), 3u);
    EXPECT_EQ(stepFrames[0], 2);                  // within 0.1 s of starting to walk
    EXPECT_EQ(stepFrames[1] - stepFrames[0], 9);  // then every 0.3 s
    EXPECT_EQ(stepFrames[2] - stepFrames[1], 9);
    // The input leans slightly down, but x is the larger axis, so the hero shows the left-facing
    // direction.
    EXPECT_EQ(a.Run.Hero.Dir, 3);
    EXPECT_LT(a.Run.Hero.Face.X, 0.0f);
    // Only the 40 walking frames count; the idle frame at the start adds nothing to the walk time.
    EXPECT_NEAR(a.Run.Hero.WalkTime, 40 * dt, 1e-4f);
}

TEST(RunPlayerMovement, KnockBackMovesAndFades) {
    Arena a;
    a.Run.Hero.KnockX = 150.0f;
    a.Frame(InputFrame{});
    // The move uses the knock as it was before fading: 150 px/s for 0.02 s gives 3 px. The same
    // frame then takes off 10 × 0.02 = 20 percent, leaving 120 px/s.
    EXPECT_FLOAT_EQ(a.Run.Hero.Pos.X, 160.0f + 150.0f * Dt);
    EXPECT_FLOAT_EQ(a.Run.Hero.KnockX, 150.0f * (1.0f - 10.0f * Dt));
    // A knock of at most 1 px/s on both axes no longer moves the hero.
    a.Run.Hero.KnockX = 1.0f;
    a.Run.Hero.KnockY = -1.0f;
    const Vec2 before = a.Run.Hero.Pos;
    a.Frame(InputFrame{});
    EXPECT_EQ(a.Run.Hero.Pos, before);
}

// ---- dash ----

TEST(RunPlayerDash, WithoutInputTheDashFollowsTheFacing) {
    constexpr float dt = 0.03f;
    Arena a;
    a.Run.Hero.Face = Vec2(1.0f, 0.0f);
    a.Frame(Press(&InputFrame::DashPressed), dt);
    const Player& h = a.Run.Hero;
    EXPECT_EQ(h.DashDir, Vec2(1.0f, 0.0f));
    // The cooldown is still at its full value after the frame that started the dash, so cooldowns
    // are counted down before presses are handled. The dash timer, in contrast, already loses one
    // frame, because the dash moves the hero at once.
    EXPECT_FLOAT_EQ(h.DashCd, h.DashCooldown());
    EXPECT_GE(h.Invuln, 0.22f);
    EXPECT_FLOAT_EQ(h.Pos.X, 160.0f + Cfg::DashSpeed * dt);
    EXPECT_NEAR(h.DashTimer, Cfg::DashTime - dt, 1e-6f);
    EXPECT_EQ(a.CountSfx(SfxId::Dash), 1);
    // A second press while the dash runs changes nothing.
    a.Frame(Press(&InputFrame::DashPressed), dt);
    EXPECT_EQ(a.CountSfx(SfxId::Dash), 1);
    // 0.16 s at 0.03 s a frame: six frames of full dash speed, then it stops.
    for (int f = 0; f < 10; ++f) a.Frame(InputFrame{}, dt);
    // The sixth frame starts with only 0.01 s left yet still moves at full speed for its whole
    // 0.03 s, so the distance is six full frames rather than 0.16 s worth.
    EXPECT_NEAR(a.Run.Hero.Pos.X, 160.0f + 6.0f * Cfg::DashSpeed * dt, 1e-3f);
    EXPECT_EQ(a.Run.Hero.DashTimer, 0.0f);
}

TEST(RunPlayerDash, MovementInputSteersTheDash) {
    Arena a;
    // The dash takes its direction from the movement in the same input frame, not from where the
    // hero faced before.
    InputFrame in = Move(0.0f, -1.0f);
    in.DashPressed = true;
    a.Frame(in);
    EXPECT_EQ(a.Run.Hero.DashDir, Vec2(0.0f, -1.0f));
    EXPECT_FLOAT_EQ(a.Run.Hero.Pos.Y, 88.0f - Cfg::DashSpeed * Dt);
}

TEST(RunPlayerDash, EachEnemyIsStruckOncePerDash) {
    Arena a;
    a.Run.Hero.Face = Vec2(1.0f, 0.0f);
    Enemy& e = a.AddEnemy(EnemyKind::Brute, Vec2(176.0f, 88.0f));
    // Plenty of hit points keep the brute alive through both dashes, so the loss shows exactly how
    // often it was struck.
    e.Hp = 1000.0f;
    // Eight frames of 0.02 s span the whole dash. The hero overlaps the enemy for several of them,
    // and the list of enemies already struck is what keeps the damage at a single hit.
    for (int f = 0; f < 8; ++f) a.Frame(f == 0 ? Press(&InputFrame::DashPressed) : InputFrame{});
    EXPECT_FLOAT_EQ(e.Hp, 1000.0f - 2.0f);  // 2 × damage multiplier 1
    EXPECT_EQ(a.Run.Hero.ComboCount, 1);
    ASSERT_EQ(a.Run.DashHits.size(), 1u);
    // The list holds plain pointers to enemies, so an enemy has to stay at the same address while
    // the dash that struck it is being tracked.
    EXPECT_EQ(a.Run.DashHits[0], &e);
    EXPECT_GT(e.KnockX, 0.0f);
    EXPECT_FLOAT_EQ(e.KnockX, 34.0f * 1.4f);
    // The next dash may strike it again.
    a.Run.Hero.DashCd = 0.0f;
    a.Run.Hero.DashTimer = 0.0f;
    a.Run.Hero.Pos = Vec2(160.0f, 88.0f);
    a.Frame(Press(&InputFrame::DashPressed));
    EXPECT_FLOAT_EQ(e.Hp, 1000.0f - 4.0f);
}

// ---- melee ----

TEST(RunPlayerMelee, ThreeQuickSwingsMakeAComboWhoseFinisherEndsIt) {
    Arena a;
    std::vector<int32_t> steps;
    std::vector<float> durations;
    // A fourth swing is needed to show that the combo wraps: the finisher sets the window to 0, so
    // the next swing is step 0 even though it follows promptly.
    for (int swing = 0; swing < 4; ++swing) {
        // Shake is cleared before each swing so that the check on the finisher can't be met by
        // shake left from an earlier one.
        a.Run.Shake = 0.0f;
        a.Frame(Press(&InputFrame::AttackPressed));
        steps.push_back(a.Run.Hero.AttackStep);
        durations.push_back(a.Run.Hero.AttackDuration);
        if (swing == 2) {
            EXPECT_TRUE(a.Run.Hero.AttackFinisher);
            EXPECT_GE(a.Run.Shake, 1.6f);
            EXPECT_EQ(a.Run.Hero.ComboWindow, 0.0f);
        } else {
            EXPECT_FALSE(a.Run.Hero.AttackFinisher);
            EXPECT_FLOAT_EQ(a.Run.Hero.ComboWindow, Cfg::ComboWindow);
        }
        // Wait for the cooldown (0.235 s, 0.46 s after the finisher), well inside the 0.62 s window.
        const int waitFrames = swing == 2 ? 24 : 13;
        for (int f = 0; f < waitFrames; ++f) a.Frame(InputFrame{});
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{0, 1, 2, 0}));
    EXPECT_EQ(durations, (std::vector<float>{0.2f, 0.2f, 0.25f, 0.2f}));
    EXPECT_EQ(a.CountSfx(SfxId::Swing), 4);
}

TEST(RunPlayerMelee, ASwingAfterTheWindowClosesStartsOver) {
    Arena a;
    a.Frame(Press(&InputFrame::AttackPressed));
    for (int f = 0; f < 40; ++f) a.Frame(InputFrame{});  // 0.8 s > 0.62 s
    EXPECT_EQ(a.Run.Hero.AttackStep, 0);
    // Had the window still been open, this swing would be step 1.
    a.Frame(Press(&InputFrame::AttackPressed));
    EXPECT_EQ(a.Run.Hero.AttackStep, 0);
}

TEST(RunPlayerMelee, PressesDuringCooldownOrDashAreDropped) {
    Arena a;
    a.Frame(Press(&InputFrame::AttackPressed));
    a.Frame(Press(&InputFrame::AttackPressed));  // cooldown 0.235 s still running
    EXPECT_EQ(a.CountSfx(SfxId::Swing), 1);
    Arena b;
    b.Frame(Press(&InputFrame::DashPressed));
    // The dash lasts 0.16 s, so both presses, 0.02 s and 0.04 s after it began, fall inside it.
    // They are not queued up for later either; a dropped press is gone.
    b.Frame(Press(&InputFrame::AttackPressed));
    b.Frame(Press(&InputFrame::SecondaryPressed));
    EXPECT_EQ(b.CountSfx(SfxId::Swing), 0);
    EXPECT_EQ(b.CountSfx(SfxId::Shoot), 0);
}

// The swing's age is compared with 0.045 s at the start of a frame, before that frame's time is
// added. At 0.04 s it is too early, so the hit waits for the frame that begins at 0.06 s.
TEST(RunPlayerMelee, TheHitLandsOnTheFirstFrameBeginning45MsIntoTheSwing) {
    Arena a;
    a.Run.Hero.Face = Vec2(1.0f, 0.0f);
    Enemy& e = a.AddEnemy(EnemyKind::Brute, Vec2(190.0f, 88.0f));
    e.Hp = 1000.0f;
    a.Frame(Press(&InputFrame::AttackPressed));  // starts at 0.00
    a.Frame(InputFrame{});                       // begins at 0.02
    a.Frame(InputFrame{});                       // begins at 0.04
    EXPECT_FLOAT_EQ(e.Hp, 1000.0f);
    EXPECT_FALSE(a.Run.Hero.AttackDidHit);
    a.Frame(InputFrame{});  // begins at 0.06
    EXPECT_TRUE(a.Run.Hero.AttackDidHit);
    EXPECT_FLOAT_EQ(e.Hp, 1000.0f - 3.0f);
    // Animation time is the finished share of the swing. Four frames, the press included, use 0.08
    // s of 0.2 s, giving 0.4; it returns to 0 once the swing is over.
    EXPECT_NEAR(a.Run.Hero.AttackAnimTime, 1.0f - (0.2f - 4 * Dt) / 0.2f, 1e-5f);
    for (int f = 0; f < 10; ++f) a.Frame(InputFrame{});
    EXPECT_FLOAT_EQ(e.Hp, 1000.0f - 3.0f);  // once per swing
    EXPECT_EQ(a.Run.Hero.AttackAnimTime, 0.0f);
}

TEST(RunPlayerMelee, BareSwingTurnsToTheNearestEnemyAheadAimedSwingFollowsTheAim) {
    Arena a;
    a.Run.Hero.Face = Vec2(1.0f, 0.0f);
    a.AddEnemy(EnemyKind::Crawler, Vec2(100.0f, 88.0f));  // behind: ignored
    Enemy& ahead = a.AddEnemy(EnemyKind::Crawler, Vec2(200.0f, 128.0f));
    a.Frame(Press(&InputFrame::AttackPressed));
    EXPECT_FALSE(a.Run.Hero.AttackAimed);
    // The enemy lies 40 px right and 40 px down, so the swing turns 45° away from the facing to
    // point at its centre.
    EXPECT_FLOAT_EQ(a.Run.Hero.AttackAngle, (ahead.Pos - Vec2(160.0f, 88.0f)).Angle());

    // With an aim and an aimed press, the swing goes where the pointer is.
    Arena b;
    // The aim is set on the hero directly. The input frame carries no pointer, and the aim update
    // then leaves the stored angle alone.
    b.Run.Hero.AimValid = true;
    b.Run.Hero.AimAngle = 2.0f;
    InputFrame in = Press(&InputFrame::AttackPressed);
    in.AttackAimed = true;
    // This enemy stands straight ahead at angle 0, far from the aim of 2 rad, so the result shows
    // that an aimed swing ignores the assist.
    b.AddEnemy(EnemyKind::Crawler, Vec2(180.0f, 88.0f));
    b.Frame(in);
    EXPECT_TRUE(b.Run.Hero.AttackAimed);
    EXPECT_FLOAT_EQ(b.Run.Hero.AttackAngle, 2.0f);
}

TEST(RunPlayerMelee, MeleeAssistRangeArcAndTies) {
    Arena a;
    a.Run.Hero.Face = Vec2(0.0f, 1.0f);  // facing south
    Player& h = a.Run.Hero;
    EXPECT_EQ(a.Run.FindMeleeAssist(h), nullptr);
    // Range is measured to the enemy's edge, not its centre: 80.5 px away less a radius of 6
    // leaves 74.5, just over the limit of 74.
    a.AddEnemy(EnemyKind::Crawler, Vec2(160.0f, 88.0f + 74.0f + 6.5f));  // edge 74.5: too far
    EXPECT_EQ(a.Run.FindMeleeAssist(h), nullptr);
    // A right angle is about 1.571 rad, slightly more than the 1.55 rad allowed to either side of
    // the facing.
    a.AddEnemy(EnemyKind::Crawler, Vec2(110.0f, 88.0f));  // 90° off: too far round (1.55 rad)
    EXPECT_EQ(a.Run.FindMeleeAssist(h), nullptr);
    Enemy& first = a.AddEnemy(EnemyKind::Crawler, Vec2(180.0f, 108.0f));
    EXPECT_EQ(a.Run.FindMeleeAssist(h), &first);
    // Mirrored about the facing line, so distance and angle both match the first. The enemy added
    // later wins, which makes the choice depend on list order; changing the comparison would
    // change who gets hit.
    Enemy& tie = a.AddEnemy(EnemyKind::Crawler, Vec2(140.0f, 108.0f));  // same edge distance, later
    EXPECT_EQ(a.Run.FindMeleeAssist(h), &tie);
    tie.Dead = true;
    EXPECT_EQ(a.Run.FindMeleeAssist(h), &first);
}

// ---- aim ----

TEST(RunPlayerAim, PointerInsideTheRoomAimsFromTheHero) {
    Arena a;
    a.Run.Hero.Pos = Vec2(100.0f, 100.0f);
    a.Run.ShakeX = 2.0f;
    a.Run.ShakeY = -1.0f;
    a.Run.UpdateAim(PointAt(32 + 150, 20 + 80));
    EXPECT_TRUE(a.Run.AimValid);
    EXPECT_EQ(a.Run.AimScreenX, 182);
    EXPECT_EQ(a.Run.AimScreenY, 100);
    // The canvas margin and the current screen shake are both taken off: 182 - 32 - 2 = 148 and
    // 100 - 20 + 1 = 81. The aim thus matches what the player sees while the picture shakes; the
    // screen coordinates stay raw.
    EXPECT_FLOAT_EQ(a.Run.AimLocalX, 148.0f);
    EXPECT_FLOAT_EQ(a.Run.AimLocalY, 81.0f);
    EXPECT_TRUE(a.Run.Hero.AimValid);
    // From the hero at (100, 100) to (148, 81) is 48 right and 19 up, and up is negative.
    EXPECT_FLOAT_EQ(a.Run.Hero.AimAngle, std::atan2(-19.0f, 48.0f));
}

TEST(RunPlayerAim, PointsTooCloseOrOutsideKeepThePreviousAim) {
    struct Case {
        int x, y;
    };
    // The room's borders count as outside on both ends: local x of 0 and 320 are refused, as is y
    // of 176. With INT_MIN, taking off the margin in plain int would overflow, so the extremes
    // guard the arithmetic as well.
    const Case cases[] = {
        {32 + 161, 20 + 88},                               // 1 px from the hero
        {32 + 0, 20 + 50},                                 // on the room's edge
        {32 + 320, 20 + 50}, {32 + 50, 20 + 176}, {5, 5},  // canvas margin
        {INT_MIN, INT_MAX},                                // far off the canvas
        {INT_MAX, INT_MIN},
    };
    for (const Case& c : cases) {
        Arena a;
        a.Run.Hero.AimValid = true;
        a.Run.Hero.AimAngle = 1.0f;
        a.Run.AimValid = true;
        a.Run.UpdateAim(PointAt(c.x, c.y));
        // Two flags behave differently here. The run's flag describes this frame's pointer and
        // drops at once, while the hero's remembers that an aim exists and keeps the last good
        // angle for attacks.
        EXPECT_FALSE(a.Run.AimValid) << c.x << "," << c.y;
        EXPECT_TRUE(a.Run.Hero.AimValid);
        EXPECT_EQ(a.Run.Hero.AimAngle, 1.0f);
    }
}

TEST(RunPlayerAim, TouchStickAimsTheHeroButNotThePointer) {
    Arena a;
    InputFrame in = PointAt(32 + 10, 20 + 10);  // ignored while the stick aims
    // The stick takes precedence even though the pointer in the same frame is valid and inside the
    // room. Only the hero's aim is set, so nothing is reported as pointed at.
    in.AimDirValid = true;
    in.AimDirX = 0.0f;
    in.AimDirY = -1.0f;
    a.Run.UpdateAim(in);
    EXPECT_FALSE(a.Run.AimValid);
    EXPECT_TRUE(a.Run.Hero.AimValid);
    EXPECT_FLOAT_EQ(a.Run.Hero.AimAngle, -Util::Pi / 2.0f);
}

// ---- fan shot ----

TEST(RunPlayerSecondary, FiveBulletsFanAroundTheAim) {
    Arena a;
    a.Run.Hero.AimValid = true;
    a.Run.Hero.AimAngle = 0.5f;
    a.Run.Hero.Face = Vec2(-1.0f, 0.0f);  // ignored once the hero has aimed
    a.Frame(Press(&InputFrame::SecondaryPressed));
    ASSERT_EQ(a.Run.Bullets.size(), 5u);
    // Neighbours are 0.075 rad apart, so the fan spans 0.3 rad with the middle bullet exactly on
    // the aim.
    const float offsets[] = {-0.15f, -0.075f, 0.0f, 0.075f, 0.15f};
    for (size_t i = 0; i < 5; ++i) {
        const Bullet& b = a.Run.Bullets[i];
        EXPECT_TRUE(b.FromPlayer);
        EXPECT_NEAR(b.Vel.Angle(), 0.5f + offsets[i], 1e-5f);
        EXPECT_NEAR(b.Vel.Length(), Cfg::SecondarySpeed, 1e-3f);
        // The bullets start 9 px out from the hero, each along its own direction. Neither position
        // nor life has changed yet, since the arena's frame doesn't advance bullets.
        EXPECT_NEAR(Vec2::Distance(b.Pos, Vec2(160.0f, 88.0f)), 9.0f, 1e-4f);
        EXPECT_EQ(b.Damage, 2.0f);
        EXPECT_EQ(b.Radius, 2.5f);
        EXPECT_EQ(b.Life, Cfg::SecondaryLife);
        EXPECT_EQ(b.Kind, 0);
    }
    EXPECT_FLOAT_EQ(a.Run.Hero.SecondaryCd, Cfg::SecondaryCooldown);
    EXPECT_EQ(a.CountSfx(SfxId::Shoot), 1);
    // The cooldown is still running, so the second press must add nothing.
    a.Frame(Press(&InputFrame::SecondaryPressed));
    EXPECT_EQ(a.Run.Bullets.size(), 5u);
}

TEST(RunPlayerSecondary, FacingBeforeAnyAimAndShorterCooldownInOverdrive) {
    Arena a;
    a.Run.Hero.Face = Vec2(0.0f, -1.0f);
    a.Run.Hero.OverdriveTime = 3.0f;
    a.Frame(Press(&InputFrame::SecondaryPressed));
    ASSERT_EQ(a.Run.Bullets.size(), 5u);
    // Index 2 is the middle bullet of the five. With no aim so far, it follows the facing,
    // straight up.
    EXPECT_NEAR(a.Run.Bullets[2].Vel.Angle(), -Util::Pi / 2.0f, 1e-5f);
    EXPECT_NEAR(a.Run.Hero.SecondaryCd, 1.015f, 1e-5f);
}

// ---- overdrive and skills ----

TEST(RunPlayerOverdrive, StartsOnlyWithAFullMeter) {
    struct Case {
        float charge;
        bool starts;
    };
    // The threshold sits just under 100, so a meter filled by adding up fractions still counts as
    // full despite rounding.
    const Case cases[] = {{99.98f, false}, {99.99f, true}, {100.0f, true}};
    for (const Case& c : cases) {
        Arena a;
        a.Run.Hero.OverdriveCharge = c.charge;
        a.Frame(Press(&InputFrame::OverdrivePressed));
        EXPECT_EQ(a.Run.Hero.OverdriveActive(), c.starts) << c.charge;
        if (c.starts) {
            EXPECT_EQ(a.Run.Hero.OverdriveCharge, 0.0f);
            EXPECT_FLOAT_EQ(a.Run.Hero.OverdriveTime, Cfg::OverdriveDuration);
            // The tolerance of one frame allows for the invulnerability timer having already
            // counted down in the frame that set it.
            EXPECT_GE(a.Run.Hero.Invuln, 0.6f - Dt);
            EXPECT_GE(a.Run.Shake, 4.5f);
            EXPECT_TRUE(a.HasText("过 载 启 动"));
            EXPECT_TRUE(a.HasMessage("过载启动：攻击更快、伤害更高。"));
            EXPECT_EQ(a.CountSfx(SfxId::Shrine), 1);
        }
    }
}

TEST(RunPlayerSkills, EmpClearsBulletsInRangeStunsAndDamagesEnemies) {
    Arena a;
    a.AddPlainBullet(Vec2(160.0f + 104.0f, 88.0f), false);                            // exactly at the radius: removed
    a.AddPlainBullet(Vec2(160.0f, 88.0f + 104.5f), false);                            // just outside: kept
    a.AddPlainBullet(Vec2(170.0f, 88.0f), true);                                      // the hero's own: kept
    // Enemies are measured to their edge: 113 - 9 = 104 is just reached, while the next one, at
    // 113.5 - 9 = 104.5, is missed. Bullets are measured at their centre, as the first one shows.
    Enemy& edge = a.AddEnemy(EnemyKind::Brute, Vec2(160.0f - 104.0f - 9.0f, 88.0f));  // radius 9
    Enemy& far = a.AddEnemy(EnemyKind::Brute, Vec2(160.0f, 88.0f - 104.0f - 9.5f));
    Enemy& boss = a.AddEnemy(EnemyKind::Warden, Vec2(200.0f, 88.0f));
    const float bruteHp = edge.Hp;
    const float bossHp = boss.Hp;

    a.Frame(Press(&InputFrame::Skill1Pressed));
    EXPECT_FLOAT_EQ(a.Run.Hero.Skill1Cd, Cfg::EmpCooldown);
    ASSERT_EQ(a.Run.Bullets.size(), 2u);
    // Removal keeps the order of the survivors: the enemy bullet outside the radius comes first,
    // then the hero's own, as they were added.
    EXPECT_FALSE(a.Run.Bullets[0].FromPlayer);
    EXPECT_TRUE(a.Run.Bullets[1].FromPlayer);
    EXPECT_FLOAT_EQ(edge.Hp, bruteHp - 8.0f);
    EXPECT_FLOAT_EQ(edge.StunTime, Cfg::EmpStun);
    // The push is away from the hero, and this enemy stands to the left.
    EXPECT_LT(edge.KnockX, 0.0f);
    EXPECT_FLOAT_EQ(far.Hp, bruteHp);
    EXPECT_EQ(far.StunTime, 0.0f);
    EXPECT_FLOAT_EQ(boss.Hp, bossHp - 8.0f);  // fixed damage, no multipliers
    // The boss takes the full damage but is stunned for a fixed 0.35 s instead of the normal EMP
    // duration.
    EXPECT_FLOAT_EQ(boss.StunTime, 0.35f);
    EXPECT_TRUE(a.HasText("EMP"));
    EXPECT_EQ(a.CountSfx(SfxId::Shrine), 1);

    a.Frame(Press(&InputFrame::Skill1Pressed));  // cooling down: nothing, not even a sound
    EXPECT_EQ(a.CountSfx(SfxId::Shrine), 1);
    EXPECT_FLOAT_EQ(edge.Hp, bruteHp - 8.0f);
}

TEST(RunPlayerSkills, ShieldAndTurretStartTheirCooldowns) {
    Arena a;
    a.Run.Hero.Face = Vec2(-1.0f, 0.0f);
    // Both skills are pressed in one frame to show that one doesn't block the other.
    InputFrame in;
    in.Skill2Pressed = true;
    in.Skill3Pressed = true;
    a.Frame(in);
    const Player& h = a.Run.Hero;
    EXPECT_FLOAT_EQ(h.Skill2Cd, Cfg::ShieldCooldown);
    EXPECT_FLOAT_EQ(h.ShieldTime, Cfg::ShieldDuration);
    EXPECT_FLOAT_EQ(h.ShieldFlash, 0.35f);
    EXPECT_TRUE(a.HasText("护盾"));
    EXPECT_EQ(a.CountSfx(SfxId::Heal), 1);

    EXPECT_FLOAT_EQ(h.Skill3Cd, Cfg::TurretCooldown);
    ASSERT_EQ(a.Run.Turrets.size(), 1u);
    const Turret& t = a.Run.Turrets[0];
    // The turret is set down 14 px below the hero whatever the facing, which only decides its
    // starting angle: left gives π.
    EXPECT_EQ(t.Pos, Vec2(160.0f, 102.0f));
    EXPECT_EQ(t.Life, Cfg::TurretLife);
    EXPECT_EQ(t.FireTimer, 0.25f);
    EXPECT_FLOAT_EQ(t.Angle, Util::Pi);
    EXPECT_EQ(t.Level, 0);
    EXPECT_TRUE(a.HasText("炮台"));
    EXPECT_EQ(a.CountSfx(SfxId::UiSelect), 1);

    // Held through the cooldowns, the skills do not fire again.
    for (int f = 0; f < 100; ++f) a.Frame(in);
    EXPECT_EQ(a.Run.Turrets.size(), 1u);
    EXPECT_EQ(a.CountSfx(SfxId::Heal), 1);
}

// ---- low health ----

TEST(RunPlayerLowHealth, HeartbeatAtOnceMessageAfterASecond) {
    constexpr float dt = 0.035f;  // keeps the 1 s and 2.4 s marks off exact frame boundaries
    Arena a;
    a.Frame(InputFrame{}, dt);  // healthy: the warning clocks rest
    a.Run.Hero.Hp = 2;
    a.Run.Hero.MaxHp = 6;
    std::vector<int> beatFrames;
    int messageFrame = -1;
    for (int f = 0; f < 86; ++f) {  // about 3 s
        a.Frame(InputFrame{}, dt);
        // Beats fall at index 0 and then 69 frames later, since 2.4 / 0.035 is about 68.6 and is
        // rounded up to whole frames.
        if (a.CountSfx(SfxId::LowHp) > static_cast<int>(beatFrames.size())) beatFrames.push_back(f);
        // The message needs the warning to last a full second: 28 frames make 0.98 s, the 29th
        // makes 1.015 s, and that one has index 28. Only its first appearance is recorded.
        if (messageFrame < 0 && a.HasMessage("生命值过低，寻找冷却凝胶。")) messageFrame = f;
    }
    EXPECT_EQ(beatFrames, (std::vector<int>{0, 69}));  // at once, then 2.4 s later
    EXPECT_EQ(messageFrame, 28);                       // the frame that passes 1 s
}

TEST(RunPlayerLowHealth, NoWarningAtFullOrHealthyHitPoints) {
    struct Case {
        int32_t hp, maxHp;
    };
    // Full health never warns, however small the maximum: 1 of 1 and 2 of 2 stay silent. Half
    // health, 3 of 6, is also still fine, while 2 of 6 triggered the warning above.
    const Case cases[] = {{2, 2}, {3, 6}, {1, 1}};
    for (const Case& c : cases) {
        Arena a;
        a.Run.Hero.Hp = c.hp;
        a.Run.Hero.MaxHp = c.maxHp;
        // 100 frames are 2 s, well past the 1 s after which the message would appear.
        for (int f = 0; f < 100; ++f) a.Frame(InputFrame{});
        EXPECT_EQ(a.CountSfx(SfxId::LowHp), 0) << c.hp << "/" << c.maxHp;
        EXPECT_FALSE(a.HasMessage("生命值过低，寻找冷却凝胶。"));
    }
}

// ---- reproducibility ----

TEST(RunPlayerDeterminism, SameSeedAndInputsGiveTheSameState) {
    auto play = [](Arena& a) {
        // Three hit points equal one basic swing's damage, so this enemy can die during the run
        // and the comparison can cover a kill as well.
        a.AddEnemy(EnemyKind::Splitter, Vec2(200.0f, 88.0f)).Hp = 3.0f;
        a.AddEnemy(EnemyKind::Brute, Vec2(130.0f, 100.0f));
        a.Run.Hero.Boons = {BoonId::ScavengerInstinct, BoonId::SparkPlug, BoonId::ChainLightning, BoonId::Finisher};
        for (int f = 0; f < 120; ++f) {
            InputFrame in = Move(f % 40 < 20 ? 1.0f : -1.0f, f % 30 < 15 ? 0.3f : -0.6f);
            // The button periods differ, so the presses drift against each other and meet
            // cooldowns, dashes and swings in many combinations, all fixed by the frame number
            // alone.
            in.AttackPressed = f % 7 == 0;
            in.DashPressed = f % 25 == 3;
            in.SecondaryPressed = f % 33 == 5;
            in.Skill1Pressed = f == 60;
            in.AimValid = true;
            // The pointer stays between 40 and 339 across and 30 and 179 down, inside the room on
            // the canvas, so the aim keeps moving.
            in.AimX = 40 + (f * 37) % 300;
            in.AimY = 30 + (f * 11) % 150;
            a.Frame(in);
        }
    };
    Arena a;
    Arena b;
    play(a);
    play(b);
    // Equal generator states are the strictest check here: one extra or missing random draw in
    // either run would set them apart, even if nothing visible differed.
    EXPECT_EQ(a.Run.Rng.State(), b.Run.Rng.State());
    EXPECT_EQ(a.Run.Hero.Pos, b.Run.Hero.Pos);
    EXPECT_EQ(a.Run.Hero.ComboCount, b.Run.Hero.ComboCount);
    EXPECT_EQ(a.Run.Particles.size(), b.Run.Particles.size());
    EXPECT_EQ(a.Run.SfxEvents, b.Run.SfxEvents);
    // The loop below indexes both lists by the first one's size, so a difference in length has to
    // stop the test here.
    ASSERT_EQ(a.Room.Enemies.size(), b.Room.Enemies.size());
    for (size_t i = 0; i < a.Room.Enemies.size(); ++i) EXPECT_EQ(a.Room.Enemies[i]->Hp, b.Room.Enemies[i]->Hp);
    // Guards against an empty success: two runs in which the hero never hit anything would also
    // agree.
    EXPECT_GT(a.Run.Hero.ComboCount, 0);
}

TEST(RunPlayerDeterminism, WholeFramesOfARealFloorRepeat) {
    // The full frame step on a generated floor, with every control pressed now and then.
    auto play = [](RunState& run) {
        for (int f = 0; f < 600; ++f) {
            InputFrame in =
                Move(std::sin(static_cast<float>(f) * 0.05f) * 1.5f, std::cos(static_cast<float>(f) * 0.03f));
            in.AttackPressed = f % 9 == 0;
            // Every second attack press is aimed, so both ways of choosing the swing angle are
            // used.
            in.AttackAimed = f % 18 == 0;
            in.DashPressed = f % 40 == 7;
            in.SecondaryPressed = f % 50 == 11;
            in.Skill1Pressed = f % 200 == 20;
            in.Skill2Pressed = f % 300 == 30;
            in.Skill3Pressed = f % 300 == 40;
            in.OverdrivePressed = f % 60 == 0;
            in.AimValid = f % 3 != 0;
            // From -50 to 449 across and -40 to 259 down, the pointer also leaves the room and the
            // canvas, so refused aims are part of the run.
            in.AimX = (f * 53) % 500 - 50;
            in.AimY = (f * 29) % 300 - 40;
            run.Update(in, 1.0f / 60.0f);
        }
    };
    RunState a(99, 1, nullptr, nullptr);
    RunState b(99, 1, nullptr, nullptr);
    play(a);
    play(b);
    EXPECT_EQ(a.Rng.State(), b.Rng.State());
    EXPECT_EQ(a.Hero.Pos, b.Hero.Pos);
    EXPECT_EQ(a.SfxEvents, b.SfxEvents);
    EXPECT_EQ(a.Bullets.size(), b.Bullets.size());
    EXPECT_EQ(a.Turrets.size(), b.Turrets.size());
    // These are the movement limits for the hero's radius of 6. They must hold after ten seconds
    // of walking, dashing and being hit, whatever the floor looks like.
    EXPECT_GE(a.Hero.Pos.X, 7.0f);
    EXPECT_LE(a.Hero.Pos.X, 313.0f);
    EXPECT_GE(a.Hero.Pos.Y, 7.0f);
    EXPECT_LE(a.Hero.Pos.Y, 169.0f);
}
