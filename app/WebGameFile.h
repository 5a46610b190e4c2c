#pragma once
// The browser's Export and Import of the saved game (web build only; see WebGameFile.cpp).

namespace engine {
class Storage;
}

namespace app::WebGameFile {

// Where an import waits for the next start.
inline constexpr const char* StagedImport = "import.bazaar";

// Installs a staged import (checked again) in place of the saves, then removes it; a bad one is logged
// and the saves stay.
void InstallStagedImport(engine::Storage& storage);

}  // namespace app::WebGameFile
