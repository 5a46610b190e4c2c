// The story teller driven frame by frame at 1/30 s: typing, taps, fades, after-actions, and a story
// started while the previous one fades out.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "guidance/StoryTeller.h"
#include "guidance/TypeWriter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "state/GlobalSharedObjects.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"
#include "tests/support/DialogRequestLog.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;
using Log = std::vector<std::string>;

class StoryTellerTest : public ::testing::Test {
 protected:
  StoryTellerTest() {
    engine::InstanceRegistry::ResetAll();
    shared = std::make_unique<SharedState>();
    engine::InstanceSlot<SharedState>::Install(shared.get());
    world = std::make_unique<engine::World>(clock);
    world->RegisterScene("Scenes/Story", [this](engine::World& w) {
      w.CreateObject("GlobalSharedObjects").AddComponent<GlobalSharedObjects>();
      root = &w.CreateObject("GlobalState").AddComponent<GlobalState>();
      idleCash = &w.CreateObject("IdleCash");
      idleCash->SetActive(false);
      engine::GameObject& o = w.CreateObject("StoryTeller");
      typeWriter = &o.AddComponent<TypeWriter>();
      typeWriter->onShown = [this](const std::string& s) { shown.push_back(s); };
      teller = &o.AddComponent<StoryTeller>();
      teller->typeWriter = typeWriter;
      teller->dialogs = &dialogs;
      teller->idleCashModal = idleCash;
      overlay = &w.CreateObject("Overlay");
      teller->canvas = overlay;
      marker = &w.CreateObject("Marker");
      teller->waitingMarker = marker;
    });
    world->LoadScene("Scenes/Story");
    world->Step(kFrame);
    teller->Enable();
  }
  ~StoryTellerTest() override {
    world->Shutdown();
    world.reset();
    engine::InstanceRegistry::ResetAll();
  }

  void Frames(int n) { world->Step(n, kFrame); }
  // Steps until the story teller waits for a tap (at most `max` frames); returns the frames taken.
  int UntilWaiting(int max = 400) {
    int n = 0;
    while (!teller->waiting() && n < max) {
      Frames(1);
      ++n;
    }
    return n;
  }
  // Taps through every part and steps until the overlay has closed.
  void TapThrough() {
    for (int guard = 0; guard < 50 && (teller->active() || teller->closing()); ++guard) {
      UntilWaiting();
      if (teller->active()) teller->OnTouchDown();
      while (teller->closing())
        Frames(1);
    }
  }
  std::function<void()> Logs(const std::string& what) {
    return [this, what] { log.push_back(what); };
  }

  engine::FakeWallClock clock;
  std::unique_ptr<SharedState> shared;
  std::unique_ptr<engine::World> world;
  GlobalState* root = nullptr;
  DialogRequestLog dialogs;
  StoryTeller* teller = nullptr;
  TypeWriter* typeWriter = nullptr;
  engine::GameObject* idleCash = nullptr;
  engine::GameObject* overlay = nullptr;
  engine::GameObject* marker = nullptr;
  std::vector<std::string> shown;
  Log log;
};

