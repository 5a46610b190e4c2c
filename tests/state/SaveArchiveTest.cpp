// The archive that moves a game between data directories (the desktop's and the browser's): what it
// packs comes back byte for byte, and an archive the game could not start from is refused with its
// reason before anything is written.
#include "state/SaveArchive.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "state/GameData.h"
#include "state/SaveContainer.h"
#include "state/SaveFiles.h"
#include "state/SaveFormatError.h"
#include "state/SaveJson.h"
#include "tests/state/StateFixture.h"

namespace {

// The tests work on files made by the game's own writer. SaveAGame fills the fixture's directory,
// Archive packs it, and WithoutFile and WithFile edit the archive's JSON, whose "files" object
// maps a file name to base64 text.
class SaveArchiveTest : public StateFixture {
 protected:
  // A saved game in the fixture's directory: both files written by the game's own writer.
  void SaveAGame(const std::string& balance) {
    GameData game = GameData::Fresh();
    game.runtime = 90.0f;
    game.SetBalance(PseudoCash(balance));
    VisitorPersister visitors;
    EngineSaveStorage disk(*storage);
    SaveFiles files(disk);
    files.WriteGameData(game);
    files.WriteGameData(game);  // the second write leaves the first as the backup
    files.WriteVisitors(visitors);
    // SaveFiles does not write the variant, so it is written directly. It must be there: an
    // archive without it is refused, as the "no variant" case shows.
    storage->WriteAtomic("currentVariant", "Base/DoublePrice/NewBuyerBehaviour/MoneyCollect");
  }
  std::string Archive() {
    EngineSaveStorage disk(*storage);
    return SaveArchive::Pack(disk);
  }
  static std::string WithoutFile(const std::string& archive, const std::string& name) {
    auto j = nlohmann::json::parse(archive);
    // Erasing a name the archive does not hold does nothing, so a misspelt name would hand back
    // the good archive.
    j["files"].erase(name);
    return j.dump();
  }
  // The archive with one file's contents replaced (or added).
  static std::string WithFile(const std::string& archive, const std::string& name,
                              const std::string& base64) {
    auto j = nlohmann::json::parse(archive);
    // The text is stored as given, not encoded here, so that a case can also plant broken base64.
    j["files"][name] = base64;
    return j.dump();
  }
};

TEST_F(SaveArchiveTest, PackedFilesComeBackByteForByteInAnotherDirectory) {
  // Thirty digits are more than a 64-bit integer or a double can hold, so the comparison at the
  // end shows that no digit was lost.
  SaveAGame("123456789012345678901234567890");
  const std::string archive = Archive();
  const auto files = SaveArchive::Unpack(archive);
  for (const std::string name :
       {"gameData2.pso", "gameData2.pso.bak", "visitorData2.pso", "currentVariant"}) {
    ASSERT_TRUE(files.count(name)) << name;
    EXPECT_EQ(files.at(name), *storage->ReadAll(name)) << name;
  }
  // Into a directory that holds another game: its files are replaced, a backup the archive lacks goes.
  const auto otherDir = dir() / "other";
  engine::Storage other(otherDir);
  // SaveAGame writes the visitors only once, which leaves no visitor backup to pack. This file
  // therefore has no counterpart in the archive.
  other.WriteAtomic("visitorData2.pso.bak", "an older game's visitors");
  EngineSaveStorage target(other);
  SaveArchive::Install(archive, target);
  EXPECT_EQ(*other.ReadAll("gameData2.pso"), *storage->ReadAll("gameData2.pso"));
  EXPECT_FALSE(other.Exists("visitorData2.pso.bak"));
  GameData loaded = GameData::Fresh();
  VisitorPersister visitors;
  SaveFiles reader(target);
  // With UnreadableSave::fail an unreadable file throws instead of falling back to the backup, so
  // the balance must come from the installed game file.
  reader.Load(loaded, visitors, UnreadableSave::fail, engine::FileTime{});
  EXPECT_EQ(loaded.balance().ToString(), "123456789012345678901234567890");
}

TEST_F(SaveArchiveTest, AnArchiveTheGameCannotStartFromIsRefusedAndChangesNothing) {
  SaveAGame("500");
  const std::string good = Archive();
  // The container is whole and only the JSON inside it breaks off, so the refusal has to come from
  // reading the contents.
  const std::string damaged = SaveContainer::Wrap("{\"runtime\": 3, \"_balanceString\": ");
  const std::string newer = SaveContainer::Wrap("{\"runtime\": 3, \"_version\": 999}");
  // Three bytes make 24 bits, cut into four 6-bit indexes, with '=' for absent bytes. "x" is 0x78:
  // v is 0x780000, the indexes are 30 and 0, and the result is "eA==".
  auto b64 = [](const std::string& bytes) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
      // Without the cast, a byte from 0x80 up could be negative as a char and set bits outside its
      // own eight.
      unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
      if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
      if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
      out += a[(v >> 18) & 63];
      out += a[(v >> 12) & 63];
      out += i + 1 < bytes.size() ? a[(v >> 6) & 63] : '=';
      out += i + 2 < bytes.size() ? a[v & 63] : '=';
    }
    return out;
  };
  auto later = nlohmann::json::parse(good);
  later["version"] = 2;
  struct Case {
    const char* what;
    std::string archive;
    const char* reason;  // a part of the message
  };
  // After the first two, each case changes one thing in the good archive. The foreign path carries
  // valid base64, so only its name can be the reason.
  const Case cases[] = {
      {"not JSON", "PK\x03\x04 a zip file", "not a saved game"},
      {"another program's JSON", "{\"files\": {}}", "not a saved game"},
      {"a later archive version", later.dump(), "version"},
      {"a file the game does not use", WithFile(good, "../../etc/passwd", b64("x")), "does not use"},
      {"broken base64", WithFile(good, "gameData2.pso", "not*base64"), "not base64"},
      {"a damaged game file", WithFile(good, "gameData2.pso", b64(damaged)), "gameData2.pso"},
      {"a damaged backup", WithFile(good, "gameData2.pso.bak", b64("garbage")), "gameData2.pso.bak"},
      {"a save of a newer game", WithFile(good, "gameData2.pso", b64(newer)), "999"},
      {"an unknown variant", WithFile(good, "currentVariant", b64("Gold/Rush")), "currentVariant"},
      {"no variant", WithoutFile(good, "currentVariant"), "currentVariant"},
  };
  for (const Case& c : cases) {
    const auto before = *storage->ReadAll("gameData2.pso");
    EngineSaveStorage disk(*storage);
    try {
      SaveArchive::Install(c.archive, disk);
      ADD_FAILURE() << c.what << " was installed";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
    }
    EXPECT_EQ(*storage->ReadAll("gameData2.pso"), before) << c.what;
    // Install deletes a backup the archive lacks, so a refusal must come before deletions as well
    // as before writes.
    EXPECT_TRUE(storage->Exists("gameData2.pso.bak")) << c.what;
  }
}

TEST_F(SaveArchiveTest, ADirectoryWithoutAGameHasNothingToExport) {
  EngineSaveStorage disk(*storage);
  EXPECT_THROW(SaveArchive::Pack(disk), SaveFormatError);
}

}  // namespace
