// The tracked button: its scene path, the press it logs, and hold-to-repeat that speeds up and stops
// after the first repeat whose action is impossible.

#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "state/Tracking.h"
#include "ui/TrackedButton.h"

namespace {

class Presses : public TrackingSink {
 public:
  std::vector<std::string> lines;
  std::vector<bool> interactable;  // each press's logged flag
  void OnEvent(const TrackingEvent& e) override {
    std::string line(e.name);
    for (const auto& p : e.parameters) {
      line += " " + p.key;
      if (p.key == "interactable") interactable.push_back(std::get<bool>(p.value));
    }
    lines.push_back(line);
  }
};

class TrackedButtonTest : public ::testing::Test {
 protected:
  TrackedButtonTest() : world(clock) { Tracking::InstallSink(&presses); }
  ~TrackedButtonTest() override {
    Tracking::UninstallSink(&presses);
    world.Shutdown();
    engine::InstanceRegistry::ResetAll();
  }
  TrackedButton& Make() {
    auto& canvas = world.CreateObject("Canvas");
    auto& shop = canvas.CreateChild("Shop");
    button = &shop.CreateChild("Buy").AddComponent<TrackedButton>();
    button->onClick.AddListener([this] { ++clicks; });
    world.Step(0.0f);
    return *button;
  }
  engine::FakeWallClock clock;
  engine::World world;
  Presses presses;
  TrackedButton* button = nullptr;
  int clicks = 0;
};

}  // namespace

TEST_F(TrackedButtonTest, APressIsLoggedWithTheButtonsScenePath) {
  Make();
  button->buildingSlot = 3;
  button->actionInteractable = false;
  button->onClick.Invoke();
  EXPECT_EQ(button->buttonID(), "Canvas/Shop/Buy");
  EXPECT_EQ(presses.lines, (std::vector<std::string>{"ButtonPressed button_id interactable slot"}));
}

TEST_F(TrackedButtonTest, APressIsLoggedAsTheButtonWasBeforeItsAction) {
  // Built as the scene builders build them: the action is added before the button's creation step.
  const struct {
    bool before, after;  // the action's possibility before the press and after its action
  } cases[] = {{true, false}, {false, true}};  // a MAX upgrade that empties the purse; a coin that fills it
  auto& canvas = world.CreateObject("Canvas");
  for (const auto& c : cases) {
    TrackedButton* made = nullptr;
    world.Instantiate(
        [&](engine::GameObject& o) {
          made = &o.AddComponent<TrackedButton>();
          made->actionInteractable = c.before;
          TrackedButton* b = made;
          made->onClick.AddListener([b, after = c.after] { b->actionInteractable = after; });
        },
        "Max", &canvas);
    made->onClick.Invoke();
    ASSERT_FALSE(presses.interactable.empty());
    EXPECT_EQ(presses.interactable.back(), c.before);
    EXPECT_EQ(made->actionInteractable, c.after);
  }
}

TEST_F(TrackedButtonTest, HoldingRepeatsEverFasterAndAnImpossibleActionEndsIt) {
  Make();
  button->triggerOnHold = true;
  button->OnPointerDown({});
  std::vector<int> repeatFrames;  // frames of 0.01 s at which a repeat fired
  for (int f = 1; f <= 120; ++f) {
    const int before = clicks;
    world.Step(0.01f);
    if (clicks > before) repeatFrames.push_back(f);
  }
  ASSERT_GE(repeatFrames.size(), 3u);
  EXPECT_EQ(repeatFrames[0], 51);       // past 0.5 s
  EXPECT_EQ(repeatFrames[1] - 51, 38);  // past 0.375 s
  EXPECT_EQ(repeatFrames[2] - 89, 29);  // past 0.28125 s
  button->actionInteractable = false;
  const int before = clicks;
  for (int f = 0; f < 200; ++f)
    world.Step(0.01f);
  EXPECT_EQ(clicks, before + 1);  // exactly one more, then no repeats until pressed again
  EXPECT_FALSE(button->pointerDown());
}
