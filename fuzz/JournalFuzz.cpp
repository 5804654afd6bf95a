// fuzz_journal: a run journal or replay file of any content, and a stored journal of any shape.
//
// Journal bytes (any input not starting with "STOR"): reading never faults and every error carries a
// message. A journal that reads is recorded again frame by frame and call by call; the copy must read
// to the same header, counts, outcome and calls, and (for journals of up to a few thousand frames)
// both must replay to the same result and the same run. Resuming it, recording a stick frame and a key
// frame more and a round trip through a store must keep it readable.
//
// "STOR" + fields: the length, checksum and chunk-size numbers and the chunk texts of a stored journal;
// reading it back never faults, gives at most the stored length, and Clear removes every key.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/journal/JournalPlayer.hpp"
#include "core/journal/RunJournal.hpp"
#include "core/persist/MemorySaveStore.hpp"
#include "core/run/RunState.hpp"
#include "fuzz/FuzzBytes.hpp"
#include "tools/autoplay/AutoplaySession.hpp"
#include "tools/autoplay/JournalCapture.hpp"

namespace {

using namespace Halvane::Core;
using Halvane::Tools::CallsIn;
using Halvane::Tools::RunCall;

// Re-recording and replaying cost time per frame; longer journals are only read.
constexpr int64_t MaxRecordedFrames = 200'000;
constexpr int64_t MaxReplayedFrames = 3'000;
const std::string Prefix = "fuzz_";

void Require(bool ok) {
    if (!ok) __builtin_trap();
}

uint64_t ReplayedHash(std::span<const uint8_t> bytes, const JournalHeader& h, JournalStatus& status) {
    ReplayResult r = ReplayJournal(bytes, {h.GameVersion, h.Fingerprint, nullptr, nullptr});
    status = r.Error.Status;
    Require(r.Error.IsOk() == (r.Run != nullptr));
    Require(r.Error.IsOk() || !r.Error.Message.empty());
    // A journal that reads can only fail to replay where a menu call does not fit the run.
    Require(r.Error.IsOk() || r.Error.Status == JournalStatus::Diverged);
    return r.Run != nullptr ? Halvane::Tools::StateHash(*r.Run) : 0;
}

void FuzzJournal(std::span<const uint8_t> bytes) {
    JournalInfo info;
    const JournalError e = InspectJournal(bytes, info);
    Require(e.IsOk() == e.Message.empty());
    if (!e.IsOk()) {
        RunJournal j;
        Require(j.Resume(std::vector<uint8_t>(bytes.begin(), bytes.end())).Status == e.Status);
        Require(!j.Begun());
        return;
    }
    Require(info.Frames <= RunJournal::MaxFrames && info.Events <= RunJournal::MaxEvents);
    if (info.Frames > MaxRecordedFrames) return;

    // Recorded again: the same journal for the run.
    const std::vector<RunCall> calls = CallsIn(bytes);
    Require(static_cast<int64_t>(calls.size()) == info.Frames + info.Events);
    RunJournal copy;
    copy.Begin(info.Header);
    for (const RunCall& c : calls) Require(Halvane::Tools::RecordRunCall(copy, c));
    if (info.Ended()) Require(copy.End(info.Outcome));
    JournalInfo again;
    Require(InspectJournal(copy.Bytes(), again).IsOk());
    Require(again.Header == info.Header && again.Frames == info.Frames && again.Events == info.Events &&
            again.Outcome == info.Outcome);
    const std::vector<RunCall> copied = CallsIn(copy.Bytes());
    Require(copied.size() == calls.size());
    for (size_t i = 0; i < calls.size(); ++i) Require(Halvane::Tools::SameForRun(calls[i], copied[i]));

    if (info.Frames <= MaxReplayedFrames) {
        JournalStatus first = JournalStatus::Ok;
        JournalStatus second = JournalStatus::Ok;
        const uint64_t a = ReplayedHash(bytes, info.Header, first);
        const uint64_t b = ReplayedHash(copy.Bytes(), info.Header, second);
        Require(first == second && a == b);
    }

    // Resumed, a few more frames (a pad's stick on the grid, then keys), through a store and back; the
    // store is written before the stick frame too, so a journal raised to stick frames is flushed again.
    RunJournal resumed;
    Require(resumed.Resume(std::vector<uint8_t>(bytes.begin(), bytes.end())).IsOk());
    Require(resumed.FrameCount() == info.Frames && resumed.Ended() == info.Ended());
    MemorySaveStore store;
    resumed.SaveTo(store, Prefix);
    InputFrame stick;
    stick.MoveX = 0.5f;
    stick.MoveY = -0.25f;
    Require(resumed.RecordFrame(stick, 1.0f / 60.0f, true) == !info.Ended());
    Require(resumed.RecordFrame(InputFrame{}, 1.0f / 60.0f, true) == !info.Ended());
    resumed.SaveTo(store, Prefix);
    RunJournal loaded;
    Require(loaded.LoadFrom(store, Prefix).IsOk());
    Require(loaded.Bytes() == resumed.Bytes());
    Require(InspectJournal(loaded.Bytes(), again).IsOk());
}

void FuzzStore(Halvane::Fuzz::FuzzBytes& in) {
    MemorySaveStore store;
    const uint8_t which = in.U8();
    if ((which & 1u) != 0) store.SetInt(Prefix + "Bytes", in.I32());
    if ((which & 2u) != 0) store.SetInt(Prefix + "Crc", in.I32());
    if ((which & 4u) != 0) store.SetInt(Prefix + "ChunkBytes", (which & 8u) != 0 ? in.I32() : 48 * (1 + in.U8() % 4));
    for (int32_t i = 0; i < 32 && !in.Empty(); ++i) store.SetString(Prefix + "Chunk" + std::to_string(i), in.Text());

    std::vector<uint8_t> bytes;
    const JournalError e = RunJournal::ReadStored(store, Prefix, bytes);
    Require(e.IsOk() == e.Message.empty());
    if (e.IsOk()) {
        Require(static_cast<int64_t>(bytes.size()) == store.GetInt(Prefix + "Bytes", -1));
        JournalInfo info;
        InspectJournal(bytes, info);
    } else {
        Require(bytes.empty());
    }
    RunJournal::Clear(store, Prefix);
    Require(!RunJournal::HasStored(store, Prefix) && !store.HasKey(Prefix + "Chunk0"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    if (size >= 4 && std::memcmp(data, "STOR", 4) == 0) {
        Halvane::Fuzz::FuzzBytes in(data + 4, size - 4);
        FuzzStore(in);
    } else {
        FuzzJournal(bytes);
    }
    return 0;
}
