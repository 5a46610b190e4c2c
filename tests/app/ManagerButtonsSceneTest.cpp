// The manager buttons in the real market scene, headless: offered from the tutorial's manager stage on
// (or without a tutorial), withdrawn by the `managersVisible` setting, and a tap where a player sees
// them opens the manager dialog of that workshop or of the pier.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/Scenes.h"
#include "market/Building.h"
#include "market/ManagerButtons.h"
#include "market/Pier.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Settings.h"
#include "platform/core/Storage.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/TouchScript.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/ScrollRect.h"
#include "presentation/MainCamera.h"
#include "state/BuildingData.h"
#include "state/GameData.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"
#include "ui/DialogRouter.h"
#include "ui/ManagerItemRow.h"
#include "ui/ManagerModal.h"
#include "ui/TrackedButton.h"

namespace {

// Drives the market scene with a simulated clock and finger, and checks which manager buttons are
// active and which dialog a tap opens. Each test calls Start, which points the global instance
// slots at the fixture's own objects, fills the game record and then loads the scene. The helpers
// then find a button by workshop slot or below the pier, turn its collision box into a screen
// point and play a touch there. The slots refer to objects the fixture owns, so the world has to
// be shut down before those objects or the slots go away.
constexpr float kFrame = 1.0f / 30.0f;
using S = TutorialState;

class ManagerButtonsSceneTest : public ::testing::Test {
 protected:
  // The process id keeps test processes that run side by side apart. The comma expression deletes
  // leftovers first and then hands the path to the storage, which works because _dir is declared,
  // and so initialised, before storage.
  ManagerButtonsSceneTest()
      : _dir(std::filesystem::temp_directory_path() /
             ("bazaar-managerbuttons-" + std::to_string(::getpid()))),
        storage((std::filesystem::remove_all(_dir), _dir)) {}
  // The world shuts down while the slots still lead to live objects; after that the slots are
  // cleared and the files removed. The check is needed because a test may already have dropped its
  // world.
  ~ManagerButtonsSceneTest() override {
    if (world) world->Shutdown();
    world.reset();
    engine::InstanceRegistry::ResetAll();
    std::filesystem::remove_all(_dir);
  }

  // Starts the market with two workshops; `prepare` changes the record before the scene loads.
  void Start(bool withTutorial, const std::function<void(GameData&)>& prepare = {}) {
    // A test may call Start several times. The slots are cleared first because the next line
    // destroys the previous SharedState, which one of them would still point to.
    engine::InstanceRegistry::ResetAll();
    shared = std::make_unique<SharedState>();
    engine::InstanceSlot<engine::Storage>::Install(&storage);
    engine::InstanceSlot<SharedState>::Install(shared.get());
    engine::InstanceSlot<engine::Input>::Install(&input);
    engine::InstanceSlot<engine::Settings>::Install(&settings);
    world = std::make_unique<engine::World>(wall);
    GameData& d = shared->gameData;
    d.runtime = 100.0f;
    // Slots 0 and 1 are the ones the tests walk through with WorkshopButtons.
    d.SetBuildingSlots({BuildingData(0, BuildingType::magicLamp, 1, {}, 0, 0),
                        BuildingData(1, BuildingType::oneRing, 1, {}, 0, 0)});
    // Runs after the defaults, so it can override them, and before the scene is loaded. An empty
    // function tests false and is skipped.
    if (prepare) prepare(d);
    app::SceneOptions options;
    options.tutorial = withTutorial;
    app::RegisterScenes(*world, options);
    world->LoadScene(app::StartScenePath);
    ASSERT_TRUE(world->RunUntil(300, kFrame, [] { return MainCamera::Instance() != nullptr; }));
    world->Step(10, kFrame);
  }

