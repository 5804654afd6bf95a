// halvane-glyphgen: writes the 12 × 12 CJK glyph table the game embeds (assets/cjk12/CjkGlyphs.inc).
//
//   halvane-glyphgen --font /usr/share/fonts/X11/misc/wenquanyi_9pt.pcf --out assets/cjk12/CjkGlyphs.inc
//
// The character set is fixed: all of GB 2312 as glibc's converter maps it to Unicode (7,445 characters, with
// U+30FB for the middle dot of row 1 and U+2015 for its dash), the 95 printable ASCII characters and five
// extras the interface texts use (U+00B7, U+2013, U+2014, U+25BC, U+2705), 7,545 in all, in ascending order.
//
// Glyphs come from the 12 px strike of WenQuanYi Bitmap Song, rendered monochrome by FreeType. A hanzi there
// is 11 × 11 with its top scanline 10 px above the baseline, so putting the baseline at cell row 11 lands it
// in rows 1–11 and columns 0–10 of the cell: the top row and right column stay empty, which is what keeps
// one blank pixel between neighbouring characters and lines. Exceptions, all listed in the summary:
//   - U+25A1, the fallback every unknown character shows, is drawn here as an 11 × 11 outline so it matches
//     the hanzi footprint exactly (the font's own square is one column narrower);
//   - U+2015 is not in the font: it gets the font's U+2014 (both are a full-width horizontal bar);
//   - U+2705 is not in the font: it gets a heavy check mark drawn here in the hanzi footprint;
//   - any other character the font lacks gets the fallback square (none at the time of writing);
//   - U+00B7, the middle dot, is centred in the hanzi footprint instead of sitting at the left edge;
//   - a non-hanzi glyph that would run past the bottom of the cell (descenders) is moved up as far as the
//     empty rows above it allow; whatever still does not fit is cut and counted.
// Developer tool only: the game itself never needs FreeType or the font.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int Cell = 12;              // px, width and height of a glyph cell
constexpr int BaselineRow = 11;       // cell row of the font's baseline scanline (y = 0)
constexpr int ExpectedGb2312 = 7445;  // 6,763 hanzi and 682 symbols
constexpr int ExpectedHanzi = 6763;
constexpr int ExpectedTotal = 7545;

using Glyph = std::array<uint16_t, Cell>;  // one row per pixel row, bit j = column j from the left

constexpr Glyph FallbackSquare = {0x000, 0x7FF, 0x401, 0x401, 0x401, 0x401, 0x401, 0x401, 0x401, 0x401, 0x401, 0x7FF};

// A heavy check mark in the hanzi footprint (rows 1–11, columns 0–10), bit 0 leftmost.
Glyph CheckMark() {
    const char* art[Cell] = {
        "............", "..........#.", ".........##.", "........###.", ".......###..", "##....###...",
        "###..###....", ".######.....", "..####......", "...##.......", "............", "............",
    };
    Glyph g{};
    for (int r = 0; r < Cell; ++r)
        for (int c = 0; c < Cell; ++c)
            if (art[r][c] == '#') g[r] = static_cast<uint16_t>(g[r] | (1u << c));
    return g;
}

struct Gb2312Char {
    char32_t Code = 0;
    bool Hanzi = false;  // rows 16–87 (lead bytes 0xB0–0xF7)
};

// Every double-byte GB 2312 code, converted one at a time with glibc's converter.
bool CollectGb2312(std::vector<Gb2312Char>& out) {
    iconv_t cd = iconv_open("UTF-32LE", "GB2312");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::perror("iconv_open(UTF-32LE, GB2312)");
        return false;
    }
    for (int lead = 0xA1; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            unsigned char outBytes[4] = {0, 0, 0, 0};
            char* ip = in;
            char* op = reinterpret_cast<char*>(outBytes);
            size_t inLeft = 2;
            size_t outLeft = 4;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &ip, &inLeft, &op, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 || outLeft != 0)
                continue;  // an unassigned code point of the grid
            const char32_t cp = static_cast<char32_t>(outBytes[0] | (outBytes[1] << 8) | (outBytes[2] << 16) |
                                                      (static_cast<uint32_t>(outBytes[3]) << 24));
            out.push_back({cp, lead >= 0xB0});
        }
    }
    iconv_close(cd);
    return true;
}

