// The tutorial's lock policy, state by state and without a scene: what each stage lets the player buy
// (nothing before the first sale, then the shelves, then the first boat upgrade, then all), in both
// boat-upgrade layouts, and that it leaves every action it does not lead alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guidance/Tutorial.h"

namespace {

using S = TutorialState;
using model::Refusal;

constexpr Refusal L = Refusal::lockedByTutorial;
constexpr Refusal A = Refusal::none;

model::Action Figure(model::UpgradeKind kind) {
  return model::Upgrade{1, kind, {1}};
}
model::Action Boat(model::BoatUpgradeKind kind) {
  return model::UpgradeBoat{kind, {1}};
}

TEST(TutorialPolicyTest, EachStageOpensTheUpgradesItPointsAt) {
  using K = model::UpgradeKind;
  using B = model::BoatUpgradeKind;
  const struct {
    S state;
    Refusal price, shelves, combinedBoat, boatCapacity, boatSpeed, coin;  // with the combined boat level
    Refusal advancedCapacity, advancedCombined;                           // with individual boat upgrades
  } table[] = {
      // Before the tutorial has started it locks nothing (the panels cannot be opened yet anyway).
      {S::none, A, A, A, A, A, A, A, A},
      {S::step01_01, L, L, L, L, L, L, L, L},
      {S::step03_01, L, L, L, L, L, L, L, L},
      {S::step04_01, L, L, L, L, L, L, L, L},  // the first coin is not collected before its story
      {S::step04_01_01, L, A, L, L, L, A, L, L},
      {S::step04_03, L, A, L, L, L, A, L, L},
      {S::step04_05, L, A, L, L, L, A, L, L},
      // The boat stage: the one upgrade its hand points at, on the panel of the variant.
      {S::step04_0501, A, A, A, L, L, A, A, L},
      {S::step04_0503, A, A, A, L, L, A, A, L},
      {S::step04_06, A, A, A, A, A, A, A, A},
      {S::step06_02, A, A, A, A, A, A, A, A},
      {S::finished, A, A, A, A, A, A, A, A},
  };
  for (const auto& row : table) {
    SCOPED_TRACE("state " + std::to_string(static_cast<int>(row.state)));
    EXPECT_EQ(Tutorial::Allows(row.state, false, Figure(K::unitPrice)), row.price);
    EXPECT_EQ(Tutorial::Allows(row.state, false, Figure(K::serviceTime)), row.price);
    EXPECT_EQ(Tutorial::Allows(row.state, false, Figure(K::shelfCapacity)), row.shelves);
    EXPECT_EQ(Tutorial::Allows(row.state, false, Boat(B::combined)), row.combinedBoat);
    EXPECT_EQ(Tutorial::Allows(row.state, false, Boat(B::capacity)), row.boatCapacity);
    EXPECT_EQ(Tutorial::Allows(row.state, false, Boat(B::travelSpeed)), row.boatSpeed);
    EXPECT_EQ(Tutorial::Allows(row.state, false, model::CollectCoin{0}), row.coin);
    EXPECT_EQ(Tutorial::Allows(row.state, true, Boat(B::capacity)), row.advancedCapacity);
    EXPECT_EQ(Tutorial::Allows(row.state, true, Boat(B::combined)), row.advancedCombined);
    EXPECT_EQ(Tutorial::Allows(row.state, true, Boat(B::loadSpeed)), row.boatSpeed);
  }
}

TEST(TutorialPolicyTest, WhatTheTutorialDoesNotLeadIsNeverLocked) {
  // The seller level, building, bridges, managers, idle cash and the boost stay the rules' to decide
  // in every state, and so does any value outside the enumeration.
  const std::vector<model::Action> free = {
      model::Upgrade{0, model::UpgradeKind::sellerLevel, {10}},
      model::Build{1},
      model::StartBridge{3},
      model::ShortenBridge{3},
      model::BuyManager{model::ManagerPlace::market},
      model::AssignManager{model::ManagerPlace::market, 0, 1},
      model::ActivateManager{model::ManagerPlace::pier, 0},
      model::CollectIdleCash{true},
      model::StartMegaBoost{},
      model::PushPackage{0},
  };
  for (int s = -1; s <= static_cast<int>(S::finished) + 1; ++s)
    for (const model::Action& action : free)
      EXPECT_EQ(Tutorial::Allows(static_cast<S>(s), s % 2 == 0, action), A)
          << "state " << s << ", action " << action.index();
}

}  // namespace
