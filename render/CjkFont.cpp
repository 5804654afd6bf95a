/*
 * Turns characters into glyph indices and paints glyphs bit by bit as small filled squares. Get
 * builds the lookup map and the fallback index together, and the other functions all go through
 * it, so no set-up call is needed.
 */
#include "render/CjkFont.hpp"

#include <cstddef>

#include "render/CjkFontData.hpp"

namespace Halvane::Core::Rendering {

using Render::CjkFontData;

const CjkFont::Tables& CjkFont::Get() {
    // C++ initialises a function-local static once, even when several threads arrive together.
    static const Tables tables = [] {
        Tables t;
        const auto chars = CjkFontData::Chars;
        t.Map.reserve(chars.size());
        // A later duplicate would take over the character; the generated table has none.
        for (size_t i = 0; i < chars.size(); ++i) t.Map[static_cast<char32_t>(chars[i])] = static_cast<int>(i);
        const auto square = t.Map.find(U'\u25A1');
        if (square != t.Map.end())
            t.Fallback = square->second;
        else
            t.Fallback = chars.empty() ? -1 : 0;
        return t;
    }();
    return tables;
}

const std::unordered_map<char32_t, int>& CjkFont::Map() { return Get().Map; }

bool CjkFont::Has(char32_t c) { return Get().Map.count(c) != 0; }

int CjkFont::GlyphIndex(char32_t c) {
    const Tables& t = Get();
    const auto it = t.Map.find(c);
    return it != t.Map.end() ? it->second : t.Fallback;
}

void CjkFont::Draw(Canvas& canvas, char32_t c, int x, int y, Rgba color, int scale) {
    const int i = GlyphIndex(c);
    // A negative index means an empty table; cast to size_t it would point far outside Rows.
    if (i < 0) return;
    const int s = scale < 2 ? 1 : scale;
    // Glyph 3 owns rows 36 … 47.
    const auto rows = CjkFontData::Rows.subspan(static_cast<size_t>(i) * CellH, CellH);
    for (int r = 0; r < CellH; ++r) {
        const unsigned bits = rows[static_cast<size_t>(r)];
        if (bits == 0) continue;
        for (int j = 0; j < CellW; ++j)
            if ((bits >> j) & 1u) canvas.FillRect(x + j * s, y + r * s, s, s, color);
    }
}

}  // namespace Halvane::Core::Rendering
