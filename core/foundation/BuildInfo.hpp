#pragma once
#include <cstdint>
#include <string_view>

namespace Halvane::Core {

// What identifies this build to the data it writes for later: run journals and replay files name the
// game version and the determinism fingerprint they were recorded with, and a build continues or plays
// only what its own version and fingerprint recorded.
struct BuildInfo {
    // The project's version (the one the packages carry), or "dev" for a build outside the project.
    static std::string_view GameVersion();

    // The state hashes of two fixed scripted sessions folded together, as every build of these sources
    // computes it (the determinism test checks the running build against it). Any change to the game
    // logic, world generation, tables or the scripted player legitimately changes it: run
    // `halvane-tool autoplay --fingerprint` (or build-fuzz/fuzz/determinism_check) and paste the printed
    // value here, once, in the same commit as the change. A value that differs between two builds of the
    // same sources is a real fault.
    static constexpr uint64_t Fingerprint = 0x22836b1a37ebb025ull;
};

}  // namespace Halvane::Core
