#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/foundation/Rgba.hpp"

namespace Halvane::Core::Rendering {

// A small straight-alpha RGBA bitmap in the canvas layout: rows from the top, 4 bytes per pixel R, G, B, A.
// A pixel with A = 0 is transparent and never drawn. Immutable once built: Flipped and Recolored make new ones.
// Every way of building one also works out, per row, the runs of pixels that are drawn, so that drawing
// copies or blends whole runs and passes over the holes; the pixels must not be changed afterwards.
struct Sprite {
    int W = 0;
    int H = 0;
    std::vector<uint8_t> Pixels;

    Sprite() = default;
    // A transparent w × h sprite; negative sizes are taken as 0.
    Sprite(int w, int h);
    // Takes over the byte array as it is; a buffer shorter than w × h × 4 is padded with transparent pixels
    // and a longer one cut, so Pixels always matches the size.
    Sprite(int w, int h, std::vector<uint8_t> pixels);

    using PaletteMap = std::map<char, Rgba>;
    using PaletteFunction = std::function<Rgba(char)>;

    // Character art: one character per pixel, looked up in the palette. W is the longest row (at least 1),
    // H the number of rows (at least 1). Space, '.' and characters the palette lacks stay transparent.
    static Sprite FromRows(const std::vector<std::string>& rows, const PaletteMap& palette);
    // Asks the function once per distinct character (other than space and '.'), in order of first appearance.
    static Sprite FromRows(const std::vector<std::string>& rows, const PaletteFunction& palette);

    // Mirrored left to right.
    Sprite Flipped() const;
    // Colours multiplied by the tint, (tint × channel) div 255; alpha kept, transparent pixels stay zero.
    Sprite Recolored(Rgba tint) const;

    // The pixel at (x, y); transparent black outside.
    Rgba At(int x, int y) const;

    // Consecutive pixels [Start, End) of one row that are all opaque (A = 255) or all translucent
    // (0 < A < 255), left to right; the clear pixels between runs belong to none.
    struct Run {
        int Start = 0;
        int End = 0;
        bool Opaque = false;
    };
    // The runs of row y (0 ≤ y < H), worked out when the sprite was built.
    std::span<const Run> RunsOf(int y) const {
        return std::span<const Run>(_runs).subspan(
            _rowStarts[static_cast<size_t>(y)],
            _rowStarts[static_cast<size_t>(y) + 1] - _rowStarts[static_cast<size_t>(y)]);
    }
    // False only when W, H or the size of Pixels were changed after building.
    bool RunsMatch() const {
        return _rowStarts.size() == static_cast<size_t>(H) + 1 && _runsW == W &&
               Pixels.size() == static_cast<size_t>(W) * static_cast<size_t>(H) * 4u;
    }

private:
    std::vector<Run> _runs;
    std::vector<size_t> _rowStarts{0};  // H + 1 indices into _runs
    int _runsW = 0;                     // the width the runs were worked out for

    void BuildRuns();
};

}  // namespace Halvane::Core::Rendering
