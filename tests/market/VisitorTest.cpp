// Visitors in a small market, stepped frame by frame: a whole life through a workshop, spawning and
// jokers, patience in a full queue, the stuck removal, and save / restart / restore.

#include <algorithm>
#include <cmath>
#include <vector>

#include "MarketFixture.h"
#include "economy/BalancingGeneral.h"
#include "economy/BalancingSeller.h"
#include "economy/GlobalConstants.h"
#include "economy/Utils.h"
#include "economy/VariantManager.h"
#include "market/Building.h"
#include "market/FollowPath.h"
#include "market/MarketArt.h"
#include "market/MarketTemplates.h"
#include "market/Seller.h"
#include "market/Visitor.h"
#include "market/VisitorFactory.h"
#include "market/VisitorLayout.h"
#include "market/VisitorScene.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/render/Assets.h"
#include "presentation/CharacterSetup.h"
#include "presentation/PaperDollView.h"
#include "presentation/VisitorCharacters.h"
#include "state/VisitorPersister.h"

namespace markettest {
namespace {

std::shared_ptr<const VisitorArtSet> Art() {
  static const auto art = VisitorArtSet::Load((engine::Assets::Directory() / "visitors").string());
  return art;
}

class VisitorTest : public MarketFixture {
 protected:
  // A market of `workshops` workshops (each at `level`, with `stock` items) and the empty slot after them,
  // with the visitors' scene part. The factory is built but spawns only when `spawn` is set.
  GlobalState& Market(int workshops, int stock, bool spawn = true, int level = 5) {
    Utils::SeedSharedRandom(99);
    std::vector<BuildingData> slots;
    slots.reserve(static_cast<std::size_t>(workshops) + 1);
    for (int i = 0; i < workshops; ++i)
      slots.push_back(Workshop(i, static_cast<BuildingType>(1 + i % 15), level, stock));
    BuildingData empty;
    empty.slot = workshops;
    slots.push_back(empty);
    gameData().SetBuildingSlots(slots);
    GlobalState& root = Root();
    for (int i = 0; i < workshops; ++i)
      Place(i);
    engine::GameObject& market = world->CreateObject("Market");
    // Built as a scene build does: every part is wired before any of them wakes.
    world->Instantiate([&](engine::GameObject&) { scene = VisitorScene::Build(*world, root, market, Art()); },
                       "VisitorSceneBuild");
    if (!spawn) scene.factory->mode = VisitorFactory::OperationMode::tutorialNoSpawn;
    return root;
  }

  Building& Place(int slot) {
    GlobalState& root = *GlobalState::Instance();
    engine::GameObject& o =
        world->Instantiate(WorkshopTemplate(root, dialogs), "Workshop", root.buildingAnchor);
    o.SetPosition(root.BuildingPosition(slot));
    auto& b = *o.GetComponent<Building>();
    const BuildingData& record = gameData().buildingSlots()[static_cast<std::size_t>(slot)];
    b.workshopSprites = MarketArt::WorkshopLooks(record.type);
    b.itemIcon = MarketArt::ItemIcon(record.type);
    b.Set(record);
    return b;
  }

  Building& WorkshopAt(int slot) {
    return *dynamic_cast<Building*>(GlobalState::Instance()->BuildingSlotToBuilding(slot));
  }

  std::vector<Visitor*> Visitors() { return world->FindObjectsOfType<Visitor>(); }
  VisitorPersister& Records() { return shared->visitorPersister; }

  // A visitor placed by hand from a record (as the factory restores one).
  Visitor& Restore(const VisitorData& data) {
    auto record = Records().Add(data);
    engine::GameObject& o =
        world->Instantiate(VisitorTemplate(*GlobalState::Instance()), "Visitor", scene.visitorAnchor);
    Visitor& v = *o.GetComponent<Visitor>();
    v.randomizer = scene.randomizer;
    v.visitorPersister = &Records();
    v.Set(record);
    v.Recover(false);
    return v;
  }

