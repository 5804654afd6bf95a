#pragma once
#include <cstdint>

namespace Halvane::Tools {

// The fingerprint of two fixed scripted sessions (a careful normal run and a careless endless run at
// another frame rate, a few thousand frames each): the state hash of every frame folded together.
// Every build (g++ or clang, optimised or debug, sanitised or not) must compute the same value; a
// different one means some float or random draw came out differently.
uint64_t DeterminismFingerprint();

// The value every build must produce. Any change to the game logic, world generation, tables or the
// scripted player legitimately changes it: run `halvane-tool autoplay --fingerprint` (or
// build-fuzz/fuzz/determinism_check) and paste the printed value here, once, in the same commit as
// the change. A value that differs between two builds of the same sources is a real fault.
inline constexpr uint64_t ExpectedDeterminismFingerprint = 0x22836b1a37ebb025ull;

}  // namespace Halvane::Tools