bool Lit(const FT_Bitmap& bm, unsigned row, unsigned col) {
    const unsigned char* line = bm.buffer + static_cast<long>(row) * bm.pitch;
    return (line[col >> 3] >> (7 - (col & 7))) & 1;
}

struct Stats {
    int FromFont = 0;
    int Moved = 0;
    int Cut = 0;
    std::vector<char32_t> MovedChars;
    std::vector<char32_t> Fallback;  // characters the font lacks that got the fallback square
    std::vector<char32_t> CutChars;
    std::vector<char32_t> HanziOutside;  // hanzi with something in row 0 or column 11
};

// Renders one character into a cell; false if the font has no glyph for it.
bool RenderGlyph(FT_Face face, char32_t cp, bool hanzi, Glyph& g, Stats& stats) {
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    if (index == 0) return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_MONO && bm.rows > 0) return false;

    int top = BaselineRow - slot->bitmap_top;  // cell row of the bitmap's first scanline
    const int rows = static_cast<int>(bm.rows);
    if (!hanzi && top + rows > Cell && top > 0) {
        top = std::max(0, Cell - rows);
        ++stats.Moved;
        stats.MovedChars.push_back(cp);
    }
    // The middle dot separates words in the interface (" · "); the font sets it for a 2 px advance at the
    // left edge, which in a 12 px cell leaves it hugging the word before. Centre it in the 11 px footprint.
    const int left = cp == 0x00B7 ? (Cell - 1 - static_cast<int>(bm.width)) / 2 : slot->bitmap_left;
    g.fill(0);
    bool cut = false;
    for (int r = 0; r < rows; ++r) {
        for (unsigned c = 0; c < bm.width; ++c) {
            if (!Lit(bm, static_cast<unsigned>(r), c)) continue;
            const int y = top + r;
            const int x = left + static_cast<int>(c);
            if (y < 0 || y >= Cell || x < 0 || x >= Cell) {
                cut = true;
                continue;
            }
            g[y] = static_cast<uint16_t>(g[y] | (1u << x));
        }
    }
    if (cut) {
        ++stats.Cut;
        stats.CutChars.push_back(cp);
    }
    ++stats.FromFont;
    return true;
}

void PrintList(const char* what, const std::vector<char32_t>& list) {
    std::printf("%s: %zu", what, list.size());
    for (size_t i = 0; i < list.size() && i < 40; ++i) std::printf(" U+%04X", static_cast<unsigned>(list[i]));
    if (list.size() > 40) std::printf(" ...");
    std::printf("\n");
}

