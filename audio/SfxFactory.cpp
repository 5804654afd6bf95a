/*
 * Synthesises the short sound effects from fixed recipes, one function per effect, which layer
 * tones, noise, metallic hits and bells into a buffer. Build is the entry point: it sizes and
 * seeds a fresh WaveBuffer from the tables in the header, runs the recipe found at the same index,
 * then normalises, fades the edges and hands over the samples. The recipes keep no state between
 * calls, so the buffer is the only thing they change. Positions and counts are in samples at 44.1
 * kHz, written as literals, derived from the buffer length or converted from milliseconds by Ms.
 */
#include "audio/SfxFactory.hpp"

#include <cmath>

#include "audio/WaveBuffer.hpp"

namespace Halvane::Core::Audio {

namespace {

// Voices are listed in mixing order. The noise voices draw from the buffer's one generator in turn, so
// reordering them changes the sound. L is the buffer length.

void Step(WaveBuffer& b) {
    const int L = b.Length;
    b.Noise(0, L, 0.55f, 2, 617, 55.0, 900.0f, 300.0f, false);
    b.Tone(0, 2425, 115.0, 68.0, 0.35f, 2, 793, 30.0, 1);
}

void Swing(WaveBuffer& b) {
    const int L = b.Length;
    b.Noise(0, L, 0.5f, 1984, 3087, 9.0, 700.0f, 3200.0f, false);
    b.Tone(0, L, 220.0, 520.0, 0.055f, 1764, 2646, 5.0, 1);
}

void Hit(WaveBuffer& b) {
    b.Metal(0, 190.0, 0.85f, 0.16);
    b.Noise(0, 3087, 0.4f, 1, 1102, 45.0, 5000.0f, 900.0f, false);
    b.Tone(0, 6615, 175.0, 58.0, 0.45f, 2, 1764, 30.0, 1);
}

void EnemyHit(WaveBuffer& b) {
    b.Metal(0, 150.0, 0.7f, 0.11);
    b.Noise(0, 1984, 0.3f, 1, 661, 70.0, 3500.0f, 800.0f, false);
    b.Tone(0, 4410, 150.0, 70.0, 0.35f, 2, 1323, 38.0, 1);
}

// Offsets follow the length, here 22050 samples: the noise fills the first half, the low tone
// starts at 11025 just as the noise stops and runs to the end, and the metal enters a third of the
// way in, at 7350.
void EnemyDie(WaveBuffer& b) {
    const int L = b.Length;
    b.Tone(0, L, 270.0, 52.0, 0.55f, 4, 5292, 7.0, 3);
    b.Noise(0, L / 2, 0.32f, 2, 3528, 16.0, 2400.0f, 400.0f, false);
    b.Tone(L / 2, L / 2, 95.0, 42.0, 0.28f, 2, 2646, 12.0, 1);
    b.Metal(L / 3, 230.0, 0.18f, 0.16);
}

void Shoot(WaveBuffer& b) {
    const int L = b.Length;
    b.Tone(0, L, 1650.0, 320.0, 0.48f, 1, 1984, 40.0, 4);
    b.Noise(0, 1323, 0.22f, 1, 441, 200.0, 6000.0f, 3000.0f, true);
}

void Hurt(WaveBuffer& b) {
    const int L = b.Length;
    b.Tone(0, L, 155.0, 66.0, 0.58f, 3, 3969, 8.0, 3);
    b.Tone(0, L, 315.0, 140.0, 0.2f, 3, 2425, 15.0, 1);
    b.Noise(0, L, 0.3f, 2, 3969, 11.0, 1800.0f, 500.0f, false);
    b.Tone(5733, 5292, 300.0, 180.0, 0.22f, 2, 2646, 26.0, 1);
}

void Dash(WaveBuffer& b) {
    const int L = b.Length;
    b.Noise(0, L, 0.55f, 2425, 3969, 12.0, 600.0f, 4200.0f, false);
    b.Tone(0, L, 120.0, 380.0, 0.1f, 1764, 3528, 6.0, 1);
}

void Pickup(WaveBuffer& b) {
    b.Tone(0, 3087, 1046.5, 1046.5, 0.45f, 3, 1323, 22.0, 1);
    // 1.005 times the tone above, so the pair beats about five times a second.
    b.Tone(0, 3087, 1051.7325, 1051.7325, 0.2f, 3, 1323, 22.0, 1);
    // A fifth higher, entering 441 samples (10 ms) before the first note ends, so the two overlap
    // without a gap.
    b.Tone(2646, 3969, 1568.0, 1568.0, 0.4f, 3, 1764, 20.0, 1);
}

void Scrap(WaveBuffer& b) {
    const int L = b.Length;
    b.Metal(0, 2600.0, 0.55f, 0.06);  // its fourth partial, 23.2 kHz, is left out
    b.Noise(0, L, 0.3f, 1, 529, 120.0, 9000.0f, 5000.0f, true);
    b.Tone(0, 1764, 1700.0, 2500.0, 0.18f, 1, 529, 60.0, 1);
}

// A rising C major chord, C5, E5, G5, with G6 doubling the last note an octave up. The last two
// voices end at 9261 + 11907 = 21168, exactly the buffer length for 0.48 s, so a shorter duration
// would push their tails round to the start.
void Heal(WaveBuffer& b) {
    b.Tone(0, 9702, 523.25, 523.25, 0.34f, 352, 3969, 5.0, 1);
    b.Tone(4630, 10584, 659.25, 659.25, 0.32f, 352, 4851, 5.0, 1);
    b.Tone(9261, 11907, 783.99, 783.99, 0.3f, 352, 5292, 5.0, 1);
    b.Tone(9261, 11907, 1567.98, 1567.98, 0.08f, 441, 5292, 6.0, 1);
}

void Buy(WaveBuffer& b) {
    b.Metal(0, 880.0, 0.45f, 0.12);
    b.Noise(0, 2205, 0.25f, 1, 882, 80.0, 7000.0f, 3000.0f, true);
    b.Metal(5292, 1320.0, 0.5f, 0.18);
    b.Tone(5292, 5292, 2093.0, 2093.0, 0.1f, 2, 2205, 20.0, 1);
}

void Boon(WaveBuffer& b) {
    const int L = b.Length;
    // C major: C5 E5 G5 C6, each with a slightly sharp twin for shimmer.
    for (double f : {523.25, 659.25, 783.99, 1046.5}) {
        b.Tone(0, L, f, f, 0.16f, 1323, 9702, 3.0, 1);
        // The beating grows with pitch, 0.004 times the frequency: about 2 Hz on C5 and 4 Hz on
        // C6.
        b.Tone(0, L, 1.004 * f, 1.004 * f, 0.09f, 1543, 9702, 3.0, 1);
    }
    b.Tone(5292, 22050, 2093.0, 2093.0, 0.06f, 2646, 11466, 3.5, 1);
    b.Noise(0, L, 0.045f, 3528, 13230, 2.2, 5000.0f, 8000.0f, true);
}

void Door(WaveBuffer& b) {
    b.Noise(0, 18963, 0.42f, 1764, 6615, 3.0, 700.0f, 240.0f, false);
    b.Tone(0, 18963, 172.0, 118.0, 0.16f, 1323, 7056, 2.0, 1);
    // Starts 30 ms after the tone above and sits 14 Hz over it at both ends of the glide (186 to
    // 172, 132 to 118), which gives a rough beat.
    b.Tone(1323, 16758, 186.0, 132.0, 0.1f, 1764, 6174, 2.2, 1);
    b.Metal(15876, 620.0, 0.34f, 0.16);
}

void Stairs(WaveBuffer& b) {
    static constexpr double Freqs[3] = {150.0, 118.0, 92.0};
    for (int k = 0; k < 3; ++k) {
        // Ms drops the half sample: the steps start at 0, 7276 and 14553. The last ends at 19845,
        // inside the 26460-sample buffer.
        const int s = SfxFactory::Ms(k * 165.0);  // footfalls 165 ms apart
        const double f = Freqs[k];
        b.Tone(s, 5292, f, 0.8 * f, 0.55f, 2, 2205, 28.0, 1);
        b.Noise(s, 2646, 0.22f, 1, 1102, 90.0, 1400.0f, 500.0f, false);
    }
}

// The three long tones glide down to 46, 92 and 138 Hz, exactly 1:2:3, so they fuse into one
// voice. Changing one end frequency alone would break that ratio.
void BossRoar(WaveBuffer& b) {
    const int L = b.Length;
    b.Tone(0, L, 82.0, 46.0, 0.62f, 6174, 18522, 1.4, 5);
    b.Tone(0, L, 164.0, 92.0, 0.28f, 5292, 15876, 1.8, 3);
    b.Tone(0, L, 247.0, 138.0, 0.12f, 4410, 14112, 2.2, 2);
    b.Noise(0, L, 0.42f, 11025, 18522, 1.6, 900.0f, 280.0f, false);
    b.Tone(9702, 22050, 60.0, 40.0, 0.18f, 3528, 8820, 3.0, 1);
}

void Victory(WaveBuffer& b) {
    const int L = b.Length;
    static constexpr double Arpeggio[4] = {523.25, 659.25, 783.99, 1046.5};
    for (int k = 0; k < 4; ++k) {
        // Notes start at 0, 6394, 12789 and 19183 but last 15876 samples, so they overlap, and the
        // top one still sounds when the chord enters at 24696 (560 ms).
        const int s = SfxFactory::Ms(k * 145.0);
        b.Tone(s, 15876, Arpeggio[k], Arpeggio[k], 0.42f, 352, 3969, 2.6, 3);
    }
    // The held chord after the arpeggio, C5 to E6.
    for (double f : {523.25, 659.25, 783.99, 1046.5, 1318.51})
        b.Tone(24696, L - 24696, f, f, 0.15f, 882, 11466, 1.6, 2);
    b.Noise(24696, L - 24696, 0.04f, 1323, 13230, 2.0, 7000.0f, 9000.0f, true);
}

void Death(WaveBuffer& b) {
    const int L = b.Length;
    static constexpr double Falling[4] = {220.0, 175.0, 147.0, 110.0};
    for (int k = 0; k < 4; ++k) {
        // Starts are 11025 samples apart. Each note sags by 1.5 %, the first from 220 to 216.7 Hz.
        const int s = SfxFactory::Ms(k * 250.0);
        const double f = Falling[k];
        b.Tone(s, 18522, f, 0.985 * f, 0.42f, 6, 6174, 3.0, 3);
    }
    // 73.5 Hz is an octave below the third note. The tone ends at 58212, shortly before the
    // buffer's 59535.
    b.Tone(39690, 18522, 73.5, 55.0, 0.3f, 1323, 7938, 2.2, 1);
    b.Noise(0, L, 0.1f, 5292, 17640, 1.8, 1200.0f, 300.0f, false);
}

void UiMove(WaveBuffer& b) {
    const int L = b.Length;
    b.Tone(0, L, 1400.0, 1500.0, 0.45f, 1, 441, 90.0, 1);
}

void UiSelect(WaveBuffer& b) {
    b.Tone(0, 2425, 880.0, 880.0, 0.42f, 2, 661, 35.0, 1);
    b.Tone(1984, 3087, 1174.7, 1174.7, 0.38f, 2, 882, 30.0, 1);  // its last 220 samples wrap to the start
}

void Deny(WaveBuffer& b) {
    b.Tone(0, 4189, 150.0, 145.0, 0.55f, 3, 661, 18.0, 4);
    // The second buzz starts 1103 samples (25 ms) after the first ends; that gap keeps them apart
    // as two.
    b.Tone(5292, 4189, 140.0, 135.0, 0.55f, 3, 661, 18.0, 4);
    b.Noise(0, 2646, 0.1f, 1, 882, 120.0, 900.0f, 600.0f, false);
}

void Chest(WaveBuffer& b) {
    b.Noise(0, 15876, 0.34f, 1323, 3969, 3.0, 320.0f, 700.0f, false);
    b.Tone(0, 15876, 130.0, 165.0, 0.14f, 1323, 3528, 3.0, 1);
    b.Metal(13230, 700.0, 0.4f, 0.2);
    static constexpr double Bells[3] = {783.99, 987.77, 1174.66};
    for (int k = 0; k < 3; ++k) {
        // Bells at 330, 440 and 550 ms, that is samples 14553, 19404 and 24255. The first follows
        // the metal at 13230 by 30 ms.
        const int s = SfxFactory::Ms(110.0 * k + 330.0);
        b.Bell(s, Bells[k], 0.16f, 0.34);  // the last bell's tail wraps to the start
    }
}

void Shrine(WaveBuffer& b) {
    const int L = b.Length;
    // A major: A4 C#5 E5 A5, each with a slightly sharp twin.
    for (double f : {440.0, 554.37, 659.25, 880.0}) {
        b.Tone(0, L, f, f, 0.14f, 7056, 16758, 1.6, 1);
        b.Tone(0, L, 1.003 * f, 1.003 * f, 0.07f, 7938, 15876, 1.4, 1);
    }
    // Two octaves above A4, entering 80 ms late; subtracting the same 3528 from the count makes it
    // stop at the buffer's end instead of wrapping.
    b.Tone(3528, L - 3528, 1760.0, 1760.0, 0.05f, 5292, 14112, 2.0, 1);
    b.Noise(0, L, 0.035f, 6174, 15876, 1.2, 6000.0f, 9000.0f, true);
}

void LowHp(WaveBuffer& b) {
    // Two heartbeats.
    b.Tone(0, 7497, 78.0, 46.0, 0.75f, 4, 3087, 18.0, 1);
    b.Noise(0, 4410, 0.18f, 2, 1543, 55.0, 420.0f, 200.0f, false);
    b.Tone(14112, 8820, 70.0, 42.0, 0.62f, 4, 3969, 20.0, 1);
    b.Noise(14112, 5292, 0.14f, 2, 1764, 60.0, 380.0f, 180.0f, false);
}

using Recipe = void (*)(WaveBuffer&);

// In catalogue order (SfxId).
constexpr std::array<Recipe, SfxFactory::Count> Recipes = {
    Step, Swing, Hit,    EnemyHit, EnemyDie, Shoot, Hurt,   Dash,     Pickup, Scrap, Heal,   Buy,
    Boon, Door,  Stairs, BossRoar, Victory,  Death, UiMove, UiSelect, Deny,   Chest, Shrine, LowHp,
};
// A list one entry short would leave a null pointer in the last slot, which stops the build here.
// Swapped entries still compile, so the order has to be kept by hand.
static_assert(Recipes.back() != nullptr, "every effect has a recipe");
static_assert(SfxFactory::EveryEffectHasItsNumbers(), "every effect has a duration and a peak");

}  // namespace

// nearbyint follows the current rounding mode, by default halves to even. For example, 0.11 s
// gives 4851 samples. Recipes see this result as the buffer's Length.
int SfxFactory::SampleCount(int index) {
    if (index < 0 || index >= Count) return 0;
    const float samples = std::nearbyint(Durations[static_cast<size_t>(index)] * static_cast<float>(SR));
    const int n = static_cast<int>(samples);
    return n < 64 ? 64 : n;
}

// Converting a double outside int's range, or NaN, to int is undefined, so those cases are settled
// before the cast. NaN goes first because it fails both range comparisons and would fall through.
// In range, the cast cuts toward zero: 165 ms is 7276.5 and gives 7276.
int SfxFactory::Ms(double ms) {
    const double samples = ms * SR / 1000.0;
    if (std::isnan(samples)) return 0;
    if (samples >= 2147483647.0) return 2147483647;
    if (samples <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(samples);
}

std::vector<float> SfxFactory::Build(int index) {
    // Must come before the table lookups: a negative index cast to size_t would become a huge one.
    if (index < 0 || index >= Count) return {};
    WaveBuffer b(SampleCount(index), Seeds[static_cast<size_t>(index)]);
    Recipes[static_cast<size_t>(index)](b);
    b.Finish(Peaks[static_cast<size_t>(index)]);
    // Runs after the recipe and the normalising, so it also covers tails that wrapped to the
    // start, and a peak lying within either edge ends up below the table's level.
    b.EdgeFade(88, 264);  // 2 ms in, 6 ms out: no click at either end
    return b.TakeData();
}

}  // namespace Halvane::Core::Audio
