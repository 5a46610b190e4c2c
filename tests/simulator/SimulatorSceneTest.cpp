// The simulator scene without a window: the component drives the runner frame by frame, shows every
// display element in its own text, and stops the world at the stop rule.

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/widgets/Text.h"
#include "tools/simulator/SimulationRunner.h"
#include "tools/simulator/SimulatorScene.h"

namespace {

TEST(SimulatorSceneTest, EachFrameRunsThreeTicksAndShowsTheDisplays) {
  engine::FakeWallClock clock;
  engine::World world(clock);
  SimulationRunner runner;
  sim::SimulationRunnerComponent* component = nullptr;
  world.RegisterScene(sim::SimulatorScenePath, [&](engine::World& w) {
    component = &sim::BuildSimulatorScene(w);
    component->runner = &runner;
    component->tickLimit = 100;
  });
  world.LoadScene(sim::SimulatorScenePath);
  ASSERT_NE(component, nullptr);

  world.Step(1.0f / 300.0f);  // Start, then the first frame
  EXPECT_EQ(world.targetFrameRate(), 300);
  EXPECT_EQ(runner.ticks(), 3);
  world.Step(10, 1.0f / 300.0f);
  EXPECT_EQ(runner.ticks(), 33);  // within the frame in which the first purchase came (tick 25)

  const SimulationDisplays& d = runner.displays();
  const sim::SimulatorView& v = component->view;
  EXPECT_EQ(v.ticksDisplay->text(), "33");
  EXPECT_EQ(v.runtimeDisplay->text(), d.runtimeDisplay);
  EXPECT_EQ(v.runtimeSinceLastUpgradeDisplay->text(), d.runtimeSinceLastUpgradeDisplay);
  EXPECT_EQ(v.runtimeMaxSinceLastUpgradeDisplay->text(), d.runtimeMaxSinceLastUpgradeDisplay);
  EXPECT_EQ(v.cashDisplay->text(), d.cashDisplay);
  EXPECT_EQ(v.idleCashDisplay->text(), d.idleCashDisplay);
  EXPECT_EQ(v.supplierLevelDisplay->text(), "1");
  EXPECT_EQ(v.supplierCostDisplay->text(), "220");
  EXPECT_EQ(v.supplierRatioDisplay->text(), d.supplierRatioDisplay);
  EXPECT_EQ(v.nextUpgradeDisplay->text(), d.nextUpgradeDisplay);
  EXPECT_EQ(v.nextUpgradeCostDisplay->text(), d.nextUpgradeCostDisplay);
  // Slot 0 has bought its unit price once; the other levels are still 1.
  const auto& row = v.buildingDisplays[0];
  EXPECT_EQ(row.titleText->text(), "Building 1 ()");
  EXPECT_EQ(row.unitPrice->text(), "2");
  EXPECT_EQ(row.service->text(), "1");
  EXPECT_EQ(row.reload->text(), "1");
  EXPECT_EQ(row.sellerCapacity->text(), "1");
  EXPECT_EQ(row.shelfCapacity->text(), "1");
  EXPECT_EQ(v.buildingDisplays[1].titleText->text(), "Not Build yet - 2620 ()");
  EXPECT_EQ(v.buildingDisplays[2].titleText->text(), "");
  EXPECT_FALSE(world.quitRequested());

  world.Step(40, 1.0f / 300.0f);
  EXPECT_EQ(runner.ticks(), 100);  // the limit cuts the last frame short
  EXPECT_TRUE(component->finished());
  EXPECT_TRUE(world.quitRequested());
}

}  // namespace
