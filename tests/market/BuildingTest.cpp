// Workshops and sellers in a small scene: the service handshake, sales and their credit, restocking
// from the shelf, upgrades and the bulk seller level.

#include "MarketFixture.h"
#include "economy/BalancingSeller.h"
#include "market/Building.h"
#include "market/Celebration.h"
#include "market/FollowPath.h"
#include "market/MarketArt.h"
#include "market/MarketTemplates.h"
#include "market/Seller.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"

namespace markettest {

// Runs workshops frame by frame and checks what selling, queuing and upgrading do to the balance,
// stock and levels. The customer here asks for service until the building accepts, then polls in
// later frames until the sale is done, counts it and asks again; without a building it does
// nothing. Each test first stores its slot records, then creates the root, then places the
// building, because placing reads both. After that, frames let seller and customers act, while
// direct calls test the building's own rules.
void CounterCustomer::Update() {
  if (!building) return;
  if (!_registered) {
    _registered = building->RegisterForService(joker);
    return;
  }
  if (building->HasBeenServiced()) {
    ++served;
    _registered = false;
  }
}

namespace {

class BuildingTest : public MarketFixture {
 protected:
  Building& Place(int slot) {
    GlobalState& root = *GlobalState::Instance();
    engine::GameObject& o =
        world->Instantiate(WorkshopTemplate(root, dialogs), "Workshop", root.buildingAnchor);
    auto& b = *o.GetComponent<Building>();
    const BuildingData& record = gameData().buildingSlots()[static_cast<std::size_t>(slot)];
    b.workshopSprites = MarketArt::WorkshopLooks(record.type);
    b.itemIcon = MarketArt::ItemIcon(record.type);
    b.Set(gameData().buildingSlots()[static_cast<std::size_t>(slot)]);
    return b;
  }
  CounterCustomer& Customer(Building& b) {
    auto& c = world->CreateObject("Customer").AddComponent<CounterCustomer>();
    c.building = &b;
    return c;
  }
};

TEST_F(BuildingTest, SalesCreditTheirPriceAndTheSellerRestocksFromTheShelf) {
  gameData().SetBuildingSlots({Workshop(0, BuildingType::magicLamp, 1, 1), BuildingData()});
  gameData().buildingSlots()[1].slot = 1;
  Root();
  Building& b = Place(0);
  b.AddItems(0);
  CounterCustomer& customer = Customer(b);
  gameData().SetBalance(PseudoCash(1000));
  const PseudoCash start = gameData().balance();
  Frames(3);
  EXPECT_EQ(b.seller->state(), Seller::State::service);
  EXPECT_EQ(b.seller->totalCapacity(), 1);
  EXPECT_EQ(b.seller->currentCapacity(), 1);

  Frames(30 * 60);
  const PseudoCash price = Balancing::Seller::UnitPrice(1, 0, false);
  // Without this check the next one would pass with no sale at all, as both sides would be zero.
  ASSERT_GT(customer.served, 0);
  EXPECT_EQ(gameData().balance() - start, price * customer.served);
  // The shelf held one item: one sale from the hands, then the seller fetched the last one.
  EXPECT_EQ(customer.served, 2);
  EXPECT_EQ(b.currentCapacity(), 0);
  EXPECT_EQ(b.seller->state(), Seller::State::outOfStock);

  // Restocked, it walks to the shelf again and the queue moves.
  EXPECT_EQ(b.AddItems(5), 1);  // the shelf holds one
  // Only one of the five offered items fitted, so exactly one more sale is possible and the count
  // goes from 2 to 3.
  Frames(30 * 30);
  EXPECT_EQ(customer.served, 3);
}

TEST_F(BuildingTest, TwoRegistrationsInOneFrameKeepTheFirstCustomer) {
  gameData().SetBuildingSlots({Workshop(0, BuildingType::magicLamp, 1, 1)});
  Root();
  Building& b = Place(0);
  Frames(2);
  ASSERT_EQ(b.seller->state(), Seller::State::idle);
  // The seller changes state only in the next frame, so the building itself has to remember this
  // accepted registration to turn down the second one.
  EXPECT_TRUE(b.RegisterForService(true));
  EXPECT_FALSE(b.RegisterForService(false));  // same frame, seller not started yet
  Frames(1);
  EXPECT_EQ(b.seller->state(), Seller::State::service);
  EXPECT_FALSE(b.RegisterForService(false));  // busy
}

TEST_F(BuildingTest, QueuePositionsFollowEveryChange) {
  gameData().SetBuildingSlots({Workshop(0, BuildingType::magicLamp)});
  Root();
  Building& b = Place(0);
  CounterCustomer& a = Customer(b);
  CounterCustomer& c = Customer(b);
  CounterCustomer& d = Customer(b);
  // With no building their Update returns at once, so only the explicit calls below change the
  // queue.
  for (CounterCustomer* m : {&a, &c, &d})
    m->building = nullptr;
  b.EnterQueue(a);
  b.EnterQueue(c);
  b.EnterQueue(c);  // once only
  b.EnterQueue(d);
  EXPECT_EQ(b.currentQueueSize(), 3);
  // Positions count from 1 and -1 means not queued. When the first one leaves, the second moves
  // from 2 to 1 and the third from 3 to 2.
  b.LeaveQueue(a);
  EXPECT_EQ(a.position, -1);
  EXPECT_EQ(c.position, 1);
  EXPECT_EQ(d.position, 2);
  world->Destroy(c.gameObject());  // gone without leaving: dropped in the next frame
  Frames(2);
  EXPECT_EQ(b.currentQueueSize(), 1);
  EXPECT_EQ(d.position, 1);
}

TEST_F(BuildingTest, UpgradesChargeTheirPriceAndBulkLevelsStopAtTheBalance) {
  gameData().SetBuildingSlots({Workshop(0, BuildingType::magicLamp), BuildingData()});
  Root();
  Building& b = Place(0);
  Frames(2);
  const model::UpgradeKindRow& unitPrice = *model::RowOf(model::UpgradeKind::unitPrice);
  const model::UpgradeKindRow& sellerLevel = *model::RowOf(model::UpgradeKind::sellerLevel);
  const PseudoCash price = b.QueryUpgrade(unitPrice).price;
  gameData().SetBalance(price - 1);
  EXPECT_FALSE(b.QueryUpgrade(unitPrice).allowed());
  b.Upgrade(unitPrice);
  EXPECT_EQ(b.buildingData().upgradeLevels.unitPrice, 1);
  gameData().SetBalance(price);
  b.Upgrade(unitPrice);
  EXPECT_EQ(b.buildingData().upgradeLevels.unitPrice, 2);
  EXPECT_EQ(b.buildingData().upgradeLevel, 2);
  EXPECT_EQ(gameData().balance(), PseudoCash::Zero);
  EXPECT_EQ(b.serviceSalesRevenue(), Balancing::Seller::UnitPrice(2, 0, false));

  // Exactly the first three combined levels paid for.
  const int level = b.buildingData().upgradeLevel;
  PseudoCash three;
  for (int i = 0; i < 3; ++i)
    three = three + Balancing::Seller::UpgradeCosts(0, level + i);
  gameData().SetBalance(three);
  EXPECT_EQ(b.QueryUpgrade(sellerLevel, {model::UpgradeCount::max}).levels, 3);
  b.Upgrade(sellerLevel, {4});  // not all affordable: nothing
  EXPECT_EQ(b.buildingData().upgradeLevel, level);
  b.Upgrade(sellerLevel, {3});
  EXPECT_EQ(b.buildingData().upgradeLevel, level + 3);
  EXPECT_EQ(gameData().balance(), PseudoCash::Zero);
  EXPECT_EQ(b.seller->upgradeLevels(), Balancing::Seller::SplitUpgradeLevel(level + 3, 0));

  // An active manager's cost factor scales every level's price (the cost manager: 0.8).
  MarketManagerData cheap;
  cheap._assignedSlot = 0;
  cheap.specIndex = 12;
  cheap.activeUntil = engine::FileTime(1);
  gameData().marketManagers.push_back(cheap);
  const int now = b.buildingData().upgradeLevel;
  EXPECT_EQ(b.QueryUpgrade(sellerLevel, {2}).price,
            Balancing::Seller::UpgradeCosts(0, now) * 800 / 1000 +
                Balancing::Seller::UpgradeCosts(0, now + 1) * 800 / 1000);
  // The cap of 500 combined levels.
  gameData().SetBalance(PseudoCash(1) * PseudoCash::Pow(PseudoCash(10), 200));
  b.buildingData().upgradeLevel = 499;
  EXPECT_EQ(b.QueryUpgrade(sellerLevel, {10}).levels, 1);
  b.buildingData().upgradeLevel = 500;
  EXPECT_EQ(b.QueryUpgrade(sellerLevel, {10}).levels, 0);
}

TEST_F(BuildingTest, SavedValuesOutOfRangeAreRepairedAndTheBulkLevelIsKept) {
  BuildingData bad = Workshop(0, BuildingType::oneRing, 2, 50);  // shelf capacity 2, stock 50
  bad.upgradeLevel = 40;                                         // bought in bulk: above 5 x 2 - 4
  bad.sellerCharacterIndex = 99;
  gameData().SetBuildingSlots({bad, BuildingData()});
  Root();
  Building& b = Place(0);
  // The saved stock of 50 is cut to the shelf's 2, which leaves room for 2 - 2 = 0 more items.
  EXPECT_EQ(b.currentCapacity(), 2);
  EXPECT_EQ(b.AddItems(5), 0);  // no negative room
  // Stock is repaired but this level is not: 40 is above 5 x 2 - 4 = 6, yet bulk purchases can
  // reach it, so lowering it would take away paid levels.
  EXPECT_EQ(b.buildingData().upgradeLevel, 40);
  Frames(2);
  // The seller walks with the split of the saved combined level from its first frame.
  EXPECT_EQ(b.seller->upgradeLevels(), Balancing::Seller::SplitUpgradeLevel(40, 0));
  EXPECT_NE(b.seller->followPath->characterSetup, nullptr);  // the first character stands in
  EXPECT_EQ(b.CalculateVisualLevel(), 1);
}

TEST_F(BuildingTest, VisualUpgradesWaitForOpenDialogs) {
  gameData().SetBuildingSlots({Workshop(0, BuildingType::flute), BuildingData()});
  Root();
  Building& b = Place(0);
  CounterCustomer& c = Customer(b);
  c.building = nullptr;
  b.EnterQueue(c);
  Frames(2);
  EXPECT_EQ(b.visualLevel(), 0);
  dialogs.isModalOpen = true;
  gameData().SetBalance(PseudoCash(1) * PseudoCash::Pow(PseudoCash(10), 60));
  b.Upgrade(*model::RowOf(model::UpgradeKind::sellerLevel), {19});
  Frames(5);
  EXPECT_EQ(b.visualLevel(), 0);
  EXPECT_EQ(b.gameObject().Find("Celebration"), nullptr);
  dialogs.isModalOpen = false;
  Frames(1);
  EXPECT_EQ(b.visualLevel(), 1);
  EXPECT_EQ(c.celebrations, 1);
  // The new look is cheered with a burst that goes again.
  EXPECT_NE(b.gameObject().Find("Celebration"), nullptr);
  Frames(static_cast<int>(Celebration::Lifetime * 30) + 2);
  EXPECT_EQ(b.gameObject().Find("Celebration"), nullptr);
  EXPECT_EQ(b.workshopSprite->sprite, b.workshopSprites.empty() ? nullptr : b.workshopSprites[1]);
}

}  // namespace
}  // namespace markettest
