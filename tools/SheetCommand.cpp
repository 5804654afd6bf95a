// halvane-tool sheet <out.png> [--scale N]
// Draws every sprite of the catalogue, the named colours, the four depth themes and a strip of canvas
// primitives onto one sheet and writes it as a PNG, for a person to look the art over.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/Canvas.hpp"
#include "render/Palette.hpp"
#include "render/Sprites.hpp"
#include "tools/Commands.hpp"
#include "tools/PngWriter.hpp"

namespace Halvane::Tools {

namespace {

using Core::Rgba;
using Core::Rendering::Canvas;
using Core::Rendering::DepthTheme;
using Core::Rendering::Palette;
using Core::Rendering::Sprite;
using Core::Rendering::Sprites;

// Fills one canvas from top to bottom and hands its pixels to WritePng. RunSheet sends the sprites
// through a Shelf first, because the Y that the Shelf ends on decides where the primitives strip
// and, below it, the colour tables go. Everything is drawn at the sheet's own size on the shared
// canvas; a scale above 1 enlarges the finished pixels afterwards, so no drawing code has to know
// about it. The sheet's height is fixed, so sprite rows added at the top push the later bands down
// towards its bottom edge.
constexpr int SheetW = 384;  // px
constexpr int SheetH = 320;  // px
constexpr int Gap = 3;       // px between sprites
constexpr int Margin = 4;    // px

// Lays sprites out left to right in rows, wrapping at the sheet's right margin.
struct Shelf {
    // Held by reference, so the canvas must outlive the shelf. X and Y are the top left corner of
    // the next sprite, and RowH is the tallest framed height placed in the current row so far.
    Canvas& C;
    int X = Margin;
    int Y = Margin;
    int RowH = 0;

    void Place(const Sprite& sp, int scale = 1) {
        const int w = sp.W * scale;
        const int h = sp.H * scale;
        // The second test keeps a sprite wider than the sheet from starting a new row when it
        // already stands at the left margin; it is drawn there as it is.
        if (X + w > C.W - Margin && X > Margin) NewRow();
        // A faint frame shows each sprite's full size, transparent margins included.
        C.FillRect(X - 1, Y - 1, w + 2, h + 2, Palette::PanelBorderSoft);
        // One pixel smaller on each side than the fill before it, which leaves that fill visible
        // as a border.
        C.FillRect(X, Y, w, h, Palette::PanelLight);
        C.DrawSprite(sp, X, Y, false, 1.0f, scale);
        // The extra 2 pays for the two border columns, so Gap stays clear between frames. A sprite
        // 16 wide at X = 4 has its frame in columns 3 to 20; the next X is 25, its frame starts at
        // 24, and columns 21 to 23 stay free.
        X += w + Gap + 2;
        RowH = std::max(RowH, h + 2);
    }

