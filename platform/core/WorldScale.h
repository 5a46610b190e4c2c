#pragma once
// The scale an object is drawn and collides at: the product of the local scales up its hierarchy.

#include "platform/core/GameObject.h"

namespace engine {

inline Vector3 WorldScale(const GameObject& object) {
  Vector3 s{1.0f, 1.0f, 1.0f};
  for (const GameObject* o = &object; o; o = o->parent()) {
    const Vector3 l = o->localScale();
    s = {s.x * l.x, s.y * l.y, s.z * l.z};
  }
  return s;
}

}  // namespace engine
