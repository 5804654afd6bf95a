#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/persist/StoredValue.hpp"

namespace Halvane::WebLayer {

using Core::StoredValue;
using Core::StoredValues;

// The browser profile as one text, the value kept under one browser-storage key, so that one write
// commits a whole save. Line by line:
//
//   halvane-profile 1          the format's version
//   i <key> <integer>
//   f <key> <float>            nine significant digits: every float reads back as itself
//   t <key> <text>
//   end <number of value lines>
//
// Keys and texts are UTF-8; '%', spaces, control characters and bytes outside valid UTF-8 are written
// as %XX, so every byte of a key or a text comes back. The closing line catches a text cut short.
//
// A damaged text is read value by value: every line that can be read counts, one that cannot (a
// number that is none, a bad escape, a kind of its own) is passed over, so its value reads as the
// caller's default, and a line cut off at the end of a text cut short is no value at all. Integers
// beyond 32 bits are read (and written back) as they are; the store reads them as absent.
struct ProfileText {
    static constexpr int32_t Version = 1;

    enum class Verdict : int32_t {
        Ok,       // `values` holds the profile
        Damaged,  // cut short, edited or written by something else: `values` holds what could be read
        Newer,    // a later version of the game wrote it; this one must leave it alone (`values` empty)
    };

    static std::string Write(const StoredValues& values);
    static Verdict Read(std::string_view text, StoredValues& values);
};

}  // namespace Halvane::WebLayer
