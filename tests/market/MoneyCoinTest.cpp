// The money coin over a workshop: sales gather in it, a tap collects them into the balance, the early
// tutorial keeps it shut, and its amount survives a restart in the workshop's record.

#include "MarketFixture.h"
#include "economy/BalancingSeller.h"
#include "economy/GlobalConstants.h"
#include "economy/VariantManager.h"
#include "market/MarketArt.h"
#include "market/MarketTemplates.h"
#include "market/MoneyCoin.h"
#include "market/Seller.h"
#include "market/WorldText.h"
#include "model/RootModel.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/GameObject.h"
#include "state/SaveJson.h"
#include "state/SoundEffects.h"

namespace markettest {

namespace {

// A tutorial whose state is set by hand. It defaults to finished, so tests that don't care about
// the tutorial get a coin that shows and collects.
class FixedTutorial : public engine::Component, public TutorialInterface {
 public:
  TutorialState value = TutorialState::finished;
  TutorialState state() const override { return value; }
};

// Silent effects that count only coin collections, which lets a test check that one tap makes one
// sound.
class CoinSounds : public SoundEffectsInterface {
 public:
  int coinCollect = 0;
  void DialogOpen() override {}
  void DialogClose() override {}
  void ButtonPressed() override {}
  void CollectIdleMoney() override {}
  void ConstructBuilding() override {}
  void NotPossible() override {}
  void Booster() override {}
  void MegaBoost() override {}
  void Firework() override {}
  void PushPackage() override {}
  void CoinCollect() override { ++coinCollect; }
};

class MoneyCoinTest : public MarketFixture {
 protected:
  // The slot keeps a pointer to a member of this fixture, so the destructor has to take it out
  // before the member goes away.
  MoneyCoinTest() { SoundEffects::Slot::Install(&sounds); }
  ~MoneyCoinTest() override { SoundEffects::Slot::Uninstall(&sounds); }

  // Slots already in the game data are kept. The restart test depends on this: the record it
  // loaded must not be replaced by a new workshop. The tutorial goes into the root before the
  // workshop is created from it.
  void Market(TutorialState tutorialState = TutorialState::finished) {
    if (gameData().buildingSlots().empty())
      gameData().SetBuildingSlots({Workshop(0, BuildingType::magicLamp, 1, 1)});
    GlobalState& root = Root();
    tutorial = &world->CreateObject("Tutorial").AddComponent<FixedTutorial>();
    tutorial->value = tutorialState;
    root.tutorial = tutorial;
    engine::GameObject& o =
        world->Instantiate(WorkshopTemplate(root, dialogs), "Workshop", root.buildingAnchor);
    workshop = o.GetComponent<Building>();
    workshop->workshopSprites = MarketArt::WorkshopLooks(BuildingType::magicLamp);
    workshop->Set(gameData().buildingSlots()[0]);
    // The cast gives null if the building holds another kind of coin. The assertion then leaves
    // only this helper, not the calling test, so the caller would go on with a null coin.
    coin = dynamic_cast<MoneyCoin*>(workshop->moneyCoin);
    ASSERT_NE(coin, nullptr);
    Frames(1);
  }

