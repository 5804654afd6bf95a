#include "render/AppIcon.hpp"

#include <algorithm>

#include "render/Sprites.hpp"

namespace Halvane::Core::Rendering {

namespace {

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

}  // namespace

Canvas AppIcon::Draw(int size) {
    size = std::clamp(size, MinSize, MaxSize);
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

}  // namespace Halvane::Core::Rendering
