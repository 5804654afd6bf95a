#include "web/WebGame.hpp"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>

#include "core/foundation/LaunchSeed.hpp"
#include "core/text/Language.hpp"
#include "render/CjkFontData.hpp"
#include "web/WebHost.hpp"

namespace Halvane::WebLayer {

namespace {
std::unique_ptr<WebHost> host;
}

WebHost* RunningHost() { return host.get(); }

void StartGame(std::span<const std::string> browserLanguages) {
    // The run seeds come from the wall clock mixed with the page's own clock (ms since it loaded, which
    // alone is nearly the same at every load).
    const uint32_t seed = Core::LaunchSeed::Mix(static_cast<uint64_t>(std::max(0.0, emscripten_date_now())),
                                                static_cast<uint64_t>(std::max(0.0, emscripten_get_now())));
    host = std::make_unique<WebHost>(seed, Core::LanguageOfBrowser(browserLanguages));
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

// The page's store has read the kept replay of `request` (web/WebReplays): its bytes, or ok 0 when it
// has none by that name.
extern "C" EMSCRIPTEN_KEEPALIVE void WebReplayRead(int32_t request, const uint8_t* bytes, int32_t size, int32_t ok) {
    if (RunningHost() != nullptr) RunningHost()->ReplayRead(request, bytes, std::max(0, size), ok != 0);
}

// The page may be gone without another word (hidden, frozen, closed): the profile and the run's journal
// are written now.
// The page's copy of the rest of the glyph table (a file of the site): 1 when the glyphs were added.
extern "C" EMSCRIPTEN_KEEPALIVE int32_t WebAddGlyphs(const uint8_t* bytes, int32_t size) {
    if (bytes == nullptr || size <= 0) return 0;
    return Halvane::Core::Render::CjkFontData::AddRest({bytes, static_cast<size_t>(size)}) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void WebFlush() {
    if (RunningHost() != nullptr) RunningHost()->Flush();
}
