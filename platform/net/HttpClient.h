#pragma once
// HTTP requests that the game starts and then polls once per frame, never waiting on them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::net {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

struct HttpResponse {
  // 0 when no reply arrived (then `error` says why).
  int status = 0;
  std::string body;
  std::string error;
};

// Longest reply body a transfer keeps: the game's server answers with a few bytes of JSON. A longer
// reply ends the transfer as failed (status 0, `error` says why) instead of filling the memory.
inline constexpr std::size_t MaxResponseBodyBytes = 1u << 20;

struct HttpTimeouts {
  int connectMilliseconds = 5000;
  int totalMilliseconds = 30000;
};

class HttpClient {
 public:
  using RequestId = std::uint64_t;
  virtual ~HttpClient() = default;
  // Starts a transfer; the id is never 0.
  virtual RequestId Start(HttpRequest request) = 0;
  // Moves the transfers on; the result once `id` has completed (then the id is forgotten).
  virtual std::optional<HttpResponse> Poll(RequestId id) = 0;
  // Abandons one transfer or all of them (shutdown); their results are never reported.
  virtual void Cancel(RequestId id) = 0;
  virtual void CancelAll() = 0;
};

// libcurl's multi interface: transfers advance without blocking whenever any of them is polled.
std::unique_ptr<HttpClient> CreateCurlHttpClient(HttpTimeouts timeouts);
// The platform's own client: libcurl on the desktop, the browser's fetch in the web build (where the
// browser's CORS rules apply: the server must allow the page's origin).
std::unique_ptr<HttpClient> CreatePlatformHttpClient(HttpTimeouts timeouts);

}  // namespace engine::net
