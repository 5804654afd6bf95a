/*
 * Records a run as the byte stream that JournalReader reads back. Begin writes the header,
 * RecordFrame and RecordEvent append records, and End closes them with an outcome and a checksum.
 * A frame is written as its difference from _last, so _last must be the frame the reader will hold
 * at the same place. Equal frames are only counted in _pendingRepeats until Seal writes them, so
 * whatever adds another record or hands out the bytes seals first. Resume rebuilds this state from
 * finished bytes, so that recording can go on.
 */
#include <utility>

#include "core/journal/JournalCodec.hpp"
#include "core/journal/RunJournal.hpp"

namespace Halvane::Core {

using namespace JournalCodec;

void RunJournal::Begin(const JournalHeader& header) {
    *this = RunJournal{};
    _header = header;
    // The version text is shown to whoever opens the file; keep it readable and within its limit.
    if (_header.GameVersion.empty() || _header.GameVersion.size() > MaxVersionBytes ||
        !IsCleanText(TextBytes(_header.GameVersion))) {
        _header.GameVersion = "unknown";
    }
    if (_header.Tag.size() > MaxTagBytes || !IsCleanText(TextBytes(_header.Tag))) _header.Tag.clear();
    _begun = true;
    _bytes.insert(_bytes.end(), Magic.begin(), Magic.end());
    // Starts with the older way of storing frames. RaiseToStickFrames changes this byte in place
    // later, and finds it right behind the magic.
    _bytes.push_back(JournalFormat::FloatFramesVersion);
    _bytes.push_back(static_cast<uint8_t>(_header.GameVersion.size()));
    _bytes.insert(_bytes.end(), _header.GameVersion.begin(), _header.GameVersion.end());
    // Low half first, then the high one; the reader takes both as a single field of 8 bytes.
    PutU32(_bytes, static_cast<uint32_t>(_header.Fingerprint));
    PutU32(_bytes, static_cast<uint32_t>(_header.Fingerprint >> 32));
    PutZigZag(_bytes, _header.Seed);
    _bytes.push_back(_header.Endless ? EndlessFlag : 0);
    PutZigZag(_bytes, _header.Ascension);
    _bytes.push_back(static_cast<uint8_t>(MetaUpgrades::Count));
    for (const int32_t level : _header.MetaLevels) PutZigZag(_bytes, level);
    PutZigZag(_bytes, _header.CarryScrap);
    _bytes.push_back(static_cast<uint8_t>(_header.Tag.size()));
    _bytes.insert(_bytes.end(), _header.Tag.begin(), _header.Tag.end());
}

bool RunJournal::RecordFrame(const InputFrame& input, float dt, bool shakeOn) {
    return RecordFrame(JournalFrame::Capture(input, dt, shakeOn));
}

bool RunJournal::RecordFrame(const JournalFrame& frame) {
    if (!Recording()) return false;
    // Must come before the comparison with _last, as it can turn a changed frame into a repeat.
    const JournalFrame f = Steadied(frame);
    const bool switches = !f.SameBits(_last) && SwitchesStickFrames(f);
    // Room is kept for the longest record, the repeats still pending and the End record.
    if (_frames >= MaxFrames || _bytes.size() + MaxRepeatRecordBytes + MaxFrameRecordBytes + EndRecordBytes +
                                        (switches ? SwitchRecordBytes : 0) >
                                    MaxBytes) {
        // Nothing of this frame has been written yet, and the room held back still lets the
        // pending repeats and an End record fit.
        _full = true;
        return false;
    }
    Append(f, switches);
    ++_frames;
    return true;
}

namespace {

// Floats are compared by their bits, not their values: 0.0 and -0.0 count as a change although
// they are equal, and a NaN with the same bits does not count as one.
uint8_t ChangedFields(const JournalFrame& f, const JournalFrame& last) {
    const auto floatChanged = [](float a, float b) { return FloatBits(a) != FloatBits(b); };
    uint8_t fields = 0;
    if (f.Buttons != last.Buttons) fields |= FieldButtons;
    if (floatChanged(f.MoveX, last.MoveX)) fields |= FieldMoveX;
    if (floatChanged(f.MoveY, last.MoveY)) fields |= FieldMoveY;
    if (f.AimX != last.AimX) fields |= FieldAimX;
    if (f.AimY != last.AimY) fields |= FieldAimY;
    if (floatChanged(f.AimDirX, last.AimDirX) || floatChanged(f.AimDirY, last.AimDirY)) fields |= FieldAimDir;
    if (floatChanged(f.Dt, last.Dt)) fields |= FieldDt;
    return fields;
}

}  // namespace

// With AimValid off, an AimX that moves from 100 to 250 stays 100, so the frame can count as a
// repeat. The journal then gives back the older value, not the one captured.
JournalFrame RunJournal::Steadied(const JournalFrame& frame) const {
    JournalFrame f = frame;
    // The run does not read these without their switch; keeping them steady keeps the frame a repeat.
    if ((f.Buttons & JournalFrame::AimValid) == 0) {
        f.AimX = _last.AimX;
        f.AimY = _last.AimY;
    }
    if ((f.Buttons & JournalFrame::AimDirValid) == 0) {
        f.AimDirX = _last.AimDirX;
        f.AimDirY = _last.AimDirY;
    }
    return f;
}

bool RunJournal::SwitchesStickFrames(const JournalFrame& f) const {
    // Only changed stick fields are written, so only they decide; a value off the grid that stays
    // the same does not force a switch.
    const uint8_t fields = ChangedFields(f, _last) & StickFields;
    if (fields == 0) return false;
    bool onGrid = true;
    bool stickValue = false;  // one that keys cannot give
    const auto look = [&](float v) {
        int32_t step = 0;
        if (!GridStep(v, step)) {
            onGrid = false;
        } else if (step != 0 && step != AxisSteps && step != -AxisSteps) {
            stickValue = true;
        }
    };
    if ((fields & FieldMoveX) != 0) look(f.MoveX);
    if ((fields & FieldMoveY) != 0) look(f.MoveY);
    if ((fields & FieldAimDir) != 0) {
        look(f.AimDirX);
        look(f.AimDirY);
    }
    // One value off the grid is enough to leave stick frames. Entering them takes all changed
    // values on the grid and at least one that is neither 0 nor full deflection, so play with keys
    // alone stays in the older format.
    return _stickFrames ? !onGrid : onGrid && stickValue;
}

void RunJournal::RaiseToStickFrames() {
    constexpr size_t versionAt = Magic.size();
    // Needed for the first switch only; a later switch back to float frames leaves the version
    // raised, since the switch records remain in the bytes.
    if (_bytes[versionAt] >= JournalFormat::StickFramesVersion) return;
    _bytes[versionAt] = JournalFormat::StickFramesVersion;
    // The version byte lies in the first stored chunk: the next flush writes the journal out whole, once,
    // and its checksum is counted from the start again.
    _savedBytes = 0;
    _crcBytes = 0;
}

void RunJournal::Append(const JournalFrame& f, bool switches) {
    if (f.SameBits(_last)) {
        ++_pendingRepeats;
        return;
    }
    // The pending repeats belong to the old _last. Written after the new frame, they would repeat
    // the wrong one.
    Seal();
    if (switches) {
        // Flipped before the fields are written, so that this frame is already stored the new way,
        // as the reader expects after a switch tag.
        _stickFrames = !_stickFrames;
        if (_stickFrames) RaiseToStickFrames();
        _bytes.push_back(_stickFrames ? TagStickFrames : TagFloatFrames);
    }
    const uint8_t tag = ChangedFields(f, _last);
    _bytes.push_back(tag);
    const auto putFloat = [&](float now, float before) { PutZigZag(_bytes, Delta(FloatKey(now), FloatKey(before))); };
    const auto putInt = [&](int32_t now, int32_t before) {
        PutZigZag(_bytes, Delta(static_cast<uint32_t>(now), static_cast<uint32_t>(before)));
    };
    // In stick frames every stick field written lies on the grid: one off it switches back first.
    const auto putAxis = [&](float now, float before) {
        if (!_stickFrames) return putFloat(now, before);
        int32_t step = 0;
        GridStep(now, step);
        // The previous value may lie off the grid, for example just after a switch. Reader and
        // writer both round it with NearestStep, so they count from the same step.
        PutZigZag(_bytes, step - NearestStep(before));
    };
    // The fields carry no names of their own, so their order here must be the order in which
    // JournalReader::Next reads them.
    if ((tag & FieldButtons) != 0) PutVarint(_bytes, f.Buttons);
    if ((tag & FieldMoveX) != 0) putAxis(f.MoveX, _last.MoveX);
    if ((tag & FieldMoveY) != 0) putAxis(f.MoveY, _last.MoveY);
    if ((tag & FieldAimX) != 0) putInt(f.AimX, _last.AimX);
    if ((tag & FieldAimY) != 0) putInt(f.AimY, _last.AimY);
    if ((tag & FieldAimDir) != 0) {
        putAxis(f.AimDirX, _last.AimDirX);
        putAxis(f.AimDirY, _last.AimDirY);
    }
    if ((tag & FieldDt) != 0) putFloat(f.Dt, _last.Dt);
    _last = f;
}

void RunJournal::Seal() {
    if (_pendingRepeats <= 0) return;
    // Up to ShortRepeatMax the count fits into the tag: 3 repeats are the one byte TagLongRepeat +
    // 3. A larger count follows the bare tag as a number. Sealing early only splits a run of
    // repeats into two records, which read back the same.
    if (_pendingRepeats <= ShortRepeatMax) {
        _bytes.push_back(static_cast<uint8_t>(TagLongRepeat + _pendingRepeats));
    } else {
        _bytes.push_back(TagLongRepeat);
        PutVarint(_bytes, static_cast<uint64_t>(_pendingRepeats));
    }
    _pendingRepeats = 0;
}

bool RunJournal::RecordEvent(JournalEvent kind, int32_t arg) {
    if (!Recording()) return false;
    if (_events >= MaxEvents ||
        _bytes.size() + MaxRepeatRecordBytes + MaxEventRecordBytes + EndRecordBytes > MaxBytes) {
        _full = true;
        return false;
    }
    const bool indexed = kind == JournalEvent::PickBoon || kind == JournalEvent::BuyShop;
    // A bad index refuses this call alone and does not mark the journal full. For the other kinds
    // arg is neither checked nor stored.
    if (indexed && (arg < 0 || arg > MaxEventArg)) return false;
    uint8_t tag = 0;
    switch (kind) {
        case JournalEvent::PickBoon: tag = TagPickBoon; break;
        case JournalEvent::SkipBoon: tag = TagSkipBoon; break;
        case JournalEvent::BuyShop: tag = TagBuyShop; break;
        case JournalEvent::CloseShop: tag = TagCloseShop; break;
        default: return false;
    }
    // Puts the frames so far ahead of the event, which keeps the order of play. It comes after the
    // checks, so a refused call writes nothing.
    Seal();
    _bytes.push_back(tag);
    if (indexed) PutVarint(_bytes, static_cast<uint64_t>(arg));
    ++_events;
    return true;
}

bool RunJournal::End(JournalOutcome outcome) {
    if (!_begun || Ended()) return false;
    if (outcome != JournalOutcome::Death && outcome != JournalOutcome::Victory && outcome != JournalOutcome::Abandon) {
        return false;
    }
    Seal();
    // Taken after sealing and before the End tag, over exactly the bytes the reader sums. Room
    // needs no test here, as RecordFrame and RecordEvent kept it free.
    const uint32_t crc = Crc32(_bytes);
    _bytes.push_back(TagEnd);
    _bytes.push_back(static_cast<uint8_t>(outcome));
    PutU32(_bytes, crc);
    _outcome = outcome;
    return true;
}

// Not const, because it has to write the pending repeats first. The reference shows later records
// too, but repeats only once they are sealed.
const std::vector<uint8_t>& RunJournal::Bytes() {
    Seal();
    return _bytes;
}

JournalError RunJournal::Resume(std::vector<uint8_t> bytes) {
    JournalReader reader(bytes);
    JournalFrame last;
    JournalOutcome outcome = JournalOutcome::None;
    for (;;) {
        const JournalReader::Record r = reader.Next();
        // Returns before anything in this journal has been touched.
        if (r.What == JournalReader::Kind::Failed) return reader.Error();
        if (r.What == JournalReader::Kind::Finished) break;
        if (r.What == JournalReader::Kind::Frame) last = r.Frame;
        if (r.What == JournalReader::Kind::End) outcome = r.Outcome;
    }
    // Built aside from a fresh journal, so nothing of the old one is carried over. _last and
    // _stickFrames must be taken along: the next frame is written as a difference from the one and
    // in the mode of the other.
    RunJournal j;
    j._header = reader.Header();
    j._last = last;
    j._stickFrames = reader._stickFrames;
    j._frames = reader.Frames();
    j._events = reader.Events();
    j._outcome = outcome;
    j._begun = true;
    // Moved last, as the reader looks into this buffer and everything needed from it has been
    // copied by now.
    j._bytes = std::move(bytes);
    *this = std::move(j);
    return JournalError::Ok();
}

}  // namespace Halvane::Core
