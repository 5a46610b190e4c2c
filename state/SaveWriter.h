#pragma once
// The save writer: writes snapshots of the records on a worker (a thread of its own, or between frames
// where there are no threads), so a periodic save costs the game's frame only the serialization. Only
// the newest snapshot matters: one still waiting when another comes is replaced by it.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Worker.h"
#include "state/SaveFiles.h"

class SaveWriter {
 public:
  explicit SaveWriter(SaveFiles& files);
  // Finishes the write in progress and the one waiting.
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  void Post(SaveSnapshot snapshot);
  // Blocks until nothing is waiting or being written.
  void Wait();
  // The files the last finished write could not write ("<file>: <why>"); empty after a good one.
  std::vector<std::string> lastFailures() const;
  // Snapshots written so far (finished, successfully or not).
  int written() const;

 private:
  // One write, if a snapshot is waiting.
  engine::Worker::Delay WriteNext();

  SaveFiles& _files;
  mutable std::mutex _mutex;
  std::condition_variable _idle;
  std::optional<SaveSnapshot> _pending;
  bool _busy = false;
  int _written = 0;
  std::vector<std::string> _lastFailures;
  engine::Worker _worker;  // last: stopped before the rest goes
};
