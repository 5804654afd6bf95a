// halvane-tool icon <out.png> [--size N]
// The application icon for desktops and menus: the hero's front frame, cut down to the pixels it draws,
// blown up by the largest whole number that leaves an art pixel of room in an N × N square, and centred on
// transparency. Whole multiples and no smoothing keep every art pixel a crisp block at every size a
// launcher asks for; at 16 px the hero is drawn 1 : 1.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/Canvas.hpp"
#include "render/Sprites.hpp"
#include "tools/Commands.hpp"
#include "tools/PngWriter.hpp"

namespace Halvane::Tools {

namespace {

using Core::Rgba;
using Core::Rendering::Canvas;
using Core::Rendering::Sprite;
using Core::Rendering::Sprites;

constexpr int MinSize = 16;    // px: the smallest hicolor size, where the hero is drawn 1 : 1
constexpr int MaxSize = 1024;  // px

// The smallest rectangle holding every pixel the sprite draws (alpha above zero).
struct Bounds {
    int X = 0;
    int Y = 0;
    int W = 0;
    int H = 0;
};

Bounds DrawnBounds(const Sprite& sp) {
    int x0 = sp.W, y0 = sp.H, x1 = -1, y1 = -1;
    for (int y = 0; y < sp.H; ++y) {
        for (int x = 0; x < sp.W; ++x) {
            if (sp.At(x, y).A == 0) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Canvas DrawIcon(int size) {
    const Sprite& hero = Sprites::PlayerDown()[0];
    const Bounds art = DrawnBounds(hero);
    // The room keeps the large sizes off the edges of the square, as launchers expect of an icon.
    const int scale = std::max(1, size / (std::max(art.W, art.H) + 1));
    Canvas c(size, size);
    c.Clear(Rgba(0, 0, 0, 0));
    // The whole sprite is drawn shifted so that its drawn part lands in the middle; the canvas clips the
    // empty margins.
    const int x = (size - art.W * scale) / 2 - art.X * scale;
    const int y = (size - art.H * scale) / 2 - art.Y * scale;
    c.DrawSprite(hero, x, y, false, 1.0f, scale);
    return c;
}

}  // namespace

int RunIcon(const Args& args) {
    std::string out;
    int size = 256;
    bool bad = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--size" && i + 1 < args.size()) {
            size = std::atoi(args[++i].c_str());
        } else if (out.empty() && !args[i].starts_with("-")) {
            out = args[i];
        } else {
            bad = true;
        }
    }
    if (bad || out.empty() || size < MinSize || size > MaxSize) {
        std::fprintf(stderr, "usage: halvane-tool icon <out.png> [--size %d..%d]\n", MinSize, MaxSize);
        return 2;
    }

    const Canvas c = DrawIcon(size);
    if (!WritePng(out, c.Pixels, c.W, c.H)) {
        std::fprintf(stderr, "halvane-tool icon: could not write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: %d x %d\n", out.c_str(), c.W, c.H);
    return 0;
}

}  // namespace Halvane::Tools
