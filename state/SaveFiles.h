#pragma once
// Loading and writing the two save files, shared by the save component and the save inspector.
//
// Writing keeps the last good file: before a file is replaced, its readable previous contents are
// copied to "<name>.bak", and every write is atomic, so a crash or a full disk never leaves a torn
// save. Loading a file that cannot be read moves it aside as "<name>.corrupt-<UTC time>" (so the
// next save does not overwrite it), logs why, and loads the backup instead when that is readable,
// copying it back in place of the file.

#include <map>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "state/GameData.h"
#include "state/SaveStorage.h"
#include "state/VisitorPersister.h"

struct SaveFileNames {
  std::string gameDataFile = "gameData2.pso";
  std::string visitorDataFile = "visitorData2.pso";
};

inline constexpr const char* BackupSuffix = ".bak";

// What happens to a file that cannot be read.
enum class UnreadableSave {
  setAside,  // the game: move it aside, log, fall back to the backup
  fail,      // the inspector: throw SaveFormatError and touch nothing
};

struct LoadReport {
  bool loadedGame = false;            // a game file (or its backup) was read
  bool loadedVisitors = false;        // a visitor file (or its backup) was read
  bool migrated = false;              // the migrations ran
  std::vector<std::string> problems;  // one line per file that could not be read
};

class SaveFiles {
 public:
  SaveFiles(SaveStorage& storage, SaveFileNames names = {}) : _storage(storage), _names(std::move(names)) {}

  const SaveFileNames& names() const { return _names; }

  // Load: overwrite the record from the game file, Recover it (whether or not a file was read),
  // overwrite the visitor list from the visitor file, then run the migrations if either file was read.
  // `now` names set-aside files.
  LoadReport Load(GameData& gameData, VisitorPersister& visitors, UnreadableSave onUnreadable,
                  engine::FileTime now);

  // Writes one file from a record's JSON, keeping the previous good contents as the backup.
  // Throws engine::StorageError when the new contents could not be written (the old file stays).
  void WriteGameData(const GameData& gameData);
  void WriteVisitors(const VisitorPersister& visitors);

  // The JSON text held by a file's contents; throws SaveFormatError for anything but the container.
  static std::string ReadJson(const std::string& bytes);

 private:
  void WriteKeepingBackup(const std::string& name, const std::string& json);
  template <class Record, class Apply>
  bool LoadOne(const std::string& name, Record& record, Apply apply, UnreadableSave onUnreadable,
               engine::FileTime now, LoadReport& report);
  std::string SetAside(const std::string& name, engine::FileTime now);

  SaveStorage& _storage;
  SaveFileNames _names;
  std::map<std::string, std::string> _knownGood;  // file name -> contents known to be readable
};

// "20261223T041500Z" for a UTC file time.
std::string CompactUtcStamp(engine::FileTime t);
