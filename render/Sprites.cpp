/*
 * Builds the game's small pictures in code and hands them out by const reference. Two routes lead
 * to a Sprite: rows of characters looked up in a letter palette, and shapes painted on a
 * transparent Canvas whose bytes are then copied. The first accessor call builds the whole
 * catalogue, palette first because the character art reads it; later calls return parts of that
 * same object. In painted pictures order matters, since a later shape covers an earlier one.
 * MakeHeart and MakeGear work without the catalogue and paint a new sprite on each call.
 */
#include "render/Sprites.hpp"

#include <string>
#include <vector>

#include "render/Canvas.hpp"
#include "render/Palette.hpp"

namespace Halvane::Core::Rendering {

namespace {

using Rows = std::vector<std::string>;

// Everything the catalogue holds, made in one pass the first time any sprite is asked for.
struct Catalogue {
    // Filled before any character art is read. A letter missing here leaves its pixels transparent
    // instead of failing, so a slip in the art shows up as a hole.
    std::map<char, Rgba> Pal;
    // Index 0 is the standing frame and index 1 the one with the legs apart, in all three
    // directions.
    std::array<Sprite, 2> PlayerDown;
    std::array<Sprite, 2> PlayerUp;
    // Faces right. The catalogue holds no left-facing frames; Sprite::Flipped gives the mirror
    // image.
    std::array<Sprite, 2> PlayerSide;
    // Sizes differ by kind, from 14 × 12 for the Crawler to 40 × 38 for the AbyssCore, so W and H
    // have to be read from the sprite.
    Sprite Crawler, Sentry, Drifter, Brute, Warden, Charger, Bomber, Splitter, Colossus, AbyssCore;
    Sprite Crate, Barrel, Chest, Altar, Pedestal, Stairs, Core, Torch;
    std::array<Sprite, Sprites::BulletCount> Bullets;
    Sprite HeartPickup, ScrapPickup;
    Sprite HeartIcon, HeartEmptyIcon, ScrapIcon, DepthIcon, SkullIcon, DashIcon, AttackIcon, ShardIcon;
    // The index is the number of the BoonId, because DrawBoonIcon casts it straight to that enum.
    std::array<Sprite, Sprites::BoonIconCount> BoonIcons;
    // The index is the place in the list of BuildSkillIcons; reordering that list changes which
    // picture an index means.
    std::array<Sprite, Sprites::SkillIconCount> SkillIcons;
};

// A transparent scratch surface of sprite size; procedural pictures are painted into it and then baked.
Canvas New(int w, int h) {
    // Cleared to alpha 0, so a pixel that no shape touches becomes a hole in the finished sprite
    // and the background shows through it.
    Canvas c(w, h);
    c.Clear(Rgba(0, 0, 0, 0));
    return c;
}

// A sprite holding a copy of the canvas's bytes.
Sprite Bake(const Canvas& c) { return Sprite(c.W, c.H, c.Pixels); }

// ---------------------------------------------------------------------------------------------------------
// The character-art palette.

void BuildPalette(Catalogue& k) {
    // Writes with operator[], so a letter given twice keeps its last colour. Case counts: 'a' and
    // 'A' are separate entries.
    auto P = [&k](char c, Rgba col) { k.Pal[c] = col; };
    P('.', Rgba(0, 0, 0, 0));
    P('#', Rgba(10, 9, 12, 255));      // outline
    // The colours are written out as numbers even where they equal a named one: 'a' matches
    // Palette::PlayerSkin, 'c' PlayerHair, 'e' PlayerSuitDark and 'g' PlayerGoggles. A change in
    // Palette does not reach them, so the character art keeps its shade until the letter is
    // changed too.
    P('a', Rgba(238, 178, 116, 255));  // skin
    P('b', Rgba(196, 126, 78, 255));
    P('c', Rgba(74, 48, 38, 255));     // hair
    P('d', Rgba(224, 104, 62, 255));   // suit
    P('e', Rgba(148, 62, 40, 255));    // suit shade
    P('f', Rgba(60, 68, 82, 255));     // boots
    P('g', Rgba(111, 227, 214, 255));  // goggles
    P('h', Rgba(178, 186, 192, 255));
    P('i', Rgba(128, 138, 146, 255));
    P('j', Rgba(70, 78, 86, 255));
    P('k', Rgba(138, 88, 54, 255));
    P('l', Rgba(86, 54, 38, 255));
    P('m', Rgba(255, 255, 255, 255));
    P('n', Rgba(232, 226, 205, 255));
    P('o', Rgba(186, 143, 240, 255));
    P('p', Rgba(232, 105, 90, 255));
    P('q', Rgba(255, 207, 92, 255));
    P('r', Rgba(255, 145, 74, 255));
    P('s', Rgba(143, 227, 168, 255));
    P('t', Rgba(44, 118, 118, 255));
    P('u', Rgba(20, 24, 32, 255));
    P('v', Rgba(52, 60, 72, 255));
    P('w', Rgba(255, 98, 74, 255));  // eye red
    P('x', Rgba(198, 186, 152, 255));
    P('y', Rgba(120, 98, 150, 255));
    P('z', Rgba(255, 220, 160, 255));
    P('A', Rgba(100, 180, 170, 255));
    P('B', Rgba(30, 36, 44, 255));
}

// ---------------------------------------------------------------------------------------------------------
// The player: 16 × 16 frames, all variations of the front view.

void BuildPlayer(Catalogue& k) {
    // Needs the finished palette. FromRows takes the longest row as the width, so one row with a
    // character too many would widen the whole frame to 17.
    auto M = [&k](const Rows& rows) { return Sprite::FromRows(rows, k.Pal); };
    // The base of all six frames: the other directions copy these rows and replace some of them,
    // so an edit here also shows in the rows they keep.
    const Rows down0 = {
        "................",  //
        "......####......",  //
        ".....#cccc#.....",  //
        ".....#cccc#.....",  //
        ".....#aaaa#.....",  //
        ".....#agga#.....",  //
        ".....#aaaaa#....",  //
        "......#aaa#.....",  //
        "....#dddddd#....",  //
        "...#dddeeddd#...",  //
        "...#dddeeddd#...",  //
        "...#dddeeddd#...",  //
        "....#dddddd#....",  //
        "....#ff##ff#....",  //
        "....#ff##ff#....",  //
        ".....##..##.....",  //
    };
    // Legs apart, the second frame of every direction.
    auto legsApart = [](Rows rows) {
        // The rows came in by value, so the caller's standing frame is untouched. Only the last
        // two rows change, which keeps head and body still between the two frames.
        rows[14] = "...#ff#..#ff#...";
        rows[15] = "...#ff....#ff#..";
        return rows;
    };

    // Rows 0–3, 8, 10 and 12–15 stay as in the front view.
    Rows up0 = down0;  // back of the head, suit seam
    up0[4] = up0[5] = up0[6] = ".....#cccc#.....";
    up0[7] = "......#cc#......";
    up0[9] = "...#ddd##ddd#...";
    up0[11] = "...#dddddddd#...";

    // Only rows 0–2, the top of the head, are kept from the front view.
    Rows side0 = down0;  // profile facing right, the body one row higher
    side0[3] = "....#cccaaa#....";
    side0[4] = "....#caggga#....";
    side0[5] = "....#caaaaa#....";
    side0[6] = ".....#caaa#.....";
    side0[7] = "....#dddddd#....";
    side0[8] = side0[9] = side0[10] = "...#dddddeed#...";
    side0[11] = "....#dddddd#....";
    side0[12] = side0[13] = "....#ff##ff#....";
    // With the body a row higher the soles land on row 14 and row 15 is empty. legsApart rewrites
    // both rows, so the second profile frame reaches down to row 15 while the first ends on row
    // 14.
    side0[14] = ".....##..##.....";
    side0[15] = "................";

    k.PlayerDown = {M(down0), M(legsApart(down0))};
    k.PlayerUp = {M(up0), M(legsApart(up0))};
    k.PlayerSide = {M(side0), M(legsApart(side0))};
}

// ---------------------------------------------------------------------------------------------------------
// Enemies. The three small ones are character art; the rest are painted.

Sprite BuildBrute() {
    // Much of the painted art uses one technique: a block in the outline colour, then a block one
    // pixel smaller on each side, which leaves a 1 px rim. Here the body's outline covers columns
    // 5–17 and its rust columns 6–16.
    const Rgba outline(10, 9, 12, 255);
    const Rgba rust(138, 88, 54, 255);
    const Rgba darkRust(88, 54, 38, 255);
    const Rgba steel(120, 124, 132, 255);
    const Rgba darkSteel(62, 64, 72, 255);
    const Rgba red(255, 90, 70, 255);
    // Mirrored about column 11: a block of width w at x has its twin at 23 − x − w. The left
    // shoulder, 6 wide at 1, gives 16 for the right one. Column 0 stays clear.
    Canvas c = New(22, 20);
    // legs
    c.FillRect(6, 15, 4, 5, outline);
    // The legs start on row 15, the row of the body's bottom rim, so the body painted next joins
    // them without a gap.
    c.FillRect(13, 15, 4, 5, outline);
    c.FillRect(7, 16, 2, 3, darkSteel);
    c.FillRect(14, 16, 2, 3, darkSteel);
    // body
    c.FillRect(5, 7, 13, 9, outline);
    c.FillRect(6, 8, 11, 7, rust);
    c.FillRect(6, 8, 11, 2, Rgba(170, 112, 66, 255));
    c.FillRect(8, 10, 7, 5, darkRust);
    c.FillRect(10, 11, 3, 3, steel);
    // shoulders
    c.FillRect(1, 8, 6, 6, outline);
    // Painted after the body, the shoulders cover its edge columns: 5–6 on the left and 16–17 on
    // the right.
    c.FillRect(2, 9, 4, 4, darkSteel);
    c.FillRect(2, 9, 4, 1, steel);
    c.FillRect(16, 8, 6, 6, outline);
    c.FillRect(17, 9, 4, 4, darkSteel);
    c.FillRect(17, 9, 4, 1, steel);
    // fists
    c.FillRect(2, 13, 4, 5, outline);
    // The fists share row 13 with the bottom rim of the shoulders, so one outline row separates
    // them instead of two.
    c.FillRect(17, 13, 4, 5, outline);
    c.FillRect(3, 14, 2, 3, darkSteel);
    c.FillRect(18, 14, 2, 3, darkSteel);
    // head
    c.FillRect(8, 2, 7, 6, outline);
    // The head's outline ends on row 7, the body's top rim. It comes after the body, so moving it
    // down would hide the lit rust from row 8 on.
    c.FillRect(9, 3, 5, 4, darkSteel);
    c.FillRect(10, 4, 3, 1, red);
    c.FillRect(9, 5, 5, 1, Rgba(40, 30, 30, 255));
    c.FillRect(9, 2, 1, 1, Palette::Gold);
    c.FillRect(13, 2, 1, 1, Palette::Gold);
    // The twin of this pixel would be column 10, which stays dark: the one spot where the figure
    // is not mirrored.
    c.FillRect(12, 6, 1, 1, red);
    return Bake(c);
}

// Column x pairs with 31 − x. The parts go on from back to front, so the head hides the inner ends
// of the shoulder plates and horns, and the chest plate lies over the robe. Reordering the blocks
// would bring those hidden ends to the front.
Sprite BuildWarden() {
    const Rgba outline(22, 18, 30, 255);
    const Rgba robe(58, 42, 74, 255);
    const Rgba robeLight(86, 62, 104, 255);
    const Rgba steel(120, 124, 140, 255);
    const Rgba darkSteel(62, 62, 78, 255);
    const Rgba red(255, 88, 72, 255);
    const Rgba gold = Palette::Gold;
    Canvas c = New(32, 30);
    // The robe widens by a pixel on each side every third row; every fourth row is a lighter fold.
    for (int y = 12; y <= 28; ++y) {
        // Integer division gives step 0 for rows 12–14 and step 5 for rows 27–28. The left edge
        // moves out by step while the width grows by twice that, so the robe goes from columns
        // 9–22 at the top to 4–27 at the bottom.
        const int step = (y - 12) / 3;
        c.FillRect(9 - step, y, 14 + 2 * step, 1, y % 4 == 0 ? robeLight : robe);
    }
    // Narrower than the robe at this height: it covers columns 7–24 and adds row 29, while the
    // robe's outer columns on rows 27 and 28 stay as painted.
    c.FillRect(7, 27, 18, 3, outline);  // hem
    // shoulder plates
    c.FillRect(4, 10, 8, 5, outline);
    c.FillRect(5, 11, 6, 3, darkSteel);
    c.FillRect(5, 11, 6, 1, steel);
    c.FillRect(20, 10, 8, 5, outline);
    c.FillRect(21, 11, 6, 3, darkSteel);
    c.FillRect(21, 11, 6, 1, steel);
    // arms: six 2 × 2 links a side, dropping a pixel on every other link
    for (int i = 0; i < 6; ++i) {
        // Gives rows 15, 17, 20, 22, 25 and 27: i / 2 skips a row after each pair of links. The
        // hands start on row 25 and, painted next, cover the last two links.
        const int y = 15 + 2 * i + i / 2;
        c.FillRect(4, y, 2, 2, steel);
        c.FillRect(26, y, 2, 2, steel);
    }
    // hands at the bottom corners
    c.FillRect(1, 25, 5, 5, darkSteel);
    c.FillRect(2, 27, 3, 3, steel);
    c.FillRect(26, 25, 5, 5, darkSteel);
    c.FillRect(27, 27, 3, 3, steel);
    // horns
    c.FillRect(8, 4, 2, 2, darkSteel);
    // This block spans columns 9–10. The head, painted later, starts at column 10 and hides half
    // of it, so the horn seems to grow from behind.
    c.FillRect(9, 5, 2, 2, darkSteel);
    c.FillRect(7, 3, 2, 2, darkSteel);
    c.FillRect(7, 2, 2, 1, gold);
    c.FillRect(23, 3, 2, 2, darkSteel);
    c.FillRect(22, 4, 2, 2, darkSteel);
    c.FillRect(21, 5, 2, 2, darkSteel);
    c.FillRect(23, 2, 2, 1, gold);
    // head
    c.FillRect(10, 4, 12, 9, darkSteel);
    // The head's rim is darkSteel, not the outline colour, so the visor is the darkest part of the
    // face.
    c.FillRect(11, 5, 10, 7, steel);
    c.FillRect(12, 7, 8, 3, outline);  // visor
    // The eyes lie on row 8, the middle of the three visor rows, which leaves a dark row above and
    // below them.
    c.FillRect(13, 8, 2, 1, red);
    c.FillRect(17, 8, 2, 1, red);
    c.FillRect(14, 11, 4, 1, gold);  // mouth
    // chest plate with its amber core
    c.FillRect(11, 14, 10, 7, outline);
    // Nested blocks: the plate fills the inside of its rim, the amber block covers rows 16–18, and
    // the gold line sits on the middle one, row 17.
    c.FillRect(12, 15, 8, 5, darkSteel);
    c.FillRect(14, 16, 4, 3, Rgba(140, 88, 40, 255));
    c.FillRect(15, 17, 2, 1, gold);
    return Bake(c);
}

// Column x pairs with 15 − x, apart from the one bright pixel in the face. The legs go first, with
// their top row on the body's bottom rim at row 10.
Sprite BuildCharger() {
    const Rgba outline(14, 9, 10, 255);
    const Rgba darkRed(156, 62, 48, 255);
    const Rgba red(212, 92, 58, 255);
    const Rgba horn(220, 186, 120, 255);
    Canvas c = New(16, 14);
    // legs under the shell
    c.FillRect(4, 10, 1, 3, outline);
    c.FillRect(7, 10, 2, 3, outline);
    c.FillRect(11, 10, 1, 3, outline);
    // body
    c.FillRect(3, 5, 10, 6, outline);
    c.FillRect(4, 6, 8, 4, darkRed);
    c.FillRect(4, 6, 8, 1, red);
    // side lobes with horns
    c.FillRect(1, 6, 3, 4, outline);
    // The lobes overlap the body's rim at columns 3 and 12, so the two outlines merge into one.
    c.FillRect(12, 6, 3, 4, outline);
    c.FillRect(2, 7, 1, 2, horn);
    c.FillRect(13, 7, 1, 2, horn);
    // head
    c.FillRect(6, 2, 4, 4, outline);
    c.FillRect(7, 3, 2, 2, red);
    // Covers only the right half of the face's top row, columns 7–8 being red.
    c.FillRect(8, 3, 1, 1, Palette::Danger);
    // tusks at the far left and right
    c.FillRect(0, 8, 2, 1, horn);
    // Each tusk is two pixels: one replaces the lobe's rim and one reaches the sprite's edge,
    // columns 0–1 and 14–15. Painted before the lobes, the inner pixel would vanish.
    c.FillRect(14, 8, 2, 1, horn);
    return Bake(c);
}

// Two discs with one centre, radius 6 and then 5, leave a rim about a pixel wide. The band, fuse
// and feet are laid over them, so the discs must come first.
Sprite BuildBomber() {
    const Rgba outline(16, 10, 12, 255);
    const Rgba brass(122, 84, 42, 255);
    const Rgba darkBrass(72, 52, 34, 255);
    const Rgba light(206, 150, 74, 255);
    const Rgba spark(255, 186, 80, 255);
    const Rgba highlight(190, 140, 82, 255);
    Canvas c = New(16, 16);
    c.FillCircle(8, 9, 6, outline, 1.0f);
    c.FillCircle(8, 9, 5, brass, 1.0f);
    c.FillRect(3, 8, 10, 2, darkBrass);
    // fuse, its glowing tip and the spark
    c.FillRect(7, 3, 2, 3, darkBrass);
    // The fuse climbs from rows 3–5 to this tip on row 2 and the spark on row 1, which sits one
    // column to the right of the fuse.
    c.FillRect(7, 2, 2, 1, light);
    c.FillRect(9, 1, 1, 1, spark);
    c.FillRect(5, 5, 2, 1, highlight);
    // feet
    c.FillRect(4, 14, 3, 2, outline);
    // The feet end on row 15, the last of the sprite, so there is no room to move them down.
    c.FillRect(9, 14, 3, 2, outline);
    return Bake(c);
}

// Built like the Bomber from two discs, radius 7 and 6. The added parts pair column x with 19 − x.
Sprite BuildSplitter() {
    const Rgba outline(16, 10, 18, 255);
    const Rgba violet(92, 74, 112, 255);
    const Rgba lightViolet(134, 104, 154, 255);
    const Rgba glow(255, 206, 120, 255);
    Canvas c = New(20, 18);
    c.FillCircle(10, 10, 7, outline, 1.0f);
    c.FillCircle(10, 10, 6, violet, 1.0f);
    c.FillRect(4, 8, 12, 2, lightViolet);
    // head with its glowing eye
    c.FillRect(7, 5, 6, 4, outline);
    // The head's outline spans rows 5–8 and so covers the middle of the band's upper row; only row
    // 8's ends, columns 4–6 and 13–15, still show it.
    c.FillRect(8, 6, 4, 2, lightViolet);
    c.FillRect(9, 6, 2, 1, glow);
    // stubby arms
    c.FillRect(1, 10, 3, 3, outline);
    c.FillRect(16, 10, 3, 3, outline);
    // nubs round the top, where it will split
    c.FillRect(5, 4, 2, 2, lightViolet);
    c.FillRect(13, 4, 2, 2, lightViolet);
    c.FillRect(3, 7, 2, 2, lightViolet);
    c.FillRect(15, 7, 2, 2, lightViolet);
    return Bake(c);
}

// Column x pairs with 35 − x. Several parts overlap by a row or more so that their outlines join,
// and some details are held back until the parts that would cover them are down.
Sprite BuildColossus() {
    const Rgba outline(12, 10, 12, 255);
    const Rgba stone(106, 108, 116, 255);
    const Rgba darkStone(58, 58, 66, 255);
    const Rgba ember(210, 100, 36, 255);
    Canvas c = New(36, 32);
    // legs
    c.FillRect(10, 26, 7, 6, outline);
    c.FillRect(19, 26, 7, 6, outline);
    // These shins fill rows 29–30 only; the two rows above belong to the knees, which are painted
    // near the end.
    c.FillRect(11, 29, 5, 2, darkStone);
    c.FillRect(20, 29, 5, 2, darkStone);
    // body
    c.FillRect(8, 12, 20, 16, outline);
    // Leaves the 1 px rim, then takes three stone panels: two at the chest and one across the
    // belly on rows 23–25.
    c.FillRect(9, 13, 18, 14, darkStone);
    c.FillRect(10, 14, 4, 5, stone);
    c.FillRect(22, 14, 4, 5, stone);
    c.FillRect(10, 23, 16, 3, stone);
    // chest port holding the ember core
    c.FillRect(14, 15, 8, 7, Rgba(38, 34, 38, 255));
    // The ember leaves one pixel of the dark port round it, and the gold spot lies on its middle
    // row, 18.
    c.FillRect(15, 16, 6, 5, ember);
    c.FillRect(17, 18, 2, 1, Palette::Gold);
    // arms
    c.FillRect(2, 13, 7, 14, outline);
    // The arms lap over the body's rim by one column, 8 on the left and 27 on the right, so they
    // look attached.
    c.FillRect(3, 14, 5, 12, darkStone);
    c.FillRect(27, 13, 7, 14, outline);
    c.FillRect(28, 14, 5, 12, darkStone);
    // head
    c.FillRect(10, 3, 16, 11, outline);
    // The head reaches down to row 13 and covers the body's top two rows. Its rim there separates
    // the face from the chest.
    c.FillRect(11, 4, 14, 9, stone);
    c.FillRect(12, 6, 12, 3, Rgba(30, 28, 30, 255));  // visor
    c.FillRect(14, 7, 2, 1, Palette::Danger);
    c.FillRect(20, 7, 2, 1, Palette::Danger);
    c.FillRect(15, 10, 6, 1, Palette::Gold);  // mouth
    // knees
    c.FillRect(11, 27, 5, 2, stone);
    // The knees lie on rows 27–28. The body's bottom rim is on row 27, so they have to follow the
    // body or lose their upper half.
    c.FillRect(20, 27, 5, 2, stone);
    // shoulder spikes, ember streaks at the far corners
    c.FillRect(0, 8, 8, 6, outline);
    // The spikes fill columns 0–7 and 28–35, the full width of the sprite, and share row 13 with
    // the top rim of the arms.
    c.FillRect(1, 9, 6, 4, darkStone);
    c.FillRect(1, 9, 2, 1, ember);
    c.FillRect(28, 8, 8, 6, outline);
    c.FillRect(29, 9, 6, 4, darkStone);
    c.FillRect(33, 9, 2, 1, ember);
    return Bake(c);
}

// Discs of shrinking radius round (20, 19), each leaving a ring of the one before: 15, 13, 9, 6,
// 3. Painted in the opposite order, only the largest would remain. The fins and edge nodes mirror
// both ways, column x with 39 − x and row y with 37 − y.
Sprite BuildAbyssCore() {
    const Rgba outline(8, 8, 14, 255);
    const Rgba deepViolet(52, 40, 78, 255);
    const Rgba violet(88, 64, 122, 255);
    const Rgba coreDark(24, 18, 34, 255);
    Canvas c = New(40, 38);
    c.FillCircle(20, 19, 15, outline, 1.0f);
    c.FillCircle(20, 19, 13, deepViolet, 1.0f);
    c.FillCircle(20, 19, 9, violet, 1.0f);
    c.FillCircle(20, 19, 6, coreDark, 1.0f);
    c.FillCircle(20, 19, 3, Palette::Energy, 1.0f);
    // the bar through the middle
    c.FillRect(8, 17, 24, 3, outline);
    // The bar crosses the smallest disc: its outline rows 17 and 19 cut through the disc in dark,
    // while this line on row 18 carries the Energy colour from column 9 to 30.
    c.FillRect(9, 18, 22, 1, Palette::Energy);
    // fins at the corners
    c.FillRect(3, 4, 6, 3, violet);
    c.FillRect(31, 4, 6, 3, violet);
    c.FillRect(3, 31, 6, 3, violet);
    c.FillRect(31, 31, 6, 3, violet);
    // eyes and mouth
    c.FillRect(15, 9, 4, 3, Palette::Gold);
    c.FillRect(21, 9, 4, 3, Palette::Gold);
    // The pupils lie on the middle row of the three-row eyes and leave gold at either side.
    c.FillRect(16, 10, 2, 1, outline);
    c.FillRect(22, 10, 2, 1, outline);
    c.FillRect(18, 27, 4, 3, Palette::Gold);
    // energy nodes at the four edges
    c.FillRect(0, 18, 2, 2, Palette::Energy);
    c.FillRect(38, 18, 2, 2, Palette::Energy);
    c.FillRect(19, 0, 2, 2, Palette::Energy);
    c.FillRect(19, 36, 2, 2, Palette::Energy);
    return Bake(c);
}

// Needs the palette for the three character sprites. The painted ones take their colours from
// constants and do not depend on it.
void BuildEnemies(Catalogue& k) {
    auto M = [&k](const Rows& rows) { return Sprite::FromRows(rows, k.Pal); };
    k.Crawler = M({
        "..............",  //
        "....##..##....",  //
        "...#kk##kk#...",  //
        "..#kkkkkkkk#..",  //
        ".#kkwkkkkkk#..",  //
        ".#kkkkkkkkk#..",  //
        ".#kkkkkkkk#...",  //
        "..#kkkkkkk#...",  //
        "...#kkkkk#....",  //
        "..#..#.#..#...",  //
        ".#....#....#..",  //
        "..............",  //
    });
    // Blank rows count towards the size: the ink ends on row 14, but the three empty rows below
    // make the sprite 14 × 18. Deleting them would change H and with it any placement worked out
    // from the height.
    k.Sentry = M({
        "..............",  //
        "......##......",  //
        ".....#ii#.....",  //
        "....#iiii#....",  //
        "....#iwwi#....",  //
        "....#iiii#....",  //
        ".....#ii#.....",  //
        ".....#ii#.....",  //
        ".....#jj#.....",  //
        "....#jjjj#....",  //
        "...#jjjjjj#...",  //
        "..#jj....jj#..",  //
        "..#j......j#..",  //
        ".#jj......jj#.",  //
        ".#j........j#.",  //
        "..............",  //
        "..............",  //
        "..............",  //
    });
    // The ink begins on the very first row and ends on the last but one, so the picture sits a
    // little high in its 14 × 14 box.
    k.Drifter = M({
        "......##......",  //
        ".....#oo#.....",  //
        "....#oooo#....",  //
        "...#oooooo#...",  //
        "..#oooooooo#..",  //
        "..#oowwoooo#..",  //
        "..#oooooooo#..",  //
        "...#oooooo#...",  //
        "....#oooo#....",  //
        ".....#oo#.....",  //
        "......##......",  //
        "....##..##....",  //
        "...#......#...",  //
        "..............",  //
    });
    k.Brute = BuildBrute();
    k.Warden = BuildWarden();
    k.Charger = BuildCharger();
    k.Bomber = BuildBomber();
    k.Splitter = BuildSplitter();
    k.Colossus = BuildColossus();
    k.AbyssCore = BuildAbyssCore();
}

// ---------------------------------------------------------------------------------------------------------
// Props.

Sprite BuildCrate() {
    // The outline leaves a clear pixel on all four sides of the 16 × 14 box; the wood fills its
    // inside, columns 2–13 and rows 2–11.
    const Rgba outline(12, 10, 12, 255);
    const Rgba darkWood(92, 58, 38, 255);
    Canvas c = New(16, 14);
    c.FillRect(1, 1, 14, 12, outline);
    c.FillRect(2, 2, 12, 10, Rgba(138, 88, 54, 255));
    c.FillRect(2, 2, 12, 1, Rgba(176, 122, 74, 255));  // top highlight
    c.FillRect(2, 3, 1, 9, Rgba(168, 114, 68, 255));   // left highlight
    // Light on the top and left, dark on the right and bottom: the same shading as the Barrel's,
    // with its lit left side.
    c.FillRect(13, 3, 1, 9, darkWood);
    c.FillRect(3, 11, 11, 1, darkWood);
    // braces
    const Rgba brace(128, 112, 84, 255);
    // The braces run corner to corner of the inner wood. Their ends, (3, 3), (12, 10), (12, 3) and
    // (3, 10), lie under the corner plates, which therefore must come after them.
    c.DrawLine(3, 3, 12, 10, brace, 1.0f);
    c.DrawLine(12, 3, 3, 10, brace, 1.0f);
    // corner plates and the stud
    c.FillRect(2, 2, 2, 2, darkWood);
    c.FillRect(12, 2, 2, 2, darkWood);
    c.FillRect(2, 10, 2, 2, darkWood);
    c.FillRect(12, 10, 2, 2, darkWood);
    c.FillRect(7, 5, 2, 2, Palette::Gold);
    return Bake(c);
}

// FillRect overwrites and does not blend, so the stain replaces the wood and part of the first
// hoop, and what lies behind the barrel shows through it. It also splits rows 4–6 into runs: row 5
// is opaque at [2, 4), translucent at [4, 7) and opaque again at [7, 10).
Sprite BuildBarrel() {
    Canvas c = New(12, 16);
    c.FillRect(2, 1, 8, 14, Rgba(12, 10, 12, 255));
    c.FillRect(3, 2, 6, 12, Rgba(132, 84, 52, 255));   // staves
    c.FillRect(3, 2, 1, 12, Rgba(164, 108, 66, 255));  // lit left side
    c.FillRect(8, 2, 1, 12, Rgba(88, 54, 36, 255));    // dark right line
    // Three hoops of two rows each, on rows 3–4, 7–8 and 11–12. The first block spans the whole
    // barrel, rim included; the second lights the upper row but leaves one darker pixel at both
    // ends.
    for (const int y : {3, 7, 11}) {
        c.FillRect(2, y, 8, 2, Rgba(108, 100, 82, 255));
        c.FillRect(3, y, 6, 1, Rgba(160, 150, 120, 255));
    }
    // The stain keeps its alpha in the sprite: the one translucent patch in the catalogue.
    c.FillRect(4, 4, 3, 3, Rgba(56, 38, 28, 160));
    c.FillRect(5, 8, 1, 2, Rgba(56, 38, 28, 255));
    return Bake(c);
}

// The straps run over lid and body alike, rows 4–12, so both have to be down before them.
Sprite BuildChest() {
    Canvas c = New(18, 15);
    c.FillRect(1, 3, 16, 11, Rgba(12, 10, 12, 255));
    c.FillRect(2, 4, 14, 4, Rgba(148, 96, 46, 255));  // lid
    c.FillRect(2, 4, 14, 1, Rgba(186, 126, 62, 255));
    c.FillRect(2, 8, 14, 5, Rgba(120, 76, 40, 255));   // body
    c.FillRect(2, 8, 14, 1, Rgba(170, 112, 54, 255));  // band
    c.FillRect(4, 4, 2, 9, Rgba(88, 54, 30, 255));     // straps
    c.FillRect(12, 4, 2, 9, Rgba(88, 54, 30, 255));
    // The plate covers rows 7–11 and so bridges the seam: row 7 belongs to the lid, row 8 and
    // below to the body.
    c.FillRect(7, 7, 4, 5, Palette::Gold);           // lock plate
    c.FillRect(8, 9, 2, 2, Rgba(120, 80, 30, 255));  // keyhole
    return Bake(c);
}

// Stacked from the ground up, each outline overlapping the one below by a row: the step meets the
// base on row 17, the pillar meets the step on row 14, and the slab meets the pillar on row 5.
// Moving one part by a row opens a gap or a double rim. Column x pairs with 17 − x.
Sprite BuildAltar() {
    const Rgba outline(12, 10, 12, 255);
    const Rgba stone(70, 78, 86, 255);
    const Rgba darkStone(48, 52, 60, 255);
    Canvas c = New(18, 21);
    // base and steps
    c.FillRect(2, 17, 14, 3, outline);
    c.FillRect(3, 18, 12, 1, darkStone);
    c.FillRect(4, 14, 10, 4, outline);
    c.FillRect(5, 15, 8, 2, stone);
    // Replaces the lower of the step's two stone rows, which reads as a shaded edge.
    c.FillRect(5, 16, 8, 1, darkStone);
    // pillar
    c.FillRect(6, 5, 6, 10, outline);
    c.FillRect(7, 6, 4, 8, stone);
    // Darkens the last of the pillar's four stone columns, so the light comes from the left.
    c.FillRect(10, 6, 1, 8, darkStone);
    // top slab with its gold rim and a violet line
    c.FillRect(4, 3, 10, 3, outline);
    c.FillRect(5, 4, 8, 1, Palette::Gold);
    c.FillRect(5, 3, 8, 1, Rgba(120, 98, 150, 255));
    c.FillRect(3, 15, 1, 2, Palette::Gold);  // side marks
    c.FillRect(14, 15, 1, 2, Palette::Gold);
    // the crystal on top and its spot in the pillar
    c.FillRect(8, 1, 2, 2, Palette::Energy);
    c.FillRect(8, 9, 2, 2, Palette::Energy);
    return Bake(c);
}

// Three panels fill the inside of the outline without a gap: the screen on rows 3–9, the shelf on
// 10–11 and the lower body on 12–19. A change in one height has to be taken from a neighbour.
Sprite BuildPedestal() {
    Canvas c = New(18, 22);
    c.FillRect(1, 2, 16, 19, Rgba(12, 10, 12, 255));
    c.FillRect(2, 3, 14, 7, Rgba(48, 54, 64, 255));  // screen
    c.FillRect(3, 4, 12, 5, Rgba(28, 42, 48, 255));
    c.FillRect(4, 5, 8, 1, Palette::Energy);
    c.FillRect(4, 7, 6, 1, Rgba(70, 120, 120, 255));
    c.FillRect(2, 10, 14, 2, Rgba(86, 94, 104, 255));  // shelf
    c.FillRect(2, 12, 14, 8, Rgba(56, 62, 72, 255));   // lower body
    c.FillRect(4, 14, 6, 2, Rgba(36, 40, 48, 255));    // slots
    c.FillRect(4, 17, 6, 2, Rgba(36, 40, 48, 255));
    c.FillRect(13, 12, 2, 1, Palette::Gold);  // coin slot
    return Bake(c);
}

// The dark opening at the bottom comes late because it cuts through the Energy line on row 20 and
// the outline on row 21.
Sprite BuildStairs() {
    Canvas c = New(26, 24);
    c.FillRect(2, 4, 22, 18, Rgba(12, 10, 12, 255));
    c.FillRect(3, 5, 20, 16, Rgba(40, 36, 34, 255));
    // Each step starts 4 columns further right, 3 rows lower and 4 px shorter: columns 5–20, 9–20,
    // 13–20 and 17–20 on rows 7, 10, 13 and 16. Start plus width is 21 for all four, so they share
    // their right edge.
    for (int s = 0; s < 4; ++s) c.FillRect(5 + 4 * s, 7 + 3 * s, 16 - 4 * s, 2, Rgba(110, 80, 52, 255));
    c.FillRect(3, 5, 20, 1, Palette::Gold);
    c.FillRect(3, 20, 20, 1, Palette::Energy);
    c.FillRect(11, 18, 4, 4, Rgba(8, 10, 14, 255));  // the way down
    c.FillRect(3, 10, 1, 2, Rgba(120, 150, 150, 255));
    c.FillRect(22, 10, 1, 2, Rgba(120, 150, 150, 255));
    return Bake(c);
}

// A wide block and a tall one make a cross, with gold and a pale centre inside. The four nodes are
// mirrored: column x or row y pairs with 17 minus itself. Those at the sides touch the block,
// those above and below leave one clear row.
Sprite BuildCore() {
    Canvas c = New(18, 18);
    c.FillRect(3, 7, 12, 4, Rgba(60, 52, 40, 255));
    c.FillRect(5, 4, 8, 10, Rgba(80, 68, 44, 255));
    c.FillRect(6, 5, 6, 8, Palette::Gold);
    c.FillRect(8, 8, 2, 2, Rgba(255, 240, 190, 255));
    c.FillRect(8, 1, 2, 2, Palette::Energy);
    c.FillRect(8, 15, 2, 2, Palette::Energy);
    c.FillRect(1, 8, 2, 2, Palette::Energy);
    c.FillRect(15, 8, 2, 2, Palette::Energy);
    return Bake(c);
}

// The parts overlap in paint order: the cup hides the top of the pole on row 5, and the rim hides
// the top row of the cup on row 3. The flame stands on rows 0–1, straight above the rim.
Sprite BuildTorch() {
    Canvas c = New(8, 14);
    c.FillRect(3, 5, 2, 9, Rgba(32, 28, 30, 255));  // pole
    c.FillRect(2, 3, 4, 3, Rgba(80, 60, 42, 255));  // cup
    c.FillRect(1, 2, 6, 2, Rgba(50, 42, 38, 255));  // rim
    c.FillRect(3, 0, 2, 2, Palette::Orange);        // flame
    return Bake(c);
}

void BuildProps(Catalogue& k) {
    k.Crate = BuildCrate();
    k.Barrel = BuildBarrel();
    k.Chest = BuildChest();
    k.Altar = BuildAltar();
    k.Pedestal = BuildPedestal();
    k.Stairs = BuildStairs();
    k.Core = BuildCore();
    k.Torch = BuildTorch();
    // The place in this list is the bullet's index in the catalogue. The array has exactly
    // BulletCount entries, so a longer list does not compile.
    static constexpr Rgba BulletColours[Sprites::BulletCount] = {Palette::Orange, Rgba(255, 180, 90, 255),
                                                                 Palette::Purple, Palette::Gold};
    for (int i = 0; i < Sprites::BulletCount; ++i) {
        Canvas c = New(6, 6);
        // The disc goes first and the pale 2 × 2 centre over it; the other way round the centre
        // would be lost.
        c.FillCircle(3, 3, 2, BulletColours[i], 1.0f);
        c.FillRect(2, 2, 2, 2, Rgba(255, 245, 220, 255));  // hot centre
        k.Bullets[static_cast<size_t>(i)] = Bake(c);
    }
    // These two use the public makers, which do not touch the catalogue. That matters here,
    // because the catalogue is still being built.
    k.HeartPickup = Sprites::MakeHeart(11, 10, Palette::HeartCol);
    k.ScrapPickup = Sprites::MakeGear(11, Palette::ScrapCol);
}

// ---------------------------------------------------------------------------------------------------------
// Interface icons.

void BuildIcons(Catalogue& k) {
    // Character icons of 8 rows with 8 characters each. The empty last row in most of them keeps
    // the common size.
    auto M = [&k](const Rows& rows) { return Sprite::FromRows(rows, k.Pal); };
    k.HeartIcon = M({".##.##..", "#pppppp#", "#pppppp#", "#pppppp#", ".#pppp#.", "..#pp#..", "...#p...", "........"});
    // Same size as HeartIcon, so one can take the other's place without moving anything.
    k.HeartEmptyIcon =
        M({".##.##..", "#vv#vv#.", "#vvvvvv#", "#vvvvvv#", ".#vvvv#.", "..#vv#..", "...#v...", "........"});
    k.ScrapIcon = M({"..####..", ".#x##x#.", "##xxxx##", "#xxxxxx#", "#xxxxxx#", "##xxxx##", ".#x##x#.", "..####.."});
    k.SkullIcon = M({".######.", "#nnnnnn#", "#n#nn#n#", "#nnnnnn#", "#nnnnnn#", ".#nnnn#.", "..#nn#..", "........"});
    k.DepthIcon = M({"..hhhh..", ".hhgghh.", "hhgggghh", "hhgggghh", "hhgggghh", ".hhgghh.", "..hhhh..", "........"});
    k.DashIcon = M({"....g...", "...g....", "..ggggg.", ".g...g..", "....g...", "...g....", "..g.....", "........"});
    k.AttackIcon = M({"......hh", ".....hh.", "....hh..", "...h....", "..h.h...", ".h...h..", "h.....h.", "........"});
    k.ShardIcon = M({"....q...", "...qzq..", "..qzzzq.", ".qzzzzzq", "..qzzzq.", "...qzq..", "....q...", "........"});
}

// One boon's 14 × 14 icon: a few shapes and, unless the picture says otherwise, a small Energy detail.
Sprite DrawBoonIcon(int i) {
    // Colours shared by several icons. In each case the shapes go from back to front, and the
    // detail is added after the switch.
    const Rgba steel(176, 184, 190, 255);
    const Rgba dark(50, 56, 64, 255);
    const Rgba wood(138, 96, 58, 255);
    Canvas c = New(14, 14);
    // A case that does nothing about these two gets the Energy detail; it may change the colour or
    // switch the detail off.
    Rgba detail = Palette::Energy;
    bool hasDetail = true;
    // The index is taken as the boon's number. A boon added to the enum without a case here
    // compiles and gets an empty, fully transparent icon.
    switch (static_cast<BoonId>(i)) {
        case BoonId::HeavyHammer:
            // The handle runs up to row 3 and the head then covers its top rows. Its lowest two,
            // 10 and 11, disappear under the detail.
            c.FillRect(6, 3, 2, 9, wood);
            c.FillRect(3, 2, 8, 4, steel);
            c.FillRect(3, 2, 8, 1, Rgba(220, 226, 230, 255));
            c.FillRect(4, 4, 6, 1, dark);
            break;
        case BoonId::QuickWrench:
            // Two parallel lines one column apart make the shaft thicker than a single line.
            c.DrawLine(3, 11, 10, 3, steel, 1.0f);
            c.DrawLine(4, 11, 11, 3, steel, 1.0f);
            c.FillRect(8, 1, 4, 3, steel);
            c.FillRect(9, 2, 2, 1, dark);
            c.FillRect(2, 10, 3, 3, dark);
            break;
        case BoonId::ArmorPlate:
            // Blocks 6, 8, 6 and 4 px wide, all centred, taper into a breastplate. The gold stripe
            // ends on row 9 and the detail continues it on rows 10–11.
            c.FillRect(4, 2, 6, 2, steel);
            c.FillRect(3, 4, 8, 4, steel);
            c.FillRect(4, 8, 6, 3, steel);
            c.FillRect(5, 11, 4, 2, steel);
            c.FillRect(6, 5, 2, 5, Palette::Gold);
            break;
        case BoonId::HydraulicBoots:
            c.FillRect(4, 2, 4, 8, steel);
            c.FillRect(3, 9, 8, 3, steel);
            // The toe cap reaches column 11, one pixel beyond the sole.
            c.FillRect(9, 10, 3, 2, dark);
            c.FillRect(4, 3, 2, 4, Rgba(210, 218, 224, 255));
            break;
        case BoonId::MagnetClaw:
            c.FillRect(3, 2, 3, 8, Rgba(230, 90, 80, 255));
            c.FillRect(8, 2, 3, 8, Rgba(80, 130, 230, 255));
            // The bridge overlaps the last row of both prongs and joins them; the pale pole tips
            // go on afterwards.
            c.FillRect(3, 9, 8, 3, Rgba(160, 168, 176, 255));
            c.FillRect(3, 2, 3, 2, Rgba(255, 200, 190, 255));
            c.FillRect(8, 2, 3, 2, Rgba(190, 210, 255, 255));
            break;
        case BoonId::SparkPlug:
            // The cross already covers columns 6–7 down to row 11 in Energy, so the detail falls
            // on its own colour here. The orange squares fill the four inner corners.
            c.FillRect(6, 2, 2, 10, Palette::Energy);
            c.FillRect(2, 6, 10, 2, Palette::Energy);
            c.FillRect(4, 4, 2, 2, Palette::Orange);
            c.FillRect(8, 4, 2, 2, Palette::Orange);
            c.FillRect(4, 8, 2, 2, Palette::Orange);
            c.FillRect(8, 8, 2, 2, Palette::Orange);
            break;
        case BoonId::OrbitGear:
            c.FillCircle(7, 7, 5, steel, 1.0f);
            c.FillCircle(7, 7, 2, dark, 1.0f);
            // Eight teeth: four in the middle of the sides and four on the diagonals, mirrored so
            // that x pairs with 12 − x for their left edges. The first entry names the pair type
            // and the others take it from there.
            for (const auto& [tx, ty] : {std::pair{6, 1}, {6, 11}, {1, 6}, {11, 6}, {3, 2}, {9, 2}, {3, 10}, {9, 10}}) {
                c.FillRect(tx, ty, 2, 2, steel);
            }
            break;
        case BoonId::CoolantLoop:
            c.Ring(7, 7, 5, Palette::Energy, 1.0f);
            c.FillRect(6, 1, 3, 2, Palette::Energy);
            c.FillRect(2, 5, 2, 3, Palette::Energy);
            c.FillRect(10, 7, 2, 3, Palette::Energy);
            c.FillRect(1, 8, 3, 2, Palette::Energy);
            break;
        case BoonId::ChainLightning:
            // The blocks step to the left as they go down, from column 9 to column 3, and touch or
            // overlap so that the bolt has no break.
            c.FillRect(7, 1, 3, 4, Palette::Gold);
            c.FillRect(5, 1, 2, 3, Palette::Gold);
            c.FillRect(4, 5, 4, 2, Palette::Gold);
            c.FillRect(3, 6, 4, 2, Palette::Gold);
            c.FillRect(3, 8, 3, 2, Palette::Gold);
            c.FillRect(3, 10, 2, 2, Palette::Gold);
            break;
        case BoonId::ThornsArmor:
            c.FillRect(4, 2, 6, 9, steel);
            c.FillRect(3, 3, 1, 6, steel);
            c.FillRect(10, 3, 1, 6, steel);
            c.FillRect(4, 3, 1, 1, Palette::Danger);
            c.FillRect(9, 3, 1, 1, Palette::Danger);
            c.FillRect(4, 6, 1, 1, Palette::Danger);
            c.FillRect(9, 6, 1, 1, Palette::Danger);
            // The detail joins the four red spots in colour. It lies half on the plate, which ends
            // on row 10, and half below it.
            detail = Palette::Danger;
            break;
        case BoonId::OverloadCore:
            // The blocks overlap downwards, orange, red and then gold, and the pale detail falls
            // inside the gold, so the brightest spot is near the bottom.
            c.FillRect(6, 1, 2, 3, Palette::Orange);
            c.FillRect(4, 3, 6, 5, Palette::Orange);
            c.FillRect(3, 6, 8, 5, Palette::Danger);
            c.FillRect(5, 8, 4, 4, Palette::Gold);
            detail = Rgba(255, 250, 200, 255);
            break;
        case BoonId::ScavengerInstinct:
            c.FillCircle(7, 7, 5, Rgba(230, 226, 210, 255), 1.0f);
            c.FillCircle(7, 7, 3, Palette::Energy, 1.0f);
            c.FillCircle(7, 7, 1, dark, 1.0f);
            // The detail would land on the lower part of the discs, so this picture goes without
            // it.
            hasDetail = false;
            break;
        case BoonId::Finisher:
            c.FillRect(3, 2, 8, 3, steel);
            c.FillRect(3, 2, 8, 1, Rgba(225, 232, 236, 255));
            c.FillRect(6, 5, 2, 6, wood);
            // The two small blocks below widen the lower row of this base by a pixel on each side,
            // to columns 1–12.
            c.FillRect(2, 11, 10, 2, Palette::Gold);
            c.FillRect(1, 12, 3, 1, Palette::Gold);
            c.FillRect(10, 12, 3, 1, Palette::Gold);
            break;
        default:
            hasDetail = false;  // not a boon: an empty icon
            break;
    }
    // Painted last, over whatever the case left on columns 6–7 of rows 10–11.
    if (hasDetail) c.FillRect(6, 10, 2, 2, detail);
    return Bake(c);
}

void BuildBoonIcons(Catalogue& k) {
    for (int i = 0; i < Sprites::BoonIconCount; ++i) k.BoonIcons[static_cast<size_t>(i)] = DrawBoonIcon(i);
}

void BuildSkillIcons(Catalogue& k) {
    auto M = [&k](const Rows& rows) { return Sprite::FromRows(rows, k.Pal); };
    // Position is meaning here: the array is read by index. A list longer than SkillIconCount does
    // not compile, while a shorter one leaves the remaining icons as empty 0 × 0 sprites.
    k.SkillIcons = {
        // secondary fan shot
        M({"........", "q..q..q.", ".q.q.q..", "..qqq...", "..#.#...", "...h....", "..hhh...", "........"}),
        // overdrive
        M({"....gg..", "...gg...", "..gggg..", "....gg..", "...gg...", "..gg....", ".gg.....", "........"}),
        // EMP pulse
        M({"..gggg..", ".g....g.", "g..gg..g", "g.g..g.g", "g.g..g.g", "g..gg..g", ".g....g.", "..gggg.."}),
        // shield
        M({"..hhhh..", ".hssssh.", "hssssssh", "hssssssh", "hssssssh", ".hssssh.", "..hssh..", "...hh..."}),
        // turret
        M({"........", "...hh...", "..hhhh..", ".hhrrhh.", "..h..h..", ".hh..hh.", "h.h..h.h", "........"}),
    };
}

// The palette has to come first: with an empty map the character art would turn out fully
// transparent, without an error. The other steps do not read each other's results and may change
// places.
Catalogue BuildCatalogue() {
    Catalogue k;
    BuildPalette(k);
    BuildPlayer(k);
    BuildEnemies(k);
    BuildProps(k);
    BuildIcons(k);
    BuildBoonIcons(k);
    BuildSkillIcons(k);
    return k;
}

// A function-local static: the first caller builds it, threads arriving meanwhile wait, and static
// initialisers elsewhere can call it too. The builders must not use a Sprites accessor, since
// entering this function again during the build is undefined behaviour.
const Catalogue& Cat() {
    static const Catalogue catalogue = BuildCatalogue();
    return catalogue;
}

}  // namespace

// This and the accessors below return references into the one catalogue, so they stay valid until
// the program ends and no pixels are copied.
const std::map<char, Rgba>& Sprites::Pal() { return Cat().Pal; }

const std::array<Sprite, 2>& Sprites::PlayerDown() { return Cat().PlayerDown; }
const std::array<Sprite, 2>& Sprites::PlayerUp() { return Cat().PlayerUp; }
const std::array<Sprite, 2>& Sprites::PlayerSide() { return Cat().PlayerSide; }

const Sprite& Sprites::Crawler() { return Cat().Crawler; }
const Sprite& Sprites::Sentry() { return Cat().Sentry; }
const Sprite& Sprites::Drifter() { return Cat().Drifter; }
const Sprite& Sprites::Brute() { return Cat().Brute; }
const Sprite& Sprites::Warden() { return Cat().Warden; }
const Sprite& Sprites::Charger() { return Cat().Charger; }
const Sprite& Sprites::Bomber() { return Cat().Bomber; }
const Sprite& Sprites::Splitter() { return Cat().Splitter; }
const Sprite& Sprites::Colossus() { return Cat().Colossus; }
const Sprite& Sprites::AbyssCore() { return Cat().AbyssCore; }

// The switch has no default, so a compiler that warns about unhandled enumerators points out a new
// kind without a case. Count and values outside the enum fall through to the Crawler, so the
// result is always a real sprite.
const Sprite& Sprites::Enemy(EnemyKind kind) {
    const Catalogue& k = Cat();
    switch (kind) {
        case EnemyKind::Crawler: return k.Crawler;
        case EnemyKind::Sentry: return k.Sentry;
        case EnemyKind::Drifter: return k.Drifter;
        case EnemyKind::Brute: return k.Brute;
        case EnemyKind::Warden: return k.Warden;
        case EnemyKind::Charger: return k.Charger;
        case EnemyKind::Bomber: return k.Bomber;
        case EnemyKind::Splitter: return k.Splitter;
        case EnemyKind::Colossus: return k.Colossus;
        case EnemyKind::AbyssCore: return k.AbyssCore;
        case EnemyKind::Count: break;  // not a kind
    }
    return k.Crawler;
}

const Sprite& Sprites::Crate() { return Cat().Crate; }
const Sprite& Sprites::Barrel() { return Cat().Barrel; }
const Sprite& Sprites::Chest() { return Cat().Chest; }
const Sprite& Sprites::Altar() { return Cat().Altar; }
const Sprite& Sprites::Pedestal() { return Cat().Pedestal; }
const Sprite& Sprites::Stairs() { return Cat().Stairs; }
const Sprite& Sprites::Core() { return Cat().Core; }

// Built like Enemy: a value outside the enum gives the Crate. The Torch is no PropKind and has its
// own accessor.
const Sprite& Sprites::Prop(PropKind kind) {
    const Catalogue& k = Cat();
    switch (kind) {
        case PropKind::Crate: return k.Crate;
        case PropKind::Barrel: return k.Barrel;
        case PropKind::Chest: return k.Chest;
        case PropKind::Altar: return k.Altar;
        case PropKind::Pedestal: return k.Pedestal;
        case PropKind::Stairs: return k.Stairs;
        case PropKind::Core: return k.Core;
    }
    return k.Crate;
}

const Sprite& Sprites::Torch() { return Cat().Torch; }

const std::array<Sprite, Sprites::BulletCount>& Sprites::Bullets() { return Cat().Bullets; }

const Sprite& Sprites::HeartPickup() { return Cat().HeartPickup; }
const Sprite& Sprites::ScrapPickup() { return Cat().ScrapPickup; }

const Sprite& Sprites::HeartIcon() { return Cat().HeartIcon; }
const Sprite& Sprites::HeartEmptyIcon() { return Cat().HeartEmptyIcon; }
const Sprite& Sprites::ScrapIcon() { return Cat().ScrapIcon; }
const Sprite& Sprites::DepthIcon() { return Cat().DepthIcon; }
const Sprite& Sprites::SkullIcon() { return Cat().SkullIcon; }
const Sprite& Sprites::DashIcon() { return Cat().DashIcon; }
const Sprite& Sprites::AttackIcon() { return Cat().AttackIcon; }
const Sprite& Sprites::ShardIcon() { return Cat().ShardIcon; }

const std::array<Sprite, Sprites::BoonIconCount>& Sprites::BoonIcons() { return Cat().BoonIcons; }
// Accepts any number and wraps it into the table. In C++ the remainder takes the sign of the left
// side, so −1 gives −1 and needs BoonIconCount added to reach the last icon; BoonIconCount itself
// gives 0.
const Sprite& Sprites::BoonIcon(int icon) {
    const int m = icon % BoonIconCount;
    return Cat().BoonIcons[static_cast<size_t>(m < 0 ? m + BoonIconCount : m)];
}
const std::array<Sprite, Sprites::SkillIconCount>& Sprites::SkillIcons() { return Cat().SkillIcons; }

// The shape has a fixed size of 8 columns by 6 rows, and w only shifts it: for w = 11, m is 5 and
// the heart covers columns 1–8, rows 2–7. It fits whole from 8 × 8 up; a larger canvas just adds
// clear space.
Sprite Sprites::MakeHeart(int w, int h, Rgba col) {
    Canvas c = New(w, h);
    const int m = w / 2;
    c.FillRect(m - 3, 2, 2, 2, col);
    c.FillRect(m + 1, 2, 2, 2, col);
    c.FillRect(m - 4, 3, 8, 3, col);
    c.FillRect(m - 3, 5, 6, 2, col);
    c.FillRect(m - 2, 6, 4, 2, col);
    c.FillRect(m - 1, 7, 2, 1, col);
    // Must follow the body, since it recolours two pixels of the left lobe's third row.
    c.FillRect(m - 2, 3, 2, 1, Rgba(255, 190, 180, 255));  // highlight
    return Bake(c);
}

// The disc grows with the size. For 11, m is 5, the disc has radius 4, the hub radius 1, and the
// teeth start at 0 and 9. Below size 8 the hub's radius m − 4 would be negative.
Sprite Sprites::MakeGear(int size, Rgba col) {
    Canvas c = New(size, size);
    const int m = size / 2;
    c.FillCircle(m, m, m - 1, col, 1.0f);
    c.FillCircle(m, m, m - 4, Rgba::Mul(col, 0.45f), 1.0f);  // darker hub
    c.FillRect(m - 1, m - 1, 2, 2, Rgba(0, 0, 0, 0));        // the hole: FillRect replaces, so it stays clear
    c.FillRect(m - 1, 0, 2, 2, col);                         // teeth
    // size − 2 puts the far teeth on the last two rows or columns, opposite those that start at 0.
    c.FillRect(m - 1, size - 2, 2, 2, col);
    c.FillRect(0, m - 1, 2, 2, col);
    c.FillRect(size - 2, m - 1, 2, 2, col);
    return Bake(c);
}

}  // namespace Halvane::Core::Rendering