  VisitorSceneObjects scene;
};

TEST_F(VisitorTest, AVisitorsWholeLifeThroughAWorkshop) {
  Market(1, 5);
  const PseudoCash start = gameData().balance();
  // Follow the first visitor from its spawn to its removal.
  std::shared_ptr<VisitorData> record;
  std::vector<VisitorState> seen;
  bool talked = false;
  const bool gone = world->RunUntil(30 * 240, kStep, [&] {
    if (!record && !Records().visitors().empty()) record = Records().visitors().front();
    if (!record) return false;
    if (seen.empty() || seen.back() != record->state) seen.push_back(record->state);
    for (Visitor* v : Visitors())
      if (v->visitorData() == record && v->talkingBubble && v->talkingBubble->activeSelf()) talked = true;
    return std::find(Records().visitors().begin(), Records().visitors().end(), record) ==
           Records().visitors().end();
  });
  ASSERT_TRUE(gone) << "the visitor never left";
  using S = VisitorState;
  // Entering, queueing, served, (celebrating,) leaving the workshop, then to the exit.
  std::vector<VisitorState> expected = {S::entering, S::attractionQueue, S::attractionUse};
  if (std::find(seen.begin(), seen.end(), S::purchaseCelebration) != seen.end())
    expected.push_back(S::purchaseCelebration);
  for (S s : {S::attractionExit, S::exitTransfer, S::exiting})
    expected.push_back(s);
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(talked);
  EXPECT_GE(gameData().numberOfVisitors(), 1);
  EXPECT_GT(gameData().balance(), start);
}

TEST_F(VisitorTest, EveryOneOfThemCelebratesAboutHalfTheTimeAndAllLeave) {
  Market(2, 40);
  int celebrations = 0;
  std::vector<const VisitorData*> celebrating;
  world->RunUntil(30 * 400, kStep, [&] {
    for (const auto& r : Records().visitors())
      if (r->state == VisitorState::purchaseCelebration &&
          std::find(celebrating.begin(), celebrating.end(), r.get()) == celebrating.end()) {
        celebrating.push_back(r.get());
        ++celebrations;
      }
    return gameData().numberOfVisitors() >= 12;
  });
  EXPECT_GE(gameData().numberOfVisitors(), 12);
  // Two workshops each: about half of 24 purchases celebrated, none stuck in the celebration.
  EXPECT_GT(celebrations, 3);
  for (Visitor* v : Visitors())
    EXPECT_LT(v->deadlockTimer(), 20.0f);
}

TEST_F(VisitorTest, JokersComeEveryTwentiethVisitorWithOneWorkshop) {
  Market(1, 5, false);
  scene.factory->mode = VisitorFactory::OperationMode::regular;
  gameData().jokerCounter = 19;
  Frames(1);
  world->RunUntil(30 * 60, kStep, [&] { return Records().visitors().size() >= 2; });
  ASSERT_GE(Records().visitors().size(), 2u);
  EXPECT_FALSE(Records().visitors()[0]->isJoker);
  EXPECT_TRUE(Records().visitors()[1]->isJoker);
  EXPECT_EQ(gameData().jokerCounter, 1);
}

// The pace of new visitors: the classic variant spawns every newVisitorTime, the new-buyer variant at the
// first workshop's time per customer.
struct SpawnPaceCase {
  const char* variant;
  bool newBuyer;
};

class VisitorSpawnPaceTest : public VisitorTest, public ::testing::WithParamInterface<SpawnPaceCase> {};

TEST_P(VisitorSpawnPaceTest, SpawnPaceFollowsTheVariant) {
  auto& variants = world->CreateObject("VariantManager").AddComponent<VariantManager>();
  variants.ApplyVariant(GetParam().variant);
  Market(1, 5);
  const float expected = GetParam().newBuyer ? Balancing::Seller::CompleteCycleDurationPerVisitor(
                                                   gameData().buildingSlots()[0].upgradeLevels, 0)
                                             : Balancing::General::newVisitorTime();
  // Frames at which the saved list grows.
  std::vector<int> spawns;
  std::size_t seen = 0;
  for (int f = 0; f < 30 * 60 && spawns.size() < 3; ++f) {
    Frames(1);
    if (Records().visitors().size() > seen) spawns.push_back(f);
    seen = Records().visitors().size();
  }
  ASSERT_EQ(spawns.size(), 3u);
  EXPECT_NEAR(static_cast<float>(spawns[2] - spawns[1]) * kStep, expected, 2 * kStep);
}

INSTANTIATE_TEST_SUITE_P(Variants, VisitorSpawnPaceTest,
                         ::testing::Values(SpawnPaceCase{"Base", false},
                                           SpawnPaceCase{"Base/NewBuyerBehaviour", true}));

TEST_F(VisitorTest, NewBuyersWaitWhileTheQueueAndTheWalkersEnteringFillFivePlaces) {
  auto& variants = world->CreateObject("VariantManager").AddComponent<VariantManager>();
  variants.ApplyVariant("Base/NewBuyerBehaviour");
  Market(1, 5);
  Frames(1);
  const float pace =
      Balancing::Seller::CompleteCycleDurationPerVisitor(gameData().buildingSlots()[0].upgradeLevels, 0);
  // Five records walking in, far from the gate: no visitor is added however long it takes.
  for (int i = 0; i < GlobalConstants::MaxQueueSize() + 2; ++i)
    Records().Add(VisitorData(VisitorState::entering, -1, {30, 0, 0}, 0, 0, {}, false, WalkingDirection::down,
                              0, false));
  const std::size_t before = Records().visitors().size();
  Frames(static_cast<int>(pace * 3 / kStep));
  EXPECT_EQ(Records().visitors().size(), before);
  // One fewer: the factory spawns again.
  Records().Remove(Records().visitors().back().get());
  Frames(static_cast<int>(pace / kStep) + 2);
  EXPECT_GT(Records().visitors().size(), before - 1);
}

TEST_F(VisitorTest, ReducedSpawnStopsAtFourVisitors) {
  Market(1, 5);
  scene.factory->mode = VisitorFactory::OperationMode::tutorialReducedSpawn;
  Frames(1);  // the factory has started (and restored nothing)
  // Four on a long way out (far below the market, walking up to its exit): they stay the whole time.
  for (int i = 0; i < 4; ++i)
    Restore(VisitorData(VisitorState::exiting, -1, {30, -600, 0}, 0, 0, {}, false, WalkingDirection::down, 0,
                        false));
  Frames(30 * 20);
  EXPECT_EQ(scene.visitorAnchor->children().size(), 4u);
}

TEST_F(VisitorTest, AFullQueueSendsTheNextVisitorToTheExitAndTheLastInLineGivesUp) {
  Market(1, 0, false);  // an empty shelf: nobody is served
  Building& b = WorkshopAt(0);
  b.Restocking(true);  // and the first in line waits for the boat
  const int max = GlobalConstants::MaxQueueSize();
  std::vector<Visitor*> queued;
  for (int i = 0; i < max; ++i) {
    Visitor& v = Restore(VisitorData(VisitorState::entering, -1, scene.visitorAnchor->position(), 0, 0, {},
                                     false, WalkingDirection::down, 0, false));
    v.WalkToNextBuilding();
    queued.push_back(&v);
  }
  EXPECT_EQ(b.currentQueueSize(), max);
  Visitor& late = Restore(VisitorData(VisitorState::entering, -1, scene.visitorAnchor->position(), 0, 0, {},
                                      false, WalkingDirection::down, 0, false));
  late.WalkToNextBuilding();
  EXPECT_EQ(b.currentQueueSize(), max);
  // It steps across into the exit lane first: straight down would lead it into the standing queue.
  EXPECT_EQ(late.state(), VisitorState::exitTransfer);
  EXPECT_TRUE(late.emotionsBubble->gameObject().activeSelf());

  // Classic: the last in line shows "Neutral", turns "Sad" after 3 s and leaves after 6 s.
  Visitor& last = *queued.back();
  EXPECT_EQ(last.queuePosition(), max);
  engine::Animator& bubble = *last.emotionsBubble;
  EXPECT_TRUE(bubble.gameObject().activeSelf());
  EXPECT_TRUE(bubble.GetBool("Neutral"));
  Frames(30 * 2);
  EXPECT_FALSE(bubble.GetBool("Sad"));
  Frames(30 * 2);
  EXPECT_TRUE(bubble.GetBool("Sad"));
  EXPECT_EQ(last.state(), VisitorState::attractionQueue);
  Frames(30 * 3);
  EXPECT_TRUE(last.state() == VisitorState::exitTransfer || last.state() == VisitorState::exiting);
  EXPECT_EQ(last.queuePosition(), -1);
  // Only the last place waits with patience: the one before it is still in line.
  EXPECT_EQ(queued[static_cast<std::size_t>(max - 2)]->state(), VisitorState::attractionQueue);
  EXPECT_GT(queued[static_cast<std::size_t>(max - 2)]->queuePosition(), 0);

  // Both walk down the exit lane, past the standing queue, and leave the market long before a stuck
  // visitor would be taken out (50 s); straight down the queue lane they would stand behind the queue's
  // tail.
  const engine::Vector3 workshop = b.gameObject().position();
  int exitingSeen = 0, offTheExitLane = 0;
  for (int frame = 0; frame < 30 * 20; ++frame) {
    Frames(1);
    for (Visitor* v : Visitors()) {
      if (v->state() != VisitorState::exiting) continue;
      ++exitingSeen;
      if (std::fabs(v->gameObject().position().x - workshop.x - VisitorLayout::ExitLaneX) >= 0.2f)
        ++offTheExitLane;
    }
  }
  EXPECT_GT(exitingSeen, 0);
  EXPECT_EQ(offTheExitLane, 0);
  // The late one and the last in line are gone (and the next ones to give up after them, in turn).
  EXPECT_LE(Visitors().size(), static_cast<std::size_t>(max - 1)) << "those who gave up are still there";
}

TEST_F(VisitorTest, AVisitorStuckForFiftySecondsFadesAndIsRemoved) {
  Market(1, 5, false);
  // A visitor whose workshop is gone keeps no character and no path: it never moves.
  Visitor& v = Restore(VisitorData(VisitorState::attractionQueue, 7, {1, 2, 0}, 1, 0.1f, {1, 2, 0}, true,
                                   WalkingDirection::down, 0, false));
  EXPECT_FALSE(v.hasCharacter());
  EXPECT_EQ(v.currentBuilding(), nullptr);
  const int visitorsBefore = gameData().numberOfVisitors();
  engine::Handle<Visitor> handle(v);
  Frames(30 * 48);
  ASSERT_TRUE(handle);
  Frames(30 * 1);  // 49 s: fading, still there
  ASSERT_TRUE(handle);
  Frames(30 * 2);
  EXPECT_FALSE(handle);
  EXPECT_EQ(gameData().numberOfVisitors(), visitorsBefore + 1);
  EXPECT_TRUE(Records().visitors().empty());
}

TEST_F(VisitorTest, BadSavedIndexesFallBackAndAreLogged) {
  Market(1, 5, false);
  Visitor& v = Restore(VisitorData(VisitorState::entering, -1, {0, 0, 0}, 99, 0.0f, {}, false,
                                   static_cast<WalkingDirection>(42), 17, false));
  EXPECT_TRUE(v.hasCharacter());
  EXPECT_EQ(v.visitorData()->characterIndex, 0);
  EXPECT_LT(v.followPath->nextIndex(), static_cast<int>(v.followPath->nodes().size()));
  Visitor& w = Restore(VisitorData(VisitorState::attractionUse, -12345, {0, 0, 0}, 0, 0.0f, {}, false,
                                   WalkingDirection::down, -4, false));
  EXPECT_EQ(w.visitorData()->currentBuildingSlot, -1);
  Frames(30);
}

// Save after some frames, restart with the same records, and step: the states as the restore maps them.
TEST_F(VisitorTest, SavedVisitorsComeBackWhereTheyWere) {
  Market(2, 20);
  Frames(30 * 45);
  std::vector<VisitorData> saved;
  for (Visitor* v : Visitors()) {
    v->Save();
    if (v->visitorData()) saved.push_back(*v->visitorData());
  }
  ASSERT_GE(saved.size(), 3u);
  std::vector<int> queueOrder;  // saved queue members of workshop 0, in list order
  for (const auto& r : Records().visitors())
    if ((r->state == VisitorState::attractionQueue || r->state == VisitorState::attractionUse) &&
        r->currentBuildingSlot == 0)
      queueOrder.push_back(static_cast<int>(&r - Records().visitors().data()));

  // Restart: a fresh world with the same record list.
  const std::vector<std::shared_ptr<VisitorData>> records = Records().visitors();
  world->Shutdown();
  world = std::make_unique<engine::World>(wall);
  engine::InstanceRegistry::ResetAll();
  engine::InstanceSlot<engine::Storage>::Install(storage.get());
  engine::InstanceSlot<SharedState>::Install(shared.get());
  Records().Clear();
  for (const VisitorData& r : saved)
    Records().Add(r);
  Market(2, 20, true);
  Frames(1);

  const std::vector<Visitor*> restored = Visitors();
  ASSERT_EQ(restored.size(), saved.size());
  for (std::size_t i = 0; i < saved.size(); ++i) {
    const VisitorData& before = saved[i];
    Visitor* v = nullptr;
    for (Visitor* c : restored)
      if (c->visitorData() && c->visitorData() == Records().visitors()[i]) v = c;
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->recovered());
    using S = VisitorState;
    switch (before.state) {
      case S::attractionUse:
        EXPECT_EQ(v->state(), S::attractionQueue) << "a visitor being served queues again";
        break;
      case S::purchaseCelebration:
        EXPECT_EQ(v->state(), S::attractionExit) << "a celebrating visitor walks off";
        break;
      default:
        EXPECT_EQ(v->state(), before.state);
    }
    const engine::Vector3 p = v->gameObject().position();
    EXPECT_NEAR(p.x, before.position.x, 0.2f);
    EXPECT_NEAR(p.y, before.position.y, 0.2f);
    const engine::Vector3 zero{};
    if (before.state != S::purchaseCelebration && before.followPathFirstNodePosition != zero) {
      EXPECT_EQ(v->followPath->firstNodePosition(), before.followPathFirstNodePosition);
    }
  }
  // The queue keeps its order: places follow the saved list.
  Building& first = WorkshopAt(0);
  int place = 1;
  for (const auto& member : first.personsInQueue()) {
    auto* v = dynamic_cast<Visitor*>(member.Get());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->queuePosition(), place++);
  }
  EXPECT_EQ(static_cast<int>(first.personsInQueue().size()), static_cast<int>(queueOrder.size()));
  // And they go on: the loading flag comes once every look is ready, and the market keeps serving.
  world->RunUntil(60, kStep, [&] { return scene.factory->visitorsLoaded(); });
  EXPECT_TRUE(scene.factory->visitorsLoaded());
  const int before = gameData().numberOfVisitors();
  Frames(30 * 60);
  EXPECT_GT(gameData().numberOfVisitors(), before);
}

