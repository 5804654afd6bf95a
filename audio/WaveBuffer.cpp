#include "audio/WaveBuffer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/WaveTable.hpp"

namespace Halvane::Core::Audio {

namespace {

constexpr double Rate = static_cast<double>(WaveBuffer::SampleRate);
constexpr float RateF = static_cast<float>(WaveBuffer::SampleRate);
constexpr float TwoPiF = static_cast<float>(2.0 * std::numbers::pi);
// 2^-23: maps the low 24 generator bits onto [0, 2).
constexpr float NoiseScale = 1.192093e-7f;

uint32_t XorShift(uint32_t x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

float BitsToSigned(uint32_t x) { return static_cast<float>(x & 0xFFFFFFu) * NoiseScale - 1.0f; }

// The attack/release/decay envelope shared by Tone and Noise, walked sample by sample. The decay factor
// is a running product, so sample i has d = m^i exactly as a plain loop computes it. The gain of the
// samples between the two ramps is just d; ForEachGain runs those without the ramp arithmetic, which is
// where a long tone spends nearly all its samples.
class Envelope {
public:
    Envelope(int count, int attack, int release, double decayRate)
        : _count(count),
          _attack(std::clamp(attack, 1, count)),
          _release(std::clamp(release, 0, count)),
          _decayStep(decayRate > 0.0 ? static_cast<float>(std::exp(-decayRate / Rate)) : 1.0f) {}

    // Calls body(i, g) for i = 0 … count - 1 in order.
    template <typename Body>
    void ForEachGain(Body&& body) {
        const int plainFrom = std::min(_attack, _count);
        const int plainTo = _release >= 1 ? std::max(plainFrom, _count - _release) : _count;
        float d = 1.0f;
        for (int i = 0; i < plainFrom; ++i) {
            body(i, RampedGain(i, d));
            d *= _decayStep;
        }
        for (int i = plainFrom; i < plainTo; ++i) {
            body(i, d);
            d *= _decayStep;
        }
        for (int i = plainTo; i < _count; ++i) {
            body(i, RampedGain(i, d));
            d *= _decayStep;
        }
    }

private:
    float RampedGain(int i, float d) const {
        float g = d;
        if (i < _attack) g = d * static_cast<float>(i) / static_cast<float>(_attack);
        if (_release >= 1 && _count - i <= _release)
            g = g * static_cast<float>(_count - i - 1) / static_cast<float>(_release);
        return g;
    }

    int _count;
    int _attack;
    int _release;
    float _decayStep;
};

// Position along a voice for its frequency or cut-off glide: 0 on the first sample, 1 on the last.
double Glide(int i, int count) { return count < 2 ? 0.0 : static_cast<double>(i) / static_cast<double>(count - 1); }

// Phases are kept in table units (cycles × WaveTable::Size), see WaveTable::At.
constexpr double Cycle = static_cast<double>(WaveTable::Size);

// A phase step of `cyclesPerSample` in table units: the same scaling by a power of two as every phase.
double TableStep(double cyclesPerSample) { return cyclesPerSample * Cycle; }

// One cycle off a phase that has reached a whole cycle. Steps are below one cycle for every audible
// frequency, so the second reduction only ever runs for a frequency above the sample rate, where it
// keeps the phase (and the table index made from it) bounded.
double WrapCycle(double phase) {
    if (phase >= Cycle) {
        phase -= Cycle;
        if (phase >= Cycle) phase -= std::floor(phase / Cycle) * Cycle;
    }
    return phase;
}

}  // namespace

WaveBuffer::WaveBuffer(int length, uint32_t seed)
    : Data(static_cast<size_t>(length < 2 ? 1 : length), 0.0f),
      Length(length < 2 ? 1 : length),
      _rng(seed == 0 ? DefaultSeed : seed) {}

int WaveBuffer::StartIndex(int start) const {
    int s = start % Length;
    return s < 0 ? s + Length : s;
}

uint32_t WaveBuffer::NextBits() {
    _rng = XorShift(_rng);
    return _rng;
}

float WaveBuffer::RandSigned() { return BitsToSigned(NextBits()); }

namespace {

// The oscillator of Tone, one instantiation per kind of voice so the common ones (held pitch, pure sine)
// carry no per-sample work they do not need. The arithmetic is the same in every instantiation.
template <bool Glides, bool Harmonics>
void ToneVoice(float* data, int length, int idx, int count, double step0, double step1, float amp, int h,
               const float* weights, Envelope& env) {
    const WaveTable::Entry* table = WaveTable::Entries().data();
    const double glide = step1 - step0;
    double phase = 0.0;
    env.ForEachGain([&](int i, float g) {
        float s = WaveTable::At(table, phase);
        if constexpr (Harmonics) {
            float sum = s;
            for (int j = 2; j <= h; ++j) sum += WaveTable::At(table, static_cast<double>(j) * phase) * weights[j];
            s = 0.55f * sum;
        }
        data[idx] += g * (s * amp);
        if (++idx == length) idx = 0;
        if constexpr (Glides) {
            phase = WrapCycle(phase + (step0 + glide * Glide(i, count)));
        } else {
            // step0 + 0 · u is step0 exactly: a held pitch skips the glide position.
            phase = WrapCycle(phase + step0);
        }
    });
}

}  // namespace

void WaveBuffer::Tone(int start, int count, double f0, double f1, float amp, int attack, int release, double decayRate,
                      int harmonics) {
    // An infinite frequency would turn the phase into NaN (and the table index into garbage).
    if (!(f0 > 0.0) || !std::isfinite(f0) || count <= 0 || !(amp > 0.0f)) return;
    if (!(f1 > 0.0) || !std::isfinite(f1)) f1 = f0;
    const int h = std::clamp(harmonics, 1, 8);
    // Harmonic j at 1 / j^1.25 of the fundamental: bright, but falling off faster than a sawtooth.
    float weights[9] = {};
    for (int j = 2; j <= h; ++j) weights[j] = static_cast<float>(1.0 / std::pow(static_cast<double>(j), 1.25));

    const double step0 = TableStep(f0 / Rate);
    const double step1 = TableStep(f1 / Rate);
    Envelope env(count, attack, release, decayRate);
    float* data = Data.data();
    const int idx = StartIndex(start);
    const bool glides = step1 != step0;
    if (glides) {
        if (h >= 2) {
            ToneVoice<true, true>(data, Length, idx, count, step0, step1, amp, h, weights, env);
        } else {
            ToneVoice<true, false>(data, Length, idx, count, step0, step1, amp, h, weights, env);
        }
    } else if (h >= 2) {
        ToneVoice<false, true>(data, Length, idx, count, step0, step1, amp, h, weights, env);
    } else {
        ToneVoice<false, false>(data, Length, idx, count, step0, step1, amp, h, weights, env);
    }
}

void WaveBuffer::Noise(int start, int count, float amp, int attack, int release, double decayRate, float cutStart,
                       float cutEnd, bool highPass) {
    if (count <= 0 || !(amp > 0.0f)) return;
    const float c0 = std::clamp(cutStart, 40.0f, 16000.0f);
    const float c1 = std::clamp(cutEnd, 40.0f, 16000.0f);
    const float k0 = std::min(c0 * TwoPiF / RateF, 0.92f);
    const float k1 = std::min(c1 * TwoPiF / RateF, 0.92f);

    Envelope env(count, attack, release, decayRate);
    float* data = Data.data();
    int idx = StartIndex(start);
    uint32_t x = _rng;
    float y = 0.0f;
    env.ForEachGain([&](int i, float g) {
        x = XorShift(x);
        const float n = BitsToSigned(x);
        const float k = k0 + (k1 - k0) * static_cast<float>(Glide(i, count));
        y += k * (n - y);
        const float out = highPass ? n - y : y;
        data[idx] += out * amp * g;
        if (++idx == Length) idx = 0;
    });
    _rng = x;
}

namespace {

// A held pure tone, as Tone plays it: phase step in table units and level.
struct HeldVoice {
    double Step;
    float Amp;
};

// Held pure tones over the same samples under one envelope. Each sample receives the voices' additions
// in the order given, exactly what one Tone call per voice gives as long as no voice reaches a sample
// twice (count <= length); in one pass the voices' phases advance side by side and the envelope and
// the sample are read once for all of them.
void HeldVoices(float* data, int length, int idx, const std::vector<HeldVoice>& voices, Envelope& env) {
    const WaveTable::Entry* table = WaveTable::Entries().data();
    std::vector<double> phases(voices.size(), 0.0);
    const size_t n = voices.size();
    env.ForEachGain([&](int, float g) {
        float x = data[idx];
        for (size_t v = 0; v < n; ++v) {
            x += g * (WaveTable::At(table, phases[v]) * voices[v].Amp);
            phases[v] = WrapCycle(phases[v] + voices[v].Step);
        }
        data[idx] = x;
        if (++idx == length) idx = 0;
    });
}

}  // namespace

void WaveBuffer::Pad(int start, int count, double freq, float amp, int attack, int release, float detuneCents) {
    const Note note{freq, amp};
    Pads(start, count, std::span<const Note>(&note, 1), attack, release, detuneCents);
}

void WaveBuffer::Pads(int start, int count, std::span<const Note> notes, int attack, int release, float detuneCents) {
    if (count <= 0) return;
    const double twin = std::pow(2.0, static_cast<double>(detuneCents) / 1200.0);
    if (count > Length) {
        // A voice that wraps onto its own samples: one tone after another keeps the order of additions.
        for (const Note& n : notes) {
            const double detuned = n.Freq * twin;
            Tone(start, count, n.Freq, n.Freq, n.Amp, attack, release, 0.0, 1);
            Tone(start, count, detuned, detuned, n.Amp * 0.55f, attack, release, 0.0, 1);
        }
        return;
    }
    std::vector<HeldVoice> voices;
    const auto add = [&voices](double freq, float amp) {
        // The voices Tone would leave out.
        if (freq > 0.0 && std::isfinite(freq) && amp > 0.0f) voices.push_back({TableStep(freq / Rate), amp});
    };
    for (const Note& n : notes) {
        add(n.Freq, n.Amp);
        add(n.Freq * twin, n.Amp * 0.55f);
    }
    Envelope env(count, attack, release, 0.0);
    HeldVoices(Data.data(), Length, StartIndex(start), voices, env);
}

namespace {

// A phase (in table units, from 0) that moves far less than one table entry per sample, like a drone's
// tremolo. It stays on one entry for many samples, so the entry is found again only when the phase
// leaves it; the value read is WaveTable::At's, bit for bit.
class SlowPhase {
public:
    explicit SlowPhase(double step) : _step(step) { Enter(); }

