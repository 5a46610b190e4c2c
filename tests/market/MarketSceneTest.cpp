// The market scene as the game builds it, stepped frame by frame with fake clocks: the layout, the
// boat's round, restarts in the middle of a round and of a bridge construction.

#include <cmath>
#include <vector>

#include "MarketFixture.h"
#include "economy/BalancingGeneral.h"
#include "market/Building.h"
#include "market/BuildingFactory.h"
#include "market/EmptyBuilding.h"
#include "market/MarketScene.h"
#include "market/MarketTemplates.h"
#include "market/Supplier.h"
#include "market/WorldButton.h"
#include "market/WorldText.h"
#include "model/RootModel.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "state/RewardedAds.h"

namespace markettest {
namespace {

class MarketSceneTest : public MarketFixture {
 protected:
  // Five workshops (types 1 … 5), then the empty record the layout keeps after them.
  void FiveWorkshops(int stock = 0) {
    std::vector<BuildingData> slots;
    slots.reserve(5);
    for (int s = 0; s < 5; ++s)
      slots.push_back(Workshop(s, static_cast<BuildingType>(s + 1), 1, stock));
    gameData().SetBuildingSlots(slots);
  }

  // Builds the scene the way the game loads it: everything awakes once the whole scene is built.
  MarketSceneObjects Load() {
    MarketSceneObjects made;
    world->RegisterScene("Market", [this, &made](engine::World& w) {
      if (gameData().runtime.seconds() < 1.0) gameData().runtime = 1.0f;
      w.CreateObject("GlobalSharedObjects").AddComponent<GlobalSharedObjects>(*shared);
      GlobalState& root = w.CreateObject("GlobalState").AddComponent<GlobalState>();
      made = MarketScene::Build(w, root, dialogs);
    });
    world->LoadScene("Market");
    return made;
  }

  // Tears the world down and builds the scene again on the same record (a restart).
  MarketSceneObjects Restart() {
    if (GlobalState* root = GlobalState::Instance(); root && root->supplier) root->supplier->Save();
    gameData().saveTime = wall.UtcNow();
    world->Shutdown();
    world.reset();
    world = std::make_unique<engine::World>(wall);
    return Load();
  }

  int Count(const MarketSceneObjects& m, bool workshops) {
    engine::GameObject* anchor = GlobalState::Instance()->buildingAnchor;
    (void)m;
    return workshops ? static_cast<int>(anchor->GetComponentsInChildren<Building>().size())
                     : static_cast<int>(anchor->GetComponentsInChildren<EmptyBuilding>().size());
  }
};

TEST_F(MarketSceneTest, OneObjectPerSlotRecordAfterTheFirstFrames) {
  FiveWorkshops(1);
  MarketSceneObjects m = Load();
  Frames(3);  // the root announces every slot again at its start
  EXPECT_EQ(Count(m, true), 5);
  EXPECT_EQ(Count(m, false), 1);
  EXPECT_EQ(gameData().buildingSlots().size(), 6u);
  for (int s = 0; s < 5; ++s) {
    Building* b = m.factory->WorkshopAt(s);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->slot(), s);
    EXPECT_EQ(b->gameObject().position(), GlobalState::Instance()->BuildingPosition(s));
  }
  ASSERT_NE(m.factory->SiteAt(5), nullptr);

