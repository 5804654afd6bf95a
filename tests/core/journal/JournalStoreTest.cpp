// The journal in the profile store: a flush writes only the chunks that changed, a damaged store is
// reported and left as it was, and the stored text is read back as the zlib checksum and strict base64.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/persist/MemorySaveStore.hpp"
#include "tests/core/CountingStore.hpp"

#include "tests/core/journal/JournalFixtures.hpp"

namespace {

using namespace Halvane::Core;
using namespace Halvane::Core::JournalTestSupport;
using Halvane::Tools::JournalCapture;

using TestSupport::CountingStore;

std::string Chunk(size_t i) { return Prefix + "Chunk" + std::to_string(i); }

TEST(RunJournalStore, AFlushWritesOnlyTheChunksThatChanged) {
    JournalCapture cap(CaptureOptions(3, 6000));
    CountingStore store;
    cap.Journal().SaveTo(store, Prefix);
    size_t chunksBefore = 1;
    for (int flush = 0; flush < 12 && !cap.Done(); ++flush) {
        for (int i = 0; i < 300; ++i) cap.Step();  // 5 s of play
        store.TextWrites.clear();
        cap.Journal().SaveTo(store, Prefix);
        const size_t chunks = (cap.Journal().Bytes().size() + RunJournal::ChunkBytes - 1) / RunJournal::ChunkBytes;
        // The last chunk of the previous flush (it may have been partly filled) and the new ones, once.
        EXPECT_EQ(store.TextWrites.size(), chunks - chunksBefore + 1) << "flush " << flush;
        for (size_t i = chunksBefore - 1; i < chunks; ++i) EXPECT_EQ(store.TextWrites[Chunk(i)], 1) << i;
        chunksBefore = chunks;
    }
    ASSERT_GE(chunksBefore, 3u) << "the test should span several chunks";

    RunJournal back;
    ASSERT_TRUE(back.LoadFrom(store, Prefix).IsOk());
    EXPECT_EQ(back.Bytes(), cap.Journal().Bytes());

    // A new journal saved over a longer one leaves none of the old chunks behind; Clear leaves nothing.
    RunJournal fresh;
    fresh.Begin(SampleHeader());
    fresh.SaveTo(store, Prefix);
    EXPECT_TRUE(store.HasKey(Chunk(0)));
    EXPECT_FALSE(store.HasKey(Chunk(1)));
    ASSERT_TRUE(back.LoadFrom(store, Prefix).IsOk());
    EXPECT_EQ(back.Header(), SampleHeader());
    RunJournal::Clear(store, Prefix);
    EXPECT_FALSE(RunJournal::HasStored(store, Prefix));
    for (const char* k : {"Bytes", "Crc", "ChunkBytes", "Chunk0"}) EXPECT_FALSE(store.HasKey(Prefix + k)) << k;
}

TEST(RunJournalStore, ADamagedStoreIsReportedAndLeftAsItWas) {
    JournalCapture cap(CaptureOptions(5, 1500));
    cap.PlayOut();
    MemorySaveStore good;
    cap.Journal().SaveTo(good, Prefix);
    ASSERT_TRUE(good.HasKey(Chunk(1)));
    const std::string chunk0 = good.GetString(Chunk(0), "");

    struct Case {
        const char* Name;
        void (*Damage)(MemorySaveStore&, const std::string& chunk0);
        JournalStatus Status;
    };
    const Case cases[] = {
        {"nothing stored", [](MemorySaveStore& s, const std::string&) { RunJournal::Clear(s, Prefix); },
         JournalStatus::Missing},
        {"a chunk gone", [](MemorySaveStore& s, const std::string&) { s.DeleteKey(Chunk(1)); },
         JournalStatus::Truncated},
        {"a chunk not base64",
         [](MemorySaveStore& s, const std::string& c) { s.SetString(Chunk(0), "*" + c.substr(1)); },
         JournalStatus::Corrupt},
        {"a chunk cut short",
         [](MemorySaveStore& s, const std::string& c) { s.SetString(Chunk(0), c.substr(0, c.size() - 4)); },
         JournalStatus::Corrupt},
        {"a changed byte",
         [](MemorySaveStore& s, const std::string& c) {
             std::string t = c;
             t[100] = t[100] == 'A' ? 'B' : 'A';
             s.SetString(Chunk(0), t);
         },
         JournalStatus::Corrupt},
        {"a wrong checksum", [](MemorySaveStore& s, const std::string&) { s.SetInt(Prefix + "Crc", 12345); },
         JournalStatus::Corrupt},
        {"no checksum", [](MemorySaveStore& s, const std::string&) { s.DeleteKey(Prefix + "Crc"); },
         JournalStatus::Corrupt},
        {"a negative length", [](MemorySaveStore& s, const std::string&) { s.SetInt(Prefix + "Bytes", -5); },
         JournalStatus::Corrupt},
        {"a huge length", [](MemorySaveStore& s, const std::string&) { s.SetInt(Prefix + "Bytes", 0x7FFFFFFF); },
         JournalStatus::TooLarge},
        {"a chunk size of 0", [](MemorySaveStore& s, const std::string&) { s.SetInt(Prefix + "ChunkBytes", 0); },
         JournalStatus::Corrupt},
        {"the length as text",
         [](MemorySaveStore& s, const std::string&) {
             s.DeleteKey(Prefix + "Bytes");
             s.SetString(Prefix + "Bytes", "9000");
         },
         JournalStatus::Corrupt},
    };
    for (const Case& c : cases) {
        MemorySaveStore s = good;
        c.Damage(s, chunk0);
        const MemorySaveStore before = s;
        RunJournal j;
        const JournalError e = j.LoadFrom(s, Prefix);
        EXPECT_EQ(e.Status, c.Status) << c.Name << ": " << e.Message;
        EXPECT_FALSE(e.Message.empty()) << c.Name;
        EXPECT_FALSE(j.Begun()) << c.Name;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(s.GetString(Chunk(i), "-"), before.GetString(Chunk(i), "-")) << c.Name << ": nothing lost";
        }
    }
}

