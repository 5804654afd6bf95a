#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Halvane::WebLayer {

// What one key of the profile holds: as in every store of the game, an integer, a float and a text
// may stand under the same key side by side.
struct StoredValue {
    bool HasInt = false;
    bool HasFloat = false;
    bool HasText = false;
    int32_t Int = 0;
    float Float = 0.0f;
    std::string Text;

    bool Empty() const { return !HasInt && !HasFloat && !HasText; }
    bool operator==(const StoredValue&) const = default;
};
using StoredValues = std::map<std::string, StoredValue, std::less<>>;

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
struct ProfileText {
    static constexpr int32_t Version = 1;

    enum class Verdict : int32_t {
        Ok,       // `values` holds the profile
        Damaged,  // not a profile of any version: cut short, edited or written by something else
        Newer,    // a later version of the game wrote it; this one must leave it alone
    };

    static std::string Write(const StoredValues& values);
    // On anything but Ok, `values` is left empty.
    static Verdict Read(std::string_view text, StoredValues& values);
};

}  // namespace Halvane::WebLayer
