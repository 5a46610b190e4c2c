#pragma once
// Texts of the market: the text of `key` with `args` in the player's language (the catalogue, the
// game's own scope and the locale files are its one source; see LocalizationManager::Text).

#include <string>
#include <string_view>
#include <vector>

#include "localization/LocalizationManager.h"

inline std::string MarketText(std::string_view key, const std::vector<std::string>& args) {
  return LocalizationManager::Text(key, args);
}
