/*
 * Packs the save files of a storage into one JSON text with base64 contents, and puts such a text
 * back into a storage. Reading goes through stages that build on each other: Unpack checks the
 * envelope and decodes the files, Check loads them through SaveFiles from memory, and Install
 * writes only after Check has returned. Failures travel as exceptions, so a stage that throws
 * stops those after it. The fixed list from FileNames decides what is packed, accepted, written
 * and deleted.
 */
#include "state/SaveArchive.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>

#include "economy/VariantDecider.h"
#include "platform/core/Time.h"
#include "state/GameData.h"
#include "state/SaveFiles.h"
#include "state/SaveFormatError.h"
#include "state/SaveStorage.h"
#include "state/VisitorPersister.h"

namespace SaveArchive {

namespace {

// 64 << 20 is 67108864 bytes. The size is tested before parsing, so an oversized text never
// reaches the JSON parser; the error message shifts it back to 64 MB.
constexpr std::size_t MaxArchiveBytes = 64u << 20;

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Takes three bytes at a time as one 24-bit number and writes it as four 6-bit characters. The
// single byte "M" (77) becomes 0x4D0000, whose top two groups are 19 and 16, giving "TQ==".
std::string Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 3; ++k)
      v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    for (std::size_t k = 0; k < 4; ++k)
      out += k <= n ? Alphabet[(v >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

// Strict inverse of Encode: line breaks, spaces and unpadded text give nullopt, while empty text
// gives an empty string.
std::optional<std::string> Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::array<int, 256> value{};
  value.fill(-1);
  for (int i = 0; i < 64; ++i)
    value[static_cast<unsigned char>(Alphabet[i])] = i;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t v = 0;
    int padding = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // Padding counts only as the last one or two characters of the whole text. The shift still
      // happens, so the bytes before it keep their places: "TQ==" gives 0x4D0000 again, and one
      // byte is taken from the top.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        ++padding;
        v <<= 6;
        continue;
      }
      // Once padding has begun, another character is an error, so "TQ=A" is refused.
      if (padding > 0 || value[static_cast<unsigned char>(c)] < 0) return std::nullopt;
      v = (v << 6) | static_cast<std::uint32_t>(value[static_cast<unsigned char>(c)]);
    }
    for (int k = 0; k < 3 - padding; ++k)
      out += static_cast<char>((v >> (16 - 8 * k)) & 0xff);
  }
  return out;
}

// The files of an archive in memory, as the save reader sees a data directory.
class MemoryStorage final : public SaveStorage {
 public:
  explicit MemoryStorage(std::map<std::string, std::string> files) : _files(std::move(files)) {}
  bool Exists(std::string_view name) const override { return _files.count(std::string(name)) != 0; }
  std::optional<std::string> ReadAll(std::string_view name) const override {
    const auto it = _files.find(std::string(name));
    if (it == _files.end()) return std::nullopt;
    return it->second;
  }
  void WriteAtomic(std::string_view name, std::string_view bytes) override {
    _files[std::string(name)] = bytes;
  }
  void Move(std::string_view from, std::string_view to) override {
    _files[std::string(to)] = _files[std::string(from)];
    _files.erase(std::string(from));
  }
  void Delete(std::string_view name) override { _files.erase(std::string(name)); }

 private:
  std::map<std::string, std::string> _files;
};

}  // namespace

const std::vector<std::string>& FileNames() {
  static const std::vector<std::string> names = [] {
    const SaveFileNames save;
    return std::vector<std::string>{save.gameDataFile, save.gameDataFile + BackupSuffix, save.visitorDataFile,
                                    save.visitorDataFile + BackupSuffix, VariantDecider::CurrentVariantFile};
  }();
  return names;
}

std::string Pack(const SaveStorage& storage) {
  if (!storage.Exists(SaveFileNames{}.gameDataFile))
    throw SaveFormatError("there is no saved game (" + SaveFileNames{}.gameDataFile + ") to export");
  // The ordered JSON type keeps insertion order, so the files appear in the order of FileNames.
  nlohmann::ordered_json files = nlohmann::ordered_json::object();
  for (const std::string& name : FileNames()) {
    if (!storage.Exists(name)) continue;
    const auto bytes = storage.ReadAll(name);
    // A file that exists but cannot be read stops the export; leaving it out would yield an
    // incomplete archive without notice.
    if (!bytes) throw SaveFormatError(name + ": " + storage.WhyUnreadable(name));
    files[name] = Encode(*bytes);
  }
  nlohmann::ordered_json archive = {{"format", Format}, {"version", Version}, {"files", files}};
  return archive.dump(1) + "\n";
}

