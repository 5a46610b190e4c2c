/*
 * Drives an owner's step function either from a dedicated thread or, for workers without one, from
 * a shared list that the game thread walks between frames. Notify wakes the sleeping thread and
 * clears the pause that the walk checks. Stop keeps running steps until one answers Idle, so a
 * step that never gets there keeps Stop from returning.
 */
#include "platform/core/Worker.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool Threads = false;
#else
constexpr bool Threads = true;
#endif

// The live workers without a thread of their own, in creation order (game thread only).
std::vector<Worker*>& Workers() {
  static std::vector<Worker*> workers;
  return workers;
}

}  // namespace

bool Worker::HasThreads() {
  return Threads;
}

Worker::Worker(Step step, bool ownThread) : _step(std::move(step)), _ownThread(ownThread) {
  if (_ownThread)
    _thread = std::thread([this] { ThreadLoop(); });
  else
    Workers().push_back(this);
}

Worker::~Worker() {
  Stop();
}

void Worker::Notify() {
  {
    std::lock_guard lock(_mutex);
    _notified = true;
    _pausedUntil = {};
  }
  _wake.notify_one();
}

void Worker::Stop() {
  if (_stopped) return;
  _stopped = true;
  if (_ownThread) {
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
    }
    _wake.notify_one();
    _thread.join();
  } else {
    auto& workers = Workers();
    // Leaving the list before the last steps run keeps a walk that holds an older copy from
    // stepping this worker again.
    workers.erase(std::remove(workers.begin(), workers.end(), this), workers.end());
    while (_step() != Idle) {
    }
  }
}

void Worker::RunUntilIdle() {
  if (!_ownThread) {
    _pausedUntil = {};
    for (;;) {
      const Delay next = _step();
      if (next == Again) continue;
      if (next != Idle) _pausedUntil = std::chrono::steady_clock::now() + next;
      return;
    }
  }
}

void Worker::ThreadLoop() {
  std::unique_lock lock(_mutex);
  for (;;) {
    // Cleared before the step runs: a Notify that arrives during the step sets it again, and the
    // wait below then returns at once.
    _notified = false;
    lock.unlock();
    Delay next = _step();
    while (next == Again)
      next = _step();
    lock.lock();
    if (_stopping) {
      // At shutdown a pause is cut short: the step decides when to give up.
      if (next == Idle && !_notified) return;
      continue;
    }
    if (next == Idle)
      _wake.wait(lock, [this] { return _notified || _stopping; });
    else
      _wake.wait_for(lock, next, [this] { return _notified || _stopping; });
  }
}

void Worker::RunBetweenFrames(std::chrono::microseconds budget) {
  {
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + budget;
    bool any = true;
    // Each round gives a worker at most one step, so a busy one cannot starve the others. The
    // budget is checked between steps only; a long step can overrun it.
    while (any && std::chrono::steady_clock::now() < end) {
      any = false;
      // A copy: a step may create or end workers.
      const std::vector<Worker*> workers = Workers();
      for (Worker* w : workers) {
        if (std::find(Workers().begin(), Workers().end(), w) == Workers().end()) continue;
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) break;
        if (now < w->_pausedUntil) continue;
        const Delay next = w->_step();
        if (next == Again) {
          any = true;
        } else if (next != Idle) {
          w->_pausedUntil = now + next;
        }
      }
    }
  }
}

}  // namespace engine
