// bazaar-save: the save inspector.
//   bazaar-save dump FILE [--pretty]     print the JSON text held by a save container
//   bazaar-save pack JSON_FILE OUT_FILE  wrap a JSON text into a save container
//   bazaar-save load --data-dir DIR      run the game's load step on DIR without writing anything and
//                                        print {"gameData": ..., "visitors": ..., "idleBalance": "..."}
//   bazaar-save export --data-dir DIR OUT_FILE   one archive of DIR's saves and variant (the browser's too)
//   bazaar-save import ARCHIVE --data-dir DIR    check an archive and unpack it into DIR

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "economy/VariantDecider.h"
#include "platform/core/CommandLine.h"
#include "platform/core/DataDirectoryLock.h"
#include "platform/core/JsonParse.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "state/RecordEstimate.h"
#include "state/SaveArchive.h"
#include "state/SaveContainer.h"
#include "state/SaveFiles.h"
#include "state/SaveJson.h"
#include "state/SlotGeometry.h"

namespace {

namespace fs = std::filesystem;

// A failure whose text is already complete for the user: Run prints what() after the program's
// name and exits with 1, whereas a CommandLineError exits with 2.
class ToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Turns every refusal into a ToolError, so the callers have one type to catch. The existence test
// does not follow links: a link whose target is gone passes it, and ReadRegularFile then decides
// about it.
std::string ReadFile(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) throw ToolError(path + ": no such file");
  try {
    return engine::ReadRegularFile(path, engine::MaxDataFileBytes);
  } catch (const engine::StorageError& e) {
    throw ToolError(e.what());
  }
}

// What stands at `path`, when it is something pack must not replace ("a directory", "a FIFO", ...).
std::string NotAFile(const std::string& path) {
  struct stat info {};
  // lstat examines the name itself, so a link is reported as a link whatever it points to. A name
  // that cannot be examined gives the same empty answer as a regular file; if it is more than
  // merely absent, the open in WriteFile reports the cause.
  if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
  if (S_ISDIR(info.st_mode)) return "a directory";
  if (S_ISLNK(info.st_mode)) return "a symbolic link";
  if (S_ISFIFO(info.st_mode)) return "a FIFO";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
  return "not a regular file";
}

// Replaces (or creates) the regular file `path` atomically; anything else at that name is refused.
void WriteFile(const std::string& path, const std::string& bytes) {
  // Tested before anything is created, so a refusal leaves the disk as it was. Without it the
  // rename at the end would put a regular file in the place of a link or a FIFO.
  if (const std::string kind = NotAFile(path); !kind.empty())
    throw ToolError(path + " is " + kind + "; only a regular file is replaced");
  // The temporary file stands beside the target because rename works only within one file system.
  const std::string temp = path + ".tmp";
  if (const std::string kind = NotAFile(temp); !kind.empty())
    throw ToolError(temp + " (the temporary file) is " + kind + "; remove it first");
  // O_TRUNC drops what an earlier interrupted run may have left under this name. O_NOFOLLOW makes
  // the open fail if a link has appeared there since the test above.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) throw ToolError(path + ": cannot be written (" + std::strerror(errno) + ")");
  std::size_t done = 0;
  // write may take fewer bytes than it was given, so each round goes on from `done`: of 10000
  // bytes with 4096 taken, the next call starts at offset 4096 and offers 5904. An interrupted
  // call is repeated, and empty input skips the loop and gives an empty file.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the final name
  // on an incomplete file. After a short write fsync is skipped.
  const bool ok = done == bytes.size() && ::fsync(fd) == 0;
  // Saved at once, because close and unlink may overwrite errno before the message is built.
  const int error = errno;
  ::close(fd);
  if (!ok) {
    ::unlink(temp.c_str());
    throw ToolError(path + ": cannot be written (" + std::strerror(error) + ")");
  }
  // The rename swaps the file in one step: a reader finds either the whole old file or the whole
  // new one. If it fails, the old file is still there and only the temporary one is removed.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int renameError = errno;
    ::unlink(temp.c_str());
    throw ToolError(path + ": cannot be written (" + std::strerror(renameError) + ")");
  }
}

