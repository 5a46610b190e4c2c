// The screenshot recorder's intervals, picture size and request rules (the capture itself needs a
// drawn frame and is covered by the game's headless run).

#include <filesystem>

#include "platform/core/Screen.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/Renderer.h"
#include "telemetry/ScreenshotHandler.h"
#include "tests/telemetry/TelemetryFixture.h"

class ScreenshotHandlerTest : public TelemetryFixture {
 protected:
  ScreenshotHandler& Make() {
    handler = &world->CreateObject("Camera").AddComponent<ScreenshotHandler>();
    world->Step(0.0f);
    return *handler;
  }
  ScreenshotHandler* handler = nullptr;
};

TEST_F(ScreenshotHandlerTest, AFullHdScreenGivesHalvesOf266And267Rows) {
  world->screen().SetSize(1080, 1920);
  Make();
  EXPECT_EQ(handler->targetHeight(), 533);
  EXPECT_EQ(handler->bottomHeight(), 266);
  EXPECT_EQ(handler->topHeight(), 267);
}

TEST_F(ScreenshotHandlerTest, DenseWhileRecordingThenIdleThenStandBy) {
  Make();  // inactive (no capture): each request falls back to idle in the same frame
  handler->Record(5.0f);
  world->Step(0.1f);
  EXPECT_FLOAT_EQ(handler->currentRecordDelta(), 1.0f);
  StepUntil([] { return false; }, 60, 0.1f);
  EXPECT_FLOAT_EQ(handler->currentRecordDelta(), 10.0f);
  handler->Record(true);
  world->Step(0.1f);
  EXPECT_FLOAT_EQ(handler->currentRecordDelta(), 1.0f);
  handler->ClearRecord();
  world->Step(0.1f);
  EXPECT_FLOAT_EQ(handler->currentRecordDelta(), 10.0f);
  handler->Record(true);
  handler->SetStandBy();
  world->Step(0.1f);
  EXPECT_FLOAT_EQ(handler->currentRecordDelta(), 30.0f);  // overrides the recording flag
}

TEST_F(ScreenshotHandlerTest, WithTelemetryOffNoPictureIsEverTaken) {
  Make();
  handler->Record(240.0f);
  handler->RequestScreenshot();
  StepUntil([] { return false; }, 100, 0.1f);
  EXPECT_EQ(handler->picturesLogged(), 0);
  EXPECT_FALSE(storage->Exists("screenshots"));
}

TEST_F(ScreenshotHandlerTest, SwitchedOffMidPictureTheRecorderLeavesNoFileAndNoEvent) {
  // Switched off at each step of a picture: before the capture, while encoding, with one half and
  // with both halves queued for writing.
  for (int offAfterFrames : {0, 1, 2, 3, 5}) {
    SCOPED_TRACE(offAfterFrames);
    world->screen().SetSize(540, 960);
    auto renderer = engine::Renderer::CreateOffscreen(540, 960);
    engine::FrameCapture capture;
    Make();
    handler->frameCapture = &capture;
    handler->SetActive(true);
    handler->RequestScreenshot();
    world->Step(0.01f);               // asks for the next drawn frame
    capture.OnFrameDrawn(*renderer);  // the copy arrives: the picture is under way
    ASSERT_EQ(handler->state(), ScreenshotHandler::ScreenshotInternalState::busy);
    for (int i = 0; i < offAfterFrames; ++i)
      world->Step(0.01f);
    handler->SetActive(false);
    StepUntil([&] { return handler->state() == ScreenshotHandler::ScreenshotInternalState::idle; }, 200,
              0.01f);
    storage->FlushAsyncWrites();
    StepUntil([] { return false; }, 30, 0.01f);
    EXPECT_EQ(handler->state(), ScreenshotHandler::ScreenshotInternalState::idle);
    EXPECT_EQ(handler->picturesLogged(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dataDir() / "screenshots"));
    world->Destroy(handler->gameObject());
    world->Step(0.01f);
  }
}
