#include "state/SaveFiles.h"

#include <cstdio>
#include <ctime>

#include "platform/core/Log.h"
#include "state/Migrations.h"
#include "state/SaveContainer.h"
#include "state/SaveJson.h"
#include "state/SaveLimits.h"

std::string CompactUtcStamp(engine::FileTime t) {
  const std::int64_t ms = t.ToUnixMilliseconds();
  const std::int64_t unixSeconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);  // rounded down
  const std::time_t tt = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::string SaveFiles::ReadJson(const std::string& bytes) {
  return SaveContainer::Unwrap(bytes);
}

std::string SaveFiles::SetAside(const std::string& name, engine::FileTime now) {
  const std::string base = name + ".corrupt-" + CompactUtcStamp(now);
  std::string target = base;
  for (int n = 2; _storage.Exists(target); ++n)
    target = base + "-" + std::to_string(n);
  try {
    _storage.Move(name, target);
  } catch (const std::exception& e) {
    engine::Log::Error("cannot move the unreadable save " + name + " aside: " + e.what());
    return name;
  }
  return target;
}

template <class Record, class Apply>
bool SaveFiles::LoadOne(const std::string& name, Record& record, Apply apply, UnreadableSave onUnreadable,
                        engine::FileTime now, LoadReport& report) {
  if (!_storage.Exists(name)) return false;
  // Reads into a copy, so a file that fails half-way leaves the record as it was.
  std::string loaded;
  auto attempt = [&](const std::string& file, std::string& why) {
    std::optional<std::string> bytes = _storage.ReadAll(file);
    if (!bytes) {
      why = "the file cannot be opened";
      return false;
    }
    try {
      Record copy = record;
      apply(ReadJson(*bytes), copy);
      record = std::move(copy);
      loaded = std::move(*bytes);
      if (file == name) _knownGood[name] = loaded;
      return true;
    } catch (const SaveFormatError& e) {
      why = e.what();
    } catch (const CashFormatError& e) {
      why = std::string("a cash value is not an integer: ") + e.what();
    }
    return false;
  };

  std::string why;
  if (attempt(name, why)) return true;
  if (onUnreadable == UnreadableSave::fail) throw SaveFormatError(name + ": " + why);

  const std::string aside = SetAside(name, now);
  engine::Log::Error("save file " + name + " cannot be read (" + why + "); kept as " + aside);
  report.problems.push_back(name + ": " + why);

  const std::string backup = name + BackupSuffix;
  if (!_storage.Exists(backup)) return false;
  if (attempt(backup, why)) {
    engine::Log::Warning("loaded the backup " + backup + " in place of " + name);
    // Put it back in place at once: a save file missing beside its backup reads as a reset game, so
    // dying before the next save would otherwise start a new game and drop this backup.
    try {
      _storage.WriteAtomic(name, loaded);
      _knownGood[name] = std::move(loaded);
    } catch (const std::exception& e) {
      engine::Log::Error("cannot restore " + name + " from its backup: " + e.what());
    }
    return true;
  }
  const std::string backupAside = SetAside(backup, now);
  engine::Log::Error("backup " + backup + " cannot be read either (" + why + "); kept as " + backupAside);
  report.problems.push_back(backup + ": " + why);
  return false;
}

LoadReport SaveFiles::Load(GameData& gameData, VisitorPersister& visitors, UnreadableSave onUnreadable,
                           engine::FileTime now) {
  LoadReport report;
  report.loadedGame = LoadOne(
      _names.gameDataFile, gameData,
      [](const std::string& json, GameData& g) {
        SaveJson::Overwrite(json, g);
        g.Recover();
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
      [](const std::string& json, VisitorPersister& v) { SaveJson::Overwrite(json, v); }, onUnreadable, now,
      report);
  if (report.loadedVisitors || report.loadedGame) {
    Migrations::Migrate(gameData, visitors);
    report.migrated = true;
  }
  return report;
}

void SaveFiles::WriteKeepingBackup(const std::string& name, const std::string& json) {
  const std::string backup = name + BackupSuffix;
  const bool hadFile = _storage.Exists(name);
  if (hadFile) {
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
  std::string bytes = SaveContainer::Wrap(json);
  _storage.WriteAtomic(name, bytes);
  _knownGood[name] = std::move(bytes);
  // A backup without its file belongs to a game that was reset; it must not stand in for this one.
  if (!hadFile && _storage.Exists(backup)) _storage.Delete(backup);
}

void SaveFiles::WriteGameData(const GameData& gameData) {
  WriteKeepingBackup(_names.gameDataFile, SaveJson::Write(gameData));
}

void SaveFiles::WriteVisitors(const VisitorPersister& visitors) {
  WriteKeepingBackup(_names.visitorDataFile, SaveJson::Write(visitors));
}
