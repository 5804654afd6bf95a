// Soak: whole runs played by the scripted player, every frame checked for non-finite numbers, list
// caps and the run's invariants. The CI version plays a few short sessions; set HALVANE_SOAK_MINUTES
// (minutes of game time, e.g. 60) for the long one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/game/Game.hpp"
#include "core/run/RunState.hpp"
#include "tools/autoplay/AutoplaySession.hpp"

namespace {

using Halvane::Core::Game;
using Halvane::Core::RunState;
using Halvane::Core::Vec2;
using Halvane::Tools::AutoplayOptions;
using Halvane::Tools::AutoplayResult;
using Halvane::Tools::AutoplaySession;

// Collects the first fault of a frame as a readable line.
class FrameCheck {
public:
    bool Ok() const { return _fault.empty(); }
    const std::string& Fault() const { return _fault; }

    void Finite(float v, const char* what) {
        if (Ok() && !std::isfinite(v)) _fault = std::string(what) + " is not finite";
    }
    void Finite(Vec2 v, const char* what) {
        Finite(v.X, what);
        Finite(v.Y, what);
    }
    // A timer counts down to 0 and never below.
    void Timer(float v, const char* what) {
        Finite(v, what);
        if (Ok() && v < 0.0f) _fault = std::string(what) + " is negative: " + std::to_string(v);
    }
    void AtMost(size_t n, size_t cap, const char* what) {
        if (Ok() && n > cap)
            _fault = std::string(what) + " holds " + std::to_string(n) + " (cap " + std::to_string(cap) + ")";
    }
    void That(bool ok, const std::string& what) {
        if (Ok() && !ok) _fault = what;
    }

private:
    std::string _fault;
};

void CheckRun(const RunState& run, FrameCheck& c) {
    const auto& h = run.Hero;
    c.Finite(h.Pos, "hero position");
    c.Finite(h.Face, "hero facing");
    c.Finite(h.DashDir, "hero dash direction");
    c.Finite(h.KnockX, "hero knock-back x");
    c.Finite(h.KnockY, "hero knock-back y");
    c.Finite(h.AimAngle, "hero aim angle");
    c.Finite(h.AttackAngle, "hero attack angle");
    c.Finite(h.OrbitAngle, "hero orbit angle");
    c.Finite(h.WalkTime, "hero walk time");
    c.Finite(h.AttackAnimTime, "hero attack animation");
    c.Finite(h.DeathTimer, "hero death timer");
    c.Finite(h.DashGhostClock, "hero dash ghost clock");
    const std::pair<float, const char*> timers[] = {
        {h.Invuln, "hero Invuln"},
        {h.DashTimer, "hero DashTimer"},
        {h.DashCd, "hero DashCd"},
        {h.AttackTimer, "hero AttackTimer"},
        {h.AttackCd, "hero AttackCd"},
        {h.ComboWindow, "hero ComboWindow"},
        {h.SecondaryCd, "hero SecondaryCd"},
        {h.SecondaryFlash, "hero SecondaryFlash"},
        {h.OverdriveTime, "hero OverdriveTime"},
        {h.Skill1Cd, "hero Skill1Cd"},
        {h.Skill2Cd, "hero Skill2Cd"},
        {h.Skill3Cd, "hero Skill3Cd"},
        {h.ShieldTime, "hero ShieldTime"},
        {h.ShieldFlash, "hero ShieldFlash"},
        {h.HurtFlash, "hero HurtFlash"},
        {run.RoomFade, "RoomFade"},
        {run.FloorFade, "FloorFade"},
        {run.TransitionLock, "TransitionLock"},
        {run.Shake, "Shake"},
        {run.HitStop, "HitStop"},
        {run.VictoryTimer, "VictoryTimer"},
    };
    for (const auto& [v, what] : timers) c.Timer(v, what);
    c.Finite(run.ShakeX, "ShakeX");
    c.Finite(run.ShakeY, "ShakeY");
    c.Finite(run.Stats.Time, "run time");
    c.Finite(h.OverdriveCharge, "overdrive charge");
    c.That(h.OverdriveCharge >= 0.0f && h.OverdriveCharge <= 100.0f,
           "overdrive charge out of 0..100: " + std::to_string(h.OverdriveCharge));

    c.That(h.MaxHp > 0, "hero MaxHp " + std::to_string(h.MaxHp));
    c.That(h.Hp >= 0 && h.Hp <= h.MaxHp, "hero hp " + std::to_string(h.Hp) + " of " + std::to_string(h.MaxHp));
    c.That(h.Scrap >= 0, "hero scrap " + std::to_string(h.Scrap));
    c.That(run.Depth >= 1, "depth " + std::to_string(run.Depth));
    c.That(h.Pos.X >= 0.0f && h.Pos.X <= 320.0f && h.Pos.Y >= 0.0f && h.Pos.Y <= 176.0f, "hero outside the room");

    c.AtMost(run.Particles.size(), RunState::MaxParticles, "particles");
    c.AtMost(run.FloatTexts.size(), RunState::MaxFloatTexts, "float texts");
    // The message log is trimmed to four at the start of each run update; lines added later in the
    // same frame (a chest's offer, the boon picked on the choice screen) stay until the next update.
    // So the lines that have already aged once are at most four, and only a handful are ever new.
    size_t aged = 0;
    for (const auto& m : run.Messages) {
        c.Finite(m.Life, "message life");
        if (m.Life < Halvane::Core::Message::StartLife) ++aged;
    }
    c.AtMost(aged, RunState::MaxMessages, "messages that survived a trim");
    c.AtMost(run.Messages.size(), RunState::MaxMessages + 6, "messages");
    for (const auto& p : run.Particles) {
        c.Finite(p.Pos, "particle position");
        c.Finite(p.Vel, "particle velocity");
        c.Finite(p.Life, "particle life");
    }
    for (const auto& t : run.FloatTexts) {
        c.Finite(t.Pos, "float text position");
        c.Finite(t.Life, "float text life");
    }
    for (const auto& b : run.Bullets) {
        c.Finite(b.Pos, "bullet position");
        c.Finite(b.Vel, "bullet velocity");
        c.Finite(b.Life, "bullet life");
    }
    c.AtMost(run.Bullets.size(), 4000, "bullets");
    for (const auto& t : run.Turrets) {
        c.Finite(t.Pos, "turret position");
        c.Finite(t.Life, "turret life");
        c.Finite(t.FireTimer, "turret fire timer");
    }

    c.That(run.Current != nullptr, "no current room");
    if (run.Current == nullptr) return;
    const auto& room = *run.Current;
    int32_t living = 0;
    for (const auto& e : room.Enemies) {
        c.Finite(e->Pos, "enemy position");
        c.Finite(e->Hp, "enemy hp");
        c.Finite(e->KnockX, "enemy knock-back x");
        c.Finite(e->KnockY, "enemy knock-back y");
        c.Finite(e->AimDir, "enemy aim");
        c.Timer(e->StateTimer, "enemy StateTimer");
        c.Timer(e->StunTime, "enemy StunTime");
        c.Timer(e->ContactCd, "enemy ContactCd");
        c.Finite(e->ShootCd, "enemy ShootCd");
        c.Finite(e->SpecialTimer, "enemy SpecialTimer");
        if (!e->Dead) ++living;
    }
    c.AtMost(room.Enemies.size(), 200, "enemies");
    for (const auto& p : room.Pickups) c.Finite(p->Pos, "pickup position");
    for (const auto& p : room.Props) c.Finite(p->Pos, "prop position");
    // A room stays shut only while something in it still lives. The frame that kills the hero or
    // takes the core ends before the clear check, so the rule holds while the run goes on.
    if (!h.Dead && !run.Victory) {
        c.That(!room.Locked() || living > 0, "room locked with no living enemy");
    }
    c.That(!run.BoonPending || !run.BoonChoices.empty(), "boon offer pending without choices");
}

std::string CheckGame(const Game& game) {
    FrameCheck c;
    c.Finite(game.Time, "game time");
    c.Timer(game.ToastTimer, "toast timer");
    c.AtMost(game.Sfx.size(), Game::MaxSfx, "game sound queue");
    if (game.Run != nullptr) CheckRun(*game.Run, c);
    return c.Fault();
}

struct SoakCase {
    int32_t Seed;
    bool Endless;
    int32_t Ascension;
    bool Careless;
    float Dt;  // s per frame
};

// Plays one session to its end and checks every frame. Returns the result; a fault fails the test
// with everything needed to replay it.
AutoplayResult Soak(const SoakCase& sc, int64_t maxFrames, bool& faulted) {
    AutoplayOptions o;
    o.Seed = sc.Seed;
    o.Endless = sc.Endless;
    o.Ascension = sc.Ascension;
    o.Careless = sc.Careless;
    o.Dt = sc.Dt;
    o.MaxFrames = maxFrames;
    AutoplaySession s(o);
    faulted = false;
    while (!s.Done()) {
        s.Step();
        const std::string fault = CheckGame(s.Game());
        if (!fault.empty()) {
            ADD_FAILURE() << "seed " << sc.Seed << (sc.Endless ? " endless" : " normal") << " ascension "
                          << sc.Ascension << (sc.Careless ? " careless" : "") << " dt " << sc.Dt << ", frame "
                          << s.Frames() << " (depth " << (s.Game().Run ? s.Game().Run->Depth : 0) << ", "
                          << s.Player().Intent() << "): " << fault;
            faulted = true;
            break;
        }
    }
    return s.Result();
}

// Short sessions for every build, the sanitizer build included: a careful and a careless player,
// normal and endless, three frame rates and three ascensions.
TEST(Soak, ShortSessionsKeepEveryFrameSound) {
    const SoakCase cases[] = {
        {11, false, 0, false, 1.0f / 60.0f}, {12, true, 4, false, 1.0f / 30.0f}, {13, false, 9, true, 1.0f / 60.0f},
        {14, true, 2, true, 1.0f / 144.0f},  {15, false, 6, false, 0.1f},
    };
    for (const SoakCase& sc : cases) {
        bool faulted = false;
        const AutoplayResult r = Soak(sc, 4000, faulted);
        EXPECT_GE(r.Depth, 1);
        if (faulted) return;
    }
}

// The whole loop of a floor works for a player who only uses the input: rooms, doors, the boss of
// depth 3 and the stairs. The scripted player gets there on every seed it has been tried on.
TEST(Soak, ScriptedPlayerReachesDepthThree) {
    for (const int32_t seed : {101, 202, 303}) {
        AutoplayOptions o;
        o.Seed = seed;
        o.StopDepth = 3;
        o.MaxFrames = 30000;  // about eight minutes of play; the player needs two to four
        AutoplaySession s(o);
        while (!s.Done()) s.Step();
        const AutoplayResult r = s.Result();
        EXPECT_EQ(r.Outcome, "reached") << "seed " << seed << " ended at depth " << r.Depth << " after " << r.Frames
                                        << " frames (" << s.Player().Intent() << ")";
    }
}

// The long soak, on demand: HALVANE_SOAK_MINUTES minutes of game time over many seeds, cycling
// through modes, ascensions, careful and careless play and frame rates.
TEST(Soak, LongSoakOnDemand) {
    const char* env = std::getenv("HALVANE_SOAK_MINUTES");
    const double minutes = env != nullptr ? std::atof(env) : 0.0;
    if (!(minutes > 0.0)) GTEST_SKIP() << "set HALVANE_SOAK_MINUTES to run the long soak";

    const double budget = minutes * 60.0;  // s of game time
    const float rates[] = {1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 144.0f, 0.1f};
    double played = 0.0;
    int32_t sessions = 0;
    int32_t deaths = 0;
    int32_t wins = 0;
    int32_t deepest = 0;
    int64_t frames = 0;
    for (int32_t i = 0; played < budget; ++i) {
        SoakCase sc;
        sc.Seed = 1000 + i;
        sc.Endless = i % 3 == 1;
        sc.Ascension = (i * 7) % 10;
        sc.Careless = i % 4 == 3;
        sc.Dt = rates[i % 4];
        const double left = budget - played;
        // At most 12 minutes of game time per session, so that many seeds get their turn.
        const double session = std::min(left, 12.0 * 60.0);
        const int64_t maxFrames = static_cast<int64_t>(session / static_cast<double>(sc.Dt)) + 1;
        bool faulted = false;
        const AutoplayResult r = Soak(sc, maxFrames, faulted);
        played += static_cast<double>(r.Frames) * sc.Dt;
        frames += r.Frames;
        ++sessions;
        if (r.Outcome == "death") ++deaths;
        if (r.Outcome == "victory") ++wins;
        deepest = std::max(deepest, r.Depth);
        if (faulted) break;
    }
    std::printf("[soak] %d sessions, %.1f min of game time, %lld frames, %d deaths, %d victories, deepest %d\n",
                sessions, played / 60.0, static_cast<long long>(frames), deaths, wins, deepest);
}

}  // namespace
