// The idle cash dialog in the real market scene: a pause, a wall clock moved on, a resume; whatever
// the player (or the game) then does, the shown amount reaches the balance exactly once.

#include <string>
#include <vector>

#include "EventRecorder.h"
#include "PanelsFixture.h"
#include "platform/widgets/Image.h"
#include "telemetry/AdNetwork.h"
#include "telemetry/AdOptions.h"
#include "ui/IdleModal.h"

namespace {

struct IdleCase {
  const char* name;
  std::vector<std::string> steps;  // collect, video, close, back, pause, closeAll
  int factor;                      // the balance gains factor x the first amount (plus a second one)
  bool secondAbsence;              // a second long pause while the dialog is open adds its amount
};

class IdleDialogTest : public PanelsFixture, public ::testing::WithParamInterface<IdleCase> {
 protected:
  void Away(double seconds) {
    root().OnApplicationPause(true);
    wall.AdvanceSeconds(seconds);
    root().OnApplicationPause(false);
    world.Step(2, kFrame);
  }
  IdleModal& dialog() { return *root().idleModal->GetComponent<IdleModal>(); }
  AdOptions ads;
};

TEST_P(IdleDialogTest, TheShownAmountIsCreditedExactlyOnce) {
  const IdleCase& c = GetParam();
  ads.headless = true;
  ads.forcedResult = ShowResult::finished;
  for (const std::string& s : c.steps) {
    if (s == "videoSkipped") ads.forcedResult = ShowResult::skipped;
    if (s == "videoFailed") ads.forcedResult = ShowResult::failed;
  }
  engine::InstanceSlot<AdOptions>::Install(&ads);
  Start();
  data().SetTutorialState(TutorialState::finished);
  Build(0, BuildingType::magicLamp, 25);
  world.Step(60, kFrame);
  EventRecorder events;
  const PseudoCash before = data().balance();
  Away(400);
  ASSERT_TRUE(dialog().isShown()) << c.name;
  const PseudoCash first = dialog().payout().amount();
  ASSERT_GT(first, PseudoCash::Zero);
  PseudoCash second;
  for (const std::string& s : c.steps) {
    if (s == "collect") Tap(*dialog().collectButton.image);
    if (s == "video" || s == "videoSkipped" || s == "videoFailed") {
      Tap(*dialog().adButton.image);
      world.Step(3, kFrame);
    }
    if (s == "close") dialog().Close();
    if (s == "back") PressBack();
    if (s == "closeAll") root().CloseAllModals();  // what the tutorial's entry actions do
    if (s == "pause") {
      const PseudoCash shown = dialog().payout().amount();
      Away(600);
      second = dialog().payout().amount() - shown;
      EXPECT_GT(second, PseudoCash::Zero) << c.name;
    }
    world.Step(2, kFrame);
  }
  world.Step(5, kFrame);
  EXPECT_FALSE(dialog().isShown()) << c.name;
  EXPECT_EQ(data().balance() - before, (first + second) * c.factor) << c.name;
  EXPECT_EQ(events.Named("BonusCash").size(), 1u) << c.name;
  // Nothing more arrives later.
  world.Step(30, kFrame);
  EXPECT_EQ(data().balance() - before, (first + second) * c.factor) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Idle, IdleDialogTest,
    ::testing::Values(IdleCase{"collect", {"collect"}, 1, false},
                      IdleCase{"videoFinished", {"video"}, 2, false},
                      IdleCase{"secondFinishReport", {"video", "video"}, 2, false},
                      IdleCase{"videoSkipped", {"videoSkipped", "collect"}, 1, false},
                      IdleCase{"videoFailed", {"videoFailed", "collect"}, 1, false},
                      IdleCase{"closedByTheCloseControl", {"close"}, 1, false},
                      IdleCase{"closedByBack", {"back"}, 1, false},
                      IdleCase{"closedByTheTutorial", {"closeAll"}, 1, false},
                      IdleCase{"secondLongPauseWhileOpen", {"pause", "collect"}, 1, true}),
    [](const ::testing::TestParamInfo<IdleCase>& p) { return std::string(p.param.name); });

}  // namespace
