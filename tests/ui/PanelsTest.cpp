// The panels in the real market scene, driven by taps: the seller sign opens the workshop panel, its
// buttons buy and follow the balance, the bulk switch, the supplier panel in both layouts, the
// inventory, the modal stack (refused second dialog, nested dialogs, Esc), the HUD counters.

#include <climits>
#include <variant>

#include "PanelsFixture.h"
#include "economy/BalancingSeller.h"
#include "economy/CashDisplay.h"
#include "economy/VariantManager.h"
#include "market/Building.h"
#include "market/MoneyCoin.h"
#include "market/Pier.h"
#include "market/Supplier.h"
#include "model/MarketModel.h"
#include "model/RootModel.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"
#include "ui/BuildingInfo.h"
#include "ui/BulkUpgradeSwitch.h"
#include "ui/Hud.h"
#include "ui/Inventory.h"
#include "ui/ModalStack.h"
#include "ui/StatFlash.h"
#include "ui/SupplierInfo.h"
#include "ui/TrackedButton.h"

namespace {

// A lock policy as the tutorial's: the actions `locks` picks are locked, the rest left to the rules.
class LockOnly final : public model::ActionPolicy {
 public:
  explicit LockOnly(bool (*locks)(const model::Action&)) : _locks(locks) {}
  model::Refusal Allows(const model::Action& a) const override {
    return _locks(a) ? model::Refusal::lockedByTutorial : model::Refusal::none;
  }

