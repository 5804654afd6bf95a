#include "audio/MusicFactory.hpp"

#include <cmath>
#include <functional>

#include "audio/Pitch.hpp"
#include "audio/TaskPool.hpp"
#include "audio/WaveBuffer.hpp"

namespace Halvane::Core::Audio {

namespace {

constexpr int Menu = 0;
constexpr int Dungeon = 1;
constexpr int Boss = 2;
constexpr int Victory = 3;

// Every loop goes through the same master: gentle tape-like saturation, then normalisation.
constexpr float MasterDrive = 1.6f;
// Stretches the master saturation is split into when it runs on helper threads.
constexpr int SaturateStretches = 8;

int RoundSamples(double samples) {
    const double r = std::nearbyint(samples);  // default rounding mode: halves to even
    if (std::isnan(r)) return 0;
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(r);
}

// A note position folded into the loop (positions are never negative here).
int At(int64_t position, int length) {
    const int64_t r = position % length;
    return static_cast<int>(r < 0 ? r + length : r);
}

double Hz(int midi) { return Pitch::FromMidi(midi); }

struct DroneRecipe {
    int Midi;
    float Amp;
    int TremCycles;
    float TremDepth;
    float Harmonic2;
};

struct BedRecipe {
    float CutStart;
    float CutEnd;
    int Cycles;
    uint32_t Seed;
};

void AddDrone(WaveBuffer& b, const DroneRecipe& d) {
    b.Drone(Hz(d.Midi), d.Amp, d.TremCycles, d.TremDepth, d.Harmonic2);
}

// A loop's ambient bed, mixed in at the end of its build: rendered meanwhile on a thread of its own, or,
// on one thread, made sample by sample as it is mixed (the whole bed would be a loop's length of floats
// held all through the build). The bed depends on nothing but the loop length, so both give the same.
struct Bed {
    BedRecipe Recipe;
    std::vector<float> Rendered;  // when rendered ahead
    bool Ahead = false;

