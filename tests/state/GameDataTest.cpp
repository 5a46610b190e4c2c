// The game record's properties, Recover and RaiseAll, the listener components and the registry.

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "state/ChannelListeners.h"
#include "state/GlobalSharedObjects.h"
#include "state/SaveJson.h"
#include "state/SupplierLevel.h"
#include "tests/state/StateFixture.h"

using GameDataTest = StateFixture;

// A default-constructed record reports version 4 and only Fresh() yields 71, so code that needs a
// new game has to go through Fresh().
TEST_F(GameDataTest, FreshRecordStartsAtTheCurrentVersion) {
  GameData fresh = GameData::Fresh();
  EXPECT_EQ(fresh.version(), 71);
  EXPECT_EQ(GameData().version(), 4) << "the field default stays the old one";
  EXPECT_EQ(fresh.supplierUpgradeLevel(), 1);
  EXPECT_EQ(fresh.supplierTargetBuildingIndex, -1);
  EXPECT_TRUE(fresh.musicEnabled);
  EXPECT_EQ(gameData().version(), 71) << "the shared record is a fresh game";
}

TEST_F(GameDataTest, PropertySettersRaiseTheirChannels) {
  ChannelLog log(channels());
  GameData& g = gameData();
  // Thirty digits do not fit in 64 bits, so the equality below also shows that the setter keeps
  // the amount exact.
  g.SetBalance(PseudoCash(std::string_view("123456789012345678901234567890")));
  EXPECT_EQ(g.balance(), PseudoCash(std::string_view("123456789012345678901234567890")));
  g.SetNumberOfVisitors(3);
  g.SetIdleBalance(7);
  g.SetSupplierUpgradeLevel(2);
  g.SetMegaBoostActiveUntil(engine::FileTime(10));
  g.SetMegaBoostCooldownUntil(engine::FileTime(20));
  // SetVersion and SetBuildingSlots raise nothing: eight setters run, but the log holds six lines.
  // Both mega boost setters share one channel, hence "mega" twice.
  g.SetVersion(5);
  g.SetBuildingSlots({BuildingData()});
  EXPECT_EQ(log.lines, (std::vector<std::string>{"balance", "visitors", "idle", "supplier", "mega", "mega"}));
}

TEST_F(GameDataTest, TutorialStateNeverGoesBack) {
  GameData& g = gameData();
  g.SetTutorialState(TutorialState::step04_02);
  // A step earlier than the current one is dropped without an error, so callers may set a state
  // without first comparing it.
  g.SetTutorialState(TutorialState::step02_01);
  EXPECT_EQ(g.tutorialState(), TutorialState::step04_02);
  g.SetTutorialState(TutorialState::finished);
  EXPECT_EQ(g.tutorialState(), TutorialState::finished);
}

TEST_F(GameDataTest, RecoverRebuildsCashSilentlyAndFallsBackToZeroForABadBalance) {
  GameData& g = gameData();
  // The overwrite supplies the amounts as text, and Recover turns that text into cash values. The
  // sample covers a negative amount and one of 23 digits, beyond 64 bits.
  SaveJson::Overwrite(R"({"_balanceString":"55","supplierBalance":{"_valueString":"-4"},
      "_buildingSlots":[{"slot":0,"balance":{"_valueString":"12"},
                         "deliveringAmount":{"_valueString":"99999999999999999999999"}}]})",
                      g);
  // The log stays attached across both Recover calls, so the empty check further down covers the
  // good balance as well as the bad one.
  ChannelLog log(channels());
  g.Recover();
  EXPECT_EQ(g.balance(), PseudoCash(55));
  EXPECT_EQ(g.buildingSlots()[0].balance, PseudoCash(12));
  EXPECT_EQ(g.buildingSlots()[0].deliveringAmount, PseudoCash(std::string_view("99999999999999999999999")));
  EXPECT_EQ(g.supplierBalance, PseudoCash(-4));

  // "abc" is not an integer: the balance becomes 0, still without a raise; RaiseAll then announces it.
  SaveJson::Overwrite(R"({"_balanceString":"abc"})", g);
  g.Recover();
  EXPECT_EQ(g.balance(), PseudoCash::Zero);
  EXPECT_TRUE(log.lines.empty());
  g.RaiseAll();
  EXPECT_EQ(log.lines.front(), "balance");

  // A bad text in any other cash value is an error of the load.
  SaveJson::Overwrite(R"({"supplierBalance":{"_valueString":"1x"}})", g);
  // A bad balance text falls back to zero, so the exception here comes from supplierBalance. "1x"
  // must fail as a whole rather than be read as 1.
  EXPECT_THROW(g.Recover(), CashFormatError);
}

TEST_F(GameDataTest, RaiseAllAnnouncesInOrderAndSkipsSupplierAndManagers) {
  GameData& g = gameData();
  std::vector<BuildingData> slots(3);
  for (int i = 0; i < 3; ++i)
    slots[static_cast<std::size_t>(i)].slot = i;
  g.SetBuildingSlots(slots);
  ChannelLog log(channels());
  g.RaiseAll();
  // The "true" after each slot is the channel's recover flag, which tells listeners that the slot
  // was restored rather than changed in play.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"balance", "visitors", "slot 0 true", "slot 1 true",
                                                 "slot 2 true", "idle", "mega"}));
}

