/*
 * Sends HTTP/1.1 requests over a kept-open plain or TLS socket, as a chain of asynchronous steps
 * on the event loop's thread: connect and handshake when no connection is open, write, read the
 * header, read the body, report. Success and failure both end in Finish, which hands the reply to
 * the caller's callback. The steps share ownership of the connection state, so it can outlive the
 * object the caller destroyed, and a generation number tells them whether their attempt still
 * counts. One deadline, set when the request starts, spans a resend too.
 */
#include "platform/net/HttpConnection.h"

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <utility>

namespace engine::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

struct HttpEventLoop::Impl {
  asio::io_context io{1};
  // One TLS context per CA file: loading the certificates once serves every connection.
  std::map<std::string, std::shared_ptr<ssl::context>> tls;

  // The slot stays null when loading throws, so a later call with the same file tries again. Once
  // loaded, later changes to the file are not seen.
  std::shared_ptr<ssl::context> TlsContext(const std::string& caFile) {
    auto& slot = tls[caFile];
    if (slot) return slot;
    auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
    SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
    context->set_verify_mode(ssl::verify_peer | ssl::verify_fail_if_no_peer_cert);
    if (!std::ifstream(caFile))
      throw HttpConnectionError("cannot read the CA certificates in " + caFile + ": " + std::strerror(errno));
    boost::system::error_code ec;
    context->load_verify_file(caFile, ec);
    if (ec) throw HttpConnectionError("cannot use the CA certificates in " + caFile + ": " + ec.message());
    slot = context;
    return slot;
  }
};

HttpEventLoop::HttpEventLoop() : _impl(std::make_unique<Impl>()) {}
HttpEventLoop::~HttpEventLoop() = default;

void HttpEventLoop::After(std::chrono::milliseconds delay, std::function<void()> work) {
  // The timer is owned by its own handler, which keeps it alive until it fires.
  auto timer = std::make_shared<asio::steady_timer>(_impl->io, delay);
  timer->async_wait([timer, work = std::move(work)](const boost::system::error_code& ec) {
    if (!ec) work();
  });
}

void HttpEventLoop::Run() {
  // A loop that ran out of work or was stopped stays stopped; without restart the next run would
  // return at once.
  _impl->io.restart();
  _impl->io.run();
}

void HttpEventLoop::Stop() {
  _impl->io.stop();
}

// Holds a reference to the loop's io_context, so the loop must outlive the connection.
struct HttpConnection::Impl : std::enable_shared_from_this<Impl> {
  asio::io_context& io;
  tcp::endpoint endpoint;
  std::string hostHeader;
  std::string serverName;  // TLS only
  bool serverNameIsAddress = false;
  std::shared_ptr<ssl::context> tls;
  HttpTimeouts timeouts;

  std::optional<beast::tcp_stream> plain;
  std::optional<beast::ssl_stream<beast::tcp_stream>> secure;
  bool open = false;
  bool cancelled = false;
  beast::flat_buffer buffer;
  http::request<http::string_body> request;
  std::optional<http::response_parser<http::string_body>> parser;
  Done done;
  Clock::time_point deadline;
  bool reused = false;           // the request went out on a connection that had served one before
  bool resent = false;           // and was sent once more on a fresh one
  std::uint64_t generation = 0;  // bumped per attempt: completions of an abandoned one are ignored

  Impl(asio::io_context& context, HttpTimeouts t) : io(context), timeouts(t) {}

  beast::tcp_stream& Lowest() { return secure ? beast::get_lowest_layer(*secure) : *plain; }

  template <class F>
  void WithStream(F&& f) {
    if (secure)
      f(*secure);
    else
      f(*plain);
  }

  // Closes the socket; the stream objects stay until the next connection replaces them, since an
  // operation still pending on them (a connection given up mid-request) completes only later.
  void Close() {
    if (plain || secure) {
      beast::error_code ignored;
      Lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
      Lowest().close();
    }
    open = false;
    // Bytes left from the old connection must not be taken for the start of the next reply.
    buffer.consume(buffer.size());
  }

  void Start(HttpRequest r, Done callback) {
    request = {};
    request.version(11);
    request.method_string(r.method);
    request.target(r.url);
    request.set(http::field::host, hostHeader);
    // A header with an empty value is left out. set replaces, so a repeated name keeps its last
    // value, and a Host given here wins over the one above.
    for (const auto& [name, value] : r.headers)
      if (!value.empty()) request.set(name, value);
    request.body() = std::move(r.body);
    request.keep_alive(true);
    // Derives Content-Length from the body, so the body has to be in place first.
    request.prepare_payload();
    done = std::move(callback);
    parser.reset();  // nothing of this request's reply read yet
    deadline = Clock::now() + std::chrono::milliseconds(timeouts.totalMilliseconds);
    resent = false;
    if (open) {
      reused = true;
      Write();
    } else {
      reused = false;
      Connect();
    }
  }

