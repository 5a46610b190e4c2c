/*
 * Serves HTTP with one I/O thread, the caller of Run, and a pool of workers for the handlers. A
 * connection reads and checks a header, reserves room for the body, reads it and posts the handler
 * to the pool; the reply is posted back and written on the I/O thread, then the next header is
 * read or the connection closes. Connections and their counters belong to the I/O thread and have
 * no lock. Routes, checks and limits have none either, so they are set before Run. Stopping lets
 * running handlers and replies finish before Run returns.
 */
#include "platform/net/HttpServer.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace engine::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Counts the bytes taken from the sockets without limiting them.
class CountingPolicy {
 public:
  explicit CountingPolicy(std::atomic<std::uint64_t>* counter) : _counter(counter) {}

 private:
  friend class beast::rate_policy_access;
  std::size_t available_read_bytes() const noexcept { return std::size_t(-1); }
  std::size_t available_write_bytes() const noexcept { return std::size_t(-1); }
  void transfer_read_bytes(std::size_t n) noexcept { _counter->fetch_add(n, std::memory_order_relaxed); }
  void transfer_write_bytes(std::size_t) noexcept {}
  void on_timer() noexcept {}
  std::atomic<std::uint64_t>* _counter;
};

using Stream = beast::basic_stream<tcp, asio::any_io_executor, CountingPolicy>;

// After a refusal with the body unread: what is discarded at most before the connection closes.
constexpr std::size_t LingerBytes = std::size_t{1} << 20;
constexpr std::size_t DrainBytes = std::size_t{16} << 10;
// Set once for the whole discarding, so a slow sender cannot stretch it.
constexpr std::chrono::seconds LingerTime{2};

std::string Lower(std::string s) {
  // tolower is undefined for negative values, which a plain char above 127 can have; hence
  // unsigned char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return std::string(s);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// application/x-www-form-urlencoded decoding of one query part.
std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      // "%2F" gives 2 * 16 + 15 = 47, a slash. An incomplete or wrong escape, as in "100%" or
      // "%zz", goes through unchanged below.
      out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Splits before unescaping, so that an encoded & or = stays part of the text. emplace keeps the
// first of equal names: "a=1&a=2&&b" gives a = "1" and b = "".
std::map<std::string, std::string> ParseQuery(std::string_view q) {
  std::map<std::string, std::string> out;
  while (!q.empty()) {
    const auto amp = q.find('&');
    const std::string_view part = q.substr(0, amp);
    q = amp == std::string_view::npos ? std::string_view() : q.substr(amp + 1);
    if (part.empty()) continue;
    const auto eq = part.find('=');
    out.emplace(Unescape(part.substr(0, eq)),
                eq == std::string_view::npos ? std::string() : Unescape(part.substr(eq + 1)));
  }
  return out;
}

// A literal IP address in canonical text, or nothing.
std::optional<std::string> CanonicalAddress(const std::string& text) {
  boost::system::error_code ec;
  auto address = asio::ip::make_address(Trim(text), ec);
  if (ec) return std::nullopt;
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
  return address.to_string();
}

}  // namespace

struct HttpServer::Impl {
  class Connection;

  HttpServerLimits limits;
  std::string trustedProxy;
  std::map<std::pair<std::string, std::string>, Handler> handlers;  // (method, path)
  std::map<std::pair<std::string, std::string>, HeaderCheck> headerChecks;
  std::map<std::string, bool> knownPaths;

  asio::io_context io{1};
  std::optional<tcp::acceptor> acceptor;
  asio::steady_timer acceptRetry{io};
  std::optional<asio::thread_pool> workers;

  // Owned by the I/O thread.
  std::unordered_set<std::shared_ptr<Connection>> connections;
  // Open connections per peer, without those of the trusted proxy; an entry goes when its count
  // reaches 0.
  std::unordered_map<std::string, std::size_t> perAddress;
  // Sum of what the open connections hold in `_reserved`.
  std::size_t bufferedBodyBytes = 0;
  bool stopping = false;
  // Keeps io.run going while nothing is pending, for instance when the last connection waits for
  // its handler.
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;

  std::atomic<std::uint64_t> bytesRead{0};
  // The size of `connections`, copied for threads that may not read the set.
  std::atomic<std::size_t> open{0};
  std::mutex runMutex;
  std::condition_variable runChanged;
  bool running = false;
  bool stopRequested = false;

