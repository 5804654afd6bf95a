#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace Halvane::Core {

// Standard base64 (the RFC 4648 alphabet with '+' and '/', '=' padding): how a submission's JSON
// carries the replay's bytes.
void AppendBase64(std::string& out, std::span<const uint8_t> bytes);

}  // namespace Halvane::Core
