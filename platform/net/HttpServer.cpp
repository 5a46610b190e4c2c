/*
 * Wraps an httplib server: Handle registers routes, Bind claims the port, and Run then blocks
 * serving requests until Stop is called, for instance from another thread.
 */
#include "platform/net/HttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

namespace engine::net {

struct HttpServer::Impl {
  httplib::Server server;
};

HttpServer::HttpServer() : _impl(std::make_unique<Impl>()) {
  _impl->server.set_read_timeout(10, 0);
  _impl->server.set_write_timeout(10, 0);
}

HttpServer::~HttpServer() {
  Stop();
}

void HttpServer::SetMaxBodyBytes(std::size_t bytes) {
  _impl->server.set_payload_max_length(bytes);
}

void HttpServer::Handle(const std::string& method, const std::string& path, Handler handler) {
  // httplib serves requests from a thread pool, so one handler can be running several times at
  // once.
  auto adapter = [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
    HttpServerRequest r;
    r.method = req.method;
    r.path = req.path;
    r.body = req.body;
    r.remoteAddress = req.remote_addr;
    for (const auto& [k, v] : req.params)
      r.query.emplace(k, v);
    for (const auto& [k, v] : req.headers) {
      // HTTP header names are case-insensitive; lower case gives handlers one spelling to look up,
      // so Content-Type arrives as content-type.
      std::string name = k;
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      r.headers.emplace(std::move(name), v);
    }
    HttpServerResponse out = handler(r);
    if (out.dropConnection) {
      // A content provider that fails makes the server close the connection with nothing sent.
      res.set_content_provider(1, "text/plain",
                               [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
      return;
    }
    res.status = out.status;
    res.set_content(out.body, out.contentType.c_str());
  };
  if (method == "POST")
    _impl->server.Post(path, adapter);
  else
    _impl->server.Get(path, adapter);
}

int HttpServer::Bind(const std::string& host, int port) {
  // Port 0 lets the system choose a free port; the result is the port in use, or -1 when binding
  // fails.
  if (port == 0) return _impl->server.bind_to_any_port(host.c_str());
  return _impl->server.bind_to_port(host.c_str(), port) ? port : -1;
}

void HttpServer::Run() {
  _impl->server.listen_after_bind();
}

void HttpServer::Stop() {
  _impl->server.stop();
}

}  // namespace engine::net
