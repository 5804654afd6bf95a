#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Halvane::Server {

// Standard base64 (RFC 4648 alphabet with + and /, "=" padding), as JSON carries replay files.
std::string Base64Encode(std::span<const uint8_t> bytes);
// Strict: the length a multiple of 4, padding only at the end, no whitespace, the unused bits of the
// last group zero (so every text has one meaning). Nothing on any fault or when the result would be
// longer than maxBytes.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text, size_t maxBytes);

}  // namespace Halvane::Server
