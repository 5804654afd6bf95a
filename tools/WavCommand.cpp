// halvane-tool wav <outdir> [--pcm16] [--threads N]
// Synthesises every sound effect and music loop exactly as the game does at start-up and writes each as
// a mono 44.1 kHz WAV file (32-bit float by default, 16-bit PCM with --pcm16), so they can be listened
// to, measured with sox or compared between builds. Files: sfx_<name>.wav and music_<mood>.wav.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "audio/Audio.hpp"
#include "tools/Commands.hpp"

namespace Halvane::Tools {

namespace {

using Halvane::Core::Audio::AudioBank;
using Halvane::Core::Audio::AudioSynth;

// Synthesises the whole sound bank once, then encodes and writes one file per sound. RunWav checks
// its arguments and creates the folder before the synthesis, so a bad call fails early. It then
// lists names with pointers into the bank, and for each entry EncodeWav builds the complete file
// in memory and WriteFile stores it. A sound that fails is counted and the others are still
// written; the count decides the exit code.
constexpr const char* MoodFileNames[AudioSynth::MoodCount] = {"menu", "dungeon", "boss", "victory"};

// Writes the low byte first by shifting, so the result does not depend on the host's byte order:
// 44100 is 0xAC44 and goes out as 44 AC.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFFu));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFFu));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFFu);
    PutU16(out, v >> 16);
}

// Copies exactly four characters without a terminator, so shorter tags must be padded, as "fmt "
// is.
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// A complete little-endian RIFF/WAVE file in memory.
std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, bool pcm16) {
    const uint32_t frames = static_cast<uint32_t>(samples.size());
    const uint32_t bytesPerSample = pcm16 ? 2u : 4u;
    const uint32_t dataBytes = frames * bytesPerSample;
    const uint32_t rate = static_cast<uint32_t>(AudioSynth::SampleRate);

    std::vector<uint8_t> out;
    // The header takes 44 bytes for PCM and 58 for float, so 64 covers both and the vector does
    // not grow while samples are added.
    out.reserve(64 + dataBytes);
    // The size after this tag counts what follows it. For PCM that is 4 for WAVE, 24 for the
    // format chunk and 8 for the data header, 36 in all; float adds 2 for the longer format chunk
    // and 12 for the fact chunk, which makes 50. A change to the chunks must change these numbers
    // too.
    PutTag(out, "RIFF");
    // Float files carry the 18-byte format chunk and the fact chunk that non-PCM formats require.
    PutU32(out, pcm16 ? 36u + dataBytes : 50u + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, pcm16 ? 16u : 18u);
    PutU16(out, pcm16 ? 1u : 3u);  // 1 = integer PCM, 3 = IEEE float
    PutU16(out, 1u);               // mono
    PutU32(out, rate);
    PutU32(out, rate * bytesPerSample);
    PutU16(out, bytesPerSample);
    PutU16(out, bytesPerSample * 8u);
    if (!pcm16) {
        PutU16(out, 0u);  // no format extension
        PutTag(out, "fact");
        PutU32(out, 4u);
        PutU32(out, frames);
    }
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (float s : samples) {
        if (pcm16) {
            // A NaN would pass through clamp unchanged and has no integer value, so non-finite
            // samples become silence first. After clamping, 1.5 gives 32767 and -1.0 gives -32767;
            // -32768 is not produced.
            const float clamped = std::clamp(std::isfinite(s) ? s : 0.0f, -1.0f, 1.0f);
            const auto v = static_cast<int16_t>(std::lrint(clamped * 32767.0f));
            PutU16(out, static_cast<uint16_t>(v));
        } else {
            // The float's bits are copied as they are, without clamping, so peaks beyond 1.0
            // remain measurable in the float files.
            uint32_t bits = 0;
            static_assert(sizeof(bits) == sizeof(s));
            std::memcpy(&bits, &s, sizeof(bits));
            PutU32(out, bits);
        }
    }
    return out;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only here, so a full disk can show up as a failed close.
    // The close is its own statement so that it also runs after a short write.
    const bool closed = std::fclose(f) == 0;
    return written && closed;
}

void PrintUsage() {
    std::fprintf(stderr,
                 "usage: halvane-tool wav <outdir> [--pcm16] [--threads N]\n"
                 "  writes sfx_<name>.wav for every sound effect and music_<mood>.wav for every loop\n"
                 "  (44100 Hz mono, 32-bit float; --pcm16 for 16-bit PCM). --threads 1 synthesises on\n"
                 "  one thread; the default uses every hardware thread. The files are the same either way.\n");
}

}  // namespace

