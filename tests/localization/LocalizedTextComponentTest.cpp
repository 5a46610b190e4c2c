// Localized texts in a running world: set at start, refreshed on locale changes while enabled.

#include "localization/LocalizedTextComponent.h"

#include <gtest/gtest.h>

#include "localization/LocalizationManager.h"
#include "localization/TextSetter.h"
#include "platform/core/World.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;

class FakeText : public engine::Component, public TextSetter {
 public:
  std::string text;
  int writes = 0;
  void SetText(const std::string& value) override {
    text = value;
    ++writes;
  }
};

class LocalizedTextComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.RegisterScene("Scene", [this](engine::World& w) {
      // The texts come first: the manager still loads before any start step.
      title = AddText(w, "Title", "manager.buttonsDefault");
      level = AddText(w, "Level", "supplier.levelButton", {"7"});
      idle = AddText(w, "Idle", "newBuilding.durationPanelValue");
      auto& manager = w.CreateObject("Localization").AddComponent<LocalizationManager>();
      LocalizationData german;
      german.managerEntries = {{"buttonsDefault", "LOS", {}}};
      german.supplierEntries = {{"levelButton", "Stufe {0}", {"LEVEL"}}};
      manager.AddLocale("de", german);
      manager.onLocaleChanged = &channel;
    });
    world.LoadScene("Scene");
  }
  void TearDown() override {
    world.Shutdown();
    engine::InstanceRegistry::ResetAll();
  }

  FakeText* AddText(engine::World& w, const std::string& name, const std::string& key,
                    std::vector<std::string> args = {}) {
    engine::GameObject& object = w.CreateObject(name);
    auto& text = object.AddComponent<FakeText>();
    object.AddComponent<LocalizedTextComponent>(&channel, key, std::move(args));
    return &text;
  }

  LocaleChangeEvent channel;  // declared before the world, so it outlives the texts registered with it
  engine::FakeWallClock wall;
  engine::World world{wall};
  FakeText* title = nullptr;
  FakeText* level = nullptr;
  FakeText* idle = nullptr;
};

TEST_F(LocalizedTextComponentTest, TextsAreSetWhenTheyStart) {
  EXPECT_EQ(title->writes, 0);
  world.Step(kFrame);
  EXPECT_EQ(title->text, "BOOST");
  EXPECT_EQ(level->text, "Level\n7");
  EXPECT_EQ(idle->text, "HOURSh MINUTESm SECONDSs");  // no arguments: the default ones
  world.Step(kFrame);
  EXPECT_EQ(title->writes, 1);
}

TEST_F(LocalizedTextComponentTest, LocaleChangeSwitchesEveryBoundText) {
  world.Step(kFrame);
  LocalizationManager::Instance()->SetCurrentLocale("de");
  EXPECT_EQ(title->text, "LOS");
  EXPECT_EQ(level->text, "Stufe 7");
  EXPECT_EQ(idle->text, "HOURSh MINUTESm SECONDSs");
  EXPECT_EQ(title->writes, 2);
  LocalizationManager::Instance()->SetCurrentLocale("de");  // no change, no write
  EXPECT_EQ(title->writes, 2);
}

TEST_F(LocalizedTextComponentTest, HiddenTextsCatchUpWhenShownAgain) {
  world.Step(kFrame);
  world.Find("Title")->SetActive(false);
  LocalizationManager::Instance()->SetCurrentLocale("de");
  EXPECT_EQ(title->text, "BOOST");
  EXPECT_EQ(channel.ListenerCount(), 2u);
  world.Find("Title")->SetActive(true);
  EXPECT_EQ(title->text, "LOS");
  EXPECT_EQ(channel.ListenerCount(), 3u);
}

TEST_F(LocalizedTextComponentTest, RemovedTextsLeaveTheChannel) {
  world.Step(kFrame);
  world.Destroy(*world.Find("Level"));
  world.Step(kFrame);
  EXPECT_EQ(channel.ListenerCount(), 2u);
  LocalizationManager::Instance()->SetCurrentLocale("de");
  EXPECT_EQ(title->text, "LOS");
}

TEST(LocalizedTextWithoutElementTest, ObjectWithoutTextOrManagerIsLeftAlone) {
  LocaleChangeEvent channel;
  engine::FakeWallClock wall;
  engine::World world(wall);
  auto& bare = world.CreateObject("Bare").AddComponent<LocalizedTextComponent>(&channel, "hud.cash");
  world.CreateObject("NoManager").AddComponent<FakeText>();
  auto& withoutManager = world.Find("NoManager")->AddComponent<LocalizedTextComponent>(&channel, "hud.cash");
  world.Step(kFrame);  // neither start step may fail
  bare.SetLocalizedText();
  withoutManager.SetLocalizedText();
  EXPECT_EQ(world.Find("NoManager")->GetComponent<FakeText>()->writes, 0);
  world.Shutdown();
}

}  // namespace
