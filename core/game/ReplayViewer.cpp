#include "core/game/ReplayViewer.hpp"

#include <algorithm>
#include <cmath>

#include "core/game/Game.hpp"
#include "core/run/RunState.hpp"

namespace Halvane::Core {

static_assert(ReplayViewer::MaxFrameTime == Game::MaxStep, "a replay paces no frame longer than the game steps");

std::string ReplayViewer::Open(std::span<const uint8_t> bytes, std::string_view gameVersion, uint64_t fingerprint) {
    const JournalError e = Player.Open(bytes, gameVersion, fingerprint);
    if (!e.IsOk()) return e.Message;
    _bytes.assign(bytes.begin(), bytes.end());
    _version = std::string(gameVersion);
    _fingerprint = fingerprint;
    Owed = 0.0f;
    BuildTimeline();
    return std::string();
}

float ReplayViewer::FrameTime(float dt) {
    return std::isfinite(dt) ? std::clamp(dt, MinFrameTime, MaxFrameTime) : MinFrameTime;
}

void ReplayViewer::BuildTimeline() {
    // The file was checked when it was opened: it reads to its end (a replay that later does not fit
    // the run still has all its frames).
    _timeline.assign(1, 0.0);
    double t = 0.0;
    int64_t n = 0;
    JournalReader reader(_bytes);
    for (;;) {
        const JournalReader::Record r = reader.Next();
        if (r.What == JournalReader::Kind::Event) continue;
        if (r.What != JournalReader::Kind::Frame) break;
        const double step = FrameTime(r.Frame.Dt);
        for (int64_t left = r.Repeat; left > 0;) {
            const int64_t take = std::min(left, TimelineStride - n % TimelineStride);
            t += step * static_cast<double>(take);
            n += take;
            left -= take;
            if (n % TimelineStride == 0) _timeline.push_back(t);
        }
    }
    _totalSeconds = t;
}

double ReplayViewer::SecondsAt(int64_t frame) const {
    if (_timeline.empty()) return 0.0;
    const int64_t frames = FrameCount();
    const int64_t f = std::clamp<int64_t>(frame, 0, frames);
    const size_t i = static_cast<size_t>(f / TimelineStride);
    const int64_t from = static_cast<int64_t>(i) * TimelineStride;
    const double a = i < _timeline.size() ? _timeline[i] : _totalSeconds;
    if (f == from) return a;
    // Within a stretch the steps are taken as even: a time step seldom changes inside one.
    const int64_t to = std::min(from + TimelineStride, frames);
    const double b = i + 1 < _timeline.size() ? _timeline[i + 1] : _totalSeconds;
    return a + (b - a) * static_cast<double>(f - from) / static_cast<double>(to - from);
}

int64_t ReplayViewer::FrameAtSeconds(double seconds) const {
    int64_t lo = 0;
    int64_t hi = FrameCount();
    if (!(seconds > 0.0)) return 0;  // NaN too
    if (seconds >= SecondsAt(hi)) return hi;
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (SecondsAt(mid) >= seconds) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

void ReplayViewer::Seek(int64_t frame) {
    const int64_t target = std::clamp<int64_t>(frame, 0, FrameCount());
    if (target < Frame()) Player.Open(_bytes, _version, _fingerprint);  // accepted once: the same start
    // Nobody listens while a seek plays: its sounds are dropped as they come.
    while (Frame() < target && Player.Step()) DropSounds();
    // The end of the file is the end of the replay: the calls after the last frame too.
    if (target == FrameCount()) {
        while (Player.Step()) DropSounds();
    }
    Owed = 0.0f;
}

void ReplayViewer::SeekSeconds(double seconds) { Seek(FrameAtSeconds(seconds)); }

void ReplayViewer::Jump(double seconds) {
    if (!std::isfinite(seconds)) return;
    SeekSeconds(Seconds() + seconds);
}

void ReplayViewer::Restart() {
    // The bytes were accepted once; opening them again gives the same start.
    Player.Open(_bytes, _version, _fingerprint);
    Owed = 0.0f;
}

void ReplayViewer::DropSounds() {
    if (RunState* run = Player.Run()) run->SfxEvents.clear();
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
        Owed -= FrameTime(Player.LastDt());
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

// Only the sign of step counts, so a larger value still moves one place.
void ReplayViewer::ChangeSpeed(int32_t step) {
    const int32_t last = static_cast<int32_t>(Speeds.size()) - 1;
    SpeedIndex = std::clamp(SpeedIndex + (step > 0 ? 1 : (step < 0 ? -1 : 0)), 0, last);
}

std::string ReplayViewer::FailureText() const {
    const JournalError& e = Player.Error();
    return e.IsOk() ? std::string() : e.Message;
}

}  // namespace Halvane::Core
