/*
 * Ties the listener's registration to its enabled time; a null channel is tolerated, and empty
 * handlers are skipped because calling one throws.
 */
#include "localization/LocaleChangeEventListener.h"

void LocaleChangeEventListener::OnEnable() {
  if (channel != nullptr) channel->RegisterListener(this);
}

void LocaleChangeEventListener::OnDisable() {
  if (channel != nullptr) channel->UnregisterListener(this);
}

void LocaleChangeEventListener::OnEventRaised() {
  for (const auto& handler : response) {
    if (handler) handler();
  }
}