bool WriteTable(const char* path, const std::vector<char32_t>& chars, const std::vector<Glyph>& glyphs) {
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr) {
        std::perror(path);
        return false;
    }
    std::fprintf(f,
                 "// Generated by halvane-glyphgen from WenQuanYi Bitmap Song, 12 px (wenquanyi_9pt.pcf of Debian's\n"
                 "// xfonts-wqy). Do not edit: see assets/cjk12/README.md for the licence and how to regenerate.\n"
                 "// GlyphChars: the characters in ascending order. GlyphRows: 12 rows per glyph, top to bottom;\n"
                 "// bit j set = column j (from the left) lit.\n");
    std::fprintf(f, "inline constexpr int GlyphCount = %zu;\n\n", chars.size());
    std::fprintf(f, "inline constexpr char16_t GlyphChars[GlyphCount] = {\n");
    for (size_t i = 0; i < chars.size(); ++i) {
        std::fprintf(f, "%s0x%04X,", (i % 12 == 0) ? "    " : " ", static_cast<unsigned>(chars[i]));
        if (i % 12 == 11 || i + 1 == chars.size()) std::fprintf(f, "\n");
    }
    std::fprintf(f, "};\n\n");
    std::fprintf(f, "inline constexpr uint16_t GlyphRows[GlyphCount * 12] = {\n");
    for (size_t i = 0; i < chars.size(); ++i) {
        std::fprintf(f, "    ");
        for (int r = 0; r < Cell; ++r) std::fprintf(f, "0x%03X,%s", glyphs[i][r], r + 1 < Cell ? " " : "");
        std::fprintf(f, "  // U+%04X\n", static_cast<unsigned>(chars[i]));
    }
    std::fprintf(f, "};\n");
    const bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    const char* fontPath = nullptr;
    const char* outPath = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--font") == 0)
            fontPath = argv[i + 1];
        else if (std::strcmp(argv[i], "--out") == 0)
            outPath = argv[i + 1];
    }
    if (fontPath == nullptr || outPath == nullptr) {
        std::fprintf(stderr, "usage: halvane-glyphgen --font wenquanyi_9pt.pcf --out CjkGlyphs.inc\n");
        return 2;
    }

    // The character set.
    std::vector<Gb2312Char> gb;
    if (!CollectGb2312(gb)) return 1;
    std::set<char32_t> hanzi;
    std::set<char32_t> all;
    for (const Gb2312Char& c : gb) {
        all.insert(c.Code);
        if (c.Hanzi) hanzi.insert(c.Code);
    }
    if (gb.size() != static_cast<size_t>(ExpectedGb2312) || all.size() != gb.size() ||
        hanzi.size() != static_cast<size_t>(ExpectedHanzi) || all.count(0x30FB) == 0 || all.count(0x2015) == 0) {
        std::fprintf(stderr, "unexpected GB 2312 mapping: %zu codes, %zu distinct, %zu hanzi\n", gb.size(), all.size(),
                     hanzi.size());
        return 1;
    }
    for (char32_t c = 0x20; c <= 0x7E; ++c) all.insert(c);
    for (char32_t c : {char32_t{0x00B7}, char32_t{0x2013}, char32_t{0x2014}, char32_t{0x25BC}, char32_t{0x2705}})
        all.insert(c);
    if (all.size() != static_cast<size_t>(ExpectedTotal)) {
        std::fprintf(stderr, "character set has %zu characters, expected %d\n", all.size(), ExpectedTotal);
        return 1;
    }
    const std::vector<char32_t> chars(all.begin(), all.end());  // std::set: ascending

    // The font.
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, fontPath, 0, &face) != 0) {
        std::fprintf(stderr, "cannot open %s with FreeType\n", fontPath);
        return 1;
    }
    int strike = -1;
    for (int i = 0; i < face->num_fixed_sizes; ++i)
        if ((face->available_sizes[i].y_ppem + 32) / 64 == Cell) strike = i;
    if (strike < 0 || FT_Select_Size(face, strike) != 0) {
        std::fprintf(stderr, "%s has no 12 px strike\n", fontPath);
        return 1;
    }
    std::printf("font: %s %s, 12 px strike\n", face->family_name, face->style_name);

    Stats stats;
    std::vector<Glyph> glyphs(chars.size());
    std::map<char32_t, size_t> indexOf;
    for (size_t i = 0; i < chars.size(); ++i) indexOf[chars[i]] = i;
    for (size_t i = 0; i < chars.size(); ++i) {
        const char32_t cp = chars[i];
        const bool isHanzi = hanzi.count(cp) != 0;
        if (cp == 0x25A1) {
            glyphs[i] = FallbackSquare;
        } else if (cp == 0x2705) {
            glyphs[i] = CheckMark();
        } else if (!RenderGlyph(face, cp, isHanzi, glyphs[i], stats)) {
            if (cp == 0x2015 && RenderGlyph(face, 0x2014, false, glyphs[i], stats)) continue;
            glyphs[i] = FallbackSquare;
            stats.Fallback.push_back(cp);
        }
        if (isHanzi) {
            bool outside = glyphs[i][0] != 0;
            for (int r = 0; r < Cell; ++r) outside = outside || (glyphs[i][r] & 0x800) != 0;
            if (outside) stats.HanziOutside.push_back(cp);
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    std::printf("glyphs: %zu (%d rendered from the font, %d moved up to fit, %d cut at the cell edge)\n", chars.size(),
                stats.FromFont, stats.Moved, stats.Cut);
    std::printf(
        "drawn here: U+25A1 (fallback square), U+2705 (check mark); U+2015 uses the font's U+2014;\n"
        "U+00B7 centred in its cell\n");
    PrintList("missing from the font, fallback square", stats.Fallback);
    PrintList("moved up to fit", stats.MovedChars);
    PrintList("cut at the cell edge", stats.CutChars);
    PrintList("hanzi with ink in row 0 or column 11", stats.HanziOutside);
    if (!stats.HanziOutside.empty()) {
        std::fprintf(stderr, "some hanzi leave the 11 x 11 footprint; the layout relies on it\n");
        return 1;
    }
    if (!WriteTable(outPath, chars, glyphs)) return 1;
    std::printf("wrote %s\n", outPath);
    return 0;
}
