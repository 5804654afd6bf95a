#include "render/CjkFontData.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Halvane::Core::Render {

namespace {
// GlyphCount, GlyphChars[], GlyphRows[]: written by halvane-glyphgen (tools/glyphgen), committed. Only the
// characters are kept as they are; the rows are read here at compile time and packed (below). The browser
// game embeds only the glyphs the game writes (web/tools/glyph-subset.mjs writes that table, in the same
// form, at build time) and adds the rest at run time when the page has fetched them (AddRest).
#if defined(HALVANE_CJK_SUBSET)
#include HALVANE_CJK_SUBSET  // the generated file's path, a build product (web/CMakeLists.txt)
constexpr bool EmbedsSubset = true;
#else
#include "assets/cjk12/CjkGlyphs.inc"
static_assert(GlyphCount == CjkFontData::GlyphCount, "regenerated glyph table has a different character set");
constexpr bool EmbedsSubset = false;
#endif
constexpr int Embedded = GlyphCount;  // GlyphCount inside CjkFontData is the whole table's
static_assert(sizeof(GlyphRows) / sizeof(GlyphRows[0]) == static_cast<size_t>(GlyphCount) * CjkFontData::CellHeight,
              "one row per pixel row of every glyph");

constexpr bool StrictlyAscending() {
    for (int i = 1; i < GlyphCount; ++i)
        if (GlyphChars[i - 1] >= GlyphChars[i]) return false;
    return true;
}
static_assert(StrictlyAscending(), "the glyph characters must be in strictly ascending order");

constexpr bool TwelveColumns() {
    for (const uint16_t row : GlyphRows)
        if (row > 0xFFF) return false;
    return true;
}
static_assert(TwelveColumns(), "a glyph row has bits 0-11 only");

// ---- the packed rows ----
// Almost every glyph (all the hanzi) leaves its top row and its rightmost column empty, so each glyph's
// rows 1-11, columns 0-10, are stored as 121 bits one after another: 11 bits per row, row 1 first, bit j of
// a row = column j. The few glyphs that draw in row 0 or column 11 (some symbols, box drawing, a few Latin
// letters) keep those pixels in a short table of their own. 114 KB instead of the 181 KB of 16-bit rows.
constexpr int BodyRows = CjkFontData::CellHeight - 1;  // rows 1-11
constexpr int BodyColumns = 11;                        // columns 0-10
constexpr int BodyBits = BodyRows * BodyColumns;       // 121
constexpr uint16_t BodyMask = (1u << BodyColumns) - 1u;
// Rounded up, and 16 bytes more, so that reading the 16 bytes a glyph's bits start in never runs past it.
constexpr size_t BodyBytes = (static_cast<size_t>(GlyphCount) * BodyBits + 7) / 8 + 16;

constexpr uint16_t Row(int glyph, int r) { return GlyphRows[static_cast<size_t>(glyph) * CjkFontData::CellHeight + r]; }

constexpr std::array<uint8_t, BodyBytes> PackBodies() {
    std::array<uint8_t, BodyBytes> bytes{};
    uint32_t pending = 0;  // bits not yet written, lowest first
    int count = 0;
    size_t at = 0;
    for (int g = 0; g < GlyphCount; ++g) {
        for (int r = 1; r <= BodyRows; ++r) {
            pending |= static_cast<uint32_t>(Row(g, r) & BodyMask) << count;
            count += BodyColumns;
            for (; count >= 8; count -= 8, pending >>= 8) bytes[at++] = static_cast<uint8_t>(pending);
        }
    }
    if (count > 0) bytes[at] = static_cast<uint8_t>(pending);
    return bytes;
}

// A glyph with pixels outside the 11 × 11 body: its top row, and column 11 of rows 1-11 (bit r − 1 = row r).
struct Edge {
    uint16_t Glyph;
    uint16_t Top;
    uint16_t Right;
};

constexpr Edge EdgeOf(int g) {
    Edge e{static_cast<uint16_t>(g), Row(g, 0), 0};
    for (int r = 1; r <= BodyRows; ++r)
        if ((Row(g, r) & 0x800u) != 0) e.Right = static_cast<uint16_t>(e.Right | (1u << (r - 1)));
    return e;
}

constexpr int CountEdges() {
    int n = 0;
    for (int g = 0; g < GlyphCount; ++g) {
        const Edge e = EdgeOf(g);
        n += e.Top != 0 || e.Right != 0 ? 1 : 0;
    }
    return n;
}

constexpr int EdgeCount = CountEdges();

constexpr std::array<Edge, EdgeCount> FindEdges() {
    std::array<Edge, EdgeCount> edges{};
    size_t n = 0;
    for (int g = 0; g < GlyphCount; ++g) {
        const Edge e = EdgeOf(g);
        if (e.Top != 0 || e.Right != 0) edges[n++] = e;
    }
    return edges;
}

constexpr std::array<uint8_t, BodyBytes> Bodies = PackBodies();
constexpr std::array<Edge, EdgeCount> Edges = FindEdges();  // by glyph, ascending

// ---- the packed characters ----
// Each character as its difference from the one before (the first from 0), a varint: seven bits a byte,
// lowest first, the top bit set on every byte but the last. Nearly all of them take one byte.
constexpr size_t VarintBytes(uint32_t v) { return v < 0x80u ? 1 : v < 0x4000u ? 2 : 3; }

constexpr size_t CharBytes() {
    size_t n = 0;
    for (int i = 0; i < GlyphCount; ++i) n += VarintBytes(GlyphChars[i] - (i == 0 ? 0u : GlyphChars[i - 1]));
    return n;
}

constexpr std::array<uint8_t, CharBytes()> PackChars() {
    std::array<uint8_t, CharBytes()> bytes{};
    size_t at = 0;
    for (int i = 0; i < GlyphCount; ++i) {
        uint32_t d = GlyphChars[i] - (i == 0 ? 0u : GlyphChars[i - 1]);
        for (; d >= 0x80u; d >>= 7) bytes[at++] = static_cast<uint8_t>(d | 0x80u);
        bytes[at++] = static_cast<uint8_t>(d);
    }
    return bytes;
}

constexpr std::array<uint8_t, CharBytes()> CharDeltas = PackChars();

// Not constexpr: run once, at first use.
bool UnpackChars(std::array<char16_t, GlyphCount>& out) {
    uint32_t c = 0;
    size_t at = 0;
    for (char16_t& ch : out) {
        uint32_t d = 0;
        for (int shift = 0;; shift += 7) {
            const uint8_t b = CharDeltas[at++];
            d |= static_cast<uint32_t>(b & 0x7Fu) << shift;
            if ((b & 0x80u) == 0) break;
        }
        c += d;
        ch = static_cast<char16_t>(c);
    }
    return true;
}

// Eight bytes from p, the first the lowest.
uint64_t Le64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// The glyphs added at run time (AddRest): characters ascending, and their rows.
std::vector<char16_t>& AddedChars() {
    static std::vector<char16_t> chars;
    return chars;
}
std::vector<CjkFontData::GlyphBits>& AddedRows() {
    static std::vector<CjkFontData::GlyphBits> rows;
    return rows;
}

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

int CjkFontData::Count() { return Embedded; }

bool CjkFontData::Partial() { return EmbedsSubset; }

std::span<const char16_t> CjkFontData::Rest() { return AddedChars(); }

bool CjkFontData::AddRest(std::span<const uint8_t> file) {
    // "HGR1", a 32-bit glyph count n, n characters strictly ascending, then 12 rows per glyph: all
    // little-endian (web/tools/glyph-subset.mjs). A file of any other shape adds nothing.
    if (!AddedChars().empty()) return true;  // added once; the file never changes within a version
    if (file.size() < 8 || file[0] != 'H' || file[1] != 'G' || file[2] != 'R' || file[3] != '1') return false;
    const uint32_t n = static_cast<uint32_t>(Le16(&file[4])) | (static_cast<uint32_t>(Le16(&file[6])) << 16);
    if (n > 0x10000u || file.size() != 8 + static_cast<size_t>(n) * (2 + 2 * CellHeight)) return false;
    const uint8_t* chars = file.data() + 8;
    const uint8_t* rows = chars + static_cast<size_t>(n) * 2;
    const auto embedded = Chars();
    std::vector<char16_t> addedChars;
    std::vector<GlyphBits> addedRows;
    addedChars.reserve(n);
    addedRows.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        const char16_t c = Le16(chars + 2 * i);
        if (i > 0 && c <= addedChars.back()) return false;
        GlyphBits bits{};
        for (int r = 0; r < CellHeight; ++r) {
            bits[static_cast<size_t>(r)] = Le16(rows + (static_cast<size_t>(i) * CellHeight + r) * 2);
            if (bits[static_cast<size_t>(r)] > 0xFFFu) return false;
        }
        if (std::binary_search(embedded.begin(), embedded.end(), c)) return false;  // not a rest of this table
        addedChars.push_back(c);
        addedRows.push_back(bits);
    }
    AddedChars() = std::move(addedChars);
    AddedRows() = std::move(addedRows);
    return true;
}

