#pragma once
// Decides this installation's balancing variant from the variant files in the data directory:
// keeps a stored variant that is still offered, keeps (and records as previous) one of the valid
// earlier variants, and resets the game for any other one before drawing a new variant. A forced
// variant touches no file.
//
// A reset destroys nothing: the saves, their backups, the telemetry database and the variant file
// are moved aside as "<file>.reset-<UTC time>" (a player's game copied without its variant file, or a
// damaged variant file, can so be brought back by hand). The files of the last three resets are kept.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "economy/SubtractiveRandom.h"
#include "economy/VariantFlags.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"

// A variant file that exists but cannot be read.
class VariantFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct VariantDecision {
  std::string variant;          // the variant of this run
  bool variantChanged = false;  // the stored variant was invalid and the game was reset
};

// The variant's first segment and the flags its later segments switch on over `configured`.
struct ParsedVariant {
  std::string baseIdentifier;
  VariantFlags flags;
};
ParsedVariant ParseVariant(std::string_view variant, const VariantFlags& configured);
// A variant file's text without the white space around it (an editor's line end); variants hold none.
std::string TrimmedVariant(std::string_view text);
// Why a variant text given by a person (a command-line option, a setting) is not one the game knows:
// empty, no base name, or a segment that switches nothing. Empty when it is fine.
std::string VariantTextProblem(std::string_view variant);

class VariantDecider {
 public:
  static constexpr const char* CurrentVariantFile = "currentVariant";
  static constexpr const char* PreviousVariantFile = "previousVariant";
  static constexpr const char* GameDataFile = "gameData2.pso";
  static constexpr const char* VisitorDataFile = "visitorData2.pso";
  static constexpr const char* TrackingFile = "tracking.sql";
  // Written for an installation from before variants existed; never valid, so it resets the game.
  static constexpr const char* PreVariantMarker = "000_Base";
  static constexpr const char* ResetInfix = ".reset-";
  static constexpr int KeptResets = 3;

  // `now` names the files a reset moves aside.
  VariantDecider(engine::Storage& storage, SubtractiveRandom& random, std::string forceVariant,
                 engine::FileTime now = {});

  // The variants the game offers (see ShippedAvailableVariants), changeable for tests.
  std::vector<std::string> availableVariants = ShippedAvailableVariants();
  std::vector<std::string> validVariants = ShippedValidVariants();

  // Variants handed out to new installations; its first entry is what the balancing tools show by
  // default (with one entry, what every new installation gets).
  static const std::vector<std::string>& ShippedAvailableVariants();
  // Earlier variants whose players keep their game.
  static const std::vector<std::string>& ShippedValidVariants();

  // Runs the decision. Throws VariantFileError or engine::StorageError when a variant file cannot be
  // read or written.
  VariantDecision Decide();

 private:
  static bool Contains(const std::vector<std::string>& list, const std::string& v);
  // Moves the game's files aside and drops the files of all but the newest resets.
  void MoveGameAside();

  engine::FileTime _now;
  engine::Storage& _storage;
  SubtractiveRandom& _random;
  std::string _forceVariant;
};
