/*
 * Settles which balancing variant a run uses and turns a variant text into rule flags. Decide
 * takes the forced text, or reads the stored one and compares it with two lists; a text in neither
 * list sends the game's files through MoveGameAside, after which a new variant is drawn and stored
 * just as on a first start. The stored file is thus both input and output. ParseVariant and
 * VariantTextProblem work on the text alone and share Split.
 */
#include "economy/VariantDecider.h"

#include <algorithm>
#include <filesystem>

#include "economy/Utils.h"
#include "platform/core/Log.h"

namespace {

// Keeps empty parts: "Base/" gives "Base" and "", and empty text gives one empty part, so callers
// may use front() unchecked. The parts are views into the text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = text.find(separator, begin);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(begin));
      return parts;
    }
    parts.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
}

}  // namespace

// Variant texts hold no white space; a line end added by an editor must not reset a game.
std::string TrimmedVariant(std::string_view text) {
  // Plain comparisons accept every char value, while std::isspace is undefined for negative ones.
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back()))
    text.remove_suffix(1);
  return std::string(text);
}

// Segments can only switch the boolean flags on, so a configured true stays; for the shader the
// last matching segment wins. With all flags off, "Base/DoublePrice/" gives the base "Base" and
// hasDoublePrice, and its empty last segment matches nothing.
ParsedVariant ParseVariant(std::string_view variant, const VariantFlags& configured) {
  ParsedVariant parsed;
  parsed.flags = configured;
  const auto segments = Split(variant, '/');
  parsed.baseIdentifier = std::string(segments.front());
  for (std::size_t i = 1; i < segments.size(); ++i) {
    const auto parts = Split(segments[i], '=');
    if (parts.size() == 2) {
      if (parts[0] == "Shader") {
        if (parts[1] == "Default") parsed.flags.shader = Shaders::Default;
        if (parts[1] == "Pale") parsed.flags.shader = Shaders::Pale;
      }
      continue;
    }
    // A segment with a second '=' has three or more parts and is ignored.
    if (parts.size() != 1) continue;
    const std::string_view flag = parts[0];
    if (flag == "DoublePrice") parsed.flags.hasDoublePrice = true;
    if (flag == "TripplePrice") parsed.flags.hasTriplePrice = true;
    if (flag == "NewBuyerBehaviour") parsed.flags.hasNewBuyerBehaviour = true;
    if (flag == "MoneyCollect") parsed.flags.hasMoneyCollect = true;
    if (flag == "AdvancedSupplierUpgrades") parsed.flags.hasAdvancedSupplierUpgrades = true;
  }
  return parsed;
}

std::string VariantTextProblem(std::string_view variant) {
  if (variant.empty()) return "must not be empty";
  const auto segments = Split(variant, '/');
  if (segments.front().empty()) return "has no base name before the first '/'";
  for (std::size_t i = 1; i < segments.size(); ++i) {
    const std::string_view segment = segments[i];
    // An empty segment passes because a trailing '/' produces one, as in the shipped
    // "Base/DoublePrice/". The names must match those in ParseVariant, which skips an unknown
    // segment silently.
    const bool known = segment.empty() || segment == "DoublePrice" || segment == "TripplePrice" ||
                       segment == "NewBuyerBehaviour" || segment == "MoneyCollect" ||
                       segment == "AdvancedSupplierUpgrades" || segment == "Shader=Default" ||
                       segment == "Shader=Pale";
    if (!known)
      return "unknown segment '" + std::string(segment) +
             "' (known: DoublePrice, TripplePrice, NewBuyerBehaviour, MoneyCollect, "
             "AdvancedSupplierUpgrades, "
             "Shader=Default, Shader=Pale)";
  }
  return {};
}

VariantDecider::VariantDecider(engine::Storage& storage, SubtractiveRandom& random, std::string forceVariant,
                               engine::FileTime now)
    : _now(now), _storage(storage), _random(random), _forceVariant(std::move(forceVariant)) {}