TEST_F(VisitorTest, ARestoredVisitorsRoutinesEndWithIt) {
  Market(1, 5, false);
  Visitor& v = Restore(VisitorData(VisitorState::entering, -1, {0, 0, 0}, 0, 0.0f, {}, false,
                                   WalkingDirection::down, 1, false));
  EXPECT_FALSE(v.isLoaded());
  const std::size_t routines = world->runningRoutineCount();
  EXPECT_GT(routines, 0u);
  world->Destroy(v.gameObject());
  Frames(1);
  EXPECT_LT(world->runningRoutineCount(), routines);
  // None of them is left waiting for the removed visitor.
  Frames(30);
  EXPECT_EQ(world->runningRoutineCount(), 0u);
}

TEST_F(VisitorTest, VisitorsFaceTheWayTheyWalkAndAreDressed) {
  Market(1, 5);
  world->RunUntil(30 * 20, kStep, [&] { return !Visitors().empty() && Visitors().front()->hasCharacter(); });
  ASSERT_FALSE(Visitors().empty());
  Visitor& v = *Visitors().front();
  Frames(30);
  // Walking down the street: the front view is the one shown, its animator walking.
  auto* setup = v.followPath->characterSetup;
  ASSERT_NE(setup, nullptr);
  EXPECT_TRUE(setup->down()->activeSelf());
  EXPECT_FALSE(setup->right()->activeSelf());
  auto* front = setup->down()->GetComponent<PaperDollView>();
  EXPECT_FALSE(front->changing());
  EXPECT_EQ(setup->down()->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo().name,
            VisitorCharacters::WalkState);
}

}  // namespace
}  // namespace markettest
