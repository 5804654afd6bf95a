// The same seed and the same inputs give the same run: twice in one process, and on every build
// (the pinned fingerprint is shared by the g++, clang, debug, optimised and sanitised builds).
#include <gtest/gtest.h>

#include <cstdio>

#include "core/game/Game.hpp"
#include "tools/autoplay/AutoplaySession.hpp"
#include "tools/autoplay/Determinism.hpp"

namespace {

using Halvane::Tools::AutoplayOptions;
using Halvane::Tools::AutoplaySession;
using Halvane::Tools::StateHash;

TEST(Determinism, SameSessionTwiceGivesTheSameStateEveryFrame) {
    AutoplayOptions o;
    o.Seed = 21;
    o.Ascension = 1;
    o.MaxFrames = 1500;
    AutoplaySession a(o);
    AutoplaySession b(o);
    while (!a.Done()) {
        a.Step();
        b.Step();
        ASSERT_EQ(StateHash(a.Game()), StateHash(b.Game())) << "diverged at frame " << a.Frames();
    }
    EXPECT_TRUE(b.Done());
}

TEST(Determinism, DifferentSeedsGiveDifferentRuns) {
    AutoplayOptions o;
    o.MaxFrames = 300;
    o.Seed = 1;
    AutoplaySession a(o);
    o.Seed = 2;
    AutoplaySession b(o);
    while (!a.Done()) a.Step();
    while (!b.Done()) b.Step();
    EXPECT_NE(StateHash(a.Game()), StateHash(b.Game()));
}

TEST(Determinism, FingerprintMatchesEveryBuild) {
    const uint64_t got = Halvane::Tools::DeterminismFingerprint();
    EXPECT_EQ(got, Halvane::Tools::ExpectedDeterminismFingerprint)
        << "fingerprint 0x" << std::hex << got
        << ": after a deliberate change to the game logic, paste it into core/foundation/BuildInfo.hpp";
    // Journals and replay files carry the core's copy: the tools must check the same value.
    EXPECT_EQ(Halvane::Tools::ExpectedDeterminismFingerprint, Halvane::Core::BuildInfo::Fingerprint);
}

}  // namespace