  // Gives null when the slot holds something other than a Building or the building has no button
  // object, so one check in the caller covers both cases.
  ManagerButtons* WorkshopButtons(int slot) {
    auto* b = dynamic_cast<Building*>(GlobalState::Instance()->BuildingSlotToBuilding(slot));
    return b && b->managerButtons ? b->managerButtons->GetComponent<ManagerButtons>() : nullptr;
  }
  // Looks the button object up by name below the pier. The scene must hold a Pier; a missing
  // button object gives null.
  ManagerButtons* PierButtons() {
    engine::GameObject* o = world->FindObjectOfType<Pier>()->gameObject().Find("ManagerButtons");
    return o ? o->GetComponent<ManagerButtons>() : nullptr;
  }
  // Where the player sees the middle of the object's box, in screen pixels of the 540 x 960 frame.
  engine::Vector2 OnScreen(const engine::GameObject& o) {
    // The object needs a BoxCollider2D. A box from (1, 2) to (3, 6) gives the world point (2, 4),
    // which the camera turns into pixels.
    const engine::Box2D b = o.GetComponent<engine::BoxCollider2D>()->worldBox();
    return engine::Camera::Main(*world)
        ->WorldToScreenPoint({(b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2, 0})
        .xy();
  }
  // Plays one complete touch through the same input the scene reads, then lets the world run on so
  // that the dialog can react.
  void Tap(engine::Vector2 at) {
    engine::TouchScript tap;
    tap.Tap(0, 0, at);
    tap.Run(*world, input, kFrame, 1);
    // Opens an input frame two frames after the script's last one, as a time in seconds: a last
    // frame of 1 gives 3 x 1/30 = 0.1.
    input.BeginFrame((tap.lastFrame() + 2) * static_cast<double>(kFrame));
    world->Step(2, kFrame);
  }

  std::filesystem::path _dir;
  engine::Storage storage;
  std::unique_ptr<SharedState> shared;
  engine::Input input;
  // Start installs this object but does not replace it, so a value set before Start is in place
  // when the scene loads.
  engine::Settings settings;
  engine::FakeWallClock wall;
  // Declared last, so it is destroyed before the clock and the other members it works with.
  std::unique_ptr<engine::World> world;
};

TEST_F(ManagerButtonsSceneTest, ATapOnAWorkshopsOrThePiersButtonOpensItsManagerDialog) {
  Start(false);
  DialogRouter& dialogs = *world->FindObjectOfType<DialogRouter>();
  for (int slot : {0, 1}) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    ManagerButtons* buttons = WorkshopButtons(slot);
    ASSERT_NE(buttons, nullptr);
    // The whole chain of parents must be active too, otherwise the player would not see the
    // button.
    ASSERT_TRUE(buttons->gameObject().activeInHierarchy());
    const engine::Vector2 at = OnScreen(buttons->gameObject());
    // A point outside the frame is one no player could touch, so the tap would prove nothing.
    ASSERT_GT(at.x, 0.0f);
    ASSERT_LT(at.x, 540.0f);
    ASSERT_GT(at.y, 0.0f);
    ASSERT_LT(at.y, 960.0f);
    Tap(at);
    ASSERT_TRUE(dialogs.marketManagerModal->gameObject().activeSelf());
    // The slot number tells the two workshops apart; an open dialog alone could belong to the
    // other one.
    EXPECT_EQ(dialogs.marketManagerModal->slot(), slot);
    EXPECT_FALSE(dialogs.pierManagerModal->gameObject().activeSelf());
    // Left open, the dialog would already count as active in the next round, and the last check of
    // this test would fail.
    dialogs.marketManagerModal->gameObject().SetActive(false);
    world->Step(2, kFrame);
  }
  ManagerButtons* pier = PierButtons();
  ASSERT_NE(pier, nullptr);
  ASSERT_TRUE(pier->gameObject().activeInHierarchy());
  Tap(OnScreen(pier->gameObject()));
  EXPECT_TRUE(dialogs.pierManagerModal->gameObject().activeSelf());
  EXPECT_FALSE(dialogs.marketManagerModal->gameObject().activeSelf());
}

TEST_F(ManagerButtonsSceneTest, TheButtonsAppearWithTheTutorialsManagerStage) {
  // The first two rows bracket the switch from hidden to shown; the other two check that the
  // buttons stay from there on.
  const struct {
    S saved;
    bool shown;
  } table[] = {{S::step04_07, false}, {S::step05_01, true}, {S::step05_03, true}, {S::finished, true}};
  for (const auto& row : table) {
    SCOPED_TRACE("saved tutorial state " + std::to_string(static_cast<int>(row.saved)));
    Start(true, [&](GameData& d) { d.SetTutorialState(row.saved); });
    for (int slot : {0, 1})
      EXPECT_EQ(WorkshopButtons(slot)->gameObject().activeSelf(), row.shown) << "slot " << slot;
    EXPECT_EQ(PierButtons()->gameObject().activeSelf(), row.shown);
    world->Shutdown();
    // With the world gone, the destructor has nothing left to shut down if the loop ends here.
    world.reset();
    // The next start must not load what this one saved.
    std::filesystem::remove_all(_dir);
    // The storage was given this path once, in the constructor, so the directory is put back for
    // the next round.
    std::filesystem::create_directories(_dir);
  }
}

TEST_F(ManagerButtonsSceneTest, TheSettingOffHidesThemUntilAManagerIsAssigned) {
  settings.Set("managersVisible", "false");
  Start(false, [](GameData& d) {
    // The one manager works in slot 1, so slot 0 and the pier show the setting's plain effect and
    // slot 1 the exception.
    d.marketManagers.resize(1);
    d.marketManagers[0].SetAssignedSlot(1);
  });
  EXPECT_FALSE(WorkshopButtons(0)->gameObject().activeSelf());
  EXPECT_TRUE(WorkshopButtons(1)->gameObject().activeSelf());
  EXPECT_FALSE(WorkshopButtons(1)->manageBadge->activeSelf());
  EXPECT_FALSE(PierButtons()->gameObject().activeSelf());
}

}  // namespace

