#include "render/Text.hpp"

#include <algorithm>

#include "render/AsciiFont.hpp"
#include "render/CjkFont.hpp"
#include "render/LatinFace.hpp"
#include "render/TextAudit.hpp"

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

int Text::GlyphAdvance(TextFace face, char32_t c) {
    return face == TextFace::Latin ? LatinFace::Advance(c) : GlyphAdvance(c);
}

int Text::Measure(std::string_view text, int scale) { return Measure(TextFace::Grid, text, scale); }

int Text::Measure(TextFace face, std::string_view text, int scale) {
    int widest = 0;
    int line = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = DecodeNext(text, pos);
        if (c == U'\n') {
            widest = std::max(widest, line);
            line = 0;
        } else {
            line += GlyphAdvance(face, c);
        }
    }
    widest = std::max(widest, line);
    return widest * ClampScale(scale);
}

// Counting raw bytes works because no byte of a multi-byte UTF-8 sequence equals a line feed.
int Text::LineCount(std::string_view text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

void Text::Draw(Canvas& canvas, std::string_view text, int x, int y, Rgba color, int scale) {
    Draw(TextFace::Grid, canvas, text, x, y, color, scale);
}

void Text::Draw(TextFace face, Canvas& canvas, std::string_view text, int x, int y, Rgba color, int scale) {
    const int s = ClampScale(scale);
    if (canvas.Audit != nullptr) canvas.Audit->Record(face, text, x, y, s);
    int pen = x;
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = DecodeNext(text, pos);
        if (c == U'\n') {
            y += LineStep * s;
            pen = x;
        } else if (face == TextFace::Latin) {
            LatinFace::Draw(canvas, c, pen, y, color, s);
            pen += LatinFace::Advance(c) * s;
        } else if (c == U' ') {
            pen += AsciiW * s;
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
    DrawShadow(TextFace::Grid, canvas, text, x, y, color, shadow, scale);
}

void Text::DrawShadow(TextFace face, Canvas& canvas, std::string_view text, int x, int y, Rgba color, Rgba shadow,
                      int scale) {
    const int s = ClampScale(scale);
    Draw(face, canvas, text, x + s, y + s, shadow, s);
    Draw(face, canvas, text, x, y, color, s);
}

void Text::DrawCentered(Canvas& canvas, std::string_view text, int cx, int y, Rgba color, int scale) {
    DrawCentered(TextFace::Grid, canvas, text, cx, y, color, scale);
}

void Text::DrawCentered(TextFace face, Canvas& canvas, std::string_view text, int cx, int y, Rgba color, int scale) {
    Draw(face, canvas, text, cx - Measure(face, text, scale) / 2, y, color, scale);
}

void Text::DrawCenteredShadow(Canvas& canvas, std::string_view text, int cx, int y, Rgba color, Rgba shadow,
                              int scale) {
    DrawCenteredShadow(TextFace::Grid, canvas, text, cx, y, color, shadow, scale);
}

void Text::DrawCenteredShadow(TextFace face, Canvas& canvas, std::string_view text, int cx, int y, Rgba color,
                              Rgba shadow, int scale) {
    DrawShadow(face, canvas, text, cx - Measure(face, text, scale) / 2, y, color, shadow, scale);
}

namespace {

// One piece of text without line feeds, broken character by character (the grid: any character may end
// a line, as in Chinese). A space at a break starts the next line.
void WrapByCharacter(std::string_view piece, int maxWidth, std::vector<std::string>& lines) {
    // Byte offsets of the current line's first character and of the character being placed.
    size_t lineStart = 0;
    int width = 0;
    size_t pos = 0;
    while (pos < piece.size()) {
        const size_t charStart = pos;
        const int advance = Text::GlyphAdvance(Text::DecodeNext(piece, pos));
        if (charStart > lineStart && width + advance > maxWidth) {
            lines.emplace_back(piece.substr(lineStart, charStart - lineStart));
            lineStart = charStart;
            width = 0;
        }
        width += advance;
    }
    lines.emplace_back(piece.substr(lineStart));
}

// One piece broken between words (the Latin face): after the last space that still fits, which is
// dropped, or after a hyphen; a word longer than the line is broken where the width runs out. Spaces
// never break a line by themselves: one may hang past the edge until the next word decides.
void WrapByWord(std::string_view piece, int maxWidth, std::vector<std::string>& lines) {
    constexpr size_t None = std::string_view::npos;
    size_t lineStart = 0;
    int width = 0;
    // The latest place the line may end: the line is piece[lineStart, breakEnd), the next one starts at
    // breakNext, and widthToNext is the width from lineStart to breakNext.
    size_t breakEnd = None;
    size_t breakNext = None;
    int widthToNext = 0;
    size_t pos = 0;
    const auto emit = [&](size_t end) {
        std::string_view line = piece.substr(lineStart, end - lineStart);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        lines.emplace_back(line);
    };
    while (pos < piece.size()) {
        const size_t charStart = pos;
        const char32_t c = Text::DecodeNext(piece, pos);
        const int advance = LatinFace::Advance(c);
        if (c == U' ') {
            if (charStart > lineStart) {
                breakEnd = charStart;
                breakNext = pos;
                widthToNext = width + advance;
            }
            width += advance;
            continue;
        }
        if (charStart > lineStart && width + advance > maxWidth) {
            if (breakEnd != None) {
                emit(breakEnd);
                lineStart = breakNext;
                width -= widthToNext;
            }
            // No place to break, or the word alone is still too wide: break inside it.
            if (breakEnd == None || (charStart > lineStart && width + advance > maxWidth)) {
                emit(charStart);
                lineStart = charStart;
                width = 0;
            }
            breakEnd = None;
        }
        width += advance;
        if (c == U'-' && pos < piece.size()) {
            breakEnd = pos;
            breakNext = pos;
            widthToNext = width;
        }
    }
    lines.emplace_back(piece.substr(lineStart));
}

}  // namespace

std::vector<std::string> Text::Wrap(std::string_view text, int maxWidth) {
    return Wrap(TextFace::Grid, text, maxWidth);
}

std::vector<std::string> Text::Wrap(TextFace face, std::string_view text, int maxWidth) {
    std::vector<std::string> lines;
    if (text.empty()) {
        lines.emplace_back();
        return lines;
    }
    size_t pieceStart = 0;
    while (true) {
        const size_t feed = text.find('\n', pieceStart);
        const std::string_view piece =
            text.substr(pieceStart, feed == std::string_view::npos ? std::string_view::npos : feed - pieceStart);
        if (piece.empty())
            lines.emplace_back();
        else if (face == TextFace::Latin)
            WrapByWord(piece, maxWidth, lines);
        else
            WrapByCharacter(piece, maxWidth, lines);
        if (feed == std::string_view::npos) break;
        pieceStart = feed + 1;
    }
    return lines;
}

int Text::WrappedHeight(std::string_view text, int maxWidth) { return WrappedHeight(TextFace::Grid, text, maxWidth); }

int Text::WrappedHeight(TextFace face, std::string_view text, int maxWidth) {
    return static_cast<int>(Wrap(face, text, maxWidth).size()) * LineStep;
}

void Text::DrawWrapped(Canvas& canvas, std::string_view text, int x, int y, int maxWidth, Rgba color, int scale) {
    DrawWrapped(TextFace::Grid, canvas, text, x, y, maxWidth, color, scale);
}

void Text::DrawWrapped(TextFace face, Canvas& canvas, std::string_view text, int x, int y, int maxWidth, Rgba color,
                       int scale) {
    const int step = LineStep * ClampScale(scale);
    for (const std::string& line : Wrap(face, text, maxWidth)) {
        Draw(face, canvas, line, x, y, color, scale);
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
