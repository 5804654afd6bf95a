#include <gtest/gtest.h>

#include "tools/autoplay/AutoplaySession.hpp"

using Halvane::Tools::AutoplayOptions;
using Halvane::Tools::PlayAutoRun;

// A careless player that kept chasing a pickup lodged in the wall beside a door walked back through
// that door on every visit and bounced between two cleared rooms until the frame cap. Its patience with
// a cleared room now lasts across visits, so the run goes on and ends.
TEST(ScriptedPlayer, LeavesClearedRoomsItKeepsComingBackTo) {
    AutoplayOptions options;
    options.Seed = 312800;
    options.Endless = true;
    options.Careless = true;
    const Halvane::Tools::AutoplayResult r = PlayAutoRun(options);
    EXPECT_NE(r.Outcome, "timeout") << "frames " << r.Frames << ", depth " << r.Depth;
    EXPECT_LT(r.Frames, options.MaxFrames);
}
