// halvane-server: the daily challenge's board. Every submitted run is played by the game's own core
// before it is stored, and its score is what that replay shows.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/foundation/BuildInfo.hpp"
#include "server/BoardServer.hpp"
#include "server/Log.hpp"
#include "server/Options.hpp"

using namespace Halvane::Server;

namespace {
constexpr int32_t GraceSeconds = 20;  // for submissions under way when a stop is asked for
}

int main(int argc, char** argv) {
    Options o = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (o.Help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (!o.Error.empty()) {
        std::fprintf(stderr, "halvane-server: %s\n%s", o.Error.c_str(), UsageText().c_str());
        return 2;
    }
    // The token lives in this process only: nothing it starts inherits it.
    unsetenv("HALVANE_OPERATOR_TOKEN");
    unsetenv("HALVANE_DATABASE_URL");
    o.Config.GameVersion = std::string(Halvane::Core::BuildInfo::GameVersion());
    o.Config.Fingerprint = Halvane::Core::BuildInfo::Fingerprint;

    // SIGTERM and SIGINT are taken by one thread (sigwait) that stops the server; every other thread
    // is started with them blocked. A peer closing its socket must not kill the process.
    signal(SIGPIPE, SIG_IGN);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string error;
    std::unique_ptr<BoardStore> store = BoardStore::Open(o.Config.Database, error);
    if (store == nullptr) {
        LogLine({{"event", "database_failed"}, {"reason", error}});
        return 1;
    }
    BoardServer server(o.Config, std::move(store));
    if (!server.Bind()) return 1;

    std::thread stopper([&server, stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        server.Stop(GraceSeconds);
    });
    server.Run();
    // Run returns only once Stop has closed the listener (or listening failed): the stopper is done or
    // about to be. A listener that failed by itself is stopped through the same path.
    if (stopper.joinable()) {
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    }
    LogLine({{"event", "stopped"}});
    return 0;
}