  CoinSounds sounds;
  FixedTutorial* tutorial = nullptr;
  Building* workshop = nullptr;
  MoneyCoin* coin = nullptr;
};

TEST_F(MoneyCoinTest, SalesGatherInTheCoinAndOneTapCollectsThemAll) {
  Market();
  gameData().SetBalance(PseudoCash(100));
  int added = 0;
  // Counts calls, not money: three sales must give three notifications even though they end up in
  // one amount.
  coin->onAdd.push_back([&] { ++added; });
  EXPECT_FALSE(coin->shown());
  coin->Add(PseudoCash(10));
  coin->Add(PseudoCash(10));
  coin->Add(PseudoCash(30));  // a joker's tripled sale
  EXPECT_EQ(coin->amount(), PseudoCash(50));
  EXPECT_EQ(added, 3);
  EXPECT_TRUE(coin->shown());
  EXPECT_EQ(coin->_value->text(), std::string(GlobalConstants::GoldIconTag) + "50");
  EXPECT_EQ(gameData().balance(), PseudoCash(100));  // nothing reaches the balance before the tap

  // No frame runs between the tap and the checks, so balance, label, visibility, particles and
  // sound must all change within the call. The balance goes from 100 to 100 + 50 = 150.
  coin->OnTouchDown();
  EXPECT_EQ(gameData().balance(), PseudoCash(150));
  EXPECT_EQ(coin->amount(), PseudoCash::Zero);
  EXPECT_EQ(coin->_value->text(), std::string(GlobalConstants::GoldIconTag) + "0");
  EXPECT_FALSE(coin->shown());
  EXPECT_TRUE(coin->moneyCelebration->isPlaying());
  EXPECT_EQ(sounds.coinCollect, 1);
  // The workshop's record must be emptied too, or the same money would come back after a reload.
  EXPECT_EQ(gameData().buildingSlots()[0].coinAmount, PseudoCash::Zero);
}

TEST_F(MoneyCoinTest, ACollectionByTheModelWithoutATapEmptiesTheCoinOnce) {
  // A replayed or scripted collection runs the action alone: the coin holds no second amount that a
  // later sale could bring back.
  Market();
  gameData().SetBalance(PseudoCash(100));
  coin->Add(PseudoCash(50));
  // Runs the collection on slot 0 directly, bypassing the coin's touch handler. The balance
  // changes at once; the coin's look is checked only after the next frame.
  ASSERT_TRUE(model::ModelOf(Root()).Execute(model::CollectCoin{0}).done());
  EXPECT_EQ(gameData().balance(), PseudoCash(150));
  Frames(1);
  EXPECT_FALSE(coin->shown());
  EXPECT_EQ(coin->_value->text(), std::string(GlobalConstants::GoldIconTag) + "0");
  coin->Add(PseudoCash(10));
  // 10 and not 60: the collected 50 must not reappear with the next sale. The tap then brings the
  // balance to 150 + 10 = 160.
  EXPECT_EQ(coin->amount(), PseudoCash(10));
  coin->OnTouchDown();
  EXPECT_EQ(gameData().balance(), PseudoCash(160));
}

TEST_F(MoneyCoinTest, TheEarlyTutorialHidesTheCoinAndKeepsItShut) {
  struct Case {
    TutorialState state;
    bool shows;
    bool collects;
  };
  // All cases share one coin, so what a shut coin refuses to pay carries over. It holds 10 in the
  // first case, 20 in the second and 30 in the third, where the tap finally pays out 30.
  for (const Case c :
       {Case{TutorialState::step03_01, false, false}, Case{TutorialState::step04_01, true, false},
        Case{TutorialState::step04_02, true, true}}) {
    SCOPED_TRACE(static_cast<int>(c.state));
    gameData().SetBalance(PseudoCash(0));
    // The market is built on the first pass only; later passes just change the tutorial's state
    // under the living coin.
    if (!coin) Market(c.state);
    tutorial->value = c.state;
    coin->Add(PseudoCash(10));
    EXPECT_EQ(coin->shown(), c.shows);
    // Read before the tap, because a successful tap sets the amount to zero.
    const PseudoCash held = coin->amount();
    coin->OnTouchDown();
    EXPECT_EQ(gameData().balance(), c.collects ? held : PseudoCash::Zero);
    EXPECT_EQ(coin->amount(), c.collects ? PseudoCash::Zero : held);
  }
}

TEST_F(MoneyCoinTest, ASaleInTheMoneyCollectVariantGoesToTheCoin) {
  auto& variants = world->CreateObject("VariantManager").AddComponent<VariantManager>();
  // Applied before the market is built, so the workshop and its seller start out in this variant.
  variants.ApplyVariant("Base/MoneyCollect");
  Market();
  gameData().SetBalance(PseudoCash(0));
  auto& customer = world->CreateObject("Customer").AddComponent<CounterCustomer>();
  customer.building = workshop;
  // The limit of 900 stops the test from hanging if the customer is never served. The run ends at
  // the first sale, which is why the coin is expected to hold exactly one unit price.
  ASSERT_TRUE(world->RunUntil(30 * 30, kStep, [&] { return customer.served > 0; }));
  EXPECT_EQ(coin->amount(), Balancing::Seller::UnitPrice(1, 0, false));
  EXPECT_EQ(gameData().balance(), PseudoCash::Zero);
}

TEST_F(MoneyCoinTest, EachSaleShowsItsAmountRisingFromTheSellerOrIntoTheCoin) {
  struct Case {
    const char* variant;
    bool intoCoin;
  };
  for (const Case c : {Case{"Base/MoneyCollect", true}, Case{"Base", false}}) {
    SCOPED_TRACE(c.variant);
    auto& variants = world->CreateObject("VariantManager").AddComponent<VariantManager>();
    variants.ApplyVariant(c.variant);
    Market();
    auto& customer = world->CreateObject("Customer").AddComponent<CounterCustomer>();
    customer.building = workshop;
    ASSERT_TRUE(world->RunUntil(30 * 30, kStep, [&] { return customer.served > 0; }));
    WorldText* value = workshop->seller->earnMoneyAnimationValue;
    ASSERT_NE(value, nullptr);
    std::string expected = "+";  // appended, not concatenated: GCC 12's -Wrestrict misreads that
    expected += Balancing::Seller::UnitPrice(1, 0, false).ToPseudoCashString();
    EXPECT_EQ(value->text(), expected);
    // Follow the amount until it is gone: where it was last seen.
    engine::GameObject& flash = *value->gameObject().parent();
    const engine::Vector3 start = flash.position();
    engine::Vector3 last = start;
    // The last position is taken only while the object is active, so whatever happens to it after
    // hiding doesn't count. It must be gone within these 60 steps.
    for (int frame = 0; frame < 60; ++frame) {
      world->Step(kStep);
      if (flash.activeInHierarchy()) last = flash.position();
    }
    EXPECT_FALSE(flash.activeInHierarchy());
    const engine::Vector3 coinAt = coin->visual->position();
    // Into the coin, the amount must vanish within 0.2 of the coin on both axes. Otherwise it
    // rises straight up: x stays put and y gains more than 0.4.
    if (c.intoCoin) {
      EXPECT_NEAR(last.x, coinAt.x, 0.2f);
      EXPECT_NEAR(last.y, coinAt.y, 0.2f);
    } else {
      EXPECT_FALSE(coin->shown());
      EXPECT_NEAR(last.x, start.x, 0.01f);
      EXPECT_GT(last.y, start.y + 0.4f);
    }
    // Each variant gets a new world and fresh game data. The registry reset also drops the shared
    // instances, so storage, shared state and sounds are installed again before the next pass.
    // Pointers such as workshop and coin are stale until Market() sets them anew.
    world->Shutdown();
    world = std::make_unique<engine::World>(wall);
    gameData() = GameData::Fresh(&shared->channels);
    engine::InstanceRegistry::ResetAll();
    engine::InstanceSlot<engine::Storage>::Install(storage.get());
    engine::InstanceSlot<SharedState>::Install(shared.get());
    SoundEffects::Slot::Install(&sounds);
  }
}

TEST_F(MoneyCoinTest, TheCoinsAmountSurvivesARestart) {
  Market();
  // Thirty digits don't fit in a 64-bit integer, so this amount survives only if it is saved and
  // read back as decimal text.
  coin->Add(PseudoCash(std::string_view("123456789012345678901234567890")));
  const std::string json = SaveJson::Write(gameData());
  EXPECT_NE(json.find(R"("coinAmount":{"_valueString":"123456789012345678901234567890"})"),
            std::string::npos);

  world->Shutdown();
  world = std::make_unique<engine::World>(wall);
  gameData() = GameData::Fresh(&shared->channels);
  // The order matters: the save is laid over fresh data, then recovered, and only then does
  // Market() build the workshop from the loaded slot.
  SaveJson::Overwrite(json, gameData());
  gameData().Recover();
  // The old coin went with the old world; clearing the pointer keeps it from being mistaken for
  // the new one.
  coin = nullptr;
  Market();
  EXPECT_EQ(coin->amount(), PseudoCash(std::string_view("123456789012345678901234567890")));
  EXPECT_TRUE(coin->shown());
  coin->OnTouchDown();
  EXPECT_EQ(gameData().buildingSlots()[0].coinAmount, PseudoCash::Zero);
}

}  // namespace
}  // namespace markettest
