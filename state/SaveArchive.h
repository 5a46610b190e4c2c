#pragma once
// One file that carries a game from one data directory to another (the desktop's and the browser's):
// both save files with their backups and the installation's variant, as a small JSON object whose
// file contents are base64 text:
//
//   {"format": "riverside-bazaar-save", "version": 1, "files": {"gameData2.pso": "...", ...}}
//
// Only the names below may appear, each at most once. An archive is checked through the save reader
// before anything is written: both save files must load strictly (no fallback to a backup), from a
// version this game understands, and the variant must be there and be one this game knows.

#include <map>
#include <string>
#include <string_view>
#include <vector>

class SaveStorage;

namespace SaveArchive {

inline constexpr const char* Format = "riverside-bazaar-save";
inline constexpr int Version = 1;

// The data directory's files an archive may carry, in the order they are packed.
const std::vector<std::string>& FileNames();

// The archive of the listed files that `storage` holds; throws SaveFormatError when it holds no game file.
std::string Pack(const SaveStorage& storage);
// The files of an archive by name; throws SaveFormatError naming what is wrong with it.
std::map<std::string, std::string> Unpack(std::string_view archive);
// Unpacks and loads the archive as the game would, in memory; throws SaveFormatError (or
// NewerSaveError) with the reason when the game could not start from it.
void Check(std::string_view archive);
// Checks the archive, then writes its files into `storage` (atomically, file by file) and deletes the
// listed files it does not hold, so no backup of the replaced game is left behind. Nothing is
// written when the check fails.
void Install(std::string_view archive, SaveStorage& storage);

}  // namespace SaveArchive
