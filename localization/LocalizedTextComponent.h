#pragma once
// Binds the text element of its own scene object to one key: sets the text when it starts and
// again on every locale change, while it is enabled.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Subscription.h"
#include "state/Channels.h"

class LocalizedTextComponent : public engine::Component, public LocaleChangeEventListenerInterface {
 public:
  // The locale channel (scene setting).
  LocaleChangeEvent* localeChangeEvent = nullptr;
  // Full key of the text ("general.settingsDialogTitle").
  std::string key;
  // Arguments of the text; empty: the entry's default arguments.
  std::vector<std::string> args;

  LocalizedTextComponent() = default;
  LocalizedTextComponent(LocaleChangeEvent* channel, std::string textKey,
                         std::vector<std::string> textArgs = {});

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnEventRaised() override;

  // Sets the text element of its own object to the text of `key`: a plain interface text, else a
  // TextSetter, else a rich interface text. Without one, or without a manager, it does nothing.
  void SetLocalizedText();

 private:
  engine::Subscription _subscription;  // to the locale channel while enabled
  bool _started = false;
};
