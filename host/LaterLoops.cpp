#include "host/LaterLoops.hpp"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "host/EngineAudio.hpp"

namespace Halvane::EngineLayer {

namespace {

// The test hook: tells the test it holds, then never lets go.
[[noreturn]] void HoldForEver() {
    std::printf("%s\n", LaterLoops::HoldingLine);
    std::fflush(stdout);
    std::mutex never;
    std::condition_variable unused;
    std::unique_lock<std::mutex> hold(never);
    for (;;) unused.wait(hold);
}

// A loop is made in megabytes of float samples that are freed once it is 16-bit; glibc keeps the pages
// of a thread's freed blocks for later allocations, which this worker no longer makes. They go back to
// the system, so the game's memory is what it uses.
void ReleaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace

LaterLoops::~LaterLoops() {
    // Not joined: a loop being made is abandoned, and the worker ends when it next looks at Stop.
    _shared->Stop = true;
}

void LaterLoops::Start() {
    if (_started) return;
    _started = true;
    const bool hold = std::getenv(HoldVariable) != nullptr;
    std::thread worker([shared = _shared, hold] {
#if defined(__linux__)
        // Below the frames: on a single core the game keeps its 60 frames while the music is made.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
        if (hold) HoldForEver();
        for (const MusicMood mood : EngineAudio::LaterMoods()) {
            if (shared->Stop) return;
            std::vector<int16_t> pcm = EngineAudio::ToPcm16(EngineAudio::SynthesiseLoop(mood));
            {
                const std::lock_guard<std::mutex> guard(shared->Lock);
                shared->Ready.emplace_back(mood, std::move(pcm));
            }
            ReleaseFreedMemory();
        }
    });
    worker.detach();
}

std::vector<std::pair<MusicMood, std::vector<int16_t>>> LaterLoops::TakeReady() {
    std::vector<std::pair<MusicMood, std::vector<int16_t>>> out;
    const std::lock_guard<std::mutex> guard(_shared->Lock);
    out.swap(_shared->Ready);
    return out;
}

}  // namespace Halvane::EngineLayer
