// Halvane: Duskhollow in a web browser. The page (web/index.html, web/page.js) loads this module and
// the synthesis worker; main() starts the game, or plays a scripted session when the page was asked to.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "core/game/Game.hpp"
#include "core/persist/MemorySaveStore.hpp"
#include "tools/Script.hpp"
#include "web/Browser.hpp"
#include "web/WebHost.hpp"

namespace {

using Halvane::WebLayer::WebHost;

// The page's test hook plays a scripted session at most this long, so that a link with a script in it
// cannot keep the page busy for minutes.
constexpr int MaxScriptFrames = 60 * 60;

std::unique_ptr<WebHost> host;

std::string TakeText(char* text) {
    std::string s = text != nullptr ? std::string(text) : std::string();
    std::free(text);
    return s;
}

// Plays the script exactly as the headless runner does (a fixed clock seed and date, no devices) and
// shows its first shot.
void PlayScript(const std::string& text, const std::string& profile) {
    using namespace Halvane;
    std::string error;
    const std::optional<Tools::Script> script = Tools::Script::Parse(text, error);
    Core::MemorySaveStore store;
    if (!script) {
        halvane_page_script_done(0, ("script: " + error).c_str());
        return;
    }
    if (script->FrameCount() > MaxScriptFrames) {
        halvane_page_script_done(0, "script: longer than the page plays");
        return;
    }
    if (!profile.empty() && !Tools::ParseProfile(profile, store, error)) {
        halvane_page_script_done(0, ("profile: " + error).c_str());
        return;
    }
    std::string summary;
    const bool ran = Tools::RunScript(
        *script, store,
        [&](const Tools::ShotInfo& shot) {
            WebHost::Show(*shot.Canvas);
            summary = Tools::StateSummary(*shot.Game, shot.Frame);
            return false;  // the first shot is the picture
        },
        error);
    if (!ran) {
        halvane_page_script_done(0, ("script: " + error).c_str());
    } else if (summary.empty()) {
        halvane_page_script_done(0, "script: no frame was shot");
    } else {
        halvane_page_script_done(1, summary.c_str());
    }
}

}  // namespace

// A clip from the synthesis worker is on the page: an effect (its catalogue number) or a music loop (its mood).
extern "C" EMSCRIPTEN_KEEPALIVE void WebClipReady(int32_t music, int32_t index) {
    if (host) host->ClipReady(music, index);
}

// A replay file dropped on the page: played on the replay screen, or the game says why it cannot be.
// 1 when it plays.
extern "C" EMSCRIPTEN_KEEPALIVE int32_t WebOpenReplay(const uint8_t* bytes, int32_t size) {
    if (!host || bytes == nullptr || size < 0) return 0;
    return host->OpenReplay(std::span<const uint8_t>(bytes, static_cast<size_t>(size))) ? 1 : 0;
}

// The test hook's look at the game: the runner's one-line summary, the hero's position (canvas px), and
// which devices the game thinks the player uses. A malloc'd text for the page to read and free.
extern "C" EMSCRIPTEN_KEEPALIVE char* WebGameState() {
    std::string line = "screen=none";
    if (host) {
        const Halvane::Core::Game& g = host->GameState();
        line = Halvane::Tools::StateSummary(g, 0);
        if (g.Run != nullptr) {
            line += " heroX=" + std::to_string(g.Run->Hero.Pos.X) + " heroY=" + std::to_string(g.Run->Hero.Pos.Y) +
                    " seed=" + std::to_string(g.Run->Seed);
        }
        line += " toast=" + std::to_string(!g.ToastText.empty() && g.ToastTimer > 0.0f ? 1 : 0);
        line += " touch=" + std::to_string(g.TouchMode ? 1 : 0) + " pad=" + std::to_string(g.GamepadActive ? 1 : 0) +
                " stickX=" + std::to_string(g.TouchStickX) + " quitButton=" +
                std::to_string(std::any_of(g.Buttons.begin(), g.Buttons.end(),
                                           [](const Halvane::Core::UiButton& b) { return b.Id == "quit"; })
                                   ? 1
                                   : 0);
    }
    char* out = static_cast<char*>(std::malloc(line.size() + 1));
    if (out != nullptr) std::memcpy(out, line.c_str(), line.size() + 1);
    return out;
}

int main() {
    const std::string script = TakeText(halvane_page_script());
    if (!script.empty()) {
        PlayScript(script, TakeText(halvane_page_script_profile()));
        return 0;
    }
    // The page's steady clock starts at zero on every load: the run seeds come from the wall clock.
    const auto seed = static_cast<uint32_t>(static_cast<uint64_t>(emscripten_date_now()));
    host = std::make_unique<WebHost>(seed);
    host->Start();
    return 0;
}
