/*
 * Plays two fixed sessions to their end and folds the state hash after every frame into one
 * number, so a difference on one frame carries into all later folds.
 */
#include "tools/autoplay/Determinism.hpp"

#include "core/game/Game.hpp"
#include "tools/autoplay/AutoplaySession.hpp"

namespace Halvane::Tools {

namespace {

// The multiplier is odd, hence invertible modulo 2^64: from the same acc, two different hashes
// always give different results.
uint64_t Fold(uint64_t acc, uint64_t h) { return (acc ^ h) * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull; }

uint64_t SessionFingerprint(const AutoplayOptions& o) {
    AutoplaySession s(o);
    uint64_t acc = 0;
    while (!s.Done()) {
        s.Step();
        acc = Fold(acc, StateHash(s.Game()));
    }
    return Fold(acc, static_cast<uint64_t>(s.Frames()));
}

}  // namespace

uint64_t DeterminismFingerprint() {
    AutoplayOptions careful;
    careful.Seed = 5;
    careful.Ascension = 3;
    careful.MaxFrames = 4000;
    careful.Dt = 1.0f / 60.0f;

    AutoplayOptions careless;
    careless.Seed = 6;
    careless.Endless = true;
    careless.Ascension = 7;
    careless.Careless = true;
    careless.MaxFrames = 2500;
    careless.Dt = 1.0f / 30.0f;

    return Fold(SessionFingerprint(careful), SessionFingerprint(careless));
}

}  // namespace Halvane::Tools