int Dump(const engine::CommandLine& cl) {
  // The command word counts as a positional, so 2 means `dump` and one FILE; the other commands
  // count the same way.
  if (cl.positionals().size() != 2) throw engine::CommandLineError("dump needs exactly one FILE");
  const std::string& path = cl.positionals()[1];
  std::string json;
  try {
    json = SaveContainer::Unwrap(ReadFile(path));
  } catch (const SaveFormatError& e) {
    throw ToolError(path + ": not a save container: " + e.what());
  }
  // Without --pretty the text is printed as it was unwrapped, not even parsed, so a container
  // holding broken JSON can still be looked at. With it, the ordered parse keeps the keys in their
  // stored order, and the replace handler prints a substitute character for invalid UTF-8 where
  // dump would otherwise throw.
  if (cl.Has("pretty")) {
    try {
      json = engine::ParseOrderedJson(json, "the text in the container")
                 .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    } catch (const engine::JsonError& e) {
      throw ToolError(path + ": " + e.what());
    }
  }
  std::cout << json << '\n';
  return 0;
}

int Pack(const engine::CommandLine& cl) {
  if (cl.positionals().size() != 3) throw engine::CommandLineError("pack needs JSON_FILE and OUT_FILE");
  const std::string json = ReadFile(cl.positionals()[1]);
  // The parse is only a test and its result is dropped: what gets packed is the text of the file
  // byte for byte, with its own spacing and key order.
  if (!cl.Has("raw")) {
    try {
      [[maybe_unused]] const auto parsed = engine::ParseJson(json, cl.positionals()[1]);
    } catch (const engine::JsonError& e) {
      throw ToolError(std::string(e.what()) + " (use --raw to pack it anyway)");
    }
  }
  WriteFile(cl.positionals()[2], SaveContainer::Wrap(json));
  return 0;
}

// Reads the data directory without changing it: no file is created, moved or written.
class ReadOnlyStorage : public SaveStorage {
 public:
  explicit ReadOnlyStorage(fs::path dir) : _dir(std::move(dir)) {}
  bool Exists(std::string_view name) const override {
    std::error_code ec;
    // As in ReadFile, a link counts as present even when its target is gone, so Exists can be true
    // for a name that ReadAll cannot deliver.
    return fs::exists(fs::symlink_status(_dir / name, ec));
  }
  // An absent file and an unreadable one both give nullopt; Exists and WhyUnreadable tell them
  // apart.
  std::optional<std::string> ReadAll(std::string_view name) const override {
    try {
      return ReadFile((_dir / name).string());
    } catch (const ToolError&) {
      return std::nullopt;
    }
  }
  // ReadAll drops the message, so the read is repeated here to obtain it. The general text at the
  // end is reached only when this second read succeeds.
  std::string WhyUnreadable(std::string_view name) const override {
    try {
      ReadFile((_dir / name).string());
    } catch (const ToolError& e) {
      return e.what();
    }
    return "the file cannot be read";
  }
  // The changing operations throw instead of doing nothing. A load step that tried to alter a file
  // would end the command with an error, not go on as if the change had been made.
  void WriteAtomic(std::string_view name, std::string_view) override { Refuse(name); }
  void Move(std::string_view from, std::string_view) override { Refuse(from); }
  void Delete(std::string_view name) override { Refuse(name); }

 private:
  [[noreturn]] static void Refuse(std::string_view name) {
    throw ToolError("refusing to change " + std::string(name) + " (read only)");
  }
  fs::path _dir;
};

// The exit status of `load` for a save from a newer version of the game (as the game's own).
constexpr int NewerSaveExitStatus = 4;

