#include "telemetry/EventStore.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Log.h"

namespace telemetry {

EventStore::EventStore(std::shared_ptr<engine::MainThreadQueue> mainThread, Options options)
    : _mainThread(std::move(mainThread)), _options(options), _worker([this] { return Next(); }) {}

EventStore::~EventStore() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
    _stoppingFlag = true;
  }
  _worker.Stop();
  _insert.reset();
  _database.reset();
  if (_dropped.load() > 0)
    engine::Log::Warning("[CustomTracking] " + std::to_string(_dropped.load()) +
                         " events were dropped because too many were waiting");
}

void EventStore::Open(Opener opener, StillThere stillThere) {
  {
    std::lock_guard lock(_mutex);
    // The opener runs as the first job (events queued before it wait for the database); the check
    // is the database thread's from then on.
    _items.emplace_front([this, opener = std::move(opener), stillThere = std::move(stillThere)]() mutable {
      _stillThere = std::move(stillThere);
      _opener = opener;
      return opener();
    });
  }
  _worker.Notify();
}

void EventStore::Insert(EventRow row) {
  bool wake = false;
  {
    std::lock_guard lock(_mutex);
    if (_pendingInserts >= _options.maxPendingEvents) {
      if (_dropped.fetch_add(1) == 0)
        engine::Log::Warning("[CustomTracking] event queue full; further events are dropped and counted");
      return;
    }
    _items.emplace_back(std::move(row));
    ++_pendingInserts;
    wake = _writerWaiting;
  }
  if (wake) _worker.Notify();
}

void EventStore::Run(Job job) {
  {
    std::lock_guard lock(_mutex);
    _items.emplace_back(std::move(job));
  }
  _worker.Notify();
}

bool EventStore::Flush(int timeoutMilliseconds) {
  _worker.Notify();
  _worker.RunUntilIdle();
  std::unique_lock lock(_mutex);
  return _idle.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds),
                        [this] { return _items.empty() && !_working; });
}

std::size_t EventStore::pendingCount() const {
  std::lock_guard lock(_mutex);
  return _pendingInserts;
}

bool EventStore::WriteBatch(std::deque<EventRow>& batch) {
  if (_database && _stillThere && _opener && !_stillThere()) {
    engine::Log::Warning(
        "[CustomTracking] the tracking database was deleted or replaced while the game ran; a new one is "
        "started");
    _insert.reset();
    _database.reset();
    _database = _opener();
  }
  if (!_database) return false;
  try {
    if (!_insert)
      _insert.emplace(
          _database->Prepare("INSERT INTO events (ts, sessionId, type, parameters) VALUES (?, ?, ?, ?)"));
    engine::db::InTransaction(*_database, [&] {
      for (const EventRow& row : batch) {
        _insert->Reset();
        _insert->Bind(1, row.ts).Bind(2, row.sessionId).Bind(3, row.type).Bind(4, row.parameters);
        _insert->Run();
      }
    });
    _insert->Reset();
    return true;
  } catch (const engine::db::DatabaseError& e) {
    if (_insert) _insert->Reset();
    engine::Log::Warning(std::string("[CustomTracking] writing events failed, will retry: ") + e.what());
    return false;
  }
}

engine::Worker::Delay EventStore::Next() {
  std::unique_lock lock(_mutex);
  if (_items.empty()) {
    _writerWaiting = true;
    _idle.notify_all();
    return engine::Worker::Idle;
  }
  _writerWaiting = false;
  if (_stopping && _database) {
    // Quitting: a lock held by another process is waited for this long in all, not per statement.
    const auto now = std::chrono::steady_clock::now();
    if (!_shutdownDeadline) _shutdownDeadline = now + std::chrono::milliseconds(ShutdownLockWaitMilliseconds);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*_shutdownDeadline - now).count();
    _database->SetBusyTimeout(static_cast<int>(std::max<long long>(left, 1)));
  }

  if (std::holds_alternative<EventRow>(_items.front())) {
    std::deque<EventRow> batch;
    while (!_items.empty() && batch.size() < _options.batchSize &&
           std::holds_alternative<EventRow>(_items.front())) {
      batch.push_back(std::move(std::get<EventRow>(_items.front())));
      _items.pop_front();
    }
    _working = true;
    lock.unlock();
    const bool ok = WriteBatch(batch);
    lock.lock();
    _working = false;
    if (ok) {
      _pendingInserts -= batch.size();
      _written += batch.size();
      _failures = 0;
    } else {
      // Back to the front, in order, and try again after a pause (at shutdown until the deadline).
      for (auto it = batch.rbegin(); it != batch.rend(); ++it)
        _items.emplace_front(std::move(*it));
      ++_failures;
      if (_stopping && (!_shutdownDeadline || std::chrono::steady_clock::now() >= *_shutdownDeadline)) {
        engine::Log::Warning("[CustomTracking] " + std::to_string(_pendingInserts) +
                             " events could not be written before the quit (the database is locked)");
        _items.clear();
        _idle.notify_all();
        return engine::Worker::Idle;
      }
      return engine::Worker::Delay(std::min(1000, 20 << std::min(_failures, 6)));
    }
  } else {
    Item item = std::move(_items.front());
    _items.pop_front();
    _working = true;
    lock.unlock();
    try {
      if (auto* opener = std::get_if<Opener>(&item)) {
        _insert.reset();
        _database = (*opener)();
      } else {
        std::get<Job>(item)(_database ? &*_database : nullptr);
      }
    } catch (const std::exception& e) {
      engine::Log::Warning(std::string("[CustomTracking] database job failed: ") + e.what());
    }
    lock.lock();
    _working = false;
  }
  if (_items.empty()) _idle.notify_all();
  return engine::Worker::Again;
}

}  // namespace telemetry
