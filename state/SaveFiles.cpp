#include "state/SaveFiles.h"

#include "platform/core/Log.h"
#include "state/Migrations.h"
#include "state/SaveContainer.h"
#include "state/SaveJson.h"
#include "state/SaveLimits.h"

std::string SaveFiles::ReadJson(const std::string& bytes) {
  return SaveContainer::Unwrap(bytes);
}

std::optional<std::string> SaveFiles::FindNewer() const {
  for (const std::string* name : {&_names.gameDataFile, &_names.visitorDataFile}) {
    // The file the loader would read: the file itself, or its backup when the file cannot be read.
    for (const std::string& file : {*name, *name + BackupSuffix}) {
      if (!_storage.Exists(file)) continue;
      std::optional<SaveJson::SavedVersion> version;
      try {
        const std::optional<std::string> bytes = _storage.ReadAll(file);
        if (!bytes) continue;
        version = SaveJson::VersionOf(ReadJson(*bytes));
      } catch (const SaveFormatError&) {
        continue;  // unreadable: the loader falls back to the backup, so look at that
      }
      if (version && version->value > CurrentSaveVersion)
        return file + " holds save version " + version->text + ", but this game understands versions up to " +
               std::to_string(CurrentSaveVersion) +
               "; it was written by a newer version of the game. Nothing was loaded or written: "
               "start the newer version, or move the save files away to start a new game";
      break;  // the file was read: its backup is not used
    }
  }
  return std::nullopt;
}

std::optional<std::string> SaveFiles::NewerSaveProblem() const {
  std::lock_guard lock(_mutex);
  return FindNewer();
}

// Two files set aside with the same stamp must not share a name: the first gets the plain name,
// the next one "-2", then "-3".
std::string SaveFiles::AsideName(const std::string& name, engine::FileTime now) const {
  const std::string base = name + ".corrupt-" + engine::CompactUtcStamp(now);
  std::string target = base;
  for (int n = 2; _storage.Exists(target); ++n)
    target = base + "-" + std::to_string(n);
  return target;
}

// Returns the name under which the contents can now be found. When the move fails that is still
// the original name, so the caller's "kept as" message stays true and loading goes on to the
// backup.
std::string SaveFiles::SetAside(const std::string& name, engine::FileTime now) {
  std::string target = AsideName(name, now);
  try {
    _storage.Move(name, target);
  } catch (const std::exception& e) {
    engine::Log::Error("cannot move the unreadable save " + name + " aside: " + e.what());
    return name;
  }
  return target;
}

// Tries the file, then its backup, and returns whether either filled the record. False means that
// neither exists or, outside strict mode, that neither could be read; the record is then
// unchanged. Only setAside changes files or _knownGood.
template <class Record, class Apply>
bool SaveFiles::LoadOne(const std::string& name, Record& record, Apply apply, UnreadableSave onUnreadable,
                        engine::FileTime now, LoadReport& report) {
  const std::string backup = name + BackupSuffix;
  const bool present = _storage.Exists(name);  // anything at the name, a dangling link too
  if (!present && !_storage.Exists(backup)) return false;
  const bool changeFiles = onUnreadable == UnreadableSave::setAside;

  // Reads into a copy, so a file that fails half-way leaves the record as it was.
  std::string loaded;
  std::vector<std::string> warnings;
  auto attempt = [&](const std::string& file, std::string& why) {
    std::optional<std::string> bytes = _storage.ReadAll(file);
    if (!bytes) {
      why = _storage.WhyUnreadable(file);
      return false;
    }
    try {
      Record copy = record;
      // An attempt can record a warning and still fail later, for instance in SaveLimits::Check.
      // Clearing here keeps that warning from being reported against the backup.
      warnings.clear();
      apply(ReadJson(*bytes), copy, warnings);
      record = std::move(copy);
      loaded = std::move(*bytes);
      if (file == name && changeFiles) _knownGood[name] = loaded;
      return true;
    } catch (const SaveFormatError& e) {
      why = e.what();
    } catch (const CashFormatError& e) {
      why = std::string("a cash value is not an integer: ") + e.what();
    }
    return false;
  };
  // A file that loaded but holds a value the game replaces (the balance read as 0): keep a copy of it
  // as read, since the next save overwrites it.
  auto keepCopyIfRepaired = [&](const std::string& file) {
    for (const std::string& w : warnings) {
      std::string line = file + ": " + w;
      if (changeFiles) {
        const std::string copy = AsideName(file, now);
        try {
          _storage.WriteAtomic(copy, loaded);
          line += "; the file as read is kept as " + copy;
        } catch (const std::exception& e) {
          line += std::string("; no copy could be kept: ") + e.what();
        }
      }
      engine::Log::Error(line);
      report.notes.push_back(line);
    }
  };

  std::string why;
  if (present) {
    if (attempt(name, why)) {
      keepCopyIfRepaired(name);
      return true;
    }
    if (onUnreadable == UnreadableSave::fail) throw SaveFormatError(name + ": " + why);
    if (changeFiles) {
      // Must come before the backup is written back under this name below, which would otherwise
      // replace the unreadable contents.
      const std::string aside = SetAside(name, now);
      engine::Log::Error("save file " + name + " cannot be read (" + why + "); kept as " + aside);
    }
    report.problems.push_back(name + ": " + why);
  }

  if (!_storage.Exists(backup)) return false;
  if (attempt(backup, why)) {
    const std::string line =
        "loaded the backup " + backup + " in place of " + name + (present ? "" : ", which is missing");
    engine::Log::Warning(line);
    report.notes.push_back(line);
    // Needs the bytes in `loaded`, so it must run before they are moved into _knownGood.
    keepCopyIfRepaired(backup);
    // Put it back in place at once, so the game file is there again even if the game dies before
    // its next save.
    if (changeFiles) {
      try {
        _storage.WriteAtomic(name, loaded);
        _knownGood[name] = std::move(loaded);
      } catch (const std::exception& e) {
        engine::Log::Error("cannot restore " + name + " from its backup: " + e.what());
      }
    }
    return true;
  }
  if (onUnreadable == UnreadableSave::fail) throw SaveFormatError(backup + ": " + why);
  if (changeFiles) {
    const std::string backupAside = SetAside(backup, now);
    engine::Log::Error("backup " + backup + " cannot be read either (" + why + "); kept as " + backupAside);
  }
  report.problems.push_back(backup + ": " + why);
  return false;
}