    float Value() const { return _entry->Value + _entry->Rise * static_cast<float>(_phase - _entryStart); }

    void Advance() {
        _phase = WrapCycle(_phase + _step);
        if (!(_phase >= _entryStart && _phase < _entryEnd)) Enter();
    }

private:
    void Enter() {
        const int64_t k = static_cast<int64_t>(_phase);
        _entryStart = static_cast<double>(k);
        // Truncation is the entry's start only from 0 up; a phase below 0 (a backward step) looks its
        // entry up on every sample.
        _entryEnd = _phase >= 0.0 ? _entryStart + 1.0 : _entryStart;
        _entry = &WaveTable::Entries()[static_cast<size_t>(k & WaveTable::Mask)];
    }

    double _phase = 0.0;
    double _step;
    double _entryStart = 0.0;
    double _entryEnd = 1.0;
    const WaveTable::Entry* _entry = nullptr;
};

template <bool Octave>
void DroneVoice(float* data, int n, double step, float amp, double tremStep, float tremDepth, float harmonic2) {
    const WaveTable::Entry* table = WaveTable::Entries().data();
    double phase = 0.0;
    SlowPhase trem(tremStep);
    for (int i = 0; i < n; ++i) {
        const float t = trem.Value();
        float s = WaveTable::At(table, phase);
        if constexpr (Octave) s += WaveTable::At(table, 2.0 * phase) * harmonic2;
        data[i] += (1.0f - (0.5f * t + 0.5f) * tremDepth) * (s * amp);
        phase = WrapCycle(phase + step);
        trem.Advance();
    }
}

}  // namespace

void WaveBuffer::Drone(double freq, float amp, int tremCycles, float tremDepth, float harmonic2) {
    const int n = Length;
    if (n < 1) return;
    // A whole number of cycles over the buffer, so the tone meets its own start at the loop point.
    double cycles = std::nearbyint(static_cast<double>(n) * freq / Rate);
    if (!(cycles >= 1.0) || !std::isfinite(cycles)) cycles = 1.0;
    const double step = TableStep((cycles * Rate / static_cast<double>(n)) / Rate);
    const double tremStep = TableStep(static_cast<double>(tremCycles) / static_cast<double>(n));

    if (harmonic2 > 0.0f) {
        DroneVoice<true>(Data.data(), n, step, amp, tremStep, tremDepth, harmonic2);
    } else {
        DroneVoice<false>(Data.data(), n, step, amp, tremStep, tremDepth, harmonic2);
    }
}

namespace {

// The crossfade length of an ambient bed over a buffer of n samples.
int AmbientFadeLength(int n) { return n >= 88200 ? 44100 : (n < 32 ? 16 : n / 2); }

// The ambient bed's samples one after another: white noise through a low-pass whose cutoff sweeps
// between two frequencies, less a much lower low-pass of it (a band around the cutoff).
class AmbientBedSamples {
public:
    AmbientBedSamples(int n, float cutStart, float cutEnd, int cycles, uint32_t seed)
        : _table(WaveTable::Entries().data()),
          _sweepStep(TableStep(static_cast<double>(cycles) / static_cast<double>(n))),
          _c0(std::clamp(cutStart, 60.0f, 12000.0f)),
          _c1(std::clamp(cutEnd, 60.0f, 12000.0f)),
          _bits(seed == 0 ? 625341585u : seed) {}