 private:
  bool (*_locks)(const model::Action&);
};

class PanelsTest : public PanelsFixture {
 protected:
  BuildingInfo& panel() { return *world.FindObjectOfType<BuildingInfo>(true); }
  Building& building(int slot) {
    for (Building* b : world.FindObjectsOfType<Building>())
      if (b->slot() == slot) return *b;
    throw std::runtime_error("no workshop in slot " + std::to_string(slot));
  }
  // The seller sign (level badge) of a workshop.
  engine::BoxCollider2D& sign(int slot) {
    return *building(slot).sellerLevelButton->GetComponent<engine::BoxCollider2D>();
  }
  void OpenPanel(int slot) {
    if (MainCamera* camera = MainCamera::Instance())
      camera->SetScrollPosition(root().BuildingPosition(slot).y + 2.0f);
    world.Step(3, kFrame);
    Tap(sign(slot));
  }
  // The cost of the next n combined levels from level `from`, summed.
  PseudoCash Combined(Building& b, int n) {
    if (n <= 0) return PseudoCash::Zero;  // (a count of 0 would mean "max")
    return b.QueryUpgrade(*model::RowOf(model::UpgradeKind::sellerLevel), {n}).price;
  }
  static PseudoCash ServicePrice(Building& b) {
    return b.QueryUpgrade(*model::RowOf(model::UpgradeKind::serviceTime)).price;
  }
};

TEST_F(PanelsTest, TheSellerSignOpensThePanelAndEachAttributeBuysUntilTheBalanceRunsShort) {
  Start();
  Build(0, BuildingType::magicLamp);
  Building& lamp = building(0);
  SetBalance(PseudoCash(1000000));
  OpenPanel(0);
  BuildingInfo& info = panel();
  ASSERT_TRUE(info.isShown());
  EXPECT_TRUE(dialogs().isModalOpen);
  EXPECT_EQ(info.building(), &lamp);
  EXPECT_EQ(info.title->text(), "Magic Lamp");
  EXPECT_EQ(info.valueTexts[BuildingInfo::Service]->text(), "5.0s");
  EXPECT_NE(info.deltaTexts[BuildingInfo::Service]->text().find("0.30"), std::string::npos);

  using A = BuildingInfo::Attribute;
  auto level = [&](A a) {
    const BuildingLevel& l = lamp.buildingData().upgradeLevels;
    const int values[] = {l.service, l.sellerCapacity, l.reload, l.unitPrice, l.shelfCapacity};
    return values[a];
  };
  for (A a : {A::Service, A::SellerCapacity, A::ReloadTime, A::UnitPrice, A::ShelfCapacity}) {
    const PseudoCash before = data().balance();
    const int was = level(a);
    info.statFlash->StopAll();
    Tap(*info.upgradeButtons[a].image);
    EXPECT_EQ(level(a), was + 1) << BuildingInfo::LockNames[a];
    EXPECT_LT(data().balance(), before) << BuildingInfo::LockNames[a];
    // The figure the purchase changed flashes, and no other row's.
    for (A other : {A::Service, A::SellerCapacity, A::ReloadTime, A::UnitPrice, A::ShelfCapacity})
      EXPECT_EQ(info.statFlash->flashing(*info.valueTexts[other]), other == a)
          << BuildingInfo::LockNames[a] << " / " << BuildingInfo::LockNames[other];
  }
  // A balance below the next price turns the button grey; a tap then buys nothing.
  SetBalance(ServicePrice(lamp) - 1);
  world.Step(1, kFrame);
  EXPECT_FALSE(info.attributeInteractable(A::Service));
  EXPECT_FALSE(info.upgradeButtons[A::Service].button->actionInteractable);
  const int service = level(A::Service);
  mixer.played.clear();
  Tap(*info.upgradeButtons[A::Service].image);
  EXPECT_EQ(level(A::Service), service);
  EXPECT_TRUE(mixer.Played("notPossible"));
  // Back in reach: the button follows the balance at once.
  SetBalance(ServicePrice(lamp));
  EXPECT_TRUE(info.attributeInteractable(A::Service));
  EXPECT_TRUE(info.upgradeButtons[A::Service].button->actionInteractable);

  // A tutorial lock keeps an affordable button grey and silent.
  const LockOnly unitPriceLock([](const model::Action& a) {
    const auto* u = std::get_if<model::Upgrade>(&a);
    return u && u->kind == model::UpgradeKind::unitPrice;
  });
  model::ModelOf(root()).SetPolicy(&unitPriceLock);
  SetBalance(PseudoCash(1000000));
  const int price = level(A::UnitPrice);
  Tap(*info.upgradeButtons[A::UnitPrice].image);
  EXPECT_EQ(level(A::UnitPrice), price);
  EXPECT_FALSE(info.upgradeButtons[A::UnitPrice].button->actionInteractable);
  model::ModelOf(root()).SetPolicy(nullptr);
  info.OnBalanceChanged();
  Tap(*info.upgradeButtons[A::UnitPrice].image);
  EXPECT_EQ(level(A::UnitPrice), price + 1);

  // The close control hides the panel and lets scene taps through again.
  Tap(*info.closeButton->targetGraphic);
  EXPECT_FALSE(info.isShown());
  EXPECT_FALSE(dialogs().isModalOpen);
}

struct BulkCase {
  const char* name;
  int position;    // switch position: 0 = x1, 1 = x10, 2 = MAX
  int startLevel;  // combined seller level before
  int affordable;  // levels the balance pays
  bool buttonOn;   // the combined upgrade counts as affordable
  int bought;      // levels a tap buys
};

class BulkSwitchTest : public PanelsTest, public ::testing::WithParamInterface<BulkCase> {};

TEST_P(BulkSwitchTest, ATapBuysWhatTheSwitchAndTheBalanceAllow) {
  const BulkCase c = GetParam();
  Start();
  Build(0, BuildingType::magicLamp, c.startLevel);
  Building& lamp = building(0);
  SetBalance(Combined(lamp, c.affordable));
  OpenPanel(0);
  BuildingInfo& info = panel();
  ASSERT_TRUE(info.isShown());
  Tap(*info.bulkSwitch->labels[static_cast<std::size_t>(c.position)]
           ->gameObject()
           .parent()
           ->GetComponent<engine::Image>());
  EXPECT_EQ(info.bulkUpgradesAmount(), BulkUpgradeSwitch::Amounts[static_cast<std::size_t>(c.position)]);
  EXPECT_EQ(info.upgradeButtonInteractable(), c.buttonOn);
  // The button names its gain whenever there are levels left to buy.
  EXPECT_EQ(info.upgradeEffectText->text().empty(), c.startLevel >= Balancing::Seller::UpgradeMaxLevel);
  Tap(*info.upgradeButton.image);
  EXPECT_EQ(lamp.buildingData().upgradeLevel, c.startLevel + c.bought);
  EXPECT_EQ(info.statFlash->flashing(*info.currentLevelText), c.bought > 0);
}

INSTANTIATE_TEST_SUITE_P(Panels, BulkSwitchTest,
                         ::testing::Values(BulkCase{"MaxWith37Affordable", 2, 1, 37, true, 37},
                                           BulkCase{"Ten_With9AffordableIsRefused", 1, 1, 9, false, 0},
                                           BulkCase{"TenAtLevel495BuysTheLast5", 1, 495, 5, true, 5},
                                           BulkCase{"OneWithNoneAffordable", 0, 1, 0, false, 0},
                                           BulkCase{"MaxAtTheLastLevelBuysNothing", 2, 500, 3, false, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PanelsTest, TheLookBarShowsTheWayToTheNextLookAndHidesAtTheLast) {
  Start();
  Build(0, BuildingType::magicLamp, 249);
  OpenPanel(0);
  BuildingInfo& info = panel();
  EXPECT_TRUE(info.boostProgressBar->activeSelf());
  EXPECT_FLOAT_EQ(info.boostFill->fillAmount, (249.0f - 75.0f) / (250.0f - 75.0f));
  EXPECT_NE(info.nextBonusText->text().find("250"), std::string::npos);
  info.Close();
  building(0).buildingData().upgradeLevel = 250;
  OpenPanel(0);
  EXPECT_FALSE(info.boostProgressBar->activeSelf());
}

TEST_F(PanelsTest, UnaffordableButtonsTellTheWaitAtTheCurrentIncome) {
  Start();
  Build(0, BuildingType::magicLamp);
  Building& lamp = building(0);
  data().SetIdleBalance(PseudoCash(1));
  SetBalance(ServicePrice(lamp) - 200);
  OpenPanel(0);
  EXPECT_EQ(panel().affordTexts[BuildingInfo::Service]->text(), "in 3m 20s");
  SetBalance(ServicePrice(lamp));
  EXPECT_EQ(panel().affordTexts[BuildingInfo::Service]->text(), "");
}

TEST_F(PanelsTest, TheSupplierPanelSellsCombinedLevelsOrTheFourAttributes) {
  Start();
  Build(0, BuildingType::magicLamp);
  Pier* pier = world.FindObjectOfType<Pier>();
  ASSERT_NE(pier, nullptr);
  auto* combined = dialogs().supplierInfo;
  auto* advanced = dialogs().supplierInfoAdvanced;
  ASSERT_TRUE(combined && advanced);
  EXPECT_FALSE(combined->advanced);
  EXPECT_TRUE(advanced->advanced);

  // Combined layout (the classic variant): x10 at level 1 reads +10 and 10 more items.
  SetBalance(pier->QueryUpgrade(model::CombinedRow(model::UpgradeTarget::boat), {12}).price);
  dialogs().ShowSupplierInfo();
  world.Step(1, kFrame);
  const bool advancedVariant = advanced->isShown();
  SupplierInfo& shown = advancedVariant ? *advanced : *combined;
  ASSERT_TRUE(shown.isShown());
  if (advancedVariant) shown.Close();
  combined->Show();
  world.Step(1, kFrame);
  Tap(*combined->bulkSwitch->labels[1]->gameObject().parent()->GetComponent<engine::Image>());
  EXPECT_EQ(combined->levelDelta->text().find("+10") != std::string::npos, true)
      << combined->levelDelta->text();
  EXPECT_NE(combined->deltas[SupplierInfo::Capacity]->text().find("+10"), std::string::npos);
  EXPECT_EQ(combined->upgradeEffectText->text().rfind("+10 items", 0), 0u)
      << combined->upgradeEffectText->text();
  const int level = data().supplierUpgradeLevel();
  Tap(*combined->upgradeButton.image);
  EXPECT_EQ(data().supplierUpgradeLevel(), level + 10);
  EXPECT_TRUE(combined->statFlash->flashing(*combined->values[SupplierInfo::Capacity]));
  // Real values, the very ones the boat sails with now: not the split's sub-levels.
  const Balancing::Supplier::Parameters boat = world.FindObjectOfType<Supplier>()->supplierParameters();
  EXPECT_EQ(boat.totalCapacity, level + 10);
  EXPECT_EQ(combined->values[SupplierInfo::Capacity]->text(), std::to_string(boat.totalCapacity));
  EXPECT_EQ(combined->values[SupplierInfo::TravelSpeed]->text(),
            SupplierInfo::Fixed(boat.driveSpeed, 2) + "m/s");
  EXPECT_EQ(combined->values[SupplierInfo::LoadSpeed]->text(),
            SupplierInfo::Fixed(boat.loadDuration, 2) + "s");
  EXPECT_EQ(combined->values[SupplierInfo::UnloadSpeed]->text(),
            SupplierInfo::Fixed(boat.unloadDuration, 2) + "s");
  {
    // In German the values and the gains take a comma.
    const CashDisplay::ScopedDecimalSeparator comma(",");
    combined->RedrawTexts();
    EXPECT_NE(combined->values[SupplierInfo::TravelSpeed]->text().find(','), std::string::npos);
    EXPECT_EQ(combined->values[SupplierInfo::TravelSpeed]->text().find('.'), std::string::npos);
  }
  // x10 again: two levels affordable only, refused.
  Tap(*combined->upgradeButton.image);
  EXPECT_EQ(data().supplierUpgradeLevel(), level + 10);
  const LockOnly combinedLock([](const model::Action& a) {
    const auto* u = std::get_if<model::UpgradeBoat>(&a);
    return u && u->kind == model::BoatUpgradeKind::combined;
  });
  model::ModelOf(root()).SetPolicy(&combinedLock);
  combined->OnBalanceChanged();
  EXPECT_FALSE(combined->upgradeButton.button->actionInteractable);
  model::ModelOf(root()).SetPolicy(nullptr);
  combined->Close();

  // Advanced layout: each of the four buttons buys its own attribute.
  SetBalance(PseudoCash(100000000));
  advanced->Show();
  world.Step(1, kFrame);
  EXPECT_NE(advanced->values[SupplierInfo::TravelSpeed]->text().find("m/s"), std::string::npos);
  int* levels[] = {&data().supplierCapacityLevel, &data().supplierTravelSpeedLevel,
                   &data().supplierLoadSpeedLevel, &data().supplierUnloadSpeedLevel};
  for (int i = 0; i < SupplierInfo::AttributeCount; ++i) {
    const int was = *levels[i];
    Tap(*advanced->attributeButtons[static_cast<std::size_t>(i)].image);
    EXPECT_EQ(*levels[i], was + 1) << SupplierInfo::LockNames[static_cast<std::size_t>(i)];
  }
  advanced->Close();
}

TEST_F(PanelsTest, TheInventoryBuildsThePromisedTypeIntoTheFirstFreeSlot) {
  Start();
  Build(0, BuildingType::magicLamp);
  Build(1, BuildingType::oneRing);
  Inventory& inventory = *dialogs().inventory;
  // Too poor: the dialog stays open and nothing changes.
  SetBalance(PseudoCash(0));
  dialogs().ShowInventory();
  world.Step(1, kFrame);
  ASSERT_TRUE(inventory.isShown());
  EXPECT_EQ(inventory.firstFreeSlot(), 2);
  EXPECT_FALSE(inventory.buyButtonInteractable());
  Tap(*inventory.buyButton.image);
  EXPECT_TRUE(inventory.isShown());
  EXPECT_EQ(data().buildingSlots()[2].type, BuildingType::none);
  // Rich enough: the button turns on with the balance, the promised type is built, and the third
  // workshop asks for feedback (no feedback dialog in this scene yet: nothing opens).
  SetBalance(PseudoCash(100000000));
  EXPECT_TRUE(inventory.buyButtonInteractable());
  const std::string title = inventory.title->text();
  Tap(*inventory.buyButton.image);
  EXPECT_FALSE(inventory.isShown());
  EXPECT_NE(data().buildingSlots()[2].type, BuildingType::none);
  EXPECT_NE(title.find(BuildingTypes::TypeToName(data().buildingSlots()[2].type)), std::string::npos)
      << title;
  EXPECT_EQ(data().buildingSlots()[2].upgradeLevel, 1);
  EXPECT_TRUE(mixer.Played("constructBuilding"));
}

TEST_F(PanelsTest, OneDialogAtATimeFromTheRootNestedOnesStackAndBackClosesTheTop) {
  Start();
  Build(0, BuildingType::magicLamp);
  ModalStack& stack = *ModalStack::Instance();
  Inventory& inventory = *dialogs().inventory;
  BuildingInfo& info = panel();
  dialogs().ShowInventory();
  world.Step(1, kFrame);
  ASSERT_TRUE(inventory.isShown());
  // A second request of the root is refused while one is open, and the scene gets no taps.
  dialogs().ShowSellerInfo(0);
  EXPECT_FALSE(info.isShown());
  Tap(sign(0));
  EXPECT_FALSE(info.isShown());
  // A dialog opened from another stacks on it; closing it keeps the first one and the flag.
  info.SetAssociatedSlot(0);
  info.Show();
  EXPECT_EQ(stack.size(), 2u);
  EXPECT_EQ(stack.Top(), &info);
  PressBack();
  EXPECT_FALSE(info.isShown());
  EXPECT_TRUE(inventory.isShown());
  EXPECT_TRUE(dialogs().isModalOpen);
  // Closing the lower one while the upper stays keeps the upper on top.
  info.Show();
  inventory.Close();
  EXPECT_EQ(stack.Top(), &info);
  EXPECT_TRUE(dialogs().isModalOpen);
  PressBack();
  EXPECT_TRUE(stack.empty());
  EXPECT_FALSE(dialogs().isModalOpen);
  PressBack();  // nothing open: nothing happens
  EXPECT_TRUE(stack.empty());
}

TEST_F(PanelsTest, TheHudCountsTheCashAndTheIdleIncomeAfterSales) {
  Start();
  Build(0, BuildingType::magicLamp);
  Hud& hud = *world.FindObjectOfType<Hud>();
  SetBalance(PseudoCash(1234));
  EXPECT_EQ(hud.cashText->text(), PseudoCash(1234).ToPseudoCashString());
  // Let the market run until a sale is credited: to the balance, or to the workshop's coin, which a
  // tap collects (money-collect variant). The counter follows either way.
  const PseudoCash before = data().balance();
  MoneyCoin* coin = world.FindObjectOfType<MoneyCoin>(true);
  world.RunUntil(30 * 240, kFrame,
                 [&] { return data().balance() > before || (coin && coin->amount() > PseudoCash::Zero); });
  if (data().balance() == before && coin) coin->OnTouchDown();
  world.Step(2, kFrame);
  ASSERT_GT(data().balance(), before);
  EXPECT_EQ(hud.cashText->text(), data().balance().ToPseudoCashString());
  root().UpdateIdleBalance();
  EXPECT_EQ(hud.idleBalanceText->text(), "Income " + data().idleBalance().ToPseudoCashString() + "/s");
}

// Every element must lie inside the screen at any portrait size: on screens narrower than 9:16 the
// interface shrinks to the full width (and grows in height), on 9:16 it keeps its reference scale.
TEST_F(PanelsTest, TheTopBarAPanelAndTheStoryBoxFitNarrowPhoneScreens) {
  world.screen().SetSize(390, 844);
  Start();
  Build(0, BuildingType::magicLamp);
  OpenPanel(0);  // a tap on the sign at the phone's size still finds it
  BuildingInfo& info = panel();
  ASSERT_TRUE(info.isShown());
  const engine::GameObject* bar = world.Find("Canvas/SafeArea/Hud/TopBar");
  const engine::GameObject* box = world.Find("StoryTellerCanvas/SpeechBox");
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(box, nullptr);
  const std::vector<const engine::GameObject*> parts = {bar, info.gameObject().Find("Board"),
                                                        info.gameObject().Find("Board/CloseButton"),
                                                        info.gameObject().Find("Board/TitleRibbon"), box};

  struct Case {
    int width, height;
    float scale;  // the reference scale a 9:16 screen keeps; 0: any
  };
  for (const Case& c : {Case{390, 844, 0}, Case{360, 800, 0}, Case{320, 720, 0}, Case{540, 960, 0.5f},
                        Case{1080, 1920, 1.0f}, Case{720, 960, 0}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    world.screen().SetSize(c.width, c.height);
    world.Step(2, kFrame);
    for (const engine::GameObject* part : parts) {
      ASSERT_NE(part, nullptr);
      SCOPED_TRACE(part->name());
      const engine::Canvas* canvas = engine::Canvas::Of(*part);
      ASSERT_NE(canvas, nullptr);
      const float s = canvas->scaleFactor();
      const engine::Rect r = part->GetComponent<engine::RectTransform>()->canvasRect();
      constexpr float eps = 0.5f;  // half a pixel
      EXPECT_GE(r.x * s, -eps);
      EXPECT_GE(r.y * s, -eps);
      EXPECT_LE(r.xMax() * s, static_cast<float>(c.width) + eps);
      EXPECT_LE(r.yMax() * s, static_cast<float>(c.height) + eps);
      if (c.scale > 0) {
        EXPECT_EQ(s, c.scale);
        EXPECT_EQ(canvas->size().x, 1080.0f);
        EXPECT_EQ(canvas->size().y, 1920.0f);
      }
    }
  }
  // The top bar keeps to the top edge on a tall screen.
  world.screen().SetSize(390, 844);
  world.Step(2, kFrame);
  const engine::Canvas& canvas = *engine::Canvas::Of(*bar);
  EXPECT_NEAR(bar->GetComponent<engine::RectTransform>()->canvasRect().yMax(), canvas.size().y - 24.0f, 1.0f);
}

}  // namespace
