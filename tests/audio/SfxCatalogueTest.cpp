/*
 * Checks the sound effect catalogue: its order, the exact spelling of names, the length of each
 * effect and the samples built for it. A local table gives name and length by index, and the same
 * index picks the seed and peak in SfxFactory, so moving an entry means moving all of them
 * together. AudioSynth is asked by name and SfxFactory by index, which ties the two views to each
 * other. The last test rebuilds one effect from WaveBuffer calls and expects identical bits, so a
 * change to that recipe has to be made here as well.
 */
#include "audio/AudioSynth.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audio/SfxFactory.hpp"
#include "audio/WaveBuffer.hpp"

namespace {

using Halvane::Core::Audio::AudioSynth;
using Halvane::Core::Audio::SfxFactory;
using Halvane::Core::Audio::WaveBuffer;

// Comparing bit patterns is stricter than comparing floats: 0.0 and -0.0 differ, and a NaN equals
// itself. The empty check avoids handing memcpy a pointer that may be null.
std::vector<uint32_t> Bits(const std::vector<float>& v) {
    std::vector<uint32_t> out(v.size());
    if (!v.empty()) std::memcpy(out.data(), v.data(), v.size() * sizeof(float));
    return out;
}

struct Entry {
    const char* Name;
    int Samples;
};

// Catalogue order, with each effect's length in samples.
const Entry Catalogue[] = {
    {"step", 3087},   {"swing", 8820},    {"hit", 8820},     {"enemyHit", 6174},  {"enemyDie", 22050}, {"shoot", 7056},
    {"hurt", 14994},  {"dash", 13230},    {"pickup", 7056},  {"scrap", 4851},     {"heal", 21168},     {"buy", 14994},
    {"boon", 35280},  {"door", 24255},    {"stairs", 26460}, {"bossRoar", 48510}, {"victory", 59535},  {"death", 59535},
    {"uiMove", 2205}, {"uiSelect", 4851}, {"deny", 10584},   {"chest", 37485},    {"shrine", 41895},   {"lowHp", 33075},
};

TEST(SfxCatalogueTest, NamesAreInCatalogueOrder) {
    ASSERT_EQ(AudioSynth::SfxCount, 24);
    const std::vector<std::string> names = AudioSynth::SfxNames();
    // Fatal on a mismatch, because the loop below indexes names up to 23.
    ASSERT_EQ(names.size(), 24u);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(names[static_cast<size_t>(i)], Catalogue[i].Name);
        EXPECT_EQ(AudioSynth::FindSfx(Catalogue[i].Name), i);
    }
}

TEST(SfxCatalogueTest, NamesMatchExactly) {
    for (const char* name : {"hit", "uiSelect", "bossRoar", "lowHp"}) EXPECT_TRUE(AudioSynth::IsKnownSfx(name)) << name;
    for (const char* name : {"", "Hit", "HIT", "uiselect", "UiSelect", "bossroar", " hit", "hit ", "hit\n", "hi",
                             "hits", "music", "sfx_hit"}) {
        EXPECT_FALSE(AudioSynth::IsKnownSfx(name)) << '"' << name << '"';
        EXPECT_TRUE(AudioSynth::CreateSfx(name).empty()) << '"' << name << '"';
        EXPECT_EQ(AudioSynth::FindSfx(name), -1) << '"' << name << '"';
    }
    // A name with an embedded NUL is not its prefix.
    EXPECT_FALSE(AudioSynth::IsKnownSfx(std::string("hit\0x", 5)));
}

TEST(SfxCatalogueTest, NamesAreACopy) {
    std::vector<std::string> names = AudioSynth::SfxNames();
    // Both edits touch only the returned vector; a shared list would lose "step" and its last
    // entry.
    names[0] = "changed";
    names.pop_back();
    const std::vector<std::string> again = AudioSynth::SfxNames();
    ASSERT_EQ(again.size(), 24u);
    EXPECT_EQ(again[0], "step");
    EXPECT_TRUE(AudioSynth::IsKnownSfx("step"));
    EXPECT_FALSE(AudioSynth::IsKnownSfx("changed"));
}

