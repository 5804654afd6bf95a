#pragma once
// Recording a run's journal as the run goes, and keeping it in the profile store in chunks (the layout of
// the bytes is in JournalFormat.hpp). One class over two files: JournalWriter.cpp records,
// JournalStore.cpp keeps the chunks.
//
// ---- Recording (the game) ----
//   Create a run:    journal.Begin(JournalHeader::ForNewRun(version, fingerprint, seed, endless,
//                                  Meta.Ascension, Meta));   // before `Run = make_unique<RunState>(…)`
//                    (set the header's Tag first for a run the game must recognise when continued)
//   Each run update: journal.RecordFrame(input, dt, Settings.ShakeOn);   // right before Run->Update
//   Menu calls:      if (ApplyJournalEvent(*Run, JournalEvent::PickBoon, i))
//                        journal.RecordEvent(JournalEvent::PickBoon, i);   // likewise the other three
//   Flush:           journal.SaveTo(*Save, key); …other bookkeeping…; Save->Save();   // one transaction
//   The run ends:    journal.End(outcome); or RunJournal::Clear(*Save, key) with the run's bookkeeping.
// RecordFrame returns false once the journal is full (MaxFrames, MaxBytes) or ended; the run then goes
// on but can no longer be continued past that point.
//
// ---- Continuing ----
//   RunJournal journal; JournalError e = journal.LoadFrom(*Save, key);              // store, format
//   if (e.IsOk()) e = CheckJournalBuild(journal.Header(), version, fingerprint);      // this build?
//   ReplayResult r = ReplayJournal(journal.Bytes(), {version, fingerprint, &Meta, &Settings});
//   if (r.Error.IsOk()) { Run = std::move(r.Run); /* record on with `journal` */ }
// A refused journal stays in the store untouched; its bytes (`RunJournal::ReadStored`) make a replay
// file, to be written out before a new run's first flush under the same key replaces it. The run's
// bookkeeping (run counter, carried scrap) was done when the run was first created and must not be
// repeated on continuing; `Header().Tag` gives back what the game noted about the run (a daily
// challenge, say). A finished run is no longer continued, so the game's settling of the view at the
// end (the shake zeroed behind the summary) is not recorded.
//
// ---- In the store ----
// Under a caller's key prefix P, as texts because the web store keeps strings only:
//   P + "Bytes"       int     journal length in bytes
//   P + "Crc"         int     CRC-32 of those bytes (its bits as an int)
//   P + "ChunkBytes"  int     bytes per chunk (ChunkBytes when written by this version)
//   P + "Chunk<i>"    string  base64 of bytes [i × ChunkBytes, (i + 1) × ChunkBytes)
// Journal bytes are only ever appended, so a flush rewrites the last, partly filled chunk, writes the
// new ones and updates the three numbers: O(new data) per flush.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/InputFrame.hpp"
#include "core/journal/JournalFormat.hpp"
#include "core/journal/JournalReader.hpp"

namespace Halvane::Core {

class ISaveStore;

// Records a journal as a run goes, and keeps it in a store in chunks.
class RunJournal {
public:
    static constexpr uint8_t FormatVersion = JournalFormat::NewestVersion;  // the newest one it writes
    static constexpr std::string_view ReplayFileExtension = JournalFormat::ReplayFileExtension;
    static constexpr int64_t MaxFrames = JournalFormat::MaxFrames;
    static constexpr int32_t MaxEvents = JournalFormat::MaxEvents;
    static constexpr size_t MaxBytes = JournalFormat::MaxBytes;
    static constexpr size_t MaxVersionBytes = JournalFormat::MaxVersionBytes;
    static constexpr size_t MaxTagBytes = JournalFormat::MaxTagBytes;
    static constexpr size_t ChunkBytes = 3072;  // 4096 base64 characters per stored chunk

    // ---- recording (JournalWriter.cpp) ----

    // Starts a new journal (dropping any earlier one) with the run's creation data.
    void Begin(const JournalHeader& header);
    // One run update; false (and nothing recorded) when not begun, ended or full.
    bool RecordFrame(const InputFrame& input, float dt, bool shakeOn);
    bool RecordFrame(const JournalFrame& frame);
    // One menu call that reached the run; false when not begun, ended, full or arg out of range.
    bool RecordEvent(JournalEvent kind, int32_t arg = 0);
    // Closes the journal with the run's outcome (not None); false when not begun or already ended.
    bool End(JournalOutcome outcome);

    bool Begun() const { return _begun; }
    bool Ended() const { return _outcome != JournalOutcome::None; }
    bool Full() const { return _full; }
    bool Recording() const { return _begun && !Ended() && !_full; }
    const JournalHeader& Header() const { return _header; }
    JournalOutcome Outcome() const { return _outcome; }
    int64_t FrameCount() const { return _frames; }
    int32_t EventCount() const { return _events; }

    // The journal's bytes so far: a complete journal (a replay file's content) at any moment.
    const std::vector<uint8_t>& Bytes();

    // Takes over a journal read back from a store or a file, checked with InspectJournal, so that a
    // continued run records on at its end. Unchanged on error.
    JournalError Resume(std::vector<uint8_t> bytes);

    // ---- the store (JournalStore.cpp) ----

    // Writes what was appended since the last SaveTo under the same prefix (the first one under a
    // prefix also removes an older journal's chunks). The caller commits with ISaveStore::Save, so the
    // flush can share a transaction with other bookkeeping.
    void SaveTo(ISaveStore& store, std::string_view prefix);
    // Reads the journal stored under the prefix and resumes it (as Resume), remembering that the store
    // already holds it. Unchanged on error.
    JournalError LoadFrom(const ISaveStore& store, std::string_view prefix);
    // The stored bytes, checked against their length and checksum only (a journal another build wrote
    // still reads, to be kept as a replay file).
    static JournalError ReadStored(const ISaveStore& store, std::string_view prefix, std::vector<uint8_t>& bytes);
    // Whether the store still holds exactly this journal under the prefix, as LoadFrom read it there: the
    // same length, checksum and chunk size (a few reads and one checksum instead of reading it all again).
    bool StillStored(const ISaveStore& store, std::string_view prefix) const;
    static bool HasStored(const ISaveStore& store, std::string_view prefix);
    // Removes every key of a stored journal. The caller commits.
    static void Clear(ISaveStore& store, std::string_view prefix);

private:
    void Seal();
    // The frame as recorded: aim fields the run ignores keep the previous frame's values.
    JournalFrame Steadied(const JournalFrame& frame) const;
    // Whether the record of this (changed) frame must switch between float and stick frames first.
    bool SwitchesStickFrames(const JournalFrame& f) const;
    void RaiseToStickFrames();
    void Append(const JournalFrame& f, bool switches);

    JournalHeader _header;
    std::vector<uint8_t> _bytes;
    JournalFrame _last;
    int64_t _pendingRepeats = 0;  // frames equal to _last not yet written
    int64_t _frames = 0;
    int32_t _events = 0;
    bool _stickFrames = false;  // the frame records store the stick fields as grid steps
    JournalOutcome _outcome = JournalOutcome::None;
    bool _begun = false;
    bool _full = false;

    // What the store already holds: the first _savedBytes bytes under _savedPrefix.
    std::string _savedPrefix;
    const ISaveStore* _savedStore = nullptr;
    size_t _savedBytes = 0;
    bool _saved = false;
    uint32_t _crc = 0;  // CRC-32 of the first _crcBytes bytes
    size_t _crcBytes = 0;
};

}  // namespace Halvane::Core
