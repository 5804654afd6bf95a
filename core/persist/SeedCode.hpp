#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text/Language.hpp"

namespace Halvane::Core {

// A run's seed as a player reads it out, shares and types it: eight characters from an alphabet
// without look-alikes (digits and capital letters but I, L, O and U), shown as two groups of four,
// "7K3M-QX6M". Five bits a character give forty bits: the 32 bits of the seed, then an 8-bit CRC
// that always catches one mistyped character and nearly always two swapped ones.
//
// Reading is forgiving the way people type: lower case is upper case, O reads as 0 and I or L as 1,
// and spaces, hyphens and underscores are ignored anywhere.
struct SeedCode {
    static constexpr std::string_view Alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    static constexpr int32_t Length = 8;

    enum class Error : int32_t {
        None = 0,
        Empty,         // nothing but separators
        TooShort,      // fewer than eight characters
        TooLong,       // more than eight characters
        BadCharacter,  // a character outside the alphabet (U, punctuation, a letter of another script…)
        BadCheck,      // eight good characters that are not a seed: a typo somewhere
    };

    struct Result {
        Error Err = Error::Empty;
        int32_t Seed = 0;
        std::string BadChar;  // the offending character (UTF-8) for BadCharacter
        bool Ok() const { return Err == Error::None; }
    };

    // "XXXX-XXXX".
    static std::string Format(int32_t seed);
    // The eight characters without the hyphen, for a text field.
    static std::string Plain(int32_t seed);
    static Result Parse(std::string_view text);
    // Why a text is not a seed, in the game's voice (empty for a good one).
    static std::string Explain(const Result& r, Language language = Language::Chinese);
    // Whether `c` (an ASCII byte) may be typed into a seed: the alphabet, its lower case, and the
    // forgiven look-alikes.
    static bool IsTypeable(char c);
    // The alphabet's character that a typed ASCII byte stands for (upper case, look-alikes resolved),
    // or '\0' when it stands for none.
    static char Canonical(char c);
    // Space, tab, hyphen and underscore: ignored wherever they are typed.
    static bool IsSeparator(char c);
    // The whole UTF-8 character that starts at byte `i` of `text` (a stray continuation byte alone).
    static std::string CharAt(std::string_view text, size_t i);
    // The 8-bit check of a seed.
    static uint32_t Check(uint32_t seedBits);
};

}  // namespace Halvane::Core
