#pragma once
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/foundation/Enums.hpp"

namespace Halvane::EngineLayer {

// The music loops, synthesised one after another (the menu's first) on a worker thread of lower
// priority once the first frame is shown. The frame thread collects each as it is ready and hands it to the sound
// player, which fades it in when its mood is wanted.
class LaterLoops {
public:
    LaterLoops() = default;
    ~LaterLoops();
    LaterLoops(const LaterLoops&) = delete;
    LaterLoops& operator=(const LaterLoops&) = delete;

    // Starts the worker (once; later calls do nothing).
    void Start();
    // The loops finished since the last call, in the order they were made.
    std::vector<std::pair<MusicMood, std::vector<float>>> TakeReady();

private:
    std::thread _worker;
    std::atomic<bool> _stop{false};
    bool _started = false;
    std::mutex _lock;
    std::vector<std::pair<MusicMood, std::vector<float>>> _ready;  // guarded by _lock
};

}  // namespace Halvane::EngineLayer