    // Moves down by the tallest item of the row that ends, then resets RowH so that a tall row
    // does not stretch the next one. On a row with nothing in it, only Gap is added.
    void NewRow() {
        X = Margin;
        Y += RowH + Gap;
        RowH = 0;
    }
};

// The black square shows as a one-pixel border because the checker and the colour cover only the
// inside. At size 8 that inside is 6 x 6, or 3 x 3 checker cells of 2 pixels.
void DrawSwatch(Canvas& c, int x, int y, int size, Rgba col) {
    c.FillRect(x, y, size, size, Palette::Black);
    // Over a checker so that a translucent colour shows as one.
    for (int v = 0; v < size - 2; ++v) {
        for (int u = 0; u < size - 2; ++u) {
            c.SetPixel(x + 1 + u, y + 1 + v,
                       ((u / 2 + v / 2) % 2 == 0) ? Rgba(90, 90, 90, 255) : Rgba(160, 160, 160, 255));
        }
    }
    // The alpha is handed over as the blend factor and the colour itself goes in opaque, so the
    // swatch's translucency is given in one place. An alpha of 128 becomes about 0.5, and 255
    // becomes 1.0, which hides the checker.
    c.FillRectBlend(x + 1, y + 1, size - 2, size - 2, col.WithAlpha(static_cast<uint8_t>(255)),
                    static_cast<float>(col.A) / 255.0f);
}

void DrawSprites(Shelf& s) {
    for (const Sprite& sp : Sprites::PlayerDown()) s.Place(sp);
    for (const Sprite& sp : Sprites::PlayerUp()) s.Place(sp);
    for (const Sprite& sp : Sprites::PlayerSide()) s.Place(sp);
    // Place has no mirror option, so the mirrored side view is passed as a flipped sprite.
    for (const Sprite& sp : Sprites::PlayerSide()) s.Place(sp.Flipped());
    for (const Sprite& sp : Sprites::PlayerDown()) s.Place(sp, 2);
    s.NewRow();
    for (const Sprite* sp :
         {&Sprites::Crawler(), &Sprites::Sentry(), &Sprites::Drifter(), &Sprites::Brute(), &Sprites::Warden(),
          &Sprites::Charger(), &Sprites::Bomber(), &Sprites::Splitter(), &Sprites::Colossus(), &Sprites::AbyssCore()}) {
        s.Place(*sp);
    }
    s.NewRow();
    for (const Sprite* sp : {&Sprites::Crate(), &Sprites::Barrel(), &Sprites::Chest(), &Sprites::Altar(),
                             &Sprites::Pedestal(), &Sprites::Stairs(), &Sprites::Core(), &Sprites::Torch()}) {
        s.Place(*sp);
    }
    for (const Sprite& sp : Sprites::Bullets()) s.Place(sp);
    s.Place(Sprites::HeartPickup());
    s.Place(Sprites::ScrapPickup());
    s.NewRow();
    for (const Sprite* sp :
         {&Sprites::HeartIcon(), &Sprites::HeartEmptyIcon(), &Sprites::ScrapIcon(), &Sprites::DepthIcon(),
          &Sprites::SkullIcon(), &Sprites::DashIcon(), &Sprites::AttackIcon(), &Sprites::ShardIcon()}) {
        s.Place(*sp);
    }
    for (const Sprite& sp : Sprites::SkillIcons()) s.Place(sp);
    s.NewRow();
    for (const Sprite& sp : Sprites::BoonIcons()) s.Place(sp);
    s.NewRow();
    // The larger pictures at double size, where their pixels can be checked.
    for (const Sprite* sp : {&Sprites::Brute(), &Sprites::Warden(), &Sprites::Colossus(), &Sprites::AbyssCore()}) {
        s.Place(*sp, 2);
    }
    // Closes the last row. Without it shelf.Y would still be the top of that row, and RunSheet
    // would draw the primitives over the double-size sprites.
    s.NewRow();
}

// The canvas primitives the world drawing leans on: shadow, discs, rings, lines, glow, tint and silhouette.
void DrawPrimitives(Canvas& c, int x, int y) {
    c.FillRect(x, y, 200, 28, Palette::ForDepth(1).FloorAlt);
    c.DrawShadow(x + 14, y + 14, 12, 5, 1.0f);
    c.FillCircle(x + 40, y + 14, 9, Palette::Danger, 1.0f);
    // The half-strength disc lies on the full-strength one, and further on the 0.6 line crosses
    // the 1.0 line, so blending over drawn pixels can be judged as well as over the plain strip.
    c.FillCircle(x + 40, y + 14, 5, Palette::Gold, 0.5f);
    c.Ring(x + 64, y + 14, 10, Palette::Energy, 1.0f);
    c.DrawLine(x + 80, y + 3, x + 100, y + 24, Palette::White, 1.0f);
    c.DrawLine(x + 100, y + 3, x + 80, y + 24, Palette::Orange, 0.6f);
    c.AdditiveGlow(x + 120, y + 14, 12, Palette::Energy, 0.8f);
    c.DrawSpriteTinted(Sprites::Brute(), x + 136, y + 4, false, Palette::Energy, 1.0f);
    c.DrawSprite(Sprites::Brute(), x + 160, y + 4, true, 0.5f);
    c.DrawSpriteSilhouette(Sprites::Brute(), x + 180, y + 4, false, Palette::White, 0.8f);
}

void DrawPalette(Canvas& c, int x, int y) {
    const Rgba named[] = {
        Palette::Ink,           Palette::Void,           Palette::Panel,
        Palette::PanelLight,    Palette::PanelBorder,    Palette::PanelBorderSoft,
        Palette::TextMain,      Palette::TextDim,        Palette::TextFaint,
        Palette::Gold,          Palette::GoldDark,       Palette::Energy,
        Palette::EnergyDark,    Palette::Danger,         Palette::DangerDark,
        Palette::Good,          Palette::Purple,         Palette::Orange,
        Palette::White,         Palette::Black,          Palette::Shadow,
        Palette::MessageText,   Palette::MessageGood,    Palette::MessageBad,
        Palette::MessageGold,   Palette::PlayerSkin,     Palette::PlayerHair,
        Palette::PlayerSuit,    Palette::PlayerSuitDark, Palette::PlayerPants,
        Palette::PlayerGoggles, Palette::Metal,          Palette::MetalDark,
        Palette::Rust,          Palette::RustDark,       Palette::EnemyBlood,
        Palette::EnemyEye,      Palette::ScrapCol,       Palette::HeartCol,
    };
    int i = 0;
    for (const Rgba col : named) {
        // Twenty swatches to a row with a pitch of 9, which leaves one pixel between them: number
        // 23 lands in column 3 of row 1, at x + 27, y + 9. The health bar swatches start at y +
        // 20, so there is room for two rows, or 40 colours, before a third would run into them.
        DrawSwatch(c, x + (i % 20) * 9, y + (i / 20) * 9, 8, col);
        ++i;
    }
    // Health bar colours from full to empty, and the rarity pair.
    for (int k = 0; k <= 10; ++k)
        DrawSwatch(c, x + k * 9, y + 20, 8, Palette::HpColor(1.0f - 0.1f * static_cast<float>(k)));
    // 108 and 117 are columns 12 and 13 of the same pitch; column 11 stays empty to set the pair
    // apart from the eleven health colours, which end in column 10.
    DrawSwatch(c, x + 108, y + 20, 8, Palette::Rarity(false));
    DrawSwatch(c, x + 117, y + 20, 8, Palette::Rarity(true));

    // One row per depth theme, its fields in order.
    for (int t = 0; t < Palette::ThemeCount; ++t) {
        // Depths are passed counting from 1, while t counts rows from 0.
        const DepthTheme th = Palette::ForDepth(t + 1);
        const Rgba fields[] = {th.FloorBase, th.FloorAlt, th.FloorLine, th.WallBase, th.WallDark, th.WallLight,
                               th.Accent,    th.Glow,     th.Torch,     th.VoidA,    th.VoidB,    th.Vignette};
        int f = 0;
        // The offset of 200 clears the named colours, whose twentieth column ends at x + 178.
        for (const Rgba col : fields) DrawSwatch(c, x + 200 + f++ * 9, y + t * 9, 8, col);
    }
}

std::vector<uint8_t> Upscale(const Canvas& c, int scale) {
    std::vector<uint8_t> out(static_cast<size_t>(c.W * scale) * static_cast<size_t>(c.H * scale) * 4u);
    for (int y = 0; y < c.H * scale; ++y) {
        for (int x = 0; x < c.W * scale; ++x) {
            // Integer division picks the source pixel, so each one becomes a block of scale x
            // scale equal pixels with hard edges. At scale 3, output column 7 reads source column
            // 2. Both offsets are in bytes, four to a pixel, with rows packed without padding.
            const size_t from = (static_cast<size_t>(y / scale) * c.W + static_cast<size_t>(x / scale)) * 4u;
            const size_t to = (static_cast<size_t>(y) * c.W * scale + static_cast<size_t>(x)) * 4u;
            std::copy_n(&c.Pixels[from], 4, &out[to]);
        }
    }
    return out;
}

}  // namespace

int RunSheet(const Args& args) {
    std::string out;
    int scale = 1;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--scale" && i + 1 < args.size()) {
            // atoi yields 0 for text that does not start with a number, which the range check
            // below turns into the usage message.
            scale = std::atoi(args[++i].c_str());
        } else if (out.empty()) {
            out = args[i];
        } else {
            // A second file name empties out, so the check after the loop reports it like a
            // missing one.
            out.clear();
            break;
        }
    }
    if (out.empty() || scale < 1 || scale > 8) {
        std::fprintf(stderr, "usage: halvane-tool sheet <out.png> [--scale 1..8]\n");
        return 2;
    }

    Canvas c(SheetW, SheetH);
    c.Clear(Palette::Panel);
    Shelf shelf{c};
    DrawSprites(shelf);
    const int y = shelf.Y + Gap;
    DrawPrimitives(c, Margin, y);
    // The strip is 28 high, so 32 leaves 4 pixels above the colour tables.
    DrawPalette(c, Margin, y + 32);

    const std::vector<uint8_t> pixels = scale == 1 ? c.Pixels : Upscale(c, scale);
    if (!WritePng(out, pixels, c.W * scale, c.H * scale)) {
        std::fprintf(stderr, "halvane-tool sheet: could not write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: %d x %d\n", out.c_str(), c.W * scale, c.H * scale);
    return 0;
}

}  // namespace Halvane::Tools
