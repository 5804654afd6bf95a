#include "audio/WaveBuffer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "audio/Pitch.hpp"
#include "audio/WaveTable.hpp"

namespace {

using Halvane::Core::Audio::Pitch;
using Halvane::Core::Audio::WaveBuffer;
using Halvane::Core::Audio::WaveTable;

// Bit patterns, so that "identical" means identical (and -0 differs from +0).
std::vector<uint32_t> Bits(const std::vector<float>& v) {
    std::vector<uint32_t> out(v.size());
    if (!v.empty()) std::memcpy(out.data(), v.data(), v.size() * sizeof(float));
    return out;
}

uint32_t XorShift(uint32_t x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

float Signed(uint32_t x) { return static_cast<float>(x & 0xFFFFFFu) * 1.192093e-7f - 1.0f; }

bool AllZero(const std::vector<float>& v, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
        if (v[i] != 0.0f) return false;
    return true;
}

// The primitives exactly as written out sample by sample, with no shortcuts: one loop per voice, the
// envelope formula evaluated in full on every sample, the glide position formed on every sample and
// the wrap as a plain index test. WaveBuffer splits the envelope into its ramps and a plain middle and
// specialises held and pure tones; these references show that the shortcuts change no bit.
struct Reference {
    std::vector<float> Data;
    uint32_t Rng;

    Reference(int length, uint32_t seed) : Data(static_cast<size_t>(length), 0.0f), Rng(seed) {}

    int Length() const { return static_cast<int>(Data.size()); }
    float& At(int start, int i) {
        const int index = start + i;
        return Data[static_cast<size_t>(index >= Length() ? index - Length() : index)];
    }
    static float Gain(int i, int count, int attack, int release, float d) {
        const int a = std::clamp(attack, 1, count);
        const int r = std::clamp(release, 0, count);
        float g = d;
        if (i < a) g = d * static_cast<float>(i) / static_cast<float>(a);
        if (r >= 1 && count - i <= r) g = g * static_cast<float>(count - i - 1) / static_cast<float>(r);
        return g;
    }
    static float DecayStep(double rate) { return rate > 0.0 ? static_cast<float>(std::exp(-rate / 44100.0)) : 1.0f; }
    static double Glide(int i, int count) { return count < 2 ? 0.0 : static_cast<double>(i) / (count - 1); }

    void Tone(int start, int count, double f0, double f1, float amp, int attack, int release, double decay,
              int harmonics) {
        if (f0 <= 0.0 || count <= 0 || amp <= 0.0f) return;
        if (f1 <= 0.0) f1 = f0;
        const int h = std::clamp(harmonics, 1, 8);
        const float m = DecayStep(decay);
        float d = 1.0f;
        double phase = 0.0;
        for (int i = 0; i < count; ++i) {
            float s = WaveTable::Sin(phase);
            if (h >= 2) {
                float sum = s;
                for (int j = 2; j <= h; ++j)
                    sum += WaveTable::Sin(j * phase) * static_cast<float>(1.0 / std::pow(static_cast<double>(j), 1.25));
                s = 0.55f * sum;
            }
            At(start, i) += Gain(i, count, attack, release, d) * (s * amp);
            phase += f0 / 44100.0 + (f1 / 44100.0 - f0 / 44100.0) * Glide(i, count);
            if (phase >= 1.0) phase -= 1.0;
            d *= m;
        }
    }

    void Noise(int start, int count, float amp, int attack, int release, double decay, float cutStart, float cutEnd,
               bool highPass) {
        if (count <= 0 || amp <= 0.0f) return;
        const float twoPi = static_cast<float>(2.0 * 3.14159265358979323846);
        const float k0 = std::min(std::clamp(cutStart, 40.0f, 16000.0f) * twoPi / 44100.0f, 0.92f);
        const float k1 = std::min(std::clamp(cutEnd, 40.0f, 16000.0f) * twoPi / 44100.0f, 0.92f);
        const float m = DecayStep(decay);
        float d = 1.0f;
        float y = 0.0f;
        for (int i = 0; i < count; ++i) {
            Rng = XorShift(Rng);
            const float n = Signed(Rng);
            const float k = k0 + (k1 - k0) * static_cast<float>(Glide(i, count));
            y += k * (n - y);
            At(start, i) += (highPass ? n - y : y) * amp * Gain(i, count, attack, release, d);
            d *= m;
        }
    }

    void Drone(double freq, float amp, int tremCycles, float tremDepth, float harmonic2) {
        const int n = Length();
        double cycles = std::nearbyint(static_cast<double>(n) * freq / 44100.0);
        if (!(cycles >= 1.0) || !std::isfinite(cycles)) cycles = 1.0;
        const double inc = (cycles * 44100.0 / n) / 44100.0;
        double phase = 0.0;
        double trem = 0.0;
        for (int i = 0; i < n; ++i) {
            const float t = WaveTable::Sin(trem);
            float s = WaveTable::Sin(phase);
            if (harmonic2 > 0.0f) s += WaveTable::Sin(2.0 * phase) * harmonic2;
            Data[static_cast<size_t>(i)] += (1.0f - (0.5f * t + 0.5f) * tremDepth) * (s * amp);
            phase += inc;
            if (phase >= 1.0) phase -= 1.0;
            trem += static_cast<double>(tremCycles) / n;
            if (trem >= 1.0) trem -= 1.0;
        }
    }

    void Ambient(float amp, float cutStart, float cutEnd, int cycles, uint32_t seed) {
        const int n = Length();
        const int fade = n >= 88200 ? 44100 : (n < 32 ? 16 : n / 2);
        const float c0 = std::clamp(cutStart, 60.0f, 12000.0f);
        const float c1 = std::clamp(cutEnd, 60.0f, 12000.0f);
        const float twoPi = static_cast<float>(2.0 * 3.14159265358979323846);
        uint32_t b = seed == 0 ? 625341585u : seed;
        std::vector<float> t(static_cast<size_t>(n + fade));
        double q = 0.0;
        float y = 0.0f;
        float z = 0.0f;
        for (float& out : t) {
            const float s = WaveTable::Sin(q);
            q += static_cast<double>(cycles) / n;
            if (q >= 1.0) q -= 1.0;
            const float c = c0 + (c1 - c0) * (0.5f * s + 0.5f);
            b = XorShift(b);
            y += (Signed(b) - y) * std::min(c * twoPi / 44100.0f, 0.9f);
            z += (std::max(c * 0.18f, 50.0f) * twoPi / 44100.0f) * (y - z);
            out = y - z;
        }
        for (int i = 0; i < n; ++i) {
            if (i < std::min(n, fade)) {
                const double theta = (static_cast<double>(i) / fade) * (3.14159265358979323846 / 2.0);
                Data[static_cast<size_t>(i)] += (t[static_cast<size_t>(n + i)] * static_cast<float>(std::cos(theta)) +
                                                 t[static_cast<size_t>(i)] * static_cast<float>(std::sin(theta))) *
                                                amp;
            } else {
                Data[static_cast<size_t>(i)] += t[static_cast<size_t>(i)] * amp;
            }
        }
    }
};

TEST(WaveBufferTest, ToneAndNoiseMatchTheirPlainFormulas) {
    // Envelopes whose ramps are absent, overlap, cover the whole voice or exceed it; one- and two-sample
    // voices; glides, held pitches and harmonics; voices that wrap past the end of the buffer.
    struct Envelope {
        int Attack;
        int Release;
    };
    const Envelope envelopes[] = {{0, 0},   {1, 0},   {3, 2},   {40, 0},    {0, 40},    {30, 30}, {60, 50},
                                  {-5, -5}, {500, 7}, {7, 500}, {119, 119}, {120, 120}, {2, 119}};
    const int counts[] = {1, 2, 3, 61, 120};
    struct Voice {
        double F0;
        double F1;
        double Decay;
        int Harmonics;
        bool HighPass;
    };
    const Voice voices[] = {{441.0, 441.0, 0.0, 1, false},
                            {300.0, 1900.0, 25.0, 1, true},
                            {2000.0, 150.0, 9.0, 3, false},
                            {523.25, 0.0, 140.0, 8, true}};
    constexpr int Length = 150;
    for (const Envelope& e : envelopes) {
        for (int count : counts) {
            for (const Voice& v : voices) {
                for (int start : {0, 17, Length - 1}) {
                    WaveBuffer b(Length, 77);
                    Reference r(Length, 77);
                    b.Tone(start, count, v.F0, v.F1, 0.6f, e.Attack, e.Release, v.Decay, v.Harmonics);
                    r.Tone(start, count, v.F0, v.F1, 0.6f, e.Attack, e.Release, v.Decay, v.Harmonics);
                    b.Noise(start, count, 0.4f, e.Attack, e.Release, v.Decay, 350.0f, static_cast<float>(v.F0) * 4.0f,
                            v.HighPass);
                    r.Noise(start, count, 0.4f, e.Attack, e.Release, v.Decay, 350.0f, static_cast<float>(v.F0) * 4.0f,
                            v.HighPass);
                    ASSERT_EQ(Bits(b.Data), Bits(r.Data)) << "attack " << e.Attack << " release " << e.Release
                                                          << " count " << count << " f0 " << v.F0 << " start " << start;
                    ASSERT_EQ(b.NextBits(), XorShift(r.Rng));
                }
            }
        }
    }
}

TEST(WaveBufferTest, DroneMatchesItsPlainFormula) {
    // Slow and fast tremolos (one running backwards), with and without the octave, from one cycle over
    // the buffer to frequencies above half the sample rate.
    for (int length : {1, 7, 999, 4410}) {
        for (double freq : {44.1, 73.42, 1000.0, 30000.0}) {
            for (int tremCycles : {0, 1, 3, -2, 700}) {
                for (float harmonic2 : {0.0f, 0.26f}) {
                    WaveBuffer b(length, 3);
                    Reference r(length, 3);
                    b.Drone(freq, 0.3f, tremCycles, 0.22f, harmonic2);
                    r.Drone(freq, 0.3f, tremCycles, 0.22f, harmonic2);
                    ASSERT_EQ(Bits(b.Data), Bits(r.Data))
                        << length << " samples, " << freq << " Hz, " << tremCycles << " tremolo cycles";
                }
            }
        }
    }
}

TEST(WaveBufferTest, AmbientMatchesItsPlainFormula) {
    // Short buffers (16-sample fade), a half-length fade and the full one-second fade of a long loop.
    for (int length : {5, 31, 1000, 88199, 88200, 100000}) {
        WaveBuffer b(length, 3);
        Reference r(length, 3);
        b.Ambient(0.3f, 20.0f, 15000.0f, 3, 4242u);
        r.Ambient(0.3f, 20.0f, 15000.0f, 3, 4242u);
        ASSERT_EQ(Bits(b.Data), Bits(r.Data)) << length;
    }
}

TEST(WaveBufferTest, PadChordsMatchOneToneAfterAnother) {
    // A chord in one pass against its tones one after another in the plain formula: envelopes with and
    // without ramps, notes Tone would leave out (no frequency, no level), chords wrapping past the end.
    using Note = WaveBuffer::Note;
    const std::vector<Note> chords[] = {
        {{220.0, 0.3f}},
        {{146.83, 0.25f}, {174.61, 0.3f}, {220.0, 0.3f}, {261.63, 0.3f}},
        {{300.0, 0.2f}, {0.0, 0.5f}, {500.0, 0.0f}, {-40.0, 0.1f}, {5000.0, 0.1f}},
    };
    struct Span {
        int Start;
        int Count;
        int Attack;
        int Release;
    };
    constexpr int Length = 400;
    const Span spans[] = {{0, 400, 60, 90}, {37, 250, 0, 0}, {300, 180, 200, 200}, {399, 2, 1, 1}, {5, 1, 3, 3}};
    for (const auto& chord : chords) {
        for (const Span& sp : spans) {
            WaveBuffer b(Length, 9);
            Reference r(Length, 9);
            b.Pads(sp.Start, sp.Count, chord, sp.Attack, sp.Release, 7.0f);
            const double twin = std::pow(2.0, 7.0 / 1200.0);
            for (const Note& n : chord) {
                r.Tone(sp.Start, sp.Count, n.Freq, n.Freq, n.Amp, sp.Attack, sp.Release, 0.0, 1);
                r.Tone(sp.Start, sp.Count, n.Freq * twin, n.Freq * twin, n.Amp * 0.55f, sp.Attack, sp.Release, 0.0, 1);
            }
            ASSERT_EQ(Bits(b.Data), Bits(r.Data))
                << chord.size() << " notes, start " << sp.Start << " count " << sp.Count;
        }
    }
    // Longer than the buffer, a voice reaches samples twice: still exactly its tones one after another.
    WaveBuffer chord(100, 1);
    WaveBuffer tones(100, 1);
    chord.Pads(30, 250, chords[1], 20, 40, 7.0f);
    for (const Note& n : chords[1]) tones.Pad(30, 250, n.Freq, n.Amp, 20, 40, 7.0f);
    EXPECT_EQ(Bits(chord.Data), Bits(tones.Data));
}

TEST(PitchTest, MidiNotesToHertz) {
    EXPECT_DOUBLE_EQ(Pitch::FromMidi(69), 440.0);
    EXPECT_DOUBLE_EQ(Pitch::FromMidi(81), 880.0);
    EXPECT_DOUBLE_EQ(Pitch::FromMidi(57), 220.0);
    EXPECT_NEAR(Pitch::FromMidi(60), 261.6256, 1e-4);
}

TEST(WaveTableTest, InterpolatesBetweenEntriesAndWraps) {
    EXPECT_EQ(WaveTable::Sin(0.0), 0.0f);
    EXPECT_EQ(WaveTable::Sin(0.25), 1.0f);  // entry 1024 exactly
    const auto& t = WaveTable::Table();
    // Halfway between entries 1 and 2.
    EXPECT_FLOAT_EQ(WaveTable::Sin(1.5 / 4096.0), t[1] + (t[2] - t[1]) * 0.5f);
    // Past the last entry the next one is entry 0 again; whole cycles read the same as their fraction.
    EXPECT_FLOAT_EQ(WaveTable::Sin(4095.5 / 4096.0), t[4095] + (t[0] - t[4095]) * 0.5f);
    EXPECT_EQ(WaveTable::Sin(2.125), WaveTable::Sin(0.125));

    // The oscillators' reading, in table units with the rise to the next entry stored beside each
    // entry, gives the same float as Sin for every phase, harmonics' multiples included.
    const WaveTable::Entry* entries = WaveTable::Entries().data();
    uint32_t x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = XorShift(x);
        const double cycles = i < 4096 ? i / 4096.0 + 0.5 / 4096.0 : static_cast<double>(x) / 4294967296.0 * 8.0;
        ASSERT_EQ(WaveTable::At(entries, cycles * 4096.0), WaveTable::Sin(cycles)) << cycles;
    }
}

TEST(WaveBufferTest, LengthBelowTwoBecomesOne) {
    for (int length : {-5, 0, 1}) {
        WaveBuffer b(length, 1);
        EXPECT_EQ(b.Length, 1) << length;
        EXPECT_EQ(b.Data.size(), 1u) << length;
    }
    WaveBuffer b(2, 1);
    EXPECT_EQ(b.Length, 2);
}

TEST(WaveBufferTest, NoiseGeneratorIsXorShift32WithZeroSeedReplaced) {
    WaveBuffer b(4, 1);
    EXPECT_EQ(b.NextBits(), 270369u);
    EXPECT_EQ(b.NextBits(), 67634689u);
    EXPECT_EQ(b.NextBits(), 2647435461u);
    const float r = b.RandSigned();
    EXPECT_EQ(r, Signed(XorShift(2647435461u)));
    EXPECT_GE(r, -1.0f);
    EXPECT_LT(r, 1.0f);

    WaveBuffer zero(4, 0);
    WaveBuffer golden(4, 0x9E3779B9u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(zero.NextBits(), golden.NextBits());
}

TEST(WaveBufferTest, ToneSamplesFollowPhaseAndEnvelope) {
    // 441 Hz is exactly 0.01 cycles per sample.
    WaveBuffer held(8, 1);
    held.Tone(0, 5, 441.0, 441.0, 1.0f, 4, 2, 0.0, 1);
    double phase = 0.0;
    const float gains[5] = {0.0f, 0.25f, 0.5f, 0.5f * 0.75f, 0.0f};  // attack 4 and release 2 overlap at 3
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(held.Data[i], gains[i] * WaveTable::Sin(phase)) << i;
        phase += 0.01;
    }
    EXPECT_EQ(held.Data[0], 0.0f);  // first sample silent (attack ramp starts at 0)
    EXPECT_EQ(held.Data[4], 0.0f);  // last sample silent with a release
    EXPECT_TRUE(AllZero(held.Data, 5, 8));

    // A glide steps from f0 on the first sample toward f1 on the last: steps 0.01, then 0.015.
    WaveBuffer glide(4, 1);
    glide.Tone(0, 3, 441.0, 882.0, 1.0f, 1, 0, 0.0, 1);
    const double inc0 = 441.0 / 44100.0;
    const double inc1 = 882.0 / 44100.0;
    const double p1 = 0.0 + (inc0 + (inc1 - inc0) * 0.0);
    const double p2 = p1 + (inc0 + (inc1 - inc0) * 0.5);
    EXPECT_EQ(glide.Data[1], WaveTable::Sin(p1));
    EXPECT_EQ(glide.Data[2], WaveTable::Sin(p2));

    // Decay multiplies a running factor exp(-rate / 44100) per sample.
    WaveBuffer decayed(4, 1);
    decayed.Tone(0, 3, 441.0, 441.0, 1.0f, 1, 0, 4410.0, 1);
    const float m = static_cast<float>(std::exp(-0.1));
    EXPECT_EQ(decayed.Data[1], m * (WaveTable::Sin(0.01) * 1.0f));
    EXPECT_EQ(decayed.Data[2], (m * m) * (WaveTable::Sin(p1 + 0.01) * 1.0f));
}

TEST(WaveBufferTest, ToneOfOneSampleWritesSilence) {
    WaveBuffer b(8, 1);
    b.Tone(3, 1, 440.0, 0.0, 1.0f, 0, 0, 0.0, 1);
    EXPECT_TRUE(AllZero(b.Data, 0, 8));
}

TEST(WaveBufferTest, ToneIgnoresSilentOrEmptyVoices) {
    struct Case {
        int Count;
        double F0;
        float Amp;
    };
    for (const Case& c : {Case{0, 440.0, 1.0f}, Case{-3, 440.0, 1.0f}, Case{100, 0.0, 1.0f}, Case{100, -5.0, 1.0f},
                          Case{100, 440.0, 0.0f}, Case{100, 440.0, -1.0f}}) {
        WaveBuffer b(128, 1);
        b.Tone(0, c.Count, c.F0, c.F0, c.Amp, 1, 0, 0.0, 1);
        EXPECT_TRUE(AllZero(b.Data, 0, 128)) << c.Count << " " << c.F0 << " " << c.Amp;
    }
}

TEST(WaveBufferTest, ToneWithoutEndFrequencyHoldsStart) {
    WaveBuffer held(256, 1);
    WaveBuffer zero(256, 1);
    WaveBuffer negative(256, 1);
    held.Tone(0, 200, 700.0, 700.0, 0.5f, 10, 30, 5.0, 3);
    zero.Tone(0, 200, 700.0, 0.0, 0.5f, 10, 30, 5.0, 3);
    negative.Tone(0, 200, 700.0, -1.0, 0.5f, 10, 30, 5.0, 3);
    EXPECT_EQ(Bits(zero.Data), Bits(held.Data));
    EXPECT_EQ(Bits(negative.Data), Bits(held.Data));
}

TEST(WaveBufferTest, HarmonicsAreClampedToOneThroughEight) {
    auto tone = [](int harmonics) {
        WaveBuffer b(512, 1);
        b.Tone(0, 500, 330.0, 220.0, 0.4f, 5, 50, 3.0, harmonics);
        return Bits(b.Data);
    };
    EXPECT_EQ(tone(9), tone(8));
    EXPECT_EQ(tone(100), tone(8));
    EXPECT_EQ(tone(0), tone(1));
    EXPECT_EQ(tone(-4), tone(1));
    EXPECT_NE(tone(2), tone(1));
    EXPECT_NE(tone(7), tone(8));
}

TEST(WaveBufferTest, VoicesPastTheEndWrapToTheStart) {
    // The same voice in a buffer long enough to hold it shows what the short buffer must fold back.
    for (bool noise : {false, true}) {
        WaveBuffer shortBuf(64, 7);
        WaveBuffer longBuf(128, 7);
        for (WaveBuffer* b : {&shortBuf, &longBuf}) {
            if (noise) {
                b->Noise(60, 10, 0.8f, 1, 0, 0.0, 3000.0f, 3000.0f, false);
            } else {
                b->Tone(60, 10, 2000.0, 2000.0, 0.8f, 1, 0, 0.0, 1);
            }
        }
        for (int i = 60; i < 64; ++i) EXPECT_EQ(shortBuf.Data[i], longBuf.Data[i]) << noise << " " << i;
        for (int i = 0; i < 6; ++i) EXPECT_EQ(shortBuf.Data[i], longBuf.Data[64 + i]) << noise << " " << i;
        EXPECT_NE(shortBuf.Data[3], 0.0f) << noise;
        EXPECT_TRUE(AllZero(shortBuf.Data, 6, 60)) << noise;
    }
}

TEST(WaveBufferTest, StartsOutsideTheBufferFoldBackInsteadOfWritingPastIt) {
    WaveBuffer inside(64, 1);
    inside.Tone(60, 10, 2000.0, 2000.0, 0.8f, 1, 0, 0.0, 1);
    for (int start : {124, -4, 64 * 5 + 60}) {
        WaveBuffer b(64, 1);
        b.Tone(start, 10, 2000.0, 2000.0, 0.8f, 1, 0, 0.0, 1);
        EXPECT_EQ(Bits(b.Data), Bits(inside.Data)) << start;
    }
    // A voice longer than two buffers keeps wrapping round (and stays inside the array).
    WaveBuffer b(16, 1);
    b.Tone(10, 100, 1000.0, 1000.0, 0.5f, 1, 0, 0.0, 1);
    b.Noise(15, 100, 0.5f, 1, 0, 0.0, 1000.0f, 1000.0f, true);
    for (float x : b.Data) EXPECT_TRUE(std::isfinite(x));
}

TEST(WaveBufferTest, AbsurdFrequenciesStayInsideTheTable) {
    const double inf = std::numeric_limits<double>::infinity();
    WaveBuffer none(64, 1);
    none.Tone(0, 64, inf, 440.0, 0.5f, 1, 0, 0.0, 8);
    none.Tone(0, 64, std::nan(""), 440.0, 0.5f, 1, 0, 0.0, 8);
    EXPECT_TRUE(AllZero(none.Data, 0, 64));

    WaveBuffer held(64, 1);
    WaveBuffer infiniteEnd(64, 1);
    held.Tone(0, 64, 440.0, 440.0, 0.5f, 1, 0, 0.0, 3);
    infiniteEnd.Tone(0, 64, 440.0, inf, 0.5f, 1, 0, 0.0, 3);
    EXPECT_EQ(Bits(infiniteEnd.Data), Bits(held.Data));

    WaveBuffer oneCycle(64, 1);
    WaveBuffer infiniteDrone(64, 1);
    oneCycle.Drone(44100.0 / 64.0, 0.5f, 1, 0.2f, 0.1f);
    infiniteDrone.Drone(inf, 0.5f, 1, 0.2f, 0.1f);
    EXPECT_EQ(Bits(infiniteDrone.Data), Bits(oneCycle.Data));

    // A ringing voice with no sensible length rings for its minimum length (32 or 64 samples).
    for (double decay : {std::nan(""), -1.0, 0.0}) {
        WaveBuffer metal(64, 1);
        WaveBuffer shortest(64, 1);
        metal.Metal(0, 400.0, 0.5f, decay);
        shortest.Metal(0, 400.0, 0.5f, 32.0 / 44100.0);
        EXPECT_EQ(Bits(metal.Data), Bits(shortest.Data)) << decay;
        WaveBuffer bell(128, 1);
        WaveBuffer shortestBell(128, 1);
        bell.Bell(0, 400.0, 0.5f, decay);
        shortestBell.Bell(0, 400.0, 0.5f, 64.0 / 44100.0);
        EXPECT_EQ(Bits(bell.Data), Bits(shortestBell.Data)) << decay;
    }

    // Far above the sample rate: meaningless, but finite and within the buffer.
    WaveBuffer high(64, 1);
    high.Tone(0, 64, 1.0e12, 3.0e15, 0.5f, 1, 0, 0.0, 8);
    high.Drone(1.0e9, 0.5f, 2000000000, 0.2f, 0.1f);
    for (float x : high.Data) EXPECT_TRUE(std::isfinite(x));
}

TEST(WaveBufferTest, NoiseIsFilteredGeneratorOutput) {
    // Cut-offs of 16 kHz hit the coefficient cap of 0.92.
    for (bool highPass : {false, true}) {
        WaveBuffer b(6, 1);
        b.Noise(0, 4, 1.0f, 1, 0, 0.0, 16000.0f, 16000.0f, highPass);
        uint32_t x = 1;
        float y = 0.0f;
        for (int i = 0; i < 4; ++i) {
            x = XorShift(x);
            const float n = Signed(x);
            y += 0.92f * (n - y);
            const float out = highPass ? n - y : y;
            const float g = i == 0 ? 0.0f : 1.0f;
            EXPECT_EQ(b.Data[i], out * 1.0f * g) << highPass << " " << i;
        }
        EXPECT_EQ(b.Data[4], 0.0f);
        // The generator state is saved back: one step per sample.
        EXPECT_EQ(b.NextBits(), XorShift(x));
    }
}

TEST(WaveBufferTest, NoiseCutOffsAreClampedBeforeTheCoefficientIsCapped) {
    auto noise = [](float c0, float c1) {
        WaveBuffer b(300, 99);
        b.Noise(0, 300, 0.5f, 3, 40, 2.0, c0, c1, false);
        return Bits(b.Data);
    };
    EXPECT_EQ(noise(10.0f, 10.0f), noise(40.0f, 40.0f));
    EXPECT_EQ(noise(-500.0f, 20000.0f), noise(40.0f, 16000.0f));
    // 6.5 kHz already gives a coefficient above 0.92, so it sounds like 16 kHz; 6 kHz does not.
    EXPECT_EQ(noise(6500.0f, 6500.0f), noise(16000.0f, 16000.0f));
    EXPECT_NE(noise(6000.0f, 6000.0f), noise(16000.0f, 16000.0f));
}

TEST(WaveBufferTest, DrumVoicesDrawTheirLengthFromTheGenerator) {
    struct Case {
        const char* Name;
        void (*Play)(WaveBuffer&);
        int Draws;
    };
    const Case cases[] = {
        {"kick", [](WaveBuffer& b) { b.Kick(0, 0.5f); }, 617},
        {"snare", [](WaveBuffer& b) { b.Snare(0, 0.5f); }, 7497},
        {"closed hat", [](WaveBuffer& b) { b.Hat(0, 0.5f, false); }, 2205},
        {"open hat", [](WaveBuffer& b) { b.Hat(0, 0.5f, true); }, 6174},
        {"metal", [](WaveBuffer& b) { b.Metal(0, 400.0, 0.5f, 0.3); }, 0},
        {"bell", [](WaveBuffer& b) { b.Bell(0, 400.0, 0.5f, 0.3); }, 0},
    };
    for (const Case& c : cases) {
        WaveBuffer b(20000, 5);
        c.Play(b);
        uint32_t x = 5;
        for (int i = 0; i <= c.Draws; ++i) x = XorShift(x);
        EXPECT_EQ(b.NextBits(), x) << c.Name;
    }
}

TEST(WaveBufferTest, MetalLeavesOutPartialsAbove16kHz) {
    // 2600 Hz: partials at 2600, 7176 and 14040 Hz; the fourth (23218 Hz) is left out. Base length
    // 0.06 s = 2646 samples, partial i lasting (1 - 0.14 i) of it.
    WaveBuffer metal(4000, 1);
    metal.Metal(0, 2600.0, 0.55f, 0.06);
    WaveBuffer manual(4000, 1);
    manual.Tone(0, 2646, 2600.0, 2600.0, 1.0f * 0.55f, 3, 1323, 5.0, 1);
    manual.Tone(0, 2275, 2.76 * 2600.0, 2.76 * 2600.0, 0.55f * 0.55f, 3, 1137, 8.0, 1);
    manual.Tone(0, 1905, 5.4 * 2600.0, 5.4 * 2600.0, 0.32f * 0.55f, 3, 952, 11.0, 1);
    EXPECT_EQ(Bits(metal.Data), Bits(manual.Data));
}

TEST(WaveBufferTest, DroneMakesWholeCyclesOverTheBuffer) {
    auto drone = [](double freq) {
        WaveBuffer b(1000, 1);
        b.Drone(freq, 0.5f, 3, 0.4f, 0.3f);
        return Bits(b.Data);
    };
    // Over 1000 samples, 44.1 Hz is exactly one cycle. 13.23 Hz would be 0.3 of a cycle and is raised
    // to one; nothing at all, or a negative frequency, is raised to one cycle too.
    EXPECT_EQ(drone(13.23), drone(44.1));
    EXPECT_EQ(drone(0.0), drone(44.1));
    EXPECT_EQ(drone(-10.0), drone(44.1));
    // 2.5 cycles round to the even 2; 3.4 cycles to 3.
    EXPECT_EQ(drone(110.25), drone(88.2));
    EXPECT_EQ(drone(3.4 * 44.1), drone(3.0 * 44.1));
    EXPECT_NE(drone(88.2), drone(44.1));

    WaveBuffer b(1000, 1);
    b.Drone(6.0 * 44.1, 0.5f, 2, 0.5f, 0.0f);
    EXPECT_EQ(b.Data[0], 0.0f);
    // Six whole cycles: the last sample leads back into the first like any other step.
    float largestStep = 0.0f;
    for (int i = 1; i < 1000; ++i) largestStep = std::max(largestStep, std::fabs(b.Data[i] - b.Data[i - 1]));
    EXPECT_LE(std::fabs(b.Data[0] - b.Data[999]), largestStep);
}

TEST(WaveBufferTest, AmbientUsesItsOwnGeneratorAndLoopsSeamlessly) {
    WaveBuffer b(4410, 77);
    b.Ambient(0.5f, 300.0f, 2000.0f, 3, 12345u);
    WaveBuffer fresh(4410, 77);
    EXPECT_EQ(b.NextBits(), fresh.NextBits());  // the buffer's own generator is untouched

    float largestStep = 0.0f;
    for (int i = 1; i < b.Length; ++i) largestStep = std::max(largestStep, std::fabs(b.Data[i] - b.Data[i - 1]));
    EXPECT_GT(largestStep, 0.0f);
    EXPECT_LE(std::fabs(b.Data[0] - b.Data[b.Length - 1]), largestStep);

    WaveBuffer zeroSeed(600, 1);
    WaveBuffer goldenSeed(600, 1);
    zeroSeed.Ambient(0.5f, 300.0f, 2000.0f, 1, 0u);
    goldenSeed.Ambient(0.5f, 300.0f, 2000.0f, 1, 625341585u);
    EXPECT_EQ(Bits(zeroSeed.Data), Bits(goldenSeed.Data));

    WaveBuffer silent(600, 1);
    silent.Ambient(0.0f, 300.0f, 2000.0f, 1, 5u);
    EXPECT_TRUE(AllZero(silent.Data, 0, 600));

    // Tiny buffers still cross-fade (16 samples) without reading past the scratch render.
    WaveBuffer tiny(10, 1);
    tiny.Ambient(0.5f, 300.0f, 2000.0f, 1, 5u);
    for (float x : tiny.Data) EXPECT_TRUE(std::isfinite(x));
}

TEST(WaveBufferTest, SaturateRoundsOffPeaks) {
    WaveBuffer b(4, 1);
    b.Data = {0.0f, 0.01f, 2.0f, -2.0f};
    const std::vector<float> before = b.Data;
    b.Saturate(0.01f);  // at or below 0.01 nothing happens
    EXPECT_EQ(Bits(b.Data), Bits(before));
    b.Saturate(1.6f);
    EXPECT_EQ(b.Data[0], 0.0f);
    EXPECT_NEAR(b.Data[1], 0.01f, 1e-5f);
    EXPECT_EQ(b.Data[2], (1.0f / 1.6f) * static_cast<float>(std::tanh(static_cast<double>(2.0f * 1.6f))));
    EXPECT_EQ(b.Data[3], -b.Data[2]);
    EXPECT_LT(b.Data[2], 1.0f / 1.6f);
}

TEST(WaveBufferTest, FinishLeavesSilenceUnscaled) {
    WaveBuffer b(100, 1);
    EXPECT_EQ(b.Finish(0.8f), 0.0f);
    EXPECT_TRUE(AllZero(b.Data, 0, 100));
}

TEST(WaveBufferTest, FinishRemovesAnOffsetBeforeMeasuringThePeak) {
    WaveBuffer flat(100, 1);
    for (float& x : flat.Data) x = 0.25f;
    EXPECT_EQ(flat.Finish(0.8f), 0.0f);  // nothing but offset: silence, left unscaled
    EXPECT_TRUE(AllZero(flat.Data, 0, 100));

    WaveBuffer b(4, 1);
    b.Data = {1.5f, -0.5f, 1.5f, -0.5f};  // ±1 around an offset of 0.5
    EXPECT_EQ(b.Finish(0.6f), 1.0f);
    EXPECT_EQ(b.Data, (std::vector<float>{0.6f, -0.6f, 0.6f, -0.6f}));
}

TEST(WaveBufferTest, FinishClearsNonFiniteSamples) {
    WaveBuffer b(4, 1);
    b.Data = {std::numeric_limits<float>::quiet_NaN(), 0.5f, -0.5f, std::numeric_limits<float>::infinity()};
    EXPECT_EQ(b.Finish(1.0f), 0.5f);
    EXPECT_EQ(b.Data, (std::vector<float>{0.0f, 1.0f, -1.0f, 0.0f}));
}

TEST(WaveBufferTest, SaturateAndFinishIsSaturateThenFinish) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> samples = {0.3f, -1.7f, std::nanf(""), 2.5f, inf, -0.01f, 0.9f, -inf, 0.25f};
    for (float drive : {1.6f, 0.01f, 0.0f, 7.0f}) {
        WaveBuffer apart(static_cast<int>(samples.size()), 1);
        WaveBuffer together(static_cast<int>(samples.size()), 1);
        apart.Data = samples;
        together.Data = samples;
        apart.Saturate(drive);
        const float peakApart = apart.Finish(0.4f);
        EXPECT_EQ(together.SaturateAndFinish(drive, 0.4f), peakApart) << drive;
        EXPECT_EQ(Bits(together.Data), Bits(apart.Data)) << drive;
    }
    WaveBuffer silent(50, 1);
    EXPECT_EQ(silent.SaturateAndFinish(1.6f, 0.4f), 0.0f);
    EXPECT_TRUE(AllZero(silent.Data, 0, 50));
}

