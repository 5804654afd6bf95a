#include "host/LaterLoops.hpp"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "host/EngineAudio.hpp"

namespace Halvane::EngineLayer {

LaterLoops::~LaterLoops() {
    // A loop already being made is finished (about 30 ms); the ones after it are not started.
    _stop = true;
    if (_worker.joinable()) _worker.join();
}

void LaterLoops::Start() {
    if (_started) return;
    _started = true;
    _worker = std::thread([this] {
#if defined(__linux__)
        // Below the frames: on a single core the game keeps its 60 frames while the music is made.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
        for (const MusicMood mood : EngineAudio::LaterMoods()) {
            if (_stop) break;
            std::vector<float> samples = EngineAudio::SynthesiseLoop(mood);
            const std::lock_guard<std::mutex> hold(_lock);
            _ready.emplace_back(mood, std::move(samples));
        }
    });
}

std::vector<std::pair<MusicMood, std::vector<float>>> LaterLoops::TakeReady() {
    std::vector<std::pair<MusicMood, std::vector<float>>> out;
    const std::lock_guard<std::mutex> hold(_lock);
    out.swap(_ready);
    return out;
}

}  // namespace Halvane::EngineLayer
