#include "core/game/ReplayViewer.hpp"

#include <algorithm>

#include "core/run/RunState.hpp"

namespace Halvane::Core {

std::string ReplayViewer::Open(std::span<const uint8_t> bytes, std::string_view gameVersion, uint64_t fingerprint) {
    const JournalError e = Player.Open(bytes, gameVersion, fingerprint);
    if (!e.IsOk()) return e.Message;
    _bytes.assign(bytes.begin(), bytes.end());
    _version = std::string(gameVersion);
    _fingerprint = fingerprint;
    Owed = 0.0f;
    return std::string();
}

void ReplayViewer::Restart() {
    // The bytes were accepted once; opening them again gives the same start.
    Player.Open(_bytes, _version, _fingerprint);
    Owed = 0.0f;
}

void ReplayViewer::TakeSounds(std::vector<SfxId>& sfx, bool keep) {
    RunState* run = Player.Run();
    if (run == nullptr) return;
    if (keep) sfx.insert(sfx.end(), run->SfxEvents.begin(), run->SfxEvents.end());
    run->SfxEvents.clear();
}

void ReplayViewer::Advance(float dt, std::vector<SfxId>& sfx) {
    if (Paused || Finished() || !(dt > 0.0f)) return;
    Owed += dt * static_cast<float>(Speed());
    const bool sound = Speed() <= MaxSpeedWithSound;
    for (int32_t i = 0; i < MaxStepsPerUpdate && Owed > PaceSlack; ++i) {
        if (!Player.Step()) break;
        Owed -= std::max(Player.LastDt(), MinFrameTime);
        TakeSounds(sfx, sound);
    }
    // Time the machine could not keep up with is dropped rather than owed for ever.
    if (Owed > PaceSlack) Owed = 0.0f;
}

bool ReplayViewer::StepOnce(std::vector<SfxId>& sfx) {
    if (Finished()) return false;
    const bool stepped = Player.Step();
    TakeSounds(sfx, true);
    return stepped;
}

void ReplayViewer::ChangeSpeed(int32_t step) {
    const int32_t last = static_cast<int32_t>(Speeds.size()) - 1;
    SpeedIndex = std::clamp(SpeedIndex + (step > 0 ? 1 : (step < 0 ? -1 : 0)), 0, last);
}

std::string ReplayViewer::FailureText() const {
    const JournalError& e = Player.Error();
    return e.IsOk() ? std::string() : e.Message;
}

}  // namespace Halvane::Core
