// fuzz_game: the whole game fed arbitrary input frames and time steps. A seeded run (normal or
// endless, any ascension) is started, then every frame's input is either the fuzz bytes alone or the
// scripted player's input with fuzz bits flipped in (which reaches deep rooms and the menus), and
// every frame's time step comes from a table of hard values (zero, negative, huge, NaN, infinities,
// subnormals) or is any float. After each frame the run's numbers must be finite and its caps held.
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/game/Game.hpp"
#include "core/persist/MemorySaveStore.hpp"
#include "core/run/RunState.hpp"
#include "fuzz/FuzzBytes.hpp"
#include "tools/autoplay/AutoPlayer.hpp"

namespace {

using namespace Halvane::Core;

void Require(bool ok) {
    if (!ok) __builtin_trap();
}

float StepFrom(Halvane::Fuzz::FuzzBytes& in) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float table[] = {
        1.0f / 60.0f,
        1.0f / 60.0f,
        1.0f / 60.0f,
        1.0f / 30.0f,
        1.0f / 144.0f,
        0.1f,
        0.25f,
        0.0f,
        -0.0f,
        -1.0f / 60.0f,
        -1e30f,
        1e30f,
        inf,
        -inf,
        std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::max(),
        1e-7f,
    };
    const uint8_t k = in.U8();
    if (k < 240) return table[k % (sizeof table / sizeof table[0])];
    return in.F32();
}

// A stick value: usually in −1..1, sometimes beyond, sometimes not a number at all.
float AxisFrom(Halvane::Fuzz::FuzzBytes& in, bool wild) {
    const uint8_t b = in.U8();
    if (wild && b >= 250) return in.F32();
    return (static_cast<float>(b) - 127.5f) / 100.0f;
}

void FlipBits(InputFrame& f, uint32_t bits) {
    bool* const flags[] = {&f.AttackPressed,   &f.AttackAimed,      &f.SecondaryPressed, &f.OverdrivePressed,
                           &f.Skill1Pressed,   &f.Skill2Pressed,    &f.Skill3Pressed,    &f.DashPressed,
                           &f.InteractPressed, &f.PausePressed,     &f.ConfirmPressed,   &f.CancelPressed,
                           &f.HelpPressed,     &f.MutePressed,      &f.Num1Pressed,      &f.Num2Pressed,
                           &f.Num3Pressed,     &f.MouseLeftPressed, &f.MouseLeftDown,    &f.MouseRightPressed,
                           &f.AimValid,        &f.AimDirValid,      &f.AnyPressed};
    for (size_t i = 0; i < sizeof flags / sizeof flags[0]; ++i) {
        if ((bits >> i) & 1u) *flags[i] = !*flags[i];
    }
}

void CheckRun(const RunState& run) {
    Require(run.Hero.Pos.IsFinite());
    Require(run.Hero.Hp >= 0 && run.Hero.Hp <= run.Hero.MaxHp);
    Require(std::isfinite(run.Shake) && std::isfinite(run.ShakeX) && std::isfinite(run.HitStop));
    Require(std::isfinite(run.Stats.Time));
    Require(run.Particles.size() <= static_cast<size_t>(RunState::MaxParticles));
    Require(run.FloatTexts.size() <= static_cast<size_t>(RunState::MaxFloatTexts));
    for (const Particle& p : run.Particles) Require(p.Pos.IsFinite() && std::isfinite(p.Life));
    for (const Bullet& b : run.Bullets) Require(b.Pos.IsFinite() && b.Vel.IsFinite());
    if (run.Current != nullptr) {
        for (const auto& e : run.Current->Enemies) Require(e->Pos.IsFinite() && std::isfinite(e->Hp));
        for (const auto& p : run.Current->Pickups) Require(p->Pos.IsFinite());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Halvane::Fuzz::FuzzBytes in(data, size);
    const uint32_t seed = in.U32();
    const uint8_t mode = in.U8();
    const bool endless = (mode & 1u) != 0;
    const bool scripted = (mode & 2u) != 0;   // the scripted player drives, the bytes disturb it
    const bool wild = (mode & 4u) != 0;       // sticks and aim may be any float
    const bool fromTitle = (mode & 8u) != 0;  // start on the title screen instead of in a run
    const int32_t ascension = (mode >> 4) % 10;

    MemorySaveStore store;
    Game game(&store, seed);
    game.Today = [] { return std::string("01-01"); };
    game.Meta.Ascension = ascension;
    if (!fromTitle) game.StartRun(static_cast<int32_t>(seed & 0x7FFFFFFFu), endless);

    Halvane::Tools::AutoPlayer player(seed, (mode & 0x80u) != 0);
    // Each frame takes seven bytes or more; an input of a few kilobytes reaches several hundred frames.
    for (int32_t frame = 0; frame < 600 && !in.Empty(); ++frame) {
        const float dt = StepFrom(in);
        InputFrame f = scripted ? player.Decide(game, 1.0f / 60.0f) : InputFrame{};
        const uint32_t bits = in.U32();
        FlipBits(f, scripted ? (bits & in.U32()) : bits);  // two words ANDed: scripted play is disturbed gently
        if (!scripted || (bits >> 28) == 0xF) {
            f.MoveX = AxisFrom(in, wild);
            f.MoveY = AxisFrom(in, wild);
            f.AimX = static_cast<int32_t>(in.U16() % 512) - 64;
            f.AimY = static_cast<int32_t>(in.U16() % 320) - 52;
            f.MouseX = f.AimX;
            f.MouseY = f.AimY;
            f.AimDirX = AxisFrom(in, wild);
            f.AimDirY = AxisFrom(in, wild);
        }
        if ((bits >> 27) & 1u) f.PressedKey = in.Text();
        game.Update(f, dt);
        Require(game.Sfx.size() <= static_cast<size_t>(Game::MaxSfx));
        // Game::Time only sums the steps: a few steps near the float maximum overflow it, which the
        // host's 0.1 s cap on the step rules out, so it is not checked here.
        Require(std::isfinite(game.ToastTimer));
        game.Sfx.clear();
        if (game.Run != nullptr) CheckRun(*game.Run);
    }
    return 0;
}
