#include "audio/MusicFactory.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/AudioSynth.hpp"

namespace {

using Halvane::Core::Audio::AudioSynth;
using Halvane::Core::Audio::MusicFactory;

TEST(MusicTest, MoodNumbers) {
    EXPECT_EQ(AudioSynth::MoodMenu, 0);
    EXPECT_EQ(AudioSynth::MoodDungeon, 1);
    EXPECT_EQ(AudioSynth::MoodBoss, 2);
    EXPECT_EQ(AudioSynth::MoodVictory, 3);
    EXPECT_EQ(AudioSynth::MoodCount, 4);
}

TEST(MusicTest, LoopLengths) {
    const int samples[4] = {1323000, 756000, 846720, 882000};
    const double seconds[4] = {30.0, 756000.0 / 44100.0, 19.2, 20.0};
    int total = 0;
    for (int mood = 0; mood < 4; ++mood) {
        EXPECT_EQ(AudioSynth::MusicLoopSamples(mood), samples[mood]);
        EXPECT_DOUBLE_EQ(AudioSynth::MusicLoopSeconds(mood), seconds[mood]);
        total += AudioSynth::MusicLoopSamples(mood);
    }
    EXPECT_EQ(total, 3807720);
    // Whole bars: 8 at 64 bpm, 8 at 112, 12 at 150, 8 at 96.
    EXPECT_EQ(8 * MusicFactory::BeatAt(64, 4), 1323000);
    EXPECT_EQ(8 * 4 * MusicFactory::BeatAt(112, 1), 756000);
    EXPECT_EQ(12 * 4 * MusicFactory::BeatAt(150, 1), 846720);
    EXPECT_EQ(8 * MusicFactory::BeatAt(96, 4), 882000);
    // The dungeon's 128 sixteenths of 5906 samples stop 32 samples short of its end; wrapped tails fill that.
    EXPECT_EQ(MusicFactory::LoopSamples(1) - 128 * MusicFactory::BeatAt(112, 0.25), 32);
}

TEST(MusicTest, MoodsOutsideTheTableHaveNoLoop) {
    for (int mood : {-1, 4, 7, -100}) {
        EXPECT_EQ(AudioSynth::MusicLoopSamples(mood), 0) << mood;
        EXPECT_EQ(AudioSynth::MusicLoopSeconds(mood), 0.0) << mood;
        EXPECT_TRUE(AudioSynth::CreateMusic(mood).empty()) << mood;
        EXPECT_TRUE(MusicFactory::Build(mood).empty()) << mood;
    }
}

TEST(MusicTest, BeatPositionsRoundHalvesToEven) {
    struct Case {
        double Bpm;
        double Beats;
        int Samples;
    };
    const Case cases[] = {
        {112, 0.5, 11812},  // 11812.5: the even neighbour, not 11813
        {112, 0.25, 5906},   {112, 1, 23625},   {150, 0.5, 8820},   {150, 1, 17640},
        {64, 4, 165375},     {96, 4, 110250},   {64, 2.0, 82688},  // 82687.5 → 82688
        {64, 6.5, 268734},   {64, 9.0, 372094}, {64, 14.5, 599484}, {64, 21.5, 888891},
        {64, 26.0, 1074938},  // 1074937.5 → 1074938
    };
    for (const Case& c : cases) EXPECT_EQ(MusicFactory::BeatAt(c.Bpm, c.Beats), c.Samples) << c.Bpm << " " << c.Beats;

    EXPECT_EQ(MusicFactory::Sec(0.035), 1544);  // 1543.5 → 1544
    EXPECT_EQ(MusicFactory::Sec(0.16), 7056);
    EXPECT_EQ(MusicFactory::Sec(0.9), 39690);
    EXPECT_EQ(MusicFactory::Sec(1.7), 74970);
    EXPECT_EQ(MusicFactory::Sec(0.55), 24255);
}

// Each loop: exactly its table length, finite, at its final peak, and seamless: the jump from the last
// sample back to the first is no larger than the largest step inside the loop.
class MusicLoopTest : public testing::TestWithParam<int> {};

TEST_P(MusicLoopTest, LoopIsExactAndSeamless) {
    const int mood = GetParam();
    const std::vector<float> loop = AudioSynth::CreateMusic(mood);
    ASSERT_EQ(static_cast<int>(loop.size()), AudioSynth::MusicLoopSamples(mood));

    float peak = 0.0f;
    float largestStep = 0.0f;
    for (size_t i = 0; i < loop.size(); ++i) {
        ASSERT_TRUE(std::isfinite(loop[i])) << i;
        peak = std::max(peak, std::fabs(loop[i]));
        if (i > 0) largestStep = std::max(largestStep, std::fabs(loop[i] - loop[i - 1]));
    }
    EXPECT_NEAR(peak, MusicFactory::Peaks[static_cast<size_t>(mood)], 1e-6f);
    const float seam = std::fabs(loop.front() - loop.back());
    EXPECT_LE(seam, largestStep);
    // No edge fade: the loop does not start from or fall to silence.
    EXPECT_NE(loop.front(), 0.0f);
    EXPECT_NE(loop.back(), 0.0f);
}

std::string MoodName(const testing::TestParamInfo<int>& info) {
    static const char* const Names[] = {"Menu", "Dungeon", "Boss", "Victory"};
    return Names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Moods, MusicLoopTest, testing::Values(0, 1, 2, 3), MoodName);

}  // namespace
