/*
 * Checks balancing numbers (session blockers, manager prices and catalogues, visitor and queue
 * values) against literals and against recomputed formulas. Each test calls static functions and
 * compares what comes back; large amounts are written as text and read into PseudoCash. Values
 * that depend on a variant take their flags as an argument, so the tests install no variant
 * manager. The supplier ratio is shared by the whole process, so the test that changes it also
 * restores it.
 */
#include "economy/BalancingGeneral.h"

#include <gtest/gtest.h>

#include "economy/BalancingBuilding.h"
#include "economy/BalancingMarketManager.h"
#include "economy/BalancingPierManager.h"
#include "economy/BalancingSeller.h"
#include "economy/BalancingVisitor.h"
#include "economy/GlobalConstants.h"

namespace {

using namespace Balancing;

TEST(BalancingGeneralTest, SessionBlockersStandAfterTheirKeySlots) {
  // Costs are text because the last one, about 3.1 x 10^25, has no 64-bit literal.
  const struct {
    int slot;
    const char* cost;
    int duration, videoBonus;
  } expected[] = {{4, "3125000000", 60, 30},
                  {8, "6302494097246093750", 180, 90},
                  {11, "31384283767210000000000000", 360, 180}};
  for (const auto& e : expected) {
    const General::SessionBlocker* blocker = General::SessionBlockAfter(e.slot);
    // ASSERT leaves the test on null, before the lines below dereference the pointer.
    ASSERT_NE(blocker, nullptr) << e.slot;
    EXPECT_EQ(blocker->buildCost, PseudoCash(std::string_view(e.cost)));
    EXPECT_EQ(blocker->duration, e.duration);
    EXPECT_EQ(blocker->videoBonus, e.videoBonus);
  }
  EXPECT_EQ(General::SessionBlocks().size(), 3u);
  // A slot below zero or past the last blocker gives null as well, not an exception.
  for (int slot : {-1, 0, 3, 5, 12, 14})
    EXPECT_EQ(General::SessionBlockAfter(slot), nullptr) << slot;
}

TEST(BalancingGeneralTest, ReferenceVisitorTimeIsTheTopSlotZeroCycle) {
  EXPECT_FLOAT_EQ(General::newVisitorTime(),
                  Seller::CompleteCycleDuration(Seller::SplitUpgradeLevel(Seller::UpgradeMaxLevel, 0), 0));
  EXPECT_FLOAT_EQ(General::newVisitorTime(), 3.63f);
  EXPECT_FLOAT_EQ(General::supplierRatio(), -1.0f);
  General::SetSupplierRatio(0.75f);
  EXPECT_FLOAT_EQ(General::supplierRatio(), 0.75f);
  // Back to the starting value; otherwise later tests in the same process would read 0.75.
  General::SetSupplierRatio(-1.0f);
}

TEST(BalancingGeneralTest, ManagerPrices) {
  const std::int64_t market[] = {270, 540, 1080, 4320, 19440, 87480, 393660};
  for (int b = 0; b < 7; ++b)
    EXPECT_EQ(MarketManager::Cost(b), PseudoCash(market[b])) << b;
  // The prices are powers of three with exponent 8 + 4b: 3^8 = 6561, 3^12 = 531441, and 3^88 for b
  // = 20.
  EXPECT_EQ(PierManager::Cost(0), PseudoCash(6561));
  EXPECT_EQ(PierManager::Cost(1), PseudoCash(531441));
  EXPECT_EQ(PierManager::Cost(2), PseudoCash(43046721));
  EXPECT_EQ(PierManager::Cost(20), PseudoCash::Pow(PseudoCash(3), 88));
  // c * 45 / 10 truncates at every step from the fourth manager on.
  PseudoCash c(160);
  for (int b = 4; b <= 30; ++b) {
    // The seed 160 belongs to manager 3 (27 * 160 = 4320). The steps give 720, 3240, 14580, 65610
    // and 295245; the next, 1328602.5, is the first to lose a fraction. Multiplying must come
    // before dividing, and a single division at the end would give other prices.
    c = c * 45 / 10;
    EXPECT_EQ(MarketManager::Cost(b), PseudoCash(27) * c) << b;
  }
  // The series the tables print step by step give the same prices, far into the chunked powers.
  MarketManager::CostSeries marketSeries;
  PierManager::CostSeries pierSeries;
  for (int b = 0; b <= 120; ++b) {
    // Next has no index: each call moves its series on by one, so the loop starts at 0 and skips
    // nothing.
    EXPECT_EQ(marketSeries.Next(), MarketManager::Cost(b)) << b;
    EXPECT_EQ(pierSeries.Next(), PierManager::Cost(b)) << b;
  }
}

TEST(BalancingGeneralTest, ManagerCatalogues) {
  const auto& market = MarketManager::AvailableSpecs();
  EXPECT_EQ(market[0].name, "nameService0");
  EXPECT_EQ(market[11].icon, "green2");
  EXPECT_FLOAT_EQ(market[11].revenueFactor, 4.0f);
  EXPECT_FLOAT_EQ(market[11].costFactor, 0.7f);
  EXPECT_FLOAT_EQ(market[14].costFactor, 0.25f);
  EXPECT_FLOAT_EQ(market[8].walkFactor, 7.0f);
  const auto& pier = PierManager::AvailableSpecs();
  EXPECT_FLOAT_EQ(pier[11].travelFactor, 2.0f);
  EXPECT_FLOAT_EQ(pier[11].storageFactor, 7.0f);
  EXPECT_EQ(pier[5].name, "nameUnload2");
  int marketChances = 0;
  for (std::size_t i = 0; i < 15; ++i) {
    EXPECT_EQ(market[i].activeDuration, 60);
    EXPECT_EQ(pier[i].cooldownDuration, 30);
    EXPECT_EQ(market[i].chance, pier[i].chance);
    EXPECT_EQ(market[i].chance, i % 3 == 0 ? 100 : (i % 3 == 1 ? 30 : 10));
    marketChances += market[i].chance;
  }
  // Five groups of 100 + 30 + 10 = 140.
  EXPECT_EQ(marketChances, 700);
  EXPECT_EQ(MarketManager::IdentitySpec().chance, 0);
  EXPECT_FLOAT_EQ(PierManager::IdentitySpec().storageFactor, 1.0f);
  // Whole factors print without decimals (7, not 7.0), while 1.5 keeps its fraction.
  EXPECT_EQ(pier[2].ToString(),
            "Instance of <Balancing.Spec> (name: nameLoad2 | icon: blue2 | activeDuration: 60 | "
            "cooldownDuration: 30 "
            "| loadFactor: 7 | unloadFactor: 1 | travelFactor: 1 | storageFactor: 1.5 | costFactor: 1 | "
            "chance: 10)");
}

TEST(BalancingGeneralTest, VariantDependentValues) {
  // The braces switch the flags off before one is set; each value is then read with and without
  // it.
  VariantFlags newBuyer{};
  newBuyer.hasNewBuyerBehaviour = true;
  EXPECT_FLOAT_EQ(Visitor::BaseWaitTime(newBuyer), 10.0f);
  EXPECT_FLOAT_EQ(Visitor::BaseWaitTime(VariantFlags{}), 6.0f);
  EXPECT_EQ(GlobalConstants::MaxQueueSize(newBuyer), 3);
  EXPECT_EQ(GlobalConstants::MaxQueueSize(VariantFlags{}), 6);
  EXPECT_FLOAT_EQ(GlobalConstants::VisitorSpeed(newBuyer), 0.9f);
  EXPECT_FLOAT_EQ(GlobalConstants::VisitorSpeed(VariantFlags{}), 3.0f);
  EXPECT_EQ(GlobalConstants::MaxQueueSize(), 6) << "no variant manager installed";
}

}  // namespace