  void Accept();
  void OnAccepted(tcp::socket socket);
  void Closed(const std::shared_ptr<Connection>& c);
  void Shutdown();
  void MaybeFinish();
};

// Kept alive by the server's set and by the completion handler of its current step. Steps follow
// one another on the I/O thread, so the fields need no lock.
class HttpServer::Impl::Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(Impl& server, tcp::socket socket, std::string peer, bool trusted)
      : _server(server),
        _stream(CountingPolicy(&server.bytesRead), std::move(socket)),
        _peer(std::move(peer)),
        _trusted(trusted) {}

  const std::string& peer() const { return _peer; }
  bool trusted() const { return _trusted; }

  void Start() { ReadHeader(); }

  // The server stops: idle and reading connections close now; a running handler finishes first.
  void Stop() {
    if (!_busy) Close();
  }

 private:
  void ReadHeader() {
    // A stop that came during the previous reply takes effect here.
    if (_server.stopping) return Close();
    // The parser is new for each request, while `_buffer` stays, since it can already hold the
    // start of the next one.
    _parser.emplace();
    _parser->header_limit(
        static_cast<std::uint32_t>(std::min<std::size_t>(_server.limits.maxHeaderBytes, UINT32_MAX)));
    _parser->body_limit(_server.limits.maxBodyBytes);
    // Also the longest an idle kept connection may wait for its next request.
    _stream.expires_after(_server.limits.headerTimeout);
    http::async_read_header(
        _stream, _buffer, *_parser,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHeader(ec); });
  }

  void OnHeader(beast::error_code ec) {
    if (ec == http::error::header_limit) return Refuse(431, "request header too large");
    if (ec == http::error::body_limit) return Refuse(413, "request body too large");
    // The client is gone or too slow, or the server closed the stream itself, so there is nobody
    // to answer. Errors not listed here get a 400.
    if (ec == beast::error::timeout || ec == http::error::end_of_stream || ec == asio::error::eof ||
        ec == asio::error::operation_aborted || ec == asio::error::connection_reset)
      return Close();
    if (ec) return Refuse(400, "malformed request");
    const auto& req = _parser->get();
    _version = req.version();
    // Bodies are taken only as sent: nothing is inflated here, so no small upload becomes a large one.
    const auto encoding = req.find(http::field::content_encoding);
    if (encoding != req.end() && Lower(Trim(std::string(encoding->value()))) != "identity")
      return Refuse(415, "compressed request bodies are not accepted");
    const auto transfer = req.find(http::field::transfer_encoding);
    if (transfer != req.end() && Lower(Trim(std::string(transfer->value()))) != "chunked")
      return Refuse(501, "only the chunked transfer coding is accepted");
    const std::string target(req.target());
    const std::string path = target.substr(0, target.find('?'));
    // Path before method: a known path with an unregistered method is 405, not 404.
    if (!_server.knownPaths.count(path)) return Refuse(404, "not found");
    if (!_server.handlers.count({std::string(req.method_string()), path}))
      return Refuse(405, "method not allowed");
    const std::pair<std::string, std::string> route{std::string(req.method_string()), path};
    if (auto check = _server.headerChecks.find(route); check != _server.headerChecks.end()) {
      // The check runs on the I/O thread, where the other connections wait for it, so it has to be
      // quick. It is given no body, and an answer from it ends the connection.
      std::optional<HttpServerResponse> early;
      try {
        early = check->second(*MakeRequest(false));
      } catch (const std::exception&) {
        return Refuse(500, "request check failed");
      }
      if (early) {
        if (early->dropConnection) return Close();
        return Write(early->status, std::move(early->body), early->contentType, early->headers, false);
      }
    }
    // The room for the body is taken before a byte of it is read.
    const auto length = _parser->content_length();
    const std::size_t room = length               ? static_cast<std::size_t>(*length)
                             : _parser->chunked() ? _server.limits.maxBodyBytes
                                                  : 0;
    // Exactly full is still accepted: with a limit of 100 and 90 taken, a body of 10 fits and one
    // of 11 gets 503.
    if (_server.bufferedBodyBytes + room > _server.limits.maxBufferedBodyBytes)
      return Refuse(503, "too many request bodies at once; try again later");
    _server.bufferedBodyBytes += room;
    _reserved = room;
    const auto expect = req.find(http::field::expect);
    // Such a client holds its body back until the interim reply arrives. That reply is a member
    // because the write reads from it until it completes.
    if (expect != req.end() && Lower(Trim(std::string(expect->value()))) == "100-continue" &&
        !_parser->is_done()) {
      _continue.emplace(http::status::continue_, req.version());
      _stream.expires_after(_server.limits.writeTimeout);
      return http::async_write(_stream, *_continue,
                               [self = shared_from_this()](beast::error_code e, std::size_t) {
                                 if (e) return self->Close();
                                 self->ReadBody();
                               });
    }
    ReadBody();
  }

  // Also used without a body: the parser is then done and the read completes at once.
  void ReadBody() {
    _stream.expires_after(_server.limits.bodyTimeout);
    http::async_read(_stream, _buffer, *_parser,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnBody(ec); });
  }

  void OnBody(beast::error_code ec) {
    if (ec == http::error::body_limit) return Refuse(413, "request body too large");
    if (ec == beast::error::timeout || ec == asio::error::operation_aborted || ec == asio::error::eof ||
        ec == http::error::partial_message || ec == asio::error::connection_reset)
      return Close();
    if (ec) return Refuse(400, "malformed request");
    Dispatch();
  }

  // The request as the handlers see it; the body moves out of the parser when `withBody`.
  std::shared_ptr<HttpServerRequest> MakeRequest(bool withBody) {
    auto& req = _parser->get();
    auto request = std::make_shared<HttpServerRequest>();
    request->method = std::string(req.method_string());
    const std::string target(req.target());
    const auto question = target.find('?');
    request->path = target.substr(0, question);
    if (question != std::string::npos)
      request->query = ParseQuery(std::string_view(target).substr(question + 1));
    // Lower-case names give handlers one spelling to look up; of a repeated header the first value
    // stays.
    for (const auto& field : req)
      request->headers.emplace(Lower(std::string(field.name_string())), std::string(field.value()));
    if (withBody) request->body = std::move(req.body());
    request->peerAddress = _peer;
    request->remoteAddress = _peer;
    // Any other peer could write what it likes into these headers, so they count only from the
    // proxy. Without a valid address in them the peer's own address stays.
    if (_trusted) {
      std::optional<std::string> forwarded;
      if (auto it = request->headers.find("x-real-ip"); it != request->headers.end())
        forwarded = CanonicalAddress(it->second);
      if (auto it = request->headers.find("x-forwarded-for"); !forwarded && it != request->headers.end())
        forwarded = CanonicalAddress(it->second.substr(it->second.rfind(',') + 1));
      if (forwarded) request->remoteAddress = *forwarded;
    }
    return request;
  }

  void Dispatch() {
    auto& req = _parser->get();
    auto request = MakeRequest(true);
    _keepAlive = req.keep_alive();
    // OnHeader has already found this route, so at() does not throw, and the map's elements stay
    // in place while the worker holds the reference.
    const Handler& handler = _server.handlers.at({request->method, request->path});
    // Tells Stop to leave this connection open until its reply is out.
    _busy = true;
    _stream.expires_never();
    asio::post(*_server.workers, [self = shared_from_this(), request, &handler] {
      HttpServerResponse out;
      try {
        out = handler(*request);
      } catch (const std::exception& e) {
        out = HttpServerResponse{};
        out.status = 500;
        out.contentType = "text/plain";
        out.body = e.what();
      }
      // Back to the I/O thread: the worker touches neither the stream nor the counters.
      asio::post(self->_server.io, [self, out = std::move(out)]() mutable { self->Reply(std::move(out)); });
    });
  }

  void Release() {
    // Both Reply and Close come here; zeroing `_reserved` keeps the second from giving the room
    // back again.
    _server.bufferedBodyBytes -= _reserved;
    _reserved = 0;
  }

  void Reply(HttpServerResponse out) {
    Release();
    if (out.dropConnection) return Close();
    Write(out.status, std::move(out.body), out.contentType, out.headers, _keepAlive && !_server.stopping);
  }

  // An answer from the server itself; the connection closes after it (the body may be unread).
  void Refuse(int status, const char* message) {
    Write(status, std::string(message) + "\n", "text/plain", {}, false);
  }

  void Write(int status, std::string body, const std::string& contentType,
             const std::vector<std::pair<std::string, std::string>>& headers, bool keepAlive) {
    // A member, because the write reads from it until it completes.
    _response.emplace();
    _response->version(_version);
    _response->result(static_cast<unsigned>(status));
    _response->set(http::field::content_type, contentType);
    for (const auto& [name, value] : headers)
      _response->set(name, value);
    _response->body() = std::move(body);
    _response->keep_alive(keepAlive);
    _response->prepare_payload();
    _stream.expires_after(_server.limits.writeTimeout);
    _busy = true;  // a reply being written is finished even when the server stops
    http::async_write(_stream, *_response,
                      [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                        // Cleared first, so that a stop during the discarding or the next read
                        // closes this connection at once.
                        self->_busy = false;
                        if (ec) return self->Close();
                        if (!keepAlive) return self->Linger();
                        self->ReadHeader();
                      });
  }

  // Closing with the body unread would reset the connection, and a client still sending may then
  // lose the reply it was sent. So the server half-closes and discards what still comes, for a
  // while and up to a bound, before it closes.
  void Linger() {
    // With the body read to its end there is nothing left to discard.
    if (!_parser || _parser->is_done() || _server.stopping) return Close();
    beast::error_code ignored;
    // Only the sending side: the client sees the end of the reply while its own bytes can still
    // come.
    _stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    _lingerLeft = LingerBytes;
    _drain = std::make_unique<char[]>(DrainBytes);
    _stream.expires_after(LingerTime);
    Drain();
  }

  void Drain() {
    _stream.async_read_some(asio::buffer(_drain.get(), DrainBytes),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              // With full reads of 16,384 bytes, 63 of them leave 16,384 of the
                              // 1,048,576; the 64th reaches the bound and closes.
                              if (ec || n >= self->_lingerLeft) return self->Close();
                              self->_lingerLeft -= n;
                              self->Drain();
                            });
  }

  void Close() {
    // An aborted operation still calls its handler, which ends up here again.
    if (_closed) return;
    _closed = true;
    Release();
    beast::error_code ignored;
    _stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    _stream.close();
    _server.Closed(shared_from_this());
  }

  Impl& _server;
  Stream _stream;
  beast::flat_buffer _buffer;
  std::optional<http::request_parser<http::string_body>> _parser;
  std::optional<http::response<http::empty_body>> _continue;
  std::optional<http::response<http::string_body>> _response;
  std::string _peer;
  bool _trusted;
  bool _keepAlive = false;
  unsigned _version = 11;
  bool _busy = false;
  bool _closed = false;
  std::size_t _reserved = 0;  // of the server's room for bodies
  std::size_t _lingerLeft = 0;
  std::unique_ptr<char[]> _drain;
};

