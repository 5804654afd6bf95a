#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace Halvane::Fuzz {

// Reads a fuzz input front to back; past the end every read gives zeros, so any input is usable.
class FuzzBytes {
public:
    FuzzBytes(const uint8_t* data, size_t size) : _data(data), _size(size) {}

    bool Empty() const { return _pos >= _size; }
    size_t Left() const { return _size - _pos; }

    uint8_t U8() { return _pos < _size ? _data[_pos++] : 0; }
    uint16_t U16() { return static_cast<uint16_t>(U8() | (U8() << 8)); }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8()) << (8 * i);
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    // Any bit pattern: NaN, infinities and subnormals included.
    float F32() {
        const uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    bool Bit() { return (U8() & 1u) != 0; }
    // A text of up to 255 bytes (length first).
    std::string Text() {
        const size_t n = U8();
        std::string s;
        for (size_t i = 0; i < n && !Empty(); ++i) s.push_back(static_cast<char>(U8()));
        return s;
    }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _pos = 0;
};

}  // namespace Halvane::Fuzz
