// The dialog router in the real market scene: one dialog at a time, the tutorial's gates on the
// workshop and supplier panels, and idle cash closing every dialog but the two that wait for a choice.

#include <stdexcept>
#include <string>

#include "PanelsFixture.h"
#include "market/Building.h"
#include "platform/core/GameObject.h"
#include "ui/BottleneckWorkshopsHintModal.h"
#include "ui/BuildingInfo.h"
#include "ui/DialogRouter.h"
#include "ui/FeedbackModal.h"
#include "ui/IdleModal.h"
#include "ui/SupplierInfo.h"
#include "ui/VariantChangedModal.h"

namespace {

// Runs the router inside the built market scene and reads the outcome from each dialog's own shown
// state. The scene starts without a tutorial, so a test adds this component, hands it to the
// router as an interface handle and moves the story by assigning its state. Because an open dialog
// refuses the next request, the tests call CloseAllModals between independent requests. The last
// test skips the fixture and loads a scene that holds nothing but a router.
class TutorialAt : public engine::Component, public TutorialInterface {
 public:
  TutorialState at = TutorialState::finished;
  TutorialState state() const override { return at; }
};

class DialogRouterTest : public PanelsFixture {
 protected:
  // Dereferences the search result unchecked, so Start() must have loaded the scene first.
  DialogRouter& Dialogs() { return *world.FindObjectOfType<DialogRouter>(); }
  // A null dialog counts as not shown: a true result proves that it exists and is open, a false
  // one does not tell the two cases apart.
  static bool Shown(const ModalDialog* d) { return d && d->isShown(); }
};

TEST_F(DialogRouterTest, DialogsOpenOnlyWhenNoneIsOpenAndTheTutorialAllows) {
  Start();
  Build(0, BuildingType::magicLamp);
  Build(1, BuildingType::oneRing);
  DialogRouter& d = Dialogs();
  TutorialAt& tutorial = world.CreateObject("Tutorial").AddComponent<TutorialAt>();
  d.tutorial = engine::Handle<TutorialInterface>(tutorial);

  tutorial.at = TutorialState::step04_01_01;
  d.ShowSellerInfo(1);
  EXPECT_FALSE(Shown(d.buildingInfo));
  tutorial.at = TutorialState::step04_02;
  d.ShowSupplierInfo();  // its gate is later
  // The supplier panel has two layouts and the variant picks one, so neither may be open here, and
  // either will do once the gate lifts.
  EXPECT_FALSE(Shown(d.supplierInfo) || Shown(d.supplierInfoAdvanced));
  d.ShowSellerInfo(1);
  EXPECT_TRUE(Shown(d.buildingInfo));
  // Slot 1 of two built workshops is used so that a panel bound to the first one would fail.
  EXPECT_EQ(d.buildingInfo->trackingSlot(), 1);
  ASSERT_NE(d.buildingInfo->building(), nullptr);
  EXPECT_EQ(d.buildingInfo->building()->BuildingSlot(), 1) << "the slot's own workshop";

  EXPECT_TRUE(d.isModalOpen);  // the seller panel is open
  d.ShowFeedbackModal();
  EXPECT_FALSE(Shown(d.feedbackModal));
  EXPECT_FALSE(d.ShowBottleneckWorkshopsHintModal());
  EXPECT_FALSE(Shown(d.bottleneckWorkshopsHintModal));
  d.CloseAllModals();
  EXPECT_FALSE(Shown(d.buildingInfo));
  EXPECT_FALSE(d.isModalOpen);
  EXPECT_TRUE(d.ShowBottleneckWorkshopsHintModal());
  EXPECT_TRUE(Shown(d.bottleneckWorkshopsHintModal));
  d.CloseAllModals();
  d.ShowFeedbackModal();
  EXPECT_TRUE(Shown(d.feedbackModal));
  d.CloseAllModals();

  tutorial.at = TutorialState::step04_0501;
  d.ShowSupplierInfo();
  EXPECT_TRUE(Shown(d.supplierInfo) || Shown(d.supplierInfoAdvanced));
  d.tutorial.Reset();
}

// The tutorial removes itself once it has told everything; the panels then open as without one.
TEST_F(DialogRouterTest, ARemovedTutorialLeavesThePanelsOpenToTaps) {
  Start();
  Build(0, BuildingType::magicLamp);
  DialogRouter& d = Dialogs();
  TutorialAt& tutorial = world.CreateObject("Tutorial").AddComponent<TutorialAt>();
  tutorial.at = TutorialState::step04_01_01;
  d.tutorial = engine::Handle<TutorialInterface>(tutorial);
  d.ShowSellerInfo(0);
  EXPECT_FALSE(Shown(d.buildingInfo));

  world.Destroy(tutorial.gameObject());
  world.Step(1, 1.0f / 30.0f);
  // The handle was not reset and the component's last state was step04_01_01, so finished can only
  // come from the router noticing that its tutorial is gone.
  EXPECT_EQ(d.LiveTutorialState(), TutorialState::finished);
  d.ShowSellerInfo(0);
  EXPECT_TRUE(Shown(d.buildingInfo));
  d.CloseAllModals();
  d.ShowSupplierInfo();
  EXPECT_TRUE(Shown(d.supplierInfo) || Shown(d.supplierInfoAdvanced));
}

TEST_F(DialogRouterTest, IdleCashClosesEveryDialogButTheNoticeAndAnIdleDialogStillOpen) {
  Start();
  Build(0, BuildingType::magicLamp);
  DialogRouter& d = Dialogs();
  // Begins with nothing open, as a leftover dialog would refuse the seller panel.
  d.CloseAllModals();
  world.Step(2, kFrame);
  d.ShowSellerInfo(0);
  d.ShowVariantChangedNotice();
  ASSERT_TRUE(Shown(d.buildingInfo));

  EXPECT_TRUE(d.ShowIdleCash(400.0, PseudoCash(1234)));
  EXPECT_FALSE(Shown(d.buildingInfo));
  EXPECT_TRUE(Shown(d.variantChangedModal)) << "the gift waits for the player";
  ASSERT_TRUE(Shown(d.idleModal));
  EXPECT_EQ(d.idleModal->payout().amount(), PseudoCash(1234));

  // A second absence while the dialog is open adds to what it offers.
  EXPECT_TRUE(d.ShowIdleCash(400.0, PseudoCash(100)));
  EXPECT_TRUE(Shown(d.idleModal));
  // 1234 + 100 = 1334: the second amount is added to the first, not put in its place.
  EXPECT_EQ(d.idleModal->payout().amount(), PseudoCash(1334));
}

TEST(DialogRouterScene, ARouterWithoutItsDialogParentStopsTheSceneNamingIt) {
  engine::FakeWallClock wall;
  engine::World world{wall};
  world.RegisterScene("Scenes/Router",
                      [](engine::World& w) { w.CreateObject("Router").AddComponent<DialogRouter>(); });
  // Caught by hand rather than with EXPECT_THROW so the message can be searched too; a load that
  // returns normally reaches ADD_FAILURE.
  try {
    world.LoadScene("Scenes/Router");
    ADD_FAILURE() << "the scene was built";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("DialogRouter: no dialog parent"), std::string::npos) << e.what();
  }
  world.Shutdown();
}

}  // namespace
