#pragma once
// Work finished on other threads (the database writer, HTTP transfers, the ad provider) hands its
// result to the game thread through this queue: any thread posts a closure, and the world runs the
// posted closures on the game thread at one step of each frame (see World.h).
//
// Posting is thread-safe and never blocks on running tasks. A task runs once, in posting order; one
// that throws is logged and the rest still run. Tasks posted while the queue runs wait for the next
// frame, so a task that posts again cannot stall a frame. Workers may keep the queue alive through
// its shared pointer; what they post after the world is gone is never run.

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  using Task = std::function<void()>;

  // Any thread. Empty tasks are ignored.
  void Post(Task task);
  // Game thread: runs the tasks posted before this call; returns how many ran.
  std::size_t RunPending();
  // Drops the tasks not yet run (teardown).
  void Clear();
  std::size_t pendingCount() const;

 private:
  mutable std::mutex _mutex;
  std::vector<Task> _pending;
};

}  // namespace engine
