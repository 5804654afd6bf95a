#include "render/CjkFont.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Halvane::Core::Rendering {

using Render::CjkFontData;

namespace {
std::atomic<bool> missing{false};  // a character the embedded glyphs lack was asked for
}

int CjkFont::Find(char32_t c) {
    if (c > 0xFFFF) return -1;  // the table has the Basic Multilingual Plane only
    const auto chars = CjkFontData::Chars();
    const auto it = std::lower_bound(chars.begin(), chars.end(), static_cast<char16_t>(c));
    if (it != chars.end() && *it == c) return static_cast<int>(it - chars.begin());
    // Only a character the embedded glyphs lack comes here: the common path never touches the rest.
    if (!CjkFontData::Partial()) return -1;
    const auto rest = CjkFontData::Rest();
    if (rest.empty()) {
        missing.store(true, std::memory_order_relaxed);
        return -1;
    }
    const auto r = std::lower_bound(rest.begin(), rest.end(), static_cast<char16_t>(c));
    return r != rest.end() && *r == c ? CjkFontData::Count() + static_cast<int>(r - rest.begin()) : -1;
}

bool CjkFont::TakeMissing() { return missing.exchange(false, std::memory_order_relaxed); }

bool CjkFont::Has(char32_t c) { return Find(c) >= 0; }

int CjkFont::GlyphIndex(char32_t c) {
    const int own = Find(c);
    if (own >= 0) return own;
    static const int fallback = [] {
        const int square = Find(U'\u25A1');
        return square >= 0 ? square : CjkFontData::Chars().empty() ? -1 : 0;
    }();
    return fallback;
}

void CjkFont::Draw(Canvas& canvas, char32_t c, int x, int y, Rgba color, int scale) {
    const int i = GlyphIndex(c);
    if (i < 0) return;
    DrawRows(canvas, CjkFontData::Rows(i), x, y, color, scale);
}

void CjkFont::DrawRows(Canvas& canvas, const CjkFontData::GlyphBits& rows, int x, int y, Rgba color, int scale) {
    // A run of lit columns is one span per pixel row: what a FillRect of each pixel's block would write,
    // without clipping every block on its own (text is hundreds of glyphs a frame).
    const int64_t s = scale < 2 ? 1 : scale;
    const int64_t w = canvas.W;
    const int64_t h = canvas.H;
    const uint8_t pattern[4] = {color.R, color.G, color.B, color.A};
    for (int r = 0; r < CellH; ++r) {
        unsigned bits = rows[static_cast<size_t>(r)] & 0xFFFu;
        if (bits == 0) continue;
        const int64_t top = y + r * s;
        const int64_t y0 = std::max<int64_t>(0, top);
        const int64_t y1 = std::min<int64_t>(h, top + s);
        if (y0 >= y1) continue;
        while (bits != 0) {
            const int first = std::countr_zero(bits);
            const int end = first + std::countr_one(bits >> first);  // one past the run, at most 12
            bits &= ~((1u << end) - 1u);
            const int64_t x0 = std::max<int64_t>(0, x + first * s);
            const int64_t x1 = std::min<int64_t>(w, x + end * s);
            if (x0 >= x1) continue;
            for (int64_t yy = y0; yy < y1; ++yy) {
                uint8_t* d = &canvas.Pixels[static_cast<size_t>((yy * w + x0) * 4)];
                for (int64_t k = x0; k < x1; ++k, d += 4) std::memcpy(d, pattern, 4);
            }
        }
    }
}

}  // namespace Halvane::Core::Rendering
