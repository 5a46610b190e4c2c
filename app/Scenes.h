#pragma once
// The game's scenes, registered by path. The run opens on the start scene, whose scene decider
// loads the market scene "Scenes/Base" in the background.

#include "platform/core/World.h"

namespace app {

inline constexpr const char* StartScenePath = "Scenes/Start";
inline constexpr const char* MarketScenePath = "Scenes/Base";

void RegisterScenes(engine::World& world);

}  // namespace app