namespace {

// The dialog's list of seven managers is longer than its viewport: scrolled to either end, the rows
// outside the viewport are clipped away, so neither a drawn row nor a tap reaches the titles above it or
// the frame below it.
TEST_F(ManagerButtonsSceneTest, SevenManagersScrollInsideTheDialogsClippedList) {
  Start(false, [](GameData& d) {
    d.marketManagers.resize(7);
    // Seven managers share five spec indexes: 0, 1, 2, 3, 4, 0, 1.
    for (std::size_t i = 0; i < d.marketManagers.size(); ++i)
      d.marketManagers[i].specIndex = static_cast<int>(i % 5);
    d.marketManagers[0].SetAssignedSlot(1);
  });
  world->FindObjectOfType<DialogRouter>()->ShowMarketManagerModal(1);
  world->Step(5, kFrame);
  MarketManagerModal* modal = world->FindObjectOfType<DialogRouter>()->marketManagerModal;
  ASSERT_NE(modal, nullptr);
  ASSERT_TRUE(modal->scrollRect && modal->scrollRect->viewport && modal->scrollRect->content);
  std::vector<ManagerItemRow*> rows;
  for (ManagerItemRow* row : modal->availableRows())
    if (row->marketIndex() >= 0) rows.push_back(row);
  // Manager 0 already works in this dialog's slot, which leaves 7 - 1 = 6 to choose from.
  ASSERT_EQ(rows.size(), 6u);
  const engine::Rect viewport = modal->scrollRect->viewport->canvasRect();
  ASSERT_GT(modal->scrollRect->content->canvasRect().height, viewport.height)
      << "the list fits: nothing to clip";
  const engine::Rect buy =
      modal->buyButton.button->gameObject().GetComponent<engine::RectTransform>()->canvasRect();
  // Canvas y grows upwards, so the list's lower edge must not lie below the button's upper edge.
  EXPECT_GE(viewport.y, buy.yMax()) << "the list reaches down behind the buy button";
  const engine::Canvas* canvas = engine::Canvas::Of(modal->gameObject());
  ASSERT_NE(canvas, nullptr);
  const float scale = canvas->scaleFactor();
  // Whether a tap at a canvas point lands on `row` (on any of its graphics).
  auto hits = [&](engine::Vector2 at, const ManagerItemRow* row) {
    // Raycast takes pixels, hence the scale. The graphic hit may be a child of the row, so the
    // walk goes up through the parents; a tap on nothing gives false.
    const engine::Graphic* g = canvas->Raycast({at.x * scale, at.y * scale});
    for (const engine::GameObject* o = g ? &g->gameObject() : nullptr; o; o = o->parent())
      if (o == &row->gameObject()) return true;
    return false;
  };
  for (const float end : {0.0f, 1.0f}) {
    SCOPED_TRACE(end == 0.0f ? "scrolled to the end" : "at the start");
    modal->scrollRect->SetVerticalNormalizedPosition(end);
    world->Step(2, kFrame);
    int outside = 0;
    for (const ManagerItemRow* row : rows) {
      const engine::Rect r =
          row->assignButton.button->gameObject().GetComponent<engine::RectTransform>()->canvasRect();
      const engine::Vector2 centre = r.center();
      const bool inView = centre.y > viewport.y && centre.y < viewport.yMax();
      if (!inView) ++outside;
      // Checks both ways: a row in view must take the tap, and one scrolled out must not.
      EXPECT_EQ(hits(centre, row), inView) << "row at canvas y " << centre.y;
    }
    EXPECT_GT(outside, 0) << "every row in view: the clipping is not tried";
  }
}

}  // namespace