  // Building the promised workshop: the site moves on, still one object per record.
  gameData().SetBalance(Balancing::General::SessionBlockAfter(4)->buildCost * 100);
  BuildingData sixth = Workshop(5, BuildingType::flute);
  ASSERT_TRUE(GlobalState::Instance()->AddBuilding(sixth, true));
  Frames(2);
  EXPECT_EQ(Count(m, true), 6);
  EXPECT_EQ(Count(m, false), 1);
  EXPECT_NE(m.factory->SiteAt(6), nullptr);
  // The purchase raised a burst of construction dust, gone after five seconds, and a celebration.
  engine::GameObject* anchor = GlobalState::Instance()->buildingAnchor;
  EXPECT_NE(anchor->Find("ConstructionParticles"), nullptr);
  EXPECT_NE(anchor->Find("Celebration"), nullptr);
  Frames(5 * 30 + 2);
  EXPECT_EQ(anchor->Find("ConstructionParticles"), nullptr);
  EXPECT_EQ(anchor->Find("Celebration"), nullptr);
}

TEST_F(MarketSceneTest, ANewGameStartsWithTheSiteOfSlotZero) {
  MarketSceneObjects m = Load();
  Frames(2);
  EXPECT_EQ(Count(m, true), 0);
  ASSERT_NE(m.factory->SiteAt(0), nullptr);
  EXPECT_EQ(m.factory->types().GetInfo(0).type(), BuildingType::magicLamp);
}

// The crates ride in the hull both ways, below the load counter over the bow; the cargo and the counter
// are drawn only with the hull.
TEST_F(MarketSceneTest, TheBoatCarriesItsCratesInsideItsHullBothWays) {
  FiveWorkshops(0);
  gameData().SetSupplierUpgradeLevel(60);  // more than the shelves take: it goes back with goods aboard
  MarketSceneObjects m = Load();
  Supplier& boat = *m.supplier;
  ASSERT_TRUE(boat.boat && boat.goodsTransform && boat.balanceTransform && boat.balanceText);
  auto* hull = boat.boat->GetComponent<engine::SpriteRenderer>();
  auto* crates = boat.goodsTransform->GetComponent<engine::SpriteRenderer>();
  ASSERT_TRUE(hull && crates);
  auto check = [&](const char* way) {
    SCOPED_TRACE(way);
    ASSERT_GT(gameData().supplierCurrentCapacity, 0);
    ASSERT_TRUE(boat.goodsTransform->activeInHierarchy()) << "goods aboard but no crates drawn";
    ASSERT_TRUE(boat.balanceTransform->activeInHierarchy());
    const engine::Rect h = hull->worldBounds(), c = crates->worldBounds();
    EXPECT_GE(c.x, h.x);
    EXPECT_LE(c.xMax(), h.xMax());
    EXPECT_GE(c.y, h.y);
    EXPECT_LE(c.yMax(), h.yMax());
    const float counterBottom = boat.balanceTransform->position().y - boat.balanceText->height * 0.5f;
    EXPECT_LT(c.yMax(), counterBottom) << "the crates cover the load counter";
  };
  ASSERT_TRUE(world->RunUntil(30 * 60, kStep, [&] {
    wall.AdvanceSeconds(kStep);
    return gameData().supplierState == SupplierState::movingToBuilding;
  }));
  Frames(2);
  check("downriver");
  ASSERT_TRUE(world->RunUntil(30 * 600, kStep, [&] {
    wall.AdvanceSeconds(kStep);
    return gameData().supplierState == SupplierState::movingToStorage;
  }));
  Frames(2);
  check("upriver");
  // Hidden hull (the tutorial before the player meets the boat): no cargo and no counter on the water.
  boat.boat->SetActive(false);
  Frames(1);
  EXPECT_FALSE(boat.goodsTransform->activeInHierarchy());
  EXPECT_FALSE(boat.balanceTransform->activeInHierarchy());
  boat.boat->SetActive(true);
  Frames(1);
  EXPECT_TRUE(boat.goodsTransform->activeInHierarchy());
  EXPECT_TRUE(boat.balanceTransform->activeInHierarchy());
}

TEST_F(MarketSceneTest, TheBoatFillsTheShelvesInSlotOrderAndComesBackAcrossARestart) {
  FiveWorkshops(0);
  gameData().SetSupplierUpgradeLevel(60);  // a boat that carries enough for every shelf
  MarketSceneObjects m = Load();
  Frames(1);
  const int capacity = m.supplier->supplierParameters().totalCapacity;
  ASSERT_GE(capacity, 5);
  // The first stop ends at once: it loads and leaves for slot 0.
  Frames(2);
  EXPECT_EQ(gameData().supplierState, SupplierState::movingToBuilding);
  EXPECT_EQ(gameData().supplierTargetBuildingIndex, 0);
  EXPECT_EQ(gameData().supplierCurrentCapacity, capacity);
  ASSERT_TRUE(world->RunUntil(30 * 60, kStep, [&] {
    wall.AdvanceSeconds(kStep);
    return gameData().supplierTargetBuildingIndex == 1;
  }));
  EXPECT_EQ(gameData().buildingSlots()[0].currentCapacity, 1);  // shelf capacity 1
  EXPECT_EQ(gameData().supplierCurrentCapacity, capacity - 1);

  // A restart on the way to slot 1: the boat resumes its way there from where it was.
  const engine::Vector3 before = m.supplier->gameObject().position();
  m = Restart();
  Frames(1);
  EXPECT_EQ(gameData().supplierState, SupplierState::movingToBuilding);
  EXPECT_EQ(gameData().supplierTargetBuildingIndex, 1);
  EXPECT_NEAR(m.supplier->gameObject().position().y, before.y, 0.5f);

  ASSERT_TRUE(world->RunUntil(30 * 600, kStep, [&] {
    wall.AdvanceSeconds(kStep);
    return gameData().supplierState == SupplierState::pier;
  }));
  for (int s = 0; s < 5; ++s)
    EXPECT_EQ(gameData().buildingSlots()[static_cast<std::size_t>(s)].currentCapacity, 1);
  EXPECT_EQ(gameData().supplierCurrentCapacity, capacity - 5);
  EXPECT_EQ(gameData().supplierTargetBuildingIndex, -1);
}

TEST_F(MarketSceneTest, TheBridgeCountdownRunsOnTheWallClockAcrossARestart) {
  FiveWorkshops(1);
  MarketSceneObjects m = Load();
  Frames(2);
  EmptyBuilding* site = m.factory->SiteAt(5);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->state(), SessionBlockState::notStarted);
  const auto* block = Balancing::General::SessionBlockAfter(4);
  ASSERT_NE(block, nullptr);
  gameData().SetBalance(block->buildCost - 1);
  site->OnSessionBlockerStart();  // not affordable: nothing
  EXPECT_EQ(site->state(), SessionBlockState::notStarted);
  gameData().SetBalance(block->buildCost);
  site->OnSessionBlockerStart();
  EXPECT_EQ(site->state(), SessionBlockState::running);
  EXPECT_EQ(gameData().balance(), PseudoCash::Zero);
  const engine::FileTime end = gameData().sessionBlockUntil;
  EXPECT_EQ(end, wall.UtcNow().AddSeconds(60.0 * block->duration));

