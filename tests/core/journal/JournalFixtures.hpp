// What the journal tests share: a sample header, the scripted player's capture options, a journal of
// the sample header followed by chosen bytes, and the run a journal replays to.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Bits.hpp"
#include "core/journal/JournalPlayer.hpp"
#include "core/journal/RunJournal.hpp"
#include "core/run/RunState.hpp"
#include "tools/autoplay/JournalCapture.hpp"

namespace Halvane::Core::JournalTestSupport {

using Halvane::Tools::JournalCaptureOptions;
using Halvane::Tools::RunCall;
using Halvane::Tools::SameForRun;
using Halvane::Tools::StateHash;

inline constexpr std::string_view Version = "v1.7 测试";
inline constexpr uint64_t Fingerprint = 0x22836b1a37ebb025ull;
inline const std::string Prefix = "halvane_rogue_Suspended";

inline JournalHeader SampleHeader() {
    JournalHeader h;
    h.GameVersion = std::string(Version);
    h.Fingerprint = Fingerprint;
    h.Seed = -123456789;
    h.Endless = true;
    h.Ascension = 9;
    h.MetaLevels = {1, 2, 3, 0, 5};
    h.CarryScrap = 40;
    h.Tag = "daily 2024-05-01";
    return h;
}

inline JournalCaptureOptions CaptureOptions(int32_t seed, int64_t maxFrames) {
    JournalCaptureOptions o;
    o.Play.Seed = seed;
    o.Play.MaxFrames = maxFrames;
    o.GameVersion = std::string(Version);
    o.Fingerprint = Fingerprint;
    return o;
}

inline void ExpectSameCalls(const std::vector<RunCall>& want, const std::vector<RunCall>& got) {
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i) ASSERT_TRUE(SameForRun(want[i], got[i])) << "call " << i;
}

inline uint64_t ReplayHash(std::span<const uint8_t> bytes) {
    ReplayResult r = ReplayJournal(bytes, {Version, Fingerprint, nullptr, nullptr});
    EXPECT_TRUE(r.Error.IsOk()) << r.Error.Message;
    return r.Run != nullptr ? StateHash(*r.Run) : 0;
}

inline float FloatOf(uint32_t bits) { return BitCast<float>(bits); }

// The bytes of a journal with the sample header and nothing else, plus whatever follows.
inline std::vector<uint8_t> HeaderThen(std::initializer_list<uint8_t> tail) {
    RunJournal j;
    j.Begin(SampleHeader());
    std::vector<uint8_t> b = j.Bytes();
    b.insert(b.end(), tail);
    return b;
}

// The same in a journal of stick frames' version.
inline std::vector<uint8_t> StickHeaderThen(std::initializer_list<uint8_t> tail) {
    std::vector<uint8_t> b = HeaderThen(tail);
    b[4] = JournalFormat::StickFramesVersion;
    return b;
}

}  // namespace Halvane::Core::JournalTestSupport
