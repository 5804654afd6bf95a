#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/foundation/SoundIds.hpp"

namespace Halvane::Core::Audio {

class TaskPool;
class WaveBuffer;

// The four music loops, composed in code: title and menus (0), dungeon (1), boss fight (2), victory (3).
// Each is rendered into a buffer of exactly its loop length whose tails wrap into its start, so the
// player can loop it sample-accurately without a seam.
struct MusicFactory {
    static constexpr int SR = 44100;
    static constexpr int MoodCount = MusicMoodCount;  // by MusicMood

    // Samples per loop: 30 s at 64 bpm, 8 bars at 112 bpm, 12 bars at 150 bpm, 8 bars at 96 bpm.
    static constexpr std::array<int, MoodCount> LoopLengths = {1323000, 756000, 846720, 882000};
    static constexpr std::array<uint32_t, MoodCount> Seeds = {3237998081u, 13690337u, 11556111u, 16435934u};
    static constexpr std::array<float, MoodCount> Peaks = {0.34f, 0.38f, 0.45f, 0.36f};

    // The loop length of a mood in samples; 0 outside 0-3.
    static int LoopSamples(int mood);

    // Seconds to samples, rounded halves to even.
    static int Sec(double seconds);
    // The sample position (or length) of `beats` beats at `bpm`, rounded halves to even:
    // BeatAt(112, 0.5) is 11812.
    static int BeatAt(double bpm, double beats);

    // One Pad per note with a 7-cent chorus; the lowest (first) note a little softer.
    static void AddPadChord(WaveBuffer& b, int start, int count, std::initializer_list<int> midis, float amp,
                            int attack, int release);

    // A new array of exactly LoopSamples(mood) samples, built on the calling thread; empty outside 0-3.
    static std::vector<float> Build(int mood);
    // The same, with the parts of the loop that write disjoint samples (the drones, the ambient bed,
    // chords on separate bars, the saturation of separate stretches) spread over the pool's threads.
    // Every sample still receives the same additions in the same order, so the result is bit-identical
    // to the one-thread build; only the time differs.
    static std::vector<float> Build(int mood, TaskPool& pool);
    static std::vector<float> BuildMenu(TaskPool& pool);
    static std::vector<float> BuildDungeon(TaskPool& pool);
    static std::vector<float> BuildBoss(TaskPool& pool);
    static std::vector<float> BuildVictory(TaskPool& pool);
};

}  // namespace Halvane::Core::Audio