  // Half the time passes while the game is closed; the countdown goes on after the restart.
  wall.AdvanceSeconds(30.0 * block->duration);
  m = Restart();
  Frames(2);
  site = m.factory->SiteAt(5);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->state(), SessionBlockState::running);
  EXPECT_EQ(site->sessionBlockActiveUntil(), end);

  // The rest passes while closed too: finished at the next start, the build button back.
  wall.AdvanceSeconds(30.0 * block->duration + 1);
  m = Restart();
  Frames(2);
  site = m.factory->SiteAt(5);
  EXPECT_EQ(site->state(), SessionBlockState::finished);
  EXPECT_EQ(site->gameObject().Find("Celebration"), nullptr);  // nobody watched it finish
  EXPECT_EQ(gameData().sessionBlockUntil, engine::FileTime());
  EXPECT_TRUE(site->buildCostsButton->gameObject().activeSelf());
}

TEST_F(MarketSceneTest, ABridgeStartedAndShortenedByTheModelAloneCountsDownFromTheRecord) {
  // A replay runs the actions without the site's buttons: the site follows the record.
  FiveWorkshops(1);
  MarketSceneObjects m = Load();
  Frames(2);
  EmptyBuilding* site = m.factory->SiteAt(5);
  ASSERT_NE(site, nullptr);
  const auto* block = Balancing::General::SessionBlockAfter(4);
  gameData().SetBalance(block->buildCost);
  model::MarketModel& market = model::ModelOf(*GlobalState::Instance());
  ASSERT_TRUE(market.Execute(model::StartBridge{5}).done());
  Frames(2);
  EXPECT_EQ(site->state(), SessionBlockState::running) << "not finished at once";
  EXPECT_EQ(site->sessionBlockActiveUntil(), gameData().sessionBlockUntil);
  EXPECT_FALSE(site->sessionBlockStartButton->gameObject().activeSelf());
  ASSERT_TRUE(market.Execute(model::ShortenBridge{5}).done());
  Frames(1);
  EXPECT_EQ(site->sessionBlockActiveUntil(), gameData().sessionBlockUntil);
  wall.AdvanceSeconds(60.0 * (block->duration - block->videoBonus) + 1);
  Frames(1);
  EXPECT_EQ(site->state(), SessionBlockState::finished);
}

