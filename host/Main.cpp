// Halvane: Duskhollow, the desktop game.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "host/CommandLine.hpp"
#include "host/EngineHost.hpp"
#include "host/ProfileAccess.hpp"
#include "host/ReplayFiles.hpp"

using Halvane::EngineLayer::CommandLine;
using Halvane::EngineLayer::EngineHost;
using Halvane::EngineLayer::HostOptions;
using Halvane::EngineLayer::ProfileAccess;

namespace {

// The language the desktop's locale variables ask for.
Halvane::Core::Language SystemLanguage() {
    const auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string_view(v != nullptr ? v : "");
    };
    return Halvane::Core::LanguageOfSystem({env("LANGUAGE"), env("LC_ALL"), env("LC_MESSAGES"), env("LANG")});
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before anything starts, so that help, version and a wrong command line work without a
    // display or a sound device (packaging checks, a terminal).
    const CommandLine options = CommandLine::Parse(argc, argv);
    if (options.Do != CommandLine::Action::Play) return options.Answer(HALVANE_VERSION);

    // A replay is read and checked before any window opens: a file that cannot be played is one line
    // on stderr, not a window that closes again.
    std::vector<uint8_t> replay;
    if (!options.ReplayFile.empty()) {
        std::string error;
        if (!Halvane::EngineLayer::ReplayFiles::Read(options.ReplayFile, replay, error)) {
            std::fprintf(stderr, "halvane: %s\n", error.c_str());
            return CommandLine::BadUsage;
        }
        Halvane::Core::ReplayViewer check;
        error = check.Open(replay, Halvane::Core::BuildInfo::GameVersion(), Halvane::Core::BuildInfo::Fingerprint);
        if (!error.empty()) {
            std::fprintf(stderr, "halvane: %s: %s\n", options.ReplayFile.c_str(), error.c_str());
            return CommandLine::BadUsage;
        }
    }

    const ProfileAccess profile = ProfileAccess::Open(options.DataDir);
    if (!profile.Error.empty()) {
        std::fprintf(stderr, "halvane: %s\n", profile.Error.c_str());
        return 1;
    }
    HostOptions host;
    host.Fullscreen = options.Fullscreen;
    host.Touch = options.Touch;
    host.Server = options.Server;
    if (replay.empty()) host.Seed = options.RunSeed;  // a replay is watched, not a run begun beside it
    host.SystemLanguage = SystemLanguage();
    host.StartLanguage = options.Language;
    EngineHost game(profile.Where, host);
    if (!replay.empty() && game.GameState() != nullptr) game.GameState()->OpenReplay(replay);
    return game.Run();
}
