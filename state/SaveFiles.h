#pragma once
// Loading and writing the two save files, shared by the save component and the save inspector.
//
// Writing keeps the last good file: before a file is replaced, its readable previous contents are
// copied to "<name>.bak", and every write is atomic, so a crash or a full disk never leaves a torn
// save. Loading a file that cannot be read (damaged, not a regular file, a dangling link) moves it
// aside as "<name>.corrupt-<UTC time>" (so the next save does not overwrite it), logs why, and loads
// the backup instead when that is readable, copying it back in place of the file. A missing file with
// a readable backup loads the backup too. A game file whose balance text is not an integer loads with
// balance 0 (the game's rule), and a copy of it as read is kept the same way.
//
// A save written by a newer game (its "_version" above CurrentSaveVersion, in the file or, when the
// file cannot be read, in its backup) is neither loaded nor overwritten: Load throws NewerSaveError
// before it changes anything, and from then on this object writes no file.
//
// One object may be used from the game thread and the save writer's thread at once: loads and
// writes are serialized.

#include <map>
#include <mutex>
#include <optional>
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
  setAside,      // the game: move it aside, log, fall back to the backup
  leaveInPlace,  // the inspector: fall back to the backup as the game would, but change no file
  fail,          // strict: throw SaveFormatError and touch nothing
};

struct LoadReport {
  bool loadedGame = false;            // a game file (or its backup) was read
  bool loadedVisitors = false;        // a visitor file (or its backup) was read
  bool migrated = false;              // the migrations ran
  std::vector<std::string> problems;  // one line per file that could not be read
  std::vector<std::string> notes;     // backups loaded, copies kept: what support should know
};

// Both records as serialized on the game thread, ready to be written on another one.
struct SaveSnapshot {
  std::string gameDataJson;
  std::string visitorsJson;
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
  // Writes both files of a snapshot, the game first; each is tried even when the other failed.
  // Returns one line per file that was not written ("<file>: <why>"), empty when both were.
  std::vector<std::string> Write(const SaveSnapshot& snapshot);
  // Whether what was written is stored for good (SaveStorage::WritesStored).
  std::optional<std::string> WritesStored() const { return _storage.WritesStored(); }

  // Why the save in place comes from a newer game ("gameData2.pso holds save version 72; this game
  // understands versions up to 71 ..."), or nullopt. Reads only: the game asks this before anything
  // touches a file, since a newer game's variant or migrations would otherwise reset the player's game.
  std::optional<std::string> NewerSaveProblem() const;

  // The JSON text held by a file's contents; throws SaveFormatError for anything but the container.
  static std::string ReadJson(const std::string& bytes);

 private:
  void WriteKeepingBackup(const std::string& name, const std::string& json);
  template <class Record, class Apply>
  bool LoadOne(const std::string& name, Record& record, Apply apply, UnreadableSave onUnreadable,
               engine::FileTime now, LoadReport& report);
  std::string SetAside(const std::string& name, engine::FileTime now);
  std::string AsideName(const std::string& name, engine::FileTime now) const;

  std::optional<std::string> FindNewer() const;

  SaveStorage& _storage;
  mutable std::mutex _mutex;
  SaveFileNames _names;
  std::map<std::string, std::string> _knownGood;  // file name -> contents known to be readable
  bool _newerSave = false;                        // a newer game's save was found: write nothing
};

using engine::CompactUtcStamp;