  void Connect() {
    Close();
    // From here on, completions of an earlier attempt carry an old number and return without
    // touching the new stream.
    const std::uint64_t attempt = ++generation;
    if (tls) {
      secure.emplace(io, *tls);
      // OpenSSL checks an IP address and a DNS name through different calls. Only a DNS name is
      // also sent in the handshake, so that a server with several certificates can choose.
      SSL* handle = secure->native_handle();
      // The certificate must name the server: without that check any certificate of the CA would do.
      const bool named = serverNameIsAddress
                             ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(handle), serverName.c_str()) == 1
                             : SSL_set_tlsext_host_name(handle, serverName.c_str()) == 1 &&
                                   SSL_set1_host(handle, serverName.c_str()) == 1;
      if (!named) {
        // Posted, so that the callback never runs inside Send itself.
        asio::post(io, [self = shared_from_this(), attempt] {
          if (!self->Abandoned(attempt)) self->Fail("cannot check the server name " + self->serverName);
        });
        return;
      }
    } else {
      plain.emplace(io);
    }
    // The connect limit never reaches past the request's deadline: with limits of 5 s and 30 s, a
    // resend at 27 s has 3 s left to connect, not 5.
    const auto connectBy =
        std::min(deadline, Clock::now() + std::chrono::milliseconds(timeouts.connectMilliseconds));
    Lowest().expires_at(connectBy);
    Lowest().async_connect(endpoint, [self = shared_from_this(), attempt](beast::error_code ec) {
      if (self->Abandoned(attempt)) return;
      if (ec) return self->Fail("cannot connect: " + Message(ec));
      self->Lowest().socket().set_option(tcp::no_delay(true), ec);
      if (!self->secure) {
        self->open = true;
        return self->Write();
      }
      // The connect limit covers TCP alone; the handshake may use what is left of the whole
      // request's time.
      self->Lowest().expires_at(self->deadline);
      self->secure->async_handshake(ssl::stream_base::client, [self, attempt](beast::error_code e) {
        if (self->Abandoned(attempt)) return;
        if (e) return self->Fail("TLS handshake failed: " + self->TlsMessage(e));
        self->open = true;
        self->Write();
      });
    });
  }

  void Write() {
    const std::uint64_t attempt = generation;
    // Replaces the connect limit or the previous request's deadline, and holds for the reads that
    // follow as well.
    Lowest().expires_at(deadline);
    WithStream([&](auto& stream) {
      http::async_write(stream, request,
                        [self = shared_from_this(), attempt](beast::error_code ec, std::size_t) {
                          if (self->Abandoned(attempt)) return;
                          if (ec) return self->Failed(ec, "cannot send the request");
                          self->Read();
                        });
    });
  }

  // The header first: a declared length over the cap ends the transfer before the body is read.
  // (Read in one go, the parser lets such a length pass.)
  void Read() {
    const std::uint64_t attempt = generation;
    // A parser serves a single message, so each reply gets a new one.
    parser.emplace();
    parser->body_limit(MaxResponseBodyBytes);
    WithStream([&](auto& stream) {
      http::async_read_header(
          stream, buffer, *parser, [self = shared_from_this(), attempt](beast::error_code ec, std::size_t) {
            if (self->Abandoned(attempt)) return;
            const auto length = ec ? boost::none : self->parser->content_length();
            if (ec == http::error::body_limit || (length && *length > MaxResponseBodyBytes))
              return self->TooLong();
            if (ec) return self->Failed(ec, "no reply");
            self->ReadBody();
          });
    });
  }

  void ReadBody() {
    const std::uint64_t attempt = generation;
    WithStream([&](auto& stream) {
      http::async_read(stream, buffer, *parser,
                       [self = shared_from_this(), attempt](beast::error_code ec, std::size_t) {
                         if (self->Abandoned(attempt)) return;
                         if (ec == http::error::body_limit) return self->TooLong();
                         if (ec) return self->Failed(ec, "no reply");
                         auto& reply = self->parser->get();
                         // A last check on the bytes gathered, whatever the reply declared about
                         // its length.
                         if (reply.body().size() > MaxResponseBodyBytes) return self->TooLong();
                         HttpResponse out;
                         out.status = static_cast<int>(reply.result_int());
                         out.body = std::move(reply.body());
                         // Must precede Finish: the callback may Send at once, and Start decides
                         // by `open` whether to write or to connect.
                         if (!reply.keep_alive()) self->Close();
                         self->Finish(std::move(out));
                       });
    });
  }

  void TooLong() { Fail("the reply is longer than " + std::to_string(MaxResponseBodyBytes) + " bytes"); }

  // A connection the server closed while it sat idle fails its next request at once, before any
  // byte of a reply: that request goes out once more on a fresh connection.
  void Failed(beast::error_code ec, const std::string& what) {
    // For example, the second request on a kept connection ends in broken_pipe: `reused` is true,
    // `resent` is false and no byte was read, so it goes out again. If that attempt breaks too,
    // `resent` is true and the error is reported.
    const bool closedByServer = ec == http::error::end_of_stream || ec == asio::error::eof ||
                                ec == asio::error::connection_reset || ec == asio::error::broken_pipe ||
                                ec == ssl::error::stream_truncated;
    // Once part of a reply has come, the server has begun to answer, and repeating the request
    // could do its work twice.
    const bool nothingRead = !parser || !parser->got_some();
    if (reused && !resent && closedByServer && nothingRead && Clock::now() < deadline) {
      resent = true;
      // From the loop, not from inside the failed operation whose stream Connect replaces.
      return asio::post(io, [self = shared_from_this()] {
        if (!self->cancelled) self->Connect();
      });
    }
    Fail(what + ": " + (secure ? TlsMessage(ec) : Message(ec)));
  }

  void Fail(const std::string& error) {
    // A failed connection is never reused: `open` is false by the time the callback can send
    // again.
    Close();
    HttpResponse out;
    out.error = error;
    Finish(std::move(out));
  }

  void Finish(HttpResponse response) {
    ++generation;
    // Moved out before the call, because the callback may Send and so store a new one in `done`.
    Done callback = std::move(done);
    done = nullptr;
    if (!cancelled && callback) callback(std::move(response));
  }

  bool Abandoned(std::uint64_t attempt) const { return cancelled || attempt != generation; }

  static std::string Message(const beast::error_code& ec) {
    return ec == beast::error::timeout ? std::string("timed out") : ec.message();
  }

  // OpenSSL's own words for a failed verification ("hostname mismatch", "self-signed certificate").
  std::string TlsMessage(const beast::error_code& ec) {
    if (secure) {
      // The result is X509_V_OK unless verification failed, so an ordinary network error falls
      // through to its own text.
      const long result = SSL_get_verify_result(secure->native_handle());
      if (result != X509_V_OK)
        return std::string("certificate not trusted: ") + X509_verify_cert_error_string(result);
    }
    return Message(ec);
  }
};

