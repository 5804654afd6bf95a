/*
 * Turns the bytes of a journal back into a header, frames, menu calls and an outcome. The
 * constructor reads the header at once; each call to Next then takes the record at _pos and moves
 * _pos past it. Frames are stored as differences, so _last carries the previous frame from call to
 * call, and _stickFrames the way stick fields are stored. The first fault is kept in _error and
 * makes later calls fail too. InspectJournal drives a reader to the end and collects the totals,
 * while CheckJournalBuild needs the header alone.
 */
#include "core/journal/JournalReader.hpp"

#include <algorithm>

#include "core/journal/JournalCodec.hpp"

namespace Halvane::Core {

using namespace JournalCodec;

JournalReader::JournalReader(std::span<const uint8_t> bytes) : _bytes(bytes) { ReadHeader(); }

// Keeps the first error and ignores later ones, so Error() names the original fault. The Failed
// record it returns lets Next end with it directly; ReadHeader drops it and relies on _error.
JournalReader::Record JournalReader::Fail(JournalStatus status, std::string message) {
    if (_error.IsOk()) _error = MakeError(status, std::move(message));
    Record r;
    r.What = Kind::Failed;
    return r;
}

void JournalReader::ReadHeader() {
    if (_bytes.size() > JournalFormat::MaxBytes) {
        Fail(JournalStatus::TooLarge, TooLargeText());
        return;
    }
    if (_bytes.empty()) {
        Fail(JournalStatus::NotAJournal, "文件是空的，不是对局记录。");
        return;
    }
    // Compares no more bytes than there are: a file cut inside the magic still matches as a prefix
    // and is reported as truncated below, while one wrong byte means it is no journal at all.
    const size_t magicSeen = std::min(_bytes.size(), Magic.size());
    if (!std::equal(_bytes.begin(), _bytes.begin() + static_cast<std::ptrdiff_t>(magicSeen), Magic.begin())) {
        Fail(JournalStatus::NotAJournal, "这不是对局记录或回放文件。");
        return;
    }
    // The cursor advances _pos itself, which is why _pos can be set after the cursor is made and
    // why the text fields below can be skipped by adding to _pos.
    ByteCursor in{_bytes, _pos};
    _pos = magicSeen;
    const auto truncated = [&] { Fail(JournalStatus::Truncated, "对局记录在开头处就中断了" + AtByte(_pos) + "。"); };
    const auto corrupt = [&](const char* what) {
        Fail(JournalStatus::Corrupt, std::string("对局记录的开头已损坏：") + what + AtByte(_pos) + "。");
    };
    if (magicSeen < Magic.size()) return truncated();

    uint8_t format = 0;
    uint8_t versionLength = 0;
    if (!in.Byte(format) || !in.Byte(versionLength)) return truncated();
    if (versionLength == 0 || versionLength > JournalFormat::MaxVersionBytes) return corrupt("版本名长度不对");
    // Compares with the bytes left instead of adding the length to _pos. The subtraction is
    // unsigned, so _pos must not pass the size.
    if (_bytes.size() - _pos < versionLength) return truncated();
    const std::span<const uint8_t> version = _bytes.subspan(_pos, versionLength);
    if (!IsCleanText(version)) return corrupt("版本名不是文字");
    _header.GameVersion.assign(version.begin(), version.end());
    _pos += versionLength;
    // Tested only after the version name was read, so that the message can tell the player which
    // game version opens the file.
    if (format < JournalFormat::FloatFramesVersion || format > JournalFormat::NewestVersion) {
        Fail(JournalStatus::UnsupportedFormat, "这份对局记录的格式（第 " + std::to_string(format) +
                                                   " 版）无法读取，需要游戏 " + _header.GameVersion + "。");
        return;
    }
    _format = format;

    uint8_t flags = 0;
    uint8_t levelCount = 0;
    // Overflow tells a stored number that does not fit from bytes that ran out: the first is
    // corruption, the second truncation. The same choice is made for the numbers below.
    if (!in.Fixed(_header.Fingerprint, 8) || !in.ZigZag(_header.Seed))
        return in.Overflow ? corrupt("种子") : truncated();
    if (!in.Byte(flags)) return truncated();
    // An unknown bit is refused rather than ignored, since it would mean something this reader
    // cannot honour.
    if ((flags & ~EndlessFlag) != 0) return corrupt("未知的标志");
    _header.Endless = (flags & EndlessFlag) != 0;
    if (!in.ZigZag(_header.Ascension)) return in.Overflow ? corrupt("难度") : truncated();
    if (!in.Byte(levelCount)) return truncated();
    // The loop below reads one level for each element of MetaLevels, so with another count the
    // fields after it would be read from the wrong place.
    if (levelCount != MetaUpgrades::Count) return corrupt("升级数目不对");
    for (int32_t& level : _header.MetaLevels) {
        if (!in.ZigZag(level)) return in.Overflow ? corrupt("升级等级") : truncated();
    }
    if (!in.ZigZag(_header.CarryScrap)) return in.Overflow ? corrupt("携带的废料") : truncated();
    uint8_t tagLength = 0;
    if (!in.Byte(tagLength)) return truncated();
    if (tagLength > JournalFormat::MaxTagBytes) return corrupt("附注长度不对");
    if (_bytes.size() - _pos < tagLength) return truncated();
    const std::span<const uint8_t> tag = _bytes.subspan(_pos, tagLength);
    if (!IsCleanText(tag)) return corrupt("附注不是文字");
    _header.Tag.assign(tag.begin(), tag.end());
    _pos += tagLength;
}

JournalReader::Record JournalReader::Next() {
    Record r;
    // Also covers a header fault: the constructor cannot return one, so the first call to Next
    // reports it.
    if (!_error.IsOk()) {
        r.What = Kind::Failed;
        return r;
    }
    // Running out of bytes between two records is a normal finish. A journal without an End record
    // is therefore accepted, and its outcome stays None.
    if (_ended || _pos >= _bytes.size()) {
        r.What = Kind::Finished;
        return r;
    }
    // Where this record's tag lies. Messages name this place, and the End record's checksum covers
    // the bytes before it.
    const size_t start = _pos;
    ByteCursor in{_bytes, _pos};
    // For use after a failed cursor read, when Overflow says which of the two faults it was.
    const auto bad = [&](const char* what) {
        return Fail(
            in.Overflow ? JournalStatus::Corrupt : JournalStatus::Truncated,
            std::string(in.Overflow ? "对局记录已损坏：" : "对局记录在中途中断：") + what + AtByte(start) + "。");
    };
    const auto corrupt = [&](const char* what) {
        return Fail(JournalStatus::Corrupt, std::string("对局记录已损坏：") + what + AtByte(start) + "。");
    };
    // Compares with what is left of the limit before adding, so a huge count cannot overflow the
    // sum: with 5 frames left, a repeat of 6 is refused and _frames stays as it was.
    const auto countFrames = [&](int64_t n) -> bool {
        if (n > JournalFormat::MaxFrames - _frames) return false;
        _frames += n;
        return true;
    };
    const auto countEvent = [&]() -> bool {
        if (_events >= JournalFormat::MaxEvents) return false;
        ++_events;
        return true;
    };

    uint8_t tag = 0;
    // The result can be ignored, because the test of _pos above left at least one byte.
    in.Byte(tag);
    if (tag == TagStickFrames || tag == TagFloatFrames) {
        // A switch belongs to the frame record after it: that frame is the first one stored the new way.
        if (_format < JournalFormat::StickFramesVersion) return corrupt("未知的记录");
        const bool stick = tag == TagStickFrames;
        // A switch must change the mode and be followed by a frame that stores a stick field, as
        // the writer switches only for such a frame.
        if (stick == _stickFrames) return corrupt("多余的切换");
        if (!in.Byte(tag)) return bad("切换之后的帧");
        if (tag == 0 || tag > TagFrameMask || (tag & StickFields) == 0) return corrupt("切换之后没有摇杆的帧");
        // Set before the fields are read, so this very frame is already decoded the new way.
        _stickFrames = stick;
    }
    // A frame tag is the set of changed fields. A frame with no change is written as a repeat, so
    // an empty set is not valid.
    if (tag == 0) return corrupt("空的帧");
    if (tag <= TagFrameMask) {
        // Fields without a bit in the tag keep their previous value. Working on a copy leaves
        // _last whole until the entire frame has been read.
        JournalFrame f = _last;
        // The field readers run for every field of every frame: inline, though Next is long.
        const auto readFloat = [&](float& v) __attribute__((always_inline)) {
            int32_t d = 0;
            if (!in.ZigZag(d)) return false;
            // Undoes putFloat of the writer: the difference is between the integer keys of two
            // floats, so no float arithmetic can round the value.
            v = KeyFloat(Undelta(FloatKey(v), d));
            return true;
        };
        // A false from readAxis can mean a failed read or a step off the scale; this flag lets
        // badAxis report the right one.
        bool stickInRange = true;
        const auto readAxis = [&](float& v) __attribute__((always_inline)) {
            if (!_stickFrames) return readFloat(v);
            int32_t d = 0;
            if (!in.ZigZag(d)) return false;
            // Added in 64 bits because d may be any int32_t, and tested before the cast. From step
            // AxisSteps, a d of 1 gives AxisSteps + 1 and is refused.
            const int64_t step = int64_t{NearestStep(v)} + d;
            stickInRange = step >= -AxisSteps && step <= AxisSteps;
            if (!stickInRange) return false;
            v = StepValue(static_cast<int32_t>(step));
            return true;
        };
        const auto badAxis = [&](const char* what) { return stickInRange ? bad(what) : corrupt("摇杆超出范围"); };
        const auto readInt = [&](int32_t & v) __attribute__((always_inline)) {
            int32_t d = 0;
            if (!in.ZigZag(d)) return false;
            v = static_cast<int32_t>(Undelta(static_cast<uint32_t>(v), d));
            return true;
        };
        if ((tag & FieldButtons) != 0) {
            if (!in.Varint(f.Buttons)) return bad("按键");
            if ((f.Buttons & ~JournalFrame::AllButtons) != 0) return corrupt("未知的按键");
        }
        if ((tag & FieldMoveX) != 0 && !readAxis(f.MoveX)) return badAxis("移动");
        if ((tag & FieldMoveY) != 0 && !readAxis(f.MoveY)) return badAxis("移动");
        if ((tag & FieldAimX) != 0 && !readInt(f.AimX)) return bad("瞄准点");
        if ((tag & FieldAimY) != 0 && !readInt(f.AimY)) return bad("瞄准点");
        // One bit stands for both parts of the direction, so the two numbers are always stored
        // together.
        if ((tag & FieldAimDir) != 0 && (!readAxis(f.AimDirX) || !readAxis(f.AimDirY))) return badAxis("瞄准方向");
        if ((tag & FieldDt) != 0 && !readFloat(f.Dt)) return bad("时间步长");
        if (!countFrames(1)) return Fail(JournalStatus::TooLarge, TooLargeText());
        _last = f;
        r.What = Kind::Frame;
        r.Frame = f;
        r.Repeat = 1;
        return r;
    }
    if (tag <= TagShortRepeatMax) {
        // A short repeat carries its count in the tag: TagLongRepeat + 4 means four repeats.
        // TagLongRepeat itself gives 0 here and takes the count from the number after it.
        int64_t n = tag - TagLongRepeat;
        if (tag == TagLongRepeat) {
            uint32_t count = 0;
            if (!in.Varint(count)) return bad("重复次数");
            if (count == 0) return corrupt("重复零次");
            n = count;
        }
        if (!countFrames(n)) return Fail(JournalStatus::TooLarge, TooLargeText());
        r.What = Kind::Frame;
        // A repeat may be the first record of all; it then repeats the default frame, which is
        // also where the writer starts.
        r.Frame = _last;
        r.Repeat = n;
        return r;
    }
    switch (tag) {
        case TagPickBoon:
        case TagBuyShop: {
            uint32_t arg = 0;
            if (!in.Varint(arg)) return bad("操作");
            // Bounded while still unsigned, so the cast to int32_t below cannot turn it negative.
            if (arg > static_cast<uint32_t>(MaxEventArg)) return corrupt("操作的序号太大");
            if (!countEvent()) return Fail(JournalStatus::TooLarge, TooLargeText());
            r.What = Kind::Event;
            r.Event = tag == TagPickBoon ? JournalEvent::PickBoon : JournalEvent::BuyShop;
            r.Arg = static_cast<int32_t>(arg);
            return r;
        }
        case TagSkipBoon:
        case TagCloseShop:
            if (!countEvent()) return Fail(JournalStatus::TooLarge, TooLargeText());
            r.What = Kind::Event;
            r.Event = tag == TagSkipBoon ? JournalEvent::SkipBoon : JournalEvent::CloseShop;
            return r;
        case TagEnd: {
            uint8_t outcome = 0;
            uint64_t crc = 0;
            if (!in.Byte(outcome) || !in.Fixed(crc, 4)) return bad("结尾");
            if (outcome < static_cast<uint8_t>(JournalOutcome::Death) ||
                outcome > static_cast<uint8_t>(JournalOutcome::Abandon)) {
                return corrupt("未知的结局");
            }
            // The writer takes the checksum before it adds the End tag, so the tag, the outcome
            // and the checksum itself are left out here too.
            if (Crc32(_bytes.first(start)) != static_cast<uint32_t>(crc)) return corrupt("校验和不符");
            if (_pos != _bytes.size()) return corrupt("结尾之后还有数据");
            _ended = true;
            r.What = Kind::End;
            r.Outcome = static_cast<JournalOutcome>(outcome);
            return r;
        }
        default: return corrupt("未知的记录");
    }
}

JournalError InspectJournal(std::span<const uint8_t> bytes, JournalInfo& info) {
    JournalReader reader(bytes);
    info = JournalInfo{};
    // Copied before the loop, so a fault in a later record still leaves the caller the header.
    // Frames and Events are filled in only after a full reading and stay 0 on a fault.
    info.Header = reader.Header();
    for (;;) {
        const JournalReader::Record r = reader.Next();
        if (r.What == JournalReader::Kind::Failed) return reader.Error();
        if (r.What == JournalReader::Kind::Finished) break;
        if (r.What == JournalReader::Kind::End) info.Outcome = r.Outcome;
    }
    info.Frames = reader.Frames();
    info.Events = reader.Events();
    return JournalError::Ok();
}

JournalError CheckJournalBuild(const JournalHeader& header, std::string_view gameVersion, uint64_t fingerprint) {
    if (header.GameVersion != gameVersion) {
        return MakeError(JournalStatus::OtherBuild, "这份对局记录来自游戏 " + header.GameVersion + "，需要用 " +
                                                        header.GameVersion + " 打开（当前是 " +
                                                        std::string(gameVersion) + "）。");
    }
    // Reached only when the version names agree, so the message speaks of another build of the
    // same version and shows the fingerprint.
    if (header.Fingerprint != fingerprint) {
        return MakeError(JournalStatus::OtherBuild, "这份对局记录来自另一个 " + header.GameVersion + " 构建（指纹 " +
                                                        HexFingerprint(header.Fingerprint) +
                                                        "），需要同一构建才能打开。");
    }
    return JournalError::Ok();
}

}  // namespace Halvane::Core
