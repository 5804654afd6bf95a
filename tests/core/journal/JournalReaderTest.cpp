// Reading journals nobody can vouch for: another build's journal is refused naming the version it needs;
// damaged, cut or crafted journals give a clear error instead of a fault; a menu call that does not fit
// the rebuilt run stops its replay.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/core/journal/JournalFixtures.hpp"

namespace {

using namespace Halvane::Core;
using namespace Halvane::Core::JournalTestSupport;
using Halvane::Tools::JournalCapture;

// One journal recorded for v1.6 is checked against three running builds, through CheckJournalBuild
// on the header alone and through ReplayJournal on the bytes, so both ways must give the same
// verdict.
TEST(RunJournalBuild, AnotherVersionOrBuildIsRefusedNamingTheVersionItNeeds) {
    RunJournal j;
    JournalHeader h = SampleHeader();
    h.GameVersion = "v1.6";
    j.Begin(h);
    j.RecordFrame(JournalFrame{});
    const std::vector<uint8_t> bytes = j.Bytes();

    struct Case {
        std::string_view Version;
        uint64_t Fingerprint;
        JournalStatus Status;
        std::string Named;  // what the message must name
    };
    // A build matches only if the version and the fingerprint both do. The last row keeps v1.6 and
    // flips the lowest bit of the fingerprint, which is enough for a refusal; the version text
    // cannot tell those two builds apart, so the message must carry a fingerprint in hex.
    const Case cases[] = {
        {"v1.6", Fingerprint, JournalStatus::Ok, ""},
        {"v1.7", Fingerprint, JournalStatus::OtherBuild, "v1.6"},
        {"v1.6", Fingerprint ^ 1u, JournalStatus::OtherBuild, "0x22836b1a37ebb025"},
    };
    for (const Case& c : cases) {
        const JournalError e = CheckJournalBuild(h, c.Version, c.Fingerprint);
        EXPECT_EQ(e.Status, c.Status) << c.Version;
        EXPECT_NE(e.Message.find(c.Named), std::string::npos) << e.Message;
        ReplayResult r = ReplayJournal(bytes, {c.Version, c.Fingerprint, nullptr, nullptr});
        EXPECT_EQ(r.Error.Status, c.Status);
        // A run is handed out exactly when the status is Ok, so callers may test either one.
        EXPECT_EQ(r.Run != nullptr, c.Status == JournalStatus::Ok);
        EXPECT_EQ(r.Info.Header.GameVersion, "v1.6") << "the header is read even when refused";
    }

    // A newer format still names the game version it needs.
    std::vector<uint8_t> newer = bytes;
    // Byte 4 holds the format, right after the four magic bytes. To name v1.6 here the reader must
    // still take the version text from byte 6 before giving up on the format, so that field has to
    // keep its place in later formats.
    newer[4] = RunJournal::FormatVersion + 1;
    JournalInfo info;
    const JournalError e = InspectJournal(newer, info);
    EXPECT_EQ(e.Status, JournalStatus::UnsupportedFormat);
    EXPECT_NE(e.Message.find("v1.6"), std::string::npos) << e.Message;
}

TEST(RunJournalHostile, DamagedOrCraftedJournalsGiveAClearError) {
    const std::vector<uint8_t> good = HeaderThen({});
    // Four magic bytes, one format byte and one length byte: the format is at 4, the version's
    // length at 5 and its text at 6. The cases below patch these positions directly.
    const size_t versionAt = 6;  // magic, format, length
    const size_t afterVersion = versionAt + Version.size();
    const size_t flagsAt = afterVersion + 8 + 4;  // the fingerprint, the seed's four bytes
    const size_t countAt = flagsAt + 2;           // the ascension's one byte
    const size_t tagAt = countAt + 1 + 5 + 1;     // five levels and the scrap, one byte each
    // The tag's length byte and text must end the header exactly. If a field of the sample header
    // takes more or fewer bytes, this stops the test before the patches land on the wrong fields.
    ASSERT_EQ(tagAt + 1 + SampleHeader().Tag.size(), good.size());
    // Changes one byte in a copy and keeps the length, so a patched case differs from a readable
    // journal in that byte alone.
    const auto patched = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> b = good;
        b[at] = value;
        return b;
    };
    // 0xE0 opens the end record: one outcome byte, then four checksum bytes, here zeros that do
    // not match the journal.
    std::vector<uint8_t> endWrongCrc = HeaderThen({0x01, 0x02, 0xE0, 0x01, 0, 0, 0, 0});
    std::vector<uint8_t> tooMany = HeaderThen({});
    // Varints hold seven bits a byte, lowest first: 0x40 + 4 * 128 + 61 * 16384 = 1 000 000. Only
    // a running total over the repeats can catch this journal.
    for (int i = 0; i < 3; ++i) tooMany.insert(tooMany.end(), {0x80, 0xC0, 0x84, 0x3D});  // 1 000 000 each

    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        JournalStatus Status;
    };
    // The status depends on the order of the checks. Size comes before the magic, as the oversized
    // case has no magic and is still TooLarge. A tag length of 65 is Corrupt although the bytes
    // run out as well, while 20 is an allowed length and so Truncated. A fifth varint byte of 0x0F
    // still fits 32 bits (4 294 967 295) and fails only as a repeat count; 0x1F does not fit.
    const Case cases[] = {
        {"empty", {}, JournalStatus::NotAJournal},
        {"not ours", {'P', 'K', 3, 4, 1, 2}, JournalStatus::NotAJournal},
        {"magic cut short", {'H', 'V', 'R'}, JournalStatus::Truncated},
        {"version length 0", patched(5, 0), JournalStatus::Corrupt},
        {"version length 65", patched(5, 65), JournalStatus::Corrupt},
        {"control character in the version", patched(versionAt, 0x07), JournalStatus::Corrupt},
        {"broken UTF-8 in the version", patched(versionAt, 0xC3), JournalStatus::Corrupt},
        {"cut in the fingerprint", std::vector<uint8_t>(good.begin(), good.begin() + afterVersion + 3),
         JournalStatus::Truncated},
        {"unknown flag", patched(flagsAt, 0x03), JournalStatus::Corrupt},
        {"wrong upgrade count", patched(countAt, 4), JournalStatus::Corrupt},
        {"tag length 65", patched(tagAt, 65), JournalStatus::Corrupt},
        {"tag longer than the journal", patched(tagAt, 20), JournalStatus::Truncated},
        {"control character in the tag", patched(tagAt + 1, '\n'), JournalStatus::Corrupt},
        {"empty frame tag", HeaderThen({0x00}), JournalStatus::Corrupt},
        {"unknown tag", HeaderThen({0xD7}), JournalStatus::Corrupt},
        {"unknown button", HeaderThen({0x01, 0x80, 0x20}), JournalStatus::Corrupt},
        {"varint of six bytes", HeaderThen({0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}), JournalStatus::Corrupt},
        {"varint past 32 bits", HeaderThen({0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F}), JournalStatus::Corrupt},
        {"frame cut short", HeaderThen({0x41, 0x02, 0x80}), JournalStatus::Truncated},
        {"repeat of zero", HeaderThen({0x80, 0x00}), JournalStatus::Corrupt},
        {"one repeat beyond the frame limit", HeaderThen({0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}),
         JournalStatus::TooLarge},
        {"repeats adding up beyond the limit", tooMany, JournalStatus::TooLarge},
        {"card index beyond 255", HeaderThen({0xC0, 0x80, 0x02}), JournalStatus::Corrupt},
        {"event cut short", HeaderThen({0xC2}), JournalStatus::Truncated},
        {"end with a wrong checksum", endWrongCrc, JournalStatus::Corrupt},
        {"end with an unknown outcome", HeaderThen({0xE0, 0x09, 0, 0, 0, 0}), JournalStatus::Corrupt},
        {"end cut short", HeaderThen({0xE0, 0x01, 0}), JournalStatus::Truncated},
        {"bigger than the byte limit", std::vector<uint8_t>(RunJournal::MaxBytes + 1, 0x81), JournalStatus::TooLarge},
        {"a format from a later build", patched(4, JournalFormat::NewestVersion + 1), JournalStatus::UnsupportedFormat},
        {"format 0", patched(4, 0), JournalStatus::UnsupportedFormat},
        {"stick frames in a version 1 journal", HeaderThen({0xC8, 0x02, 0x80, 0x02}), JournalStatus::Corrupt},
        {"a switch to float frames already in use", StickHeaderThen({0xC9, 0x02, 0x01}), JournalStatus::Corrupt},
        {"a switch to stick frames twice", StickHeaderThen({0xC8, 0x02, 0x02, 0xC8, 0x02, 0x02}),
         JournalStatus::Corrupt},
        {"a switch before a menu call", StickHeaderThen({0xC8, 0xC1}), JournalStatus::Corrupt},
        {"a switch before a frame without stick fields", StickHeaderThen({0xC8, 0x01, 0x01}), JournalStatus::Corrupt},
        {"a switch at the very end", StickHeaderThen({0xC8}), JournalStatus::Truncated},
        {"a stick frame cut short", StickHeaderThen({0xC8, 0x22, 0x02}), JournalStatus::Truncated},
        {"a stick step beyond full deflection", StickHeaderThen({0xC8, 0x02, 0x82, 0x04}), JournalStatus::Corrupt},
        {"a stick step beyond full the other way", StickHeaderThen({0xC8, 0x02, 0x81, 0x04}), JournalStatus::Corrupt},
    };
    // Inspecting, resuming and replaying must agree on each case: the first two give the same
    // status, a refused Resume leaves the new journal unbegun, and a replay returns no run.
    for (const Case& c : cases) {
        JournalInfo info;
        const JournalError e = InspectJournal(c.Bytes, info);
        EXPECT_EQ(e.Status, c.Status) << c.Name << ": " << e.Message;
        EXPECT_FALSE(e.Message.empty()) << c.Name;
        RunJournal j;
        EXPECT_EQ(j.Resume(c.Bytes).Status, c.Status) << c.Name;
        EXPECT_FALSE(j.Begun()) << c.Name;
        EXPECT_TRUE(ReplayJournal(c.Bytes, {Version, Fingerprint, nullptr, nullptr}).Run == nullptr) << c.Name;
    }

    // The largest stick steps there are, and a switch back to float frames.
    JournalInfo stick;
    // Stick steps are signed differences in zigzag form: 0x80 0x04 is 512, or +256, and 0xFF 0x07
    // is 1023, or -512, so the axis goes from 0 to +256 and then to -256. The refused cases above
    // encode +257 and -257. The 0xC8 and 0xC9 switches are not frames themselves, hence three
    // frames.
    const JournalError full =
        InspectJournal(StickHeaderThen({0xC8, 0x02, 0x80, 0x04, 0x02, 0xFF, 0x07, 0xC9, 0x02, 0x01}), stick);
    EXPECT_TRUE(full.IsOk()) << full.Message;
    EXPECT_EQ(stick.Frames, 3);

    // Something after the end, and an end sealed right.
    RunJournal ended;
    ended.Begin(SampleHeader());
    ended.End(JournalOutcome::Death);
    std::vector<uint8_t> after = ended.Bytes();
    JournalInfo info;
    EXPECT_TRUE(InspectJournal(after, info).IsOk());
    // 0x81 is a valid record elsewhere, one repeat of the last frame, so only its place after the
    // end makes the journal corrupt.
    after.push_back(0x81);
    EXPECT_EQ(InspectJournal(after, info).Status, JournalStatus::Corrupt);
}