HttpConnection::HttpConnection(HttpEventLoop& loop, HttpTarget target, HttpTimeouts timeouts)
    : _impl(std::make_shared<Impl>(loop._impl->io, timeouts)) {
  boost::system::error_code ec;
  // Only parsed, with no name lookup: "localhost" is refused.
  const auto address = asio::ip::make_address(target.host, ec);
  if (ec) throw HttpConnectionError("the host " + target.host + " is no IP address");
  if (target.port <= 0 || target.port > 65535)
    throw HttpConnectionError("the port " + std::to_string(target.port) + " is out of range");
  _impl->endpoint = tcp::endpoint(address, static_cast<unsigned short>(target.port));
  // An IPv6 host needs brackets to keep its colons apart from the port: ::1 with port 8080 gives
  // [::1]:8080.
  const std::string hostText = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
  _impl->hostHeader = hostText + ":" + std::to_string(target.port);
  if (target.tls) {
    if (target.tls->caFile.empty()) throw HttpConnectionError("TLS needs the CA certificates to trust");
    _impl->tls = loop._impl->TlsContext(target.tls->caFile);
    _impl->serverName = target.tls->serverName.empty() ? address.to_string() : target.tls->serverName;
    // Parsed only to learn whether it is an address or a DNS name, which decides how Connect
    // checks the certificate.
    asio::ip::make_address(_impl->serverName, ec);
    _impl->serverNameIsAddress = !ec;
  }
}

HttpConnection::~HttpConnection() {
  // Set before Close, so that the operations Close aborts see it and never call back.
  _impl->cancelled = true;
  _impl->Close();
}

void HttpConnection::Send(HttpRequest request, Done done) {
  _impl->Start(std::move(request), std::move(done));
}

}  // namespace engine::net
