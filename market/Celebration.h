#pragma once
// A short burst of confetti and gold sparks for the market's big moments: a workshop built, a
// workshop's new look (levels 20, 75 and 250) and a finished bridge. The burst removes itself after a
// few seconds; its particles are a few dozen sprites for about a second, so it costs nothing lasting.

#include "platform/core/Vector.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace Celebration {

// Seconds after which a burst is gone.
inline constexpr float Lifetime = 3.0f;

// Starts a burst at `worldPosition` under `parent` (the scene root when null), drawn with
// `sortingOrder`. Returns the burst's object.
engine::GameObject& Burst(engine::World& world, engine::GameObject* parent, engine::Vector3 worldPosition,
                          int sortingOrder);

}  // namespace Celebration
