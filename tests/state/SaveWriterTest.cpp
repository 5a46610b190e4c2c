// The save writer's idea of a finished save: written, and stored for good by the platform (the
// browser copies its in-memory files into IndexedDB after the write returns).

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Worker.h"
#include "state/GameData.h"
#include "state/SaveContainer.h"
#include "state/SaveFiles.h"
#include "state/SaveJson.h"
#include "state/SaveWriter.h"
#include "state/VisitorPersister.h"
#include "tests/state/StateFixture.h"

namespace {

// The engine's storage, with the platform's answer to "is it stored?" set by the test.
class LateStoringDisk : public EngineSaveStorage {
 public:
  using EngineSaveStorage::EngineSaveStorage;
  std::optional<std::string> answer;  // nullopt: still being stored
  std::optional<std::string> WritesStored() const override { return answer; }
};

class SaveWriterTest : public StateFixture {
 protected:
  SaveSnapshot Snapshot(int jokers) {
    GameData data = GameData::Fresh();
    data.jokerCounter = jokers;
    VisitorPersister visitors;
    return {SaveJson::Write(data), SaveJson::Write(visitors)};
  }
  // Runs the between-frames steps (as the browser's frame loop does) until the writer is done, for
  // at most two seconds; the writer looks at a pending store again after a short pause.
  static void RunFramesUntilDone(const SaveWriter& writer) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!writer.done() && std::chrono::steady_clock::now() < until) {
      engine::Worker::RunBetweenFrames(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

TEST_F(SaveWriterTest, BetweenFramesAWriteIsDoneOnlyWhenThePlatformHasStoredIt) {
  LateStoringDisk disk(*storage);
  SaveFiles files(disk);
  SaveWriter writer(files, /*ownThread=*/false);

  writer.Post(Snapshot(1));
  engine::Worker::RunBetweenFrames(std::chrono::milliseconds(50));
  EXPECT_TRUE(storage->Exists("gameData2.pso")) << "written in the first steps";
  EXPECT_FALSE(writer.done()) << "written but not stored is not done";
  EXPECT_EQ(writer.written(), 0);
  writer.Wait();  // returns: nothing waits to be written, and nothing here could wait for the store
  RunFramesUntilDone(writer);
  EXPECT_FALSE(writer.done());

  disk.answer = "";
  RunFramesUntilDone(writer);
  EXPECT_TRUE(writer.done());
  EXPECT_EQ(writer.written(), 1);
  EXPECT_TRUE(writer.lastFailures().empty());

  // A store that fails is the save's failure; a snapshot posted meanwhile is still written.
  disk.answer.reset();
  writer.Post(Snapshot(2));
  engine::Worker::RunBetweenFrames(std::chrono::milliseconds(50));
  writer.Post(Snapshot(3));
  engine::Worker::RunBetweenFrames(std::chrono::milliseconds(50));
  disk.answer = "the browser did not store the game in its IndexedDB";
  RunFramesUntilDone(writer);
  ASSERT_TRUE(writer.done());
  EXPECT_EQ(writer.written(), 3);
  EXPECT_EQ(writer.lastFailures(),
            std::vector<std::string>{"the browser did not store the game in its IndexedDB"});
  GameData saved = GameData::Fresh();
  SaveJson::Overwrite(SaveContainer::Unwrap(*storage->ReadAll("gameData2.pso")), saved);
  EXPECT_EQ(saved.jokerCounter, 3);
}

TEST_F(SaveWriterTest, OnItsOwnThreadAWaitEndsWithTheSaveDone) {
  EngineSaveStorage disk(*storage);  // stored when written, as on the desktop
  SaveFiles files(disk);
  SaveWriter writer(files);
  for (int i = 1; i <= 20; ++i) {
    writer.Post(Snapshot(i));
    writer.Wait();
    ASSERT_TRUE(writer.done()) << i;
  }
  EXPECT_GE(writer.written(), 1);
  EXPECT_TRUE(writer.lastFailures().empty());
}

}  // namespace
