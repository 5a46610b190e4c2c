#pragma once
// The general listener of the locale channel: while enabled it is registered with its channel and
// runs its response (handlers wired up with the scene, such as a dialog's OnLocaleChanged) on
// every locale change.

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "state/Channels.h"

class LocaleChangeEventListener : public engine::Component, public LocaleChangeEventListenerInterface {
 public:
  LocaleChangeEvent* channel = nullptr;
  // Called in order on every raise.
  std::vector<std::function<void()>> response;

  void OnEnable() override;
  void OnDisable() override;
  void OnEventRaised() override;
};
