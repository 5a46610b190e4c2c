#pragma once
// A small threaded HTTP server (for the telemetry collector and tests): handlers per method and
// path, bound to one address. Handlers run on the server's worker threads.

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine::net {

struct HttpServerRequest {
  std::string method;
  std::string path;
  std::string body;
  std::map<std::string, std::string> query;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string remoteAddress;
  std::string Header(const std::string& lowerCaseName) const {
    auto it = headers.find(lowerCaseName);
    return it == headers.end() ? std::string() : it->second;
  }
};

struct HttpServerResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  // Close the connection without any reply (after the request was read).
  bool dropConnection = false;
};

class HttpServer {
 public:
  using Handler = std::function<HttpServerResponse(const HttpServerRequest&)>;

  HttpServer();
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  void Handle(const std::string& method, const std::string& path, Handler handler);
  // Largest accepted request body in bytes (longer ones get 413).
  void SetMaxBodyBytes(std::size_t bytes);
  // Binds to `host`:`port` (0 picks a free port); returns the bound port, or -1 on failure.
  int Bind(const std::string& host, int port);
  // Serves until Stop (blocking; run it on a thread of its own).
  void Run();
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine::net