// Standard output receives the JSON object only at the very end, so a refused or failed load
// prints nothing there; notes and problems go to standard error.
int Load(const engine::CommandLine& cl) {
  if (cl.positionals().size() != 1) throw engine::CommandLineError("load takes no FILE; use --data-dir DIR");
  const auto dir = cl.Get("data-dir");
  if (!dir) throw engine::CommandLineError("load needs --data-dir DIR");
  std::error_code ec;
  if (!fs::is_directory(*dir, ec))
    throw ToolError(*dir + (fs::exists(*dir, ec) ? ": is a file, not a directory" : ": no such directory"));

  ReadOnlyStorage storage{fs::path(*dir)};
  GameData gameData = GameData::Fresh();
  VisitorPersister visitors;
  SaveFiles files(storage);
  // Read once and used for both the load and the estimate, so the two refer to the same moment.
  const engine::FileTime now = engine::SystemWallClock().UtcNow();
  // As the game does: a newer game's save is refused, a file that cannot be read falls back to its backup.
  if (const auto newer = files.NewerSaveProblem()) {
    std::fprintf(stderr, "bazaar-save: cannot load: %s\n", engine::Log::Escaped(*newer).c_str());
    return NewerSaveExitStatus;
  }
  // leaveInPlace has to go with the read-only storage, whose Move and Delete throw.
  const LoadReport report = files.Load(gameData, visitors, UnreadableSave::leaveInPlace, now);
  for (const std::string& note : report.notes)
    std::fprintf(stderr, "bazaar-save: %s\n", engine::Log::Escaped(note).c_str());
  for (const std::string& problem : report.problems) {
    // A problem is assigned by its beginning: text starting with the game file's name concerns the
    // game, any other the visitors. If that part was not loaded at all the command fails; if it
    // was loaded despite the problem, the message below says that the backup served.
    const bool game = problem.rfind(files.names().gameDataFile, 0) == 0;
    if ((game && !report.loadedGame) || (!game && !report.loadedVisitors))
      throw ToolError("cannot load: " + problem);
    std::fprintf(stderr, "bazaar-save: unreadable, the backup was used: %s\n",
                 engine::Log::Escaped(problem).c_str());
  }

  // The variant of the installation decides prices and the supplier's levels.
  VariantFlags flags;
  // With no readable variant file the flags keep their default values.
  if (auto variant = storage.ReadAll(VariantDecider::CurrentVariantFile))
    flags = ParseVariant(TrimmedVariant(*variant), {}).flags;
  const auto boat = BoatParametersOf(gameData, flags.hasAdvancedSupplierUpgrades);
  const float pathLength = SlotGeometry::Market().ComputeSupplierPathLength(gameData.buildingSlots());
  const auto estimate = EstimateIdleBalanceOf(gameData, boat, pathLength, now, flags);

  // Both records are inserted as finished JSON, so they must not be quoted or escaped again. The
  // balance is written as a JSON string, not as a number.
  std::cout << "{\"gameData\":" << SaveJson::Write(gameData) << ",\"visitors\":" << SaveJson::Write(visitors)
            << ",\"idleBalance\":\"" << estimate.moneyPerSecond.ToString() << "\"}\n";
  return 0;
}

// The data directory named by --data-dir, which must exist.
fs::path DataDirectoryOption(const engine::CommandLine& cl, const char* command) {
  const auto dir = cl.Get("data-dir");
  if (!dir) throw engine::CommandLineError(std::string(command) + " needs --data-dir DIR");
  std::error_code ec;
  // The directory is never created here, so a mistyped path is an error. The second test only
  // chooses the wording.
  if (!fs::is_directory(*dir, ec))
    throw ToolError(*dir + (fs::exists(*dir, ec) ? ": is a file, not a directory" : ": no such directory"));
  return fs::path(*dir);
}

int Export(const engine::CommandLine& cl) {
  if (cl.positionals().size() != 2)
    throw engine::CommandLineError("export takes OUT_FILE and --data-dir DIR");
  // The source directory is reached only through the read-only storage, and the archive is
  // complete in memory before WriteFile touches OUT_FILE.
  ReadOnlyStorage storage{DataDirectoryOption(cl, "export")};
  const std::string archive = SaveArchive::Pack(storage);
  WriteFile(cl.positionals()[1], archive);
  return 0;
}

