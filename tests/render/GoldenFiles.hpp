// Test support for the golden-picture suites: where the pictures live, whether they are to be
// rewritten, and a picture compared byte for byte with its committed PNG.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/foundation/Cfg.hpp"
#include "tools/PngWriter.hpp"

namespace HalvaneGolden {

// The build passes the directory in; without it, ctest's HALVANE_SOURCE_DIR leads there.
inline std::filesystem::path GoldenDir() {
#ifdef HALVANE_GOLDEN_DIR
    return std::filesystem::path(HALVANE_GOLDEN_DIR);
#else
    const char* src = std::getenv("HALVANE_SOURCE_DIR");
    return std::filesystem::path(src != nullptr ? src : ".") / "tests" / "render" / "golden";
#endif
}

// HALVANE_UPDATE_GOLDEN=1: the pictures are rewritten instead of compared.
inline bool UpdateRequested() {
    const char* v = std::getenv("HALVANE_UPDATE_GOLDEN");
    return v != nullptr && std::string(v) == "1";
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The canvas-sized picture `px` against golden/<file>, or written there when an update is asked for.
// The new picture is left under <temp>/<scratch>/<file> for a look when it differs.
inline void ExpectGolden(const std::string& file, const std::vector<uint8_t>& px, const std::string& scratch) {
    namespace fs = std::filesystem;
    using Halvane::Core::Cfg;
    const fs::path golden = GoldenDir() / file;
    if (UpdateRequested()) {
        ASSERT_TRUE(Halvane::Tools::WritePng(golden.string(), px, Cfg::ScreenW, Cfg::ScreenH)) << golden;
        return;
    }
    const fs::path dir = fs::temp_directory_path() / scratch;
    fs::create_directories(dir);
    const fs::path out = dir / file;
    ASSERT_TRUE(Halvane::Tools::WritePng(out.string(), px, Cfg::ScreenW, Cfg::ScreenH)) << out;
    const std::vector<uint8_t> expected = ReadBytes(golden);
    ASSERT_FALSE(expected.empty()) << golden << " is missing; run with HALVANE_UPDATE_GOLDEN=1 to create it";
    EXPECT_TRUE(expected == ReadBytes(out)) << file << " differs from the golden picture; the new one is " << out;
}

}  // namespace HalvaneGolden
