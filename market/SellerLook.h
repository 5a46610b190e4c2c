#pragma once
// Shows one view of a seller by its animator's parameters: walking (two frames), carrying a package
// ("hasPackage"), loading from the shelf ("load", right view) and handing over an item ("unload",
// left view).

#include <string>

#include "market/MarketArt.h"
#include "platform/core/Component.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

class SellerLook : public engine::Component {
 public:
  int character = 0;
  std::string view = "down";
  engine::Animator* animator = nullptr;
  engine::SpriteRenderer* renderer = nullptr;

  void Update() override;

 private:
  float _walkTime = 0.0f;
  int _poseCode = -1;  // the pose shown (see Update)
};
