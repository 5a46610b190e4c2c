#pragma once
// The database thread of the telemetry: it alone owns the SQLite connection and works through one
// queue of jobs in order. Logged events are written in batches, one transaction each; reads and
// deletes are jobs whose results go back to the game thread through the main-thread queue. Nothing
// here touches SQLite on the game thread.
//
// Events queued before the database is open wait for it. A busy or failing write is retried after a
// short pause; past `maxPendingEvents` waiting events new ones are dropped and counted.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Worker.h"
#include "platform/db/Database.h"

namespace telemetry {

struct EventRow {
  std::int64_t id = 0;
  std::int64_t ts = 0;  // Unix milliseconds
  std::string sessionId;
  std::string type;
  std::string parameters;  // one JSON object
};

class EventStore {
 public:
  // Runs on the database thread; the database is null while none could be opened.
  using Job = std::function<void(engine::db::Database* database)>;
  // Opens the database on the database thread (first job).
  using Opener = std::function<std::optional<engine::db::Database>()>;
  // Database thread: whether the open database is still the file it was opened from (a file deleted
  // under the running game would swallow every later event); when not, the opener runs again.
  using StillThere = std::function<bool()>;

  struct Options {
    std::size_t maxPendingEvents = 100'000;
    std::size_t batchSize = 500;
  };

  EventStore(std::shared_ptr<engine::MainThreadQueue> mainThread, Options options);
  explicit EventStore(std::shared_ptr<engine::MainThreadQueue> mainThread)
      : EventStore(std::move(mainThread), Options{}) {}
  // Writes what is queued, then closes the connection. A database locked by another process is
  // waited for at most ShutdownLockWaitMilliseconds in all; what is then unwritten is dropped.
  ~EventStore();
  EventStore(const EventStore&) = delete;
  EventStore& operator=(const EventStore&) = delete;

  // Game thread. Queued in order with everything else.
  void Open(Opener opener, StillThere stillThere = {});
  void Insert(EventRow row);
  void Run(Job job);
  // Runs `work` on the database thread and `done` with its result on the game thread.
  template <class R>
  void Read(std::function<R(engine::db::Database*)> work, std::function<void(R)> done) {
    std::weak_ptr<engine::MainThreadQueue> queue = _mainThread;
    Run([work = std::move(work), done = std::move(done), queue](engine::db::Database* db) mutable {
      auto result = std::make_shared<R>(work(db));
      if (auto q = queue.lock()) q->Post([done = std::move(done), result] { done(std::move(*result)); });
    });
  }
  // Blocks until everything queued so far is done, or `timeoutMilliseconds` passed; true when done.
  bool Flush(int timeoutMilliseconds = 3000);

  // True once the store is being destroyed (an opener waiting for a lock gives up).
  bool stopping() const { return _stoppingFlag.load(); }

  static constexpr int ShutdownLockWaitMilliseconds = 1000;

  std::uint64_t droppedEvents() const { return _dropped.load(); }
  std::uint64_t writtenEvents() const { return _written.load(); }
  std::size_t pendingCount() const;

 private:
  using Item = std::variant<EventRow, Job, Opener>;
  // One batch of inserts or one job, if any is waiting.
  engine::Worker::Delay Next();
  bool WriteBatch(std::deque<EventRow>& batch);

  std::shared_ptr<engine::MainThreadQueue> _mainThread;
  Options _options;
  mutable std::mutex _mutex;
  std::condition_variable _idle;
  std::deque<Item> _items;
  std::size_t _pendingInserts = 0;
  bool _working = false;
  bool _stopping = false;
  bool _writerWaiting = false;
  int _failures = 0;  // writes failed in a row
  std::optional<std::chrono::steady_clock::time_point> _shutdownDeadline;
  std::atomic<bool> _stoppingFlag{false};
  std::atomic<std::uint64_t> _dropped{0};
  std::atomic<std::uint64_t> _written{0};
  // Database thread only.
  std::optional<engine::db::Database> _database;
  std::optional<engine::db::Statement> _insert;
  Opener _opener;
  StillThere _stillThere;
  engine::Worker _worker;  // last: stopped before the rest goes
};

}  // namespace telemetry
