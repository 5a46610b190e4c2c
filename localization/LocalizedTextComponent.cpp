#include "localization/LocalizedTextComponent.h"

#include "localization/LocalizationManager.h"
#include "localization/TextSetter.h"
#include "platform/core/GameObject.h"
#include "platform/widgets/Text.h"

namespace {

// The first plain interface text of the object, passing over rich ones.
engine::Text* PlainText(const engine::GameObject& object) {
  for (const auto& component : object.components()) {
    auto* text = dynamic_cast<engine::Text*>(component.get());
    if (text != nullptr && !component->destroyed() && dynamic_cast<engine::RichText*>(text) == nullptr)
      return text;
  }
  return nullptr;
}

}  // namespace

LocalizedTextComponent::LocalizedTextComponent(LocaleChangeEvent* channel, std::string textKey,
                                               std::vector<std::string> textArgs)
    : localeChangeEvent(channel), key(std::move(textKey)), args(std::move(textArgs)) {}

void LocalizedTextComponent::OnEnable() {
  _subscription.Reset();
  if (localeChangeEvent != nullptr) _subscription = localeChangeEvent->Subscribe(*this);
  // A text shown again after being hidden may have missed a locale change.
  if (_started) SetLocalizedText();
}

void LocalizedTextComponent::Start() {
  _started = true;
  SetLocalizedText();
}

void LocalizedTextComponent::OnDisable() {
  _subscription.Reset();
}

void LocalizedTextComponent::OnEventRaised() {
  SetLocalizedText();
}

void LocalizedTextComponent::SetLocalizedText() {
  const LocalizationManager* manager = LocalizationManager::Instance();
  if (manager == nullptr) return;
  // Text elements in order of preference: a plain interface text, another text element (scene
  // texts), a rich interface text.
  const engine::GameObject& object = gameObject();
  engine::Text* plain = PlainText(object);
  TextSetter* other = plain != nullptr ? nullptr : object.GetComponent<TextSetter>();
  engine::RichText* rich =
      plain != nullptr || other != nullptr ? nullptr : object.GetComponent<engine::RichText>();
  if (plain == nullptr && other == nullptr && rich == nullptr) return;
  std::string text = args.empty() ? manager->Get(key) : manager->Get(key, args);
  if (plain != nullptr) {
    plain->SetText(std::move(text));
  } else if (other != nullptr) {
    other->SetText(text);
  } else {
    rich->SetText(std::move(text));
  }
}
