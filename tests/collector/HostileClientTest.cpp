// bazaar-collector against hostile clients on loopback: drip-fed headers and idle connections while
// signed batches keep being stored, deep JSON, bad events among good ones, out-of-range times, event
// names that would forge summary lines, failed picture writes, and the CORS answers.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crypto/Hmac.h"
#include "platform/image/Jpeg.h"
#include "platform/net/HttpClient.h"
#include "tests/support/RawHttp.h"
#include "tests/support/TestStore.h"
#include "tools/collector/Collector.h"

namespace {

using namespace std::chrono_literals;
using testhttp::RawConnection;
using testhttp::Request;

constexpr const char* AuthId = "6a1f4f1e-3c2b-4d5e-8f90-123456789abc";
constexpr const char* Secret = "0123456789abcdef";
constexpr std::int64_t Now = 1'700'000'000;

class HostileClientTest : public ::testing::Test {
 protected:
  HostileClientTest() {
    static int counter = 0;
    _dir = std::filesystem::temp_directory_path() /
           ("bazaar-collector-hostile-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(_dir);
    options.dataDirectory = _dir;
    options.authId = AuthId;
    options.secret = Secret;
    options.nowSeconds = [] { return Now; };
    options.logLine = [](const std::string&) {};
  }
  void SetUp() override {
    if (TestStore::postgres() && TestStore::server().empty())
      GTEST_SKIP() << "BAZAAR_TEST_STORE=postgresql without a server in BAZAAR_TEST_POSTGRES";
    options.database = testStore.database();  // only once a server is known: it connects
  }
  ~HostileClientTest() override {
    server.reset();
    std::filesystem::remove_all(_dir);
  }

  collector::Collector& Start() {
    server = std::make_unique<collector::Collector>(options);
    port = server->Start();
    return *server;
  }

  static std::string Authorization(const std::string& path, const std::string& device = "device-1") {
    const std::string t = std::to_string(Now);
    return std::string("HMAC ") + AuthId + "#" + device + ":" + t + ":" +
           engine::crypto::HmacSha256(Secret).SignHex("POST+" + path + "+" + t);
  }

  static std::string Event(const std::string& name, const std::string& time = "1700000000000",
                           const std::string& params = "{}") {
    return R"({"local_event_time":)" + time +
           R"(,"session_id":"s-1","app_id":"bazaar","debug_device":false,)" + R"("name":)" + name +
           R"(,"params":)" + params + "}";
  }

  static std::string Batch(const std::vector<std::string>& events,
                           const std::string& sendTime = "1700000000000") {
    std::string body =
        R"({"send_time":)" + sendTime + R"(,"timezone":"+01:00","recent_drifts":[],"events":[)";
    for (std::size_t i = 0; i < events.size(); ++i)
      body += (i ? "," : "") + events[i];
    return body + "]}";
  }

  // POSTs a signed batch on a connection of its own; returns the status (-1: no reply in time).
  int Post(const std::string& path, const std::string& body,
           const std::string& contentType = "application/json", std::string* reply = nullptr,
           std::vector<std::pair<std::string, std::string>> extra = {}) {
    RawConnection conn(port);
    extra.emplace_back("Authorization", Authorization(path));
    extra.emplace_back("Content-Type", contentType);
    if (!conn.Send(Request("POST", path, extra, body))) return -1;
    return conn.ReadReply(5s, reply);
  }

  TestStore testStore;  // before the collector, so it outlives it
  std::filesystem::path _dir;
  collector::Options options;
  std::unique_ptr<collector::Collector> server;
  int port = -1;
};

TEST_F(HostileClientTest, SignedBatchesAreStoredWhileSlowAndIdleConnectionsLast) {
  // The attack of the thread-per-connection days, scaled to the worker pool: twice as many
  // connections dripping a header line now and then, and thousands that never send a byte.
  const int workers = engine::net::HttpServer::DefaultWorkerThreads();
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = std::min<rlim_t>(files.rlim_max, 16384);
  ::setrlimit(RLIMIT_NOFILE, &files);
  // Both ends of every connection live in this process.
  const int idleCount =
      static_cast<int>(std::min<rlim_t>(3000, (files.rlim_cur - 500) / 2 - rlim_t{2} * workers));
  options.limits.headerTimeout = 2s;
  Start();

  std::vector<RawConnection> idle;
  idle.reserve(static_cast<std::size_t>(idleCount));
  for (int i = 0; i < idleCount; ++i)  // spread over addresses so that the per-address bound lets all in
    idle.emplace_back(port, "127.0.1." + std::to_string(1 + i / 50));
  std::atomic<bool> attacking{true};
  std::atomic<int> cutByServer{0};
  std::thread dripper([&] {
    std::vector<RawConnection> slow;
    for (int i = 0; i < 2 * workers; ++i) {
      slow.emplace_back(port, "127.0.0.2");
      slow.back().Send("POST /events HTTP/1.1\r\nHost: a\r\n");
    }
    for (int line = 0; attacking; ++line) {
      for (RawConnection& c : slow)
        if (!c.Send("X-Drip-" + std::to_string(line) + ": a\r\n")) {  // cut: come back at once
          ++cutByServer;
          c = RawConnection(port, "127.0.0.2");
          c.Send("POST /events HTTP/1.1\r\nHost: a\r\n");
        }
      std::this_thread::sleep_for(300ms);
    }
  });
  std::this_thread::sleep_for(300ms);
  int stored = 0;
  for (int i = 0; i < 12; ++i) {
    stored += Post("/events", Batch({Event("\"e" + std::to_string(i) + "\"")})) == 201;
    std::this_thread::sleep_for(250ms);
  }
  attacking = false;
  dripper.join();
  EXPECT_EQ(stored, 12);
  EXPECT_EQ(server->StoredEventNames().size(), 12u);
  EXPECT_GT(cutByServer.load(), 0);  // the dripping connections ran out of header time
  // The idle ones were closed by the header deadline too.
  bool closed = false;
  idle.front().ReadUntilClosed(2s, &closed);
  EXPECT_TRUE(closed);
}

TEST_F(HostileClientTest, UnsignedOrCompressedBodiesAreRefusedBeforeTheyAreRead) {
  collector::Collector& c = Start();
  struct Case {
    const char* name;
    std::string head;  // the body itself is never sent
    int status;
  };
  const std::string badSignature =
      "HMAC " + std::string(AuthId) + "#device-1:1700000000:" + std::string(64, '0');
  const std::vector<Case> cases = {
      {"unsigned, 15 MB announced", "POST /events HTTP/1.1\r\nHost: a\r\nContent-Length: 15000000\r\n\r\n",
       401},
      {"unsigned, chunked", "POST /screenshots HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n",
       401},
      {"wrong signature",
       "POST /events HTTP/1.1\r\nHost: a\r\nAuthorization: " + badSignature +
           "\r\nContent-Length: 9000000\r\n\r\n",
       401},
      {"signed but gzip",
       "POST /events HTTP/1.1\r\nHost: a\r\nAuthorization: " + Authorization("/events") +
           "\r\nContent-Encoding: gzip\r\nContent-Length: 261000\r\n\r\n",
       415},
      {"signed, 2 GB announced",
       "POST /events HTTP/1.1\r\nHost: a\r\nAuthorization: " + Authorization("/events") +
           "\r\nContent-Length: 2147483648\r\n\r\n",
       413},
  };
  for (const Case& k : cases) {
    RawConnection conn(port);
    ASSERT_TRUE(conn.Send(k.head));
    EXPECT_EQ(conn.ReadReply(2s), k.status) << k.name;
  }
  EXPECT_EQ(c.summary().rejected, 3);
  EXPECT_EQ(c.requestCount("/events"), 2);
  EXPECT_NE(c.MetricsText().find("bazaar_collector_requests_total{path=\"/events\",status=\"401\"} 2\n"),
            std::string::npos);
}

TEST_F(HostileClientTest, TheGameReadsTheClockRefusalOfALargeBatchSentWhileItIsStillSending) {
  Start();
  // Refused on its header while the game's client is still sending 6 MB: it must read the 401 with
  // "Timestamp is invalid" (and correct its clock), not a reset connection.
  const std::string t = std::to_string(Now - 3600);
  const std::string late = std::string("HMAC ") + AuthId + "#device-1:" + t + ":" +
                           engine::crypto::HmacSha256(Secret).SignHex("POST+/screenshots+" + t);
  auto http = engine::net::CreateCurlHttpClient({2000, 10000});
  for (int i = 0; i < 5; ++i) {
    engine::net::HttpRequest request;
    request.method = "POST";
    request.url = "http://127.0.0.1:" + std::to_string(port) + "/screenshots";
    request.headers = {{"Authorization", late}, {"Content-Type", "application/octet-stream"}};
    request.body = std::string(std::size_t{6} << 20, 'x');
    const auto id = http->Start(std::move(request));
    std::optional<engine::net::HttpResponse> reply;
    for (int polls = 0; !reply && polls < 2000; ++polls) {
      std::this_thread::sleep_for(5ms);
      reply = http->Poll(id);
    }
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->status, 401) << reply->error;
    EXPECT_NE(reply->body.find("Timestamp is invalid"), std::string::npos) << reply->body;
  }
}

TEST_F(HostileClientTest, DeepOrBrokenBodiesGet400AndBadEventsAreLeftOutOfGoodBatches) {
  collector::Collector& c = Start();
  // 65,500 levels of params: refused while being read, and the collector lives on.
  const std::string deep = std::string(65'500, '[') + std::string(65'500, ']');
  const std::string deepParams = R"({"a":)" + deep + "}";
  struct Refused {
    const char* name;
    std::string body;
  };
  const std::vector<Refused> refused = {
      {"deep params", Batch({Event("\"deep\"", "1700000000000", deepParams)})},
      {"not JSON", "{\"send_time\":"},
      {"send time 2^64-1", Batch({Event("\"a\"")}, "18446744073709551615")},
      {"negative send time", Batch({Event("\"a\"")}, "-1")},
      {"send time past year 9999", Batch({Event("\"a\"")}, "253402300800000")},
      {"events not a list",
       R"({"send_time":1700000000000,"timezone":"+01:00","recent_drifts":[],"events":{}})"},
  };
  for (const Refused& r : refused) {
    std::string reply;
    EXPECT_EQ(Post("/events", r.body, "application/json", &reply), 400) << r.name;
    EXPECT_NE(reply.find("error"), std::string::npos) << r.name;
  }
  // A good batch with bad events in it: the good ones are stored, the bad ones counted, 201.
  const std::vector<std::string> batch = {
      Event("\"first\""),
      Event("\"time 2^64-1\"", "18446744073709551615"),
      Event("\"negative time\"", "-5"),
      Event("\"\""),
      Event("\"params a list\"", "1700000000000", "[1]"),
      R"({"local_event_time":1700000000000,"session_id":"../../etc","app_id":"bazaar","debug_device":false,"name":"path","params":{}})",
      R"({"local_event_time":1700000000000,"session_id":"s-1","app_id":"bazaar","debug_device":false,"name":"extra","params":{},"x":1})",
      R"("not an object")",
      // A NUL in a stored text: PostgreSQL's text cannot hold it, so such an event must be left out
      // rather than fail the batch for good.
      Event("\"nul\\u0000name\""),
      R"({"local_event_time":1700000000000,"session_id":"s-1","app_id":"ba\u0000zaar","debug_device":false,"name":"nul app","params":{}})",
      Event("\"second\"", "1700000000001", R"({"k":[1,{"v":2}]})"),
  };
  EXPECT_EQ(Post("/events", Batch(batch)), 201);
  EXPECT_EQ(c.StoredEventNames(), (std::vector<std::string>{"first", "second"}));
  const collector::Summary s = c.summary();
  EXPECT_EQ(s.droppedEvents, static_cast<std::int64_t>(batch.size()) - 2);
  EXPECT_EQ(s.rejected, static_cast<std::int64_t>(refused.size()));
  // Resent, the same batch stores nothing twice and still gets 201.
  EXPECT_EQ(Post("/events", Batch(batch)), 201);
  EXPECT_EQ(c.StoredEventNames().size(), 2u);
}

TEST_F(HostileClientTest, TheTimeDifferenceIsAnsweredOnlyForTimesInRange) {
  Start();
  struct Case {
    const char* clienttime;
    int status;
    const char* reply;
  };
  for (const Case& c :
       {Case{"-9223372036854775808", 400, nullptr}, Case{"9223372036854775807", 400, nullptr},
        Case{"253402300800", 400, nullptr}, Case{"-253402300800", 400, nullptr},
        Case{"1700000120", 200, R"({"timediff":120})"}, Case{"0", 200, R"({"timediff":-1700000000})"}}) {
    RawConnection conn(port);
    ASSERT_TRUE(conn.Send(Request("GET", std::string("/timediff?clienttime=") + c.clienttime, {})));
    std::string reply;
    EXPECT_EQ(conn.ReadReply(2s, &reply), c.status) << c.clienttime;
    if (c.reply) {
      EXPECT_EQ(reply, c.reply);
    }
  }
}

TEST_F(HostileClientTest, EventNamesCannotForgeOrRewriteSummaryLines) {
  collector::Collector& c = Start();
  // JSON escapes for a newline with a fake line, a terminal clear, a carriage return, a
  // right-to-left override, a C1 control and a backslash.
  const std::vector<std::string> names = {R"("a\n  appstart: 999999")",
                                          R"("\u001b[2Jb")",
                                          R"("c\rd")",
                                          R"("e\u202Ef")",
                                          R"("g\u0085h")",
                                          R"("i\\j")",
                                          R"("Straße")"};
  std::vector<std::string> events;
  for (std::size_t i = 0; i < names.size(); ++i)
    events.push_back(Event(names[i], std::to_string(1700000000000 + i)));
  ASSERT_EQ(Post("/events", Batch(events)), 201);
  const std::string text = c.SummaryText();
  for (const char* line : {"  a\\x0a  appstart: 999999: 1\n", "  \\x1b[2Jb: 1\n", "  c\\x0dd: 1\n",
                           "  e\\u{202e}f: 1\n", "  g\\u{0085}h: 1\n", "  i\\\\j: 1\n", "  Straße: 1\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  for (const char bad : {'\x1b', '\r'})
    EXPECT_EQ(text.find(bad), std::string::npos);
  EXPECT_EQ(text.find("\u202e"), std::string::npos);
  EXPECT_EQ(text.find("\n  appstart"), std::string::npos);
}

// A screenshot batch of one picture (two tiny JPEG halves).
std::string PictureBatch(std::int64_t time) {
  const std::vector<std::uint8_t> rgba(std::size_t{256}, 200);
  const std::string jpeg = engine::image::EncodeJpeg(rgba.data(), 8, 8, 8 * 4, 80);
  const auto part = [](const std::string& bytes) {
    return std::string{static_cast<char>(bytes.size() >> 8), static_cast<char>(bytes.size() & 255)} + bytes;
  };
  const std::string head = R"({"send_time":1700000000000,"timezone":"+01:00", "recent_drifts": []})";
  const std::string entry = R"({"local_event_time":)" + std::to_string(time) +
                            R"(,"session_id":"s-1","app_id":"bazaar","debug_device":false})";
  return part(head) + part(entry) + part(jpeg) + part(jpeg);
}

TEST_F(HostileClientTest, AFailedPictureWriteLeavesNoFilesAndLeftoversGoAtStart) {
  // Left by an earlier run that died mid-write.
  const auto leftover = _dir / "pictures/device-1/s-1_5_top.jpg.tmp";
  std::filesystem::create_directories(leftover.parent_path());
  std::ofstream(leftover) << "half";
  collector::Collector& c = Start();
  EXPECT_FALSE(std::filesystem::exists(leftover));
  // The bottom half cannot be renamed into place (a directory is in the way, as a full disk or a
  // broken share would fail it): nothing of the picture stays, and the batch is not acknowledged.
  const auto blocked = _dir / "pictures/device-1/s-1_7_bottom.jpg";
  std::filesystem::create_directories(blocked / "in-the-way");
  EXPECT_EQ(Post("/screenshots", PictureBatch(7), "application/octet-stream"), 500);
  std::vector<std::string> files;
  for (const auto& f : std::filesystem::recursive_directory_iterator(_dir / "pictures"))
    if (f.is_regular_file()) files.push_back(f.path().filename().string());
  EXPECT_TRUE(files.empty()) << files.front();
  EXPECT_EQ(c.summary().storedScreenshots, 0);
  std::filesystem::remove_all(blocked);
  EXPECT_EQ(Post("/screenshots", PictureBatch(7), "application/octet-stream"), 201);
  EXPECT_TRUE(std::filesystem::exists(blocked));
  EXPECT_EQ(c.summary().storedScreenshots, 1);
}

TEST_F(HostileClientTest, CorsAnswersNameOnlyTheAllowedOrigins) {
  options.allowedOrigins = {"https://play.example", "http://127.0.0.1:8000"};
  Start();
  struct Case {
    const char* origin;
    bool allowed;
  };
  for (const Case& c : {Case{"https://play.example", true}, Case{"http://127.0.0.1:8000", true},
                        Case{"https://evil.example", false}, Case{"https://play.example.evil", false}}) {
    SCOPED_TRACE(c.origin);
    RawConnection preflight(port);
    ASSERT_TRUE(preflight.Send(Request("OPTIONS", "/events",
                                       {{"Origin", c.origin},
                                        {"Access-Control-Request-Method", "POST"},
                                        {"Access-Control-Request-Headers", "authorization,content-type"}})));
    EXPECT_EQ(preflight.ReadReply(2s), c.allowed ? 204 : 403);
    const std::string head = RawConnection::Lower(preflight.lastHead());
    const std::string allowOrigin = "access-control-allow-origin: " + RawConnection::Lower(c.origin) + "\r\n";
    EXPECT_EQ(head.find(allowOrigin) != std::string::npos, c.allowed) << head;
    EXPECT_EQ(head.find("access-control-allow-headers: authorization, content-type") != std::string::npos,
              c.allowed);
    // The reply to the batch itself, stored or not, names the origin only when it is listed.
    RawConnection post(port);
    ASSERT_TRUE(post.Send(Request("POST", "/events",
                                  {{"Origin", c.origin},
                                   {"Authorization", Authorization("/events")},
                                   {"Content-Type", "application/json"}},
                                  Batch({Event("\"web\"")}))));
    EXPECT_EQ(post.ReadReply(2s), 201);
    EXPECT_EQ(RawConnection::Lower(post.lastHead()).find("access-control-allow-origin") != std::string::npos,
              c.allowed);
  }
}

}  // namespace
