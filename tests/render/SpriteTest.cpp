/*
 * Checks how sprites are built, mirrored and recoloured, how each pixel row is split into runs,
 * and whether the finished art catalogue has the expected sizes and pixels. The run tests flatten
 * a sprite's own run table and compare it with one worked out from alpha values alone, so an error
 * in the table can't hide behind the same code. The catalogue tests share one hand-written list of
 * sizes and one helper that turns painted pixels back into palette characters. Catalogue sprites
 * are compared by address as well as by content, which relies on the accessors handing out the
 * same object on each call.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "render/Sprite.hpp"
#include "render/Sprites.hpp"

namespace {

using Halvane::Core::BoonId;
using Halvane::Core::EnemyKind;
using Halvane::Core::PropKind;
using Halvane::Core::Rgba;
using Halvane::Core::Rendering::Sprite;
using Halvane::Core::Rendering::Sprites;

const Rgba Red(255, 0, 0, 255);
const Rgba Blue(0, 0, 255, 255);

// ---- Sprite --------------------------------------------------------------------------------------------

TEST(Sprite, FromRowsPadsShortRowsAndSkipsUnknownAndBlankCharacters) {
    // '.' and ' ' stay clear even when the palette holds them; '7' and 'z' are not in it.
    const std::map<char, Rgba> pal = {{'r', Red}, {'b', Blue}, {'.', Rgba(1, 1, 1, 255)}, {' ', Rgba(2, 2, 2, 255)}};
    // The longest row sets the width, here the five characters of "r.7 b", and the other two are
    // filled up with clear pixels on the right.
    const Sprite sp = Sprite::FromRows({"rb", "r.7 b", "z"}, pal);
    ASSERT_EQ(sp.W, 5);
    ASSERT_EQ(sp.H, 3);
    EXPECT_EQ(sp.At(0, 0), Red);
    EXPECT_EQ(sp.At(1, 0), Blue);
    EXPECT_EQ(sp.At(2, 0), Rgba(0, 0, 0, 0));  // short row padded
    EXPECT_EQ(sp.At(1, 1), Rgba(0, 0, 0, 0));
    EXPECT_EQ(sp.At(2, 1), Rgba(0, 0, 0, 0));
    EXPECT_EQ(sp.At(3, 1), Rgba(0, 0, 0, 0));
    EXPECT_EQ(sp.At(4, 1), Blue);
    EXPECT_EQ(sp.At(0, 2), Rgba(0, 0, 0, 0));
}

TEST(Sprite, FromNoRowsIsOneTransparentPixel) {
    const Sprite sp = Sprite::FromRows(std::vector<std::string>{}, std::map<char, Rgba>{});
    EXPECT_EQ(sp.W, 1);
    EXPECT_EQ(sp.H, 1);
    EXPECT_EQ(sp.At(0, 0), Rgba(0, 0, 0, 0));
    // Rows without characters still count towards the height, while the width never drops below 1,
    // so two empty rows give a 1 × 2 sprite.
    const Sprite empty = Sprite::FromRows({"", ""}, std::map<char, Rgba>{});
    EXPECT_EQ(empty.W, 1);
    EXPECT_EQ(empty.H, 2);
}

// The dot and the blank are not passed to the function at all. The second 'a' and the 'b' of the
// second row reuse the first answer, so a palette function with side effects or a high cost runs
// once per distinct character.
TEST(Sprite, PaletteFunctionIsAskedOncePerCharacterInOrderOfAppearance) {
    std::string asked;
    const Sprite sp = Sprite::FromRows({"ab.a", " cb"}, [&asked](char c) {
        asked += c;
        return c == 'b' ? Blue : Red;
    });
    EXPECT_EQ(asked, "abc");
    EXPECT_EQ(sp.At(1, 0), Blue);
    EXPECT_EQ(sp.At(3, 0), Red);
    EXPECT_EQ(sp.At(0, 1), Rgba(0, 0, 0, 0));
}

TEST(Sprite, FlippedMirrorsAndTwiceIsIdentity) {
    // At width 3 column x moves to 2 − x, so "rb." becomes ".br" and "..r" becomes "r..". Rows of
    // unequal halves are needed here, since a symmetric row would pass without any mirroring.
    const Sprite sp = Sprite::FromRows({"rb.", "..r"}, std::map<char, Rgba>{{'r', Red}, {'b', Blue}});
    const Sprite f = sp.Flipped();
    EXPECT_EQ(f.At(2, 0), Red);
    EXPECT_EQ(f.At(1, 0), Blue);
    EXPECT_EQ(f.At(0, 1), Red);
    EXPECT_EQ(f.Flipped().Pixels, sp.Pixels);
}

TEST(Sprite, RecoloredMultipliesAndKeepsTransparentPixelsZero) {
    std::vector<uint8_t> px = {200, 100, 50, 77, 9, 9, 9, 0};
    const Sprite sp(2, 1, px);
    const Sprite r = sp.Recolored(Rgba(128, 255, 0, 10));
    // Each colour channel is multiplied by the tint and divided by 255: 200 × 128 / 255 gives 100,
    // 100 × 255 / 255 stays 100, and 50 × 0 is 0. Alpha stays at 77, so the tint's own alpha of 10
    // has no effect.
    EXPECT_EQ(r.At(0, 0), Rgba(100, 100, 0, 77));
    // The clear pixel held 9, 9, 9 in its colour bytes. They come out as zero, so later byte
    // comparisons don't depend on colours hidden under alpha 0.
    EXPECT_EQ(r.At(1, 0), Rgba(0, 0, 0, 0));
}

TEST(Sprite, WrappedBufferIsKeptToTheSpriteSize) {
    // A 2 × 2 sprite needs 16 bytes and gets 4, enough for the first pixel; the rest is filled
    // with zeros, which keeps reads of the other three inside the buffer.
    const Sprite shortBuf(2, 2, std::vector<uint8_t>{1, 2, 3, 4});
    EXPECT_EQ(shortBuf.Pixels.size(), 16u);
    EXPECT_EQ(shortBuf.At(0, 0), Rgba(1, 2, 3, 4));
    EXPECT_EQ(shortBuf.At(1, 1), Rgba(0, 0, 0, 0));
}

// ---- The run table -------------------------------------------------------------------------------------

// Every row's runs, as (start, end, opaque) triples, row after row.
std::vector<std::vector<int>> RunTable(const Sprite& sp) {
    std::vector<std::vector<int>> out;
    for (int y = 0; y < sp.H; ++y) {
        std::vector<int> row;
        // The end is exclusive: a run over x = 0 and 1 is written as 0, 2. The triples are
        // flattened into one list per row so that whole tables compare with a plain equality.
        for (const Sprite::Run& r : sp.RunsOf(y)) row.insert(row.end(), {r.Start, r.End, r.Opaque ? 1 : 0});
        out.push_back(row);
    }
    return out;
}

// The runs worked out from the pixels one at a time: what RunsOf must say.
std::vector<std::vector<int>> RunsByHand(const Sprite& sp) {
    std::vector<std::vector<int>> out;
    for (int y = 0; y < sp.H; ++y) {
        std::vector<int> row;
        for (int x = 0; x < sp.W; ++x) {
            const int a = sp.At(x, y).A;
            // Clear pixels add nothing; the gap shows only because the last run's end falls behind
            // x.
            if (a == 0) continue;
            const int opaque = a == 255 ? 1 : 0;
            // The second last number is the last run's end and the last one its opacity, so a
            // pixel joins only if it touches that run and is of the same kind. In "rb.hh r" the
            // pixel at x = 3 finds an end of 2 and opens a new run, and the one at x = 4 finds 4
            // and extends it to 5. The test for an empty row must come before the indexing.
            const bool continues = x > 0 && !row.empty() && row[row.size() - 2] == x && row.back() == opaque;
            if (continues)
                row[row.size() - 2] = x + 1;
            else
                row.insert(row.end(), {x, x + 1, opaque});
        }
        out.push_back(row);
    }
    return out;
}

TEST(SpriteRuns, RowsSplitIntoOpaqueAndTranslucentRunsAroundTheHoles) {
    const Rgba half(9, 9, 9, 128);
    const std::map<char, Rgba> pal = {{'r', Red}, {'b', Blue}, {'h', half}};
    // Red and blue side by side form one run, as only opacity matters and not colour. In "hrh" the
    // runs touch without a hole but still split in three, because the opacity changes at each
    // pixel. The empty row must keep its place in the table with no runs.
    const Sprite sp = Sprite::FromRows({"rb.hh r", "", "hrh", "      r"}, pal);
    const std::vector<std::vector<int>> want = {
        {0, 2, 1, 3, 5, 0, 6, 7, 1}, {}, {0, 1, 0, 1, 2, 1, 2, 3, 0}, {6, 7, 1}};
    EXPECT_EQ(RunTable(sp), want);
    // A mirrored or recoloured sprite has the runs of its own pixels.
    EXPECT_EQ(RunTable(sp.Flipped()), RunsByHand(sp.Flipped()));
    // Recolouring leaves alpha alone, so the runs must be exactly those of the source sprite.
    EXPECT_EQ(RunTable(sp.Recolored(Rgba(10, 200, 30, 255))), want);
}

TEST(SpriteRuns, EveryWayOfBuildingWorksThemOutFromThePixels) {
    std::vector<uint8_t> bytes(5 * 3 * 4);
    // The alpha bytes cycle through 0, 127 and 254 from pixel to pixel. The first row is therefore
    // 0, 127, 254, 0, 127, which gives translucent runs from 1 to 3 and from 4 to 5: 254 is not
    // yet opaque, and different translucent alphas share a run.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 4 == 3 ? (i * 37) % 3 * 127 : i);
    const Sprite wrapped(5, 3, bytes);
    EXPECT_EQ(RunTable(wrapped), RunsByHand(wrapped));
    const Sprite blank(4, 2);
    EXPECT_EQ(RunTable(blank), (std::vector<std::vector<int>>{{}, {}}));
    EXPECT_TRUE(blank.RunsMatch());
    // A default-built sprite must already agree with its run table, before anything is painted or
    // assigned.
    const Sprite none;
    EXPECT_TRUE(none.RunsMatch());
    for (const Sprite* sp : {&Sprites::Warden(), &Sprites::PlayerSide()[1], &Sprites::BoonIcons()[3]}) {
        EXPECT_EQ(RunTable(*sp), RunsByHand(*sp));
        EXPECT_TRUE(sp->RunsMatch());
    }
}

TEST(SpriteRuns, ChangingTheSizeAfterBuildingIsNoticed) {
    Sprite sp(3, 2);
    EXPECT_TRUE(sp.RunsMatch());
    // 3 × 2 and 2 × 3 both hold six pixels, so the byte count still fits and can't give the change
    // away; the check has to notice the new shape itself.
    sp.W = 2;
    sp.H = 3;
    EXPECT_FALSE(sp.RunsMatch());
    Sprite longer(2, 2);
    // Here the shape stays 2 × 2 and only the buffer grows, from 16 bytes to 40, so the buffer's
    // length has to be checked too.
    longer.Pixels.resize(40);
    EXPECT_FALSE(longer.RunsMatch());
}

// ---- The catalogue -------------------------------------------------------------------------------------

struct Size {
    // Used only in failure messages. Frames of one set share a name, so it doesn't identify a
    // single sprite.
    const char* Name;
    // Not owned. It points into the catalogue, and the translucency test tells the barrel apart by
    // this address.
    const Sprite* Sp;
    int W, H;
};

// The sizes are written out by hand rather than read from the sprites, so a change to the art has
// to be repeated here. The element addresses taken in the loops outlive them, which requires the
// frame and icon sets to be lasting objects and not temporary copies.
std::vector<Size> CatalogueSizes() {
    std::vector<Size> out = {
        {"Crawler", &Sprites::Crawler(), 14, 12},
        {"Sentry", &Sprites::Sentry(), 14, 18},
        {"Drifter", &Sprites::Drifter(), 14, 14},
        {"Brute", &Sprites::Brute(), 22, 20},
        {"Warden", &Sprites::Warden(), 32, 30},
        {"Charger", &Sprites::Charger(), 16, 14},
        {"Bomber", &Sprites::Bomber(), 16, 16},
        {"Splitter", &Sprites::Splitter(), 20, 18},
        {"Colossus", &Sprites::Colossus(), 36, 32},
        {"AbyssCore", &Sprites::AbyssCore(), 40, 38},
        {"Crate", &Sprites::Crate(), 16, 14},
        {"Barrel", &Sprites::Barrel(), 12, 16},
        {"Chest", &Sprites::Chest(), 18, 15},
        {"Altar", &Sprites::Altar(), 18, 21},
        {"Pedestal", &Sprites::Pedestal(), 18, 22},
        {"Stairs", &Sprites::Stairs(), 26, 24},
        {"Core", &Sprites::Core(), 18, 18},
        {"Torch", &Sprites::Torch(), 8, 14},
        {"HeartPickup", &Sprites::HeartPickup(), 11, 10},
        {"ScrapPickup", &Sprites::ScrapPickup(), 11, 11},
        {"HeartIcon", &Sprites::HeartIcon(), 8, 8},
        {"HeartEmptyIcon", &Sprites::HeartEmptyIcon(), 8, 8},
        {"ScrapIcon", &Sprites::ScrapIcon(), 8, 8},
        {"DepthIcon", &Sprites::DepthIcon(), 8, 8},
        {"SkullIcon", &Sprites::SkullIcon(), 8, 8},
        {"DashIcon", &Sprites::DashIcon(), 8, 8},
        {"AttackIcon", &Sprites::AttackIcon(), 8, 8},
        {"ShardIcon", &Sprites::ShardIcon(), 8, 8},
    };
    for (const Sprite& sp : Sprites::PlayerDown()) out.push_back({"PlayerDown", &sp, 16, 16});
    for (const Sprite& sp : Sprites::PlayerUp()) out.push_back({"PlayerUp", &sp, 16, 16});
    for (const Sprite& sp : Sprites::PlayerSide()) out.push_back({"PlayerSide", &sp, 16, 16});
    for (const Sprite& sp : Sprites::Bullets()) out.push_back({"Bullet", &sp, 6, 6});
    for (const Sprite& sp : Sprites::BoonIcons()) out.push_back({"BoonIcon", &sp, 14, 14});
    for (const Sprite& sp : Sprites::SkillIcons()) out.push_back({"SkillIcon", &sp, 8, 8});
    return out;
}

TEST(Sprites, EverySpriteHasItsSizeAndSomethingToDraw) {
    for (const Size& s : CatalogueSizes()) {
        EXPECT_EQ(s.Sp->W, s.W) << s.Name;
        EXPECT_EQ(s.Sp->H, s.H) << s.Name;
        // Stops the whole test on a mismatch, while the size checks above it let the loop go on to
        // the next sprite.
        ASSERT_EQ(s.Sp->Pixels.size(), static_cast<size_t>(s.W) * s.H * 4) << s.Name;
        int opaque = 0;
        // Counts every pixel with any alpha, translucent ones included.
        for (size_t i = 3; i < s.Sp->Pixels.size(); i += 4) opaque += s.Sp->Pixels[i] != 0;
        EXPECT_GT(opaque, 0) << s.Name;
    }
}

TEST(Sprites, OnlyTheBarrelStainIsTranslucent) {
    for (const Size& s : CatalogueSizes()) {
        for (int y = 0; y < s.Sp->H; ++y) {
            for (int x = 0; x < s.Sp->W; ++x) {
                const uint8_t a = s.Sp->At(x, y).A;
                // The stain is the 3 × 3 square from (4, 4) to (6, 6), and all nine of its pixels
                // must have alpha 160. A new translucent detail in any listed sprite fails here
                // until it gets an exception of its own.
                const bool stain = s.Sp == &Sprites::Barrel() && x >= 4 && x < 7 && y >= 4 && y < 7;
                if (stain) {
                    EXPECT_EQ(a, 160) << s.Name << " " << x << "," << y;
                } else {
                    EXPECT_TRUE(a == 0 || a == 255) << s.Name << " " << x << "," << y << " alpha " << int(a);
                }
            }
        }
    }
}

TEST(Sprites, PaletteHasThirtyEntriesAndClearDot) {
    const auto& pal = Sprites::Pal();
    EXPECT_EQ(pal.size(), 30u);
    EXPECT_EQ(pal.at('.'), Rgba(0, 0, 0, 0));
    EXPECT_EQ(pal.at('#'), Rgba(10, 9, 12, 255));
    EXPECT_EQ(pal.at('g'), Rgba(111, 227, 214, 255));
    EXPECT_EQ(pal.at('B'), Rgba(30, 36, 44, 255));
    // Keys are case-sensitive: the art rows use 'c', but there is no capital 'C', and a row using
    // it would get clear pixels there.
    EXPECT_EQ(pal.count('C'), 0u);
}

// Reads a sprite back as palette characters ('?' for a colour outside the palette), for row checks.
std::string RowOf(const Sprite& sp, int y) {
    std::string row;
    for (int x = 0; x < sp.W; ++x) {
        const Rgba c = sp.At(x, y);
        // The search doesn't stop at the first match, so if two characters share a colour the last
        // one met is returned, and expected rows have to use that one.
        char found = '?';
        if (c.A == 0)
            found = '.';
        else
            for (const auto& [ch, col] : Sprites::Pal())
                if (col == c && ch != '.') found = ch;
        row += found;
    }
    return row;
}

TEST(Sprites, CharacterArtRows) {
    struct Case {
        const Sprite* Sp;
        int Row;
        const char* Want;
    };
    // Each expected string is as long as its sprite is wide: 16 characters for the player, 14 for
    // the crawler, 8 for the icons. Where both frames of a set are probed, the rows include ones
    // that tell the poses apart, such as row 15 of the side view, empty in the first frame and
    // showing the feet in the second.
    const Case cases[] = {
        {&Sprites::PlayerDown()[0], 5, ".....#agga#....."},  {&Sprites::PlayerDown()[0], 15, ".....##..##....."},
        {&Sprites::PlayerDown()[1], 15, "...#ff....#ff#.."}, {&Sprites::PlayerDown()[1], 9, "...#dddeeddd#..."},
        {&Sprites::PlayerUp()[0], 6, ".....#cccc#....."},    {&Sprites::PlayerUp()[0], 9, "...#ddd##ddd#..."},
        {&Sprites::PlayerUp()[1], 14, "...#ff#..#ff#..."},   {&Sprites::PlayerUp()[1], 7, "......#cc#......"},
        {&Sprites::PlayerSide()[0], 2, ".....#cccc#....."},  {&Sprites::PlayerSide()[0], 4, "....#caggga#...."},
        {&Sprites::PlayerSide()[0], 15, "................"}, {&Sprites::PlayerSide()[1], 15, "...#ff....#ff#.."},
        {&Sprites::PlayerSide()[1], 10, "...#dddddeed#..."}, {&Sprites::Crawler(), 4, ".#kkwkkkkkk#.."},
        {&Sprites::Sentry(), 4, "....#iwwi#...."},           {&Sprites::Sentry(), 13, ".#jj......jj#."},
        {&Sprites::Drifter(), 5, "..#oowwoooo#.."},          {&Sprites::Drifter(), 12, "...#......#..."},
        {&Sprites::HeartEmptyIcon(), 1, "#vv#vv#."},         {&Sprites::ShardIcon(), 3, ".qzzzzzq"},
        {&Sprites::SkillIcons()[0], 4, "..#.#..."},          {&Sprites::SkillIcons()[4], 3, ".hhrrhh."},
    };
    for (const Case& k : cases) EXPECT_EQ(RowOf(*k.Sp, k.Row), k.Want) << "row " << k.Row;
}

TEST(Sprites, FlippedSideFrameFacesLeft) {
    const Sprite left = Sprites::PlayerSide()[0].Flipped();
    // The unflipped row is "....#caggga#....", so the 'c' at x = 5 has to land at 15 − 5 = 10.
    EXPECT_EQ(RowOf(left, 4), "....#agggac#....");
    EXPECT_EQ(left.Flipped().Pixels, Sprites::PlayerSide()[0].Pixels);
}

TEST(Sprites, BruteFollowsItsPaintingOrder) {
    // The probes sit where painted shapes overlap or meet, so moving one painting step before
    // another changes a colour here even though the shapes themselves stay the same.
    const Sprite& b = Sprites::Brute();
    EXPECT_EQ(b.At(10, 4), Rgba(255, 90, 70, 255));     // visor red
    EXPECT_EQ(b.At(9, 2), Rgba(255, 207, 92, 255));     // gold horn tip over the head outline
    EXPECT_EQ(b.At(11, 12), Rgba(120, 124, 132, 255));  // steel core plate
    EXPECT_EQ(b.At(7, 9), Rgba(170, 112, 66, 255));     // the body's top highlight
    EXPECT_EQ(b.At(6, 9), Rgba(10, 9, 12, 255));        // the shoulder outline, painted after it
    EXPECT_EQ(b.At(0, 0).A, 0);
}

TEST(Sprites, GearHasAHoleAndTeeth) {
    const Sprite g = Sprites::MakeGear(11, Rgba(198, 186, 152, 255));
    for (const auto& [x, y] : {std::pair{4, 4}, {5, 4}, {4, 5}, {5, 5}}) EXPECT_EQ(g.At(x, y).A, 0) << x << "," << y;
    EXPECT_EQ(g.At(4, 0), Rgba(198, 186, 152, 255));
    EXPECT_EQ(g.At(9, 4), Rgba(198, 186, 152, 255));
    // 198, 186 and 152 times 0.45 are 89.1, 83.7 and 68.4. The middle one must come out as 84,
    // which cutting off the fraction would miss.
    EXPECT_EQ(g.At(6, 5), Rgba(89, 84, 68, 255));  // what the hole leaves of the hub: col × 0.45, rounded
    // The catalogue's pickup must be this very gear, so a change to its size or colour has to be
    // made here as well.
    EXPECT_EQ(Sprites::ScrapPickup().Pixels, g.Pixels);
}

TEST(Sprites, HeartIsBuiltAroundTheMiddleColumn) {
    // With a width of 11 the middle column m is 5. The clear pixel at (4, 2) belongs to the notch
    // between the lobes, and the middle column ends at y = 7, leaving the rows below it clear.
    const Sprite h = Sprites::MakeHeart(11, 10, Rgba(224, 84, 82, 255));
    EXPECT_EQ(h.At(2, 2), Rgba(224, 84, 82, 255));  // m − 3
    EXPECT_EQ(h.At(4, 2).A, 0);
    EXPECT_EQ(h.At(3, 3), Rgba(255, 190, 180, 255));  // highlight
    EXPECT_EQ(h.At(5, 7), Rgba(224, 84, 82, 255));
    EXPECT_EQ(h.At(5, 8).A, 0);
    EXPECT_EQ(Sprites::HeartPickup().Pixels, h.Pixels);
}

TEST(Sprites, BulletsHaveAHotCentreInTheirColour) {
    // In the order of the bullet sprites. The loop runs up to BulletCount and indexes this list
    // unchecked, so a new bullet needs a colour here too.
    const Rgba rim[] = {Rgba(255, 145, 74, 255), Rgba(255, 180, 90, 255), Rgba(186, 143, 240, 255),
                        Rgba(255, 207, 92, 255)};
    for (int i = 0; i < Sprites::BulletCount; ++i) {
        const Sprite& b = Sprites::Bullets()[static_cast<size_t>(i)];
        EXPECT_EQ(b.At(3, 1), rim[i]) << i;
        EXPECT_EQ(b.At(2, 2), Rgba(255, 245, 220, 255)) << i;
        EXPECT_EQ(b.At(0, 0).A, 0) << i;
    }
}

TEST(Sprites, BoonIconsEndWithTheirDetail) {
    const Rgba energy(111, 227, 214, 255);
    const auto& icons = Sprites::BoonIcons();
    // Icons are looked up by the boon's enum value, so the icon list has to follow the enum's
    // order. The detail is painted last and has to win over the base shape at these pixels.
    EXPECT_EQ(icons[static_cast<size_t>(BoonId::HeavyHammer)].At(6, 10), energy);
    EXPECT_EQ(icons[static_cast<size_t>(BoonId::Finisher)].At(7, 11), energy);
    EXPECT_EQ(icons[static_cast<size_t>(BoonId::ThornsArmor)].At(6, 10), Rgba(232, 105, 90, 255));
    EXPECT_EQ(icons[static_cast<size_t>(BoonId::OverloadCore)].At(6, 10), Rgba(255, 250, 200, 255));
    // the eye has no detail: its pupil stays dark
    EXPECT_EQ(icons[static_cast<size_t>(BoonId::ScavengerInstinct)].At(7, 7), Rgba(50, 56, 64, 255));
    EXPECT_EQ(icons[static_cast<size_t>(BoonId::ScavengerInstinct)].At(6, 11),
              Rgba(230, 226, 210, 255));  // no detail there
}

TEST(Sprites, KindLookupsMatchTheFields) {
    EXPECT_EQ(&Sprites::Enemy(EnemyKind::Crawler), &Sprites::Crawler());
    EXPECT_EQ(&Sprites::Enemy(EnemyKind::AbyssCore), &Sprites::AbyssCore());
    EXPECT_EQ(&Sprites::Enemy(EnemyKind::Splitter), &Sprites::Splitter());
    // A value outside the enum falls back to the crawler, and an unknown prop to the crate, so a
    // lookup always has a sprite to return.
    EXPECT_EQ(&Sprites::Enemy(static_cast<EnemyKind>(99)), &Sprites::Crawler());
    EXPECT_EQ(&Sprites::Prop(PropKind::Stairs), &Sprites::Stairs());
    EXPECT_EQ(&Sprites::Prop(PropKind::Core), &Sprites::Core());
    EXPECT_EQ(&Sprites::Prop(static_cast<PropKind>(-1)), &Sprites::Crate());
    // A boon's icon number wraps into the 13 icons, so a bad table entry still draws one of them.
    const std::pair<int, size_t> icons[] = {{0, 0}, {12, 12}, {13, 0}, {27, 1}, {-1, 12}, {INT_MIN, 2}};
    // 27 leaves 1 after two rounds of 13. In C++ the remainder of a negative number is negative,
    // so it has to be lifted by 13: −1 becomes 12, and INT_MIN, with a remainder of −11, becomes
    // 2. INT_MIN is listed because simply negating it would overflow.
    for (const auto& [icon, want] : icons) EXPECT_EQ(&Sprites::BoonIcon(icon), &Sprites::BoonIcons()[want]) << icon;
}

TEST(Sprites, ProceduralRulesGivenAsFormulas) {
    // The warden's robe: row y from x = 9 − (y − 12) div 3, 14 + 2 × ((y − 12) div 3) wide, the lighter
    // fold on rows that are multiples of 4; the stairs' steps: y = 7 + 3k, x = 5 + 4k, 16 − 4k wide.
    const Rgba fold(86, 62, 104, 255), robe(58, 42, 74, 255), step(110, 80, 52, 255), inside(40, 36, 34, 255);
    struct Probe {
        const Sprite* Sp;
        int X, Y;
        Rgba Want;
    };
    // The probes sit on both sides of the edges. On the robe's row 20 the offset is 8 div 3 = 2,
    // so it spans x = 7 to 24 and x = 6 is clear; rows 22 and 23 have offset 3 and span 6 to 25.
    // The stairs' first step covers x = 5 to 20, and the one with k = 3 lies at y = 16 from x = 17
    // to 20, with the inside colour at 16 and 21.
    const Probe probes[] = {
        {&Sprites::Warden(), 7, 20, fold},
        {&Sprites::Warden(), 24, 20, fold},
        {&Sprites::Warden(), 6, 20, Rgba(0, 0, 0, 0)},
        {&Sprites::Warden(), 6, 22, robe},
        {&Sprites::Warden(), 25, 23, robe},
        {&Sprites::Warden(), 12, 29, Rgba(22, 18, 30, 255)},
        {&Sprites::Stairs(), 5, 7, step},
        {&Sprites::Stairs(), 20, 8, step},
        {&Sprites::Stairs(), 4, 7, inside},
        {&Sprites::Stairs(), 17, 16, step},
        {&Sprites::Stairs(), 16, 16, inside},
        {&Sprites::Stairs(), 21, 16, inside},
    };
    for (const Probe& p : probes) EXPECT_EQ(p.Sp->At(p.X, p.Y), p.Want) << p.X << "," << p.Y;
}

}  // namespace
