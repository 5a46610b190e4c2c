#pragma once
// A walking character's four views. The walker shows the view of the current walking direction and
// drives the animator found on that view's object. Left and right may be the same object (the side
// view, mirrored for the left).

#include "platform/core/Component.h"

namespace engine {
class GameObject;
}

class CharacterSetup : public engine::Component {
 public:
  virtual engine::GameObject* down() const = 0;   // front
  virtual engine::GameObject* up() const = 0;     // back
  virtual engine::GameObject* left() const = 0;   // side, facing left
  virtual engine::GameObject* right() const = 0;  // side, facing right
};

// The plain setup of characters drawn without a paper doll (sellers, the joker): four view objects set
// by the scene.
class CharacterViews : public CharacterSetup {
 public:
  engine::GameObject* downDirection = nullptr;
  engine::GameObject* upDirection = nullptr;
  engine::GameObject* leftDirection = nullptr;
  engine::GameObject* rightDirection = nullptr;

  engine::GameObject* down() const override { return downDirection; }
  engine::GameObject* up() const override { return upDirection; }
  engine::GameObject* left() const override { return leftDirection; }
  engine::GameObject* right() const override { return rightDirection; }
};
