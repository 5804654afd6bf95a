/*
 * Paints a whole room as layers of plain fills on one canvas and hands back the canvas bytes. Bake
 * is the way in: it picks the theme for the depth, gives each 16 px cell to one tile painter, then
 * lays decals, edge shadows, torch brackets and the room-type mark over the finished tiles. Later
 * fills cover earlier ones, so the order of the calls is part of the picture. Tile details come
 * from Hash of the tile's position and the layout's seed, while decals take their places from a
 * random generator that Bake seeds and passes on.
 */
#include "render/RoomArt.hpp"

#include <cmath>

#include "core/foundation/Util.hpp"
#include "render/Palette.hpp"

namespace Halvane::Core::Rendering {

namespace {

Rgba Mul(Rgba c, float k) { return Rgba::Mul(c, k); }

// Plain fills of a colour whose alpha is below 255 store that alpha; the picture is copied opaque, so
// these show as their colour at full strength.
constexpr Rgba Black60{0, 0, 0, 60};
constexpr Rgba Black40{0, 0, 0, 40};
constexpr Rgba Black100{0, 0, 0, 100};
constexpr Rgba Black110{0, 0, 0, 110};
constexpr Rgba Black150{0, 0, 0, 150};
constexpr Rgba Bone{150, 140, 110, 150};

// Adds as unsigned because signed overflow is undefined: 2147483647 + 17 wraps to -2147483632.
int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

// Multiplies and adds as unsigned, so large or negative inputs wrap in a defined way. The last
// step clears bit 31 and then mixes in h >> 16, which is at most 65535 and cannot set it again.
// Callers rely on the result not being negative for their mask and remainder tests. Changing any
// constant here redraws every room.
int32_t RoomArt::Hash(int32_t x, int32_t y, int32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x165667B1u + static_cast<uint32_t>(y) * 0x27D4EB2Fu +
                 static_cast<uint32_t>(seed) * 0x7FFFFFFFu;
    h ^= h >> 13;
    h *= 0x4BF19F61u;
    return static_cast<int32_t>((h & 0x7FFFFFFFu) ^ (h >> 16));
}

// The range is half open: 9 × 16 = 144 up to, but not including, 11 × 16 = 176. The layout is not
// read, so the same columns count in every room.
bool RoomArt::IsDoorColumn(const RoomLayout&, int px, bool topOrBottom) { return topOrBottom && px >= 144 && px < 176; }

bool RoomArt::IsDoorRow(const RoomLayout&, int py) { return py >= 80 && py < 112; }

std::vector<uint8_t> RoomArt::Bake(const RoomLayout& layout) {
    const DepthTheme t = Palette::ForDepth(layout.Depth);
    Canvas c(W, H);
    c.Clear(t.FloorBase);
    // Scaled as unsigned so that a large seed wraps instead of overflowing; seed 2 gives 69.
    Rng rng(static_cast<int32_t>(static_cast<uint32_t>(layout.Seed) * 31u + 7u));

    for (int ty = 0; ty < RoomLayout::H; ++ty) {
        for (int tx = 0; tx < RoomLayout::W; ++tx) {
            const int px = tx * 16;
            const int py = ty * 16;
            switch (layout.Tiles[static_cast<size_t>(RoomLayout::Index(tx, ty))]) {
                case RoomLayout::TilePillar: DrawPillar(c, t, px, py); break;
                case RoomLayout::TileDoor: DrawDoorFloor(c, layout, t, tx, ty, px, py); break;
                case RoomLayout::TileWall: DrawWall(c, layout, t, tx, ty, px, py); break;
                default: DrawFloor(c, layout, t, tx, ty, px, py); break;
            }
        }
    }
    // Everything from here on crosses tile borders, so it has to wait until all tiles are filled;
    // a tile painted later would erase it. The shadow follows the decals so that it darkens them
    // too.
    DrawFloorDecals(c, layout, t, rng);
    DrawEdgeShadow(c, layout, t);
    for (const TorchSpec& torch : layout.Torches) {
        const Vec2 p = TorchPos(layout, torch);
        DrawTorchBase(c, static_cast<int>(p.X), static_cast<int>(p.Y), torch);
    }
    if (layout.Type == RoomType::Boss) DrawBossEmblem(c, t);
    if (layout.Type == RoomType::Treasure || layout.Type == RoomType::Shop || layout.Type == RoomType::Shrine ||
        layout.Type == RoomType::Stairs) {
        DrawRoomMark(c, t, layout.Type);
    }
    // The pixels are a member of the canvas, which a plain return would copy; the move hands over
    // the buffer.
    return std::move(c.Pixels);
}

// One hash drives every detail of the tile. Bits 2 and 3 choose the base colour, bits 0 and 1
// choose between a flat tile and a plate, and the remainder tests add wear on top. The tests are
// independent, so details can stack: a hash of 143 is divisible by both 11 and 13 and gets the
// dark stain over the grate.
void RoomArt::DrawFloor(Canvas& c, const RoomLayout& layout, const DepthTheme& t, int tx, int ty, int px, int py) {
    const int32_t b = Hash(tx, ty, layout.Seed);
    const Rgba tile = (b & 12) == 0 ? t.FloorAlt : t.FloorBase;
    c.FillRect(px, py, 16, 16, tile);
    if ((b & 3) != 0) {
        // Joints run only along the bottom and right edges; a flat neighbour above or to the left
        // supplies the other two, so the lines stay one pixel wide.
        c.FillRect(px, py + 15, 16, 1, Mul(t.WallDark, 0.55f));
        c.FillRect(px + 15, py, 1, 16, Mul(t.WallDark, 0.45f));
    } else {
        // A raised plate, lit from the top left.
        c.FillRect(px + 1, py + 1, 14, 14, Mul(tile, 1.12f));
        c.FillRect(px + 1, py + 1, 14, 1, Mul(t.FloorLine, 0.85f));
        c.FillRect(px + 1, py + 1, 1, 14, Mul(t.FloorLine, 0.8f));
        c.FillRect(px + 1, py + 14, 14, 1, Mul(t.WallDark, 0.7f));
        c.FillRect(px + 14, py + 1, 1, 14, Mul(t.WallDark, 0.65f));
        c.FillRect(px + 3, py + 3, 1, 1, t.WallLight);
        c.FillRect(px + 12, py + 3, 1, 1, t.WallLight);
        c.FillRect(px + 3, py + 12, 1, 1, t.WallLight);
        c.FillRect(px + 12, py + 12, 1, 1, t.WallLight);
    }
    if (b % 13 == 0) {
        c.FillRect(px + 4, py + 4, 8, 8, Mul(t.WallDark, 0.55f));
        // Slats at py + 5, 7, 9 and 11; the last one lies on the bottom row of the 8 px grate.
        for (int k = 0; k <= 6; k += 2) c.FillRect(px + 5, py + 5 + k, 6, 1, Mul(t.WallLight, 0.45f));
    }
    if (b % 11 == 0) {
        c.FillRect(px + 4, py + 9, 6, 3, Black60);
        c.FillRect(px + 6, py + 8, 3, 1, Black40);
    }
    if (b % 17 == 0) {
        c.FillRect(px + 3, py + 5, 1, 4, Mul(t.WallDark, 0.8f));
        c.FillRect(px + 4, py + 8, 2, 1, Mul(t.WallDark, 0.7f));
        c.FillRect(px + 6, py + 9, 1, 3, Mul(t.WallDark, 0.7f));
    }
    if (b % 19 == 0) {
        c.FillRect(px + 10, py + 4, 2, 1, Palette::ScrapCol);
        c.FillRect(px + 11, py + 5, 1, 2, Mul(Palette::ScrapCol, 0.6f));
    }
    if (b % 29 == 0) {
        // Each step is 4 px wide: two accent columns, one dark column and a gap. The three steps
        // end at px + 13, inside the tile.
        for (int k = 0; k < 3; ++k) {
            c.FillRect(px + 3 + 4 * k, py + 12, 2, 2, t.Accent);
            c.FillRect(px + 5 + 4 * k, py + 12, 1, 2, Mul(t.WallDark, 0.9f));
        }
    }
    if (b % 37 == 0) c.FillRect(px + 12, py + 2, 2, 1, t.Accent);
    if (b % 41 == 0) {
        c.FillRect(px + 3, py + 3, 4, 3, Bone);
        c.FillRect(px + 4, py + 4, 1, 1, Mul(t.WallDark, 0.9f));
        c.FillRect(px + 5, py + 4, 1, 1, Mul(t.WallDark, 0.9f));
    }
}

// Lays a base and a rib for any wall tile, then details by the edge it lies on. The row is tested
// before the column, so the corners are drawn as far or near wall, not as side wall. A wall tile
// away from all edges keeps just the base, the rib and the two specks.
void RoomArt::DrawWall(Canvas& c, const RoomLayout& layout, const DepthTheme& t, int tx, int ty, int px, int py) {
    c.FillRect(px, py, 16, 16, t.WallBase);
    // True for even tile columns, which spaces the ribs 32 px apart. The horizontal bands painted
    // later cover parts of them.
    if (px % 32 == 0) {
        c.FillRect(px + 2, py, 3, 16, Mul(t.WallDark, 0.9f));
        c.FillRect(px + 3, py, 1, 16, Mul(t.WallLight, 0.28f));
    }
    if (ty == RoomLayout::H - 1) {
        // The near wall, seen from above its top.
        c.FillRect(px, py, 16, 3, Mul(t.WallDark, 0.95f));
        c.FillRect(px, py + 1, 16, 1, Mul(t.WallLight, 0.4f));
        for (int k = 0; k < 4; ++k) {
            c.FillRect(px + 4 * k, py + 3, 2, 2, k % 2 == 0 ? Mul(t.Accent, 0.7f) : Mul(t.WallDark, 0.9f));
        }
        c.FillRect(px, py + 5, 16, 7, Mul(t.WallBase, 1.15f));
        c.FillRect(px, py + 8, 16, 2, Mul(t.WallDark, 0.8f));
        c.FillRect(px, py + 8, 16, 1, Mul(t.WallLight, 0.35f));
        c.FillRect(px, py + 14, 16, 2, t.WallLight);
    } else {
        // The offset seed gives the wall accents a different hash series from the one the floor
        // uses.
        const int32_t d = Hash(tx, ty, WrapAdd(layout.Seed, 17));
        if (ty == 0) {
            // The face of the far wall.
            c.FillRect(px, py, 16, 4, t.WallLight);
            c.FillRect(px, py + 1, 16, 1, Mul(t.WallLight, 0.7f));
            c.FillRect(px, py + 4, 16, 6, Mul(t.WallBase, 1.2f));
            c.FillRect(px, py + 6, 16, 2, Mul(t.WallDark, 0.95f));
            c.FillRect(px, py + 6, 16, 1, Mul(t.WallLight, 0.55f));
            if (d % 3 == 0) c.FillRect(px + 2, py + 6, 2, 2, t.Accent);
            for (int k = 0; k < 4; ++k) {
                c.FillRect(px + 4 * k, py + 12, 2, 3, k % 2 == 0 ? Mul(t.Accent, 0.85f) : Mul(t.WallDark, 0.9f));
            }
            c.FillRect(px, py + 15, 16, 1, Black110);
        } else if (tx == 0 || tx == RoomLayout::W - 1) {
            const bool left = tx == 0;
            // Wipes the rib: tile column 0 has px = 0, which passes the test above, and the side
            // bands would leave px + 2 to px + 4 showing.
            c.FillRect(px, py, 16, 16, t.WallBase);
            // The light band sits towards the room, so its offset depends on the side: px + 10 to
            // 13 on the left wall, px + 2 to 5 on the right.
            const int e = left ? px + 10 : px + 2;
            c.FillRect(e, py, 4, 16, t.WallLight);
            c.FillRect(e + 1, py, 1, 16, Mul(t.WallLight, 0.65f));
            c.FillRect(left ? px + 14 : px, py, 2, 16, Mul(t.WallDark, 0.9f));
            const int f = left ? px + 6 : px + 10;
            c.FillRect(f, py, 2, 16, Mul(t.WallDark, 0.95f));
            c.FillRect(f, py, 1, 16, Mul(t.WallLight, 0.4f));
            if ((d & 3) == 0) c.FillRect(e + 1, py + 4, 2, 2, t.Accent);
            c.FillRect(left ? px : px + 15, py, 1, 16, Black100);
        }
    }
    c.FillRect(px + 2, py + 2, 1, 1, Mul(t.WallLight, 0.8f));
    c.FillRect(px + 13, py + 13, 1, 1, Mul(t.WallLight, 0.7f));
}

// Works from the outside in, each smaller rectangle leaving a rim of the one before. The corner
// studs come last because the light strip along the top would cover the upper two.
void RoomArt::DrawPillar(Canvas& c, const DepthTheme& t, int px, int py) {
    c.FillRect(px, py, 16, 16, Mul(t.WallBase, 0.8f));
    c.FillRect(px + 1, py + 1, 14, 14, t.WallDark);
    c.FillRect(px + 2, py + 2, 12, 12, Mul(t.WallBase, 1.12f));
    c.FillRect(px + 2, py + 2, 12, 2, Mul(t.WallLight, 0.65f));
    c.FillRect(px + 3, py + 4, 10, 8, Mul(t.WallBase, 0.85f));
    c.FillRect(px + 4, py + 5, 8, 1, Mul(t.WallLight, 0.35f));
    c.FillRect(px + 2, py + 14, 12, 1, Black150);
    c.FillRect(px + 2, py + 2, 1, 1, t.Accent);
    c.FillRect(px + 13, py + 2, 1, 1, t.Accent);
    c.FillRect(px + 2, py + 13, 1, 1, t.Accent);
    c.FillRect(px + 13, py + 13, 1, 1, t.Accent);
}

// The row alone tells which way the opening faces: the first and last rows hold north and south
// doors, any other row a west or east one. Each stripe step fills 4 px, two accent and two dark,
// so four steps fill the 16 px tile without a gap.
void RoomArt::DrawDoorFloor(Canvas& c, const RoomLayout&, const DepthTheme& t, int, int ty, int px, int py) {
    c.FillRect(px, py, 16, 16, Mul(t.FloorBase, 0.7f));
    if (ty != 0 && ty != RoomLayout::H - 1) {
        // West or east opening: chevrons running across the doorway.
        for (int k = 0; k <= 12; k += 4) {
            c.FillRect(px + 5, py + k, 3, 2, t.Accent);
            c.FillRect(px + 5, py + k + 2, 3, 2, Mul(t.WallDark, 0.95f));
        }
        c.FillRect(px + 9, py, 1, 16, Mul(t.WallLight, 0.4f));
        c.FillRect(px + 14, py, 2, 16, t.WallLight);
    } else {
        for (int k = 0; k <= 12; k += 4) {
            c.FillRect(px + k, py + 5, 2, 3, t.Accent);
            c.FillRect(px + k + 2, py + 5, 2, 3, Mul(t.WallDark, 0.95f));
        }
        c.FillRect(px, py + 9, 16, 1, Mul(t.WallLight, 0.4f));
        c.FillRect(px, py + 14, 16, 2, t.WallLight);
    }
}

// Makes its Range calls in a fixed order, four for each crack and two for each grate. Adding,
// dropping or reordering one shifts all later values and so moves the decals of existing rooms.
// Tiles are not consulted, so a decal may lie across a pillar.
void RoomArt::DrawFloorDecals(Canvas& c, const RoomLayout& layout, const DepthTheme& t, Rng& rng) {
    for (int i = 0; i < 3; ++i) {
        const float x0 = rng.Range(24.0f, 296.0f);
        const float y0 = rng.Range(24.0f, 152.0f);
        // The end point is held within the floor: a start of 290 with an offset of 40 would give
        // 330 and becomes 300.
        const float x1 = Util::Clamp(x0 + rng.Range(-60.0f, 60.0f), 20.0f, 300.0f);
        const float y1 = Util::Clamp(y0 + rng.Range(-40.0f, 40.0f), 20.0f, 156.0f);
        const int ax = static_cast<int>(x0), ay = static_cast<int>(y0);
        const int bx = static_cast<int>(x1), by = static_cast<int>(y1);
        c.DrawLine(ax, ay, bx, by, Rgba(10, 10, 12, 140), 1.0f);
        // The same line one pixel to the right in a lighter colour gives the crack a lit edge.
        c.DrawLine(ax + 1, ay, bx + 1, by, Rgba(80, 68, 54, 90), 1.0f);
    }
    for (int i = 0; i < 2; ++i) {
        // The limits leave room for the 24 × 12 grate: a left edge of 270 ends at 294, before the
        // right wall at 304.
        const int x = static_cast<int>(rng.Range(30.0f, 270.0f));
        const int y = static_cast<int>(rng.Range(30.0f, 136.0f));
        c.FillRect(x, y, 24, 12, Mul(t.WallDark, 0.55f));
        for (int k = 2; k <= 10; k += 2) c.FillRect(x + 2, y + k, 20, 1, Mul(t.WallLight, 0.35f));
        c.FillRect(x, y, 24, 1, Mul(t.WallLight, 0.45f));
    }
    if (layout.Type == RoomType::Start) c.Ring(160, 88, 20, Mul(t.Accent, 0.18f), 1.0f);
}

// Darkens the four floor pixels next to each wall, fading inward from 0.38 to 0.14 along the top
// and bottom and from 0.34 to 0.13 along the sides. It blends, so the floor pattern stays visible,
// and it skips the door spans.
void RoomArt::DrawEdgeShadow(Canvas& c, const RoomLayout& layout, const DepthTheme& t) {
    constexpr Rgba black{0, 0, 0, 255};
    for (int i = 0; i < 4; ++i) {
        const float w = 0.38f - 0.08f * static_cast<float>(i);
        for (int x = 18; x <= 301; ++x) {
            if (IsDoorColumn(layout, x, true)) continue;
            c.BlendPixel(x, 16 + i, black, w);
            c.BlendPixel(x, 159 - i, black, w);
        }
    }
    for (int i = 0; i < 4; ++i) {
        const float w = 0.34f - 0.07f * static_cast<float>(i);
        // Starts and stops inside the four rows already shaded above and below, so no corner pixel
        // is darkened twice.
        for (int y = 20; y <= 155; ++y) {
            if (IsDoorRow(layout, y)) continue;
            c.BlendPixel(16 + i, y, black, w);
            c.BlendPixel(303 - i, y, black, w);
        }
    }
    // Solid fills that replace the outermost shadow row, so they must follow the loops. They also
    // run across the door columns.
    c.FillRect(17, 16, 286, 1, Mul(t.WallLight, 0.25f));
    c.FillRect(17, 159, 286, 1, Mul(t.WallLight, 0.2f));
}

// The row is tested first, so a torch in a corner counts as a north or south one. Tile column 4 in
// the top row gives (72, 14). On the sides, any column other than 0 is taken as the east wall.
Vec2 RoomArt::TorchPos(const RoomLayout&, const TorchSpec& torch) {
    if (torch.Ty == 0) return Vec2(static_cast<float>(16 * torch.Tx + 8), 14.0f);
    if (torch.Ty == RoomLayout::H - 1) return Vec2(static_cast<float>(16 * torch.Tx + 8), 150.0f);
    return Vec2(torch.Tx == 0 ? 16.0f : 294.0f, static_cast<float>(16 * torch.Ty + 8));
}

// The parts overlap on purpose: the cup hides the top of the pole, the embers the top of the cup,
// and the foot shadow crosses the pole one pixel above its end.
void RoomArt::DrawTorchBase(Canvas& c, int cx, int cy, const TorchSpec&) {
    c.FillRect(cx + 3, cy + 5, 2, 9, Rgba(28, 24, 26, 255));   // pole
    c.FillRect(cx + 2, cy + 3, 4, 3, Rgba(74, 56, 40, 255));   // cup
    c.FillRect(cx + 3, cy + 2, 2, 2, Palette::Orange);         // embers
    c.FillRect(cx + 1, cy + 12, 6, 1, Rgba(12, 10, 12, 255));  // foot shadow
}

void RoomArt::DrawBossEmblem(Canvas& c, const DepthTheme& t) {
    c.Ring(160, 88, 54, Mul(t.Accent, 0.45f), 0.42f);
    c.Ring(160, 88, 48, Mul(t.Accent, 0.28f), 0.42f);
    const Rgba spoke = Mul(t.Accent, 0.25f);
    // Twelve spokes 30 degrees apart, running from radius 30 to 52 around the room's centre. The
    // first goes from (190, 88) to (212, 88).
    for (int k = 0; k < 12; ++k) {
        const double th = static_cast<double>(static_cast<float>(k) * Util::Tau / 12.0f);
        const double cs = std::cos(th), sn = std::sin(th);
        c.DrawLine(160 + static_cast<int>(cs * 30.0), 88 + static_cast<int>(sn * 30.0),
                   160 + static_cast<int>(cs * 52.0), 88 + static_cast<int>(sn * 52.0), spoke, 0.42f);
    }
    c.Ring(160, 88, 22, Mul(t.Accent, 0.35f), 0.38f);
}

// The accent colour chosen first stands for stairs, the one type Bake passes here that has no
// branch below. The three rings use a smaller colour factor towards the centre.
void RoomArt::DrawRoomMark(Canvas& c, const DepthTheme& t, RoomType type) {
    Rgba m = t.Accent;
    if (type == RoomType::Treasure)
        m = Palette::Gold;
    else if (type == RoomType::Shop)
        m = Palette::Energy;
    else if (type == RoomType::Shrine)
        m = Palette::Purple;
    c.Ring(160, 88, 26, Mul(m, 0.25f), 0.9f);
    c.Ring(160, 88, 20, Mul(m, 0.2f), 0.9f);
    c.Ring(160, 88, 14, Mul(m, 0.15f), 0.9f);
}

}  // namespace Halvane::Core::Rendering
