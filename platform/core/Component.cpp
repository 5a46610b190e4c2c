/*
 * Passes a component's requests on to the world of the object it sits on. Everything here except
 * StopAllRoutines's own logic-free call needs that object set, so none of it may run in a
 * component's constructor.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace engine {

World& Component::world() const {
  return _gameObject->world();
}
const GameClock& Component::clock() const {
  return world().clock();
}
const WallClock& Component::wallClock() const {
  return world().wallClock();
}

void Component::SetEnabled(bool enabled) {
  // The world hears of real changes only.
  if (_enabled == enabled) return;
  _enabled = enabled;
  world().OnComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return _enabled && !_destroyPending && _gameObject->activeInHierarchy();
}

void Component::StartRoutine(Routine routine) {
  world().StartRoutine(*this, std::move(routine));
}
void Component::StopAllRoutines() {
  world().StopRoutines(*this);
}

}  // namespace engine
