#pragma once
// The tables of further locales: every "<code>.json" file of one directory, read at start.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "localization/LocalizationManager.h"

namespace LocaleDirectory {

// Reads and loads every "*.json" file of `directory` in file-name order; the file name without
// ".json" is the locale code. A file that cannot be read is reported through `log` and left out;
// repeated keys and unknown fields are reported and the file is used. A missing directory gives no
// locales.
std::vector<LocalizationManager::Locale> Load(const std::filesystem::path& directory,
                                              const std::function<void(const std::string&)>& log);

// The codes of `locales`, in order, joined by ", " (for messages).
std::string Codes(const std::vector<LocalizationManager::Locale>& locales);

}  // namespace LocaleDirectory
