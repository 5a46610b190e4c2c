// The client against the reference collector on 127.0.0.1, one script per case: delivery in order
// and exactly once, failures that end the run and delay the next, the clock correction, time-outs
// and rows that can never be delivered.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "platform/image/Jpeg.h"
#include "telemetry/TrackingDatabase.h"
#include "tests/telemetry/TelemetryFixture.h"

using collector::ScriptStep;

namespace {

// The client queues events of its own, such as appinstall and appstart, so the tests compare just
// the names beginning with a capital E. Order and duplicates are kept, which lets one comparison
// with Numbered show a lost, repeated or swapped event.
std::vector<std::string> Gameplay(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const auto& n : names)
    if (n.rfind('E', 0) == 0) out.push_back(n);
  return out;
}

// The names LogNumbered produces for the same count, in the same order: 3 gives E0, E1, E2.
std::vector<std::string> Numbered(int count) {
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    out.push_back("E" + std::to_string(i));
  return out;
}

}  // namespace

class UploadTest : public TelemetryFixture {
 protected:
  // Needs a running client, so StartClient comes first. Names restart at E0 with each call.
  void LogNumbered(int count) {
    for (int i = 0; i < count; ++i)
      client->LogEvent(std::string("E") + std::to_string(i), TrackingParameters{{"i", std::int32_t{i}}});
  }
  // Counts what is still queued on the client's side, whatever the server has stored.
  std::int64_t GameplayRowsLeft() { return Count("SELECT COUNT(*) FROM events WHERE type LIKE 'E%'"); }
};

