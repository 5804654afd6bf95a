/*
 * Keeps a RunJournal in a save store as text and brings it back. The bytes are cut into chunks,
 * each stored as base64 under its own numbered key, beside entries for the length, the checksum
 * and the chunk size. SaveTo can be called again and again while the run goes on: the _saved
 * fields remember where and how much was stored, so it rewrites only from the last incomplete
 * chunk on. LoadFrom has ReadStored check and join the chunks, then hands them to Resume, which
 * parses them as a journal.
 */
#include <algorithm>
#include <array>

#include "core/foundation/Bits.hpp"
#include "core/journal/JournalCodec.hpp"
#include "core/journal/RunJournal.hpp"
#include "core/persist/ISaveStore.hpp"

namespace Halvane::Core {

using namespace JournalCodec;

namespace {

// The stored chunk size a reader accepts: whole base64 groups, within reason.
constexpr int32_t MinChunkBytes = 48;
constexpr int32_t MaxChunkBytes = 1 << 20;

// ---- base64 (the web store keeps text only) ----

constexpr std::string_view Base64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs up to three bytes into 24 bits and cuts them into four digits, with '=' for digits that
// hold no data. The single byte 0x4D gives the digits 19 and 16, so "TQ==".
std::string Base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t v = static_cast<uint32_t>(bytes[i]) << 16;
        if (n > 1) v |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (n > 2) v |= bytes[i + 2];
        out += Base64Digits[(v >> 18) & 63u];
        out += Base64Digits[(v >> 12) & 63u];
        out += n > 1 ? Base64Digits[(v >> 6) & 63u] : '=';
        out += n > 2 ? Base64Digits[v & 63u] : '=';
    }
    return out;
}

// The value of each character as a base64 digit, or NotDigit.
constexpr uint8_t NotDigit = 0x80;
// Digit values need six bits, so the NotDigit bit never occurs in one and survives ORing many of
// them. '=' is no digit either, which is how padding in the middle gets refused.
constexpr std::array<uint8_t, 256> MakeDigitValues() {
    std::array<uint8_t, 256> values{};
    values.fill(NotDigit);
    for (size_t i = 0; i < Base64Digits.size(); ++i)
        values[static_cast<uint8_t>(Base64Digits[i])] = static_cast<uint8_t>(i);
    return values;
}
constexpr std::array<uint8_t, 256> DigitValues = MakeDigitValues();

// Strict: whole groups of four, padding only at the very end, no stray bits. Appends to out (on failure
// what was appended is undefined). A stored journal is some megabytes of text: the groups are decoded
// straight into the output, and a bad digit anywhere is found once at the end.
bool Base64Decode(std::string_view text, std::vector<uint8_t>& out) {
    if (text.size() % 4 != 0) return false;
    if (text.empty()) return true;
    const size_t groups = text.size() / 4;
    // "TQ==" gives 2 and "TWE=" gives 1. The output grows by three bytes a group less this number,
    // so "TQ==" adds one byte.
    const size_t pad = text.back() != '=' ? 0 : text[text.size() - 2] == '=' ? 2 : 1;
    const size_t start = out.size();
    out.resize(start + groups * 3 - pad);
    uint8_t* d = out.data() + start;
    const auto digit = [&](size_t i) -> uint32_t { return DigitValues[static_cast<uint8_t>(text[i])]; };
    uint32_t seen = 0;  // every digit ORed: NotDigit shows a character that is none
    const size_t whole = pad == 0 ? groups : groups - 1;
    for (size_t g = 0; g < whole; ++g) {
        const size_t i = 4 * g;
        const uint32_t a = digit(i), b = digit(i + 1), c = digit(i + 2), e = digit(i + 3);
        seen |= a | b | c | e;
        // A bad digit can spill its high bit into a neighbour here. That does no harm, because
        // seen makes the whole call fail.
        const uint32_t v = (a << 18) | (b << 12) | (c << 6) | e;
        d[0] = static_cast<uint8_t>(v >> 16);
        d[1] = static_cast<uint8_t>(v >> 8);
        d[2] = static_cast<uint8_t>(v);
        d += 3;
    }
    if (pad > 0) {
        const size_t i = text.size() - 4;
        // With two '=' the third digit is not looked up, since '=' would mark the text as bad.
        const uint32_t a = digit(i), b = digit(i + 1), c = pad == 1 ? digit(i + 2) : 0;
        seen |= a | b | c;
        const uint32_t v = (a << 18) | (b << 12) | (c << 6);
        // Bits below the last real byte must be zero, so that one byte sequence has one text.
        // "TR==" has digits 19 and 17, which leaves 0x1000 in the low 16 bits, and is refused.
        if ((pad == 1 && (v & 0xFFu) != 0) || (pad == 2 && (v & 0xFFFFu) != 0)) return false;
        d[0] = static_cast<uint8_t>(v >> 16);
        if (pad == 1) d[1] = static_cast<uint8_t>(v >> 8);
    }
    return (seen & NotDigit) == 0;
}

