#pragma once
// A small HTTP/1.1 server (for the telemetry collector and tests): handlers per method and path,
// bound to one address. Connections are read on one event-driven I/O thread with deadlines and
// size limits, so slow or idle clients hold no worker; complete requests run on a worker pool.
// Compressed bodies are refused before they are read, so nothing is ever inflated unchecked.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::net {

struct HttpServerRequest {
  std::string method;
  std::string path;
  std::string body;
  std::map<std::string, std::string> query;
  std::map<std::string, std::string> headers;  // names in lower case
  // The client: the TCP peer, or the address a trusted proxy forwarded (see SetTrustedProxy).
  std::string remoteAddress;
  std::string peerAddress;  // the TCP peer itself
  std::string Header(const std::string& lowerCaseName) const {
    auto it = headers.find(lowerCaseName);
    return it == headers.end() ? std::string() : it->second;
  }
};

struct HttpServerResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;  // extra reply headers
  // Close the connection without any reply (after the request was read).
  bool dropConnection = false;
};

struct HttpServerLimits {
  std::size_t maxBodyBytes = std::size_t{16} << 20;    // in any transfer form; longer bodies get 413
  std::size_t maxHeaderBytes = std::size_t{16} << 10;  // request line and fields; more gets 431
  // The whole header must arrive within this time after the connection opens or the previous reply
  // ends (a client that drips bytes gains nothing); the whole body within bodyTimeout after it.
  std::chrono::milliseconds headerTimeout{10'000};
  std::chrono::milliseconds bodyTimeout{60'000};
  std::chrono::milliseconds writeTimeout{10'000};
  std::size_t maxConnections = 4096;          // open at once; more are closed when accepted
  std::size_t maxConnectionsPerAddress = 64;  // per TCP peer address (a trusted proxy is exempt)
  // Request bodies being read or handled at once, all connections together (a chunked body counts
  // as maxBodyBytes); a request that would pass it gets 503 before its body is read.
  std::size_t maxBufferedBodyBytes = std::size_t{512} << 20;
  int workerThreads = 0;  // handlers at once; 0: max(8, cores - 1)
};

class HttpServer {
 public:
  using Handler = std::function<HttpServerResponse(const HttpServerRequest&)>;
  using HeaderCheck = std::function<std::optional<HttpServerResponse>(const HttpServerRequest&)>;

  HttpServer();
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // `method` is "GET", "POST", "OPTIONS", …; `path` is matched exactly (the query is split off).
  void Handle(const std::string& method, const std::string& path, Handler handler);
  // Runs on the I/O thread as soon as the header of such a request is in (the request's body still
  // empty): a reply it returns is sent at once and the body is never read. For quick checks such as
  // a signature; keep it short, it holds up every connection while it runs.
  void CheckHeader(const std::string& method, const std::string& path, HeaderCheck check);
  // Largest accepted request body in bytes (longer ones get 413).
  void SetMaxBodyBytes(std::size_t bytes);
  void SetLimits(const HttpServerLimits& limits);  // before Bind
  const HttpServerLimits& limits() const;
  // Requests whose TCP peer is this address take their client address from X-Real-IP (or the last
  // X-Forwarded-For entry); from any other peer those headers are ignored. Empty: trust nobody.
  // Returns false (and trusts nobody) when `address` is no IP address.
  bool SetTrustedProxy(const std::string& address);
  // Binds to `host`:`port` (0 picks a free port); returns the bound port, or -1 on failure.
  int Bind(const std::string& host, int port);
  // Serves until Stop (blocking; run it on a thread of its own). After Stop it stops accepting,
  // finishes the requests whose handlers are running, writes their replies, then returns.
  void Run();
  void Stop();

  // Bytes read from all connections so far, and connections open now (for tests and metrics).
  std::uint64_t bytesRead() const;
  std::size_t openConnections() const;

  // max(8, cores - 1), the default number of workers.
  static int DefaultWorkerThreads();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine::net
