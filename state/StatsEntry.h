#pragma once
// One statistics entry of the game record (newest first in `GameData.statsEntries`).

#include <cstdint>
#include <string>

#include "platform/core/Time.h"

struct StatsEntry {
  std::string type;  // e.g. "W.Built"
  std::string name;  // e.g. "Slot 3"
  engine::FileTime timestamp;
  std::int64_t deltaToLast = 0;  // whole seconds since the previous entry of the same type; 0 for the first
  std::int32_t lastSellerLevel = 0;
  std::int32_t supplierLevel = 0;

  bool operator==(const StatsEntry&) const = default;
};
