// determinism_check: prints the scripted sessions' fingerprint and compares it with the pinned value,
// so that the clang build checks the same number as the g++ builds' DeterminismTest.
// Exit status 0 when they agree, 1 otherwise.
#include <cinttypes>
#include <cstdio>

#include "tools/autoplay/Determinism.hpp"

int main() {
    const uint64_t got = Halvane::Tools::DeterminismFingerprint();
    const uint64_t want = Halvane::Tools::ExpectedDeterminismFingerprint;
    std::printf("determinism fingerprint 0x%016" PRIx64 " (expected 0x%016" PRIx64 "): %s\n", got, want,
                got == want ? "same" : "DIFFERENT");
    return got == want ? 0 : 1;
}