TEST(TypeWriterSteps, TagsAndCharactersAreWholeSteps) {
  struct Case {
    std::string text;
    std::vector<std::string> prefixes;
  } cases[] = {
      {"ab", {"a", "ab"}},
      {"a<b>c", {"a", "a<b>", "a<b>c"}},
      {"<sprite=\"item_coin\" name=\"item_coin\">5",
       {"<sprite=\"item_coin\" name=\"item_coin\">", "<sprite=\"item_coin\" name=\"item_coin\">5"}},
      // A "<" that never closes is a plain character, and typing stops at the end of the text.
      {"1 < 2", {"1", "1 ", "1 <", "1 < ", "1 < 2"}},
      {"x<", {"x", "x<"}},
      {"Grüß", {"G", "Gr", "Grü", "Grüß"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> prefixes;
    for (std::size_t i = 0; i < c.text.size(); ++i) {
      i = TypeWriter::StepEnd(c.text, i);
      prefixes.push_back(c.text.substr(0, i + 1));
    }
    EXPECT_EQ(prefixes, c.prefixes) << c.text;
  }
}

TEST_F(StoryTellerTest, AnUnclosedBracketTypesToTheEndAndFinishes) {
  teller->Add("a < b", StoryAnimations::Idle, StoryAnimations::Smile);
  teller->StartStoryTeller(Logs("after"));
  UntilWaiting();
  ASSERT_GE(shown.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(shown.end() - 5, shown.end()),
            (std::vector<std::string>{"a", "a ", "a <", "a < ", "a < b"}));
  TapThrough();
  EXPECT_EQ(log, Log{"after"});
}

TEST_F(StoryTellerTest, TapsDuringTheFadeInOrBeforeTypingStartsAreIgnored) {
  teller->Add("Hello there\nSecond line", StoryAnimations::Spell, StoryAnimations::Smile);
  EXPECT_EQ(teller->queued(), 2u);
  teller->StartStoryTeller(Logs("after"));
  EXPECT_TRUE(dialogs.isStoryTellerOpen);  // enabled: the overlay opens at once and fades in
  EXPECT_TRUE(overlay->activeSelf());
  for (int i = 0; i < 25; ++i) {
    teller->OnTouchDown();
    Frames(1);
  }
  EXPECT_FALSE(teller->interactable());
  EXPECT_LT(teller->opacity(), 1.0f);
  EXPECT_TRUE(shown.empty() || shown.back().empty());
  int frames = 25;
  while (!teller->interactable()) {
    Frames(1);
    ++frames;
  }
  // Opacity 1 per second: about one second of fade-in.
  EXPECT_NEAR(frames, 30, 2);
  EXPECT_EQ(shown.back(), "H");
  // The first step has not been waited out: a tap now is no skip.
  teller->OnTouchDown();
  Frames(2);  // 0.05 s per step: two frames
  EXPECT_EQ(shown.back(), "He");
  // A later tap shows the rest at the next step; the part still ends after the pause.
  teller->OnTouchDown();
  Frames(2);
  EXPECT_EQ(shown.back(), "Hello there");
  EXPECT_FALSE(teller->waiting());
  EXPECT_LE(UntilWaiting(), 9);  // 0.25 s
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_EQ(teller->queued(), 1u);
  // Next part after a tap.
  teller->OnTouchDown();
  EXPECT_FALSE(marker->activeSelf());
  UntilWaiting();
  EXPECT_EQ(shown.back(), "Second line");
  EXPECT_TRUE(log.empty());
  // The last tap fades out; the after-action runs after the fade-out, once.
  teller->OnTouchDown();
  EXPECT_FALSE(dialogs.isStoryTellerOpen);
  EXPECT_FALSE(teller->active());
  frames = 0;
  while (teller->closing()) {
    EXPECT_TRUE(log.empty());
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames, 30, 2);
  EXPECT_EQ(log, Log{"after"});
  EXPECT_FALSE(overlay->activeSelf());
  Frames(30);
  EXPECT_EQ(log, Log{"after"});
}

TEST_F(StoryTellerTest, AStoryStartedDuringTheFadeOutOpensAfterItOnAVisibleOverlay) {
  teller->Add("One", StoryAnimations::Idle, StoryAnimations::Smile);
  teller->StartStoryTeller(Logs("first"));
  UntilWaiting();
  teller->OnTouchDown();  // fade-out begins
  Frames(10);
  ASSERT_TRUE(teller->closing());
  teller->Reset();
  teller->Add("Two", StoryAnimations::Bow, StoryAnimations::Surprised);
  teller->StartStoryTeller(Logs("second"));
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(dialogs.isStoryTellerOpen);  // no second overlay beside the closing one
  while (teller->closing())
    Frames(1);
  // The fading story's after-action ran once, then the new story opened.
  EXPECT_EQ(log, Log{"first"});
  EXPECT_TRUE(teller->active());
  EXPECT_TRUE(dialogs.isStoryTellerOpen);
  EXPECT_TRUE(overlay->activeSelf());
  UntilWaiting();
  EXPECT_FLOAT_EQ(teller->opacity(), 1.0f);
  EXPECT_EQ(shown.back(), "Two");
  TapThrough();
  EXPECT_EQ(log, (Log{"first", "second"}));
  EXPECT_FALSE(dialogs.isStoryTellerOpen);
  EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(StoryTellerTest, TwoStartsWhileToldKeepOnlyTheSecondAfterAction) {
  teller->Add("One", StoryAnimations::Idle, StoryAnimations::Smile);
  teller->StartStoryTeller(Logs("first"));
  Frames(5);
  teller->Add("More", StoryAnimations::Idle, StoryAnimations::Smile);
  teller->StartStoryTeller(Logs("second"));
  TapThrough();
  EXPECT_EQ(log, Log{"second"});
  EXPECT_EQ(shown.back(), "More");  // the new part was told in turn
  Frames(60);
  EXPECT_EQ(log, Log{"second"});
}

TEST_F(StoryTellerTest, WaitsForLoadingAndTheIdleCashDialog) {
  teller->Disable();
  idleCash->SetActive(true);
  teller->Add("Hi", StoryAnimations::Idle, StoryAnimations::Smile);
  teller->StartStoryTeller(nullptr);
  Frames(20);
  EXPECT_FALSE(dialogs.isStoryTellerOpen);
  teller->Enable();
  Frames(20);
  EXPECT_FALSE(dialogs.isStoryTellerOpen);
  idleCash->SetActive(false);
  Frames(2);
  EXPECT_TRUE(dialogs.isStoryTellerOpen);
}

TEST_F(StoryTellerTest, AnEmptyQueueDoesNotOpenButKeepsTheAfterActionForALaterTelling) {
  teller->StartStoryTeller(Logs("kept"));
  Frames(40);
  EXPECT_FALSE(teller->active());
  EXPECT_FALSE(dialogs.isStoryTellerOpen);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(teller->hasAfterAction());
}

}  // namespace
