#pragma once
// Removes its object after a number of game seconds (short-lived effects such as construction dust).

#include "platform/core/Component.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

class DestroyAfter : public engine::Component {
 public:
  float seconds = 5.0f;

  void Update() override {
    _elapsed += clock().deltaTime();
    if (_elapsed >= seconds && !gameObject().destroyed()) world().Destroy(gameObject());
  }

 private:
  float _elapsed = 0.0f;
};
