#include "render/CjkFontData.hpp"

#include <cstddef>

namespace Halvane::Core::Render {

namespace {
// GlyphCount, GlyphChars[], GlyphRows[]: written by halvane-glyphgen (tools/glyphgen), committed.
#include "assets/cjk12/CjkGlyphs.inc"

static_assert(GlyphCount == CjkFontData::GlyphCount, "regenerated glyph table has a different character set");
static_assert(sizeof(GlyphRows) / sizeof(GlyphRows[0]) ==
                  static_cast<size_t>(CjkFontData::GlyphCount) * CjkFontData::CellHeight,
              "one row per pixel row of every glyph");

constexpr bool StrictlyAscending() {
    for (int i = 1; i < GlyphCount; ++i)
        if (GlyphChars[i - 1] >= GlyphChars[i]) return false;
    return true;
}
static_assert(StrictlyAscending(), "the glyph characters must be in strictly ascending order");
}  // namespace

// Spans over constant arrays: constant-initialised, so usable from any other static initialiser.
const std::span<const char16_t> CjkFontData::Chars{GlyphChars};
const std::span<const uint16_t> CjkFontData::Rows{GlyphRows};

}  // namespace Halvane::Core::Render
