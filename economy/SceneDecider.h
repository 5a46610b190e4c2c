#pragma once
// The first scene's loader: once the first scene has started it loads the market scene in place of
// the current one and waits, frame by frame, until loading is done.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/World.h"

class SceneDecider final : public engine::Component {
 public:
  // "Scenes/{0}" filled with the market's scene name.
  static std::string ScenePath(const std::string& name) { return "Scenes/" + name; }

  void Start() override;

  // The load in progress (null before Start).
  const std::shared_ptr<engine::SceneLoad>& load() const { return _load; }

 private:
  engine::Routine LoadMarket();

  std::shared_ptr<engine::SceneLoad> _load;
};
