#pragma once
// Keep-alive HTTP/1.1 client connections driven by one event loop on the caller's thread, in plain
// text or over TLS, for tools that play many clients at once (the collector's load generator). Each
// connection carries one request at a time and opens itself again when the server closed it. Over TLS
// the server's certificate is always verified, against the given CA certificates and the expected
// server name; there is no way to turn that off.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/net/HttpClient.h"

namespace engine::net {

// A bad target or unusable TLS settings (an unreadable CA file, a host that is no address).
class HttpConnectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TlsClientOptions {
  std::string caFile;      // PEM: the certificates a server's chain must lead to
  std::string serverName;  // must match the certificate (DNS name or IP address); empty: the host
};

struct HttpTarget {
  std::string host = "127.0.0.1";  // a literal IP address
  int port = 0;
  std::optional<TlsClientOptions> tls;  // https when set
};

class HttpEventLoop {
 public:
  HttpEventLoop();
  ~HttpEventLoop();
  HttpEventLoop(const HttpEventLoop&) = delete;
  HttpEventLoop& operator=(const HttpEventLoop&) = delete;

  // Runs `work` on the loop after `delay`.
  void After(std::chrono::milliseconds delay, std::function<void()> work);
  // Runs the loop's work until none is left (no request, no timer) or Stop is called.
  void Run();
  // Ends Run soon; pending requests and timers are dropped without their callbacks.
  void Stop();

 private:
  friend class HttpConnection;
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

class HttpConnection {
 public:
  using Done = std::function<void(HttpResponse)>;

  // Throws HttpConnectionError for a host that is no IP address or TLS settings that cannot be used.
  HttpConnection(HttpEventLoop& loop, HttpTarget target, HttpTimeouts timeouts);
  // Closes the connection; the callback of a request in flight is never called.
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  // Sends `request` (its url is the request target, e.g. "/events") and calls `done` on the loop with
  // the reply, or with status 0 and `error` saying why none came: no connection, a failed TLS
  // verification, a time-out (timeouts.totalMilliseconds from here), a reply over
  // MaxResponseBodyBytes. A request on a reused connection that the server had closed meanwhile is
  // sent once more on a new one. One request at a time: Send again only after `done`.
  void Send(HttpRequest request, Done done);

 private:
  struct Impl;
  std::shared_ptr<Impl> _impl;
};

}  // namespace engine::net
