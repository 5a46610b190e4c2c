/*
 * Turns a folder of JSON files into locales ready for a LocalizationManager. Load collects the
 * paths first, then reads them one by one through LocaleFile, so a file that fails costs only its
 * own locale. What goes wrong on the way reaches the caller as text through the optional log
 * callback, not as a result code.
 */
#include "localization/LocaleDirectory.h"

#include <algorithm>
#include <memory>
#include <system_error>

#include "localization/LocaleFile.h"

namespace LocaleDirectory {

std::vector<LocalizationManager::Locale> Load(const std::filesystem::path& directory,
                                              const std::function<void(const std::string&)>& log) {
  std::vector<LocalizationManager::Locale> locales;
  std::error_code error;
  // The error_code overload does not throw, so a missing folder ends here with an empty list and
  // no message.
  if (!std::filesystem::is_directory(directory, error)) return locales;
  std::vector<std::filesystem::path> files;
  for (const auto& item : std::filesystem::directory_iterator(directory, error)) {
    if (item.is_regular_file(error) && item.path().extension() == ".json") files.push_back(item.path());
  }
  if (error && log) log("cannot list the locale directory " + directory.string() + ": " + error.message());
  // Directory iteration has no defined order; sorting keeps the order of the locales the same from
  // run to run.
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files) {
    LocaleFile::ReadResult result = LocaleFile::ReadFile(file);
    if (!result.ok) {
      if (log) log(file.string() + ": " + result.error + "; the locale is left out");
      continue;
    }
    for (const LocaleFile::Finding& finding : result.findings) {
      if (log) log(file.string() + ": line " + std::to_string(finding.line) + ": " + finding.message);
    }
    // The defaults must be added now, because the table becomes const once it is shared.
    result.data.Load();
    locales.push_back(LocalizationManager::Locale{
        file.stem().string(), std::make_shared<const LocalizationData>(std::move(result.data))});
  }
  return locales;
}

std::string Codes(const std::vector<LocalizationManager::Locale>& locales) {
  std::string codes;
  for (const auto& locale : locales) {
    if (!codes.empty()) codes += ", ";
    codes += locale.locale;
  }
  return codes;
}

}  // namespace LocaleDirectory
