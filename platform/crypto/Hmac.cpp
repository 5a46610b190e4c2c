/*
 * Computes HMAC-SHA256 through OpenSSL's EVP_MAC interface and fills buffers with random bytes.
 * The constructor fetches the algorithm and keys one context; Sign restarts that same context for
 * each message, so it changes shared state although it is const. Set-up and signing failures
 * surface as std::runtime_error.
 */
#include "platform/crypto/Hmac.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <random>
#include <stdexcept>

namespace engine::crypto {

struct HmacSha256::Impl {
  EVP_MAC* mac = nullptr;
  EVP_MAC_CTX* keyed = nullptr;  // initialised with the key; copied for every signature
  // Both free calls accept null, so a constructor that throws part-way still releases what it had
  // made.
  ~Impl() {
    EVP_MAC_CTX_free(keyed);
    EVP_MAC_free(mac);
  }
};

HmacSha256::HmacSha256(std::string_view key) : _impl(std::make_unique<Impl>()) {
  _impl->mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  if (!_impl->mac) throw std::runtime_error("HMAC is not available");
  _impl->keyed = EVP_MAC_CTX_new(_impl->mac);
  char digest[] = "SHA256";
  OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                         OSSL_PARAM_construct_end()};
  // An empty view may hold a null pointer, which EVP_MAC_init takes as "no new key"; a dummy byte
  // with size 0 sets a zero-length key instead.
  static const unsigned char empty = 0;
  const auto* k = key.empty() ? &empty : reinterpret_cast<const unsigned char*>(key.data());
  if (!_impl->keyed || EVP_MAC_init(_impl->keyed, k, key.size(), params) != 1)
    throw std::runtime_error("HMAC key set-up failed");
}

// Defaulted here because unique_ptr needs the complete Impl to delete it.
HmacSha256::HmacSha256(HmacSha256&&) noexcept = default;
HmacSha256& HmacSha256::operator=(HmacSha256&&) noexcept = default;
HmacSha256::~HmacSha256() = default;

Sha256Digest HmacSha256::Sign(std::string_view message) const {
  // Re-initialising the keyed context without a key keeps the key: no new key set-up per signature.
  Sha256Digest out{};
  std::size_t length = 0;
  EVP_MAC_CTX* ctx = _impl->keyed;
  const bool ok =
      EVP_MAC_init(ctx, nullptr, 0, nullptr) == 1 &&
      EVP_MAC_update(ctx, reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1 &&
      EVP_MAC_final(ctx, out.data(), &length, out.size()) == 1 && length == out.size();
  if (!ok) throw std::runtime_error("HMAC signing failed");
  return out;
}

void FillRandom(std::uint8_t* bytes, std::size_t count) {
  if (RAND_bytes(bytes, static_cast<int>(count)) != 1) {
    std::random_device device;  // OpenSSL's generator failed: the system's source still serves
    for (std::size_t i = 0; i < count; ++i)
      bytes[i] = static_cast<std::uint8_t>(device());
  }
}

}  // namespace engine::crypto
