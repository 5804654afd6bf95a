// The Latin face: advances from the ink, drawing where Measure says, descenders in the line gap, and
// wrapping between words.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render/Render.hpp"

namespace {

using Halvane::Core::Language;
using Halvane::Core::Rgba;
using Halvane::Core::Rendering::Canvas;
using Halvane::Core::Rendering::LatinFace;
using Halvane::Core::Rendering::Text;
using Halvane::Core::Rendering::TextFace;
using Lines = std::vector<std::string>;
constexpr TextFace L = TextFace::Latin;

const Rgba Ink(240, 200, 80, 255);
const Rgba Paper(0, 0, 0, 255);

// The box of every pixel not left as Paper.
struct Box {
    int Left = 1 << 20, Top = 1 << 20, Right = -1, Bottom = -1;
};
Box InkBox(const Canvas& c) {
    Box b;
    for (int y = 0; y < Canvas::Height; ++y) {
        for (int x = 0; x < Canvas::Width; ++x) {
            const size_t i = (static_cast<size_t>(y) * Canvas::Width + x) * 4;
            if (c.Pixels[i] == Paper.R && c.Pixels[i + 1] == Paper.G && c.Pixels[i + 2] == Paper.B) continue;
            b.Left = std::min(b.Left, x);
            b.Right = std::max(b.Right, x);
            b.Top = std::min(b.Top, y);
            b.Bottom = std::max(b.Bottom, y);
        }
    }
    return b;
}

Box Drawn(const std::string& text, int x, int y, int scale = 1) {
    Canvas c;
    c.Clear(Paper);
    Text::Draw(L, c, text, x, y, Ink, scale);
    return InkBox(c);
}

}  // namespace

TEST(LatinFace, AdvancesFollowTheInk) {
    struct Case {
        char32_t C;
        int Advance;
    };
    const Case cases[] = {
        {U'i', 2},
        {U'l', 2},
        {U'.', 2},
        {U'r', 4},
        {U'a', 6},
        {U'm', 8},
        {U'W', 10},
        {U'A', 8},
        {U'0', 6},
        {U'1', 6},
        {U'4', 6},
        {U'8', 6},  // digits line up, as on the grid
        {U' ', LatinFace::Space},
        {U'\n', 0},
        {U'\t', 0},
        {U'中', 12},
        {U'\uFF01', 12},  // Chinese and full-width forms keep their cells
        {U'\uE000', 12},  // outside the table: the fallback square's cell
    };
    for (const Case& c : cases) EXPECT_EQ(LatinFace::Advance(c.C), c.Advance) << static_cast<uint32_t>(c.C);
    EXPECT_EQ(Text::GlyphAdvance(L, U'm'), LatinFace::Advance(U'm'));
    EXPECT_EQ(Text::GlyphAdvance(TextFace::Grid, U'm'), Text::AsciiW);
}

TEST(LatinFace, DrawsExactlyWhereMeasureSays) {
    // Each text ends in a glyph whose ink reaches its right edge, so its last lit column is the measured
    // width less the blank column after it; the first lit column is where drawing starts.
    for (const char* text : {"Hello", "Start the descent", "Wax jump: 1,204", "Qq", "MWm", "x中e"}) {
        for (const int scale : {1, 2, 3}) {
            const Box b = Drawn(text, 10, 20, scale);
            const int width = Text::Measure(L, text, scale);
            EXPECT_EQ(b.Left, 10) << text << " at " << scale;
            EXPECT_EQ(b.Right, 10 + width - LatinFace::Gap * scale - 1) << text << " at " << scale;
        }
    }
    EXPECT_EQ(Text::Measure(L, "ab\nmmmm", 1), 4 * LatinFace::Advance(U'm'));
    EXPECT_EQ(Text::Measure(L, ""), 0);
}