TEST(RunJournalHostile, EveryCutOfARealJournalIsEitherARunUnderWayOrTruncated) {
    JournalCapture cap(CaptureOptions(9, 600));
    cap.PlayOut();
    cap.Journal().End(JournalOutcome::Abandon);
    const std::vector<uint8_t> bytes = cap.Journal().Bytes();
    int32_t whole = 0;
    // The loop stops one byte short of the full journal, so the end record is never complete and a
    // cut that reads well must count as not ended.
    for (size_t n = 0; n < bytes.size(); ++n) {
        JournalInfo info;
        const JournalError e = InspectJournal(std::span(bytes).first(n), info);
        if (e.IsOk()) {
            ++whole;
            EXPECT_FALSE(info.Ended());
        } else {
            // Zero bytes are not a journal, but from one byte on even a part of the magic counts
            // as cut short.
            const bool expected =
                e.Status == JournalStatus::Truncated || (n == 0 && e.Status == JournalStatus::NotAJournal);
            EXPECT_TRUE(expected) << "cut at " << n << ": " << e.Message;
        }
    }
    // Without this, a reader that called every cut Truncated would pass the loop above.
    EXPECT_GT(whole, 100) << "most cuts fall between records";

    // A flipped byte: an error, or a journal that replays (to its end or to a call that no longer fits).
    for (size_t at = 0; at < bytes.size(); at += 11) {
        std::vector<uint8_t> b = bytes;
        // The XOR flips four bits, so the byte always changes; a step of 11 samples the header and
        // the records without replaying once for every byte.
        b[at] ^= 0x5A;
        ReplayResult r = ReplayJournal(b, {Version, Fingerprint, nullptr, nullptr});
        // Either outcome is accepted for a flipped byte, but never a mix: a run comes with no
        // error and no message, an error comes with a message and no run.
        EXPECT_EQ(r.Run != nullptr, r.Error.IsOk()) << at;
        EXPECT_EQ(r.Error.Message.empty(), r.Error.IsOk()) << at;
    }
}

