#pragma once
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace Halvane::Core::Audio {

// A single-channel 44100 Hz float buffer that one sound is mixed into, with its own xorshift noise
// generator. Every operation adds into Data (voices never overwrite each other); only Saturate, Finish
// and EdgeFade change samples in place. Tone and Noise wrap past the end to the start, which is what
// lets a music loop's tails fill its beginning.
//
// Positions and lengths are sample counts, frequencies Hz, decay rates per second, phases cycles.
// Voices are placed with 0 <= start < Length and may run up to one buffer length past the end; a start
// outside the buffer or a longer voice is folded back into it (modulo Length) instead of writing past
// the array.
class WaveBuffer {
public:
    static constexpr int SampleRate = 44100;
    static constexpr uint32_t DefaultSeed = 0x9E3779B9u;  // used when the seed is 0 (xorshift would stick at 0)

    std::vector<float> Data;  // the samples, zero-filled on creation
    int Length = 1;           // number of samples, at least 1

    WaveBuffer(int length, uint32_t seed);

    // The noise generator: xorshift32 (13, 17, 5) on the buffer's own state.
    uint32_t NextBits();
    float RandSigned();  // about [-1, 1), from the low 24 bits

    // A sine voice gliding linearly from f0 to f1 (f1 <= 0 holds f0), with an attack ramp, a release
    // ramp, an exponential decay and 1-8 harmonics of falling weight.
    void Tone(int start, int count, double f0, double f1, float amp, int attack, int release, double decayRate,
              int harmonics);
    // White noise through a one-pole filter whose cut-off sweeps from cutStart to cutEnd; the high-pass
    // output is the noise minus the low-pass. Draws one generator step per sample.
    void Noise(int start, int count, float amp, int attack, int release, double decayRate, float cutStart, float cutEnd,
               bool highPass);
    // Two undecayed tones, the second detuned by detuneCents at 0.55 of the level: a soft chorus.
    void Pad(int start, int count, double freq, float amp, int attack, int release, float detuneCents);
    // One pad note: frequency (Hz) and level.
    struct Note {
        double Freq;
        float Amp;
    };
    // A Pad for each note, in order, over the same samples (a chord): the same samples as one Pad call
    // per note, made in one pass over the buffer.
    void Pads(int start, int count, std::span<const Note> notes, int attack, int release, float detuneCents);
    // A tone over the whole buffer with a whole number of cycles (so it loops seamlessly) and a tremolo
    // of tremCycles whole cycles; harmonic2 adds the octave.
    void Drone(double freq, float amp, int tremCycles, float tremDepth, float harmonic2);
    // Band-limited noise over the whole buffer whose brightness sweeps `cycles` times between the two
    // cut-offs; its seam is cross-faded so the bed loops. Uses its own generator seeded by `seed`.
    void Ambient(float amp, float cutStart, float cutEnd, int cycles, uint32_t seed);
    // Ambient in two steps: the bed itself (Length plus the crossfade length of samples, depending on
    // nothing but Length and the arguments, so it can be rendered on another thread while voices are
    // mixed into Data), then its seam-crossfaded mix. Ambient(amp, …) is MixAmbientBed(RenderAmbientBed(…), amp).
    std::vector<float> RenderAmbientBed(float cutStart, float cutEnd, int cycles, uint32_t seed) const;
    void MixAmbientBed(const std::vector<float>& bed, float amp);
    // Adds another buffer's samples (up to the shorter length). A voice rendered alone into a silent
    // buffer and mixed in here gives exactly the samples it would have added directly.
    void MixIn(const WaveBuffer& other);

    void Kick(int start, float amp);
    void Snare(int start, float amp);
    void Hat(int start, float amp, bool open);
    // Four inharmonic partials: clanks, chimes of metal.
    void Metal(int start, double baseFreq, float amp, double decaySeconds);
    // Three partials tuned like a small bell.
    void Bell(int start, double freq, float amp, double decaySeconds);

    // Soft clipping: x -> tanh(x · drive) / drive. Ignored for drive <= 0.01.
    void Saturate(float drive);
    // Saturate on samples [from, to) only; each sample is independent of the others.
    void Saturate(float drive, int from, int to);
    // Clears non-finite samples, removes the mean, scales the peak to targetPeak. Returns the peak found
    // before scaling, or 0 for a silent buffer (which is left unscaled).
    float Finish(float targetPeak);
    // Saturate(drive) and then Finish(targetPeak), the saturation done in Finish's first pass.
    float SaturateAndFinish(float drive, float targetPeak);
    // Smoothstep fades over the first fadeIn and the last fadeOut samples; the end samples become 0.
    void EdgeFade(int fadeIn, int fadeOut);

    // Hands the samples to the caller; the buffer is spent afterwards.
    std::vector<float> TakeData() { return std::move(Data); }

private:
    uint32_t _rng;

    // start folded into [0, Length).
    int StartIndex(int start) const;
    // Finish after its first pass: `sum` is the sum of the samples, all finite by now.
    float Normalize(double sum, float targetPeak);
};

}  // namespace Halvane::Core::Audio
