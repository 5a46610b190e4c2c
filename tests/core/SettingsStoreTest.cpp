// The settings as the player's store: rules refuse unknown values wherever they come from, and a
// change made in the game is written back atomically without losing anything of the file.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Settings.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh directory and the path of a settings file that does not exist until
// Write is called. The helpers go straight to the disk, so a test can change the file behind the
// back of a loaded Settings object.
class SettingsStoreTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time apart. Removing the directory
  // first clears what an earlier process with the same id may have left.
  SettingsStoreTest()
      : dir(fs::temp_directory_path() / ("bazaar-settings-store-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "settings.json";
  }
  ~SettingsStoreTest() override { fs::remove_all(dir); }

  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next line reads it. Binary mode keeps them exactly as given.
  void Write(const std::string& text) { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; }
  // Returns the raw bytes, so tests can compare layout as well as content. A missing file and an
  // empty one both come back as "".
  std::string Read() const {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Declares the two rules the tests rely on. Tests call it after loading, and a bad value already
  // present is then reported by Validate.
  static void Declare(engine::Settings& s) {
    s.DeclareChoice("notation", {"letters", "scientific"});
    s.DeclareBool("fullscreen");
  }

  fs::path dir, file;
};

TEST_F(SettingsStoreTest, AValueOutsideItsRuleIsRefusedWithKeyValueAndChoices) {
  struct Case {
    std::string fileText;
    std::vector<std::string> assignments;
    std::string expected;  // "" when accepted
  };
  const std::vector<Case> cases = {
      {R"({"notation": "scientific", "fullscreen": true})", {}, ""},
      {R"({"notation": "letters"})", {"fullscreen=false"}, ""},
      {R"({"notation": "sci"})",
       {},
       "setting 'notation' cannot be 'sci' (allowed: letters, scientific) in '" +
           (dir / "settings.json").string() + "'"},
      {R"({"fullscreen": 1})", {}, "setting 'fullscreen' cannot be '1' (allowed: true, false)"},
      {R"({"fullscreen": "yes"})", {}, "setting 'fullscreen' cannot be 'yes'"},
      {R"({"notation": "letters"})",
       {"notation=Letters"},
       "--set: setting 'notation' cannot be 'Letters' (allowed: letters, scientific)"},
      {R"({"secret": "x", "other": [1]})", {}, "LOAD"},  // not a flat object: refused by the reader
  };
  for (const Case& c : cases) {
    Write(c.fileText);
    // Loading, overriding and validating share one try block, so a refusal at any of these stages
    // reaches the same handler.
    try {
      engine::Settings s = engine::Settings::LoadFile(file);
      // Assignments come after the file and replace its values, so "notation=Letters" is refused
      // although the file holds the valid "letters". The match is case-sensitive.
      for (const std::string& a : c.assignments)
        s.SetFromAssignment(a);
      Declare(s);
      s.Validate();
      // Reaching this line means the settings were accepted, which fails for any case that
      // expected a refusal.
      EXPECT_EQ(c.expected, "") << c.fileText;
    } catch (const engine::SettingsError& e) {
      if (c.expected == "LOAD") continue;
      // This check is needed because searching for an empty string always succeeds, so the next
      // line alone would let an unexpected refusal pass.
      EXPECT_NE(c.expected, "") << c.fileText << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST_F(SettingsStoreTest, AChangeIsWrittenBackKeepingEveryOtherKeyAndTheFilesAccess) {
  Write(
      "{\n  \"serverAddress\": \"https://a.example\",\n  \"secret\": \"s3cr3t\",\n  \"notation\": "
      "\"letters\",\n"
      "  \"telemetryConnectTimeoutMs\": 700,\n  \"custom\": \"kept\"\n}\n");
  ::chmod(file.c_str(), 0600);
  engine::Settings s = engine::Settings::LoadFile(file);
  // The override lives in memory only. The comparison of the file below still expects the stored
  // address, so writing back must not dump all current values.
  s.SetFromAssignment("serverAddress=http://127.0.0.1:1");  // for this run only
  Declare(s);
  s.Validate();
  std::vector<std::string> raised;
  // The subscription is kept in a variable so that the handler stays registered through both
  // changes.
  const auto subscription = s.onChanged().Subscribe([&](const std::string& key) { raised.push_back(key); });

  // An empty result means the change was also stored; otherwise the text says why the file was not
  // written.
  EXPECT_EQ(s.Change("notation", "scientific"), "");
  EXPECT_EQ(s.ChangeBool("fullscreen", true), "");
  EXPECT_EQ(raised, (std::vector<std::string>{"notation", "fullscreen"}));
  EXPECT_EQ(s.Get("notation"), "scientific");

  // The ordered parser keeps the keys as they stand in the file, so the comparison also proves
  // that "notation" kept its place and the new "fullscreen" went to the end.
  const auto doc = nlohmann::ordered_json::parse(Read());
  EXPECT_EQ(doc.dump(), R"({"serverAddress":"https://a.example","secret":"s3cr3t","notation":"scientific",)"
                        R"("telemetryConnectTimeoutMs":700,"custom":"kept","fullscreen":true})");
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // Replacing a file through a temporary one creates a new file with default access, so the old
  // mode has to be carried over. The mask drops the file type bits.
  EXPECT_EQ(info.st_mode & 0777, 0600u);  // the secret stays the owner's
  EXPECT_FALSE(fs::exists(dir / "settings.json.tmp"));
  // The stored file reads back as the run's choices.
  engine::Settings again = engine::Settings::LoadFile(file);
  Declare(again);
  EXPECT_NO_THROW(again.Validate());
  EXPECT_TRUE(again.GetBool("fullscreen", false));
}

// Two kinds of failure behave differently. A value outside its rule throws and changes nothing,
// while a file that cannot be updated gives a returned message and the new value still holds in
// memory.
TEST_F(SettingsStoreTest, ARefusedChangeAndAFileDamagedMeanwhileLoseNothing) {
  Write(R"({"notation": "letters"})");
  engine::Settings s = engine::Settings::LoadFile(file);
  Declare(s);
  int raised = 0;
  const auto subscription = s.onChanged().Subscribe([&](const std::string&) { ++raised; });

  try {
    s.Change("notation", "roman");
    ADD_FAILURE() << "accepted";
  } catch (const engine::SettingsError& e) {
    EXPECT_NE(std::string(e.what()).find("'roman' (allowed: letters, scientific)"), std::string::npos);
  }
  EXPECT_EQ(s.Get("notation"), "letters");
  EXPECT_EQ(raised, 0);
  // Comparing the bytes shows that the refused change did not even reformat the file.
  EXPECT_EQ(Read(), R"({"notation": "letters"})");

  // The user broke the file while the game ran: it is not replaced, and the change holds for the run.
  for (const std::string& damaged : {std::string("{\"notation\": \"letters\""), std::string("[1, 2]")}) {
    Write(damaged);
    const std::string failure = s.Change("notation", "scientific");
    EXPECT_NE(failure.find(file.string()), std::string::npos) << failure;
    EXPECT_NE(failure.find("left as it is"), std::string::npos) << failure;
    EXPECT_EQ(Read(), damaged);
    EXPECT_EQ(s.Get("notation"), "scientific");
    // Puts the value back so the second pass makes a real change again. Set raises no event: the
    // total of 2 below comes from the two Change calls alone.
    s.Set("notation", "letters");
  }
  EXPECT_EQ(raised, 2);

  // No file yet: the first change creates it.
  fs::remove(file);
  // Only the changed key goes into the new file; "notation", though set in memory, is not added.
  EXPECT_EQ(s.ChangeBool("fullscreen", false), "");
  EXPECT_EQ(nlohmann::json::parse(Read()), nlohmann::json::parse(R"({"fullscreen": false})"));
  // Settings that came from no file (tools, tests) change in memory only.
  engine::Settings memory;
  Declare(memory);
  EXPECT_EQ(memory.Change("notation", "scientific"), "");
  EXPECT_EQ(memory.Get("notation"), "scientific");
}

TEST_F(SettingsStoreTest, KeysTheGameDoesNotChangeKeepTheirWrittenText) {
  // Each value would be altered by parsing and printing it again: the big integer exceeds 64 bits,
  // 1.0e-400 underflows to zero in a double, and the escapes could be respelled. The "]}" inside a
  // string would mislead a scan that counts brackets without regard to quotes.
  const std::string others =
      "\"big\": 123456789012345678901234567890,\n  \"tiny\": 1.0e-400,\n  \"name\": \"caf\\u00e9 \\\"x\\\"\","
      "\n  \"list\": [1.50, {\"a\": \"]}\"}]";
  Write(R"({"notation": "letters"})");
  engine::Settings s = engine::Settings::LoadFile(file);
  Declare(s);
  // Written by the user while the game runs, the list included (the game itself reads only values).
  Write("{\"notation\":\"letters\",\n  " + others + "}");
  EXPECT_EQ(s.Change("notation", "scientific"), "");
  // The members are laid out one per line with two spaces of indent, but the text of each value is
  // copied unchanged. The other keys are already written in that layout, so they must match byte
  // for byte.
  EXPECT_EQ(Read(), "{\n  \"notation\": \"scientific\",\n  " + others + "\n}\n");
  EXPECT_EQ(s.ChangeBool("fullscreen", true), "");
  EXPECT_EQ(Read(), "{\n  \"notation\": \"scientific\",\n  " + others + ",\n  \"fullscreen\": true\n}\n");
}

TEST_F(SettingsStoreTest, DeepOrHugeFilesAreRefusedAtStartAndLeftAloneLater) {
  const std::string deep = "{\"x\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}";
  // The padding alone is 1048576 bytes and the 11 characters around it push the file over the
  // limit.
  const std::string huge = "{\"pad\": \"" + std::string(1u << 20, 'p') + "\"}";
  for (const auto& [text, expected] : {std::pair{deep, std::string("nests deeper than 64 levels")},
                                       std::pair{huge, std::string("larger than 1048576 bytes")}}) {
    Write(text);
    try {
      engine::Settings::LoadFile(file);
      ADD_FAILURE() << "accepted " << expected;
    } catch (const engine::SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    // Edited in while the game runs: the change holds for the run, the file stays as it is.
    Write(R"({"notation": "letters"})");
    // Loading needs a good file, since the bad one would throw here. It is swapped in afterwards,
    // so that Change is the call that meets it.
    engine::Settings s = engine::Settings::LoadFile(file);
    Declare(s);
    Write(text);
    // Change reads the file again before writing, and reports the same limits by its return value
    // instead of an exception.
    const std::string failure = s.Change("notation", "scientific");
    EXPECT_NE(failure.find(expected), std::string::npos) << failure;
    EXPECT_EQ(Read(), text);
    EXPECT_EQ(s.Get("notation"), "scientific");
  }
}

}  // namespace
