/*
 * Checks how tasks posted to a world reach the thread that steps it. World::Post queues them, also
 * from worker threads; the next Step runs them ahead of the components' Start and Update, and
 * Shutdown runs those still waiting ahead of the teardown callbacks. Tasks and a Recorder append
 * to one shared log where their relative order matters, so a single expected vector states it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Recorder.h"
#include "platform/core/World.h"

using coretest::Log;
using coretest::Recorder;

namespace {

constexpr float kFrame = 1.0f / 30.0f;

// Results posted from several threads arrive on the game thread, in each thread's posting order,
// at the step before Start and Update of the next frame.
TEST(MainThreadQueue, PostsFromWorkerThreadsRunAtTheQueueStepOfTheNextFrame) {
  Log log;  // outlives the world, whose teardown still records
  engine::FakeWallClock wall;
  engine::World world(wall);
  world.CreateObject("o").AddComponent<Recorder>(log, "c");
  // Drops what AddComponent has already recorded, so that the log compared below holds the steps
  // of one frame only.
  log.clear();

  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  // The tasks write to seen and ranOn without a lock. That works because Step runs them one after
  // another on this thread, after the workers have been joined.
  std::vector<std::vector<int>> seen(kThreads);
  std::vector<std::thread::id> ranOn;
  std::vector<std::thread> workers;
  workers.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i)
        world.Post([&, t, i] {
          seen[static_cast<std::size_t>(t)].push_back(i);
          ranOn.push_back(std::this_thread::get_id());
        });
    });
  // The joins make the count exact: 4 * 500 = 2000 tasks are waiting.
  for (auto& w : workers)
    w.join();
  EXPECT_EQ(world.mainThreadQueue()->pendingCount(), std::size_t{kThreads} * kPerThread);
  EXPECT_TRUE(seen[0].empty()) << "nothing runs before the next frame";

  world.Post([&] { log.push_back("task"); });
  world.Step(kFrame);
  EXPECT_EQ(log, (Log{"task", "c.Start", "c.Update"}));
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[static_cast<std::size_t>(t)].size(), std::size_t{kPerThread});
    // Value i at position i proves the order within one thread; how the threads interleave is left
    // open.
    for (int i = 0; i < kPerThread; ++i)
      EXPECT_EQ(seen[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)], i);
  }
  for (const auto id : ranOn)
    EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(world.mainThreadQueue()->pendingCount(), 0u);
}

TEST(MainThreadQueue, RepostsWaitForTheNextFrameAndAThrowingTaskStopsNoOther) {
  engine::FakeWallClock wall;
  engine::World world(wall);
  std::vector<std::string> ran;
  // The repost happens while the queue is being run and still waits for the second Step, so a task
  // that reposts itself cannot keep a frame from ending.
  world.Post([&] {
    ran.push_back("first");
    world.Post([&] { ran.push_back("reposted"); });
  });
  world.Post([] { throw std::runtime_error("reply was malformed"); });
  world.Post(nullptr);  // ignored
  world.Post([&] { ran.push_back("after the error"); });
  world.Step(kFrame);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "after the error"}));
  world.Step(kFrame);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "after the error", "reposted"}));
}

TEST(MainThreadQueue, ShutdownDeliversWaitingResultsAndPostsAfterTheWorldAreDropped) {
  Log log;
  std::shared_ptr<engine::MainThreadQueue> kept;
  {
    engine::FakeWallClock wall;
    engine::World world(wall);
    world.CreateObject("o").AddComponent<Recorder>(log, "c");
    world.Step(kFrame);
    log.clear();
    world.Post([&] { log.push_back("task"); });
    // Shared ownership keeps the queue object alive after the world, so the late Post below has a
    // live target.
    kept = world.mainThreadQueue();
    world.Shutdown();
    EXPECT_EQ(log, (Log{"task", "c.Quit", "c.OnDisable", "c.OnDestroy"}));
  }
  // A worker that finishes after the world is gone still posts safely; nothing runs it.
  std::thread late([&] { kept->Post([&] { log.push_back("late"); }); });
  late.join();
  EXPECT_EQ(log.back(), "c.OnDestroy");
}

}  // namespace
