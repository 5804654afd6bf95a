#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Halvane::Core {

// The bits of one value read as another type of the same size (what std::bit_cast does; the web
// toolchain's standard library does not have it yet).
template <typename To, typename From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From), "BitCast needs two types of the same size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>, "BitCast copies bytes");
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}

// The exact bits of a float, for hashing and journals.
inline uint32_t FloatBits(float v) { return BitCast<uint32_t>(v); }

}  // namespace Halvane::Core