TEST(SfxCatalogueTest, SeedsAndMillisecondConversions) {
    // These three fit 0x51F00000 plus (index + 1) * 0x101: index 23 gives 24 * 0x101 = 0x1818.
    EXPECT_EQ(SfxFactory::Seeds[0], 0x51F00101u);
    EXPECT_EQ(SfxFactory::Seeds[1], 0x51F00202u);
    EXPECT_EQ(SfxFactory::Seeds[23], 0x51F01818u);
    // Truncated, not rounded: 165 ms is 7276.5 samples.
    EXPECT_EQ(SfxFactory::Ms(165.0), 7276);
    EXPECT_EQ(SfxFactory::Ms(330.0), 14553);
    EXPECT_EQ(SfxFactory::Ms(435.0), 19183);
    EXPECT_EQ(SfxFactory::Ms(2.0), 88);
    // -1 and 24 lie just outside the valid indices 0 to 23.
    EXPECT_EQ(SfxFactory::SampleCount(-1), 0);
    EXPECT_EQ(SfxFactory::SampleCount(24), 0);
    EXPECT_TRUE(SfxFactory::Build(24).empty());
    EXPECT_TRUE(SfxFactory::Build(-1).empty());
}

// Every effect: its exact length, silent end samples (edge fade), the requested peak, no NaN, and the
// same samples when built again.
TEST(SfxCatalogueTest, EveryEffectHasItsLengthPeakAndIsReproducible) {
    for (int i = 0; i < 24; ++i) {
        const Entry& e = Catalogue[i];
        EXPECT_EQ(SfxFactory::SampleCount(i), e.Samples) << e.Name;
        const std::vector<float> a = AudioSynth::CreateSfx(e.Name);
        // Must stop the test on a wrong length, since front() and back() are undefined on an empty
        // vector.
        ASSERT_EQ(static_cast<int>(a.size()), e.Samples) << e.Name;
        EXPECT_EQ(a.front(), 0.0f) << e.Name;
        EXPECT_EQ(a.back(), 0.0f) << e.Name;
        float peak = 0.0f;
        for (float x : a) {
            // std::max(peak, NaN) keeps peak, so without this check a NaN would pass the bounds
            // below.
            ASSERT_TRUE(std::isfinite(x)) << e.Name;
            peak = std::max(peak, std::fabs(x));
        }
        const float target = SfxFactory::Peaks[static_cast<size_t>(i)];
        // The edge fade runs after normalising and can lower the loudest sample, so the peak may
        // end below the target, but not at half of it or less.
        EXPECT_LE(peak, target * 1.000001f) << e.Name;
        EXPECT_GT(peak, target * 0.5f) << e.Name;
        EXPECT_EQ(Bits(AudioSynth::CreateSfx(e.Name)), Bits(a)) << e.Name;
    }
}

TEST(SfxCatalogueTest, UiSelectsSecondToneWrapsIntoItsStart) {
    // The second tone starts at 1984 and lasts 3087 samples: 220 of them fall past the 4851-sample end
    // and land at the start, before the peak is normalised and the edges are faded.
    WaveBuffer b(4851, SfxFactory::Seeds[19]);
    b.Tone(0, 2425, 880.0, 880.0, 0.42f, 2, 661, 35.0, 1);
    // A separate buffer shows the wrapped tail alone: 1984 + 3087 - 4851 = 220, so samples 0 to
    // 219 hold it and 220 is still silent.
    WaveBuffer second(4851, 1);
    second.Tone(1984, 3087, 1174.7, 1174.7, 0.38f, 2, 882, 30.0, 1);
    for (int i = 0; i < 4851; ++i) b.Data[static_cast<size_t>(i)] += second.Data[static_cast<size_t>(i)];
    EXPECT_NE(second.Data[100], 0.0f);
    EXPECT_EQ(second.Data[220], 0.0f);
    // Finish comes before EdgeFade, and both run on the mixed sum, because scaling each tone alone
    // or fading first would give other bits.
    b.Finish(SfxFactory::Peaks[19]);
    b.EdgeFade(88, 264);
    EXPECT_EQ(Bits(AudioSynth::CreateSfx("uiSelect")), Bits(b.Data));
}

}  // namespace
