// The keep-alive client connection against our own server on loopback: requests share one
// connection, a connection the server closed while idle is opened again without failing the request,
// and every failure (refused, too slow, too long a reply) ends in a reply with status 0 and a reason.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/HttpConnection.h"
#include "platform/net/HttpServer.h"

namespace {

using engine::net::HttpConnection;
using engine::net::HttpConnectionError;
using engine::net::HttpEventLoop;
using engine::net::HttpRequest;
using engine::net::HttpResponse;
using engine::net::HttpServer;
using engine::net::HttpServerLimits;
using engine::net::HttpServerRequest;
using engine::net::HttpServerResponse;
using engine::net::HttpTarget;
using engine::net::HttpTimeouts;
using namespace std::chrono_literals;

// Runs a real server on its own thread for as long as the object lives. Port 0 lets the system
// choose a free port, and binding comes before the thread starts, so the port is known and can be
// connected to once the constructor returns.
class Server {
 public:
  explicit Server(HttpServerLimits limits = {}) {
    server.SetLimits(limits);
    server.Handle("POST", "/echo", [this](const HttpServerRequest& r) {
      ++calls;
      HttpServerResponse out;
      out.contentType = "text/plain";
      out.body = r.Header("x-tag") + ":" + r.body;
      return out;
    });
    server.Handle("GET", "/slow", [](const HttpServerRequest&) {
      // Three times the 500 ms total time allowed in the failure test, so the client has to give
      // up first.
      std::this_thread::sleep_for(1500ms);
      return HttpServerResponse{};
    });
    server.Handle("GET", "/huge", [](const HttpServerRequest&) {
      HttpServerResponse out;
      // One byte over the cap, the smallest body the client has to reject.
      out.body.assign(engine::net::MaxResponseBodyBytes + 1, 'x');
      return out;
    });
    port = server.Bind("127.0.0.1", 0);
    thread = std::thread([this] { server.Run(); });
  }
  ~Server() {
    // Stop has to come before the join, since Run would otherwise keep the thread going and the
    // join would wait for good.
    server.Stop();
    thread.join();
  }
  HttpServer server;
  int port = -1;
  // Atomic because the handler counts on a server thread while the test reads on its own.
  std::atomic<int> calls{0};
  std::thread thread;
};

// Sends one request and runs the loop until its reply.
HttpResponse Exchange(HttpEventLoop& loop, HttpConnection& c, HttpRequest r) {
  HttpResponse got;
  // Tells "no callback at all" (-1) from a reported failure, which has status 0.
  got.status = -1;
  // The callback writes to a local of this function, so it may not run after the loop has
  // returned.
  c.Send(std::move(r), [&](HttpResponse reply) { got = std::move(reply); });
  loop.Run();
  return got;
}

// The echo handler puts the tag before the body, so a reply can be matched to its request. It
// looks the header up as "x-tag", which works because header names ignore case.
HttpRequest Post(const std::string& tag, const std::string& body) {
  HttpRequest r;
  r.method = "POST";
  r.url = "/echo";
  r.headers = {{"X-Tag", tag}};
  r.body = body;
  return r;
}

TEST(HttpConnectionTest, RequestsShareOneConnectionAndOneTheServerClosedIsOpenedAgain) {
  HttpServerLimits limits;
  limits.headerTimeout = 300ms;  // the server closes a connection idle for longer
  Server s(limits);
  HttpEventLoop loop;
  HttpConnection c(loop, HttpTarget{"127.0.0.1", s.port, {}}, HttpTimeouts{2000, 5000});
  for (const char letter : {'a', 'b', 'c'}) {
    const std::string body(1000, letter);
    const HttpResponse r = Exchange(loop, c, Post(std::string(1, letter), body));
    EXPECT_EQ(r.status, 200) << r.error;
    EXPECT_EQ(r.body, std::string(1, letter) + ":" + body);
    // Still one after each exchange: the later requests reused the first connection instead of
    // adding their own.
    EXPECT_EQ(s.server.openConnections(), 1u);
  }
  // Idle past the server's deadline: the server has closed its end, the client does not know yet.
  for (int i = 0; i < 50 && s.server.openConnections() > 0; ++i)
    std::this_thread::sleep_for(20ms);
  // The wait lasts up to 50 * 20 ms = 1 s, over three times the 300 ms deadline. The client's loop
  // does not run meanwhile, so the client has had no chance to notice the close.
  ASSERT_EQ(s.server.openConnections(), 0u);
  const HttpResponse again = Exchange(loop, c, Post("late", "x"));
  EXPECT_EQ(again.status, 200) << again.error;
  EXPECT_EQ(again.body, "late:x");
  // Three letters and the late request: opening the connection again did not make the handler run
  // twice.
  EXPECT_EQ(s.calls.load(), 4);
}

TEST(HttpConnectionTest, FailuresEndInAReplyWithAReason) {
  Server s;
  // Takes a port the system just gave out and shuts that server down before returning. The server
  // above is still bound, so the two ports differ.
  const int closedPort = [] {
    Server gone;
    return gone.port;
  }();  // nobody listens there any more
  struct Case {
    const char* name;
    int port;
    const char* path;
    const char* error;  // part of the reply's error
  };
  const std::vector<Case> cases = {
      {"nobody listens", closedPort, "/echo", "cannot connect"},
      {"slower than the total time", s.port, "/slow", "timed out"},
      {"reply over the cap", s.port, "/huge", "longer than"},
  };
  for (const Case& k : cases) {
    // A new loop and connection for each case, so no failure carries over into the next.
    HttpEventLoop loop;
    HttpConnection c(loop, HttpTarget{"127.0.0.1", k.port, {}}, HttpTimeouts{1000, 500});
    HttpRequest r;
    r.url = k.path;
    const auto start = std::chrono::steady_clock::now();
    const HttpResponse reply = Exchange(loop, c, r);
    EXPECT_EQ(reply.status, 0) << k.name << " body " << reply.body.size();
    EXPECT_NE(reply.error.find(k.error), std::string::npos) << k.name << ": " << reply.error;
    // The bound lies between the client's 500 ms limit and the slow handler's 1500 ms, so a client
    // that sat out the reply would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1400ms) << k.name;  // within the time-outs
  }
}

TEST(HttpConnectionTest, BadTargetsAreRefusedWhenTheConnectionIsMade) {
  HttpEventLoop loop;
  // The host has to be a numeric address; a name is refused even when it would resolve to
  // loopback.
  EXPECT_THROW({ HttpConnection c(loop, HttpTarget{"localhost", 80, {}}, {}); }, HttpConnectionError);
  EXPECT_THROW({ HttpConnection c(loop, HttpTarget{"127.0.0.1", 0, {}}, {}); }, HttpConnectionError);
  // Nothing needs to listen on this port: the certificate file is read in the constructor, before
  // any request is sent.
  HttpTarget tls{"127.0.0.1", 443, engine::net::TlsClientOptions{"/nonexistent/ca.pem", ""}};
  try {
    HttpConnection c(loop, tls, {});
    FAIL() << "a missing CA file was accepted";
  } catch (const HttpConnectionError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/ca.pem"), std::string::npos) << e.what();
  }
  // A readable file without a certificate in it must give a different reason from a missing one.
  const std::string notPem = ::testing::TempDir() + "not-a-certificate.pem";
  std::FILE* f = std::fopen(notPem.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("hello\n", f);
  std::fclose(f);
  tls.tls->caFile = notPem;
  try {
    HttpConnection c(loop, tls, {});
    FAIL() << "a file without certificates was accepted";
  } catch (const HttpConnectionError& e) {
    EXPECT_NE(std::string(e.what()).find("no certificate"), std::string::npos) << e.what();
  }
  std::remove(notPem.c_str());
  // TLS without a CA file named is refused as well, rather than connecting unverified.
  tls.tls->caFile.clear();
  EXPECT_THROW({ HttpConnection c(loop, tls, {}); }, HttpConnectionError);
}

TEST(HttpConnectionTest, AConnectionDestroyedMidRequestNeverCallsBack) {
  Server s;
  HttpEventLoop loop;
  bool called = false;
  {
    // Declared in an inner block so that it is destroyed before the loop and the flag its callback
    // refers to.
    HttpConnection c(loop, HttpTarget{"127.0.0.1", s.port, {}}, HttpTimeouts{1000, 5000});
    HttpRequest r;
    r.url = "/slow";
    c.Send(r, [&](HttpResponse) { called = true; });
    // 100 ms leaves time to connect and send on loopback, yet is far short of the 1500 ms the
    // handler sleeps, so the reply is still due when the loop stops.
    loop.After(100ms, [&] { loop.Stop(); });
    loop.Run();  // connects and sends, then the connection goes away with the reply outstanding
  }
  // Gives anything the destroyed connection left in the loop a chance to run; a leftover callback
  // would set the flag here.
  loop.Run();
  EXPECT_FALSE(called);
}

}  // namespace
