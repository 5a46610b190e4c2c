#pragma once
// Brings a loaded save up to the current format. The steps form one ordered table; each tests the
// version left by the step before it, so a save of any age passes through every later step.
// Steps are only ever appended, never reordered.

#include <cstdint>
#include <span>

#include "state/GameData.h"
#include "state/VisitorPersister.h"

namespace Migrations {

struct Step {
  const char* name;
  std::int32_t appliesUpTo;  // runs when the record's version is at most this
  void (*apply)(GameData&, VisitorPersister&);
  std::int32_t newVersion;
};

std::span<const Step> Table();

// Runs every step that applies, in order.
void Migrate(GameData& gameData, VisitorPersister& visitors);

}  // namespace Migrations
