/*
 * Hands out effect and music samples by name, id or mood number, and returns an empty array for
 * whatever falls outside the catalogue. Names go through a lazily built map to a catalogue index,
 * which SfxFactory turns into samples, while moods go to MusicFactory. The title set and the full
 * set both end in CreateBank, which spreads one job per buffer over a TaskPool and gathers the
 * results in an AudioBank.
 */
#include "audio/AudioSynth.hpp"

#include <algorithm>

#include "audio/MusicFactory.hpp"
#include "audio/SfxFactory.hpp"
#include "audio/TaskPool.hpp"

namespace Halvane::Core::Audio {

// Indices and mood numbers pass unconverted between this class and the factories, so a count or
// rate that drifts apart must stop the build.
static_assert(SfxFactory::Count == AudioSynth::SfxCount);
static_assert(MusicFactory::MoodCount == AudioSynth::MoodCount);
static_assert(SfxFactory::SR == AudioSynth::SampleRate && MusicFactory::SR == AudioSynth::SampleRate);

namespace {

// More threads than one loop has independent layers at a time only wait.
constexpr int MaxLoopThreads = 8;

}  // namespace

AudioSynth::SfxIndexMap AudioSynth::BuildSfxIndex() {
    SfxIndexMap index;
    for (int i = 0; i < SfxCount; ++i) index.emplace(std::string(SfxList[static_cast<size_t>(i)]), i);
    return index;
}

const AudioSynth::SfxIndexMap& AudioSynth::SfxIndex() {
    // Built on the first call. C++ guarantees that a local static is initialised once even when
    // threads race, and the map is only read afterwards.
    static const SfxIndexMap index = BuildSfxIndex();
    return index;
}

int AudioSynth::FindSfx(std::string_view name) {
    if (name.empty()) return -1;
    const SfxIndexMap& index = SfxIndex();
    // The map's transparent comparator lets find take the string_view without making a temporary
    // std::string.
    const auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
}

std::vector<std::string> AudioSynth::SfxNames() { return std::vector<std::string>(SfxList.begin(), SfxList.end()); }

bool AudioSynth::IsKnownSfx(std::string_view name) { return FindSfx(name) >= 0; }

std::vector<float> AudioSynth::CreateSfx(std::string_view name) {
    const int index = FindSfx(name);
    if (index < 0) return {};
    return SfxFactory::Build(index);
}

std::vector<float> AudioSynth::CreateSfx(SfxId sfx) {
    if (!IsSfx(sfx)) return {};
    return SfxFactory::Build(static_cast<int>(sfx));
}

int AudioSynth::MusicLoopSamples(int mood) { return MusicFactory::LoopSamples(mood); }

double AudioSynth::MusicLoopSeconds(int mood) {
    const int samples = MusicLoopSamples(mood);
    // The cast comes before the division: 22050 samples give 0.5 seconds, where integer division
    // would give 0.
    return samples > 0 ? static_cast<double>(samples) / SampleRate : 0.0;
}

std::vector<float> AudioSynth::CreateMusic(int mood) { return CreateMusicLoop(mood, 1); }

std::vector<float> AudioSynth::CreateMusicLoop(int mood, int threads) {
    if (mood < 0 || mood >= MoodCount) return {};
    // The cap applies after the default is resolved: a request for 16 threads gives 8, a request
    // for 3 stays 3.
    TaskPool pool(std::min(threads <= 0 ? TaskPool::HardwareThreads() : threads, MaxLoopThreads));
    return MusicFactory::Build(mood, pool);
}

AudioBank AudioSynth::CreateTitleSet(int threads) { return CreateBank({MoodMenu}, threads); }

AudioBank AudioSynth::CreateAll(int threads) {
    return CreateBank({MoodMenu, MoodDungeon, MoodBoss, MoodVictory}, threads);
}

AudioBank AudioSynth::CreateBank(std::initializer_list<int> moods, int threads) {
    AudioBank bank;
    // Sized before any job runs, because the jobs write to slots by index and the vector must not
    // move under them.
    bank.Sfx.resize(SfxCount);

    // One job per buffer, the longest first, so the slowest loop starts at once and the short effects
    // fill in around it. Each job writes only its own slot.
    std::vector<int> loops(moods);
    std::stable_sort(loops.begin(), loops.end(),
                     [](int a, int b) { return MusicLoopSamples(a) > MusicLoopSamples(b); });
    std::vector<int> effects(SfxCount);
    for (int i = 0; i < SfxCount; ++i) effects[static_cast<size_t>(i)] = i;
    std::stable_sort(effects.begin(), effects.end(),
                     [](int a, int b) { return SfxFactory::SampleCount(a) > SfxFactory::SampleCount(b); });

    // The title set makes 25 jobs (1 loop, 24 effects) and the full set 28; threads beyond that
    // number would find no buffer to build.
    const int jobCount = static_cast<int>(loops.size() + effects.size());
    // The loops split their own independent layers over the same threads, which shortens the longest job.
    TaskPool pool(std::min(threads <= 0 ? TaskPool::HardwareThreads() : threads, jobCount));
    std::vector<TaskPool::Task> jobs;
    // The mood is captured by value since it changes with each pass; bank and pool are captured by
    // reference and must outlive the run.
    for (int mood : loops)
        jobs.emplace_back(
            [&bank, &pool, mood] { bank.Music[static_cast<size_t>(mood)] = MusicFactory::Build(mood, pool); });
    for (int index : effects)
        jobs.emplace_back([&bank, index] { bank.Sfx[static_cast<size_t>(index)] = SfxFactory::Build(index); });
    pool.Run(jobs);
    return bank;
}

}  // namespace Halvane::Core::Audio
