// A run rebuilt from its journal leaves particles and floating numbers out until shortly before the end:
// it must come out with exactly the effects of the run that was played, and a left-out effect that could
// still be alive must be noticed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/foundation/BuildInfo.hpp"
#include "core/journal/JournalPlayer.hpp"
#include "core/run/RunState.hpp"
#include "tools/autoplay/JournalCapture.hpp"

namespace {

using namespace Halvane::Core;
using Halvane::Tools::JournalCapture;
using Halvane::Tools::JournalCaptureOptions;
using Halvane::Tools::StateHash;

template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SameParticle(const Particle& a, const Particle& b) {
    return SameBits(a.Pos, b.Pos) && SameBits(a.Vel, b.Vel) && SameBits(a.Life, b.Life) &&
           SameBits(a.MaxLife, b.MaxLife) && SameBits(a.Size, b.Size) && a.Color == b.Color &&
           a.Additive == b.Additive && SameBits(a.Drag, b.Drag) && a.Kind == b.Kind;
}

bool SameText(const FloatText& a, const FloatText& b) {
    return SameBits(a.Pos, b.Pos) && a.Text == b.Text && a.Color == b.Color && SameBits(a.Life, b.Life) &&
           SameBits(a.Vy, b.Vy) && a.Scale == b.Scale;
}

// Endless sessions of the scripted player cut at lengths past the loud last half minute (1,800 frames),
// in fights: the rebuilt run has every particle and floating number of the played one, bit for bit.
TEST(RestoreEffects, ARunRebuiltFromALongJournalHasThePlayedRunsEffects) {
    int withEffects = 0;
    for (const int64_t frames : {1900, 2174, 2996, 6010}) {
        JournalCaptureOptions o;
        o.Play.Seed = 3;
        o.Play.Endless = true;
        o.Play.MaxFrames = frames;
        o.GameVersion = std::string(BuildInfo::GameVersion());
        JournalCapture cap(o);
        cap.PlayOut();
        const RunState& played = *cap.Game().Run;
        ReplayResult r = ReplayJournal(cap.Journal().Bytes(), {o.GameVersion, o.Fingerprint, nullptr, nullptr});
        ASSERT_TRUE(r.Error.IsOk()) << r.Error.Message;
        const RunState& rebuilt = *r.Run;
        EXPECT_EQ(StateHash(rebuilt), StateHash(played)) << frames;
        ASSERT_EQ(rebuilt.Particles.size(), played.Particles.size()) << frames;
        for (size_t i = 0; i < played.Particles.size(); ++i)
            ASSERT_TRUE(SameParticle(rebuilt.Particles[i], played.Particles[i])) << frames << " particle " << i;
        ASSERT_EQ(rebuilt.FloatTexts.size(), played.FloatTexts.size()) << frames;
        for (size_t i = 0; i < played.FloatTexts.size(); ++i)
            ASSERT_TRUE(SameText(rebuilt.FloatTexts[i], played.FloatTexts[i])) << frames << " text " << i;
        if (!played.Particles.empty() && !played.FloatTexts.empty()) ++withEffects;
    }
    EXPECT_GE(withEffects, 3) << "too few cuts ended with effects on screen: the test shows little";
}

// Whether everything left out while quiet has died, as the effects age after the run is loud again.
TEST(RestoreEffects, LeftOutEffectsCountAsGoneOnlyOnceTheyCouldNotBeAlive) {
    RunState run(5, 0, nullptr, nullptr);
    EXPECT_TRUE(run.EffectsOfQuietGone());  // nothing left out
    run.QuietEffects(true);
    run.SpawnParticle(Vec2(10, 10), Vec2(0, 0), Rgba::White, 1.5f, 2.0f, 0, false, 0.0f);
    EXPECT_TRUE(run.Particles.empty());
    EXPECT_FALSE(run.EffectsOfQuietGone());  // still quiet: it would be alive
    run.QuietEffects(false);
    run.UpdateParticles(1.0f);
    EXPECT_FALSE(run.EffectsOfQuietGone());  // 1 s of its 1.5 s
    run.UpdateParticles(1.0f);
    EXPECT_TRUE(run.EffectsOfQuietGone());

    RunState texts(5, 0, nullptr, nullptr);
    texts.QuietEffects(true);
    texts.AddFloatText(Vec2(10, 10), "12", Rgba::White, 1);
    EXPECT_TRUE(texts.FloatTexts.empty());
    texts.QuietEffects(false);
    texts.UpdateParticles(5.0f);  // particles age, floating numbers do not
    EXPECT_FALSE(texts.EffectsOfQuietGone());
    texts.UpdateFloatTexts(FloatText::StartLife + 0.5f);
    EXPECT_TRUE(texts.EffectsOfQuietGone());
    // Made quiet and loud again, the ages start over but nothing left out earlier is forgotten.
    texts.QuietEffects(true);
    texts.SpawnParticle(Vec2(10, 10), Vec2(0, 0), Rgba::White, 0.5f, 2.0f, 0, false, 0.0f);
    texts.QuietEffects(false);
    EXPECT_FALSE(texts.EffectsOfQuietGone());
    texts.UpdateParticles(1.0f);
    texts.UpdateFloatTexts(1.0f);
    EXPECT_FALSE(texts.EffectsOfQuietGone());  // the particle, gone; the old floating number might not be
    texts.UpdateFloatTexts(0.5f);
    EXPECT_TRUE(texts.EffectsOfQuietGone());
}

}  // namespace
