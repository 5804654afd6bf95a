#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Halvane::Core {

// What one key of the profile holds. As the store contract says, an integer, a float and a text may
// stand under the same key side by side.
//
// The game writes 32-bit integers and floats; the fields are wider so that a value someone else put
// there (a database tool, an edited file) is kept exactly as it was when another kind of the same key
// is written. Such an integer reads as absent (ISaveStore::GetInt gives the caller's default); such a
// float reads as the float nearest to it (an infinity beyond float's range).
struct StoredValue {
    bool HasInt = false;
    bool HasFloat = false;
    bool HasText = false;
    int64_t Int = 0;
    double Float = 0.0;
    std::string Text;

    bool Empty() const { return !HasInt && !HasFloat && !HasText; }
    bool operator==(const StoredValue&) const = default;
};

// The values of a profile by key; std::less<> lets a string_view find a key without a copy.
using StoredValues = std::map<std::string, StoredValue, std::less<>>;

}  // namespace Halvane::Core