std::span<const char16_t> CjkFontData::Chars() {
    // Unpacked at run time (a constant initialiser would put the whole table back in the binary).
    static std::array<char16_t, Embedded> chars{};
    static const bool unpacked = UnpackChars(chars);
    (void)unpacked;
    return chars;
}

CjkFontData::GlyphBits CjkFontData::Rows(int glyph) {
    GlyphBits rows{};
    if (glyph >= Embedded && static_cast<size_t>(glyph - Embedded) < AddedRows().size())
        return AddedRows()[static_cast<size_t>(glyph - Embedded)];
    if (glyph < 0 || glyph >= Embedded) return rows;
    const size_t bit = static_cast<size_t>(glyph) * BodyBits;
    const uint8_t* p = Bodies.data() + bit / 8;
    const int shift = static_cast<int>(bit % 8);
    // The glyph's 121 bits from its first: lo holds bits 0-63, hi the rest.
    uint64_t lo = Le64(p);
    uint64_t hi = Le64(p + 8);
    if (shift != 0) {
        lo = (lo >> shift) | (hi << (64 - shift));
        hi >>= shift;
    }
    for (int r = 1; r <= BodyRows; ++r) {
        const int at = (r - 1) * BodyColumns;
        uint64_t bits = 0;
        if (at + BodyColumns <= 64) {
            bits = lo >> at;
        } else if (at >= 64) {
            bits = hi >> (at - 64);
        } else {
            bits = (lo >> at) | (hi << (64 - at));
        }
        rows[static_cast<size_t>(r)] = static_cast<uint16_t>(bits & BodyMask);
    }
    const auto edge = std::lower_bound(Edges.begin(), Edges.end(), glyph,
                                       [](const Edge& e, int g) { return static_cast<int>(e.Glyph) < g; });
    if (edge != Edges.end() && edge->Glyph == glyph) {
        rows[0] = edge->Top;
        for (int r = 1; r <= BodyRows; ++r)
            if (((edge->Right >> (r - 1)) & 1u) != 0) rows[static_cast<size_t>(r)] |= 0x800u;
    }
    return rows;
}

}  // namespace Halvane::Core::Render
