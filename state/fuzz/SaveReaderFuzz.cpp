// libFuzzer target for the save reader: the container, the JSON loader, Recover and the migrations.
// The first byte chooses what the rest is: even, a whole save file; odd, the JSON text alone.
// Whatever loads must survive being written and loaded again unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "state/GameData.h"
#include "state/Migrations.h"
#include "state/SaveContainer.h"
#include "state/SaveJson.h"
#include "state/VisitorPersister.h"

namespace {

template <class Record>
void CheckRewriteIsStable(const Record& loaded) {
  const std::string once = SaveJson::Write(loaded);
  Record again{};
  SaveJson::Overwrite(once, again);
  if (SaveJson::Write(again) != once) std::abort();
  if (SaveContainer::Unwrap(SaveContainer::Wrap(once)) != once) std::abort();
}

void LoadJson(const std::string& json) {
  GameData game = GameData::Fresh();
  VisitorPersister visitors;
  try {
    SaveJson::Overwrite(json, game);
    game.Recover();
  } catch (const SaveFormatError&) {
  } catch (const CashFormatError&) {
  }
  try {
    SaveJson::Overwrite(json, visitors);
  } catch (const SaveFormatError&) {
  }
  Migrations::Migrate(game, visitors);
  CheckRewriteIsStable(game);
  CheckRewriteIsStable(visitors);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    std::string json;
    try {
      json = SaveContainer::Unwrap(rest);
    } catch (const SaveFormatError&) {
      return 0;
    }
    LoadJson(json);
  } else {
    LoadJson(std::string(rest));
  }
  return 0;
}