TEST_F(MarketSceneTest, AClockSetBackLeavesABridgeAtMostItsFullLength) {
  FiveWorkshops(1);
  MarketSceneObjects m = Load();
  Frames(2);
  EmptyBuilding* site = m.factory->SiteAt(5);
  ASSERT_NE(site, nullptr);
  const auto* block = Balancing::General::SessionBlockAfter(4);
  ASSERT_NE(block, nullptr);
  gameData().SetBalance(block->buildCost);
  site->OnSessionBlockerStart();
  ASSERT_EQ(site->state(), SessionBlockState::running);
  const double full = 60.0 * block->duration;

  // Set back a year while the game is closed, and again while it runs.
  for (const bool restart : {true, false}) {
    wall.AdvanceSeconds(-365.0 * 24 * 3600);
    if (restart) {
      m = Restart();
      site = m.factory->SiteAt(5);
      ASSERT_NE(site, nullptr);
    }
    Frames(1);
    EXPECT_EQ(site->state(), SessionBlockState::running) << restart;
    // Capped when it was seen (the restart's first frames have passed since).
    const std::int64_t left = site->sessionBlockActiveUntil().WholeSecondsSince(wall.UtcNow());
    EXPECT_LE(left, static_cast<std::int64_t>(full)) << restart;
    EXPECT_GE(left, static_cast<std::int64_t>(full) - 2) << restart;
    EXPECT_EQ(gameData().sessionBlockUntil, site->sessionBlockActiveUntil()) << restart;
    const std::string shown = site->sessionBlockDurationPanelValue->text();
    EXPECT_TRUE(shown == "01h 00m 00s" || shown.rfind("00h 59m", 0) == 0) << shown;  // not "8760h ..."
  }
  // The full length later, it is finished.
  wall.AdvanceSeconds(full + 1);
  Frames(1);
  EXPECT_EQ(site->state(), SessionBlockState::finished);
}

TEST_F(MarketSceneTest, BulkSellerLevelsSurviveARestartWithTheirSpeed) {
  FiveWorkshops(1);
  MarketSceneObjects m = Load();
  Frames(2);
  Building* b = m.factory->WorkshopAt(0);
  ASSERT_NE(b, nullptr);
  gameData().SetBalance(PseudoCash::Pow(PseudoCash(10), 30));
  b->Upgrade(*model::RowOf(model::UpgradeKind::sellerLevel), {30});
  const int level = b->buildingData().upgradeLevel;
  ASSERT_EQ(level, 31);
  const auto split = b->seller->upgradeLevels();
  m = Restart();
  Frames(2);
  b = m.factory->WorkshopAt(0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->buildingData().upgradeLevel, level);
  EXPECT_EQ(b->seller->upgradeLevels(), split);
}

}  // namespace
}  // namespace markettest

namespace markettest {
namespace {

// A scene without a tutorial counts as past it: a record that never saw the tutorial still earns idle
// income, while a running tutorial before its step 4.6 blocks it.
class TutorialAt : public TutorialInterface {
 public:
  explicit TutorialAt(TutorialState s) : _s(s) {}
  TutorialState state() const override { return _s; }

 private:
  TutorialState _s;
};

TEST_F(MarketFixture, IdleIncomeReadsTheTutorialGateThatDefaultsToFinished) {
  gameData().SetBuildingSlots({Workshop(0, BuildingType::magicLamp, 3, 3), BuildingData()});
  gameData().buildingSlots()[1].slot = 1;
  ASSERT_EQ(gameData().tutorialState(), TutorialState::none);
  GlobalState& root = Root();
  Frames(1);
  root.UpdateIdleBalance();
  EXPECT_GT(gameData().idleBalance(), PseudoCash::Zero);
  TutorialAt early(TutorialState::step04_01);
  root.tutorial = &early;
  root.UpdateIdleBalance();
  EXPECT_EQ(gameData().idleBalance(), PseudoCash::Zero);
  EXPECT_EQ(gameData().tutorialState(), TutorialState::none);  // nothing written into the save
}

}  // namespace
}  // namespace markettest