int RunWav(const Args& args) {
    std::string outDir;
    bool pcm16 = false;
    // Stays 0 when no count is given and is passed on like that; an explicit 0 means the same.
    int threads = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--pcm16") {
            pcm16 = true;
        } else if (a == "--threads" && i + 1 == args.size()) {
            std::fprintf(stderr, "halvane-tool wav: --threads needs a number\n");
            return 2;
        } else if (a == "--threads") {
            char* end = nullptr;
            const long n = std::strtol(args[i + 1].c_str(), &end, 10);
            // Rejects text without digits, trailing characters such as "8x", and values out of
            // range. A number too large for long comes back as its maximum or minimum and so fails
            // the range test as well.
            if (end == args[i + 1].c_str() || *end != '\0' || n < 0 || n > 1024) {
                std::fprintf(stderr, "halvane-tool wav: bad thread count '%s'\n", args[i + 1].c_str());
                return 2;
            }
            threads = static_cast<int>(n);
            // Steps over the number, which would otherwise be taken for the output folder.
            ++i;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "halvane-tool wav: unknown option '%s'\n", a.c_str());
            PrintUsage();
            return 2;
        } else if (outDir.empty()) {
            outDir = a;
        } else {
            std::fprintf(stderr, "halvane-tool wav: only one output folder, got '%s' too\n", a.c_str());
            return 2;
        }
    }
    if (outDir.empty()) {
        PrintUsage();
        return 2;
    }

    std::error_code ec;
    // Creates missing parent folders too, and a folder that already exists is no error. With ec, a
    // failure is reported below instead of being thrown.
    std::filesystem::create_directories(outDir, ec);
    if (ec || !std::filesystem::is_directory(outDir)) {
        std::fprintf(stderr, "halvane-tool wav: cannot create folder '%s': %s\n", outDir.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return 1;
    }

    const auto t0 = std::chrono::steady_clock::now();
    // Only this call lies between the two clock readings, so the time printed at the end leaves
    // out encoding and writing.
    const AudioBank bank = AudioSynth::CreateAll(threads);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

    struct Output {
        std::string Name;
        // Points into bank, which lives until the function returns, so the samples are not copied.
        const std::vector<float>* Samples;
    };
    std::vector<Output> outputs;
    for (int i = 0; i < AudioSynth::SfxCount; ++i)
        outputs.push_back({"sfx_" + std::string(AudioSynth::SfxList[static_cast<size_t>(i)]) + ".wav",
                           &bank.Sfx[static_cast<size_t>(i)]});
    // Names and loops are paired by index alone, so MoodFileNames must keep the order of
    // bank.Music. If MoodCount grew without a new name, the array would end in a null pointer,
    // from which no string can be made.
    for (int m = 0; m < AudioSynth::MoodCount; ++m)
        outputs.push_back({"music_" + std::string(MoodFileNames[m]) + ".wav", &bank.Music[static_cast<size_t>(m)]});

    size_t totalSamples = 0;
    int failures = 0;
    for (const Output& o : outputs) {
        const std::filesystem::path path = std::filesystem::path(outDir) / o.Name;
        if (o.Samples->empty()) {
            std::fprintf(stderr, "halvane-tool wav: %s: no samples were synthesised\n", o.Name.c_str());
            ++failures;
            continue;
        }
        if (!WriteFile(path, EncodeWav(*o.Samples, pcm16))) {
            std::fprintf(stderr, "halvane-tool wav: cannot write '%s'\n", path.string().c_str());
            ++failures;
            continue;
        }
        // Reached only after a successful write, so the total counts only the sounds that have a
        // file.
        totalSamples += o.Samples->size();
        std::printf("%-22s %8zu samples  %7.3f s\n", o.Name.c_str(), o.Samples->size(),
                    static_cast<double>(o.Samples->size()) / AudioSynth::SampleRate);
    }
    std::printf("synthesised %d effects and %d loops (%.1f s of audio) in %.1f ms; wrote %zu files to %s\n",
                AudioSynth::SfxCount, AudioSynth::MoodCount, static_cast<double>(totalSamples) / AudioSynth::SampleRate,
                ms, outputs.size() - failures, outDir.c_str());
    return failures == 0 ? 0 : 1;
}

}  // namespace Halvane::Tools