TEST_F(GameDataTest, ManagerSettersRaiseTheirChannels) {
  ChannelLog log(channels());
  // The manager records are created on their own, outside the game record, yet their setters still
  // reach the shared channels. Slot -1 means unassigned: assignedBuilding() is then null, but the
  // change is announced all the same.
  MarketManagerData m;
  m.SetAssignedSlot(-1);
  EXPECT_EQ(m.assignedSlot(), -1);
  EXPECT_EQ(m.assignedBuilding(), nullptr);
  m.SetAssignedSlot(2);
  PierManagerData p;
  p.SetAssigned(true);
  EXPECT_TRUE(p.assigned());
  EXPECT_EQ(log.lines, (std::vector<std::string>{"manager -1", "manager 2", "pier"}));
  EXPECT_EQ(
      m.ToString(),
      "Instance of <MarketManagerData> (assignedSlot: 2 | activeUntil: 0 | cooldownUntil: 0 | type: 0)");
  EXPECT_EQ(
      p.ToString(),
      "Instance of <PierManagerData> (assigned: True | activeUntil: 0 | cooldownUntil: 0 | specIndex: 0)");
}

TEST_F(GameDataTest, TextForms) {
  // The numbers differ so that two swapped fields would show in the text. The braces fill service,
  // seller capacity, reload, unit price and shelf capacity, in that order.
  BuildingData b(2, BuildingType::oneRing, 3, {1, 2, 3, 4, 5}, 6, 7);
  EXPECT_EQ(
      b.ToString(),
      "Instance of <BuildingData> (slot: 2 | type: oneRing | upgradeLevel: 3 | upgradeLevels: Instance of "
      "<BuildingLevel> (service: 1 | capacity: 2 | reload: 3 | unitPrice: 4 | shelfCapacity: 5) | "
      "sellerCharacterIndex: 6 | gardenIndex: 7 | balance: 0 | deliveringAmount: 0 | currentCapacity: 1)");
  EXPECT_EQ(SupplierLevel({1, 2, 3, 4}).ToString(),
            "Instance of <SupplierLevel> (capacity: 1 | loadSpeed: 2 | unloadSpeed: 3 | travelSpeed: 4)");
}

// ---- listener components ----

TEST_F(GameDataTest, ListenersHearTheirChannelOnlyWhileEnabledLastRegisteredFirst) {
  std::vector<std::string> calls;
  engine::GameObject& a = world->CreateObject("A");
  engine::GameObject& b = world->CreateObject("B");
  auto& la = a.AddComponent<GameDataBalanceEventListener>(&channels().onBalanceChanged);
  // B registers after A, and a raise calls the latest registration first, so B is heard before A.
  auto& lb = b.AddComponent<GameDataBalanceEventListener>(&channels().onBalanceChanged);
  la.response.AddListener([&] { calls.push_back("A"); });
  lb.response.AddListener([&] { calls.push_back("B"); });

  gameData().SetBalance(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}));

  calls.clear();
  b.SetActive(false);  // a hidden panel receives nothing
  gameData().SetBalance(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"A"}));

  calls.clear();
  b.SetActive(true);  // registered again, now last
  gameData().SetBalance(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}));
}

TEST_F(GameDataTest, AListenerThatUnregistersItselfDuringARaiseSkipsNoOther) {
  std::vector<std::string> calls;
  std::vector<GameDataBuildingSlotEventListener*> listeners;
  for (const char* name : {"A", "B", "C"}) {
    auto& l = world->CreateObject(name).AddComponent<GameDataBuildingSlotEventListener>(
        &channels().onBuildingSlotChanged);
    // The callback runs after this loop pass has ended. Capturing l by reference refers to the
    // component itself, not to the loop's local name, and the name pointer is copied.
    l.response.AddListener([&calls, &l, name](int slot, bool recover) {
      calls.push_back(std::string(name) + " " + std::to_string(slot) + (recover ? "r" : ""));
      // The raise runs from the last listener to the first: C, B, A. When B leaves, only C,
      // already called, moves down a place, and A keeps its position. A walk from the front would
      // skip the listener after the one removed.
      if (std::string(name) == "B") l.SetEnabled(false);  // B leaves in the middle of the raise
    });
    listeners.push_back(&l);
  }
  channels().onBuildingSlotChanged.Raise(4, true);
  EXPECT_EQ(calls, (std::vector<std::string>{"C 4r", "B 4r", "A 4r"}));
  calls.clear();
  channels().onBuildingSlotChanged.Raise(5, false);
  EXPECT_EQ(calls, (std::vector<std::string>{"C 5", "A 5"}));
}

TEST_F(GameDataTest, RegistryPointsToTheSharedObjectsUntilDestroyed) {
  engine::GameObject& o = world->CreateObject("GlobalSharedObjects");
  o.AddComponent<GlobalSharedObjects>();
  ASSERT_NE(GlobalSharedObjects::Instance(), nullptr);
  // Comparing addresses shows that the registry refers to the same objects the fixture uses, not
  // to copies.
  EXPECT_EQ(GlobalSharedObjects::Instance()->gameData, &gameData());
  EXPECT_EQ(GlobalSharedObjects::Instance()->onPierManagerChanged, &channels().onPierManagerChanged);
  world->Destroy(o);
  // A step of zero length lets the world carry out the destruction without advancing time.
  // Afterwards Instance() must be null, not a pointer to the destroyed component.
  world->Step(0.0f);
  EXPECT_EQ(GlobalSharedObjects::Instance(), nullptr);
}
