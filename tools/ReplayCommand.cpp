// halvane-tool replay <file.hvr> [--out DIR] [--shot N ...] [--scale N] [--verify]
// Plays a replay file headless on the game's replay screen, one recorded frame at a time, writes the
// chosen frames as PNGs as the replay screen shows them and prints the final state line and the run's
// fingerprint. --verify plays the file twice and checks that both plays end in the same state.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Core.hpp"
#include "render/GameRenderer.hpp"
#include "tools/Commands.hpp"
#include "tools/PngWriter.hpp"
#include "tools/RegularFile.hpp"
#include "tools/Script.hpp"
#include "tools/autoplay/AutoplaySession.hpp"

namespace Halvane::Tools {

namespace {

constexpr const char* Usage =
    "usage: halvane-tool replay <file.hvr> [--out DIR] [--shot N ...] [--scale N] [--verify]\n";

struct PlayResult {
    bool Opened = false;  // the file is a replay this build plays
    bool Ok = false;      // and it played to its end
    uint64_t EndHash = 0;
    std::string FinalLine;
    std::string Error;
};

// One play of the file; `shot` is called with the renderer's canvas at each chosen frame.
template <typename Shot>
PlayResult Play(const std::vector<uint8_t>& bytes, const std::set<int64_t>& shots, Shot&& shot) {
    PlayResult result;
    Core::MemorySaveStore store;
    Core::Game game(&store, 1u);
    game.Today = [] { return std::string("01-01"); };
    result.Error = game.OpenReplay(bytes);
    if (!result.Error.empty()) return result;
    result.Opened = true;
    Core::ReplayViewer& viewer = *game.Viewer;
    viewer.Paused = true;  // the tool steps the frames itself
    Core::Rendering::GameRenderer renderer;
    std::vector<Core::SfxId> sounds;
    const auto maybeShoot = [&] {
        if (shots.count(viewer.Frame()) == 0) return true;
        game.RebuildButtons();
        // Drawn at the run's own clock, so a shot is the same whichever frames were drawn before it.
        renderer.SetTime(viewer.Run()->Stats.Time);
        renderer.Render(game, 0.0f);
        return shot(renderer.C, game, viewer);
    };
    while (true) {
        if (!maybeShoot()) return result;
        if (!viewer.StepOnce(sounds)) break;
        sounds.clear();
    }
    result.Error = viewer.FailureText();
    result.Ok = result.Error.empty();
    result.EndHash = StateHash(*viewer.Run());
    result.FinalLine = StateSummary(game.Screen, viewer.Run(), viewer.Frame());
    return result;
}

std::string_view OutcomeName(Core::JournalOutcome o) {
    switch (o) {
        case Core::JournalOutcome::Death: return "death";
        case Core::JournalOutcome::Victory: return "victory";
        case Core::JournalOutcome::Abandon: return "abandon";
        case Core::JournalOutcome::None: break;
    }
    return "unfinished";
}

}  // namespace

int RunReplay(const Args& args) {
    std::string file, outDir;
    std::set<int64_t> shots;
    int scale = 1;
    bool verify = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size()) {
            outDir = args[++i];
        } else if (args[i] == "--shot" && i + 1 < args.size()) {
            char* end = nullptr;
            const long long n = std::strtoll(args[++i].c_str(), &end, 10);
            if (end == args[i].c_str() || *end != '\0' || n < 0) {
                std::fprintf(stderr, "replay: --shot takes a frame number (0 is the start)\n");
                return 2;
            }
            shots.insert(n);
        } else if (args[i] == "--scale" && i + 1 < args.size()) {
            scale = std::atoi(args[++i].c_str());
            if (scale < 1 || scale > 8) {
                std::fprintf(stderr, "replay: --scale takes 1 to 8\n");
                return 2;
            }
        } else if (args[i] == "--verify") {
            verify = true;
        } else if (file.empty() && !args[i].starts_with("--")) {
            file = args[i];
        } else {
            std::fprintf(stderr, "%s", Usage);
            return 2;
        }
    }
    if (file.empty()) {
        std::fprintf(stderr, "%s", Usage);
        return 2;
    }
    // Only a regular file: a named pipe is not waited on and a directory is not read as an empty file.
    Tools::RegularFile::Result read = Tools::RegularFile::Read(file, Core::RunJournal::MaxBytes);
    if (!read.Ok()) {
        std::fprintf(stderr, "replay: %s\n",
                     Tools::RegularFile::Explain(read, "the replay file", file, Core::RunJournal::MaxBytes).c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes = std::move(read.Bytes);

    Core::JournalInfo info;
    bool wroteAll = true;
    std::string lastLine;
    const PlayResult first = Play(
        bytes, shots, [&](const Core::Rendering::Canvas& c, const Core::Game& game, const Core::ReplayViewer& viewer) {
            const std::string name = "replay-" + std::to_string(viewer.Frame()) + ".png";
            const std::string path = outDir.empty() ? name : outDir + "/" + name;
            const std::vector<uint8_t> px = PresentedPixels(c);
            const bool ok = scale == 1 ? WritePng(path, px, c.W, c.H)
                                       : WritePng(path, Enlarge(px, c.W, c.H, scale), c.W * scale, c.H * scale);
            if (!ok) {
                std::fprintf(stderr, "replay: cannot write %s\n", path.c_str());
                wroteAll = false;
                return false;
            }
            std::printf("%s file=%s\n", StateSummary(game.Screen, viewer.Run(), viewer.Frame()).c_str(), path.c_str());
            return true;
        });
    if (!first.Opened) {
        std::fprintf(stderr, "replay: %s: %s\n", file.c_str(), first.Error.c_str());
        return 1;
    }
    if (!wroteAll) return 1;
    Core::InspectJournal(bytes, info);
    std::printf("%s\n", first.FinalLine.c_str());
    std::printf("outcome=%s frames=%" PRId64 " events=%d seed=%d version=%s fingerprint=0x%016" PRIx64
                " state=0x%016" PRIx64 "\n",
                std::string(OutcomeName(info.Outcome)).c_str(), info.Frames, info.Events, info.Header.Seed,
                info.Header.GameVersion.c_str(), info.Header.Fingerprint, first.EndHash);
    if (!first.Ok) {
        std::fprintf(stderr, "replay: %s: %s\n", file.c_str(), first.Error.c_str());
        return 1;
    }
    if (verify) {
        const PlayResult second = Play(bytes, {}, [](const auto&, const auto&, const auto&) { return true; });
        const bool same = second.Ok && second.EndHash == first.EndHash;
        std::printf("verify=%s\n", same ? "same" : "DIFFERENT");
        if (!same) return 1;
    }
    return 0;
}

}  // namespace Halvane::Tools
