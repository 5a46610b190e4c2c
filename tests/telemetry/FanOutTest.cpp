// The fan-out: which sink receives what on release and debug builds, the start of the SDKs and the
// attribution, telemetry switched off, and a failing SDK that leaves the other sinks unharmed.

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "state/Tracking.h"
#include "telemetry/SdkRecorders.h"
#include "telemetry/SdkStandIns.h"
#include "telemetry/TrackingFanOut.h"
#include "tests/telemetry/TelemetryFixture.h"

using namespace telemetry;

namespace {

class ThrowingAnalytics final : public ProductAnalyticsSdk {
 public:
  void SetLogging(bool) override {}
  void Init(std::string_view) override {}
  // Only event logging throws. The set-up calls succeed, so the failure comes while events are
  // being delivered and not from Init.
  void LogEvent(std::string_view, const TrackingParameters&) override {
    throw std::runtime_error("sdk down");
  }
  void SetUserPropertyOnce(std::string_view, std::string_view) override {}
};

// The screenshot recorder as the fan-out drives it.
class RecordingPictures final : public ScreenshotRequests {
 public:
  void Record(bool) override {}
  void RequestScreenshot() override { ++requests; }
  void SetActive(bool on) override { active = on; }
  // Starts as true, so finding it false later proves that the fan-out really passed the switch-off
  // on.
  bool active = true;
  int requests = 0;
};

}  // namespace

class FanOutTest : public TelemetryFixture {
 protected:
  // The client is created without Init because the fan-out calls that itself during the step
  // below. A null analytics pointer selects the recording double.
  TrackingFanOut& StartFanOut(bool debug, ProductAnalyticsSdk* analytics = nullptr) {
    StartClient(false);
    fanOut = &world->CreateObject("Tracking").AddComponent<TrackingFanOut>();
    fanOut->customTracking = client;
    fanOut->debugDevice = debug;
    fanOut->Configure(settings, {analytics ? analytics : &recordingAnalytics, &social, &attribution},
                      storage.get());
    world->Step(0.1f);  // its start: SDKs, then the client's Init
    return *fanOut;
  }
  // Flushes first so that events still waiting in the client are in the file before a second
  // connection reads it. Types come back in the order of their ids.
  std::vector<std::string> StoredTypes() {
    client->Flush();
    std::vector<std::string> out;
    auto d = engine::db::Database::Open(dataDir() / "tracking.sql");
    auto s = d.Prepare("SELECT type FROM events ORDER BY id");
    while (s.Step())
      out.push_back(s.Text(0));
    return out;
  }
  bool Has(const std::string& line) {
    return std::find(calls.lines.begin(), calls.lines.end(), line) != calls.lines.end();
  }

  // Shared by the three recorders, so the order of calls across different SDKs can be checked. It
  // is declared before them because their initialisers use it.
  SdkCalls calls;
  RecordingProductAnalytics recordingAnalytics{calls};
  RecordingSocialNetwork social{calls};
  RecordingInstallAttribution attribution{calls};
  TrackingFanOut* fanOut = nullptr;
};

TEST_F(FanOutTest, AReleaseBuildStartsTheSdksAndKeepsClicksAndPicturesFromTheAnalytics) {
  storage->Write("currentVariant", "Base\r\n");  // the line end is not part of the variant
  StartFanOut(false);
  Tracking::LogWorkshopBuilt(1);
  Tracking::LogClicked(1, 2, 3, 4, 5);
  Tracking::LogScreenshot("screenshots/1_top.jpg", "screenshots/1_bottom.jpg", 10, 10);
  // Compares just the start sequence: analytics completely, then social, then the attribution's
  // init. Lines from the events logged above come later and are checked separately.
  const std::vector<std::string> start(calls.lines.begin(), calls.lines.begin() + 8);
  EXPECT_EQ(start, (std::vector<std::string>{
                       "analytics.logging off", "analytics.init", "analytics.once Variant=Base",
                       "analytics.event GameVariant {\"variant\":\"Base\"}", "social.init", "social.activate",
                       "social.event GameVariant {\"variant\":\"Base\"}", "attribution.init "}));
  EXPECT_TRUE(Has("analytics.event WorkshopBuilt {\"slot\":1}"));
  for (const std::string& line : calls.lines) {
    EXPECT_EQ(line.find("Clicked"), std::string::npos);
    EXPECT_EQ(line.find("screenshot"), std::string::npos);
  }
  // The same clicks and pictures that no SDK line may mention must still reach the own store, so
  // the filter may not sit in front of the client.
  const auto types = StoredTypes();
  for (const char* t : {"WorkshopBuilt", "Clicked", "screenshot"})
    EXPECT_NE(std::find(types.begin(), types.end(), t), types.end()) << t;
  // The attribution starts once the device id is known.
  ASSERT_TRUE(StepUntil([&] { return fanOut->attributionStarted(); }, 5000));
  EXPECT_TRUE(Has("attribution.user " + *client->deviceId()));
  // Being last, the start call is proven to come after the user id was set.
  EXPECT_EQ(calls.lines.back(), "attribution.start");
}

TEST_F(FanOutTest, ADebugDeviceFeedsOnlyTheOwnStoreAndTheAttribution) {
  StartFanOut(true);
  Tracking::LogWorkshopBuilt(2);
  StepUntil([&] { return fanOut->attributionStarted(); }, 5000);
  for (const std::string& line : calls.lines) {
    // rfind with position 0 returns 0 only for a line beginning with the prefix: "analytics.init"
    // would fail here, while "attribution.start" gives npos and passes.
    EXPECT_NE(line.rfind("analytics.", 0), 0u) << line;
    EXPECT_NE(line.rfind("social.", 0), 0u) << line;
  }
  EXPECT_TRUE(Has("attribution.start"));
  const auto types = StoredTypes();
  EXPECT_NE(std::find(types.begin(), types.end(), "WorkshopBuilt"), types.end());
}

