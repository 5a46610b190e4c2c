// Where the tutorial's hands point, in the real market scene with its story teller: every state whose
// scene hand points at something brings that thing fully into view, clear of the HUD, before the hand
// shows, from wherever the camera was; a tap where the hand is drawn does what the state waits for; a
// target scrolled away keeps its hand and comes back after a while without scrolling.

#include <optional>

#include "autoplay/TapDriver.h"
#include "guidance/TutorialFinger.h"
#include "market/Building.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "presentation/MainCamera.h"
#include "tests/app/TutorialSceneFixture.h"
#include "ui/BuildingInfo.h"
#include "ui/Inventory.h"
#include "ui/ModalStack.h"
#include "ui/SupplierInfo.h"

namespace {

using S = TutorialState;

class TutorialTargetsTest : public TutorialSceneFixture {
 protected:
  // Frames as the autoplay host runs them: the tap driver's events, the input's frame, then the step.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      const double now = world->clock().time().seconds;
      taps.FeedFrame(now);
      input.BeginFrame(now);
      world->Step(kFrame);
    }
  }
  void TapThroughStoryWithInput() {
    StoryTeller* t = StoryTeller::Instance();
    for (int i = 0; i < 900 && t && (t->active() || t->closing()); ++i) {
      if (t->waiting()) t->OnTouchDown();
      Frames(1);
    }
  }
  // Steps until the scene hand shows (at least one frame, at most `frames`).
  bool WaitForSceneHand(int frames = 150) {
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      if (tutorial->sceneFinger->tip()) return true;
    }
    return false;
  }
  // The target's span [bottom, top] lies on the screen, below the HUD's lowest bar: checked on the
  // screen itself, through the camera and the interface's own hit test.
  void ExpectFullyInView(const char* what) {
    const auto span = tutorial->sceneFinger->span();
    const auto tip = tutorial->sceneFinger->tip();
    ASSERT_TRUE(span && tip) << what;
    const engine::Camera* camera = engine::Camera::Main(*world);
    ASSERT_NE(camera, nullptr);
    const float h = static_cast<float>(world->screen().height());
    for (const float y : {span->x, tip->y, span->y}) {
      const engine::Vector2 s = camera->WorldToScreenPoint({tip->x, y, 0.0f}).xy();
      EXPECT_GT(s.y, 0.0f) << what << ": below the screen at world y " << y;
      EXPECT_LT(s.y, h) << what << ": above the screen at world y " << y;
      EXPECT_FALSE(input.IsPointOverInterface(s)) << what << ": under the interface at world y " << y;
    }
  }

  autoplay::TapDriver taps{input};
};

bool Shown(const engine::GameObject* o) {
  return o && o->activeInHierarchy();
}

