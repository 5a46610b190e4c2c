#pragma once
// Why the model refuses an action, and the lock policy it asks first (the tutorial's, while one
// runs). Without a policy every action is allowed as far as the rules go.

#include <cstdint>
#include <string_view>

#include "model/Action.h"

namespace model {

enum class Refusal : std::int32_t {
  none = 0,              // allowed
  tooPoor = 1,           // the balance does not cover the price
  lockedByTutorial = 2,  // the running tutorial does not offer it yet
  atCap = 3,             // the highest level (or the last slot) is reached
  noSuchSlot = 4,        // no workshop, or no slot of that number
  notAvailableNow = 5,   // a phase forbids it now (a boost cooling, a bridge not running, ...)
  nothingToCollect = 6,  // an empty coin, no idle cash waiting
  noSuchManager = 7,     // no owned manager of that number
};

// The text key a panel shows for a refusal ("refusal.tooPoor"); empty for none.
std::string_view RefusalTextKey(Refusal refusal);
// The refusal's name for logs and replays ("tooPoor").
std::string_view RefusalName(Refusal refusal);

// Which actions may run now. Asked by every query before the rules; `Refusal::none` lets the rules
// decide, anything else is the answer (usually lockedByTutorial).
class ActionPolicy {
 public:
  virtual ~ActionPolicy() = default;
  virtual Refusal Allows(const Action& action) const = 0;
};

}  // namespace model
