/*
 * Writes RGBA pixels to disk through libpng and enlarges pixel buffers by whole factors. WritePng
 * checks the size, opens the file, creates the two libpng structs and then writes inside a setjmp
 * block, so that an error raised deep in libpng lands back in the same function. Both the normal
 * and the error path then run through one cleanup. Enlarge touches no file; its result can be
 * handed to WritePng with the multiplied width and height.
 */
#include "tools/PngWriter.hpp"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace Halvane::Tools {

namespace {

// libpng reports errors by longjmp; the handler jumps back to WritePng, which then cleans up.
void OnPngError(png_structp png, png_const_charp message) {
    std::fprintf(stderr, "png: %s\n", message);
    // libpng requires that an error handler does not return. The value 1 makes setjmp in WritePng
    // come back non-zero, so the writing block is skipped and ok stays false.
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp message) { std::fprintf(stderr, "png warning: %s\n", message); }

}  // namespace

bool WritePng(const std::string& path, std::span<const uint8_t> rgba, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // Widened to size_t before multiplying, so a large width does not overflow int.
    const size_t stride = static_cast<size_t>(width) * 4u;
    // A longer buffer is accepted; the bytes past the last row are not read.
    if (rgba.size() < stride * static_cast<size_t>(height)) return false;

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        // libpng accepts a null struct here, so one call serves whichever of the two creations
        // failed.
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    // Row pointers live outside the setjmp scope so that nothing with a destructor is skipped by a longjmp.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // libpng's row type is not const, hence the cast; the rows point into the caller's buffer
        // and are only read while writing.
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(rgba.data() + stride * static_cast<size_t>(y));
    }
    volatile bool ok = false;  // read after a possible longjmp
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_compression_level(png, 9);
        png_set_compression_strategy(png, 0);  // Z_DEFAULT_STRATEGY
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_rows(png, info, rows.data());
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose flushes what is still buffered, so a full disk may show only here and has to count as
    // a failed write.
    if (std::fclose(file) != 0) ok = false;
    return ok;
}

// Each target pixel finds its source by integer division: with scale 3, target columns 3, 4 and 5
// all read source column 1. px must hold w * h * 4 bytes, and scale must be at least 1.
std::vector<uint8_t> Enlarge(const std::vector<uint8_t>& px, int w, int h, int scale) {
    std::vector<uint8_t> out(static_cast<size_t>(w * scale) * static_cast<size_t>(h * scale) * 4u);
    for (int y = 0; y < h * scale; ++y) {
        for (int x = 0; x < w * scale; ++x) {
            const size_t src =
                (static_cast<size_t>(y / scale) * static_cast<size_t>(w) + static_cast<size_t>(x / scale)) * 4u;
            const size_t dst = (static_cast<size_t>(y) * static_cast<size_t>(w * scale) + static_cast<size_t>(x)) * 4u;
            for (size_t k = 0; k < 4; ++k) out[dst + k] = px[src + k];
        }
    }
    return out;
}

}  // namespace Halvane::Tools
