// Halvane: Duskhollow, the desktop game.
#include <cstdio>

#include "host/CommandLine.hpp"
#include "host/EngineHost.hpp"
#include "host/ProfileAccess.hpp"

using Halvane::EngineLayer::CommandLine;
using Halvane::EngineLayer::EngineHost;
using Halvane::EngineLayer::HostOptions;
using Halvane::EngineLayer::ProfileAccess;

int main(int argc, char** argv) {
    // Answered before anything starts, so that help, version and a wrong command line work without a
    // display or a sound device (packaging checks, a terminal).
    const CommandLine options = CommandLine::Parse(argc, argv);
    if (options.Do != CommandLine::Action::Play) return options.Answer(HALVANE_VERSION);

    // Accepted so that scripts written for replayed runs do not fail; said, not hidden.
    if (!options.ReplayFile.empty())
        std::fprintf(stderr, "halvane: --replay is not acted on yet; the game starts as usual\n");

    const ProfileAccess profile = ProfileAccess::Open(options.DataDir);
    if (!profile.Error.empty()) {
        std::fprintf(stderr, "halvane: %s\n", profile.Error.c_str());
        return 1;
    }
    HostOptions host;
    host.Fullscreen = options.Fullscreen;
    host.Touch = options.Touch;
    host.SecondCopy = profile.SecondCopy;
    host.Seed = options.RunSeed;
    EngineHost game(profile.Where, host);
    return game.Run();
}