void VariantDecider::MoveGameAside() {
  namespace fs = std::filesystem;
  // One stamp for the whole reset, free of files of an earlier reset in the same second.
  const std::string base = std::string(ResetInfix) + engine::CompactUtcStamp(_now);
  std::vector<std::string> names;
  for (const char* file : {GameDataFile, VisitorDataFile}) {
    names.emplace_back(file);
    names.push_back(std::string(file) + ".bak");
  }
  // SQLite's companion files go with the database: a leftover journal or write-ahead log would be
  // played back into the new, empty database and corrupt it.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    names.push_back(std::string(TrackingFile) + suffix);
  // The variant file goes last: if an earlier move throws, the rejected variant is still stored
  // and the next Decide meets it again.
  names.emplace_back(CurrentVariantFile);
  std::string stamp = base;
  for (int n = 2;; ++n) {
    // One name already in use rejects the stamp for all of them, so the files of one reset always
    // share a stamp. The tries run plain, "-2", "-3" and so on.
    const bool taken = std::any_of(names.begin(), names.end(),
                                   [&](const std::string& f) { return _storage.Exists(f + stamp); });
    if (!taken) break;
    stamp = base + "-" + std::to_string(n);
  }
  std::string moved;
  for (const std::string& name : names) {
    std::error_code ec;
    // Files that don't exist, such as a backup never made, are skipped. symlink_status looks at a
    // link itself, so a dangling link is moved too.
    if (!fs::exists(fs::symlink_status(_storage.PathOf(name), ec))) continue;
    _storage.Move(name, name + stamp);  // throws: then nothing is reset and the game stays
    moved += (moved.empty() ? "" : ", ") + name + stamp;
  }
  engine::Log::Warning("the stored variant is no longer valid; the game starts anew" +
                       (moved.empty() ? std::string() : "; moved aside: " + moved));

  // Keep the files of the newest resets only. Stamps sort as times; "-2" follows its plain stamp.
  std::vector<std::pair<std::string, fs::path>> aside;  // (stamp, file)
  std::error_code ec;
  // With an error code, a directory that can't be opened gives an empty loop instead of an
  // exception. Paths are collected first, so nothing is deleted during the iteration.
  for (const auto& entry : fs::directory_iterator(_storage.dataDirectory(), ec)) {
    const std::string file = entry.path().filename().string();
    const auto at = file.rfind(ResetInfix);
    if (at == std::string::npos) continue;
    aside.emplace_back(file.substr(at + std::string_view(ResetInfix).size()), entry.path());
  }
  std::vector<std::string> stamps;
  for (const auto& [s, path] : aside)
    if (!Contains(stamps, s)) stamps.push_back(s);
  std::sort(stamps.begin(), stamps.end(), [](const std::string& a, const std::string& b) {
    // "...Z" < "...Z-2" < "...Z-10"
    const auto key = [](const std::string& s) {
      const auto dash = s.find('-');
      const std::string n = dash == std::string::npos ? "1" : s.substr(dash + 1);
      // Fewer than nine digits always fit an int, so stoi can't throw; any other suffix counts as
      // 0 and sorts before the plain stamp, which counts as 1.
      const bool number =
          !n.empty() && n.size() < 9 && n.find_first_not_of("0123456789") == std::string::npos;
      return std::pair{s.substr(0, dash), number ? std::stoi(n) : 0};
    };
    return key(a) < key(b);
  });
  // Resets are counted by stamp, not by file. This return also keeps end() - KeptResets inside the
  // vector; with five stamps the oldest two are dropped.
  if (stamps.size() <= static_cast<std::size_t>(KeptResets)) return;
  const std::vector<std::string> dropped(stamps.begin(), stamps.end() - KeptResets);
  for (const auto& [s, path] : aside) {
    if (!Contains(dropped, s)) continue;
    fs::remove_all(path, ec);
    engine::Log::Info("dropped the files of an older reset: " + path.filename().string());
  }
}

const std::vector<std::string>& VariantDecider::ShippedAvailableVariants() {
  static const std::vector<std::string> variants = {"Base/DoublePrice/NewBuyerBehaviour/MoneyCollect"};
  return variants;
}

const std::vector<std::string>& VariantDecider::ShippedValidVariants() {
  static const std::vector<std::string> variants = {"Base/DoublePrice/NewBuyerBehaviour/",
                                                    "Base/DoublePrice/", "Base"};
  return variants;
}

// Whole texts are compared, so a trailing '/' makes a different variant.
bool VariantDecider::Contains(const std::vector<std::string>& list, const std::string& v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// Variant files are replaced atomically: a torn write would read as an invalid variant and reset the game.
VariantDecision VariantDecider::Decide() {
  VariantDecision decision;
  if (!_forceVariant.empty()) {
    decision.variant = _forceVariant;
    return decision;
  }
  // Saves without a variant file get the marker, which is in neither shipped list and so takes the
  // reset path below.
  if (!_storage.Exists(CurrentVariantFile) && _storage.Exists(GameDataFile)) {
    _storage.WriteAtomic(CurrentVariantFile, PreVariantMarker);
  }
  std::string v;
  if (_storage.Exists(CurrentVariantFile)) {
    const auto text = _storage.ReadAll(CurrentVariantFile);
    if (text) v = TrimmedVariant(*text);
    // Nothing ever stores an empty variant, so empty text is a failed read; resetting the game on it
    // would throw the player's saves away.
    if (v.empty())
      throw VariantFileError(std::string("cannot read a variant from \"") + CurrentVariantFile + "\"");
    if (!Contains(availableVariants, v)) {
      engine::Log::Info("not available");
      // Recorded before the reset, which doesn't move this file. A variant that is still valid
      // stays in v and in the current file.
      _storage.WriteAtomic(PreviousVariantFile, v);
      if (!Contains(validVariants, v)) {
        MoveGameAside();
        decision.variantChanged = true;
        // Emptying v leads into the draw below, shared with a first start.
        v.clear();
      }
    }
  }
  // With nothing on offer the variant stays empty and no file is written. Otherwise count is at
  // least 1 and the draw's upper end is excluded, so the index is in range; one entry always gives
  // index 0.
  if (v.empty() && !availableVariants.empty()) {
    const int count = static_cast<int>(availableVariants.size());
    v = availableVariants[static_cast<std::size_t>(Utils::RandomRange(_random, 0, count))];
    _storage.WriteAtomic(CurrentVariantFile, v);
  }
  decision.variant = v;
  return decision;
}
