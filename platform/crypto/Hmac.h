#pragma once
// HMAC-SHA256 (RFC 2104) on OpenSSL (Nettle in the web build), with a reusable key context: signing many
// texts with the same key needs no new key set-up. One signer serves one thread at a time.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine::crypto {

using Sha256Digest = std::array<std::uint8_t, 32>;

class HmacSha256 {
 public:
  // `key` as raw bytes (the UTF-8 bytes of a text key).
  explicit HmacSha256(std::string_view key);
  HmacSha256(HmacSha256&&) noexcept;
  HmacSha256& operator=(HmacSha256&&) noexcept;
  ~HmacSha256();

  Sha256Digest Sign(std::string_view message) const;
  // Lower-case hexadecimal signature, 64 digits.
  std::string SignHex(std::string_view message) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

// Two hexadecimal digits per byte, in order.
std::string ToHex(const std::uint8_t* bytes, std::size_t count, bool upperCase);
inline std::string ToHex(const Sha256Digest& digest, bool upperCase) {
  return ToHex(digest.data(), digest.size(), upperCase);
}
// Compares two texts in time independent of where they differ (for signature checks).
bool ConstantTimeEquals(std::string_view a, std::string_view b);

// Random bytes from the crypto library's generator (the system's where that fails).
void FillRandom(std::uint8_t* bytes, std::size_t count);

// A random version-4 UUID, 36 characters, lower case with hyphens.
std::string RandomUuid();

}  // namespace engine::crypto
