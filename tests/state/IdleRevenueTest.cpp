// The idle revenue estimate: a steady flow of visitors through the workshops in slot order,
// limited by the boat and by every earlier workshop.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "economy/BalancingGeneral.h"
#include "economy/BalancingSupplier.h"
#include "state/IdleEstimateCache.h"
#include "state/IdleRevenue.h"

namespace {

BuildingData Workshop(int slot, BuildingLevel levels) {
  return BuildingData(slot, static_cast<BuildingType>(slot + 1), 1, levels, 0, 0);
}

BuildingData EmptyRecord(int slot) {
  return BuildingData(slot, BuildingType::none, 0, BuildingLevel{1, 1, 1, 1, 1}, 0, 0);
}

Balancing::Supplier::Parameters FirstLevelBoat() {
  return Balancing::Supplier::ComputeParameters(Balancing::Supplier::SplitUpgradeLevel(1));
}

// A boat that carries plenty: it never limits the workshops below.
Balancing::Supplier::Parameters BigBoat() {
  Balancing::Supplier::Parameters p;
  p.storageSize = 1000;
  p.driveSpeed = 10.0f;
  p.loadDuration = 1.0f;
  p.unloadDuration = 2.0f;
  p.totalCapacity = 100;
  return p;
}

}  // namespace

TEST(IdleRevenue, OneFirstLevelWorkshopIsLimitedByTheBoat) {
  // Slot 3 at level 1 (6400000 a sale in every variant). The boat: load 3 s, unload 10 s, speed 3,
  // one item a trip. Round trip over 10 units: 3 + 10 + 10 * 2 / 3 = 19.67 s, so 0.0508 items a
  // second (rounded to 0.051) against the workshop's 1 / 11.83 s.
  std::vector<BuildingData> slots = {Workshop(3, {1, 1, 1, 1, 1}), EmptyRecord(4)};
  slots[0].slot = 3;
  const auto e = Balancing::General::EstimateIdleRevenue(slots, FirstLevelBoat(), 10.0f, false, false, {});
  EXPECT_EQ(e.moneyPerSecond, PseudoCash(6400000 * 51 / 1000));
  EXPECT_NEAR(e.supplierRatio, 0.0508475f / (1.0f / 11.828571f), 1e-4);
  // With the mega boost the price doubles, the rate does not.
  EXPECT_EQ(
      Balancing::General::EstimateIdleRevenue(slots, FirstLevelBoat(), 10.0f, true, false, {}).moneyPerSecond,
      PseudoCash(2 * 6400000 * 51 / 1000));
}

TEST(IdleRevenue, ASmallShelfLimitsItsWorkshopAndEveryLaterOne) {
  // Round trip: 1 s at each of 3 workshops + 2 s unloading + (2 * 5 + 20) * 2 / 10 = 11 s. The first
  // workshop's single shelf place allows 1 / 11 visitors a second (0.091); the two fast workshops
  // after it could serve 0.54 a second each but get only the visitors the first one let through.
  const BuildingLevel fastSmallShelf{100, 10, 100, 1, 1};
  const BuildingLevel fast{100, 10, 100, 1, 10};
  const std::vector<BuildingData> slots = {Workshop(0, fastSmallShelf), Workshop(1, fast), Workshop(2, fast),
                                           EmptyRecord(3)};
  struct Case {
    VariantFlags flags;
    bool megaBoost;
    PseudoCash expected;  // sum over slots of unit price x 91 / 1000, each term truncated
  };
  VariantFlags doublePrice;
  doublePrice.hasDoublePrice = true;
  const Case cases[] = {
      {{}, false, 70 * 91 / 1000 + 2620 * 91 / 1000 + 90000 * 91 / 1000},
      {{}, true, 140 * 91 / 1000 + 5240 * 91 / 1000 + 180000 * 91 / 1000},
      {doublePrice, false, 140 * 91 / 1000 + 5240 * 91 / 1000 + 180000 * 91 / 1000},
      {doublePrice, true, 280 * 91 / 1000 + 10480 * 91 / 1000 + 360000 * 91 / 1000},
  };
  for (const Case& c : cases) {
    const auto e =
        Balancing::General::EstimateIdleRevenue(slots, BigBoat(), 20.0f, c.megaBoost, false, c.flags);
    EXPECT_EQ(e.moneyPerSecond, c.expected)
        << "mega boost " << c.megaBoost << ", double price " << c.flags.hasDoublePrice;
  }
}

