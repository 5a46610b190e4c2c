#pragma once
// Reads the save files of a data directory the way the save inspector does (`bazaar-save load`),
// without changing any file, and compares what they hold with the running game's record: the check
// the market bot makes after every pause.

#include <filesystem>
#include <string>

class GameData;

namespace autoplay {

// Empty when both files load strictly (no backup, no repair) and the game file holds the live
// record's balance, slots and supplier level; otherwise one line saying what is wrong.
std::string CheckSavedGame(const std::filesystem::path& dataDirectory, const GameData& live);

}  // namespace autoplay