LoadReport SaveFiles::Load(GameData& gameData, VisitorPersister& visitors, UnreadableSave onUnreadable,
                           engine::FileTime now) {
  std::lock_guard lock(_mutex);
  if (std::optional<std::string> newer = FindNewer()) {
    _newerSave = true;
    throw NewerSaveError(*newer);
  }
  LoadReport report;
  report.loadedGame = LoadOne(
      _names.gameDataFile, gameData,
      [](const std::string& json, GameData& g, std::vector<std::string>& warnings) {
        SaveJson::Overwrite(json, g);
        if (!g.Recover())
          warnings.push_back("the balance text \"" + g.balanceString() +
                             "\" is not an integer, so the balance reads as 0");
        SaveLimits::Check(g);
      },
      onUnreadable, now, report);
  if (!report.loadedGame) {
    try {
      gameData.Recover();
    } catch (const CashFormatError& e) {
      engine::Log::Error(std::string("the game record holds a cash value that is not an integer: ") +
                         e.what());
    }
  }
  report.loadedVisitors = LoadOne(
      _names.visitorDataFile, visitors,
      [](const std::string& json, VisitorPersister& v, std::vector<std::string>&) {
        SaveJson::Overwrite(json, v);
      },
      onUnreadable, now, report);
  if (report.loadedVisitors || report.loadedGame) {
    Migrations::Migrate(gameData, visitors);
    report.migrated = true;
  }
  return report;
}

void SaveFiles::WriteKeepingBackup(const std::string& name, const std::string& json) {
  if (_newerSave)
    throw engine::StorageError(name +
                               " was not written: the save in place comes from a newer version of the game");
  const std::string backup = name + BackupSuffix;
  if (_storage.Exists(name)) {
    // Only a readable file becomes the backup; an unreadable one must not replace a good backup.
    if (std::optional<std::string> old = _storage.ReadAll(name)) {
      // What this object wrote or loaded last is known to be good; anything else is checked.
      bool good = _knownGood.count(name) != 0 && _knownGood[name] == *old;
      if (!good) {
        try {
          good = SaveJson::IsObject(SaveContainer::Unwrap(*old));
        } catch (const SaveFormatError&) {
        }
      }
      if (good) {
        try {
          _storage.WriteAtomic(backup, *old);
        } catch (const std::exception& e) {
          engine::Log::Warning("cannot keep the backup " + backup + ": " + e.what());
        }
      }
    }
  }
  // A backup found without its file stays: it is the game this file was loaded from (a variant reset
  // moves backups aside with their files).
  std::string bytes = SaveContainer::Wrap(json);
  _storage.WriteAtomic(name, bytes);
  _knownGood[name] = std::move(bytes);
}

// Serializing comes before the lock, so the mutex is held only for the file work.
void SaveFiles::WriteGameData(const GameData& gameData) {
  const std::string json = SaveJson::Write(gameData);
  std::lock_guard lock(_mutex);
  WriteKeepingBackup(_names.gameDataFile, json);
}

void SaveFiles::WriteVisitors(const VisitorPersister& visitors) {
  const std::string json = SaveJson::Write(visitors);
  std::lock_guard lock(_mutex);
  WriteKeepingBackup(_names.visitorDataFile, json);
}

std::vector<std::string> SaveFiles::Write(const SaveSnapshot& snapshot) {
  std::lock_guard lock(_mutex);
  std::vector<std::string> failures;
  for (const auto& [name, json] : {std::pair{&_names.gameDataFile, &snapshot.gameDataJson},
                                   std::pair{&_names.visitorDataFile, &snapshot.visitorsJson}}) {
    try {
      WriteKeepingBackup(*name, *json);
    } catch (const std::exception& e) {
      failures.push_back(*name + ": " + e.what());
    }
  }
  return failures;
}
