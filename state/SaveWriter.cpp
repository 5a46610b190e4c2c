/*
 * Passes snapshots from the posting thread to one background thread through a single slot guarded
 * by _mutex. Loop empties the slot, writes with the lock released so Post stays quick, then
 * publishes the result under the lock. _wake signals new work or stopping; _idle signals that
 * nothing is waiting or being written.
 */
#include "state/SaveWriter.h"

#include "platform/core/Log.h"

SaveWriter::SaveWriter(SaveFiles& files) : _files(files) {
  _thread = std::thread([this] { Loop(); });
}

SaveWriter::~SaveWriter() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  _thread.join();
}

void SaveWriter::Post(SaveSnapshot snapshot) {
  {
    std::lock_guard lock(_mutex);
    _pending = std::move(snapshot);
  }
  _wake.notify_one();
}

void SaveWriter::Wait() {
  std::unique_lock lock(_mutex);
  _idle.wait(lock, [this] { return !_pending && !_busy; });
}

std::vector<std::string> SaveWriter::lastFailures() const {
  std::lock_guard lock(_mutex);
  return _lastFailures;
}

int SaveWriter::written() const {
  std::lock_guard lock(_mutex);
  return _written;
}

void SaveWriter::Loop() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [this] { return _stopping || _pending; });
    if (!_pending) return;  // stopping with nothing left to write
    SaveSnapshot snapshot = std::move(*_pending);
    _pending.reset();
    // Set in the same locked section that empties the slot, so Wait cannot return between the take
    // and the end of the write.
    _busy = true;
    lock.unlock();
    std::vector<std::string> failures = _files.Write(snapshot);
    for (const std::string& f : failures)
      engine::Log::Error("SaveData: not saved: " + f);
    lock.lock();
    _lastFailures = std::move(failures);
    ++_written;
    _busy = false;
    if (!_pending) _idle.notify_all();
  }
}