TEST(WaveBufferTest, EdgeFadeSilencesTheEnds) {
    WaveBuffer b(10, 1);
    for (float& x : b.Data) x = 1.0f;
    b.EdgeFade(4, 2);
    EXPECT_EQ(b.Data[0], 0.0f);
    EXPECT_EQ(b.Data[1], 0.25f * 0.25f * (3.0f - 0.5f));
    EXPECT_EQ(b.Data[2], 0.5f);
    EXPECT_EQ(b.Data[4], 1.0f);
    EXPECT_EQ(b.Data[8], 0.5f);
    EXPECT_EQ(b.Data[9], 0.0f);

    // Lengths below 1 become 1 (still silencing the end samples); longer than the buffer is limited.
    WaveBuffer c(5, 1);
    for (float& x : c.Data) x = 1.0f;
    c.EdgeFade(0, -3);
    EXPECT_EQ(c.Data, (std::vector<float>{0.0f, 1.0f, 1.0f, 1.0f, 0.0f}));
    c.EdgeFade(1000, 1000);
    EXPECT_EQ(c.Data[0], 0.0f);
    EXPECT_EQ(c.Data[4], 0.0f);
}

// The start-up build renders some layers apart and mixes them in afterwards; that must give exactly the
// samples of mixing them in directly, in the same order.
TEST(WaveBufferTest, LayersRenderedApartMixInExactly) {
    auto base = [] {
        WaveBuffer b(5000, 3);
        b.Drone(55.0, 0.3f, 2, 0.2f, 0.3f);
        b.Noise(4000, 2000, 0.2f, 10, 300, 4.0, 500.0f, 3000.0f, false);
        return b;
    };
    WaveBuffer direct = base();
    direct.Drone(110.0, 0.2f, 3, 0.4f, 0.0f);
    direct.Tone(100, 3000, 440.0, 440.0, 0.1f, 50, 500, 2.0, 2);
    direct.Ambient(0.05f, 300.0f, 900.0f, 2, 99u);
    direct.Saturate(1.6f);

    WaveBuffer split = base();
    WaveBuffer layer(5000, 1);
    layer.Drone(110.0, 0.2f, 3, 0.4f, 0.0f);
    const std::vector<float> bed = split.RenderAmbientBed(300.0f, 900.0f, 2, 99u);
    split.MixIn(layer);
    split.Tone(100, 3000, 440.0, 440.0, 0.1f, 50, 500, 2.0, 2);
    split.MixAmbientBed(bed, 0.05f);
    split.Saturate(1.6f, 0, 1234);
    split.Saturate(1.6f, 1234, 5000);
    EXPECT_EQ(Bits(split.Data), Bits(direct.Data));

    // A bed made for another length is not mixed.
    WaveBuffer other(4000, 1);
    const std::vector<float> before = other.Data;
    other.MixAmbientBed(bed, 0.05f);
    EXPECT_EQ(Bits(other.Data), Bits(before));
}

TEST(WaveBufferTest, SameSeedAndCallsGiveIdenticalSamples) {
    auto render = [](uint32_t seed) {
        WaveBuffer b(30000, seed);
        b.Kick(100, 0.5f);
        b.Snare(9000, 0.4f);
        b.Hat(25000, 0.3f, true);
        b.Pad(2000, 26000, 220.0, 0.2f, 400, 900, 7.0f);
        b.Noise(29000, 3000, 0.2f, 10, 100, 3.0, 800.0f, 5000.0f, true);
        b.Saturate(1.6f);
        b.Finish(0.5f);
        return Bits(b.Data);
    };
    EXPECT_EQ(render(42), render(42));
    EXPECT_NE(render(42), render(43));
}

}  // namespace