TEST_F(TutorialTargetsTest, EveryPointingStateFramesItsTargetAndATapAtTheHandDoesWhatItWaitsFor) {
  enum class From { Top, Bottom };
  const struct Row {
    const char* save;
    S state;
    int pointer;
    From camera;  // where the camera rests when the state begins: away from the target
    // What a tap at the hand must lead to; empty: the state waits for the market, not for a tap.
    std::function<bool(const Tutorial&, const engine::World&)> tapped;
  } table[] = {
      {"new-market", S::step01_01, 101, From::Top,
       [](const Tutorial& t, const engine::World&) { return t.state() == S::step01_02; }},
      {"first-workshop", S::step02_01, 201, From::Top, {}},
      {"first-workshop", S::step04_02, 402, From::Top,
       [](const Tutorial& t, const engine::World&) { return t.state() == S::step04_03; }},
      // The pier's warehouse, at the top of the market, from the lowest view.
      {"first-workshop", S::step04_0501, 602, From::Bottom,
       [](const Tutorial& t, const engine::World&) { return t.state() == S::step04_0502; }},
      // The second site's build button opens the dialog that builds there.
      {"first-workshop", S::step04_07, 407, From::Top,
       [](const Tutorial&, const engine::World& w) {
         const auto* inventory = w.FindObjectOfType<Inventory>(true);
         return inventory && inventory->isShown();
       }},
      {"second-workshop", S::step05_01, 501, From::Top,
       [](const Tutorial& t, const engine::World&) { return t.state() == S::step05_02; }},
      {"second-workshop", S::step06_02, 602, From::Bottom,
       [](const Tutorial& t, const engine::World&) { return t.state() == S::step06_03; }},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(std::string(row.save) + ", state " + TutorialStateName(row.state));
    Stop();
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    PackSave(row.save, static_cast<int>(row.state));
    // Cash enough for whatever the hand asks for.
    Start({}, [this](Tutorial&) { data().SetBalance(PseudoCash(5000)); });
    TapThroughStoryWithInput();
    MainCamera* camera = MainCamera::Instance();
    ASSERT_NE(camera, nullptr);
    // The state begins anew with the camera away from its target.
    camera->SetScrollPosition(row.camera == From::Top ? camera->scrollMax() : camera->scrollMin());
    Frames(2);
    tutorial->SwitchState(row.state);
    TapThroughStoryWithInput();
    ASSERT_TRUE(WaitForSceneHand()) << "the hand never showed";
    EXPECT_EQ(tutorial->pointerStep(), row.pointer);
    ExpectFullyInView("framed");
    if (!row.tapped) continue;
    // A player taps the fingertip where it is drawn.
    const engine::GameObject* hand = tutorial->sceneFinger->hand;
    ASSERT_TRUE(Shown(hand));
    const engine::Vector2 at = hand->position().xy() + engine::Vector2{0.0f, 0.05f};
    ASSERT_TRUE(taps.TapWorld(*world, at));
    Frames(4);
    EXPECT_TRUE(row.tapped(*tutorial, *world)) << "a tap at " << at.x << ", " << at.y << " did not do it";
  }
}

TEST_F(TutorialTargetsTest, AScrolledAwayTargetKeepsItsHandAndComesBackWithoutInput) {
  PackSave("first-workshop", static_cast<int>(S::step04_0501));
  Start();
  TapThroughStoryWithInput();
  ASSERT_TRUE(WaitForSceneHand());
  ASSERT_EQ(tutorial->pointerStep(), 602);
  ExpectFullyInView("framed");
  MainCamera* camera = MainCamera::Instance();
  TutorialFinger& finger = *tutorial->sceneFinger;
  const engine::Vector2 target = *finger.tip();

  // The player scrolls down: the hand stays on the warehouse, out of view with it.
  camera->SetScrollPosition(camera->scrollMin());
  Frames(2);
  ASSERT_TRUE(finger.tip().has_value());
  EXPECT_NEAR(finger.tip()->y, target.y, 1e-3) << "the hand left its target";
  EXPECT_NEAR(finger.hand->position().y, target.y, 0.2f);
  const auto view = finger.clearView();
  ASSERT_TRUE(view.has_value());
  EXPECT_GT(finger.span()->y, view->y) << "the target should be out of view now";

  // Still scrolling now and then: the camera stays where the player put it.
  for (int i = 0; i < 3; ++i) {
    Frames(static_cast<int>(TutorialFinger::ViewReturnSeconds * 30 * 0.6));
    camera->SetScrollPosition(camera->scrollMin() + 0.01f * static_cast<float>(i % 2));
  }
  Frames(1);
  EXPECT_LT(camera->scrollPosition(), camera->scrollMin() + 0.1f);
  // Then a few seconds without input: the state's view comes back, the hand with it.
  Frames(static_cast<int>(TutorialFinger::ViewReturnSeconds * 30) + 45);
  ASSERT_TRUE(finger.tip().has_value());
  ExpectFullyInView("back");
  EXPECT_EQ(tutorial->state(), S::step04_0501);
}

// Once the second workshop stands, its site's build button is gone: the state waits for the cash of a
// manager with no hand on the empty spot.
TEST_F(TutorialTargetsTest, NoHandPointsAtABuildButtonThatIsGone) {
  PackSave("second-workshop", static_cast<int>(S::step04_07));
  Start({}, [this](Tutorial&) { data().SetBalance(PseudoCash(0)); });
  ASSERT_EQ(tutorial->state(), S::step04_07);
  TapThroughStoryWithInput();
  Frames(60);
  EXPECT_EQ(tutorial->pointerStep(), 407);
  EXPECT_FALSE(tutorial->sceneFinger->tip().has_value());
  EXPECT_FALSE(Shown(tutorial->sceneFinger->hand));
}

}  // namespace