    void MixInto(WaveBuffer& b, float amp) const {
        if (Ahead) {
            b.MixAmbientBed(Rendered, amp);
        } else {
            b.Ambient(amp, Recipe.CutStart, Recipe.CutEnd, Recipe.Cycles, Recipe.Seed);
        }
    }
};

// The opening of a loop: its drones, in order, and its ambient bed for mixing in at the end. With threads
// to spare the first drone goes straight into the loop and each other one into a silent buffer of its
// own, added afterwards in order; the bed renders meanwhile.
Bed DronesAndBed(WaveBuffer& b, std::initializer_list<DroneRecipe> drones, const BedRecipe& recipe, TaskPool& pool) {
    Bed bed{recipe, {}, false};
    if (pool.Threads() < 2 || drones.size() == 0) {
        for (const DroneRecipe& d : drones) AddDrone(b, d);
        return bed;
    }
    const WaveBuffer& shape = b;  // the bed depends only on the loop length
    bed.Ahead = true;
    std::vector<WaveBuffer> layers;
    layers.reserve(drones.size() - 1);
    for (size_t i = 1; i < drones.size(); ++i) layers.emplace_back(b.Length, 1u);
    std::vector<TaskPool::Task> tasks;
    tasks.emplace_back([&] { AddDrone(b, *drones.begin()); });
    for (size_t i = 1; i < drones.size(); ++i)
        tasks.emplace_back([&, i] { AddDrone(layers[i - 1], drones.begin()[i]); });
    tasks.emplace_back(
        [&] { bed.Rendered = shape.RenderAmbientBed(recipe.CutStart, recipe.CutEnd, recipe.Cycles, recipe.Seed); });
    pool.Run(tasks);
    for (const WaveBuffer& layer : layers) b.MixIn(layer);
    return bed;
}

std::vector<float> Master(WaveBuffer& b, int mood, TaskPool& pool) {
    const float peak = MusicFactory::Peaks[static_cast<size_t>(mood)];
    if (pool.Threads() > 1) {
        const int stretch = (b.Length + SaturateStretches - 1) / SaturateStretches;
        std::vector<TaskPool::Task> parts;
        for (int k = 0; k < SaturateStretches; ++k)
            parts.emplace_back([&b, stretch, k] { b.Saturate(MasterDrive, k * stretch, (k + 1) * stretch); });
        pool.Run(parts);
        b.Finish(peak);
    } else {
        b.SaturateAndFinish(MasterDrive, peak);
    }
    return b.TakeData();
}

WaveBuffer NewLoop(int mood) {
    return WaveBuffer(MusicFactory::LoopLengths[static_cast<size_t>(mood)],
                      MusicFactory::Seeds[static_cast<size_t>(mood)]);
}

}  // namespace

int MusicFactory::LoopSamples(int mood) {
    if (mood < 0 || mood >= MoodCount) return 0;
    return LoopLengths[static_cast<size_t>(mood)];
}

int MusicFactory::Sec(double seconds) { return RoundSamples(seconds * SR); }

int MusicFactory::BeatAt(double bpm, double beats) { return RoundSamples(beats * 60.0 / bpm * SR); }

void MusicFactory::AddPadChord(WaveBuffer& b, int start, int count, std::initializer_list<int> midis, float amp,
                               int attack, int release) {
    std::vector<WaveBuffer::Note> notes;
    for (int note : midis) notes.push_back({Hz(note), amp * (notes.empty() ? 0.85f : 1.0f)});
    b.Pads(start, count, notes, attack, release, 7.0f);
}

std::vector<float> MusicFactory::Build(int mood) {
    TaskPool callingThread(1);
    return Build(mood, callingThread);
}

std::vector<float> MusicFactory::Build(int mood, TaskPool& pool) {
    switch (mood) {
        case Menu: return BuildMenu(pool);
        case Dungeon: return BuildDungeon(pool);
        case Boss: return BuildBoss(pool);
        case Victory: return BuildVictory(pool);
        default: return {};
    }
}

// Title and menus: 64 bpm, eight slow bars in D minor, a pad chord every two bars and sparse bells.
std::vector<float> MusicFactory::BuildMenu(TaskPool& pool) {
    WaveBuffer b = NewLoop(Menu);
    const int length = b.Length;
    const int bar = BeatAt(64, 4);  // 165375
    const int attack = Sec(0.9);
    const int release = Sec(1.7);

    const Bed bed =
        DronesAndBed(b, {{38, 0.08f, 3, 0.22f, 0.26f}, {45, 0.034f, 5, 0.3f, 0.0f}, {50, 0.016f, 2, 0.15f, 0.0f}},
                     {320.0f, 820.0f, 3, 10558689u}, pool);

    // Each chord fills its own two bars, so the four can be mixed side by side.
    pool.Run({
        [&] {
            AddPadChord(b, 0, 2 * bar, {50, 53, 57, 60}, 0.062f, attack, release);
        },
        [&] {
            AddPadChord(b, 2 * bar, 2 * bar, {46, 50, 53, 55}, 0.058f, attack, release);
        },
        [&] {
            AddPadChord(b, 4 * bar, 2 * bar, {53, 57, 60, 65}, 0.058f, attack, release);
        },
        [&] {
            AddPadChord(b, 6 * bar, 2 * bar, {55, 58, 62, 67}, 0.054f, attack, release);
        },
    });

    struct BellNote {
        int Bar;
        double Beat;
        int Note;
    };
    static constexpr BellNote Bells[6] = {{0, 2.0, 62}, {1, 2.5, 65}, {2, 1.0, 69},
                                          {3, 2.5, 72}, {5, 1.5, 69}, {6, 2.0, 62}};
    for (const BellNote& n : Bells) {
        b.Bell(At(BeatAt(64, n.Bar * 4 + n.Beat), length), Hz(n.Note), 0.08f, 2.7);
    }

    bed.MixInto(b, 0.05f);
    return Master(b, Menu, pool);
}

// Dungeon: 112 bpm in E phrygian, a sixteenth-note arpeggio over a pulsing bass and a light kit.
std::vector<float> MusicFactory::BuildDungeon(TaskPool& pool) {
    WaveBuffer b = NewLoop(Dungeon);
    const int length = b.Length;
    const int64_t sixteenth = BeatAt(112, 0.25);  // 5906
    const int64_t beat = BeatAt(112, 1);          // 23625
    const int64_t half = BeatAt(112, 0.5);        // 11812

    const Bed bed = DronesAndBed(b, {{28, 0.085f, 4, 0.18f, 0.35f}, {40, 0.032f, 7, 0.25f, 0.0f}},
                                 {1500.0f, 3200.0f, 5, 12246029u}, pool);

    static constexpr int Scale[7] = {0, 1, 3, 5, 7, 8, 10};
    static constexpr int Pattern[8] = {0, 4, 2, 4, 0, 4, 5, 4};
    const int noteLength = Sec(0.16);
    const int noteRelease = Sec(0.05);
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 16; ++j) {
            // Odd bars lift their second half by an octave.
            const int note = 52 + Scale[Pattern[j % 8]] + ((i % 2 == 1 && j > 7) ? 12 : 0);
            float amp = j % 4 == 0 ? 0.062f : 0.04f;
            if (j == 0) amp *= 1.25f;
            const double f = Hz(note);
            b.Tone(At((16 * i + j) * sixteenth, length), noteLength, f, 0.996 * f, amp, 60, noteRelease, 11.0, 3);
        }
    }

    const int bassLength = Sec(0.22);
    const int bassRelease = Sec(0.08);
    for (int i = 0; i < 8; ++i) {
        for (int k : {0, 2}) {
            const double f = Hz(i % 4 == 3 ? 39 : 40);
            b.Tone(At(beat * (4 * i + k), length), bassLength, f, f, 0.07f, 4, bassRelease, 6.0, 3);
        }
    }

    for (int i = 0; i < 8; ++i) {
        b.Kick(At(beat * 4 * i, length), 0.07f);
        b.Kick(At(beat * (4 * i + 2), length), 0.052f);
        b.Snare(At(beat * (4 * i + 1), length), 0.026f);
        b.Snare(At(beat * (4 * i + 3), length), 0.04f);
        for (int j = 0; j < 8; ++j) b.Hat(At(half * (8 * i + j), length), j % 2 == 1 ? 0.013f : 0.008f, false);
        b.Metal(At(beat * (4 * i + 3) + half, length), 470.0, 0.02f, 0.5);
    }

    bed.MixInto(b, 0.014f);
    return Master(b, Dungeon, pool);
}

