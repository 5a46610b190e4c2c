#pragma once
// A garden decoration beside a workshop: tier k of its `tiers` is shown exactly while the garden's
// tier is at least k.

#include <vector>

#include "platform/core/Component.h"

namespace engine {
class GameObject;
}

class Garden : public engine::Component {
 public:
  std::vector<engine::GameObject*> tiers;

  int tier() const { return _tier; }
  void SetTier(int tier);
  void Start() override { Redraw(); }

 private:
  void Redraw();
  int _tier = 0;
};