void HttpServer::Impl::Accept() {
  acceptor->async_accept([this](beast::error_code ec, tcp::socket socket) {
    // `stopping` catches an accept that had succeeded just before the acceptor closed; its socket
    // closes with the parameter.
    if (ec == asio::error::operation_aborted || stopping) return;
    if (ec) {  // out of descriptors or the like: try again shortly, never stop serving
      acceptRetry.expires_after(std::chrono::milliseconds(50));
      acceptRetry.async_wait([this](beast::error_code e) {
        if (!e && !stopping) Accept();
      });
      return;
    }
    OnAccepted(std::move(socket));
    Accept();
  });
}

void HttpServer::Impl::OnAccepted(tcp::socket socket) {
  beast::error_code ec;
  const auto endpoint = socket.remote_endpoint(ec);
  // The client has left already; returning destroys the socket, which closes it, as in the
  // refusals below.
  if (ec) return;
  auto address = endpoint.address();
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
  std::string peer = address.to_string();
  // The proxy brings the connections of many clients, so only the total bound applies to it.
  const bool trusted = !trustedProxy.empty() && peer == trustedProxy;
  // Over a bound the connection is closed at once: it costs a descriptor for a moment, nothing more.
  if (connections.size() >= limits.maxConnections) return;
  if (!trusted && perAddress[peer] >= limits.maxConnectionsPerAddress) return;
  socket.set_option(tcp::no_delay(true), ec);
  auto c = std::make_shared<Connection>(*this, std::move(socket), peer, trusted);
  connections.insert(c);
  open.store(connections.size());
  if (!trusted) ++perAddress[peer];
  c->Start();
}

