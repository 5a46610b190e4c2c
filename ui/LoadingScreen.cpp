/*
 * Update polls the visitor loading and steps the text until it is done, then destroys the screen
 * and this component's object. The flag may also be set from outside, so a visitor factory is
 * optional.
 */
#include "ui/LoadingScreen.h"

#include "market/MarketText.h"
#include "market/VisitorFactory.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/widgets/Text.h"
#include "state/GlobalState.h"

namespace {
// The loading text in the player's language: the word of "Loading ..." translated, its dots kept.
std::string Localized(const std::string& text) {
  constexpr std::string_view Word = "Loading";
  if (text.rfind(Word, 0) != 0) return text;
  return MarketText("bazaar.loading.word", {}) + text.substr(Word.size());
}
}  // namespace

// The first instance takes the slot; _installed lets OnDestroy clear it only for that one.
void LoadingScreen::Awake() {
  if (!engine::InstanceSlot<LoadingScreen>::Get()) {
    engine::InstanceSlot<LoadingScreen>::Install(this);
    _installed = true;
  }
  if (screen) screen->SetActive(true);
  if (loadingText) loadingText->SetText(Localized(loadingTexts[static_cast<std::size_t>(loadingTextIndex)]));
}

void LoadingScreen::OnDestroy() {
  if (_installed && engine::InstanceSlot<LoadingScreen>::Get() == this)
    engine::InstanceSlot<LoadingScreen>::Reset();
  _installed = false;
}

void LoadingScreen::Update() {
  if (visitorFactory && visitorFactory->visitorsLoaded()) visitorsLoaded = true;
  if (visitorsLoaded) {
    if (storyTeller) storyTeller->SetActive(true);
    world().Destroy(screen ? *screen : gameObject());
    // The screen may be this very object, which must not be destroyed twice.
    if (screen && screen != &gameObject()) world().Destroy(gameObject());
    return;
  }
  if (GlobalState::counter() % 10 == 0) {
    // Index 3 wraps to 0 with four texts.
    loadingTextIndex = (loadingTextIndex + 1) % static_cast<int>(loadingTexts.size());
    if (loadingText)
      loadingText->SetText(Localized(loadingTexts[static_cast<std::size_t>(loadingTextIndex)]));
  }
}
