#pragma once
// The scripted player's run as a gamepad player would give it: its walking direction on the left stick
// and its aim on the right one, held near the rim, each stick reading jitter of up to ±Noise raw units on
// every axis and frame (what a real pad's sticks do when held still), and its buttons on the pad's
// buttons, all read through the game's own input mapper. The journal of the calls it gives is a pad
// player's journal: the benchmark and the tests measure its size. The run those calls make is not the
// scripted player's (the sticks steer a little differently), which does not matter for its size.
//
// Header-only: the tests and benchmarks that use it link halvane_autoplay.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/foundation/Cfg.hpp"
#include "core/foundation/Rng.hpp"
#include "core/input/Gamepad.hpp"
#include "core/input/InputMapper.hpp"
#include "core/journal/JournalPlayer.hpp"
#include "core/run/RunState.hpp"
#include "tools/autoplay/JournalCapture.hpp"

namespace Halvane::Tools {

struct NoisyPadOptions {
    int32_t Noise = 8;       // raw units (of 32767) each axis may read off, uniformly, every frame
    float Reach = 0.97f;     // of full deflection, where a thumb holds a stick out
    float AimHold = 0.5f;    // s the right stick stays out after each attack
    int32_t RestX = 900;     // raw units a resting stick sits off centre (well inside the dead zone)
    int32_t RestY = -600;    //
    int32_t Seed = 7;        // of the jitter
    bool Unsnapped = false;  // the sticks as the game gave them before it snapped them to the grid
};

namespace NoisyPadDetail {

inline int16_t RawAxis(float v, int32_t jitter) {
    const int32_t raw = static_cast<int32_t>(std::lround(v * 32767.0f)) + jitter;
    return static_cast<int16_t>(std::clamp(raw, -32768, 32767));
}

}  // namespace NoisyPadDetail

// The calls of a journal the scripted player recorded, its frames replaced by the pad player's. The
// journal is replayed alongside for the hero's place (the right stick points from the hero to the aim).
// Empty when the journal does not replay.
inline std::vector<RunCall> NoisyPadCalls(std::span<const uint8_t> journal, std::string_view gameVersion,
                                          uint64_t fingerprint, const NoisyPadOptions& o) {
    using namespace Halvane::Core;
    using NoisyPadDetail::RawAxis;
    JournalPlayer player;
    if (!player.Open(journal, gameVersion, fingerprint).IsOk()) return {};
    const std::vector<RunCall> calls = CallsIn(journal);
    std::vector<RunCall> out;
    out.reserve(calls.size());
    Rng jitter(o.Seed);
    const auto noise = [&] { return o.Noise > 0 ? jitter.Range(-o.Noise, o.Noise + 1) : 0; };
    InputMapper mapper;
    InputMapper::Context ctx;
    ctx.Screen = ScreenId::Run;
    ctx.GamepadActive = true;  // the pointer never aims
    float aimX = 1.0f;
    float aimY = 0.0f;
    float aimLeft = 0.0f;  // s
    for (const RunCall& c : calls) {
        if (!c.IsFrame) {
            out.push_back(c);
            continue;
        }
        const JournalFrame& k = c.Frame;
        const RunState& run = *player.Run();
        if ((k.Buttons & JournalFrame::AimValid) != 0) {
            const float dx = static_cast<float>(k.AimX - Cfg::RoomX) - run.ShakeX - run.Hero.Pos.X;
            const float dy = static_cast<float>(k.AimY - Cfg::RoomY) - run.ShakeY - run.Hero.Pos.Y;
            const float len = std::sqrt(dx * dx + dy * dy);
            if (len > 1.0f) {
                aimX = dx / len;
                aimY = dy / len;
            }
        }
        if ((k.Buttons & JournalFrame::Attack) != 0) aimLeft = o.AimHold;

        PadState pad;
        pad.Connected = true;
        const bool walking = k.MoveX != 0.0f || k.MoveY != 0.0f;
        const float mlen = walking ? std::sqrt(k.MoveX * k.MoveX + k.MoveY * k.MoveY) : 1.0f;
        pad.LeftX = walking ? RawAxis(k.MoveX / mlen * o.Reach, noise()) : RawAxis(0.0f, o.RestX + noise());
        pad.LeftY = walking ? RawAxis(k.MoveY / mlen * o.Reach, noise()) : RawAxis(0.0f, o.RestY + noise());
        const bool aiming = aimLeft > 0.0f;
        pad.RightX = aiming ? RawAxis(aimX * o.Reach, noise()) : RawAxis(0.0f, -o.RestY + noise());
        pad.RightY = aiming ? RawAxis(aimY * o.Reach, noise()) : RawAxis(0.0f, o.RestX + noise());
        const std::pair<uint32_t, PadButton> presses[] = {
            {JournalFrame::Dash, PadButton::A},
            {JournalFrame::Interact, PadButton::B},
            {JournalFrame::Secondary, PadButton::Y},
            {JournalFrame::Skill1, PadButton::LeftShoulder},
            {JournalFrame::Skill2, PadButton::RightShoulder},
        };
        for (const auto& [bit, button] : presses) {
            if ((k.Buttons & bit) != 0) pad.Press(button);
        }
        pad.TriggerLeft = (k.Buttons & JournalFrame::Skill3) != 0 ? int16_t{32767} : int16_t{0};
        pad.TriggerRight = (k.Buttons & JournalFrame::Overdrive) != 0 ? int16_t{32767} : int16_t{0};

        DeviceState dev;
        dev.Pad = pad;
        InputFrame in = mapper.Map(dev, ctx, k.Dt);
        if (o.Unsnapped) {
            // What Gamepad::Apply passed on before it snapped the sticks: the dead zone's output as it is.
            float lx = 0.0f;
            float ly = 0.0f;
            Gamepad::ApplyDeadZone(Gamepad::Axis(pad.LeftX), Gamepad::Axis(pad.LeftY), Gamepad::MoveDeadZone, lx, ly);
            in.MoveX = lx;
            in.MoveY = ly;
            float rx = 0.0f;
            float ry = 0.0f;
            Gamepad::ApplyDeadZone(Gamepad::Axis(pad.RightX), Gamepad::Axis(pad.RightY), Gamepad::AimDeadZone, rx, ry);
            if (in.AimDirValid) {
                in.AimDirX = rx;
                in.AimDirY = ry;
            }
        }
        RunCall p;
        p.Frame = JournalFrame::Capture(in, k.Dt, k.Shake());
        out.push_back(p);

        aimLeft -= k.Dt;
        player.Step();
        player.Run()->SfxEvents.clear();
    }
    return out;
}

}  // namespace Halvane::Tools
