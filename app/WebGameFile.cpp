// The browser's game file (web build only): the page's Export and Import buttons call these. An
// export packs the saves and the variant into one archive (the one `bazaar-save import` unpacks); an
// import is checked through the save reader at once, so a bad file gets its reason and changes
// nothing, then staged in the data directory and installed at the next start, before the game loads.
#include "app/WebGameFile.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Storage.h"
#include "state/SaveArchive.h"
#include "state/SaveStorage.h"

namespace {

std::string reply;  // what the last call returns to the page (kept until the next call)

const char* Reply(std::string text) {
  reply = std::move(text);
  return reply.c_str();
}

}  // namespace

// "ok\n" and the archive, or "error\n" and why.
extern "C" __attribute__((used)) const char* bazaar_export_game() {
  engine::Storage* storage = engine::Storage::Instance();
  if (!storage) return Reply("error\nthe game is not running");
  try {
    EngineSaveStorage disk(*storage);
    return Reply("ok\n" + SaveArchive::Pack(disk));
  } catch (const std::exception& e) {
    return Reply(std::string("error\n") + e.what());
  }
}

// "" when the archive would load, else why not; a good one is staged for the next start.
extern "C" __attribute__((used)) const char* bazaar_import_game(const char* bytes, int size) {
  engine::Storage* storage = engine::Storage::Instance();
  if (!storage) return Reply("the game is not running");
  const std::string archive(bytes, static_cast<std::size_t>(size < 0 ? 0 : size));
  try {
    SaveArchive::Check(archive);
    storage->WriteAtomic(app::WebGameFile::StagedImport, archive);
    return Reply("");
  } catch (const std::exception& e) {
    return Reply(e.what());
  }
}

namespace app::WebGameFile {

void InstallStagedImport(engine::Storage& storage) {
  if (!storage.Exists(StagedImport)) return;
  const auto archive = storage.ReadAll(StagedImport);
  try {
    if (!archive) throw std::runtime_error("the file cannot be read");
    EngineSaveStorage disk(storage);
    SaveArchive::Install(*archive, disk);
    engine::Log::Info("imported a saved game");
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("the imported game was not installed: ") + e.what());
  }
  storage.Delete(StagedImport);
}

}  // namespace app::WebGameFile
