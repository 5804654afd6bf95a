#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/foundation/Enums.hpp"

namespace Halvane::EngineLayer {

// The music loops, synthesised one after another (the menu's first) on a worker thread of lower
// priority once the first frame is shown, each made 16-bit there (EngineAudio::ToPcm16) so that only
// that half-size copy waits. The frame thread collects each as it is ready and hands it to the sound
// player, which fades it in when its mood is wanted.
//
// Nothing ever waits for the worker: quitting while a loop is being made abandons that loop (the
// worker is let go and ends the next time it looks, or with the process), so closing the window ends
// the game at once however busy the machine is. The worker shares only its own small state with this
// object, so it may outlive it.
class LaterLoops {
public:
    // The environment variable that holds the worker before its first loop, for ever, after it has
    // printed HoldingLine on stdout: the tests' way to quit the real game while a loop is being made.
    static constexpr const char* HoldVariable = "HALVANE_TEST_HOLD_MUSIC";
    static constexpr const char* HoldingLine = "[LaterLoops] holding the music loops";

    LaterLoops() = default;
    ~LaterLoops();
    LaterLoops(const LaterLoops&) = delete;
    LaterLoops& operator=(const LaterLoops&) = delete;

    // Starts the worker (once; later calls do nothing).
    void Start();
    // The loops finished since the last call, in the order they were made.
    std::vector<std::pair<MusicMood, std::vector<int16_t>>> TakeReady();

private:
    // What the worker and this object share: the worker keeps it alive as long as it runs.
    struct Shared {
        std::atomic<bool> Stop{false};
        std::mutex Lock;
        std::vector<std::pair<MusicMood, std::vector<int16_t>>> Ready;  // guarded by Lock
    };

    std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
    bool _started = false;
};

}  // namespace Halvane::EngineLayer