void HttpServer::Impl::Closed(const std::shared_ptr<Connection>& c) {
  // `c` is the caller's own pointer, not the set's element, so it is still valid after the erase.
  if (!connections.erase(c)) return;
  open.store(connections.size());
  if (!c->trusted()) {
    auto it = perAddress.find(c->peer());
    if (it != perAddress.end() && --it->second == 0) perAddress.erase(it);
  }
  MaybeFinish();
}

void HttpServer::Impl::Shutdown() {
  if (stopping) return;
  stopping = true;
  beast::error_code ignored;
  if (acceptor) acceptor->close(ignored);
  acceptRetry.cancel();
  auto all = connections;  // Stop may erase from the set
  for (const auto& c : all)
    c->Stop();
  // Needed when no connection is open, since Closed then never runs. Busy ones get here through
  // Closed, after their reply.
  MaybeFinish();
}

void HttpServer::Impl::MaybeFinish() {
  if (stopping && connections.empty()) keepRunning.reset();
}

HttpServer::HttpServer() : _impl(std::make_unique<Impl>()) {}

HttpServer::~HttpServer() {
  // Must not happen on a handler's thread or the one in Run: it would wait for itself.
  Stop();
  std::unique_lock lock(_impl->runMutex);
  _impl->runChanged.wait(lock, [this] { return !_impl->running; });
}

