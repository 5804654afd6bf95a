#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/foundation/Rgba.hpp"

namespace Halvane::Core::Rendering {

// A small straight-alpha RGBA bitmap in the canvas layout: rows from the top, 4 bytes per pixel R, G, B, A.
// A pixel with A = 0 is transparent and never drawn. Immutable once built: Flipped and Recolored make new ones.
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
};

}  // namespace Halvane::Core::Rendering