namespace markettest {
namespace {

// A video provider that keeps the request until the test answers it.
class HeldVideo : public RewardedAdsInterface {
 public:
  bool ready() const override { return true; }
  std::uint64_t ShowRewardedFullscreenAd(std::function<void(bool)> callback,
                                         const engine::Component*) override {
    pending = std::move(callback);
    return ++requests;
  }
  void Answer(bool watched) {
    auto cb = std::move(pending);
    pending = nullptr;
    if (cb) cb(watched);
  }
  std::function<void(bool)> pending;
  std::uint64_t requests = 0;
};

class BridgeTest : public MarketFixture {
 protected:
  HeldVideo video;
};

TEST_F(BridgeTest, TheVideoShortensARunningBridgeOnceAndTheCountdownReadsHoursMinutesSeconds) {
  std::vector<BuildingData> slots;
  slots.reserve(6);
  for (int s = 0; s < 5; ++s)
    slots.push_back(Workshop(s, static_cast<BuildingType>(s + 1)));
  slots.push_back(BuildingData());
  slots.back().slot = 5;
  gameData().SetBuildingSlots(slots);
  GlobalState& root = Root();
  const auto* block = Balancing::General::SessionBlockAfter(4);
  ASSERT_NE(block, nullptr);
  engine::GameObject& o = world->Instantiate(ConstructionSiteTemplate(root, dialogs), "Site");
  auto& site = *o.GetComponent<EmptyBuilding>();
  site.SetSlot(5);
  Frames(1);
  gameData().SetBalance(block->buildCost);
  site.OnSessionBlockerStart();
  ASSERT_EQ(site.state(), SessionBlockState::running);
  const engine::FileTime end = site.sessionBlockActiveUntil();

  // The full hour, then 59 min 3 s before the end.
  world->Step(0.0f);
  EXPECT_EQ(block->duration, 60);
  EXPECT_EQ(site.sessionBlockDurationPanelValue->text(), "01h 00m 00s");
  wall.Set(end.AddSeconds(-(59 * 60 + 3)));
  world->Step(0.0f);
  EXPECT_EQ(site.sessionBlockDurationPanelValue->text(), "00h 59m 03s");

  RewardedAds::Slot::Install(&video);
  site.OnAdReady();
  site.TriggerAd();
  video.Answer(false);  // cancelled: nothing
  EXPECT_EQ(site.sessionBlockActiveUntil(), end);
  site.TriggerAd();
  video.Answer(true);
  EXPECT_EQ(site.sessionBlockActiveUntil(), end.AddSeconds(-60.0 * block->videoBonus));
  EXPECT_EQ(gameData().sessionBlockUntil, site.sessionBlockActiveUntil());
  EXPECT_TRUE(gameData().hasWatchedSessionBlockerAd);
  EXPECT_FALSE(site.adButton->interactable);

  // The shortened end passes: finished, the build button back.
  wall.Set(site.sessionBlockActiveUntil().AddSeconds(1.0));
  EXPECT_EQ(site.gameObject().Find("Celebration"), nullptr);
  world->Step(0.0f);
  EXPECT_EQ(site.state(), SessionBlockState::finished);
  EXPECT_NE(site.gameObject().Find("Celebration"), nullptr);  // finished in front of the player
  EXPECT_TRUE(site.buildCostsButton->gameObject().activeSelf());
  EXPECT_FALSE(gameData().hasWatchedSessionBlockerAd);
}

// A board's texts (at most `maxWidth` wide, centred) stay clear of the icon on the board, so that
// longer translations shrink instead of running under it.
TEST_F(BridgeTest, TheBoardTextsOfTheSiteStayClearOfTheirIcons) {
  engine::GameObject& o = world->Instantiate(ConstructionSiteTemplate(Root(), dialogs), "Site");
  struct Board {
    const char* path;
    const char* icon;
    std::vector<const char*> texts;
  };
  const Board boards[] = {
      {"SessionBlock/Display/BridgeButton", "Icon", {"Label", "Value"}},
      {"SessionBlock/Display/Duration", "Icon", {"Value"}},
      {"SessionBlock/Display/AdButton", "Video", {"Bonus"}},
  };
  for (const Board& board : boards) {
    SCOPED_TRACE(board.path);
    engine::GameObject* b = o.Find(board.path);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->Find(board.icon), nullptr);
    const auto* icon = b->Find(board.icon)->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(icon, nullptr);
    const float iconRight = icon->gameObject().position().x + icon->worldSize().x / 2;
    for (const char* name : board.texts) {
      const auto* text = b->Find(name)->GetComponent<WorldText>();
      ASSERT_NE(text, nullptr);
      ASSERT_GT(text->maxWidth, 0.0f) << name;
      EXPECT_GE(text->gameObject().position().x - text->maxWidth / 2, iconRight) << name;
    }
  }
  // The countdown's title lies on its board, above the countdown and the hourglass: the board covers
  // the sign's post behind it, so the title crosses nothing in any language.
  engine::GameObject* duration = o.Find("SessionBlock/Display/Duration");
  ASSERT_NE(duration, nullptr);
  const auto* board = duration->GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(board, nullptr);
  const engine::Vector3 centre = duration->position();
  const engine::Vector2 size = board->worldSize();
  const auto* title = duration->Find("Title")->GetComponent<WorldText>();
  ASSERT_NE(title, nullptr);
  ASSERT_GT(title->maxWidth, 0.0f);
  const engine::Vector3 at = title->gameObject().position();
  EXPECT_LE(std::fabs(at.x - centre.x) + title->maxWidth / 2, size.x / 2);
  EXPECT_LE(at.y + title->height / 2, centre.y + size.y / 2);
  const auto* value = duration->Find("Value")->GetComponent<WorldText>();
  const auto* hourglass = duration->Find("Icon")->GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(value, nullptr);
  ASSERT_NE(hourglass, nullptr);
  const float valueY = value->gameObject().position().y;
  const float hourglassY = hourglass->gameObject().position().y;
  EXPECT_GE(valueY - value->height / 2, centre.y - size.y / 2);  // on the board
  EXPECT_GE(hourglassY - hourglass->worldSize().y / 2, centre.y - size.y / 2);
  EXPECT_LE(valueY + value->height / 2, at.y - title->height / 2);  // and under the title
  EXPECT_LE(hourglassY + hourglass->worldSize().y / 2, at.y - title->height / 2);
}

}  // namespace
}  // namespace markettest

