#include "audio/AudioSynth.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "audio/TaskPool.hpp"

namespace {

using Halvane::Core::Audio::AudioBank;
using Halvane::Core::Audio::AudioSynth;
using Halvane::Core::Audio::TaskPool;

bool Identical(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

void ExpectIdentical(const AudioBank& a, const AudioBank& b, const char* what) {
    ASSERT_EQ(a.Sfx.size(), static_cast<size_t>(AudioSynth::SfxCount)) << what;
    ASSERT_EQ(b.Sfx.size(), static_cast<size_t>(AudioSynth::SfxCount)) << what;
    for (int i = 0; i < AudioSynth::SfxCount; ++i) {
        EXPECT_FALSE(a.Sfx[static_cast<size_t>(i)].empty())
            << what << " " << AudioSynth::SfxList[static_cast<size_t>(i)];
        EXPECT_TRUE(Identical(a.Sfx[static_cast<size_t>(i)], b.Sfx[static_cast<size_t>(i)]))
            << what << " " << AudioSynth::SfxList[static_cast<size_t>(i)];
    }
    for (int m = 0; m < AudioSynth::MoodCount; ++m) {
        EXPECT_EQ(static_cast<int>(a.Music[static_cast<size_t>(m)].size()), AudioSynth::MusicLoopSamples(m)) << what;
        EXPECT_TRUE(Identical(a.Music[static_cast<size_t>(m)], b.Music[static_cast<size_t>(m)]))
            << what << " mood " << m;
    }
}

// The start-up build spreads the buffers over threads; what comes out must not depend on how many.
TEST(ParallelBuildTest, ThreadCountDoesNotChangeASample) {
    const AudioBank single = AudioSynth::CreateAll(1);
    ExpectIdentical(single, AudioSynth::CreateAll(3), "3 threads");
    ExpectIdentical(single, AudioSynth::CreateAll(0), "every hardware thread");
    ExpectIdentical(single, AudioSynth::CreateAll(64), "more threads than buffers");

    // And the bank holds what the one-by-one front gives.
    for (int i = 0; i < AudioSynth::SfxCount; ++i) {
        const auto name = AudioSynth::SfxList[static_cast<size_t>(i)];
        EXPECT_TRUE(Identical(single.Sfx[static_cast<size_t>(i)], AudioSynth::CreateSfx(name))) << name;
    }
    EXPECT_TRUE(Identical(single.Music[1], AudioSynth::CreateMusic(1)));
}

// FNV-1a over the bytes of the samples.
uint64_t Fingerprint(const std::vector<float>& samples) {
    uint64_t h = 1469598103934665603ull;
    for (float f : samples) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof(bits));
        for (int k = 0; k < 4; ++k) {
            h ^= (bits >> (8 * k)) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

// The sounds as they were when this test was written, sample for sample, so that a change to any
// recipe or to the arithmetic of the primitives shows up here and not only by ear. After an intended
// change, take the new fingerprints from the failure messages. (The figures also depend on the C
// library's exp, pow, sin, cos and tanh; with -ffp-contract=off, g++ and clang agree.)
struct Golden {
    std::string_view Name;
    uint64_t Fingerprint;
};
constexpr Golden EffectFingerprints[] = {
    {"step", 0x82699b77d0547ef6ull},     {"swing", 0x9b96b393cb81b136ull},    {"hit", 0x562d566edff4d384ull},
    {"enemyHit", 0xe29b9b96268e170aull}, {"enemyDie", 0xa6c2a8344ea2c408ull}, {"shoot", 0x8ddd1047280e537eull},
    {"hurt", 0xab1110924926011eull},     {"dash", 0x5e7f30eef2eea208ull},     {"pickup", 0xd2188b4c315da940ull},
    {"scrap", 0x9caf692aefbc3d70ull},    {"heal", 0x3d88b6495da6c444ull},     {"buy", 0xf2e8273c6ba49d4eull},
    {"boon", 0x49269596c64794e7ull},     {"door", 0xf9f5cd03b4f0cf9full},     {"stairs", 0xf4882178c30dbda0ull},
    {"bossRoar", 0xc53d7999b8d1eeb6ull}, {"victory", 0x81f4514c2cf625c9ull},  {"death", 0x40c4ec4756875dc0ull},
    {"uiMove", 0xa070b5d5bc3c0c3dull},   {"uiSelect", 0x0136714aa18211c5ull}, {"deny", 0x846d6c240efd3decull},
    {"chest", 0xbb0b1fa9c78ee2c5ull},    {"shrine", 0x0dc26aa89f256ce8ull},   {"lowHp", 0x88eac0b0e17000dfull},
};
constexpr uint64_t LoopFingerprints[] = {
    0xac0f269fc905c9fbull,
    0xfe030f365cf79731ull,
    0x5c81343e311d1f7bull,
    0xd0c519196c3a8184ull,
};

TEST(ParallelBuildTest, SoundsMatchTheirFingerprints) {
    const AudioBank bank = AudioSynth::CreateAll(0);
    for (int i = 0; i < AudioSynth::SfxCount; ++i) {
        const Golden& golden = EffectFingerprints[i];
        ASSERT_EQ(golden.Name, AudioSynth::SfxList[static_cast<size_t>(i)]);
        EXPECT_EQ(Fingerprint(bank.Sfx[static_cast<size_t>(i)]), golden.Fingerprint) << std::hex << golden.Name;
    }
    for (int m = 0; m < AudioSynth::MoodCount; ++m)
        EXPECT_EQ(Fingerprint(bank.Music[static_cast<size_t>(m)]), LoopFingerprints[m]) << std::hex << "mood " << m;
}

// Start-up in stages: the title set first, then each remaining loop on its own, gives the same buffers as
// building everything at once: on one thread, spread over threads, and with the later loops built side
// by side on threads of their own while the title set is built.
TEST(ParallelBuildTest, StagedBuildGivesWhatCreateAllGives) {
    const AudioBank all = AudioSynth::CreateAll(0);

    auto staged = [](int threads) {
        AudioBank bank = AudioSynth::CreateTitleSet(threads);
        for (int m = 0; m < AudioSynth::MoodCount; ++m) {
            const bool later = m != AudioSynth::MoodMenu;
            EXPECT_EQ(bank.Music[static_cast<size_t>(m)].empty(), later) << "mood " << m;
        }
        for (int mood : AudioSynth::LaterMoods)
            bank.Music[static_cast<size_t>(mood)] = AudioSynth::CreateMusicLoop(mood, threads);
        return bank;
    };
    ExpectIdentical(all, staged(1), "staged on one thread");
    ExpectIdentical(all, staged(3), "staged over 3 threads");

    if (!TaskPool::ThreadsAvailable) return;
    AudioBank sideBySide;
    {
        std::vector<std::thread> builders;
        for (int mood : AudioSynth::LaterMoods) {
            builders.emplace_back([&sideBySide, mood] {
                sideBySide.Music[static_cast<size_t>(mood)] = AudioSynth::CreateMusicLoop(mood, 2);
            });
        }
        AudioBank title = AudioSynth::CreateTitleSet(2);
        for (std::thread& t : builders) t.join();
        sideBySide.Sfx = std::move(title.Sfx);
        sideBySide.Music[AudioSynth::MoodMenu] = std::move(title.Music[AudioSynth::MoodMenu]);
    }
    ExpectIdentical(all, sideBySide, "later loops beside the title set");

    // Moods outside the table have no loop, on any number of threads.
    for (int mood : {-1, 4}) EXPECT_TRUE(AudioSynth::CreateMusicLoop(mood, 2).empty()) << mood;
}

}  // namespace
