// The manager, the general locale listener and the locale library in a running world.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "localization/LocaleDirectory.h"
#include "localization/LocaleLibrary.h"
#include "localization/LocalizationManager.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "state/ChannelListeners.h"

namespace {

// Runs the manager, the locale listener and the locale library together, in small scenes and on
// locale folders written for the test. A LocaleLibrary holds the loaded tables and the requested
// code, Configure hands them to a LocalizationManager, and other components reach that manager
// through Instance(). In a world the engine drives the life cycle; tests without one call Awake
// after Configure and OnDestroy at the end. The channel carries locale changes from the manager to
// the listeners.
constexpr float kFrame = 1.0f / 30.0f;

// Reads a text during its own start, as the scene's texts do.
class StartReader : public engine::Component {
 public:
  std::string text;
  // Instance() is used without a null check, so a scene with this reader needs a manager by the
  // time the start steps run.
  void Start() override { text = LocalizationManager::Instance()->Get("manager.buttonsDefault"); }
};

class LocalizationComponentsTest : public ::testing::Test {
 protected:
  // The worlds are locals of the test bodies and are gone by now; clearing the registry keeps an
  // instance from reaching the next test.
  void TearDown() override { engine::InstanceRegistry::ResetAll(); }

  LocaleLibrary GermanLibrary() {
    LocaleLibrary library;
    LocalizationData german;
    german.managerEntries = {{"buttonsDefault", "LOS", {}}};
    // Adds the defaults behind the one German entry. It has to run before the copy below, because
    // the shared table is const and can no longer be filled.
    german.Load();
    library.locales.push_back({"de", std::make_shared<const LocalizationData>(german)});
    return library;
  }

