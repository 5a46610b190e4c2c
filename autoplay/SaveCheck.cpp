/*
 * Loads the saved game into a scratch record and compares it with the live one, returning the
 * first difference as a line of text. The loader reads through a storage object that passes reads
 * to the directory and throws on every write, move or delete. The load result is judged before any
 * value is compared, because the scratch record starts out as a fresh game and would otherwise be
 * mistaken for saved data.
 */
#include "autoplay/SaveCheck.h"

#include <system_error>

#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "state/GameData.h"
#include "state/SaveFiles.h"
#include "state/SaveFormatError.h"
#include "state/SaveStorage.h"
#include "state/VisitorPersister.h"

namespace autoplay {

namespace {

namespace fs = std::filesystem;

// The data directory, read only: any attempt to change it is an error of the check itself.
class ReadOnlySaveStorage final : public SaveStorage {
 public:
  explicit ReadOnlySaveStorage(fs::path dir) : _dir(std::move(dir)) {}
  bool Exists(std::string_view name) const override {
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling link still counts as existing; a
    // failed query counts as absent.
    return fs::exists(fs::symlink_status(_dir / name, ec));
  }
  std::optional<std::string> ReadAll(std::string_view name) const override {
    try {
      return engine::ReadRegularFile(_dir / name, engine::MaxDataFileBytes);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  // ReadAll drops the reason for a failure, so the read is repeated here just to obtain its
  // message.
  std::string WhyUnreadable(std::string_view name) const override {
    try {
      engine::ReadRegularFile(_dir / name, engine::MaxDataFileBytes);
    } catch (const std::exception& e) {
      return e.what();
    }
    // Reached only if the repeated read succeeds, for instance when the file became readable in
    // between.
    return "the file cannot be read";
  }
  void WriteAtomic(std::string_view name, std::string_view) override { Refuse(name); }
  void Move(std::string_view from, std::string_view) override { Refuse(from); }
  void Delete(std::string_view name) override { Refuse(name); }

 private:
  [[noreturn]] static void Refuse(std::string_view name) {
    throw engine::StorageError("the save check must not change " + std::string(name));
  }
  fs::path _dir;
};

}  // namespace

std::string CheckSavedGame(const fs::path& dataDirectory, const GameData& live) {
  ReadOnlySaveStorage storage(dataDirectory);
  SaveFiles files(storage);
  GameData loaded = GameData::Fresh();
  VisitorPersister visitors;
  LoadReport report;
  try {
    report = files.Load(loaded, visitors, UnreadableSave::fail, engine::FileTime());
  } catch (const SaveFormatError& e) {
    // Handlers are tried in order, so the specific one has to precede the general one.
    return std::string("a save file does not load: ") + e.what();
  } catch (const std::exception& e) {
    return std::string("the save files could not be read: ") + e.what();
  }
  if (!report.loadedGame) return files.names().gameDataFile + " is missing";
  if (!report.loadedVisitors) return files.names().visitorDataFile + " is missing";
  if (!report.problems.empty()) return "a save file does not load: " + report.problems.front();
  // Notes fail the check even when both files were loaded.
  if (!report.notes.empty()) return "the save loads only with help: " + report.notes.front();
  if (loaded.balance() != live.balance())
    return "the saved balance " + loaded.balance().ToString() + " is not the game's " +
           live.balance().ToString();
  // Equal sizes are required before the loop below, which uses one index for both lists.
  if (loaded.buildingSlots().size() != live.buildingSlots().size())
    return "the save holds " + std::to_string(loaded.buildingSlots().size()) + " slots, the game " +
           std::to_string(live.buildingSlots().size());
  for (std::size_t i = 0; i < live.buildingSlots().size(); ++i) {
    const BuildingData& a = loaded.buildingSlots()[i];
    const BuildingData& b = live.buildingSlots()[i];
    // Slots are matched by position: level 3 saved in slot 2 against a live level 4 is reported as
    // slot 2.
    if (a.type != b.type || a.upgradeLevel != b.upgradeLevel || !(a.upgradeLevels == b.upgradeLevels))
      return "slot " + std::to_string(i) + " is saved as " + a.ToString() + ", the game has " + b.ToString();
  }
  if (loaded.supplierUpgradeLevel() != live.supplierUpgradeLevel())
    return "the saved supplier level " + std::to_string(loaded.supplierUpgradeLevel()) +
           " is not the game's " + std::to_string(live.supplierUpgradeLevel());
  return {};
}

}  // namespace autoplay
