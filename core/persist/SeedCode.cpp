/*
 * Turns a seed into an eight-character code and a typed text back into the seed. Plain puts the 32
 * seed bits above their 8-bit Check and cuts the forty bits into five-bit digits; Parse rebuilds
 * the same forty bits and accepts them only when the check agrees. DigitValue is the one place
 * where typed characters get their value, so IsTypeable, Canonical and Parse agree on what counts.
 */
#include "core/persist/SeedCode.hpp"

#include "core/text/Catalogue.hpp"

namespace Halvane::Core {

namespace {

// The value of one typed character, or −1 when it is not part of the alphabet.
int32_t DigitValue(char c) {
    // Case is folded first so that a small o, i or l also meets the look-alike rules below; U
    // stays without a value.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    const size_t at = SeedCode::Alphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int32_t>(at);
}

}  // namespace

bool SeedCode::IsSeparator(char c) { return c == ' ' || c == '-' || c == '_' || c == '\t'; }

std::string SeedCode::CharAt(std::string_view text, size_t i) {
    if (i >= text.size()) return std::string();
    size_t n = 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length; substr shortens it when the text ends inside the character.
    if (lead >= 0xF0)
        n = 4;
    else if (lead >= 0xE0)
        n = 3;
    else if (lead >= 0xC0)
        n = 2;
    return std::string(text.substr(i, n));
}

char SeedCode::Canonical(char c) {
    const int32_t d = DigitValue(c);
    return d < 0 ? '\0' : Alphabet[static_cast<size_t>(d)];
}

uint32_t SeedCode::Check(uint32_t seedBits) {
    // CRC-8 (polynomial x^8 + x^2 + x + 1, MSB first) of the seed's four bytes. The code is the seed
    // followed by its CRC, so any error within eight neighbouring bits — every wrong character — is
    // always caught.
    uint32_t crc = 0;
    for (int32_t shift = 24; shift >= 0; shift -= 8) {
        crc ^= seedBits >> shift & 0xFFu;
        for (int32_t bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80u) != 0 ? ((crc << 1) ^ 0x07u) & 0xFFu : (crc << 1) & 0xFFu;
    }
    return crc;
}

std::string SeedCode::Plain(int32_t seed) {
    const auto bits = static_cast<uint32_t>(seed);
    const uint64_t value = static_cast<uint64_t>(bits) << 8 | Check(bits);
    std::string out(Length, '0');
    for (int32_t i = 0; i < Length; ++i) {
        // Digits come from the top down. Seed 1 has check 7, so value is 263 = 8 × 32 + 7 and the
        // code is "00000087".
        const auto digit = static_cast<size_t>(value >> (5 * (Length - 1 - i)) & 31u);
        out[static_cast<size_t>(i)] = Alphabet[digit];
    }
    return out;
}

std::string SeedCode::Format(int32_t seed) {
    std::string s = Plain(seed);
    s.insert(4, 1, '-');
    return s;
}

bool SeedCode::IsTypeable(char c) { return DigitValue(c) >= 0; }

SeedCode::Result SeedCode::Parse(std::string_view text) {
    Result r;
    uint64_t value = 0;
    int32_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsSeparator(c)) continue;
        const int32_t d = DigitValue(c);
        if (d < 0) {
            r.Err = Error::BadCharacter;
            r.BadChar = CharAt(text, i);
            return r;
        }
        // Digits past the eighth are counted but not shifted in, and the scan goes on, so a bad
        // character later in an overlong text is still reported as BadCharacter.
        if (count < Length) value = value << 5 | static_cast<uint64_t>(d);
        ++count;
    }
    // Err still holds its default, Empty.
    if (count == 0) return r;
    if (count < Length) {
        r.Err = Error::TooShort;
        return r;
    }
    if (count > Length) {
        r.Err = Error::TooLong;
        return r;
    }
    const auto bits = static_cast<uint32_t>(value >> 8);
    if (Check(bits) != static_cast<uint32_t>(value & 0xFFu)) {
        r.Err = Error::BadCheck;
        return r;
    }
    r.Err = Error::None;
    // The bits go back unchanged, so a negative seed survives the round trip.
    r.Seed = static_cast<int32_t>(bits);
    return r;
}

std::string SeedCode::Explain(const Result& r, Language language) {
    switch (r.Err) {
        case Error::None: return std::string();
        case Error::Empty: return std::string(Tr(language, MsgId::SeedErrorEmpty));
        case Error::TooShort: return std::string(Tr(language, MsgId::SeedErrorTooShort));
        case Error::TooLong: return std::string(Tr(language, MsgId::SeedErrorTooLong));
        case Error::BadCharacter: return Tr(language, MsgId::SeedErrorBadCharacter, {{"char", r.BadChar}});
        case Error::BadCheck: return std::string(Tr(language, MsgId::SeedErrorBadCheck));
    }
    return std::string();
}

}  // namespace Halvane::Core
