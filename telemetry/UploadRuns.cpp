/*
 * Sends stored event and screenshot rows to the server in batches and deletes them once they are
 * accepted. Start takes the lock and calls BeginPass, whose store read hands the rows to a
 * callback that builds the body and calls Send. Update polls for the reply, and a 201 leads to
 * OnDelivered, which deletes the rows and begins another pass while _remaining is set. EndRun
 * closes every path by counting failures and freeing the lock. Work for the database thread
 * captures copies, not the run object, and its results come back through Guard1.
 */
#include "telemetry/UploadRuns.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/JsonParse.h"
#include "platform/core/Log.h"
#include "telemetry/TrackingDatabase.h"
#include "telemetry/UploadFormat.h"

namespace telemetry {

namespace db = engine::db;

void UploadContext::Debug(const std::string& line) const {
  if (logging) engine::Log::Debug("[CustomTracking] " + line);
}

double RetryDelaySeconds(int failures, std::mt19937& random) {
  if (failures <= 0) return 0.0;
  // One failure gives 10 s, two give 20 s, five give 160 s, and from six on the cap of 300 s
  // holds. The jitter comes after the cap, so the longest wait is about 360 s. Limiting the
  // exponent keeps the power small however long the failures go on.
  const double base = std::min(300.0, 10.0 * std::pow(2.0, std::min(failures - 1, 10)));
  std::uniform_real_distribution<double> jitter(0.8, 1.2);
  return base * jitter(random);
}

namespace {

// Deletes rows by id in one statement with the ids bound; their files too. Database thread.
void DeleteRows(db::Database* d, const std::vector<std::int64_t>& ids, const std::vector<std::string>& files,
                const std::filesystem::path& dataDirectory) {
  // With no ids the files are left alone as well.
  if (!d || ids.empty()) return;
  // Three ids give "IN (?,?,?)"; the placeholders are numbered from 1 when bound.
  std::string sql = "DELETE FROM events WHERE id IN (";
  for (std::size_t i = 0; i < ids.size(); ++i)
    sql += i ? ",?" : "?";
  sql += ")";
  db::Statement del = d->Prepare(sql);
  for (std::size_t i = 0; i < ids.size(); ++i)
    del.Bind(static_cast<int>(i + 1), ids[i]);
  del.Run();
  // The files go after the rows, so a stop in between leaves stray files rather than rows whose
  // pictures are gone.
  for (const std::string& f : files)
    DeleteScreenshotFile(dataDirectory, f);
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps the bytes unchanged, which matters because the size is later compared with
  // the recorded count.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// ---- the run ----

bool UploadRun::Start() {
  int expected = 0;
  // The lock goes from 0 to 1 in one atomic step and stays taken through all passes of the run,
  // until EndRun.
  if (!requestLock.compare_exchange_strong(expected, 1)) return false;
  ++_generation;
  _remaining = false;
  _retry = false;
  BeginPass();
  return true;
}

std::function<void()> UploadRun::Guard(std::function<void()> f) {
  std::weak_ptr<int> alive = _alive;
  const int generation = _generation;
  return [alive, generation, f = std::move(f), this] {
    // The weak pointer is tested first, so _generation is not read once the run object has been
    // destroyed. A changed generation means the callback belongs to a run that has ended.
    if (alive.lock() && generation == _generation) f();
  };
}

void UploadRun::EndRun(bool delivered) {
  // An empty queue also ends with `delivered` true and so resets the count.
  _failures = delivered ? 0 : _failures + 1;
  _waiting = Waiting::nothing;
  _request = 0;
  _body.clear();
  ++_generation;  // late callbacks of this run are ignored
  // Released last, so that whoever finds the lock free also finds the state cleared.
  requestLock.exchange(0);
}

void UploadRun::Abort() {
  // While a store read is pending there is no request to cancel; the new generation set by EndRun
  // then silences the read's callback.
  if (_request && _c.http) _c.http->Cancel(_request);
  EndRun(false);
}

void UploadRun::Send(std::string body) {
  // The body is kept as a member because a rejected timestamp leads to the same body being sent a
  // second time. Clearing _retry gives each new batch one such correction.
  _body = std::move(body);
  _retry = false;
  SendSigned();
}

void UploadRun::SendSigned() {
  if (!_c.http || !_c.signer) return EndRun(false);
  // The difference is local time minus server time: at a local 1000 with a difference of 30, the
  // request is signed for 970.
  const std::int64_t t = _c.NowSeconds() - _c.timeDiffToServer;
  engine::net::HttpRequest request;
  request.method = "POST";
  request.url = *_c.settings->serverAddress + Path();
  request.headers = {{"content-type", ContentType()},
                     {"Authorization",
                      AuthorizationHeader(*_c.signer, _c.settings->authId, _c.deviceId, "POST", Path(), t)}};
  // Copied, not moved, so that _body is still there for a resend.
  request.body = _body;
  _request = _c.http->Start(std::move(request));
  _waiting = Waiting::batch;
}

void UploadRun::Update() {
  if (_waiting == Waiting::nothing || !_c.http) return;
  std::optional<engine::net::HttpResponse> reply = _c.http->Poll(_request);
  if (!reply) return;
  _request = 0;
  // Remembered and cleared before the handler runs, because the handler may start another request
  // and set _waiting anew; clearing it afterwards would lose that request.
  const Waiting was = _waiting;
  _waiting = Waiting::nothing;
  if (was == Waiting::batch)
    OnReply(std::move(*reply));
  else
    OnTimeDifference(std::move(*reply));
}

void UploadRun::OnReply(engine::net::HttpResponse reply) {
  // The reply record keeps its drift when the reply has none (or is no JSON at all).
  if (const auto drift = ReadDrift(reply.body)) lastDrift = *drift;
  // Each batch reply adds an entry, failed ones included. Replies with 5, none and 7 add 5, 5 and
  // 7.
  PushDrift(drifts, lastDrift);
  _c.Debug(std::string(LogPrefix()) + ": responseCode: " + std::to_string(reply.status));
  _c.Debug(std::string(LogPrefix()) + ": body: " + reply.body);
  if (!reply.error.empty()) _c.Debug(std::string(LogPrefix()) + ": error: " + reply.error);

  // Only 201 counts as delivery; a 200 falls through to the failed end, and the rows stay in the
  // store.
  if (reply.status == 201) {
    _retry = false;
    OnDelivered();
    return;
  }
  // The server refused the signed time, so its clock difference is fetched and the batch is signed
  // again. _retry allows this once per batch; a second refusal ends the run as failed.
  if (reply.status == 401 && !_retry && reply.body.find("Timestamp is invalid") != std::string::npos) {
    engine::net::HttpRequest request;
    request.url = *_c.settings->serverAddress + "/timediff?clienttime=" + std::to_string(_c.NowSeconds());
    _request = _c.http->Start(std::move(request));
    _waiting = Waiting::timeDifference;
    return;
  }
  EndRun(false);  // the batch stays queued
}

void UploadRun::OnTimeDifference(engine::net::HttpResponse reply) {
  const std::optional<std::int64_t> diff =
      reply.status == 200 ? ParseTimeDifference(reply.body) : std::nullopt;
  if (!diff) return EndRun(false);
  // Stored in the shared context, so later batches and the other upload routine sign with the
  // corrected time too.
  _c.timeDiffToServer = *diff;
  // Set before resending through SendSigned; going through Send would clear it again and allow
  // endless corrections.
  _retry = true;
  SendSigned();
}

// ---- events ----

void EventUpload::BeginPass() {
  _remaining = false;
  _ids.clear();
  // The oldest rows come first by id. Without a database the list is empty, and the run ends as if
  // there were nothing to send.
  _c.store->Read<std::vector<EventRow>>(
      [](db::Database* d) {
        std::vector<EventRow> rows;
        if (!d) return rows;
        db::Statement s = d->Prepare(
            "SELECT id, ts, sessionId, type, parameters FROM events WHERE type != 'screenshot' ORDER BY id "
            "LIMIT 100");
        while (s.Step())
          rows.push_back({s.Int64(0), s.Int64(1), s.Text(2), s.Text(3), s.Text(4)});
        return rows;
      },
      Guard1<std::vector<EventRow>>([this](std::vector<EventRow> rows) { OnRows(std::move(rows)); }));
}

// Fills one body with entries in id order until the next one does not fit. With a head of 100
// characters and entries of 4,000, two fit (8,100) and the third sets _remaining for another pass.
void EventUpload::OnRows(std::vector<EventRow> rows) {
  std::string body = EventBatchHead(_c.NowMs(), TimezoneText(_c.wallClock->LocalOffsetSeconds()), drifts);
  const std::size_t headSize = body.size();
  std::vector<std::int64_t> oversized;
  for (const EventRow& row : rows) {
    const std::string entry =
        EventBatchEntry(row.ts, row.sessionId, _c.settings->appId, _c.debugDevice, row.type, row.parameters);
    // Measured against a body holding the head alone. Such a row would stay at the front of the
    // queue and be read again in every pass, so it is removed.
    if (headSize + entry.size() > EventBatchCapacity) {  // would never fit any batch
      oversized.push_back(row.id);
      continue;
    }
    // The body never outgrows the limit here, so the subtraction cannot wrap. FinishEventBatch
    // removes two characters and adds two, which leaves the size as checked.
    if (entry.size() > EventBatchCapacity - body.size()) {
      _remaining = true;
      break;
    }
    body += entry;
    _ids.push_back(row.id);
  }
  // A full page suggests more rows behind it. If there were exactly 100, one extra pass finds
  // nothing and ends the run.
  if (rows.size() == 100) _remaining = true;
  if (!oversized.empty()) {
    _c.droppedRows += oversized.size();
    engine::Log::Warning("[CustomTracking] " + std::to_string(oversized.size()) +
                         " events too large for any batch were dropped");
    // Requested before the BeginPass below, whose read is meant to find these rows gone.
    _c.store->Run(
        [oversized, dir = _c.dataDirectory](db::Database* d) { DeleteRows(d, oversized, {}, dir); });
  }
  if (_ids.empty()) {
    if (_remaining && !oversized.empty()) return BeginPass();  // only the dropped rows stood in the way
    return EndRun(true);
  }
  FinishEventBatch(body);
  _c.Debug("SEND EVENTS: " + body);
  Send(std::move(body));
}

void EventUpload::OnDelivered() {
  std::vector<std::int64_t> ids = std::move(_ids);
  _ids.clear();
  _c.Debug("delete " + std::to_string(ids.size()) + " delivered events");
  // The deletion goes through Read because its callback marks completion: a pass begun earlier
  // could read the delivered rows and send them twice.
  _c.store->Read<bool>(
      [ids, dir = _c.dataDirectory](db::Database* d) {
        DeleteRows(d, ids, {}, dir);
        return true;
      },
      Guard1<bool>([this](bool) {
        if (_remaining) return BeginPass();
        EndRun(true);
      }));
}

// ---- screenshots ----

ScreenshotUpload::Batch ScreenshotUpload::ReadBatch(db::Database* d,
                                                    const std::filesystem::path& dataDirectory) {
  Batch batch;
  if (!d) return batch;
  // Bad rows are collected during the loop and deleted after the inner block, when the SELECT
  // statement has been destroyed.
  std::vector<std::int64_t> badIds;
  std::vector<std::string> badFiles;
  {
    db::Statement s = d->Prepare(
        "SELECT id, ts, sessionId, parameters FROM events WHERE type = 'screenshot' ORDER BY ts, id LIMIT ?");
    s.Bind(1, static_cast<std::int64_t>(MaxScreenshotsToSend));
    while (s.Step()) {
      Shot shot;
      shot.row = {s.Int64(0), s.Int64(1), s.Text(2), "screenshot", s.Text(3)};
      const nlohmann::json p = engine::ParseJsonOrDiscarded(shot.row.parameters);
      // -1 stands for a missing or non-integer count and fails the `count > 0` test below.
      std::int64_t topCount = -1, bottomCount = -1;
      if (p.is_object()) {
        shot.topImage = p.value("top_image", std::string());
        shot.bottomImage = p.value("bottom_image", std::string());
        if (p.contains("top_byte_count") && p["top_byte_count"].is_number_integer())
          topCount = p["top_byte_count"].get<std::int64_t>();
        if (p.contains("bottom_byte_count") && p["bottom_byte_count"].is_number_integer())
          bottomCount = p["bottom_byte_count"].get<std::int64_t>();
      }
      std::optional<std::string> top, bottom;
      // Both names are checked before either is joined to the data directory. If one fails,
      // neither file is read and the row counts as bad.
      if (IsOwnScreenshotName(shot.topImage) && IsOwnScreenshotName(shot.bottomImage)) {
        top = ReadFile(dataDirectory / shot.topImage);
        bottom = ReadFile(dataDirectory / shot.bottomImage);
      }
      // A picture is usable if its file was read, is not empty, has exactly the recorded size and
      // fits the 16-bit length: 499 bytes for a recorded 500 are refused.
      const auto fits = [](const std::optional<std::string>& bytes, std::int64_t count) {
        return bytes && count > 0 && static_cast<std::int64_t>(bytes->size()) == count &&
               bytes->size() <= MaxScreenshotPart;
      };
      if (!fits(top, topCount) || !fits(bottom, bottomCount)) {
        badIds.push_back(shot.row.id);
        badFiles.push_back(shot.topImage);
        badFiles.push_back(shot.bottomImage);
        continue;
      }
      shot.top = std::move(*top);
      shot.bottom = std::move(*bottom);
      batch.shots.push_back(std::move(shot));
    }
  }
  if (!badIds.empty()) {
    engine::Log::Warning("[CustomTracking] " + std::to_string(badIds.size()) +
                         " screenshot rows without their files (or with wrong sizes or names) were dropped");
    DeleteRows(d, badIds, badFiles, dataDirectory);
    batch.dropped = badIds.size();
  }
  return batch;
}

void ScreenshotUpload::BeginPass() {
  _remaining = false;
  _ids.clear();
  _files.clear();
  _c.store->Read<Batch>([dir = _c.dataDirectory](db::Database* d) { return ReadBatch(d, dir); },
                        Guard1<Batch>([this](Batch batch) { OnBatch(std::move(batch)); }));
}

void ScreenshotUpload::OnBatch(Batch batch) {
  // Counted here and not in ReadBatch, which runs on the database thread and only reports the
  // number.
  _c.droppedRows += batch.dropped;
  if (batch.shots.empty()) {
    // The dropped rows are already deleted, so each repeat meets a shorter queue.
    if (batch.dropped > 0) return BeginPass();  // the rows behind the dropped ones
    return EndRun(true);
  }
  // Dropped rows count too, because the query's limit covered both kinds: 97 good and 3 dropped
  // make a full page of 100, with more perhaps behind it.
  _remaining = batch.shots.size() + batch.dropped >= MaxScreenshotsToSend;
  std::string data;
  const std::string head =
      ScreenshotBatchHead(_c.NowMs(), TimezoneText(_c.wallClock->LocalOffsetSeconds()), drifts);
  // The body is the head followed by three parts per shot, in the order entry, top picture, bottom
  // picture, each behind its own two-byte length.
  AppendLength(data, head.size());
  data += head;
  for (Shot& shot : batch.shots) {
    const std::string entry =
        ScreenshotBatchEntry(shot.row.ts, shot.row.sessionId, _c.settings->appId, _c.debugDevice);
    AppendLength(data, entry.size());
    data += entry;
    AppendLength(data, shot.top.size());
    data += shot.top;
    AppendLength(data, shot.bottom.size());
    data += shot.bottom;
    _ids.push_back(shot.row.id);
    _files.push_back(shot.topImage);
    _files.push_back(shot.bottomImage);
  }
  Send(std::move(data));
}

// The pictures are deleted together with their rows, and only here after acceptance, so a failed
// run can read both again. As with events, the next pass waits for the deletion to finish.
void ScreenshotUpload::OnDelivered() {
  std::vector<std::int64_t> ids = std::move(_ids);
  std::vector<std::string> files = std::move(_files);
  _ids.clear();
  _files.clear();
  _c.store->Read<bool>(
      [ids, files, dir = _c.dataDirectory](db::Database* d) {
        DeleteRows(d, ids, files, dir);
        return true;
      },
      Guard1<bool>([this](bool) {
        if (_remaining) return BeginPass();
        EndRun(true);
      }));
}

}  // namespace telemetry
