// The HTTP server against hostile clients on loopback: bodies bounded in every transfer form before
// any handler runs, compressed bodies refused unread, whole-header deadlines, connection bounds,
// forwarded addresses only from the trusted proxy, 100-continue, and a stop that finishes what runs.

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/HttpServer.h"
#include "tests/support/RawHttp.h"

namespace {

using engine::net::HttpServer;
using engine::net::HttpServerLimits;
using engine::net::HttpServerRequest;
using engine::net::HttpServerResponse;
using namespace std::chrono_literals;
using testhttp::RawConnection;
using testhttp::Request;

// A server on a free loopback port whose handler echoes what it saw.
class Echo {
 public:
  explicit Echo(HttpServerLimits limits = {}, const std::string& trustedProxy = "") {
    server.SetLimits(limits);
    server.SetTrustedProxy(trustedProxy);
    const auto echo = [this](const HttpServerRequest& r) {
      ++calls;
      if (delay.count() > 0) std::this_thread::sleep_for(delay);
      HttpServerResponse out;
      out.contentType = "text/plain";
      out.body = r.remoteAddress + "|" + std::to_string(r.body.size());
      for (const auto& [k, v] : r.query)
        out.body += "|" + k + "=" + v;
      return out;
    };
    server.Handle("POST", "/echo", echo);
    server.Handle("GET", "/echo", echo);
    port = server.Bind("127.0.0.1", 0);
    thread = std::thread([this] { server.Run(); });
  }
  ~Echo() {
    server.Stop();
    thread.join();
  }

