#pragma once
#include <cstdint>

#include "core/foundation/BuildInfo.hpp"

namespace Halvane::Tools {

// The fingerprint of two fixed scripted sessions (a careful normal run and a careless endless run at
// another frame rate, a few thousand frames each): the state hash of every frame folded together.
// Every build (g++ or clang, optimised or debug, sanitised or not) must compute the same value; a
// different one means some float or random draw came out differently.
uint64_t DeterminismFingerprint();

// The value every build must produce: the core's own copy, which journals and replay files carry so
// that only a build computing the same simulation continues or plays them. Where to update it is said
// there.
inline constexpr uint64_t ExpectedDeterminismFingerprint = Core::BuildInfo::Fingerprint;

}  // namespace Halvane::Tools
