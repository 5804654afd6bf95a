// The whole game fed random but seeded input: every menu reachable by clicks and keys, runs played by
// mashing buttons, and time steps from zero and negative to huge and not a number. After every frame
// nothing may be non-finite, no list may pass its cap and the hero's health stays in range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/Core.hpp"

using namespace Halvane::Core;

namespace {

// Collects the verdict for one frame. The test makes a fresh one each frame and fills in Where
// before any check, since Fail puts it in the message.
struct Checker {
    std::string Where;
    bool Ok = true;

    void Finite(float v, const char* what) {
        if (!std::isfinite(v)) Fail(std::string("non-finite ") + what);
    }
    // Only the first failure is reported, because one bad value tends to spoil many others. Later
    // checks still run but stay quiet, and the caller reads Ok to decide whether to stop.
    void Fail(const std::string& why) {
        if (Ok) ADD_FAILURE() << Where << ": " << why;
        Ok = false;
    }
};

void CheckRun(const RunState& r, Checker& c) {
    const Player& h = r.Hero;
    c.Finite(h.Pos.X, "hero x");
    c.Finite(h.Pos.Y, "hero y");
    for (float t : {h.Invuln, h.DashTimer, h.DashCd, h.AttackTimer, h.AttackCd, h.SecondaryCd, h.OverdriveCharge,
                    h.OverdriveTime, h.Skill1Cd, h.Skill2Cd, h.Skill3Cd, h.ShieldTime, h.KnockX, h.KnockY})
        c.Finite(t, "hero timer");
    // Comparisons with NaN are false, so a NaN position would slip through this range test; the
    // Finite calls above are what catch it.
    if (h.Pos.X < 0.0f || h.Pos.X > 320.0f || h.Pos.Y < 0.0f || h.Pos.Y > 176.0f) c.Fail("hero outside the room");
    if (h.Hp < 0 || h.Hp > h.MaxHp) c.Fail("hero hp " + std::to_string(h.Hp) + "/" + std::to_string(h.MaxHp));
    for (float t : {r.Shake, r.ShakeX, r.ShakeY, r.HitStop, r.RoomFade, r.FloorFade, r.TransitionLock, r.VictoryTimer,
                    r.Stats.Time})
        c.Finite(t, "run timer");
    if (r.Particles.size() > static_cast<size_t>(RunState::MaxParticles)) c.Fail("particles over cap");
    if (r.FloatTexts.size() > static_cast<size_t>(RunState::MaxFloatTexts)) c.Fail("float texts over cap");
    if (r.Messages.size() > static_cast<size_t>(RunState::MaxMessages)) c.Fail("messages over cap");
    for (const Bullet& b : r.Bullets) {
        c.Finite(b.Pos.X, "bullet x");
        c.Finite(b.Pos.Y, "bullet y");
    }
    // Everything below dereferences Current, so the check ends here.
    if (r.Current == nullptr) {
        c.Fail("no current room");
        return;
    }
    bool living = false;
    for (const auto& e : r.Current->Enemies) {
        c.Finite(e->Pos.X, "enemy x");
        c.Finite(e->Pos.Y, "enemy y");
        c.Finite(e->Hp, "enemy hp");
        c.Finite(e->StateTimer, "enemy timer");
        living = living || !e->Dead;
    }
    // A room is only ever held shut by enemies that still live.
    if (r.Current->Locked() && r.Current->EnemiesSpawned && !living) c.Fail("locked with no enemy alive");
}

// Fields are drawn independently, so combinations no real device would send turn up too. Each draw
// moves the generator on, so adding or reordering one changes all input after it.
InputFrame RandomFrame(Rng& rng) {
    InputFrame f;
    auto chance = [&](float p) { return rng.NextFloat() < p; };
    // Movement mostly in range, sometimes far beyond it.
    const float span = chance(0.1f) ? 50.0f : 1.0f;
    f.MoveX = rng.Range(-span, span);
    f.MoveY = rng.Range(-span, span);
    f.AttackPressed = chance(0.3f);
    f.AttackAimed = chance(0.2f);
    f.SecondaryPressed = chance(0.05f);
    f.OverdrivePressed = chance(0.02f);
    f.Skill1Pressed = chance(0.02f);
    f.Skill2Pressed = chance(0.02f);
    f.Skill3Pressed = chance(0.02f);
    f.DashPressed = chance(0.05f);
    f.InteractPressed = chance(0.1f);
    f.PausePressed = chance(0.01f);
    // Pause implies cancel, as one key press can mean both; cancel also comes alone now and then.
    f.CancelPressed = f.PausePressed || chance(0.01f);
    f.ConfirmPressed = chance(0.03f);
    f.HelpPressed = chance(0.005f);
    f.Num1Pressed = chance(0.03f);
    f.Num2Pressed = chance(0.02f);
    f.Num3Pressed = chance(0.02f);
    f.MouseLeftPressed = chance(0.05f);
    f.MouseLeftDown = f.MouseLeftPressed || chance(0.1f);
    f.MouseRightPressed = chance(0.02f);
    const bool wild = chance(0.05f);
    // The wild bounds still fit in an int32_t, but the distance between them, 4,000,000,000, does
    // not.
    f.MouseX = wild ? rng.Range(-2000000000, 2000000000) : rng.Range(-20, 404);
    f.MouseY = wild ? rng.Range(-2000000000, 2000000000) : rng.Range(-20, 236);
    f.AimX = f.MouseX;
    f.AimY = f.MouseY;
    f.AimValid = chance(0.8f);
    f.AimDirValid = chance(0.1f);
    // Left unnormalised on purpose: the length may be near zero or up to about 2.83.
    f.AimDirX = rng.Range(-2.0f, 2.0f);
    f.AimDirY = rng.Range(-2.0f, 2.0f);
    f.AnyPressed = chance(0.2f);
    static const char* const keys[] = {"A", "Q", "Space", "LShift", "MouseRight", "F10", "Nonsense", ""};
    // The 8 is the number of entries above and must change with them; indexing relies on Range
    // leaving out its upper bound.
    if (chance(0.05f)) f.PressedKey = keys[rng.Range(0, 8)];
    return f;
}

// One roll picks the kind of step through rising thresholds, so each share is the gap to the
// threshold before: 0.87 passes 0.80 and 0.85 and gives a zero step, which has a 3% share.
float RandomStep(Rng& rng) {
    const float roll = rng.NextFloat();
    if (roll < 0.80f) return 1.0f / 60.0f;
    if (roll < 0.85f) return rng.Range(0.0f, 0.1f);
    if (roll < 0.88f) return 0.0f;
    if (roll < 0.90f) return -rng.Range(0.0f, 5.0f);
    if (roll < 0.92f) return std::numeric_limits<float>::quiet_NaN();
    if (roll < 0.94f) return std::numeric_limits<float>::infinity();
    if (roll < 0.96f) return -std::numeric_limits<float>::infinity();
    if (roll < 0.98f) return rng.Range(0.1f, 1000.0f);
    return 1e30f;
}

}  // namespace

