// HMAC-SHA256 on Nettle, for the web build (OpenSSL's libcrypto is not built there).
#include <nettle/hmac.h>
#include <sys/random.h>

#include <algorithm>
#include <stdexcept>

#include "platform/crypto/Hmac.h"

namespace engine::crypto {

struct HmacSha256::Impl {
  hmac_sha256_ctx keyed{};  // set with the key; copied for every signature
};

HmacSha256::HmacSha256(std::string_view key) : _impl(std::make_unique<Impl>()) {
  hmac_sha256_set_key(&_impl->keyed, key.size(), reinterpret_cast<const std::uint8_t*>(key.data()));
}

HmacSha256::HmacSha256(HmacSha256&&) noexcept = default;
HmacSha256& HmacSha256::operator=(HmacSha256&&) noexcept = default;
HmacSha256::~HmacSha256() = default;

Sha256Digest HmacSha256::Sign(std::string_view message) const {
  hmac_sha256_ctx ctx = _impl->keyed;
  hmac_sha256_update(&ctx, message.size(), reinterpret_cast<const std::uint8_t*>(message.data()));
  Sha256Digest out{};
  hmac_sha256_digest(&ctx, out.size(), out.data());
  return out;
}

void FillRandom(std::uint8_t* bytes, std::size_t count) {
  // getentropy serves at most 256 bytes a call (the browser's crypto.getRandomValues here).
  for (std::size_t done = 0; done < count;) {
    const std::size_t n = std::min<std::size_t>(256, count - done);
    if (getentropy(bytes + done, n) != 0) throw std::runtime_error("no random source");
    done += n;
  }
}

}  // namespace engine::crypto
