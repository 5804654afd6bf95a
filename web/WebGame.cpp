#include "web/WebGame.hpp"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <span>

#include "web/WebHost.hpp"

namespace Halvane::WebLayer {

namespace {
std::unique_ptr<WebHost> host;
}

WebHost* RunningHost() { return host.get(); }

void StartGame() {
    // The page's steady clock starts at zero on every load: the run seeds come from the wall clock.
    const auto seed = static_cast<uint32_t>(static_cast<uint64_t>(emscripten_date_now()));
    host = std::make_unique<WebHost>(seed);
    host->Start();
}

}  // namespace Halvane::WebLayer

using Halvane::WebLayer::RunningHost;

// A clip from the synthesis worker is on the page: an effect (its catalogue number) or a music loop (its mood).
extern "C" EMSCRIPTEN_KEEPALIVE void WebClipReady(int32_t music, int32_t index) {
    if (RunningHost() != nullptr) RunningHost()->ClipReady(music, index);
}

// A replay file dropped on the page: played on the replay screen, or the game says why it cannot be.
// 1 when it plays.
extern "C" EMSCRIPTEN_KEEPALIVE int32_t WebOpenReplay(const uint8_t* bytes, int32_t size) {
    if (RunningHost() == nullptr || bytes == nullptr || size < 0) return 0;
    return RunningHost()->OpenReplay(std::span<const uint8_t>(bytes, static_cast<size_t>(size))) ? 1 : 0;
}

// The page may be gone without another word (hidden, frozen, closed): the profile and the run's journal
// are written now.
extern "C" EMSCRIPTEN_KEEPALIVE void WebFlush() {
    if (RunningHost() != nullptr) RunningHost()->Flush();
}