TEST(RandomInputSoak, GameStaysSaneUnderAnyInput) {
    int runsSeen = 0;
    int runFrames = 0;
    for (int32_t seed = 1; seed <= 12; ++seed) {
        MemorySaveStore store;
        Game game(&store, static_cast<uint32_t>(seed) * 7919u);
        // A fixed day keeps the outcome independent of the date the test runs on.
        game.Today = [] { return std::string("12-22"); };
        // The product is taken unsigned, where wrapping is defined: seed 2 gives 5308871522, which
        // wraps to 1013904226. As a signed product it would overflow.
        Rng rng(static_cast<int32_t>(static_cast<uint32_t>(seed) * 2654435761u));
        const RunState* lastRun = nullptr;
        for (int frame = 0; frame < 6000; ++frame) {
            // Tried every 600 frames, but only with no run under way. Seed 3 starts run seed 393
            // at frame 0 and, if idle, 993 at frame 600; even seeds pass true.
            if (frame % 600 == 0 && game.Run == nullptr) game.StartRun(seed * 131 + frame, seed % 2 == 0);
            // A question (abandon the run?) is answered yes now and then, as a player who means it would:
            // random clicks seldom hit its one button.
            if (game.Screen == ScreenId::Question && frame % 7 == 0) game.Activate("confirm_yes");
            game.Update(RandomFrame(rng), RandomStep(rng));
            game.QuitRequested = false;  // Escape on the title asks to quit: keep playing
            Checker c;
            c.Where = "seed " + std::to_string(seed) + " frame " + std::to_string(frame);
            if (game.Sfx.size() > static_cast<size_t>(Game::MaxSfx)) c.Fail("sound queue over cap");
            for (const SfxId s : game.Sfx) {
                if (!IsSfx(s)) c.Fail("a sound outside the catalogue");
            }
            c.Finite(game.Time, "game time");
            c.Finite(game.ToastTimer, "toast timer");
            if (game.Run != nullptr) {
                CheckRun(*game.Run, c);
                // Frames spent in menus over a live run are checked but not counted as playing.
                runFrames += game.Screen == ScreenId::Run ? 1 : 0;
                if (game.Run.get() != lastRun) ++runsSeen;
                lastRun = game.Run.get();
            }
            // Stops the whole test at the first bad frame, so the totals below are judged only
            // after a full pass.
            if (!c.Ok) return;
            game.Sfx.clear();  // the host drains the queue every frame
        }
    }
    // Each of the 12 seeds starts a run at frame 0, so passing 12 takes at least one later run.
    EXPECT_GT(runsSeen, 12);
    // The bar is 18000 of the 72000 frames.
    EXPECT_GT(runFrames, 12 * 6000 / 4) << "most frames should be spent playing";
}
