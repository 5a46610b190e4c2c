// tools/collector/nginx in front of two collectors, as an operator runs it: nginx unprivileged on a
// loopback port with a certificate made for the test, curl as the client. Signed batches reach both
// collectors over TLS, CORS answers pass through, oversized requests and too many requests from one
// address stop at nginx, and behind it the collector sees the client's address, not nginx's.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crypto/Hmac.h"
#include "platform/net/HttpConnection.h"
#include "platform/net/HttpServer.h"
#include "tools/collector/Collector.h"

namespace {

constexpr const char* AuthId = "6a1f4f1e-3c2b-4d5e-8f90-123456789abc";
constexpr const char* Secret = "0123456789abcdef";
constexpr std::int64_t Now = 1'700'000'000;

std::string Shell(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.append(buffer, n);
  const int rc = ::pclose(pipe);
  if (status) *status = rc;
  return out;
}

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (const char c : s)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A port that was free a moment ago (nginx takes its port from the command line).
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0;
  ::close(fd);
  return ok ? ntohs(a.sin_port) : -1;
}

class NginxFrontTest : public ::testing::Test {
 protected:
  NginxFrontTest() {
    static int counter = 0;
    _dir = std::filesystem::temp_directory_path() /
           ("bazaar-nginx-front-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    std::filesystem::permissions(_dir, std::filesystem::perms::all);  // nginx may run as nobody
  }
  ~NginxFrontTest() override {
    if (_started) Shell(Quote(Script("stop.sh")) + " " + Quote((_dir / "nginx").string()));
    collectors.clear();
    std::filesystem::remove_all(_dir);
  }

  static std::string Script(const char* name) {
    return std::string(BAZAAR_SOURCE_DIR) + "/tools/collector/nginx/" + name;
  }

  // Starts nginx in front of `upstreams` (ports on 127.0.0.1) with a small per-address rate.
  void StartNginx(const std::vector<int>& upstreams) {
    port = FreePort();
    std::string command = Quote(Script("start.sh")) + " --dir " + Quote((_dir / "nginx").string()) +
                          " --port " + std::to_string(port) + " --rate 10r/s --burst 20";
    for (const int p : upstreams)
      command += " " + std::to_string(p);
    int status = 0;
    const std::string out = Shell(command + " 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
    _started = true;
  }

  collector::Collector& AddCollector() {
    collector::Options o;
    o.dataDirectory = _dir / ("collector" + std::to_string(collectors.size()));
    o.authId = AuthId;
    o.secret = Secret;
    o.nowSeconds = [] { return Now; };
    o.trustedProxy = "127.0.0.1";
    o.allowedOrigins = {"https://play.example"};
    collectors.push_back(std::make_unique<collector::Collector>(o));
    collectors.back()->Start();
    return *collectors.back();
  }

  static std::string Authorization(const std::string& path) {
    const std::string t = std::to_string(Now);
    return std::string("HMAC ") + AuthId + "#device-1:" + t + ":" +
           engine::crypto::HmacSha256(Secret).SignHex("POST+" + path + "+" + t);
  }

  // curl against nginx over TLS (trusting the certificate start.sh made); returns the status codes,
  // one per URL, and the reply heads in `heads`.
  std::vector<int> Curl(const std::string& args, const std::vector<std::string>& paths,
                        std::string* heads = nullptr) {
    std::string command = "curl -sS --cacert " + Quote((_dir / "nginx/cert.pem").string()) + " -D " +
                          Quote((_dir / "heads.txt").string()) + " -w '%{http_code}\\n' " + args;
    for (const std::string& p : paths)
      command += " -o /dev/null " + Quote("https://127.0.0.1:" + std::to_string(port) + p);
    std::istringstream out(Shell(command + " 2>/dev/null"));
    std::vector<int> codes;
    for (int code = 0; out >> code;)
      codes.push_back(code);
    if (heads) {
      std::ifstream in(_dir / "heads.txt");
      *heads = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return codes;
  }

  std::string Body(const std::string& name, const std::string& bytes) {
    const auto file = _dir / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return "@" + file.string();
  }

  std::string Batch(int i) {
    return R"({"send_time":1700000000000,"timezone":"+01:00","recent_drifts":[],"events":[)"
           R"({"local_event_time":)" +
           std::to_string(1700000000000 + i) +
           R"(,"session_id":"s-1","app_id":"bazaar","debug_device":false,"name":"e)" + std::to_string(i) +
           R"(","params":{}}]})";
  }

  std::string SignedPost(const std::string& bodyFile) {
    return "-X POST -H " + Quote("Authorization: " + Authorization("/events")) +
           " -H 'Content-Type: application/json' --data-binary " + Quote(bodyFile);
  }

  std::filesystem::path _dir;
  bool _started = false;
  int port = 0;
  std::vector<std::unique_ptr<collector::Collector>> collectors;
};

