// halvane-tool icon <out.png> [--size N]
// The application icon for desktops and menus (render/AppIcon.hpp), written as a PNG of N × N px.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/AppIcon.hpp"
#include "tools/Commands.hpp"
#include "tools/PngWriter.hpp"

namespace Halvane::Tools {

using Core::Rendering::AppIcon;
using Core::Rendering::Canvas;

// Returns 2 for bad arguments, 1 when the PNG cannot be written and 0 on success. Arguments are
// checked in full before anything is drawn.
int RunIcon(const Args& args) {
    std::string out;
    int size = 256;
    bool bad = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // A --size with nothing after it fails this test, and its leading dash keeps it from being
        // taken as the file name, so it ends in the usage message.
        if (args[i] == "--size" && i + 1 < args.size()) {
            // atoi gives 0 for text that is not a number, which the range check below turns away.
            size = std::atoi(args[++i].c_str());
        } else if (out.empty() && !args[i].starts_with("-")) {
            out = args[i];
        } else {
            bad = true;
        }
    }
    if (bad || out.empty() || size < AppIcon::MinSize || size > AppIcon::MaxSize) {
        std::fprintf(stderr, "usage: halvane-tool icon <out.png> [--size %d..%d]\n", AppIcon::MinSize,
                     AppIcon::MaxSize);
        return 2;
    }

    const Canvas c = AppIcon::Draw(size);
    if (!WritePng(out, c.Pixels, c.W, c.H)) {
        std::fprintf(stderr, "halvane-tool icon: could not write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: %d x %d\n", out.c_str(), c.W, c.H);
    return 0;
}

}  // namespace Halvane::Tools
