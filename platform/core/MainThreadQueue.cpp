#include "platform/core/MainThreadQueue.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/core/Log.h"

namespace engine {

void MainThreadQueue::Post(Task task) {
  if (!task) return;
  const std::lock_guard lock(_mutex);
  _pending.push_back(std::move(task));
}

std::size_t MainThreadQueue::RunPending() {
  std::vector<Task> batch;
  {
    const std::lock_guard lock(_mutex);
    batch.swap(_pending);
  }
  // Run outside the lock: a task may post (it then runs next frame) and workers never wait for it.
  for (Task& task : batch) {
    try {
      task();
    } catch (const std::exception& e) {
      Log::Error(std::string("main-thread task ended with an error: ") + e.what());
    } catch (...) {
      Log::Error("main-thread task ended with an unknown error");
    }
  }
  return batch.size();
}

void MainThreadQueue::Clear() {
  std::vector<Task> dropped;
  {
    const std::lock_guard lock(_mutex);
    dropped.swap(_pending);
  }
  // Destroyed outside the lock: a closure's captures may post while they are destroyed.
}

std::size_t MainThreadQueue::pendingCount() const {
  const std::lock_guard lock(_mutex);
  return _pending.size();
}

}  // namespace engine
