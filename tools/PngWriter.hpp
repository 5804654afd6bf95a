#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Halvane::Tools {

// Writes a width × height straight-alpha RGBA buffer (rows from the top, 4 bytes per pixel) as an 8-bit RGBA
// PNG. The bytes depend only on the pixels: no time or text chunks, fixed compression and filtering, so the
// same picture always gives the same file and golden images can be compared byte for byte.
// Returns false (and writes nothing usable) when the buffer is too short for its size or the file fails.
bool WritePng(const std::string& path, std::span<const uint8_t> rgba, int width, int height);

// The buffer enlarged `scale` times, nearest-neighbour, for looking at pixel art; scale 1 is a copy.
std::vector<uint8_t> Enlarge(const std::vector<uint8_t>& px, int w, int h, int scale);

}  // namespace Halvane::Tools