// Padded length: 4 bytes need two groups, so 8 characters.
size_t Base64Length(size_t bytes) { return (bytes + 2) / 3 * 4; }

std::string Key(std::string_view prefix, std::string_view name) {
    std::string key(prefix);
    key += name;
    return key;
}

std::string ChunkKey(std::string_view prefix, size_t index) { return Key(prefix, "Chunk" + std::to_string(index)); }

}  // namespace

void RunJournal::SaveTo(ISaveStore& store, std::string_view prefix) {
    if (!_begun) return;
    // Repeats still being counted are not in _bytes yet and would be missing from the stored
    // journal.
    Seal();
    // At a new place, or on the first save, what lies there is removed first; otherwise old chunks
    // beyond the new length would stay behind.
    if (!_saved || _savedStore != &store || _savedPrefix != prefix) {
        Clear(store, prefix);
        _saved = true;
        _savedStore = &store;
        _savedPrefix = std::string(prefix);
        _savedBytes = 0;
    }
    // Carries the checksum on over the bytes added since the last save instead of reading the
    // whole journal again. _crc holds the running state, which is inverted only when stored;
    // _crcBytes of 0 starts afresh.
    _crc = CrcUpdate(_crcBytes == 0 ? CrcStart : _crc, std::span<const uint8_t>(_bytes).subspan(_crcBytes));
    _crcBytes = _bytes.size();

    const std::span<const uint8_t> all(_bytes);
    // Rounds down to the start of the chunk that was last incomplete. If ChunkBytes were 300, 700
    // saved bytes would give 600, so chunks 0 and 1 are left alone and chunk 2 is written again.
    for (size_t at = _savedBytes / ChunkBytes * ChunkBytes; at < all.size(); at += ChunkBytes) {
        const size_t n = std::min(ChunkBytes, all.size() - at);
        store.SetString(ChunkKey(prefix, at / ChunkBytes), Base64Encode(all.subspan(at, n)));
    }
    // Written after the chunks, so the stored length never counts a chunk that has not been handed
    // to the store.
    store.SetInt(Key(prefix, "Bytes"), static_cast<int32_t>(_bytes.size()));
    store.SetInt(Key(prefix, "Crc"), BitCast<int32_t>(~_crc));
    store.SetInt(Key(prefix, "ChunkBytes"), static_cast<int32_t>(ChunkBytes));
    _savedBytes = _bytes.size();
}

JournalError RunJournal::LoadFrom(const ISaveStore& store, std::string_view prefix) {
    std::vector<uint8_t> bytes;
    JournalError e = ReadStored(store, prefix, bytes);
    if (!e.IsOk()) return e;
    // Resume replaces the journal only when it succeeds, so a failed load leaves the current one
    // as it was. The _saved fields must be set after it, because it replaces them too.
    e = Resume(std::move(bytes));
    if (!e.IsOk()) return e;
    // Chunks of another size (written by another version) are all rewritten by the next flush.
    if (store.GetInt(Key(prefix, "ChunkBytes"), 0) != static_cast<int32_t>(ChunkBytes)) return e;
    _saved = true;
    _savedStore = &store;
    _savedPrefix = std::string(prefix);
    _savedBytes = _bytes.size();
    return e;
}

