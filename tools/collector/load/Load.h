#pragma once
// The load generator of bazaar-collector: simulated game clients on worker threads, each with its
// own device and session, signing like the game, sending event batches (and now and then a picture
// batch) one request at a time, resending a batch until it gets 201 (after the game's upload
// interval as back-off), and counting what was acknowledged. Loopback targets only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpConnection.h"

namespace collector::load {

struct LoadOptions {
  std::vector<int> ports;                            // collectors (or a TLS front) on 127.0.0.1
  std::optional<engine::net::TlsClientOptions> tls;  // https, verified against these CA certificates
  std::string authId;
  std::string secret;
  int clients = 100;
  int seconds = 10;
  int threads = 8;
  int eventsPerBatch = 50;
  int picturesEvery = 20;  // every N-th event batch of a client is followed by a picture batch; 0: none
  bool fullSpeed = true;   // false: one batch per client every intervalMilliseconds (the game's pace)
  int intervalMilliseconds = 10000;
  int retryMilliseconds = 10000;  // after a failed request (the game's next upload run)
  int requestTimeoutMilliseconds = 10000;
  std::string runId;  // part of every device id, so runs never meet in one database
};

// What one client saw acknowledged: its events carry local times first, first + 1, ...
struct ClientRecord {
  std::string deviceId;
  std::int64_t firstTime = 0;
  std::int64_t acknowledged = 0;  // events first .. first + acknowledged - 1 got a 201
  std::int64_t sent = 0;          // events first .. first + sent - 1 went out at least once
  std::int64_t picturesAcknowledged = 0;
};

struct LoadResult {
  std::vector<ClientRecord> clients;
  double seconds = 0;
  std::int64_t requests = 0;
  std::int64_t eventsAcknowledged = 0;
  std::int64_t eventsAcknowledgedInTime = 0;  // before the end of the load window (for events/s)
  std::int64_t picturesAcknowledged = 0;
  double p50Milliseconds = 0, p99Milliseconds = 0, maxMilliseconds = 0;
  std::map<std::string, std::int64_t> errors;  // by kind ("status 503", "no connection", ...)
};

LoadResult RunLoad(const LoadOptions& options);

// Compares what the clients saw acknowledged with what a database holds. Returns the faults found
// (empty when every acknowledged event is stored exactly once and nothing unsent is stored).
struct CheckResult {
  std::int64_t devices = 0, storedEvents = 0, missing = 0, doubled = 0, unexpected = 0;
  std::int64_t storedPictures = 0, missingPictures = 0;
};
CheckResult CheckPostgres(const std::string& conninfo, const LoadResult& result);
CheckResult CheckSqlite(const std::string& file, const LoadResult& result);

}  // namespace collector::load
