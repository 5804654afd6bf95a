// Halvane: Duskhollow, the desktop game.
#include "host/EngineHost.hpp"

int main(int, char**) {
    Halvane::EngineLayer::EngineHost host;
    return host.Run();
}
