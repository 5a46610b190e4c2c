#include "state/SaveWriter.h"

#include "platform/core/Log.h"

SaveWriter::SaveWriter(SaveFiles& files) : _files(files), _worker([this] { return WriteNext(); }) {}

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

int SaveWriter::written() const {
  std::lock_guard lock(_mutex);
  return _written;
}

engine::Worker::Delay SaveWriter::WriteNext() {
  std::unique_lock lock(_mutex);
  if (!_pending) return engine::Worker::Idle;
  SaveSnapshot snapshot = std::move(*_pending);
  _pending.reset();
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
  return engine::Worker::Again;
}
