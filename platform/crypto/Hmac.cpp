/*
 * Signs messages with HMAC-SHA256 through OpenSSL and supplies helpers for hex text, comparison
 * and random ids. The constructor loads the key into one context that each Sign restarts, so
 * signing changes shared state even though it is const. Both SignHex and RandomUuid write their
 * bytes through ToHex.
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
  // A null key pointer would tell EVP_MAC_init that no key is being given, so an empty key points
  // at a real byte with length 0.
  static const unsigned char empty = 0;
  const auto* k = key.empty() ? &empty : reinterpret_cast<const unsigned char*>(key.data());
  if (!_impl->keyed || EVP_MAC_init(_impl->keyed, k, key.size(), params) != 1)
    throw std::runtime_error("HMAC key set-up failed");
}

HmacSha256::HmacSha256(HmacSha256&&) noexcept = default;
HmacSha256& HmacSha256::operator=(HmacSha256&&) noexcept = default;
HmacSha256::~HmacSha256() = default;

Sha256Digest HmacSha256::Sign(std::string_view message) const {
  // Re-initialising the keyed context without a key keeps the key: no new key set-up per signature.
  Sha256Digest out{};
  std::size_t length = 0;
  EVP_MAC_CTX* ctx = _impl->keyed;
  // The chain must run init, update and final in this order; a length other than 32 bytes also
  // counts as failure.
  const bool ok =
      EVP_MAC_init(ctx, nullptr, 0, nullptr) == 1 &&
      EVP_MAC_update(ctx, reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1 &&
      EVP_MAC_final(ctx, out.data(), &length, out.size()) == 1 && length == out.size();
  if (!ok) throw std::runtime_error("HMAC signing failed");
  return out;
}

std::string HmacSha256::SignHex(std::string_view message) const {
  return ToHex(Sign(message), false);
}

std::string ToHex(const std::uint8_t* bytes, std::size_t count, bool upperCase) {
  const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out(count * 2, '0');
  for (std::size_t i = 0; i < count; ++i) {
    out[2 * i] = digits[bytes[i] >> 4];
    out[2 * i + 1] = digits[bytes[i] & 0xf];
  }
  return out;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // OR gathers the differences without an early exit, so the loop visits every byte wherever a
  // mismatch lies.
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::string RandomUuid() {
  std::uint8_t b[16];
  if (RAND_bytes(b, sizeof b) != 1) {
    std::random_device device;  // OpenSSL's generator failed: the system's source still serves
    for (auto& x : b)
      x = static_cast<std::uint8_t>(device());
  }
  // Version 4 goes in the high half and the low random bits stay: 0xab becomes 0x4b. The next line
  // forces the top two bits to 10, so 0xff becomes 0xbf.
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);
  const std::string hex = ToHex(b, sizeof b, false);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20, 12);
}

}  // namespace engine::crypto