  HttpServer server;
  int port = -1;
  std::atomic<int> calls{0};
  std::chrono::milliseconds delay{0};
  std::thread thread;
};

TEST(HttpServerTest, BodiesAreBoundedInEveryTransferFormBeforeAnyHandlerRuns) {
  HttpServerLimits limits;
  limits.maxBodyBytes = 1 << 20;
  const std::string chunk(std::size_t{64} << 10, 'x');
  char size[16];
  std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
  const std::string chunkFrame = std::string(size) + chunk + "\r\n";
  struct Case {
    const char* name;
    std::string head;
    std::size_t bodyBytesOffered;  // sent in chunk frames (chunked) or raw bytes after the head
    int status;                    // expected reply, or 0 for a closed connection
  };
  const std::vector<Case> cases = {
      {"length over the limit", "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 2147483648\r\n\r\n", 0,
       413},
      {"chunked bomb", "POST /echo HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n",
       std::size_t{512} << 20, 413},
      {"gzip body",
       "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Encoding: gzip\r\nContent-Length: 900000\r\n\r\n", 900000,
       415},
      {"gzip transfer coding", "POST /echo HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: gzip, chunked\r\n\r\n",
       std::size_t{8} << 20, 501},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Echo echo(limits);
    RawConnection conn(echo.port);
    ASSERT_TRUE(conn.Send(c.head));
    std::size_t sent = 0;
    const bool chunked = c.head.find("chunked") != std::string::npos;
    // The client keeps sending until the server hangs up, as an attacker would.
    while (sent < c.bodyBytesOffered && conn.Send(chunked ? chunkFrame : chunk))
      sent += chunk.size();
    EXPECT_EQ(conn.ReadReply(5s), c.status);
    EXPECT_EQ(echo.calls.load(), 0);
    // Nothing beyond the limit, one read buffer and the 1 MB discarded before closing was taken
    // from the socket, however much the client offered.
    EXPECT_LE(echo.server.bytesRead(), limits.maxBodyBytes + (std::size_t{1280} << 10)) << "sent " << sent;
  }
  // A chunked body inside the limit reaches the handler whole.
  Echo echo(limits);
  RawConnection conn(echo.port);
  ASSERT_TRUE(conn.Send("POST /echo HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n" + chunkFrame +
                        chunkFrame + "0\r\n\r\n"));
  std::string body;
  EXPECT_EQ(conn.ReadReply(5s, &body), 200);
  EXPECT_EQ(body, "127.0.0.1|131072");
}

TEST(HttpServerTest, HeaderChecksAndTheRoomForBodiesActBeforeABodyIsRead) {
  HttpServerLimits limits;
  limits.maxBufferedBodyBytes = 1 << 20;
  Echo echo(limits);
  echo.server.CheckHeader("POST", "/echo", [](const HttpServerRequest& r) {
    std::optional<HttpServerResponse> refused;
    if (r.Header("authorization") != "yes") refused = HttpServerResponse{401, "no", "text/plain", {}, false};
    return refused;
  });
  const auto head = [](std::size_t length, bool authorized) {
    return "POST /echo HTTP/1.1\r\nHost: a\r\n" + std::string(authorized ? "Authorization: yes\r\n" : "") +
           "Content-Length: " + std::to_string(length) + "\r\n\r\n";
  };
  // Refused on the header alone: the announced body is never sent, and never waited for.
  RawConnection refused(echo.port);
  ASSERT_TRUE(refused.Send(head(900'000, false)));
  EXPECT_EQ(refused.ReadReply(2s), 401);
  // Two bodies of 600 KB do not fit into 1 MB at once: the second waits for the first to finish.
  RawConnection first(echo.port);
  const std::uint64_t before = echo.server.bytesRead();
  ASSERT_TRUE(first.Send(head(600'000, true) + std::string(1000, 'x')));
  for (int i = 0; i < 200 && echo.server.bytesRead() < before + 1000; ++i)
    std::this_thread::sleep_for(10ms);
  std::this_thread::sleep_for(50ms);
  RawConnection second(echo.port);
  ASSERT_TRUE(second.Send(head(600'000, true)));
  EXPECT_EQ(second.ReadReply(2s), 503);
  ASSERT_TRUE(first.Send(std::string(599'000, 'x')));
  EXPECT_EQ(first.ReadReply(2s), 200);
  RawConnection third(echo.port);
  ASSERT_TRUE(third.Send(head(600'000, true) + std::string(600'000, 'x')));
  EXPECT_EQ(third.ReadReply(2s), 200);
  EXPECT_EQ(echo.calls.load(), 2);
  EXPECT_LT(echo.server.bytesRead(), std::size_t{1400} << 10);
}

TEST(HttpServerTest, AWholeHeaderMustArriveWithinItsTimeoutHoweverSlowlyItDrips) {
  HttpServerLimits limits;
  limits.headerTimeout = 700ms;
  Echo echo(limits);
  struct Case {
    const char* name;
    bool drip;
    bool afterAReply;  // the wait for the next request on a kept-alive connection
  };
  for (const Case& c : {Case{"dripping header lines", true, false}, Case{"idle connection", false, false},
                        Case{"idle after a reply", false, true}}) {
    SCOPED_TRACE(c.name);
    RawConnection conn(echo.port);
    if (c.afterAReply) {
      ASSERT_TRUE(conn.Send(Request("GET", "/echo", {})));
      ASSERT_EQ(conn.ReadReply(2s), 200);
    }
    const auto start = std::chrono::steady_clock::now();
    bool closed = false;
    if (c.drip) {
      conn.Send("GET /echo HTTP/1.1\r\n");
      // One line every 150 ms resets no timer: the server hangs up after 0.7 s.
      for (int i = 0; i < 40 && conn.Send("X-Slow-" + std::to_string(i) + ": a\r\n"); ++i) {
        conn.ReadUntilClosed(150ms, &closed);
        if (closed) break;
      }
    } else {
      conn.ReadUntilClosed(5s, &closed);
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
  }
  EXPECT_EQ(echo.calls.load(), 1);
}

TEST(HttpServerTest, ConnectionsAreBoundedPerAddressAndInTotal) {
  HttpServerLimits limits;
  limits.maxConnectionsPerAddress = 4;
  limits.maxConnections = 10;
  Echo echo(limits);
  const auto closedAtOnce = [](RawConnection& c) {
    bool closed = false;
    c.ReadUntilClosed(300ms, &closed);
    return closed;
  };
  std::vector<RawConnection> held;
  // Six from one address: the fifth and sixth are closed when accepted, the first four stay.
  for (int i = 0; i < 6; ++i) {
    held.emplace_back(echo.port, "127.0.0.2");
    ASSERT_TRUE(held.back().connected());
  }
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(closedAtOnce(held[static_cast<std::size_t>(i)]), i >= 4) << i;
  // Another address still gets in until ten are open in all.
  for (int i = 0; i < 4; ++i)
    held.emplace_back(echo.port, "127.0.0.3");
  for (int i = 0; i < 2; ++i)
    held.emplace_back(echo.port, "127.0.0.4");
  for (std::size_t i = 6; i < held.size(); ++i)
    EXPECT_FALSE(closedAtOnce(held[i])) << i;
  EXPECT_EQ(echo.server.openConnections(), 10u);
  RawConnection refused(echo.port, "127.0.0.5");
  EXPECT_TRUE(closedAtOnce(refused));
  // Once one closes (and the server has seen it), a new client is served.
  held[6].Close();
  int status = -1;
  for (const auto end = std::chrono::steady_clock::now() + 3s;
       status != 200 && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(50ms);
    RawConnection client(echo.port);
    if (client.Send(Request("GET", "/echo", {}))) status = client.ReadReply(2s);
  }
  EXPECT_EQ(status, 200);
}

TEST(HttpServerTest, ForwardedAddressesCountOnlyFromTheTrustedProxy) {
  Echo echo({}, "127.0.0.1");
  struct Case {
    const char* source;
    std::vector<std::pair<std::string, std::string>> headers;
    const char* client;
  };
  const std::vector<Case> cases = {
      {"127.0.0.1", {{"X-Real-IP", "203.0.113.7"}}, "203.0.113.7"},
      {"127.0.0.1", {{"X-Forwarded-For", "10.0.0.1, 198.51.100.2"}}, "198.51.100.2"},
      {"127.0.0.1", {{"X-Real-IP", "2001:db8::1"}}, "2001:db8::1"},
      {"127.0.0.1", {{"X-Real-IP", "not an address"}}, "127.0.0.1"},
      {"127.0.0.1", {}, "127.0.0.1"},
      {"127.0.0.2", {{"X-Real-IP", "203.0.113.7"}, {"X-Forwarded-For", "203.0.113.7"}}, "127.0.0.2"},
  };
  for (const Case& c : cases) {
    RawConnection conn(echo.port, c.source);
    ASSERT_TRUE(conn.Send(Request("GET", "/echo", c.headers)));
    std::string body;
    ASSERT_EQ(conn.ReadReply(2s, &body), 200);
    EXPECT_EQ(body.substr(0, body.find('|')), c.client) << c.source;
  }
  HttpServer other;
  EXPECT_FALSE(other.SetTrustedProxy("proxy.example"));
}

TEST(HttpServerTest, ExpectContinueIsAnsweredBeforeTheBodyAndTheQueryIsDecoded) {
  Echo echo;
  RawConnection conn(echo.port);
  ASSERT_TRUE(
      conn.Send("POST /echo?a=1%202&b=x+y&c HTTP/1.1\r\nHost: a\r\nExpect: 100-continue\r\n"
                "Content-Length: 5\r\n\r\n"));
  EXPECT_EQ(conn.ReadReply(2s), 100);
  ASSERT_TRUE(conn.Send("hello"));
  std::string body;
  EXPECT_EQ(conn.ReadReply(2s, &body), 200);
  EXPECT_EQ(body, "127.0.0.1|5|a=1 2|b=x y|c=");
  // Unknown paths and methods are answered without a handler.
  ASSERT_TRUE(conn.Send(Request("GET", "/nothing", {})));
  EXPECT_EQ(conn.ReadReply(2s), 404);
  RawConnection other(echo.port);
  ASSERT_TRUE(other.Send(Request("DELETE", "/echo", {})));
  EXPECT_EQ(other.ReadReply(2s), 405);
  EXPECT_EQ(echo.calls.load(), 1);
}

TEST(HttpServerTest, StopFinishesTheRequestsInFlightAndRefusesNewOnes) {
  auto echo = std::make_unique<Echo>();
  echo->delay = 400ms;
  RawConnection busy(echo->port);
  ASSERT_TRUE(busy.Send(Request("POST", "/echo", {}, "abc")));
  RawConnection idle(echo->port);
  while (echo->calls.load() == 0)
    std::this_thread::sleep_for(5ms);
  echo->server.Stop();
  std::string body;
  EXPECT_EQ(busy.ReadReply(3s, &body), 200);
  EXPECT_EQ(body, "127.0.0.1|3");
  EXPECT_TRUE(busy.lastHead().find("onnection: close") != std::string::npos) << busy.lastHead();
  bool closed = false;
  idle.ReadUntilClosed(2s, &closed);
  EXPECT_TRUE(closed);
  echo.reset();  // Run has returned
}

}  // namespace