    float Next() {
        const float s = WaveTable::At(_table, _sweep);
        _sweep = WrapCycle(_sweep + _sweepStep);
        const float c = _c0 + (_c1 - _c0) * (0.5f * s + 0.5f);
        _bits = XorShift(_bits);
        const float noise = BitsToSigned(_bits);
        _y += (noise - _y) * std::min(c * TwoPiF / RateF, 0.9f);
        // A second, much lower low-pass taken away: what remains is a band around c.
        _z += (std::max(c * 0.18f, 50.0f) * TwoPiF / RateF) * (_y - _z);
        return _y - _z;
    }

private:
    const WaveTable::Entry* _table;
    double _sweepStep;
    double _sweep = 0.0;
    float _c0;
    float _c1;
    uint32_t _bits;
    float _y = 0.0f;
    float _z = 0.0f;
};

// The weights of the seam's equal-power crossfade at sample i of `fade`: the continuation past the end
// fades out, the bed's own beginning in.
float SeamOut(int i, int fade) {
    return static_cast<float>(
        std::cos((static_cast<double>(i) / static_cast<double>(fade)) * (std::numbers::pi / 2.0)));
}
float SeamIn(int i, int fade) {
    return static_cast<float>(
        std::sin((static_cast<double>(i) / static_cast<double>(fade)) * (std::numbers::pi / 2.0)));
}

}  // namespace

void WaveBuffer::Ambient(float amp, float cutStart, float cutEnd, int cycles, uint32_t seed) {
    if (!(amp > 0.0f)) return;
    // MixAmbientBed(RenderAmbientBed(…), amp) without the whole bed in memory (a loop's length of floats):
    // the bed's beginning is kept until its continuation past the end comes to be crossfaded with it.
    const int n = Length;
    const int fade = AmbientFadeLength(n);
    const int seam = std::min(n, fade);
    AmbientBedSamples bed(n, cutStart, cutEnd, cycles, seed);
    std::vector<float> head(static_cast<size_t>(std::max(seam, 0)));
    float* data = Data.data();
    for (int i = 0; i < seam; ++i) head[static_cast<size_t>(i)] = bed.Next();
    for (int i = seam; i < n; ++i) data[i] += bed.Next() * amp;
    for (int i = 0; i < seam; ++i) {
        const float past = bed.Next();  // the bed's sample n + i
        data[i] += (past * SeamOut(i, fade) + head[static_cast<size_t>(i)] * SeamIn(i, fade)) * amp;
    }
}

std::vector<float> WaveBuffer::RenderAmbientBed(float cutStart, float cutEnd, int cycles, uint32_t seed) const {
    const int n = Length;
    // The bed is rendered past the end by one crossfade length, and that continuation fades into the start.
    std::vector<float> rendered(static_cast<size_t>(n) + static_cast<size_t>(AmbientFadeLength(n)));
    AmbientBedSamples bed(n, cutStart, cutEnd, cycles, seed);
    for (float& out : rendered) out = bed.Next();
    return rendered;
}

void WaveBuffer::MixAmbientBed(const std::vector<float>& bed, float amp) {
    const int n = Length;
    const int fade = AmbientFadeLength(n);
    if (!(amp > 0.0f) || bed.size() != static_cast<size_t>(n) + static_cast<size_t>(fade)) return;
    float* data = Data.data();
    const int seam = std::min(n, fade);
    // Equal-power crossfade from the continuation past the end into the bed's own beginning.
    for (int i = 0; i < seam; ++i) {
        data[i] +=
            (bed[static_cast<size_t>(n + i)] * SeamOut(i, fade) + bed[static_cast<size_t>(i)] * SeamIn(i, fade)) * amp;
    }
    for (int i = seam; i < n; ++i) data[i] += bed[static_cast<size_t>(i)] * amp;
}

void WaveBuffer::MixIn(const WaveBuffer& other) {
    const size_t n = std::min(Data.size(), other.Data.size());
    float* data = Data.data();
    const float* add = other.Data.data();
    for (size_t i = 0; i < n; ++i) data[i] += add[i];
}

void WaveBuffer::Kick(int start, float amp) {
    Tone(start, 11466, 150.0, 44.0, amp, 24, 3822, 16.0, 1);
    Noise(start, 617, amp * 0.5f, 2, 615, 150.0, 2600.0f, 900.0f, false);
}

void WaveBuffer::Snare(int start, float amp) {
    Noise(start, 7497, amp * 0.7f, 3, 900, 14.0, 3200.0f, 1800.0f, false);
    Tone(start, 7497, 196.0, 168.0, amp * 0.35f, 2, 3748, 26.0, 1);
}

void WaveBuffer::Hat(int start, float amp, bool open) {
    if (open) {
        Noise(start, 6174, amp, 2, 3087, 22.0, 5600.0f, 4200.0f, true);
    } else {
        Noise(start, 2205, amp, 2, 1102, 70.0, 5600.0f, 4200.0f, true);
    }
}

namespace {

// A ringing voice's length: trunc(seconds × 44100), at least `least` samples. A NaN or negative length
// gives the minimum and a huge one stops at a billion samples, so the cast to int is always defined.
int DecaySamples(double seconds, int least) {
    const double samples = seconds * Rate;
    if (!(samples >= static_cast<double>(least))) return least;
    return static_cast<int>(std::min(samples, 1.0e9));
}

}  // namespace

void WaveBuffer::Metal(int start, double baseFreq, float amp, double decaySeconds) {
    static constexpr double Ratios[4] = {1.0, 2.76, 5.4, 8.93};
    static constexpr float Gains[4] = {1.0f, 0.55f, 0.32f, 0.18f};
    const int base = DecaySamples(decaySeconds, 32);
    for (int i = 0; i < 4; ++i) {
        const double f = Ratios[i] * baseFreq;
        if (f > 16000.0) continue;  // would only alias at 44.1 kHz
        const int count = std::max(static_cast<int>((1.0 - 0.14 * i) * base), 24);
        Tone(start, count, f, f, Gains[i] * amp, 3, count / 2, 3.0 * i + 5.0, 1);
    }
}

void WaveBuffer::Bell(int start, double freq, float amp, double decaySeconds) {
    const int n = DecaySamples(decaySeconds, 64);
    Tone(start, n, freq, freq, amp, 5, n / 2, 2.5, 1);
    Tone(start, n, 2.01 * freq, 2.01 * freq, amp * 0.22f, 4, n / 3, 3.5, 1);
    Tone(start, n / 2, 3.96 * freq, 3.96 * freq, amp * 0.09f, 4, n / 4, 5.0, 1);
}

namespace {

float Saturated(float x, float drive, float inv) {
    return inv * static_cast<float>(std::tanh(static_cast<double>(x * drive)));
}

}  // namespace

void WaveBuffer::Saturate(float drive) { Saturate(drive, 0, Length); }

void WaveBuffer::Saturate(float drive, int from, int to) {
    if (!(drive > 0.01f)) return;
    from = std::clamp(from, 0, Length);
    to = std::clamp(to, from, Length);
    const float inv = 1.0f / drive;
    float* data = Data.data();
    for (int i = from; i < to; ++i) data[i] = Saturated(data[i], drive, inv);
}

float WaveBuffer::Finish(float targetPeak) {
    double sum = 0.0;
    for (float& x : Data) {
        if (!std::isfinite(x)) x = 0.0f;
        sum += static_cast<double>(x);
    }
    return Normalize(sum, targetPeak);
}

float WaveBuffer::SaturateAndFinish(float drive, float targetPeak) {
    if (!(drive > 0.01f)) return Finish(targetPeak);
    const float inv = 1.0f / drive;
    // The running sum waits on nothing but the sample just saturated, so it costs next to nothing here.
    double sum = 0.0;
    for (float& x : Data) {
        x = Saturated(x, drive, inv);
        if (!std::isfinite(x)) x = 0.0f;
        sum += static_cast<double>(x);
    }
    return Normalize(sum, targetPeak);
}

float WaveBuffer::Normalize(double sum, float targetPeak) {
    if (Length <= 0) return 0.0f;
    const float mean = static_cast<float>(sum / static_cast<double>(Length));
    float peak = 0.0f;
    for (float& x : Data) {
        x -= mean;
        peak = std::max(peak, std::fabs(x));
    }
    if (peak < 1e-7f) return 0.0f;
    const float scale = targetPeak / peak;
    for (float& x : Data) x *= scale;
    return peak;
}

void WaveBuffer::EdgeFade(int fadeIn, int fadeOut) {
    const int in = std::clamp(fadeIn, 1, Length);
    const int out = std::clamp(fadeOut, 1, Length);
    auto smooth = [](float a) { return a * a * (3.0f - 2.0f * a); };
    for (int i = 0; i < in; ++i) Data[static_cast<size_t>(i)] *= smooth(static_cast<float>(i) / static_cast<float>(in));
    for (int i = 0; i < out; ++i)
        Data[static_cast<size_t>(Length - 1 - i)] *= smooth(static_cast<float>(i) / static_cast<float>(out));
}

}  // namespace Halvane::Core::Audio
