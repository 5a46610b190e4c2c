#pragma once
// Texts of the market: the localized text of `key` with `args`; without a localization manager in
// the scene (tests, tools) the built-in English `fallback` with the same placeholders.

#include <string>
#include <string_view>
#include <vector>

#include "localization/LocalizationManager.h"
#include "localization/TextFormat.h"

inline std::string MarketText(std::string_view key, const std::vector<std::string>& args,
                              std::string_view fallback) {
  if (const LocalizationManager* l = LocalizationManager::Instance()) return l->Get(key, args);
  return TextFormat::Format(fallback, args);
}
