// Halvane: Duskhollow, the desktop game.
#include <cstdio>
#include <cstring>

#include "host/EngineHost.hpp"

int main(int argc, char** argv) {
    // Answered before SDL starts, so that it works without a display or a sound device (packaging checks).
    if (argc > 1 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-v") == 0)) {
        std::printf("星烬长阶 Halvane: Duskhollow %s\n", HALVANE_VERSION);
        return 0;
    }
    Halvane::EngineLayer::EngineHost host;
    return host.Run();
}