std::map<std::string, std::string> Unpack(std::string_view archive) {
  if (archive.size() > MaxArchiveBytes)
    throw SaveFormatError("the file is larger than " + std::to_string(MaxArchiveBytes >> 20) +
                          " MB: not a saved game of Riverside Bazaar");
  // With exceptions turned off, malformed text comes back as a discarded value, which the next
  // test turns into a SaveFormatError.
  nlohmann::json root = nlohmann::json::parse(archive.begin(), archive.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object() || root.value("format", "") != Format)
    throw SaveFormatError("the file is not a saved game of Riverside Bazaar");
  if (!root.contains("version") || !root["version"].is_number_integer() ||
      root["version"].get<long long>() != Version)
    throw SaveFormatError("the saved game's archive version is not " + std::to_string(Version));
  // On a missing key this yields null, which the object test below refuses.
  const auto& files = root["files"];
  if (!files.is_object()) throw SaveFormatError("the saved game holds no files");
  std::map<std::string, std::string> out;
  for (const auto& [name, text] : files.items()) {
    const auto& allowed = FileNames();
    // Install looks up listed names only, so an unlisted file would otherwise be dropped silently.
    if (std::find(allowed.begin(), allowed.end(), name) == allowed.end())
      throw SaveFormatError("the saved game holds a file the game does not use: '" + name + "'");
    if (!text.is_string()) throw SaveFormatError(name + ": not base64 text");
    auto bytes = Decode(text.get<std::string>());
    if (!bytes) throw SaveFormatError(name + ": not base64 text");
    out[name] = std::move(*bytes);
  }
  if (!out.count(SaveFileNames{}.gameDataFile))
    throw SaveFormatError("the saved game holds no " + SaveFileNames{}.gameDataFile);
  return out;
}

void Check(std::string_view archive) {
  std::map<std::string, std::string> files = Unpack(archive);
  // The save files themselves, strictly: a damaged one is refused, not replaced by its backup.
  const SaveFileNames names;
  std::map<std::string, std::string> saves;
  // Backups stay out of this storage, so the reader has nothing to fall back to.
  for (const std::string& name : {names.gameDataFile, names.visitorDataFile})
    if (files.count(name)) saves[name] = files[name];
  MemoryStorage memory(std::move(saves));
  SaveFiles reader(memory);
  if (const auto newer = reader.NewerSaveProblem()) throw NewerSaveError(*newer);
  // Loading fills scratch records, so a game in progress is not touched.
  GameData gameData = GameData::Fresh();
  VisitorPersister visitors;
  // The empty time is enough here: the loader uses it only to name copies set aside, and it makes
  // none in this mode.
  reader.Load(gameData, visitors, UnreadableSave::fail, engine::FileTime{});
  // Without its variant the game would start anew at once (a new installation's variant resets it).
  const auto variant = files.find(VariantDecider::CurrentVariantFile);
  if (variant == files.end())
    throw SaveFormatError(std::string("the saved game holds no ") + VariantDecider::CurrentVariantFile +
                          " (the game would start anew)");
  if (const std::string problem = VariantTextProblem(variant->second); !problem.empty())
    throw SaveFormatError(std::string(VariantDecider::CurrentVariantFile) + ": " + problem);
  // Backups are checked as well: the game falls back to them.
  for (const std::string& name : {names.gameDataFile, names.visitorDataFile}) {
    const auto backup = files.find(name + BackupSuffix);
    if (backup == files.end()) continue;
    // The backup is stored under the main file's name, so the reader loads it as the main file
    // with the same strict rules.
    MemoryStorage one(std::map<std::string, std::string>{{name, backup->second}});
    SaveFiles backupReader(one);
    GameData g = GameData::Fresh();
    VisitorPersister v;
    try {
      backupReader.Load(g, v, UnreadableSave::fail, engine::FileTime{});
    } catch (const std::exception& e) {
      // The reader knew the file by its main name, so the backup's own name is put in front.
      throw SaveFormatError(backup->first + ": " + e.what());
    }
  }
}

// Check hands back no files, so the archive is unpacked a second time for writing.
void Install(std::string_view archive, SaveStorage& storage) {
  Check(archive);
  const std::map<std::string, std::string> files = Unpack(archive);
  // Goes through the fixed list and not the archive's entries, because a listed file the archive
  // lacks must be found and deleted too.
  for (const std::string& name : FileNames()) {
    if (const auto it = files.find(name); it != files.end())
      storage.WriteAtomic(name, it->second);
    else if (storage.Exists(name))
      storage.Delete(name);
  }
}

}  // namespace SaveArchive
