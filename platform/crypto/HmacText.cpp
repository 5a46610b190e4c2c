// The parts of the signer that need no crypto library: hexadecimal texts, comparison, UUIDs.
#include "platform/crypto/Hmac.h"

namespace engine::crypto {

std::string HmacSha256::SignHex(std::string_view message) const {
  return ToHex(Sign(message), false);
}

std::string ToHex(const std::uint8_t* bytes, std::size_t count, bool upperCase) {
  const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out(count * 2, '0');
  for (std::size_t i = 0; i < count; ++i) {
    // High nibble first: 0xAF gives 'a' then 'f' in lower case.
    out[2 * i] = digits[bytes[i] >> 4];
    out[2 * i + 1] = digits[bytes[i] & 0xf];
  }
  return out;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  // Unequal lengths return at once, so only the position of a difference stays hidden, not the
  // length.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // ORs every byte's difference together without an early exit.
  for (std::size_t i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::string RandomUuid() {
  std::uint8_t b[16];
  FillRandom(b, sizeof b);
  // Puts version 4 in the high nibble: 0xAB becomes 0x4B.
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);
  // Sets the top two bits to 10, the RFC variant: 0xFF becomes 0xBF.
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);
  const std::string hex = ToHex(b, sizeof b, false);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20, 12);
}

}  // namespace engine::crypto