TEST_F(FanOutTest, TelemetryOffReachesNoSinkAtAll) {
  settings.telemetryEnabled = false;
  StartFanOut(false);
  Tracking::LogWorkshopBuilt(2);
  world->Step(0.1f);
  EXPECT_TRUE(calls.lines.empty());
  // Looks for the file directly, as StoredTypes would open the database itself.
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "tracking.sql"));
}

TEST_F(FanOutTest, ThePlayersSwitchStopsEverySinkAtOnceAndOnResumesThem) {
  // Comes before StartFanOut because it writes the server's address into the settings that the
  // client is configured with.
  collector::Collector& collector = StartCollector();
  RecordingPictures pictures;
  StartFanOut(false);
  fanOut->screenshots = &pictures;
  Tracking::LogWorkshopBuilt(1);
  // Counts what has arrived at the collector, not what the client has stored locally.
  const auto delivered = [&](const char* name) {
    const auto names = collector.StoredEventNames();
    return std::count(names.begin(), names.end(), name);
  };
  // Also waits for the upload to end, otherwise a request still running could change the counts
  // taken below as a baseline.
  ASSERT_TRUE(StepUntil([&] { return delivered("WorkshopBuilt") == 1 && !client->eventUpload().busy(); }));

  fanOut->SetTelemetryEnabled(false);
  EXPECT_FALSE(pictures.active);
  calls.lines.clear();
  const std::int64_t stored = Count("SELECT COUNT(*) FROM events");
  const std::int64_t requests = collector.requestCount("/events");
  Tracking::LogWorkshopBuilt(2);
  Tracking::RequestScreenshot();
  StepUntil([] { return false; }, 300);  // 30 s: running events and uploads would have been due
  EXPECT_TRUE(calls.lines.empty());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM events"), stored);
  EXPECT_EQ(collector.requestCount("/events"), requests);
  EXPECT_EQ(pictures.requests, 0);

  fanOut->SetTelemetryEnabled(true);
  EXPECT_TRUE(pictures.active);
  Tracking::LogWorkshopBuilt(3);
  EXPECT_TRUE(Has("analytics.event WorkshopBuilt {\"slot\":3}"));
  // Waits for at least two, not exactly two, so a surplus event fails the exact check below
  // instead of running into the time-out. The 50 extra frames, 5 s on the fake clock, give a late
  // third one time to arrive.
  ASSERT_TRUE(StepUntil([&] { return delivered("WorkshopBuilt") >= 2 && !client->eventUpload().busy(); }));
  StepUntil([] { return false; }, 50);
  EXPECT_EQ(delivered("WorkshopBuilt"), 2);  // the one logged while off never existed
}

TEST_F(FanOutTest, ARunStartedWithTelemetryOffStartsItsSinksWhenSwitchedOn) {
  settings.telemetryEnabled = false;
  StartFanOut(false);
  EXPECT_FALSE(client->initialized());
  EXPECT_TRUE(calls.lines.empty());
  fanOut->SetTelemetryEnabled(true);
  // No frame is stepped in between: switching on has to start the client and the SDKs within the
  // call.
  EXPECT_TRUE(client->initialized());
  EXPECT_TRUE(Has("analytics.init"));
  Tracking::LogWorkshopBuilt(4);
  const auto types = StoredTypes();
  for (const char* t : {"appstart", "WorkshopBuilt"})
    EXPECT_NE(std::find(types.begin(), types.end(), t), types.end()) << t;
  // Switching it on twice starts nothing twice.
  fanOut->SetTelemetryEnabled(true);
  EXPECT_EQ(std::count(calls.lines.begin(), calls.lines.end(), "analytics.init"), 1);
}

TEST_F(FanOutTest, AFailingSdkLeavesTheOwnStoreItsEvents) {
  ThrowingAnalytics broken;
  StartFanOut(false, &broken);
  // The exception must be caught inside the fan-out, because game code logs without a handler of
  // its own.
  EXPECT_NO_THROW(Tracking::LogWorkshopBuilt(3));
  const auto types = StoredTypes();
  EXPECT_NE(std::find(types.begin(), types.end(), "WorkshopBuilt"), types.end());
}

TEST(SdkStandIns, WriteJsonLinesWithoutKeysAndStayUnderTheirCap) {
  const auto dir = std::filesystem::temp_directory_path() / ("bazaar-sdk-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    auto analytics = CreateProductAnalyticsStandIn(dir);
    // The key must not show up in the file; the expected line merely records that one was set.
    analytics->Init("0123456789abcdef0123456789abcdef");
    analytics->LogEvent("E", {{"k", std::int32_t{1}}});
  }
  std::ifstream in(dir / "sdk-analytics.jsonl");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text,
            "{\"call\":\"init\",\"keySet\":true}\n{\"call\":\"logEvent\",\"name\":\"E\",\"parameters\":{"
            "\"k\":1}}\n");
  // The fifty fragments alone come to 290 bytes (10 of 5 and 40 of 6), more than the cap of 200,
  // so the log has to move older lines to the ".1" file.
  JsonLinesLog log(dir / "capped.jsonl", 200);
  for (int i = 0; i < 50; ++i)
    log.Write("x", "\"i\":" + std::to_string(i));
  EXPECT_LE(std::filesystem::file_size(dir / "capped.jsonl"), 200u);
  EXPECT_TRUE(std::filesystem::exists(dir / "capped.jsonl.1"));
  std::filesystem::remove_all(dir);
}
