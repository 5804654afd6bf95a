// halvane-tool icon <out.png> [--size N] [--maskable]
// The application icon for desktops and menus (render/AppIcon.hpp), written as a PNG of N × N px.
// --maskable: for launchers that cut their own shape out of an icon (the web app's manifest): an opaque
// square with the icon inside the middle 60 %, clear of any circle, squircle or rounded square cut.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/AppIcon.hpp"
#include "tools/Commands.hpp"
#include "tools/PngWriter.hpp"

namespace Halvane::Tools {

using Core::Rendering::AppIcon;
using Core::Rendering::Canvas;

namespace {

// The web page's dark background, so the cut-out shape matches the page around the game.
constexpr Core::Rgba MaskableBackground(11, 13, 18, 255);

Canvas DrawMaskable(int size) {
    Canvas c(size, size);
    c.Clear(MaskableBackground);
    const Canvas icon = AppIcon::Draw(size * 3 / 5);
    const int at = (size - icon.W) / 2;
    // The icon's pixels are opaque or clear (whole art pixels): what it draws replaces the background.
    for (int y = 0; y < icon.H; ++y) {
        for (int x = 0; x < icon.W; ++x) {
            const size_t from = (static_cast<size_t>(y) * static_cast<size_t>(icon.W) + static_cast<size_t>(x)) * 4;
            const size_t to =
                (static_cast<size_t>(y + at) * static_cast<size_t>(size) + static_cast<size_t>(x + at)) * 4;
            const uint32_t a = icon.Pixels[from + 3];
            for (size_t k = 0; k < 3; ++k) {
                const uint32_t over = icon.Pixels[from + k];
                const uint32_t under = c.Pixels[to + k];
                c.Pixels[to + k] = static_cast<uint8_t>((over * a + under * (255 - a) + 127) / 255);
            }
        }
    }
    return c;
}

}  // namespace

int RunIcon(const Args& args) {
    std::string out;
    int size = 256;
    bool maskable = false;
    bool bad = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--size" && i + 1 < args.size()) {
            size = std::atoi(args[++i].c_str());
        } else if (args[i] == "--maskable") {
            maskable = true;
        } else if (out.empty() && !args[i].starts_with("-")) {
            out = args[i];
        } else {
            bad = true;
        }
    }
    if (bad || out.empty() || size < AppIcon::MinSize || size > AppIcon::MaxSize) {
        std::fprintf(stderr, "usage: halvane-tool icon <out.png> [--size %d..%d] [--maskable]\n", AppIcon::MinSize,
                     AppIcon::MaxSize);
        return 2;
    }

    const Canvas c = maskable ? DrawMaskable(size) : AppIcon::Draw(size);
    if (!WritePng(out, c.Pixels, c.W, c.H)) {
        std::fprintf(stderr, "halvane-tool icon: could not write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: %d x %d\n", out.c_str(), c.W, c.H);
    return 0;
}

}  // namespace Halvane::Tools