namespace markettest {
namespace {

class DamagedSaveTest : public MarketFixture {
 protected:
  MarketSceneObjects Load() {
    MarketSceneObjects made;
    world->RegisterScene("Market", [this, &made](engine::World& w) {
      gameData().runtime = 10.0f;
      w.CreateObject("GlobalSharedObjects").AddComponent<GlobalSharedObjects>(*shared);
      GlobalState& root = w.CreateObject("GlobalState").AddComponent<GlobalState>();
      made = MarketScene::Build(w, root, dialogs);
    });
    world->LoadScene("Market");
    return made;
  }
};

TEST_F(DamagedSaveTest, AnUnknownTypeAndABoatWithoutItsTargetFallBackAndTheGameStarts) {
  BuildingData odd = Workshop(1, BuildingType::magicLamp);
  odd.type = static_cast<BuildingType>(99);
  gameData().SetBuildingSlots({Workshop(0, BuildingType::magicLamp), odd});
  // Saved while unloading at slot 4, which holds nothing.
  gameData().saveTime = wall.UtcNow();
  gameData().supplierState = SupplierState::load;
  gameData().supplierTargetBuildingIndex = 4;
  gameData().supplierCurrentCapacity = 1;
  MarketSceneObjects m = Load();
  Frames(2);
  ASSERT_NE(m.factory->WorkshopAt(1), nullptr);
  EXPECT_EQ(gameData().buildingSlots()[1].type, BuildingType::oneRing);  // the lowest unused type
  EXPECT_EQ(gameData().supplierState, SupplierState::movingToStorage);
  EXPECT_EQ(gameData().supplierTargetBuildingIndex, -1);
  EXPECT_TRUE(world->RunUntil(30 * 60, kStep, [&] {
    wall.AdvanceSeconds(kStep);
    return gameData().supplierState == SupplierState::movingToBuilding;
  }));  // back at the pier it loads and starts a normal round
  EXPECT_EQ(gameData().supplierTargetBuildingIndex, 0);
}

}  // namespace
}  // namespace markettest