// Boss fight: 150 bpm in D, a driving eighth-note ostinato, a figure that climbs a semitone per bar,
// four-on-the-floor kicks and chord stabs on every other bar.
std::vector<float> MusicFactory::BuildBoss(TaskPool& pool) {
    WaveBuffer b = NewLoop(Boss);
    const int length = b.Length;
    const int64_t half = BeatAt(150, 0.5);  // 8820
    const int64_t beat = BeatAt(150, 1);    // 17640
    constexpr int Bars = 12;

    const Bed bed = DronesAndBed(b, {{26, 0.065f, 6, 0.12f, 0.4f}, {38, 0.03f, 3, 0.1f, 0.0f}},
                                 {1800.0f, 4000.0f, 6, 14593297u}, pool);

    static constexpr int Ostinato[8] = {38, 38, 38, 38, 38, 38, 34, 36};
    const int ostinatoLength = Sec(0.11);
    const int ostinatoRelease = Sec(0.035);
    for (int i = 0; i < Bars; ++i) {
        for (int j = 0; j < 8; ++j) {
            const double f = Hz(Ostinato[j]);
            b.Tone(At(half * (8 * i + j), length), ostinatoLength, f, f, 0.078f, 120, ostinatoRelease, 26.0, 4);
        }
    }

    static constexpr int Steps[4] = {0, 1, 2, 3};
    static constexpr int Intervals[4] = {0, 7, 12, 7};
    const int figureLength = Sec(0.17);
    const int figureRelease = Sec(0.06);
    for (int i = 0; i < Bars; ++i) {
        for (int k = 0; k < 4; ++k) {
            const double f = Hz(62 + i + Intervals[k]);
            b.Tone(At(half * (8 * i + Steps[k]), length), figureLength, f, f, 0.044f, 80, figureRelease, 17.0, 4);
        }
    }

    const int stabLength = Sec(0.26);
    const int stabRelease = Sec(0.09);
    for (int i = 0; i < Bars; ++i) {
        for (int k = 0; k < 4; ++k) b.Kick(At(beat * (4 * i + k), length), k == 0 ? 0.105f : 0.082f);
        b.Snare(At(beat * (4 * i + 1), length), 0.085f);
        b.Snare(At(beat * (4 * i + 3), length), 0.09f);
        for (int j = 0; j < 8; ++j) b.Hat(At(half * (8 * i + j), length), j % 2 == 1 ? 0.018f : 0.012f, false);
        if (i % 2 == 0) {
            const int at = At(beat * 4 * i, length);
            b.Tone(at, stabLength, Hz(50), Hz(50), 0.028f, 200, stabRelease, 9.0, 4);
            b.Tone(at, stabLength, Hz(53), Hz(53), 0.023f, 200, stabRelease, 9.0, 4);
            b.Tone(at, stabLength, Hz(57), Hz(57), 0.023f, 200, stabRelease, 9.0, 4);
        }
        b.Metal(At(beat * (4 * i + 3) + half, length), 700.0, 0.016f, 0.35);
    }

    bed.MixInto(b, 0.012f);
    return Master(b, Boss, pool);
}

