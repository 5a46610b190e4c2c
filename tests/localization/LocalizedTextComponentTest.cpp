// Localized texts in a running world: set at start, refreshed on locale changes while enabled.

#include "localization/LocalizedTextComponent.h"

#include <gtest/gtest.h>

#include "localization/LocalizationManager.h"
#include "localization/TextSetter.h"
#include "platform/core/World.h"
#include "platform/widgets/Text.h"

namespace {

// Checks when a LocalizedTextComponent writes its text, and into which element. Each component
// joins one key and optional arguments to a text element on its own object, writes in its start
// step, and writes again when the channel raises a locale change while it is enabled. The
// fixture's scene holds three such texts and a manager with a partial German table. SetUp loads
// the scene without stepping it, so a test has to step the world once before it can expect a text.
constexpr float kFrame = 1.0f / 30.0f;

// Being both a component and a TextSetter lets the localized text find it on its object and write
// through the interface.
class FakeText : public engine::Component, public TextSetter {
 public:
  std::string text;
  // Tells a second write of the same text from no write at all.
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
    // The world goes down before the registry is cleared, so no instance disappears while the
    // scene is still running.
    world.Shutdown();
    engine::InstanceRegistry::ResetAll();
  }

  // The returned pointer refers to a component owned by the world and is valid only as long as its
  // object. RemovedTextsLeaveTheChannel destroys Level and therefore reads only title afterwards.
  FakeText* AddText(engine::World& w, const std::string& name, const std::string& key,
                    std::vector<std::string> args = {}) {
    engine::GameObject& object = w.CreateObject(name);
    auto& text = object.AddComponent<FakeText>();
    object.AddComponent<LocalizedTextComponent>(&channel, key, std::move(args));
    return &text;
  }

  LocaleChangeEvent channel;  // declared before the world, so it outlives the texts registered with it
  engine::FakeWallClock wall;
  // Members are destroyed in reverse order, so the world goes before the clock it was built with.
  engine::World world{wall};
  FakeText* title = nullptr;
  FakeText* level = nullptr;
  FakeText* idle = nullptr;
};

TEST_F(LocalizedTextComponentTest, TextsAreSetWhenTheyStart) {
  // Loading the scene alone writes nothing; the first write belongs to the start step.
  EXPECT_EQ(title->writes, 0);
  world.Step(kFrame);
  EXPECT_EQ(title->text, "BOOST");
  EXPECT_EQ(level->text, "Level\n7");
  EXPECT_EQ(idle->text, "HOURSh MINUTESm SECONDSs");  // no arguments: the default ones
  world.Step(kFrame);
  // Start ran once and the locale did not change, so a further step adds no write.
  EXPECT_EQ(title->writes, 1);
}

TEST_F(LocalizedTextComponentTest, LocaleChangeSwitchesEveryBoundText) {
  world.Step(kFrame);
  LocalizationManager::Instance()->SetCurrentLocale("de");
  EXPECT_EQ(title->text, "LOS");
  // The argument "7" given at creation is kept across the change and wins over the German default
  // argument LEVEL.
  EXPECT_EQ(level->text, "Stufe 7");
  // The German table has no entry for this key, so the built-in text stays.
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
  // The hidden Title has left the channel; Level and Idle remain.
  EXPECT_EQ(channel.ListenerCount(), 2u);
  world.Find("Title")->SetActive(true);
  // Nothing is raised here and no step runs: becoming active again is enough to fetch the text
  // that was missed.
  EXPECT_EQ(title->text, "LOS");
  EXPECT_EQ(channel.ListenerCount(), 3u);
}

TEST_F(LocalizedTextComponentTest, RemovedTextsLeaveTheChannel) {
  world.Step(kFrame);
  world.Destroy(*world.Find("Level"));
  world.Step(kFrame);
  EXPECT_EQ(channel.ListenerCount(), 2u);
  // Raises with one text already destroyed; the channel must reach the remaining two without
  // calling the removed one.
  LocalizationManager::Instance()->SetCurrentLocale("de");
  EXPECT_EQ(title->text, "LOS");
}

// The element that gets the text when an object carries several kinds.
TEST_F(LocalizedTextComponentTest, PlainInterfaceTextComesFirstThenSceneTextsThenRichText) {
  engine::GameObject& all = world.CreateObject("All");
  // The elements are added in the reverse of their rank, rich text first, so a lookup that took
  // the first one added would fail.
  auto& allRich = all.AddComponent<engine::RichText>();
  auto& allScene = all.AddComponent<FakeText>();
  auto& allPlain = all.AddComponent<engine::Text>();
  engine::GameObject& sceneAndRich = world.CreateObject("SceneAndRich");
  auto& bothRich = sceneAndRich.AddComponent<engine::RichText>();
  auto& bothScene = sceneAndRich.AddComponent<FakeText>();
  engine::GameObject& richOnly = world.CreateObject("RichOnly");
  auto& rich = richOnly.AddComponent<engine::RichText>();
  for (engine::GameObject* object : {&all, &sceneAndRich, &richOnly}) {
    object->AddComponent<LocalizedTextComponent>(&channel, "newBuilding.startButtonValue",
                                                 std::vector<std::string>{"5K"});
  }
  world.Step(kFrame);

  const std::string expected = "<sprite=\"item_coin\" name=\"item_coin\"> 5K";
  EXPECT_EQ(allPlain.text(), expected);
  // Exactly one element gets the text; the lower ranked ones on the same object stay untouched.
  EXPECT_EQ(allScene.writes, 0);
  EXPECT_EQ(allRich.text(), "");
  EXPECT_EQ(bothScene.text, expected);
  EXPECT_EQ(bothRich.text(), "");
  EXPECT_EQ(rich.text(), expected);
}

// Does not use the fixture, whose scene would bring a manager. Bare lacks both a text element and
// a manager, NoManager lacks just the manager.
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
  // Without a manager nothing is written, not even a text about a missing key.
  EXPECT_EQ(world.Find("NoManager")->GetComponent<FakeText>()->writes, 0);
  world.Shutdown();
}

}  // namespace
