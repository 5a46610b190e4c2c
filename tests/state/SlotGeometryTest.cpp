// Slot positions on the market street and the supplier path length of the idle estimate.

#include <cmath>

#include <gtest/gtest.h>

#include "state/SlotGeometry.h"

TEST(SlotGeometry, SlotsStepDownWithAGapPerSessionBlocker) {
  SlotGeometry g;
  g.buildingAnchor = {0.0f, 10.0f, 0.0f};
  g.buildingTemplate = {1.0f, 2.0f, 0.5f};
  // Session blockers stand after slots 4, 8 and 11.
  struct Case {
    int slot;
    int blockersAbove;
  };
  // A blocker counts only for slots after it: slot 4 has none above, slot 5 has one. Negative
  // slots continue the spacing upwards, so slot -1 lies at 12 + 5 = 17.
  const Case cases[] = {{0, 0}, {4, 0}, {5, 1}, {8, 1}, {9, 2}, {11, 2}, {12, 3}, {14, 3}, {-1, 0}, {-3, 0}};
  for (const Case& c : cases) {
    const engine::Vector3 p = g.BuildingPosition(c.slot);
    EXPECT_FLOAT_EQ(p.x, 1.0f) << c.slot;
    EXPECT_FLOAT_EQ(p.y,
                    12.0f - 5.0f * static_cast<float>(c.slot) - 3.0f * static_cast<float>(c.blockersAbove))
        << c.slot;
    EXPECT_NEAR(p.z, 0.5f - 0.01f * static_cast<float>(c.slot), 1e-6) << c.slot;
  }
  // Five slots of 5 units and one blocker gap of 3 make 28.
  EXPECT_FLOAT_EQ(g.BuildingPosition(0).y - g.BuildingPosition(5).y, 28.0f);
  EXPECT_NEAR(g.BuildingPosition(0).z - g.BuildingPosition(5).z, 0.05f, 1e-6);
}

TEST(SlotGeometry, SupplierPathLengthReachesTheHighestWorkshop) {
  SlotGeometry g;
  g.buildingAnchor = {0.0f, 10.0f, 0.0f};
  g.buildingTemplate = {1.0f, 2.0f, 0.0f};
  g.supplierStopY = 0.5f;
  g.storagePathFirstNodeY = 20.0f;

  std::vector<BuildingData> slots(3);
  for (int i = 0; i < 3; ++i)
    slots[static_cast<std::size_t>(i)].slot = i;
  // With no workshop built there is nothing to reach, and the length is infinite rather than 0.
  EXPECT_TRUE(std::isinf(g.ComputeSupplierPathLength(slots))) << "no workshop";

  slots[1].type = BuildingType::oneRing;  // y = 12 - 5
  slots[2].type = BuildingType::voodooDoll;
  // Slot 1 is the highest workshop at y = 7. The supplier stops at 7 + 0.5 = 7.5, which is 12.5
  // away from the path start at 20.
  EXPECT_FLOAT_EQ(g.ComputeSupplierPathLength(slots), std::fabs(7.0f + 0.5f - 20.0f));
  slots[0].type = BuildingType::magicLamp;  // y = 12: now the highest
  // Slot 0 moves the stop up to 12.5, so the path shrinks to 7.5.
  EXPECT_FLOAT_EQ(g.ComputeSupplierPathLength(slots), 7.5f);
}
