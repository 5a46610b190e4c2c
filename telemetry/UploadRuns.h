#pragma once
// The two upload routines: event batches to "/events" and screenshot batches to "/screenshots".
// Each runs on the game thread, one step per frame, guarded by its busy flag; rows leave the store
// only after the server answered 201. Any failure ends the run, and the next one waits
// 10 s * 2^n (at most 5 minutes) with +-20 % jitter.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/crypto/Hmac.h"
#include "platform/net/HttpClient.h"
#include "telemetry/EventStore.h"
#include "telemetry/TelemetrySettings.h"

namespace telemetry {

// What both routines share with the client.
struct UploadContext {
  const TelemetrySettings* settings = nullptr;
  engine::net::HttpClient* http = nullptr;
  EventStore* store = nullptr;
  const engine::WallClock* wallClock = nullptr;
  std::filesystem::path dataDirectory;
  std::string deviceId;
  std::int64_t timeDiffToServer = 0;  // seconds; set from the server's time-difference reply
  std::optional<engine::crypto::HmacSha256> signer;
  bool logging = false;
  bool debugDevice = false;
  std::uint64_t droppedRows = 0;  // rows removed because they could never be delivered

  std::int64_t NowMs() const { return wallClock->UtcNow().ToUnixMilliseconds(); }
  std::int64_t NowSeconds() const { return NowMs() / 1000; }
  void Debug(const std::string& line) const;
};

// Seconds before the next run after `failures` failed runs in a row (0: the regular interval).
double RetryDelaySeconds(int failures, std::mt19937& random);

class UploadRun {
 public:
  explicit UploadRun(UploadContext& context) : _c(context), _alive(std::make_shared<int>(0)) {}
  virtual ~UploadRun() = default;

  // Starts a run unless one is under way (then false).
  bool Start();
  // Once per frame: polls the request in flight.
  void Update();
  // Drops the run in flight (shutdown); its callbacks are ignored.
  void Abort();
  bool busy() const { return requestLock.load() != 0; }
  // Failed runs in a row; 0 after a delivered one.
  int failures() const { return _failures; }

  std::atomic<int> requestLock{0};
  std::int32_t lastDrift = 0;        // the reply record's drift
  std::vector<std::int32_t> drifts;  // newest five, oldest first

 protected:
  virtual const char* Path() const = 0;
  virtual const char* ContentType() const = 0;
  virtual const char* LogPrefix() const = 0;
  virtual void BeginPass() = 0;
  // Status 201 for the batch in flight.
  virtual void OnDelivered() = 0;

  void Send(std::string body);
  void EndRun(bool delivered);
  // A callback that runs only while this run (same generation) is still current.
  std::function<void()> Guard(std::function<void()> f);
  template <class R>
  std::function<void(R)> Guard1(std::function<void(R)> f) {
    std::weak_ptr<int> alive = _alive;
    const int generation = _generation;
    return [alive, generation, f = std::move(f), this](R r) {
      if (alive.lock() && generation == _generation) f(std::move(r));
    };
  }

  UploadContext& _c;
  bool _remaining = false;

 private:
  void SendSigned();
  void OnReply(engine::net::HttpResponse reply);
  void OnTimeDifference(engine::net::HttpResponse reply);

  enum class Waiting { nothing, batch, timeDifference };
  Waiting _waiting = Waiting::nothing;
  engine::net::HttpClient::RequestId _request = 0;
  std::string _body;
  bool _retry = false;
  int _failures = 0;
  int _generation = 0;
  std::shared_ptr<int> _alive;
};

class EventUpload final : public UploadRun {
 public:
  using UploadRun::UploadRun;

 private:
  const char* Path() const override { return "/events"; }
  const char* ContentType() const override { return "application/json"; }
  const char* LogPrefix() const override { return "DoRequest()"; }
  void BeginPass() override;
  void OnDelivered() override;
  void OnRows(std::vector<EventRow> rows);

  std::vector<std::int64_t> _ids;
};

class ScreenshotUpload final : public UploadRun {
 public:
  using UploadRun::UploadRun;

  struct Shot {
    EventRow row;
    std::string topImage, bottomImage;
    std::string top, bottom;  // file bytes
  };
  struct Batch {
    std::vector<Shot> shots;
    std::size_t dropped = 0;
  };
  // Database thread: the oldest screenshots with their files; rows that can never be sent (a file
  // missing, a name not the recorder's, a size that differs) are deleted with their files.
  static Batch ReadBatch(engine::db::Database* db, const std::filesystem::path& dataDirectory);

 private:
  const char* Path() const override { return "/screenshots"; }
  const char* ContentType() const override { return "application/octet-stream"; }
  const char* LogPrefix() const override { return "Screenshots DoRequest()"; }
  void BeginPass() override;
  void OnDelivered() override;
  void OnBatch(Batch batch);

  std::vector<std::int64_t> _ids;
  std::vector<std::string> _files;
};

}  // namespace telemetry
