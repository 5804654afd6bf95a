/*
 * Reads UTF-8 one code point at a time and measures, wraps or draws it on a fixed grid. Decode,
 * Measure, Draw and Wrap all loop on DecodeNext, which moves pos by at least one byte while text
 * remains, so the loops end even on broken input. GlyphAdvance gives Measure and Wrap their
 * widths, and the centred, shadowed and wrapped drawing all end in Draw. Nothing is kept between
 * calls.
 */
#include "render/Text.hpp"

#include <algorithm>

#include "render/AsciiFont.hpp"
#include "render/CjkFont.hpp"

namespace Halvane::Core::Rendering {

namespace {

int ClampScale(int scale) { return scale < 2 ? 1 : scale; }

bool InRange(unsigned char b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; }

}  // namespace

char32_t Text::DecodeNext(std::string_view text, size_t& pos) {
    if (pos >= text.size()) {
        pos = text.size();
        return Replacement;
    }
    // char may be signed; without the cast, bytes from 0x80 up could compare as negative numbers.
    const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byteAt(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    // Length of the sequence and the allowed range of its second byte, which excludes overlong forms
    // (E0, F0), surrogates (ED) and values above U+10FFFF (F4). C0, C1 and F5–FF never start a sequence.
    int length = 0;
    unsigned lo = 0x80;
    unsigned hi = 0xBF;
    char32_t cp = 0;
    if (InRange(b0, 0xC2, 0xDF)) {
        length = 2;
        cp = b0 & 0x1Fu;
    } else if (InRange(b0, 0xE0, 0xEF)) {
        length = 3;
        cp = b0 & 0x0Fu;
        // E0 A0 80 is U+0800, the smallest code point that needs three bytes; ED 9F BF, the limit
        // below, is U+D7FF, just before the surrogates.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (InRange(b0, 0xF0, 0xF4)) {
        length = 4;
        cp = b0 & 0x07u;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        ++pos;
        return Replacement;
    }
    size_t i = pos + 1;
    for (int k = 1; k < length; ++k, ++i) {
        const unsigned low = k == 1 ? lo : 0x80;
        const unsigned high = k == 1 ? hi : 0xBF;
        // The length test comes first, so byteAt never reads past the end. E4 B8 41 stops here
        // with pos on the 41: one U+FFFD, then a normal A.
        if (i >= text.size() || !InRange(byteAt(i), low, high)) {
            pos = i;  // the bytes so far form the invalid subsequence; the next one is read afresh
            return Replacement;
        }
        // Each following byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
        cp = (cp << 6) | (byteAt(i) & 0x3Fu);
    }
    pos = i;
    return cp;
}

std::u32string Text::Decode(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is always room enough.
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) out.push_back(DecodeNext(text, pos));
    return out;
}

bool Text::IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

int Text::GlyphAdvance(char32_t c) {
    if (c == U'\n') return 0;
    if (c == U' ') return AsciiW;
    if (c < 0x20) return 0;
    if (IsCjk(c)) return CjkW;
    if (AsciiFont::Has(c)) return AsciiW;
    return CjkW;
}

int Text::Measure(std::string_view text, int scale) {
    int widest = 0;
    int line = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = DecodeNext(text, pos);
        if (c == U'\n') {
            widest = std::max(widest, line);
            line = 0;
        } else {
            line += GlyphAdvance(c);
        }
    }
    // No line feed closes the last line, so it is compared here.
    widest = std::max(widest, line);
    return widest * ClampScale(scale);
}

// Counting raw bytes works because no byte of a multi-byte UTF-8 sequence equals a line feed.
int Text::LineCount(std::string_view text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

void Text::Draw(Canvas& canvas, std::string_view text, int x, int y, Rgba color, int scale) {
    const int s = ClampScale(scale);
    int pen = x;
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = DecodeNext(text, pos);
        if (c == U' ') {
            pen += AsciiW * s;
        } else if (c == U'\n') {
            y += LineStep * s;
            pen = x;
        } else if (IsCjk(c) || !AsciiFont::Has(c)) {
            // Control characters land here too and show the fallback square.
            CjkFont::Draw(canvas, c, pen, y, color, s);
            pen += CjkW * s;
        } else {
            AsciiFont::Draw(canvas, c, pen, y + 2 * s, color, s);
            pen += AsciiW * s;
        }
    }
}

void Text::DrawShadow(Canvas& canvas, std::string_view text, int x, int y, Rgba color, Rgba shadow, int scale) {
    const int s = ClampScale(scale);
    // The shadow goes first so that the text overwrites it where the two overlap.
    Draw(canvas, text, x + s, y + s, shadow, s);
    Draw(canvas, text, x, y, color, s);
}

// Only the widest line is centred; Draw starts the other lines at the same x.
void Text::DrawCentered(Canvas& canvas, std::string_view text, int cx, int y, Rgba color, int scale) {
    Draw(canvas, text, cx - Measure(text, scale) / 2, y, color, scale);
}

void Text::DrawCenteredShadow(Canvas& canvas, std::string_view text, int cx, int y, Rgba color, Rgba shadow,
                              int scale) {
    DrawShadow(canvas, text, cx - Measure(text, scale) / 2, y, color, shadow, scale);
}

std::vector<std::string> Text::Wrap(std::string_view text, int maxWidth) {
    std::vector<std::string> lines;
    if (text.empty()) {
        lines.emplace_back();
        return lines;
    }
    size_t pieceStart = 0;
    while (true) {
        // A text ending in a line feed leaves pieceStart at text.size(), where find gives npos and
        // substr an empty piece: one last empty line, as LineCount counts it.
        const size_t feed = text.find('\n', pieceStart);
        const std::string_view piece =
            text.substr(pieceStart, feed == std::string_view::npos ? std::string_view::npos : feed - pieceStart);
        if (piece.empty()) {
            lines.emplace_back();
        } else {
            // Byte offsets of the current line's first character and of the character being placed.
            size_t lineStart = 0;
            int width = 0;
            size_t pos = 0;
            while (pos < piece.size()) {
                const size_t charStart = pos;
                const int advance = GlyphAdvance(DecodeNext(piece, pos));
                // The first test lets a character wider than maxWidth stand on a line of its own
                // instead of cutting an empty line before it. With 6 px characters and maxWidth
                // 12, abc would reach 18 at c and breaks into ab and c.
                if (charStart > lineStart && width + advance > maxWidth) {
                    lines.emplace_back(piece.substr(lineStart, charStart - lineStart));
                    lineStart = charStart;
                    width = 0;
                }
                width += advance;
            }
            lines.emplace_back(piece.substr(lineStart));
        }
        if (feed == std::string_view::npos) break;
        pieceStart = feed + 1;
    }
    return lines;
}

int Text::WrappedHeight(std::string_view text, int maxWidth) {
    return static_cast<int>(Wrap(text, maxWidth).size()) * LineStep;
}

// Wrapping measures at scale 1, so at scale 2 a line wrapped to 60 px can cover 120 px.
void Text::DrawWrapped(Canvas& canvas, std::string_view text, int x, int y, int maxWidth, Rgba color, int scale) {
    const int step = LineStep * ClampScale(scale);
    for (const std::string& line : Wrap(text, maxWidth)) {
        Draw(canvas, line, x, y, color, scale);
        y += step;
    }
}

std::string Text::PadNumber(int value, int digits) {
    std::string s = std::to_string(value);
    // 7 with 3 digits becomes 007; 1234 stays as it is.
    if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
    return s;
}

}  // namespace Halvane::Core::Rendering
