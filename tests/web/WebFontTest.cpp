// The browser game's glyph table: the module embeds only the glyphs the game writes (built at build time by
// web/tools/glyph-subset.mjs) and takes the rest of the table later, from the site's rest file. Each glyph
// must then draw exactly as the whole table draws it on the desktop.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "render/Canvas.hpp"
#include "render/CjkFont.hpp"
#include "render/CjkFontData.hpp"

namespace {

using Halvane::Core::Rgba;
using Halvane::Core::Render::CjkFontData;
using Halvane::Core::Rendering::Canvas;
using Halvane::Core::Rendering::CjkFont;

// The whole table as the generator wrote it: what the desktop draws.
namespace Whole {
#include "assets/cjk12/CjkGlyphs.inc"
}

constexpr Rgba Ink{255, 220, 120, 255};

CjkFontData::GlyphBits WholeRows(char16_t c) {
    for (int i = 0; i < Whole::GlyphCount; ++i) {
        if (Whole::GlyphChars[i] != c) continue;
        CjkFontData::GlyphBits rows{};
        for (int r = 0; r < CjkFontData::CellHeight; ++r) rows[static_cast<size_t>(r)] = Whole::GlyphRows[i * 12 + r];
        return rows;
    }
    return {};
}

// c drawn by the font at scale 2, and the whole table's glyph of `as` drawn the same way.
std::vector<uint8_t> Drawn(char32_t c) {
    Canvas canvas(30, 30);
    CjkFont::Draw(canvas, c, 3, 2, Ink, 2);
    return canvas.Pixels;
}
std::vector<uint8_t> DrawnWhole(char16_t as) {
    Canvas canvas(30, 30);
    CjkFont::DrawRows(canvas, WholeRows(as), 3, 2, Ink, 2);
    return canvas.Pixels;
}

std::vector<uint8_t> RestFile() {
    std::ifstream in(HALVANE_GLYPHS_REST, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Embedded(char16_t c) {
    for (const char16_t e : CjkFontData::Chars())
        if (e == c) return true;
    return false;
}

// In one test, in order: the state (the glyphs added) lasts as long as the program.
TEST(WebFontTest, TheSubsetDrawsLikeTheWholeTableAndTheRestComesLater) {
    ASSERT_TRUE(CjkFontData::Partial());
    ASSERT_LT(CjkFontData::Count(), CjkFontData::GlyphCount);
    ASSERT_TRUE(CjkFontData::Rest().empty());
    (void)CjkFont::TakeMissing();

    // Embedded: ASCII, the fallback, a character of the game's texts (its name, 星烬长阶).
    for (const char16_t c : {u'A', u'~', u'\u25A1', u'\u661F', u'\u70EC', u'\u957F', u'\u9636'}) {
        EXPECT_TRUE(Embedded(c)) << "U+" << std::hex << +c;
        EXPECT_EQ(Drawn(c), DrawnWhole(c)) << "U+" << std::hex << +c;
    }
    EXPECT_FALSE(CjkFont::TakeMissing()) << "the common path notes nothing";

    // A character of the table the game never writes (鼹, in a typed name): the fallback, and noted once.
    const char32_t outside = U'\u9F39';
    ASSERT_FALSE(Embedded(static_cast<char16_t>(outside)));
    ASSERT_NE(WholeRows(static_cast<char16_t>(outside)), CjkFontData::GlyphBits{});
    EXPECT_EQ(Drawn(outside), DrawnWhole(u'\u25A1'));
    EXPECT_TRUE(CjkFont::TakeMissing());
    EXPECT_FALSE(CjkFont::TakeMissing());

    // Files of another shape add nothing.
    const std::vector<uint8_t> rest = RestFile();
    ASSERT_GT(rest.size(), 8u) << HALVANE_GLYPHS_REST;
    struct Bad {
        const char* What;
        std::vector<uint8_t> File;
    };
    std::vector<Bad> bad = {{"empty", {}},
                            {"a header only", {rest.begin(), rest.begin() + 8}},
                            {"cut short", {rest.begin(), rest.end() - 1}}};
    bad.push_back({"another magic", rest});
    bad.back().File[3] = '2';
    bad.push_back({"characters out of order", rest});
    std::swap(bad.back().File[8], bad.back().File[10]);
    std::swap(bad.back().File[9], bad.back().File[11]);
    bad.push_back({"an embedded character again", rest});
    bad.back().File[8] = 'A';
    bad.back().File[9] = 0;
    bad.push_back({"a row past column 11", rest});
    bad.back().File[rest.size() - 1] = 0x10;
    for (const Bad& b : bad) {
        EXPECT_FALSE(CjkFontData::AddRest(b.File)) << b.What;
        EXPECT_TRUE(CjkFontData::Rest().empty()) << b.What;
    }
    EXPECT_EQ(Drawn(outside), DrawnWhole(u'\u25A1'));
    EXPECT_TRUE(CjkFont::TakeMissing()) << "still wanted";

    // The rest handed in: every glyph of the whole table draws as the desktop draws it, nothing is noted.
    ASSERT_TRUE(CjkFontData::AddRest(rest));
    EXPECT_EQ(static_cast<int>(CjkFontData::Rest().size()) + CjkFontData::Count(), CjkFontData::GlyphCount);
    for (int i = 0; i < Whole::GlyphCount; ++i) {
        const char16_t c = Whole::GlyphChars[i];
        ASSERT_TRUE(CjkFont::Has(c)) << "U+" << std::hex << +c;
        ASSERT_EQ(CjkFontData::Rows(CjkFont::GlyphIndex(c)), WholeRows(c)) << "U+" << std::hex << +c;
    }
    EXPECT_EQ(Drawn(outside), DrawnWhole(static_cast<char16_t>(outside)));
    EXPECT_FALSE(CjkFont::TakeMissing());
    // Outside the whole table (體): still the fallback, and nothing more to fetch.
    EXPECT_EQ(Drawn(U'\u9AD4'), DrawnWhole(u'\u25A1'));
    EXPECT_FALSE(CjkFont::TakeMissing());
    EXPECT_TRUE(CjkFontData::AddRest(rest)) << "a second copy changes nothing";
}

}  // namespace
