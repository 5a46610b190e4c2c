/*
 * Drives WaitTime timers with a GameClock that the tests advance by hand. BeginFrame takes the
 * length of the frame, so time passes only by those amounts, and a timer measures from its
 * creation or last reset. The checks follow the time left, passing, checkpoints and the claim set
 * by Use.
 */
#include "economy/WaitTime.h"

#include <gtest/gtest.h>

#include "economy/SubtractiveRandom.h"
#include "economy/Utils.h"

namespace {

TEST(WaitTimeTest, WithoutJitterPassesExactlyAfterItsDuration) {
  engine::GameClock clock;
  clock.BeginFrame(3.0f);
  WaitTime timer(clock, 2.0f, 0);
  EXPECT_FALSE(timer.Passed());
  EXPECT_FLOAT_EQ(timer.LeftTime(), 2.0f);
  clock.BeginFrame(1.5f);
  EXPECT_FALSE(timer.Passed());
  EXPECT_FLOAT_EQ(timer.LeftTime(), 0.5f);
  clock.BeginFrame(0.5f);
  EXPECT_TRUE(timer.Passed());
  EXPECT_FLOAT_EQ(timer.LeftTime(), 0.0f);
  clock.BeginFrame(10.0f);
  EXPECT_FLOAT_EQ(timer.LeftTime(), 0.0f);
}

TEST(WaitTimeTest, JitterDelaysPassedButNotCheckpoints) {
  // Equal seeds let the reference predict the timer's draw: the limit 1000 gives Next() % 1000
  // milliseconds. Seed before building the timer, as LeftTime includes the jitter from the start.
  Utils::SeedSharedRandom(5);
  SubtractiveRandom reference(5);
  const float jitter = static_cast<float>(reference.Next() % 1000) / 1000.0f;
  ASSERT_GT(jitter, 0.0f);

  engine::GameClock clock;
  WaitTime timer(clock, 1.0f, 1000);
  EXPECT_FLOAT_EQ(timer.LeftTime(), 1.0f + jitter);
  clock.BeginFrame(1.0f);
  EXPECT_FALSE(timer.Passed());
  EXPECT_TRUE(timer.Passed(1.0f));
  EXPECT_FALSE(timer.Passed(1.5f));
  clock.BeginFrame(jitter);
  EXPECT_TRUE(timer.Passed());
}

TEST(WaitTimeTest, ResetStartsANewRoundAndReleasesTheClaim) {
  engine::GameClock clock;
  WaitTime timer(clock, 2.0f);
  timer.Use();
  EXPECT_TRUE(timer.InUse());
  clock.BeginFrame(1.0f);
  EXPECT_FALSE(timer.IfPassedReset());
  EXPECT_TRUE(timer.InUse());
  clock.BeginFrame(1.0f);
  EXPECT_TRUE(timer.IfPassedReset());
  EXPECT_FALSE(timer.InUse());
  EXPECT_FALSE(timer.Passed());
  // A new duration applies to the running round, measured from its start.
  timer.SetWaitTime(0.5f);
  clock.BeginFrame(0.5f);
  EXPECT_TRUE(timer.Passed());
}

}  // namespace