TEST_F(UploadTest, EventsArriveOnceInOrderAndLeaveTheQueue) {
  collector::Collector& c = StartCollector();
  StartClient();
  LogNumbered(250);  // several passes of one run
  // Both conditions are needed: the server stores a batch before the client has handled the reply,
  // so the row count below could still be above zero while the upload is busy.
  ASSERT_TRUE(StepUntil(
      [&] { return Gameplay(c.StoredEventNames()).size() == 250 && !client->eventUpload().busy(); }));
  EXPECT_EQ(Gameplay(c.StoredEventNames()), Numbered(250));
  const auto names = c.StoredEventNames();
  EXPECT_EQ(names.front(), "appinstall");
  EXPECT_EQ(std::count(names.begin(), names.end(), "appstart"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM events WHERE type LIKE 'E%'"), 0);
}

TEST_F(UploadTest, ServerErrorsEndTheRunAndTheBatchArrivesOnceAfterRecovery) {
  collector::Collector& c = StartCollector();
  // Scripted replies are used up one per request; after the third the collector answers normally
  // again.
  c.Script("/events", {{ScriptStep::Kind::status, 500, ""},
                       {ScriptStep::Kind::status, 500, ""},
                       {ScriptStep::Kind::status, 500, ""}});
  StartClient();
  LogNumbered(5);
  // The large step limit leaves room for the growing wait after each failed run.
  ASSERT_TRUE(StepUntil([&] { return Gameplay(c.StoredEventNames()).size() == 5; }, 6000));
  EXPECT_EQ(Gameplay(c.StoredEventNames()), Numbered(5));
  EXPECT_EQ(c.requestCount("/events"), 4);  // three failures, each ending its run, then the delivery
  // A scripted 500 stores nothing, so the fourth request is the first to bring these events and no
  // duplicate is counted.
  EXPECT_EQ(c.summary().duplicateEvents, 0);
}

TEST_F(UploadTest, AClosedPortKeepsTheRowsAndBacksOff) {
  // The address has to be set before StartClient for the client to start with it.
  settings.serverAddress = "http://127.0.0.1:1";  // nothing listens there
  StartClient();
  LogNumbered(3);
  ASSERT_TRUE(StepUntil([&] { return client->eventUpload().failures() >= 2; }, 2000));
  // After two failures the next run waits 20 s (+-20 %): a minute of frames holds at most 3 more.
  const int before = client->eventUpload().failures();
  // The condition never holds, so all 300 steps of 0.1 s run, half a minute in total. The result
  // is of no interest.
  StepUntil([] { return false; }, 300, 0.1f);
  EXPECT_LE(client->eventUpload().failures() - before, 1);
  EXPECT_GE(Count("SELECT COUNT(*) FROM events WHERE type LIKE 'E%'"), 3);
}

TEST_F(UploadTest, A201WithAnEmptyBodyStillDeletesTheBatch) {
  collector::Collector& c = StartCollector();
  // The status alone confirms the batch: the client deletes its rows although the body holds no
  // drift and no other answer.
  c.Script("/events", {{ScriptStep::Kind::status, 201, ""}});
  StartClient();
  LogNumbered(2);
  ASSERT_TRUE(StepUntil([&] { return c.requestCount("/events") >= 2 && !client->eventUpload().busy(); }));
  // The scripted 201 confirmed the first batch (nothing stored by the server); the rest came after it.
  ASSERT_TRUE(StepUntil(
      [&] { return Count("SELECT COUNT(*) FROM events WHERE type NOT IN ('screenshot')") == 0; }, 500));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM events"), 0);
  EXPECT_EQ(client->eventUpload().drifts.front(), 0);  // an empty reply keeps the previous drift
}

TEST_F(UploadTest, AClientClockAheadIsCorrectedOnceThenDelivered) {
  collector::Collector& c = StartCollector();
  // The server's clock runs two hours behind the client's, so the first signed time is refused.
  // The client then asks /timediff once, stores the answer in its upload context and sends the
  // batch again.
  serverBehind = 7200;
  StartClient();
  LogNumbered(3);
  ASSERT_TRUE(StepUntil([&] { return Gameplay(c.StoredEventNames()).size() == 3; }));
  EXPECT_EQ(c.summary().timeDifferenceRequests, 1);
  // The difference is positive when the client is ahead. The margin of 2 s allows for whole
  // seconds and for time passing between the two readings.
  EXPECT_NEAR(static_cast<double>(client->uploadContext().timeDiffToServer), 7200.0, 2.0);
  LogNumbered(2);
  ASSERT_TRUE(StepUntil([&] { return Gameplay(c.StoredEventNames()).size() == 5; }, 300));
  EXPECT_EQ(c.summary().timeDifferenceRequests, 1);  // the correction holds for later batches
}

TEST_F(UploadTest, A401AfterTheCorrectionEndsTheRunWithoutALoop) {
  collector::Collector& c = StartCollector();
  const std::string invalid = "{\"error\":\"Timestamp is invalid\"}";
  // Both refusals fall into one run: the first leads to /timediff and a resend, the second hits
  // that resend and ends the run. That makes two /events requests, one /timediff request and a
  // single failure.
  c.Script("/events", {{ScriptStep::Kind::status, 401, invalid}, {ScriptStep::Kind::status, 401, invalid}});
  StartClient();
  LogNumbered(1);
  ASSERT_TRUE(StepUntil([&] { return client->eventUpload().failures() == 1; }));
  EXPECT_EQ(c.requestCount("/timediff"), 1);
  EXPECT_EQ(c.requestCount("/events"), 2);
  // The script is used up by now, so the next run delivers the event that the failed run left
  // queued.
  ASSERT_TRUE(StepUntil([&] { return Gameplay(c.StoredEventNames()).size() == 1; }));
}

TEST_F(UploadTest, AStalledServerTimesOutAndShutdownIsQuick) {
  collector::Collector& c = StartCollector();
  // One stall is for the time-out, the other for the request that is open during shutdown.
  c.Script("/events", {{ScriptStep::Kind::stall, 0, ""}, {ScriptStep::Kind::stall, 0, ""}});
  StartClient();
  LogNumbered(2);
  ASSERT_TRUE(StepUntil([&] { return client->eventUpload().failures() == 1; }, 5000, 0.1f));
  // A second stalled request is in flight while the game quits.
  ASSERT_TRUE(StepUntil([&] { return client->eventUpload().busy(); }, 2000));
  // Measured in real time, not on the stepped game clock, because a Shutdown that waited for the
  // stalled reply would block the thread itself.
  const auto start = std::chrono::steady_clock::now();
  world->Shutdown();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(UploadTest, AConnectionResetAfterTheBodyWasReadIsStoredOnce) {
  collector::Collector& c = StartCollector();
  // The server has taken the events when the connection breaks, but the client can't know that. It
  // keeps its rows and sends them again, and the collector has to recognise the repeats.
  c.Script("/events", {{ScriptStep::Kind::drop, 0, ""}});
  StartClient();
  LogNumbered(4);
  // Waiting for the rows to go as well shows that the repeated batch was confirmed, not merely
  // received.
  ASSERT_TRUE(StepUntil([&] { return c.requestCount("/events") >= 2 && GameplayRowsLeft() == 0; }, 6000))
      << c.SummaryText();
  EXPECT_EQ(Gameplay(c.StoredEventNames()), Numbered(4));
  // At least four, because the client's own events may travel in the same batch and are then
  // repeated too.
  EXPECT_GE(c.summary().duplicateEvents, 4);
}

TEST_F(UploadTest, AnEventTooLargeForAnyBatchIsDroppedAndTheOthersDelivered) {
  collector::Collector& c = StartCollector();
  StartClient();
  client->LogEvent("E0", TrackingParameters{});
  // The text alone has 12,000 characters. The row sits between two small ones, so E1 arrives only
  // if the large row is removed instead of blocking the queue behind it.
  client->LogEvent("Huge", TrackingParameters{{"text", std::string(12'000, 'x')}});
  client->LogEvent("E1", TrackingParameters{});
  // "Huge" does not begin with E, so Gameplay would not show it; its fate is checked through the
  // dropped count and the table.
  ASSERT_TRUE(StepUntil([&] { return Gameplay(c.StoredEventNames()).size() == 2; }));
  EXPECT_EQ(client->uploadContext().droppedRows, 1u);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM events WHERE type = 'Huge'"), 0);
}

// Adds screenshot rows to the helpers above. The client must be started before the first
// AddScreenshot.
class ScreenshotUploadTest : public UploadTest {
 protected:
  // A screenshot row with its two files (a tiny valid JPEG each, unless `bytes` says otherwise).
  void AddScreenshot(const std::string& stem, bool writeFiles = true, const std::string& topName = "") {
    // Encoded once and shared by later calls: 16 by 8 pixels of 4 bytes, so a row is 64 bytes and
    // the buffer 512.
    static const std::string jpeg = [] {
      std::vector<std::uint8_t> rgba(std::size_t{16} * 8 * 4, 200);
      return engine::image::EncodeJpeg(rgba.data(), 16, 8, 16 * 4, 10);
    }();
    // topName replaces just the name in the logged row; the file is still written under the stem's
    // own name. With writeFiles false the row is logged with neither file present.
    const std::string top = topName.empty() ? "screenshots/" + stem + "_top.jpg" : topName;
    const std::string bottom = "screenshots/" + stem + "_bottom.jpg";
    if (writeFiles) {
      storage->Write("screenshots/" + stem + "_top.jpg", jpeg);
      storage->Write(bottom, jpeg);
    }
    client->LogScreenshot(top, bottom, static_cast<int>(jpeg.size()), static_cast<int>(jpeg.size()));
    // Moves the clock on by 10 ms so that screenshots logged one after the other get different
    // times.
    clock.AdvanceSeconds(0.01);
  }
};

TEST_F(ScreenshotUploadTest, BadRowsAreDroppedAndTheOthersDelivered) {
  collector::Collector& c = StartCollector();
  StartClient();
  // A real file stands where "../x" leads, so the row can't be dropped merely because nothing was
  // found there.
  std::ofstream(dir() / "x") << "outside";
  AddScreenshot("100");
  AddScreenshot("101", false);         // files missing
  AddScreenshot("102", true, "../x");  // a name outside the screenshots folder
  AddScreenshot("103");
  ASSERT_TRUE(StepUntil([&] { return c.summary().screenshots == 2; })) << c.SummaryText();
  // Rows 101 and 102. Both lie between good rows, so the delivery of 103 shows that a bad row does
  // not stop the run.
  EXPECT_EQ(client->uploadContext().droppedRows, 2u);
  EXPECT_TRUE(std::filesystem::exists(dir() / "x"));  // never touched
  // The server counts a picture before the client has cleaned up, so the file check below waits
  // for the rows to go first.
  StepUntil([&] { return Count("SELECT COUNT(*) FROM events WHERE type = 'screenshot'") == 0; }, 300);
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "screenshots/100_top.jpg"));
  EXPECT_TRUE(std::filesystem::exists(dir() / "collector/pictures"));
}

TEST_F(ScreenshotUploadTest, TheSummaryOfAReopenedCollectorCountsTheStoredPictures) {
  collector::Collector& c = StartCollector();
  StartClient();
  AddScreenshot("200");
  AddScreenshot("201");
  ASSERT_TRUE(StepUntil([&] { return c.summary().screenshots == 2; })) << c.SummaryText();
  // The first collector stops before a second one is opened with the same options and reads the
  // same stored data.
  server->Stop();
  collector::Options o = CollectorOptions();
  o.nowSeconds = nullptr;
  collector::Collector reopened(o);  // what `bazaar-collector --summary` reads
  // The second collector received no request, so this count comes from what the first one left on
  // disk.
  EXPECT_EQ(reopened.summary().storedScreenshots, 2);
  EXPECT_NE(reopened.SummaryText().find("pictures stored: 2\n"), std::string::npos) << reopened.SummaryText();
}

namespace {

// A hostile server on 127.0.0.1: every request is answered 201 with a body that never ends (or one
// that declares a length of a terabyte), sent until the client hangs up.
class EndlessReplyServer {
 public:
  EndlessReplyServer() {
    _listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, so the system picks a free one, and getsockname reads it back into the
    // same structure.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (::bind(_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(_listen, 8) != 0 ||
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&a), &size) != 0)
      throw std::runtime_error("cannot listen on 127.0.0.1");
    port = ntohs(a.sin_port);
    // Started last: by then the socket listens and port is set, so the thread finds both ready,
    // and a constructor that throws leaves no thread running.
    _thread = std::thread([this] { Serve(); });
  }
  ~EndlessReplyServer() {
    // The order matters: the flag ends the loops, shutting the socket down wakes the poll, and the
    // descriptor is closed only after the join, when the thread can no longer use it.
    _stop = true;
    ::shutdown(_listen, SHUT_RDWR);
    _thread.join();
    ::close(_listen);
  }
  // Written before the thread starts and not changed afterwards, so it needs no atomic.
  int port = 0;
  // Read when a reply's head is built; a change affects the next reply, not the one being sent.
  std::atomic<bool> declareLength{false};
  // Body bytes handed to the system, added up over all replies and never reset.
  std::atomic<std::int64_t> sent{0};
  std::atomic<int> replies{0};

 private:
  // Handles one connection at a time; a further client waits in the listen queue until the current
  // one hangs up.
  void Serve() {
    while (!_stop) {
      pollfd p{_listen, POLLIN, 0};
      // The 100 ms limit brings the loop back to _stop even when nobody connects. A time-out and
      // an error are treated alike.
      if (::poll(&p, 1, 100) <= 0) continue;
      const int fd = ::accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::string request;
      char buffer[4096];
      // Reads up to the blank line that ends the request's head and does not wait for the whole
      // body. If the client hangs up early, the loop ends and a reply is tried all the same.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      ++replies;
      std::string head = "HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nConnection: close\r\n";
      // Without a Content-Length and with "Connection: close", an HTTP/1.1 body lasts until the
      // connection closes, so the client can't know the end in advance.
      head += declareLength ? "Content-Length: 1000000000000\r\n\r\n" : "\r\n";
      const std::string chunk(std::size_t{64} << 10, ' ');
      // MSG_NOSIGNAL turns writing to a closed connection into an error result; otherwise SIGPIPE
      // would end the test process.
      bool open = ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) > 0;
      while (open && !_stop) {
        // A send may take less than the 64 KiB chunk, so the count uses its result.
        const ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        open = n > 0;
        if (open) sent += n;
      }
      ::close(fd);
    }
  }

  int _listen = -1;
  std::atomic<bool> _stop{false};
  std::thread _thread;
};

}  // namespace

TEST_F(UploadTest, AnEndlessOrHugeReplyIsAFailedRequestAndTheRowsStay) {
  EndlessReplyServer hostile;
  settings.serverAddress = "http://127.0.0.1:" + std::to_string(hostile.port);
  StartClient();
  LogNumbered(3);
  // Both kinds of reply run against the same client, so failures and replies are compared with
  // their values at the start of the round.
  for (const bool declareLength : {false, true}) {
    hostile.declareLength = declareLength;
    const int before = client->eventUpload().failures();
    const int replies = hostile.replies;
    ASSERT_TRUE(StepUntil([&] { return client->eventUpload().failures() > before; }, 1200)) << declareLength;
    // Shows that the failure followed a real reply and not a refused connection.
    EXPECT_GT(hostile.replies.load(), replies);
    // The client stopped reading a little past the cap, not after gigabytes.
    EXPECT_LT(hostile.sent.load(), std::int64_t{64} << 20) << declareLength;
    EXPECT_EQ(GameplayRowsLeft(), 3) << "a failed request deletes nothing";
  }
}

TEST_F(UploadTest, AnExtremeTimeDifferenceIsRefusedAndTheBatchWaits) {
  collector::Collector& c = StartCollector();
  const std::string invalid = "{\"error\":\"Timestamp is invalid\"}";
  // Each refusal belongs to a run of its own here: 401, an extreme /timediff answer, which is
  // refused, and the end of the run without a resend. Two runs thus give two failures and two
  // /events requests; accepting an answer would have added a resend.
  c.Script("/events", {{ScriptStep::Kind::status, 401, invalid}, {ScriptStep::Kind::status, 401, invalid}});
  c.Script("/timediff", {{ScriptStep::Kind::status, 200, "{\"timediff\":-9223372036854775808}"},
                         {ScriptStep::Kind::status, 200, "{\"timediff\":9223372036854775807}"}});
  StartClient();
  LogNumbered(2);
  ASSERT_TRUE(StepUntil([&] { return client->eventUpload().failures() == 2; }, 6000));
  EXPECT_EQ(client->uploadContext().timeDiffToServer, 0) << "neither answer was taken";
  EXPECT_EQ(c.requestCount("/events"), 2) << "no resend with an overflowing time";
  EXPECT_EQ(GameplayRowsLeft(), 2);
  // A server that answers sensibly again gets the batch.
  ASSERT_TRUE(StepUntil([&] { return Gameplay(c.StoredEventNames()).size() == 2; }, 6000));
}