// Fills bytes only when everything has been checked; after any error it is empty.
JournalError RunJournal::ReadStored(const ISaveStore& store, std::string_view prefix, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!HasStored(store, prefix)) return MakeError(JournalStatus::Missing, "没有保存的对局记录。");
    const auto corrupt = [](const std::string& what) {
        return MakeError(JournalStatus::Corrupt, "保存的对局记录已损坏：" + what + "。");
    };
    const int32_t length = store.GetInt(Key(prefix, "Bytes"), -1);
    const int32_t chunk = store.GetInt(Key(prefix, "ChunkBytes"), static_cast<int32_t>(ChunkBytes));
    if (length < 0) return corrupt("长度不对");
    if (static_cast<size_t>(length) > MaxBytes) return MakeError(JournalStatus::TooLarge, TooLargeText());
    // The lower bound also protects the loop below, which divides by this size and steps by it: 0
    // would never get on.
    if (chunk < MinChunkBytes || chunk > MaxChunkBytes || chunk % 3 != 0) return corrupt("分块大小不对");
    if (!store.HasKey(Key(prefix, "Crc"))) return corrupt("缺少校验和");

    const size_t total = static_cast<size_t>(length);
    const size_t chunkBytes = static_cast<size_t>(chunk);
    std::vector<uint8_t> out;
    out.reserve(total);  // checked against MaxBytes above
    for (size_t at = 0; at < total; at += chunkBytes) {
        const size_t index = at / chunkBytes;
        const std::string key = ChunkKey(prefix, index);
        if (!store.HasKey(key)) {
            return MakeError(JournalStatus::Truncated, "保存的对局记录缺了第 " + std::to_string(index) + " 块。");
        }
        const std::string text = store.GetString(key, "");
        // The last chunk may be shorter: 100 bytes in chunks of 48 come as 48, 48 and 4, and the
        // text for those 4 must be exactly 8 characters.
        const size_t n = std::min(chunkBytes, total - at);
        if (text.size() != Base64Length(n) || !Base64Decode(text, out) || out.size() != at + n) {
            return corrupt("第 " + std::to_string(index) + " 块不对");
        }
    }
    if (BitCast<int32_t>(Crc32(out)) != store.GetInt(Key(prefix, "Crc"), 0)) return corrupt("校验和不符");
    bytes = std::move(out);
    return JournalError::Ok();
}

bool RunJournal::StillStored(const ISaveStore& store, std::string_view prefix) const {
    // The remembered fields come first because they cost nothing; the checksum over all bytes is
    // computed only when every other test has passed. The chunk texts are not read.
    if (!_saved || _savedStore != &store || _savedPrefix != prefix || _savedBytes != _bytes.size()) return false;
    return store.GetInt(Key(prefix, "Bytes"), -1) == static_cast<int32_t>(_bytes.size()) &&
           store.GetInt(Key(prefix, "ChunkBytes"), 0) == static_cast<int32_t>(ChunkBytes) &&
           store.HasKey(Key(prefix, "Crc")) && store.GetInt(Key(prefix, "Crc"), 0) == BitCast<int32_t>(Crc32(_bytes));
}

bool RunJournal::HasStored(const ISaveStore& store, std::string_view prefix) {
    return store.HasKey(Key(prefix, "Bytes"));
}

// Goes by the keys alone and does not ask for the stored length or chunk size, so it also removes
// a journal kept in chunks of another size.
void RunJournal::Clear(ISaveStore& store, std::string_view prefix) {
    // Chunks are numbered from 0 without gaps; the bound only matters for a damaged store.
    constexpr size_t MaxChunks = MaxBytes / MinChunkBytes + 1;
    for (size_t i = 0; i < MaxChunks; ++i) {
        const std::string key = ChunkKey(prefix, i);
        if (!store.HasKey(key)) break;
        store.DeleteKey(key);
    }
    store.DeleteKey(Key(prefix, "Bytes"));
    store.DeleteKey(Key(prefix, "Crc"));
    store.DeleteKey(Key(prefix, "ChunkBytes"));
}

}  // namespace Halvane::Core