TEST(RunJournalHostile, AMenuCallThatDoesNotFitTheRunStopsTheReplay) {
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
    };
    // These are well-formed records, 0xC0 to 0xC3 for pick, skip, buy and close, played on a run
    // that has only just begun and has no offer or shop open.
    const Case cases[] = {
        {"a boon picked with no offer", HeaderThen({0xC0, 0x00})},
        {"a boon skipped with no offer", HeaderThen({0x01, 0x02, 0xC1})},
        {"buying with the shop closed", HeaderThen({0xC2, 0x01})},
        {"closing a closed shop", HeaderThen({0xC3})},
    };
    for (const Case& c : cases) {
        JournalInfo info;
        // The bytes must pass inspection first; otherwise the replay could fail on the format and
        // never reach the call that does not fit.
        ASSERT_TRUE(InspectJournal(c.Bytes, info).IsOk()) << c.Name;
        ReplayResult r = ReplayJournal(c.Bytes, {Version, Fingerprint, nullptr, nullptr});
        EXPECT_EQ(r.Error.Status, JournalStatus::Diverged) << c.Name;
        EXPECT_FALSE(r.Error.Message.empty());
        // The run built up to the bad call is not handed out, so a caller cannot go on from a
        // partial replay.
        EXPECT_TRUE(r.Run == nullptr);
    }
}

}  // namespace
