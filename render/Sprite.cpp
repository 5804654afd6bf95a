/*
 * Builds sprites from sizes, raw bytes or character rows and derives mirrored and tinted copies.
 * All of these end in BuildRuns, which scans the alpha bytes into the runs that RunsOf hands out.
 * Code here that writes pixels after construction must call it again, since the constructor
 * indexed the pixels as they were then.
 */
#include "render/Sprite.hpp"

#include <algorithm>

namespace Halvane::Core::Rendering {

namespace {
bool IsBlank(char ch) { return ch == ' ' || ch == '.'; }
}  // namespace

// W and H are declared before Pixels and so are set first; the buffer size relies on their clamped
// values.
Sprite::Sprite(int w, int h)
    : W(std::max(0, w)), H(std::max(0, h)), Pixels(static_cast<size_t>(W) * static_cast<size_t>(H) * 4u, 0) {
    BuildRuns();
}

Sprite::Sprite(int w, int h, std::vector<uint8_t> pixels)
    : W(std::max(0, w)), H(std::max(0, h)), Pixels(std::move(pixels)) {
    Pixels.resize(static_cast<size_t>(W) * static_cast<size_t>(H) * 4u, 0);
    BuildRuns();
}

// Splits each row wherever alpha changes between clear, translucent and opaque. Alphas 0, 255,
// 255, 128, 0 give an opaque run [1, 3) and a translucent run [3, 4).
void Sprite::BuildRuns() {
    _runs.clear();
    _rowStarts.assign(1, 0);
    _runsW = W;
    for (int y = 0; y < H; ++y) {
        const uint8_t* row = Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(W) * 4u;
        for (int x = 0; x < W;) {
            const uint8_t a = row[static_cast<size_t>(x) * 4u + 3];
            if (a == 0) {
                ++x;
                continue;
            }
            Run run;
            run.Start = x;
            run.Opaque = a == 255;
            while (x < W) {
                const uint8_t b = row[static_cast<size_t>(x) * 4u + 3];
                if (b == 0 || (b == 255) != run.Opaque) break;
                ++x;
            }
            run.End = x;
            _runs.push_back(run);
        }
        // Marks the end of this row and the start of the next. A row with nothing to draw repeats
        // the previous index, which gives an empty span.
        _rowStarts.push_back(_runs.size());
    }
}

Sprite Sprite::FromRows(const std::vector<std::string>& rows, const PaletteMap& palette) {
    size_t longest = 0;
    for (const std::string& row : rows) longest = std::max(longest, row.size());
    // Starts fully transparent, so the missing end of a short row needs no filling.
    Sprite sp(std::max<int>(1, static_cast<int>(longest)), std::max<int>(1, static_cast<int>(rows.size())));
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string& row = rows[i];
        for (size_t j = 0; j < row.size(); ++j) {
            if (IsBlank(row[j])) continue;
            const auto it = palette.find(row[j]);
            if (it == palette.end()) continue;
            uint8_t* p = &sp.Pixels[(i * static_cast<size_t>(sp.W) + j) * 4u];
            p[0] = it->second.R;
            p[1] = it->second.G;
            p[2] = it->second.B;
            p[3] = it->second.A;
        }
    }
    sp.BuildRuns();
    return sp;
}

// Collects the colours into a map and leaves the drawing to the other overload. An empty function
// leaves the map empty, so the sprite keeps its size but is wholly transparent.
Sprite Sprite::FromRows(const std::vector<std::string>& rows, const PaletteFunction& palette) {
    PaletteMap map;
    if (palette) {
        for (const std::string& row : rows) {
            for (const char ch : row) {
                if (IsBlank(ch) || map.count(ch) != 0) continue;
                map.emplace(ch, palette(ch));
            }
        }
    }
    return FromRows(rows, map);
}

Sprite Sprite::Flipped() const {
    Sprite out(W, H);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const size_t from = (static_cast<size_t>(y) * W + static_cast<size_t>(W - 1 - x)) * 4u;
            const size_t to = (static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4u;
            std::copy_n(&Pixels[from], 4, &out.Pixels[to]);
        }
    }
    out.BuildRuns();
    return out;
}

// The tint's own alpha is not used. The products are computed as int, at most 255 × 255 = 65025,
// and the division brings them back into a byte: tint 128 on channel 100 gives 50.
Sprite Sprite::Recolored(Rgba tint) const {
    Sprite out(W, H);
    for (size_t i = 0; i + 3 < Pixels.size(); i += 4) {
        if (Pixels[i + 3] == 0) continue;
        out.Pixels[i] = static_cast<uint8_t>(tint.R * Pixels[i] / 255);
        out.Pixels[i + 1] = static_cast<uint8_t>(tint.G * Pixels[i + 1] / 255);
        out.Pixels[i + 2] = static_cast<uint8_t>(tint.B * Pixels[i + 2] / 255);
        out.Pixels[i + 3] = Pixels[i + 3];
    }
    out.BuildRuns();
    return out;
}

// The bounds check comes before the index is formed, so negative coordinates never reach the
// unsigned conversion.
Rgba Sprite::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= W || y >= H) return Rgba::Transparent;
    const uint8_t* p = &Pixels[(static_cast<size_t>(y) * W + x) * 4u];
    return Rgba(p[0], p[1], p[2], p[3]);
}

}  // namespace Halvane::Core::Rendering
