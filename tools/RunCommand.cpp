// halvane-tool run <script> [--out DIR] [--profile FILE] [--scale N] [--raw-alpha] [--verbose]
// Plays a scripted session headless, exactly as the host steps and draws the game, and writes the chosen
// frames as PNGs with a one-line state summary for each.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/persist/MemorySaveStore.hpp"
#include "tools/Commands.hpp"
#include "tools/PngWriter.hpp"
#include "tools/Script.hpp"

namespace Halvane::Tools {

namespace {

constexpr const char* Usage =
    "usage: halvane-tool run <script> [--out DIR] [--profile FILE] [--scale N] [--raw-alpha] [--verbose]\n";

}  // namespace

// Returns 2 for bad arguments, 1 when loading, playing or writing fails, and 0 otherwise.
// RunScript plays the session and calls back into the lambda below for each shot.
int RunRun(const Args& args) {
    std::string scriptPath, outDir, profilePath;
    int scale = 1;
    bool rawAlpha = false;
    bool verbose = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size()) {
            outDir = args[++i];
        } else if (args[i] == "--profile" && i + 1 < args.size()) {
            profilePath = args[++i];
        } else if (args[i] == "--verbose") {
            verbose = true;
        } else if (args[i] == "--raw-alpha") {
            rawAlpha = true;
        } else if (args[i] == "--scale" && i + 1 < args.size()) {
            scale = std::atoi(args[++i].c_str());
            // Text that is not a number becomes 0 in atoi and is refused here too.
            if (scale < 1 || scale > 8) {
                std::fprintf(stderr, "run: --scale takes 1 to 8\n");
                return 2;
            }
        } else if (scriptPath.empty() && !args[i].starts_with("--")) {
            scriptPath = args[i];
        } else {
            std::fprintf(stderr, "%s", Usage);
            return 2;
        }
    }
    if (scriptPath.empty()) {
        std::fprintf(stderr, "%s", Usage);
        return 2;
    }
    std::string error;
    // The whole script is parsed before the game starts, so a mistake on its last line is reported
    // before any picture is written.
    const std::optional<Script> script = Script::Load(scriptPath, error);
    if (!script) {
        std::fprintf(stderr, "run: %s\n", error.c_str());
        return 1;
    }
    Core::MemorySaveStore store;
    // The profile has to be in the store before RunScript builds the game on it. Without --profile
    // the session starts from an empty store.
    if (!profilePath.empty() && !LoadProfile(profilePath, store, error)) {
        std::fprintf(stderr, "run: %s\n", error.c_str());
        return 1;
    }
    // RunScript also returns true when the callback stops it, so a failed write needs a flag of
    // its own.
    bool wroteAll = true;
    const bool ran = RunScript(
        *script, store,
        [&](const ShotInfo& shot) {
            // Opening the file creates no directories, so the output directory and any
            // subdirectory in the shot's name must already exist.
            const std::string path = outDir.empty() ? shot.File : outDir + "/" + shot.File;
            const Core::Rendering::Canvas& c = *shot.Canvas;
            // By default the alpha is forced to opaque; --raw-alpha keeps the canvas bytes as
            // drawn.
            const std::vector<uint8_t> px = rawAlpha ? c.Pixels : PresentedPixels(c);
            const bool ok = scale == 1 ? WritePng(path, px, c.W, c.H)
                                       : WritePng(path, Enlarge(px, c.W, c.H, scale), c.W * scale, c.H * scale);
            if (!ok) {
                std::fprintf(stderr, "run: cannot write %s\n", path.c_str());
                wroteAll = false;
                // Ends the session at the first picture that cannot be written, leaving later
                // shots untaken.
                return false;
            }
            std::printf("%s file=%s\n", StateSummary(*shot.Game, shot.Frame).c_str(), path.c_str());
            if (verbose) std::printf("%s", EnemyReport(*shot.Game).c_str());
            return true;
        },
        error);
    // The script itself failed while playing, for example by warping to a room type the floor
    // lacks. Shots taken before that frame stay on disk.
    if (!ran) {
        std::fprintf(stderr, "run: %s\n", error.c_str());
        return 1;
    }
    return wroteAll ? 0 : 1;
}

}  // namespace Halvane::Tools