void HttpServer::SetMaxBodyBytes(std::size_t bytes) {
  _impl->limits.maxBodyBytes = bytes;
}

void HttpServer::SetLimits(const HttpServerLimits& limits) {
  _impl->limits = limits;
}

const HttpServerLimits& HttpServer::limits() const {
  return _impl->limits;
}

bool HttpServer::SetTrustedProxy(const std::string& address) {
  const auto canonical = CanonicalAddress(address);
  // An unreadable address leaves no proxy trusted and gives false; an empty one turns the trust
  // off and gives true.
  _impl->trustedProxy = canonical.value_or("");
  return canonical.has_value() || address.empty();
}

int HttpServer::DefaultWorkerThreads() {
  // hardware_concurrency may return 0, which gives -1 and so 8; 4 cores give 8 as well, 16 give
  // 15.
  return std::max(8, static_cast<int>(std::thread::hardware_concurrency()) - 1);
}

void HttpServer::CheckHeader(const std::string& method, const std::string& path, HeaderCheck check) {
  // A check alone does not open a route: OnHeader looks for a handler first.
  _impl->headerChecks[{method, path}] = std::move(check);
}

void HttpServer::Handle(const std::string& method, const std::string& path, Handler handler) {
  _impl->handlers[{method, path}] = std::move(handler);
  _impl->knownPaths[path] = true;
}

int HttpServer::Bind(const std::string& host, int port) {
  try {
    const tcp::endpoint endpoint(asio::ip::make_address(host), static_cast<unsigned short>(port));
    tcp::acceptor acceptor(_impl->io);
    acceptor.open(endpoint.protocol());
    // Lets a restarted server bind while connections of the previous one linger in TIME_WAIT.
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(asio::socket_base::max_listen_connections);
    // Port 0 lets the system choose, so the real port is asked for.
    const int bound = acceptor.local_endpoint().port();
    // Stored only after every step worked, so a failed call leaves an earlier acceptor in place.
    _impl->acceptor.emplace(std::move(acceptor));
    return bound;
  } catch (const std::exception&) {
    return -1;
  }
}

std::uint64_t HttpServer::bytesRead() const {
  return _impl->bytesRead.load();
}

std::size_t HttpServer::openConnections() const {
  return _impl->open.load();
}

void HttpServer::Run() {
  Impl& s = *_impl;
  {
    std::lock_guard lock(s.runMutex);
    // `stopRequested` is never cleared: a stopped server does not run again, and a Stop before Run
    // is not lost.
    if (s.stopRequested || !s.acceptor || s.running) return;
    s.running = true;
  }
  const int workers = s.limits.workerThreads > 0 ? s.limits.workerThreads : DefaultWorkerThreads();
  s.workers.emplace(static_cast<std::size_t>(workers));
  s.keepRunning.emplace(s.io.get_executor());
  // Posted, so that the first accept starts on the I/O thread; if a stop got in before it,
  // `stopping` ends it.
  asio::post(s.io, [&s] { s.Accept(); });
  s.io.run();
  s.workers->join();  // handlers finished; their replies could no longer be written
  {
    std::lock_guard lock(s.runMutex);
    s.running = false;
  }
  s.runChanged.notify_all();
}

void HttpServer::Stop() {
  Impl& s = *_impl;
  {
    std::lock_guard lock(s.runMutex);
    s.stopRequested = true;
    // There is no loop to tell; the flag alone makes a later Run return.
    if (!s.running) return;
  }
  // Posted, because Shutdown works on what the I/O thread owns. Stop returns without waiting for
  // it.
  asio::post(s.io, [&s] { s.Shutdown(); });
}

}  // namespace engine::net
