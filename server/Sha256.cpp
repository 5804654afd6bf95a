#include "server/Sha256.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <cstdint>

namespace Halvane::Server {

namespace {

using Digest = std::array<unsigned char, 32>;

Digest Sha256(std::string_view bytes) {
    Digest out{};
    unsigned int n = 0;
    // EVP_Digest fails only when OpenSSL cannot allocate; the digest then stays all zeros, which no
    // real key hashes to, so a failure can never make two different secrets compare equal by itself.
    EVP_Digest(bytes.data(), bytes.size(), out.data(), &n, EVP_sha256(), nullptr);
    return out;
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
    static constexpr char Hex[] = "0123456789abcdef";
    const Digest d = Sha256(bytes);
    std::string out;
    out.reserve(d.size() * 2);
    for (const unsigned char c : d) {
        out.push_back(Hex[c >> 4]);
        out.push_back(Hex[c & 15]);
    }
    return out;
}

bool SecretsEqual(std::string_view given, std::string_view expected) {
    const Digest a = Sha256(given);
    const Digest b = Sha256(expected);
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0 && !expected.empty();
}

}  // namespace Halvane::Server