// Stored by hand, as any earlier version wrote them: the bytes' length, their CRC-32 (zlib's, as a signed
// int) and one chunk of base64. Whole groups and both paddings read back; a stray bit, a misplaced "=" or
// a character outside the alphabet is a damaged chunk.
TEST(RunJournalStore, TheStoredTextIsReadAsStrictBase64WithTheZlibChecksum) {
    struct Case {
        const char* Text;
        std::string Bytes;
        int32_t Crc;
        bool Ok;
    };
    const Case cases[] = {
        {"MTIzNDU2Nzg5", "123456789", -873187034, true},  // 0xCBF43926, the CRC-32 check value
        {"MTIzNDU2Nzg=", "12345678", -1696539985, true},
        {"MTIzNDU2Nw==", "1234567", 1342400927, true},
        {"MTIzNDU2Nzh=", "12345678", -1696539985, false},  // the padded group's last digit has a stray bit
        {"MTIzNDU2Nx==", "1234567", 1342400927, false},
        {"MTIz=DU2Nzg5", "123456789", -873187034, false},  // padding before the end
        {"MTIzNDU2Nz=5", "123456789", -873187034, false},
        {"MTIzNDU2Nzg\xC3", "123456789", -873187034, false},  // not ASCII
        {"MTIzNDU2Nzg5", "123456789", -873187035, false},     // another checksum
    };
    for (const Case& c : cases) {
        MemorySaveStore s;
        s.SetInt(Prefix + "Bytes", static_cast<int32_t>(c.Bytes.size()));
        s.SetInt(Prefix + "ChunkBytes", static_cast<int32_t>(RunJournal::ChunkBytes));
        s.SetInt(Prefix + "Crc", c.Crc);
        s.SetString(Chunk(0), c.Text);
        std::vector<uint8_t> bytes;
        const JournalError e = RunJournal::ReadStored(s, Prefix, bytes);
        EXPECT_EQ(e.IsOk(), c.Ok) << c.Text << ": " << e.Message;
        if (c.Ok) {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.Bytes) << c.Text;
        } else {
            EXPECT_EQ(e.Status, JournalStatus::Corrupt) << c.Text;
        }
    }
}

}  // namespace