int Import(const engine::CommandLine& cl) {
  if (cl.positionals().size() != 2) throw engine::CommandLineError("import takes ARCHIVE and --data-dir DIR");
  const fs::path dir = DataDirectoryOption(cl, "import");
  std::string archive;
  try {
    // The limit is 64 * 1048576 = 67108864 bytes, separate from the limit ReadFile sets for single
    // data files.
    archive = engine::ReadRegularFile(cl.positionals()[1], 64u << 20);
  } catch (const engine::StorageError& e) {
    throw ToolError(e.what());
  }
  try {
    // Runs before the storage and the lock exist, so an archive that fails the check ends the
    // command before the directory is opened for writing.
    SaveArchive::Check(archive);
  } catch (const std::exception& e) {
    throw ToolError("not imported: " + cl.positionals()[1] + ": " + e.what());
  }
  // A game running on the directory would overwrite what is unpacked here.
  engine::Storage storage(dir);
  // Held by scope: the lock is declared before Install runs and released only when the function is
  // left, also by an exception, so it covers the whole unpacking.
  engine::DataDirectoryLock lock(storage.dataDirectory());
  EngineSaveStorage target(storage);
  SaveArchive::Install(archive, target);
  std::fprintf(stderr, "bazaar-save: imported %s into %s\n", cl.positionals()[1].c_str(), dir.c_str());
  return 0;
}

engine::CommandLine MakeCommandLine() {
  engine::CommandLine cl(
      "bazaar-save",
      "Inspect the game's save files.\n"
      "  dump FILE [--pretty]      print the JSON text held by a save container\n"
      "  pack JSON_FILE OUT_FILE   wrap a JSON text into a save container\n"
      "  load --data-dir DIR       load DIR as the game would (nothing is written) and print\n"
      "                            the records and the idle estimate as one JSON object;\n"
      "                            exit status 4 for a save from a newer version of the game\n"
      "  export --data-dir DIR OUT_FILE\n"
      "                            one archive of DIR's save files, their backups and\n"
      "                            currentVariant (what the browser's game exports and imports)\n"
      "  import ARCHIVE --data-dir DIR\n"
      "                            check an archive as the game loads it, then unpack it into DIR\n"
      "                            (replacing its game); a bad archive changes nothing");
  // The positional limits span all commands: at least the command word, at most the three words of
  // `pack`. Each command checks its own exact count afterwards.
  cl.Flag("pretty", "dump: indent the JSON")
      .Flag("raw", "pack: pack the text even when it is not JSON")
      .Option("data-dir", "DIR", "load, export, import: the data directory holding the save files")
      .Positionals("COMMAND [FILE...]", 1, 3);
  return cl;
}

}  // namespace

// Maps each outcome to an exit status: 0 for success or help, 1 for a failure, 2 for wrong usage,
// and 4 passed on from Load.
int Run(int argc, char** argv) {
  engine::CommandLine cl = MakeCommandLine();
  try {
    cl.Parse(argc, argv);
    // Answered before the command word is fetched, since a lone --help comes without one.
    if (cl.helpRequested()) {
      std::fputs(cl.Help().c_str(), stdout);
      return 0;
    }
    engine::Log::SetMinimumLevel(engine::Log::Level::Warning);
    const std::string& command = cl.positionals().front();
    if (command == "dump") return Dump(cl);
    if (command == "pack") return Pack(cl);
    if (command == "load") return Load(cl);
    if (command == "export") return Export(cl);
    if (command == "import") return Import(cl);
    throw engine::CommandLineError("unknown command '" + command + "' (dump, pack, load, export or import)");
  } catch (const engine::CommandLineError& e) {
    const std::string message = e.what();
    std::fprintf(stderr, "bazaar-save: %s\n", message.c_str());
    // The hint is left out when the message itself already mentions --help.
    if (message.find("--help") == std::string::npos) std::fputs("(see bazaar-save --help)\n", stderr);
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bazaar-save: %s\n", e.what());
    return 1;
  }
}

int main(int argc, char** argv) {
  return engine::FinishStandardOutput("bazaar-save", Run(argc, argv));
}
