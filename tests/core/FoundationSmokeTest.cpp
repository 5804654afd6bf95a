/*
 * Checks that the core header compiles and seed 0 draws like its replacement.
 */
#include <gtest/gtest.h>

#include "core/Core.hpp"

using namespace Halvane::Core;

TEST(FoundationSmoke, HeadersCompile) {
    Rng rng(0);
    Rng same(static_cast<int32_t>(Rng::ZeroSeedReplacement));
    EXPECT_EQ(rng.NextUInt(), same.NextUInt());
}