// Victory: 96 bpm in F major, warm pads, a long bass note per chord and a rising bell melody.
std::vector<float> MusicFactory::BuildVictory(TaskPool& pool) {
    WaveBuffer b = NewLoop(Victory);
    const int length = b.Length;
    const int64_t bar = BeatAt(96, 4);  // 110250
    const int twoBars = static_cast<int>(2 * bar);
    const int attack = Sec(0.55);
    const int release = Sec(1.8);
    const int bassAttack = Sec(0.25);
    const int bassRelease = Sec(0.8);

    // Chord k and bass note k share bars 2k and 2k + 1 and nothing else, so the four pairs are mixed side
    // by side; within a pair the chord goes first, as it does in the one-thread order (all chords, then
    // all bass notes). The ambient bed and the closing drone touch every sample and are rendered on
    // their own meanwhile.
    const std::function<void()> chords[4] = {
        [&] {
            AddPadChord(b, 0, twoBars, {53, 57, 60, 65}, 0.054f, attack, release);
        },
        [&] {
            AddPadChord(b, twoBars, twoBars, {46, 50, 53, 58}, 0.052f, attack, release);
        },
        [&] {
            AddPadChord(b, 2 * twoBars, twoBars, {48, 52, 55, 60}, 0.052f, attack, release);
        },
        [&] {
            AddPadChord(b, 3 * twoBars, twoBars, {53, 57, 60, 65}, 0.056f, attack, release);
        },
    };
    static constexpr int Bass[4] = {41, 34, 36, 41};
    const auto chord = [&](int k) { chords[k](); };
    const auto bass = [&](int k) {
        const double f = Hz(Bass[k]);
        b.Tone(At(static_cast<int64_t>(k) * twoBars, length), twoBars, f, f, 0.048f, bassAttack, bassRelease, 1.6, 1);
    };
    const BedRecipe bedRecipe{600.0f, 1400.0f, 2, 16706816u};
    const DroneRecipe droneSpec{77, 0.01f, 2, 0.55f, 0.0f};
    const bool parallel = pool.Threads() > 1;
    std::vector<float> bed;
    WaveBuffer drone(parallel ? length : 1, 1);
    if (parallel) {
        const WaveBuffer& shape = b;
        pool.Run({
            [&] {
                chord(0);
                bass(0);
            },
            [&] {
                chord(1);
                bass(1);
            },
            [&] {
                chord(2);
                bass(2);
            },
            [&] {
                chord(3);
                bass(3);
            },
            [&] {
                bed = shape.RenderAmbientBed(bedRecipe.CutStart, bedRecipe.CutEnd, bedRecipe.Cycles, bedRecipe.Seed);
            },
            [&] { AddDrone(drone, droneSpec); },
        });
    } else {
        for (int k = 0; k < 4; ++k) chord(k);
        for (int k = 0; k < 4; ++k) bass(k);
    }

    static constexpr int Melody[8] = {65, 67, 69, 72, 74, 77, 72, 77};
    for (int i = 0; i < 8; ++i) b.Bell(At(i * bar, length), Hz(Melody[i]), 0.072f, 2.2);
    // A high answer two beats into the last bar; its tail rings on into the start of the loop.
    b.Bell(At(7 * bar + BeatAt(96, 2), length), Hz(84), 0.02f, 1.6);

    const int64_t beat = BeatAt(96, 1);
    for (int m = 0; m < 8; ++m) {
        if (m % 2 == 0) b.Kick(At(m * bar, length), 0.034f);
        b.Hat(At(beat * (2 + 4 * m), length), 0.01f, false);
    }

    if (parallel) {
        b.MixAmbientBed(bed, 0.018f);
        b.MixIn(drone);
    } else {
        b.Ambient(0.018f, bedRecipe.CutStart, bedRecipe.CutEnd, bedRecipe.Cycles, bedRecipe.Seed);
        AddDrone(b, droneSpec);
    }
    return Master(b, Victory, pool);
}

}  // namespace Halvane::Core::Audio
