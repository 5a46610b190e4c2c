// The debug log window: newest line first with the local time, show and hide, and secrets that never
// reach the window or the clipboard.

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Clipboard.h"
#include "ui/LogScreen.h"

class LogScreenTest : public ::testing::Test {
 protected:
  LogScreenTest() : world(clock) {
    clock.Set(engine::FileTime::FromUnixSeconds(1'767'225'600));  // 2026-01-01 00:00:00 UTC
    // One hour ahead of UTC, so the window must show 01:00:00 where the UTC clock reads 00:00:00.
    clock.SetLocalOffsetSeconds(3600);
    engine::InstanceSlot<engine::Clipboard>::Install(&clipboard);
  }
  ~LogScreenTest() override {
    // The world ends while the clipboard is still installed. The secrets are static in Log and
    // outlive the fixture, so they are cleared here or they would redact text in later tests.
    world.Shutdown();
    engine::InstanceRegistry::ResetAll();
    engine::Log::ClearSecrets();
  }
  engine::FakeWallClock clock;
  engine::World world;
  engine::MemoryClipboard clipboard;
};

TEST_F(LogScreenTest, NewestLineFirstWithoutSecrets) {
  engine::GameObject& copy = world.CreateObject("CopyButton");
  auto& screen = world.CreateObject("LogScreen").AddComponent<LogScreen>();
  screen.clipboardButton = &copy;
  world.Step(0.0f);
  EXPECT_FALSE(screen.shown());  // toggled once at creation
  engine::Log::AddSecret("0123456789abcdef");
  screen.Log("first");
  // 61 seconds move 01:00:00 to 01:01:01, so the two entries differ in minute and second.
  clock.AdvanceSeconds(61);
  screen.Log("upload signed with 0123456789abcdef");
  EXPECT_EQ(screen.text(), "[2026-01-01 01:01:01]>> upload signed with ***\n[2026-01-01 01:00:00]>> first\n");
  screen.OnLogScreenButton();
  EXPECT_TRUE(screen.shown());
  EXPECT_TRUE(copy.activeSelf());
  screen.CopyToClipboard();
  EXPECT_EQ(clipboard.GetText(), screen.text());
  EXPECT_EQ(clipboard.GetText().find("0123456789abcdef"), std::string::npos);
}

TEST(LogRedaction, SecretsAreReplacedEverywhereTheyOccur) {
  engine::Log::AddSecret("s3cr3t-key");
  engine::Log::AddSecret("ab");  // too short to redact safely
  // Matching works on substrings: "s3cr3t-keys" keeps its last letter and becomes "***s".
  EXPECT_EQ(engine::Log::Redacted("s3cr3t-key and s3cr3t-keys, ab"), "*** and ***s, ab");
  // This test has no fixture to clean up after it, so it drops its secrets itself and checks that
  // redaction ends with them.
  engine::Log::ClearSecrets();
  EXPECT_EQ(engine::Log::Redacted("s3cr3t-key"), "s3cr3t-key");
}
