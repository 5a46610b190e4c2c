// Workers run their owner's steps on a thread, or (the browser's way, forced here) on the game thread
// between frames: both must do all the work, in order, and finish it when stopped.
#include "platform/core/Worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

namespace {

using engine::Worker;

// A queue of numbers that the step moves to `done`, one a step.
struct Queue {
  std::mutex mutex;
  std::vector<int> waiting, done;
  Worker::Delay Step() {
    std::lock_guard lock(mutex);
    if (waiting.empty()) return Worker::Idle;
    done.push_back(waiting.front());
    waiting.erase(waiting.begin());
    return Worker::Again;
  }
  void Add(int n) {
    std::lock_guard lock(mutex);
    waiting.push_back(n);
  }
};

TEST(Worker, BetweenFramesRunsNothingUntilAskedThenAllInOrder) {
  Queue q;
  Worker worker([&] { return q.Step(); }, false);
  for (int i = 0; i < 5; ++i)
    q.Add(i);
  worker.Notify();
  EXPECT_TRUE(q.done.empty());  // nothing runs beside the game
  Worker::RunBetweenFrames(std::chrono::seconds(5));
  EXPECT_EQ(q.done, (std::vector<int>{0, 1, 2, 3, 4}));
  q.Add(5);
  worker.RunUntilIdle();  // an owner's blocking wait runs the steps itself
  EXPECT_EQ(q.done.size(), 6u);
}

TEST(Worker, APausingStepWaitsOutItsPauseUnlessNotified) {
  int calls = 0;
  // Pauses on its first two calls; idle after that, so that stopping it ends.
  Worker worker([&] { return ++calls <= 2 ? Worker::Delay(60'000) : Worker::Idle; }, false);
  Worker::RunBetweenFrames(std::chrono::seconds(1));
  Worker::RunBetweenFrames(std::chrono::seconds(1));
  EXPECT_EQ(calls, 1);  // the second frame is inside the pause
  worker.Notify();      // new work ends the pause
  Worker::RunBetweenFrames(std::chrono::seconds(1));
  EXPECT_EQ(calls, 2);
}

TEST(Worker, StopFinishesTheWorkLeftInBothModes) {
  for (const bool ownThread : {true, false}) {
    Queue q;
    {
      Worker worker([&] { return q.Step(); }, ownThread);
      for (int i = 0; i < 100; ++i)
        q.Add(i);
      worker.Notify();
    }  // destroyed: stops after the queue is empty
    EXPECT_EQ(q.done.size(), 100u) << (ownThread ? "thread" : "between frames");
    EXPECT_TRUE(q.waiting.empty());
  }
}

TEST(Worker, AThreadWakesForWorkPostedWhileItWaits) {
  Queue q;
  std::atomic<int> seen{0};
  Worker worker([&] {
    const Worker::Delay d = q.Step();
    if (d == Worker::Again) ++seen;
    return d;
  });
  for (int i = 0; i < 3; ++i) {
    q.Add(i);
    worker.Notify();
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (seen.load() < 3 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(seen.load(), 3);
}

}  // namespace
