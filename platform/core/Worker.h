#pragma once
// Work that runs beside the game: the database writer, the save writer, the storage's asynchronous
// writes. The owner gives a step that does one piece of work without ever waiting; the worker calls it
// on a thread of its own where the platform has threads. In a build without threads (the browser) the
// same steps run on the game thread between frames, a few milliseconds at a time
// (RunBetweenFrames), and a blocking wait of the owner first runs the steps itself (RunUntilIdle).

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class Worker {
 public:
  // What a step asks for next: Again at once, Idle until Notify, or a pause of that many milliseconds.
  using Delay = std::chrono::milliseconds;
  static constexpr Delay Again{0};
  static constexpr Delay Idle{Delay::max()};
  using Step = std::function<Delay()>;

  // Starts the worker; `step` must be safe to call at once. `ownThread` false runs the steps between
  // frames even where there are threads (tests of the browser's way).
  explicit Worker(Step step, bool ownThread = HasThreads());
  // Calls Stop() if the owner did not.
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Any thread: new work is there (ends an Idle wait and a pause).
  void Notify();
  // Runs the steps until one answers Idle (pauses are cut short), then ends the thread. The owner
  // decides in its step what is left at shutdown; call it before the step's data goes away.
  void Stop();
  // Without a thread of its own: runs the steps here until one answers Idle or a pause. A no-op
  // where the worker has its own thread. Owners call it before they wait for the worker to be idle.
  void RunUntilIdle();

  // Whether workers run on threads of their own in this build.
  static bool HasThreads();
  // Runs the steps of the workers without a thread of their own, in turn, until each is idle or
  // pausing, or `budget` has passed. The frame loop calls it after each frame.
  static void RunBetweenFrames(std::chrono::microseconds budget);

 private:
  void ThreadLoop();

  Step _step;
  bool _ownThread;
  std::mutex _mutex;
  std::condition_variable _wake;
  bool _notified = false;
  bool _stopping = false;
  bool _stopped = false;
  std::chrono::steady_clock::time_point _pausedUntil{};  // without threads: no step before this
  std::thread _thread;
};

}  // namespace engine