  engine::FakeWallClock wall;
  LocaleChangeEvent channel;  // outlives the world, as the shared channel does
};

TEST_F(LocalizationComponentsTest, ManagerIsTheInstanceFromCreationUntilRemoval) {
  engine::World world(wall);
  LocaleLibrary library = GermanLibrary();
  library.requestedLocale = "de";
  // The scene function runs inside LoadScene and uses library by reference, so library must still
  // exist then.
  world.RegisterScene("Scene", [&](engine::World& w) {
    w.CreateObject("Reader").AddComponent<StartReader>();
    auto& manager = w.CreateObject("Localization").AddComponent<LocalizationManager>();
    library.Configure(manager);
    manager.onLocaleChanged = &channel;
  });
  world.LoadScene("Scene");
  LocalizationManager* manager = LocalizationManager::Instance();
  ASSERT_NE(manager, nullptr);
  // No frame has been stepped yet: the requested locale is taken over while the scene loads.
  EXPECT_EQ(manager->currentLocale(), std::optional<std::string>("de"));
  world.Step(kFrame);
  // Created after the reader, yet loaded before any start step.
  EXPECT_EQ(world.FindObjectOfType<StartReader>()->text, "LOS");

  world.Destroy(*world.Find("Localization"));
  // The removal is checked one step after Destroy, the point by which Instance() must be null
  // again.
  world.Step(kFrame);
  EXPECT_EQ(LocalizationManager::Instance(), nullptr);
}

TEST_F(LocalizationComponentsTest, UnavailableRequestedLocaleKeepsTheDefaultTable) {
  LocaleLibrary library = GermanLibrary();
  library.requestedLocale = "fr";
  LocalizationManager manager;
  library.Configure(manager);
  manager.Awake();
  // The library has no "fr", so the code is not kept as the current locale either; it stays unset.
  EXPECT_FALSE(manager.currentLocale().has_value());
  EXPECT_EQ(manager.Get("manager.buttonsDefault"), "BOOST");
  manager.OnDestroy();
}

TEST_F(LocalizationComponentsTest, ListenerRespondsOnlyWhileEnabled) {
  engine::World world(wall);
  LocaleLibrary library = GermanLibrary();
  int responses = 0;
  LocaleChangeEventListener* listener = nullptr;
  world.RegisterScene("Scene", [&](engine::World& w) {
    auto& manager = w.CreateObject("Localization").AddComponent<LocalizationManager>();
    library.Configure(manager);
    manager.onLocaleChanged = &channel;
    listener = &w.CreateObject("Dialog").AddComponent<LocaleChangeEventListener>(&channel);
    listener->response.AddListener([&] { ++responses; });
    // Adding 10 here and 1 above makes the sum show who ran: 11 means both responses ran once, 22
    // that both ran twice.
    listener->response.AddListener([&] { responses += 10; });
  });
  world.LoadScene("Scene");
  world.Step(kFrame);

  LocalizationManager::Instance()->SetCurrentLocale("de");
  EXPECT_EQ(responses, 11);
  world.Find("Dialog")->SetActive(false);  // hidden dialogs receive nothing
  LocalizationManager::Instance()->SetCurrentLocale(std::nullopt);
  EXPECT_EQ(responses, 11);
  world.Find("Dialog")->SetActive(true);
  // The locale was unset while the dialog was hidden, so "de" is a real change again. The total of
  // 22 also shows that the missed change is not replayed on showing, which would have given 33.
  LocalizationManager::Instance()->SetCurrentLocale("de");
  EXPECT_EQ(responses, 22);
  world.Shutdown();
  // The channel outlives the world, so a listener left registered after the shutdown would be a
  // dangling pointer.
  EXPECT_EQ(channel.ListenerCount(), 0u);
}

TEST_F(LocalizationComponentsTest, LibraryReadsTheLocaleFolderOfTheSettings) {
  // The process id keeps test runs at the same time out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("bazaar-locale-library-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // library reads it.
  std::ofstream(folder / "nl.json") << R"({"hudEntries": [{"Key": "cash", "Value": "Geld"}]})";
  std::ofstream(folder / "fr.json") << R"({"hudEntries": [{"Key": "cash", "Value": )";  // malformed: left out
  std::ofstream(folder / "de.json") << R"({"hudEntries": [{"Key": "cash", "Value": "Bargeld"}]})";
  std::ofstream(folder / "notes.txt") << "not a locale";

  engine::Settings settings;
  settings.Set(LocaleLibrary::DirectorySetting, folder.string());
  settings.Set(LocaleLibrary::LocaleSetting, "nl");
  LocaleLibrary library = LocaleLibrary::FromSettings(&settings);
  // The codes are the file names without .json, in order of code although nl was written first.
  EXPECT_EQ(library.Codes(), "de, nl");
  EXPECT_EQ(library.requestedLocale, std::optional<std::string>("nl"));

  LocalizationManager manager;
  library.Configure(manager);
  manager.Awake();
  EXPECT_EQ(manager.Get("hud.cash"), "Geld");
  // nl.json has no idleCash, so the built-in English text fills the gap.
  EXPECT_EQ(manager.Get("hud.idleCash"), "Idle Cash");
  manager.OnDestroy();
  // A failed EXPECT does not end the test, so the folder is removed in that case too.
  std::filesystem::remove_all(folder);
}

TEST_F(LocalizationComponentsTest, TheLanguageListNamesEachLocaleInItsOwnLanguage) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("bazaar-language-list-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "fr.json")
      << R"({"bazaarEntries": [{"Key": "language.name", "Value": "Français"}]})";
  std::ofstream(folder / "nl.json") << R"({"hudEntries": [{"Key": "cash", "Value": "Geld"}]})";  // names none
  engine::Settings settings;
  settings.Set(LocaleLibrary::DirectorySetting, folder.string());
  const LocaleLibrary library = LocaleLibrary::FromSettings(&settings);

  // The built-in English comes first even without an en.json.
  EXPECT_EQ(library.SelectableCodes(), (std::vector<std::string>{"en", "fr", "nl"}));
  EXPECT_EQ(library.LanguageName("en"), "English");
  EXPECT_EQ(library.LanguageName("fr"), "Français");
  EXPECT_EQ(library.LanguageName("nl"), "nl");  // not "English", which its table fell back to

  LocalizationManager manager;
  library.Configure(manager);
  manager.Awake();
  EXPECT_TRUE(library.Select(manager, "nl"));
  EXPECT_EQ(manager.Get("hud.cash"), "Geld");
  // The folder holds no en.json, yet "en" is accepted: Select returns true and unsets the locale,
  // which brings back the built-in table.
  EXPECT_TRUE(library.Select(manager, "en"));
  EXPECT_EQ(manager.currentLocale(), std::nullopt);  // the built-in table
  EXPECT_EQ(manager.Get("hud.cash"), "Cash");
  EXPECT_FALSE(library.Select(manager, "xx"));
  EXPECT_EQ(manager.currentLocale(), std::nullopt);
  manager.OnDestroy();
  std::filesystem::remove_all(folder);

  // The shipped German file names itself.
  const LocaleLibrary shipped = LocaleLibrary::FromSettings(nullptr);
  EXPECT_EQ(shipped.LanguageName("de"), "Deutsch");
}

TEST_F(LocalizationComponentsTest, ShippedLocalesLoadCleanly) {
  std::vector<std::string> problems;
  auto locales = LocaleDirectory::Load(LocaleLibrary::DefaultDirectory(),
                                       [&](const std::string& line) { problems.push_back(line); });
  // The streamed part is evaluated only when the check fails, so front() is never called on an
  // empty list. The ASSERT below protects the later front() in the same way.
  EXPECT_TRUE(problems.empty()) << problems.front();
  ASSERT_FALSE(locales.empty());
  EXPECT_EQ(locales.front().locale, "de");
}

}  // namespace
