#include "audio/AudioSynth.hpp"

#include <algorithm>
#include <atomic>
#include <thread>

#include "audio/MusicFactory.hpp"
#include "audio/SfxFactory.hpp"

namespace Halvane::Core::Audio {

static_assert(SfxFactory::Count == AudioSynth::SfxCount);
static_assert(MusicFactory::MoodCount == AudioSynth::MoodCount);
static_assert(SfxFactory::SR == AudioSynth::SampleRate && MusicFactory::SR == AudioSynth::SampleRate);

AudioSynth::SfxIndexMap AudioSynth::BuildSfxIndex() {
    SfxIndexMap index;
    for (int i = 0; i < SfxCount; ++i) index.emplace(std::string(SfxList[static_cast<size_t>(i)]), i);
    return index;
}

const AudioSynth::SfxIndexMap& AudioSynth::SfxIndex() {
    static const SfxIndexMap index = BuildSfxIndex();
    return index;
}

int AudioSynth::FindSfx(std::string_view name) {
    if (name.empty()) return -1;
    const SfxIndexMap& index = SfxIndex();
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

int AudioSynth::MusicLoopSamples(int mood) { return MusicFactory::LoopSamples(mood); }

double AudioSynth::MusicLoopSeconds(int mood) {
    const int samples = MusicLoopSamples(mood);
    return samples > 0 ? static_cast<double>(samples) / SampleRate : 0.0;
}

std::vector<float> AudioSynth::CreateMusic(int mood) {
    if (mood < 0 || mood >= MoodCount) return {};
    return MusicFactory::Build(mood);
}

AudioBank AudioSynth::CreateAll(int threads) {
    AudioBank bank;
    bank.Sfx.resize(SfxCount);

    // One job per buffer, the longest first, so the slowest loop starts at once and the short effects
    // fill in around it. Each job writes only its own slot.
    std::vector<int> jobs;  // mood m as -(m + 1), effects by catalogue index
    for (int mood = 0; mood < MoodCount; ++mood) jobs.push_back(-(mood + 1));
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](int a, int b) { return MusicLoopSamples(-a - 1) > MusicLoopSamples(-b - 1); });
    std::vector<int> effects(SfxCount);
    for (int i = 0; i < SfxCount; ++i) effects[static_cast<size_t>(i)] = i;
    std::stable_sort(effects.begin(), effects.end(),
                     [](int a, int b) { return SfxFactory::SampleCount(a) > SfxFactory::SampleCount(b); });
    jobs.insert(jobs.end(), effects.begin(), effects.end());

    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // The loops take far longer than any effect; with threads to spare they also split their own
    // independent layers over helper threads, which shortens the longest job.
    const bool splitLoops = threads > 1;

    std::atomic<size_t> next{0};
    auto work = [&]() {
        for (size_t j = next.fetch_add(1); j < jobs.size(); j = next.fetch_add(1)) {
            const int job = jobs[j];
            if (job < 0) {
                bank.Music[static_cast<size_t>(-job - 1)] = MusicFactory::Build(-job - 1, splitLoops);
            } else {
                bank.Sfx[static_cast<size_t>(job)] = SfxFactory::Build(job);
            }
        }
    };

    const int helpers = std::min(threads, static_cast<int>(jobs.size())) - 1;
    std::vector<std::thread> pool;
    pool.reserve(static_cast<size_t>(std::max(helpers, 0)));
    for (int t = 0; t < helpers; ++t) {
        // A thread the system refuses is no failure: the calling thread takes its share of the jobs.
        try {
            pool.emplace_back(work);
        } catch (...) {
            break;
        }
    }
    work();
    for (std::thread& t : pool) t.join();
    return bank;
}

}  // namespace Halvane::Core::Audio
