#include "localization/LocalizedTextComponent.h"

#include "localization/LocalizationManager.h"
#include "localization/TextSetter.h"
#include "platform/core/GameObject.h"

LocalizedTextComponent::LocalizedTextComponent(LocaleChangeEvent* channel, std::string textKey,
                                               std::vector<std::string> textArgs)
    : localeChangeEvent(channel), key(std::move(textKey)), args(std::move(textArgs)) {}

LocalizedTextComponent::~LocalizedTextComponent() {
  Unregister();
}

void LocalizedTextComponent::OnEnable() {
  Unregister();
  if (localeChangeEvent != nullptr) {
    localeChangeEvent->RegisterListener(this);
    _registeredWith = localeChangeEvent;
  }
  // A text shown again after being hidden may have missed a locale change.
  if (_started) SetLocalizedText();
}

void LocalizedTextComponent::Start() {
  _started = true;
  SetLocalizedText();
}

void LocalizedTextComponent::OnDisable() {
  Unregister();
}

void LocalizedTextComponent::OnEventRaised() {
  SetLocalizedText();
}

void LocalizedTextComponent::SetLocalizedText() {
  const LocalizationManager* manager = LocalizationManager::Instance();
  if (manager == nullptr) return;
  TextSetter* element = gameObject().GetComponent<TextSetter>();
  if (element == nullptr) return;
  element->SetText(args.empty() ? manager->Get(key) : manager->Get(key, args));
}

void LocalizedTextComponent::Unregister() {
  if (_registeredWith != nullptr) _registeredWith->UnregisterListener(this);
  _registeredWith = nullptr;
}
