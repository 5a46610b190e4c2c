/*
 * Hands snapshots from the posting thread to a worker that writes them, then waits for the
 * platform to store them. Post fills the single `_pending` place and wakes the worker; WriteNext
 * empties it, writes, and publishes failures and counts once storage has answered. `_mutex` guards
 * this shared state but is released during file work, so Post does not wait for the disk.
 */
#include "state/SaveWriter.h"

#include "platform/core/Log.h"

namespace {
// How often a write that the platform is still storing is looked at again.
constexpr engine::Worker::Delay StoreCheckEvery{5};
}  // namespace

SaveWriter::SaveWriter(SaveFiles& files, bool ownThread)
    : _files(files), _worker([this] { return WriteNext(); }, ownThread) {}

SaveWriter::~SaveWriter() {
  _worker.Stop();
}

void SaveWriter::Post(SaveSnapshot snapshot) {
  {
    std::lock_guard lock(_mutex);
    _pending = std::move(snapshot);
  }
  _worker.Notify();
}

void SaveWriter::Wait() {
  _worker.RunUntilIdle();
  std::unique_lock lock(_mutex);
  _idle.wait(lock, [this] { return !_pending && !_busy; });
}

std::vector<std::string> SaveWriter::lastFailures() const {
  std::lock_guard lock(_mutex);
  return _lastFailures;
}

bool SaveWriter::done() const {
  std::lock_guard lock(_mutex);
  return !_pending && !_busy && _unstored == 0;
}

int SaveWriter::written() const {
  std::lock_guard lock(_mutex);
  return _written;
}

engine::Worker::Delay SaveWriter::WriteNext() {
  std::unique_lock lock(_mutex);
  if (_pending) {
    SaveSnapshot snapshot = std::move(*_pending);
    _pending.reset();
    // Set under the same lock that empties `_pending`, so Wait cannot see both clear before the
    // write has finished.
    _busy = true;
    lock.unlock();
    std::vector<std::string> failures = _files.Write(snapshot);
    for (const std::string& f : failures)
      engine::Log::Error("SaveData: not saved: " + f);
    lock.lock();
    _writeFailures = std::move(failures);
    ++_unstored;
  }
  if (_unstored == 0) return engine::Worker::Idle;
  // Still busy while the platform is first asked, so on the desktop (stored at once) a waiter wakes
  // to a finished write.
  lock.unlock();
  const std::optional<std::string> stored = _files.WritesStored();
  lock.lock();
  _busy = false;
  if (stored) {
    if (!stored->empty()) {
      engine::Log::Error("SaveData: not stored: " + *stored);
      _writeFailures.push_back(*stored);
    }
    _lastFailures = std::move(_writeFailures);
    _writeFailures.clear();
    // More than one write may have been waiting for storage; one answer settles them all.
    _written += _unstored;
    _unstored = 0;
  }
  if (!_pending) _idle.notify_all();
  if (_pending) return engine::Worker::Again;
  return stored ? engine::Worker::Idle : StoreCheckEvery;
}
