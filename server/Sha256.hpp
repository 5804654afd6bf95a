#pragma once
#include <string>
#include <string_view>

namespace Halvane::Server {

// SHA-256 of the bytes as 64 lower-case hex digits (OpenSSL's EVP digest). Player keys are stored only
// as this hash: a key is 32 random bytes, so a plain hash cannot be turned back by guessing.
std::string Sha256Hex(std::string_view bytes);

// Equal texts, compared in time that does not depend on where they differ or how long they are: both
// are hashed first and the digests compared with CRYPTO_memcmp. For the operator token.
bool SecretsEqual(std::string_view given, std::string_view expected);

}  // namespace Halvane::Server