TEST_F(NginxFrontTest, SignedBatchesReachBothCollectorsOverTlsAndLimitsStopAtNginx) {
  collector::Collector& a = AddCollector();
  collector::Collector& b = AddCollector();
  StartNginx({a.port(), b.port()});

  // Each batch on a connection of its own, as many devices would send them.
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(
        Curl("--interface 127.0.0." + std::to_string(20 + i) + " " + SignedPost(Body("b.json", Batch(i))),
             {"/events"}),
        std::vector<int>{201})
        << i;
  const std::size_t storedA = a.StoredEventNames().size(), storedB = b.StoredEventNames().size();
  EXPECT_EQ(storedA + storedB, 12u);
  EXPECT_GT(storedA, 0u);
  EXPECT_GT(storedB, 0u);

  // The collectors' CORS answers come through unchanged.
  std::string heads;
  EXPECT_EQ(Curl("-X OPTIONS -H 'Origin: https://play.example' -H 'Access-Control-Request-Method: POST'",
                 {"/events"}, &heads),
            std::vector<int>{204});
  EXPECT_NE(heads.find("Access-Control-Allow-Origin: https://play.example"), std::string::npos) << heads;
  EXPECT_EQ(Curl("-X OPTIONS -H 'Origin: https://evil.example'", {"/events"}, &heads), std::vector<int>{403});
  EXPECT_EQ(heads.find("Access-Control-Allow-Origin"), std::string::npos) << heads;

  // Too large a header field, too large a body, an unknown path: answered by nginx alone.
  const std::int64_t before = a.requestCount("/events") + b.requestCount("/events");
  EXPECT_EQ(
      Curl("-H " + Quote("X-Big: " + std::string(10'000, 'x')) + " " + SignedPost(Body("b.json", Batch(0))),
           {"/events"}),
      std::vector<int>{400});
  EXPECT_EQ(Curl(SignedPost(Body("big.json", std::string(std::size_t{17} << 20, ' '))), {"/events"}),
            std::vector<int>{413});
  EXPECT_EQ(Curl("", {"/collector.sqlite"}), std::vector<int>{404});
  EXPECT_EQ(a.requestCount("/events") + b.requestCount("/events"), before);

  // One address asking far faster than its rate gets 429 past the burst; another is still served.
  const std::vector<std::string> many(60, "/timediff?clienttime=1700000000");
  const std::vector<int> flood = Curl("--interface 127.0.0.7", many);
  ASSERT_EQ(flood.size(), many.size());
  const auto refused = std::count(flood.begin(), flood.end(), 429);
  EXPECT_GT(refused, 20);
  EXPECT_EQ(refused + std::count(flood.begin(), flood.end(), 200), static_cast<long>(many.size()));
  EXPECT_EQ(Curl("--interface 127.0.0.8", {"/timediff?clienttime=1700000000"}), std::vector<int>{200});
}

// The load generator's TLS client: it trusts the front only with the certificate start.sh made and
// only under a name that certificate carries; a connection then carries several batches.
TEST_F(NginxFrontTest, TheTlsClientVerifiesTheFrontsCertificateAndName) {
  collector::Collector& a = AddCollector();
  StartNginx({a.port()});
  const std::string front = (_dir / "nginx/cert.pem").string();
  const std::string other = (_dir / "other.pem").string();
  int made = 0;
  Shell(
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -addext "
      "subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout " +
          Quote((_dir / "other-key.pem").string()) + " -out " + Quote(other) + " 2>&1",
      &made);
  ASSERT_EQ(made, 0);
  const auto post = [&](engine::net::HttpConnection& c, engine::net::HttpEventLoop& loop, int i) {
    engine::net::HttpRequest r;
    r.method = "POST";
    r.url = "/events";
    r.headers = {{"Authorization", Authorization("/events")}, {"Content-Type", "application/json"}};
    r.body = Batch(i);
    engine::net::HttpResponse reply;
    c.Send(std::move(r), [&](engine::net::HttpResponse got) { reply = std::move(got); });
    loop.Run();
    return reply;
  };
  struct Case {
    const char* name;
    std::string caFile, serverName;
    int status;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"the front's certificate, by address", front, "127.0.0.1", 201, ""},
      {"the front's certificate, by name", front, "localhost", 201, ""},
      {"a name the certificate lacks", front, "collector.example", 0, "hostname mismatch"},
      {"another certificate", other, "127.0.0.1", 0, "certificate not trusted"},
  };
  int sent = 0;
  for (const Case& k : cases) {
    engine::net::HttpEventLoop loop;
    engine::net::HttpConnection c(
        loop,
        engine::net::HttpTarget{"127.0.0.1", port, engine::net::TlsClientOptions{k.caFile, k.serverName}},
        engine::net::HttpTimeouts{2000, 5000});
    const auto reply = post(c, loop, sent++);
    EXPECT_EQ(reply.status, k.status) << k.name << ": " << reply.error;
    EXPECT_NE(reply.error.find(k.error), std::string::npos) << k.name << ": " << reply.error;
  }
  EXPECT_EQ(a.StoredEventNames().size(), 2u);  // only the two verified requests came through

  engine::net::HttpEventLoop loop;
  engine::net::HttpConnection c(
      loop, engine::net::HttpTarget{"127.0.0.1", port, engine::net::TlsClientOptions{front, ""}},
      engine::net::HttpTimeouts{2000, 5000});
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(post(c, loop, 100 + i).status, 201) << i;
  EXPECT_EQ(a.StoredEventNames().size(), 5u);
}

TEST_F(NginxFrontTest, BehindNginxTheClientAddressIsTheOneNginxSaw) {
  engine::net::HttpServer echo;
  echo.SetTrustedProxy("127.0.0.1");
  echo.Handle("GET", "/timediff", [](const engine::net::HttpServerRequest& r) {
    engine::net::HttpServerResponse out;
    out.status = 200;
    out.body = r.remoteAddress;
    return out;
  });
  const int echoPort = echo.Bind("127.0.0.1", 0);
  std::thread serving([&] { echo.Run(); });
  StartNginx({echoPort});
  // What the client claims under the forwarding headers is replaced by nginx.
  const std::string command =
      "curl -sS --cacert " + Quote((_dir / "nginx/cert.pem").string()) +
      " --interface 127.0.0.9 -H 'X-Real-IP: 192.0.2.66' -H 'X-Forwarded-For: 192.0.2.66' " +
      Quote("https://127.0.0.1:" + std::to_string(port) + "/timediff");
  EXPECT_EQ(Shell(command), "127.0.0.9");
  echo.Stop();
  serving.join();
}

}  // namespace