TEST(LatinFace, LettersSitOnOneBaselineAndStayInTheirLine) {
    struct Case {
        const char* Text;
        int Top;  // rows below the line's top
        int Bottom;
    };
    const Case cases[] = {
        {"a", 4, 9},  {"x", 4, 9},  {"H", 2, 9},  {"b", 2, 9}, {"g", 4, 11},      {"p", 4, 11},     {"q", 4, 11},
        {"y", 4, 11}, {"j", 2, 11}, {"J", 2, 11}, {"i", 2, 9}, {"Halvane", 2, 9}, {"jumpy", 2, 11},
    };
    for (const Case& c : cases) {
        const Box b = Drawn(c.Text, 40, 30);
        EXPECT_EQ(b.Top - 30, c.Top) << c.Text;
        EXPECT_EQ(b.Bottom - 30, c.Bottom) << c.Text;
        // Within the 12 px line, as the grid's glyphs are: a box as tall as the line holds all of it.
        EXPECT_LT(b.Bottom - 30, Text::Height);
    }
}

TEST(LatinFace, WrapsBetweenWords) {
    const int w = Text::Measure(L, "Start the");  // exactly "Start the" fits
    struct Case {
        const char* Text;
        int Width;
        Lines Expected;
    };
    const Case cases[] = {
        {"Start the descent", w, {"Start the", "descent"}},
        {"Start the descent", w - 1, {"Start", "the", "descent"}},
        {"Start the descent", 1000, {"Start the descent"}},
        {"Start  the descent", w, {"Start", "the", "descent"}},  // two spaces: "Start  the" is too wide
        {"an 8-character seed", Text::Measure(L, "an 8-char"), {"an 8-", "character", "seed"}},
        {"Overdrives", Text::Measure(L, "Over"), {"Over", "drive", "s"}},  // one word too long breaks inside
        {"a\n\nb c", Text::Measure(L, "b"), {"a", "", "b", "c"}},          // line feeds kept
        {"", 50, {""}},
        {"end ", Text::Measure(L, "end"), {"end "}},     // a space at the very end stays (it draws nothing)
        {"one two", 1, {"o", "n", "e", "t", "w", "o"}},  // every line gets at least one character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text::Wrap(L, c.Text, c.Width), c.Expected) << c.Text << " in " << c.Width;
    }
    EXPECT_EQ(Text::WrappedHeight(L, "Start the descent", w), 2 * Text::LineStep);
}

TEST(LatinFace, WrappedLinesFitWhereverTheWordsDo) {
    const std::string text =
        "Overdrive: every third strike of a combo throws a wave of embers. Its damage grows with each boon of "
        "the ember kind you hold.";
    for (int width = 60; width <= 240; width += 7) {
        const Lines lines = Text::Wrap(L, text, width);
        std::string joined;
        for (const std::string& line : lines) {
            EXPECT_LE(Text::Measure(L, line), width) << line;
            EXPECT_FALSE(line.empty() || line.front() == ' ' || line.back() == ' ') << "'" << line << "'";
            joined += (joined.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(joined, text) << width;  // only the spaces at the breaks are gone
    }
}

TEST(LatinFace, TheGridStaysAsItWas) {
    for (const char* text : {"START THE DESCENT", "第 4 层 ENTER", "a b\ncd"}) {
        EXPECT_EQ(Text::Measure(TextFace::Grid, text), Text::Measure(text));
        EXPECT_EQ(Text::Wrap(TextFace::Grid, text, 30), Text::Wrap(text, 30));
        Canvas a;
        Canvas b;
        a.Clear(Paper);
        b.Clear(Paper);
        Text::DrawShadow(a, text, 5, 5, Ink, Rgba(1, 2, 3, 255), 2);
        Text::DrawShadow(TextFace::Grid, b, text, 5, 5, Ink, Rgba(1, 2, 3, 255), 2);
        EXPECT_EQ(a.Pixels, b.Pixels) << text;
    }
    EXPECT_EQ(Halvane::Core::Rendering::FaceFor(Language::Chinese), TextFace::Grid);
    EXPECT_EQ(Halvane::Core::Rendering::FaceFor(Language::English), TextFace::Latin);
}