TEST(IdleRevenue, NoWorkshopOrTutorialGivesNothing) {
  // Only the empty record: no money, and the ratio divides by a zero service rate.
  const std::vector<BuildingData> empty = {EmptyRecord(0)};
  const auto e = Balancing::General::EstimateIdleRevenue(empty, FirstLevelBoat(), INFINITY, false, false, {});
  EXPECT_EQ(e.moneyPerSecond, PseudoCash::Zero);
  EXPECT_FALSE(std::isfinite(e.supplierRatio));
  EXPECT_EQ(Balancing::General::EstimateIdleRevenue({}, FirstLevelBoat(), INFINITY, false, false, {})
                .moneyPerSecond,
            PseudoCash::Zero);

  // Blocked by the tutorial: zero, and the stored ratio stays what the last estimate left.
  const std::vector<BuildingData> one = {Workshop(3, {1, 1, 1, 1, 1}), EmptyRecord(4)};
  EXPECT_GT(Balancing::General::IdleRevenuePerSecond(one, FirstLevelBoat(), 10.0f, false, false),
            PseudoCash::Zero);
  const float ratio = Balancing::General::supplierRatio();
  EXPECT_NEAR(ratio, 0.6015f, 1e-3);
  EXPECT_EQ(Balancing::General::IdleRevenuePerSecond(one, FirstLevelBoat(), 10.0f, false, true),
            PseudoCash::Zero);
  EXPECT_EQ(Balancing::General::supplierRatio(), ratio);
}

TEST(IdleRevenue, TheCachedEstimateEqualsThePlainOne) {
  // Markets of 1 to 15 workshops whose levels differ per slot, estimated twice through one cache
  // (the second time from what it kept) with the boats of several levels; slots 0 to 2 price by
  // the variant. The cache keeps a few entries per slot, so the later markets also replace entries.
  VariantFlags doubled;
  doubled.hasDoublePrice = true;
  VariantFlags tripled;
  tripled.hasTriplePrice = true;
  for (const VariantFlags& flags : {VariantFlags{}, doubled, tripled}) {
    for (const bool megaBoost : {false, true}) {
      IdleEstimateCache cache(flags, megaBoost);
      for (int round = 0; round < 2; ++round) {
        for (int workshops = 1; workshops <= 15; ++workshops) {
          std::vector<BuildingData> market;
          market.reserve(static_cast<std::size_t>(workshops) + 1);
          for (int s = 0; s < workshops; ++s)
            market.push_back(
                Workshop(s, BuildingLevel{1 + (s * 7 + workshops) % 40, 1 + s % 4, 1 + (s * 3) % 30,
                                          1 + (s * 11 + workshops) % 60, 1 + (s + workshops) % 6}));
          market.push_back(EmptyRecord(workshops));
          // The market, and the market with one level of its last workshop raised by one, as the
          // simulator scores its candidates.
          std::vector<std::vector<BuildingData>> candidates = {market};
          for (std::int32_t BuildingLevel::*level :
               {&BuildingLevel::service, &BuildingLevel::sellerCapacity, &BuildingLevel::reload,
                &BuildingLevel::unitPrice, &BuildingLevel::shelfCapacity}) {
            candidates.push_back(market);
            candidates.back()[static_cast<std::size_t>(workshops - 1)].upgradeLevels.*level += 1;
          }
          for (const int boatLevel : {1, 40, 120}) {
            const auto p =
                Balancing::Supplier::ComputeParameters(Balancing::Supplier::SplitUpgradeLevel(boatLevel));
            for (std::size_t c = 0; c < candidates.size(); ++c) {
              SCOPED_TRACE(::testing::Message()
                           << "workshops " << workshops << ", boat " << boatLevel << ", candidate " << c);
              const IdleRevenueEstimate plain = Balancing::General::EstimateIdleRevenue(
                  candidates[c], p, Balancing::Supplier::BasePathLength, megaBoost, false, flags);
              const IdleRevenueEstimate cached = Balancing::General::EstimateIdleRevenue(
                  candidates[c], p, Balancing::Supplier::BasePathLength, false, cache);
              EXPECT_EQ(cached.moneyPerSecond, plain.moneyPerSecond);
              EXPECT_EQ(cached.supplierRatio, plain.supplierRatio);
            }
          }
        }
      }
      EXPECT_EQ(Balancing::General::EstimateIdleRevenue({EmptyRecord(0)}, FirstLevelBoat(),
                                                        Balancing::Supplier::BasePathLength, true, cache)
                    .moneyPerSecond,
                PseudoCash::Zero)
          << "blocked by the tutorial";
    }
  }
}
