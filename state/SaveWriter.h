#pragma once
// The save writer: writes snapshots of the records on a worker (a thread of its own, or between frames
// where there are no threads), so a periodic save costs the game's frame only the serialization. Only
// the newest snapshot matters: one still waiting when another comes is replaced by it. A write counts
// as done once the platform has stored it for good (at once on the desktop; in the browser when the
// page has copied the files into IndexedDB, which the worker checks between frames).

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Worker.h"
#include "state/SaveFiles.h"

class SaveWriter {
 public:
  // `ownThread` false writes between frames even where there are threads (tests of the browser's way).
  explicit SaveWriter(SaveFiles& files, bool ownThread = engine::Worker::HasThreads());
  // Finishes the write in progress and the one waiting.
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  void Post(SaveSnapshot snapshot);
  // Blocks until nothing is waiting or being written (in the browser the copy into storage may still
  // be on its way: nothing can wait for it there; see done()).
  void Wait();
  // Whether every posted snapshot is written and stored.
  bool done() const;
  // What the last finished write could not do ("<file>: <why>", or why the platform did not store
  // it); empty after a good one.
  std::vector<std::string> lastFailures() const;
  // Snapshots finished so far (written and stored, successfully or not).
  int written() const;

 private:
  // One write, if a snapshot is waiting.
  engine::Worker::Delay WriteNext();

  SaveFiles& _files;
  mutable std::mutex _mutex;
  std::condition_variable _idle;
  std::optional<SaveSnapshot> _pending;
  bool _busy = false;
  int _unstored = 0;  // written, not yet known to be stored
  int _written = 0;
  std::vector<std::string> _writeFailures;  // of the newest written snapshot, until it is stored
  std::vector<std::string> _lastFailures;
  engine::Worker _worker;  // last: stopped before the rest goes
};
