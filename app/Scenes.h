#pragma once
// The game's scenes, registered by path. The run opens on the start scene, whose scene decider
// loads the market scene "Scenes/Base" in the background.

#include <optional>

#include "platform/core/World.h"

namespace app {

inline constexpr const char* StartScenePath = "Scenes/Start";
inline constexpr const char* MarketScenePath = "Scenes/Base";

// Choices of the run that the scenes read (development options).
struct SceneOptions {
  std::optional<int> cameraSlot;  // --camera-slot: the camera starts over this market slot
  bool tutorial = true;           // false (--no-tutorial): a market without the tutorial, as after it
};

void RegisterScenes(engine::World& world, const SceneOptions& options = {});

}  // namespace app
