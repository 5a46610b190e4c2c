#pragma once
// The one shared record of a player's game, read and written directly by every subsystem. A few
// values are properties whose setters announce the change on a channel (see GameChannels).
//
// Saved fields are listed by `Fields` in declaration order; that list is the save format.

#include <cstdint>
#include <string>
#include <vector>

#include "economy/PseudoCash.h"
#include "platform/core/Time.h"
#include "platform/core/Vector.h"
#include "state/BuildingData.h"
#include "state/GameChannels.h"
#include "state/MarketManagerData.h"
#include "state/PierManagerData.h"
#include "state/PlayTime.h"
#include "state/SavedEnums.h"
#include "state/StatsEntry.h"

// The current save format version; a fresh game starts at it.
inline constexpr std::int32_t CurrentSaveVersion = 71;

class GameData {
 public:
  // `channels` receive the property changes; nullptr raises nothing (tools).
  explicit GameData(GameChannels* channels = nullptr) : _channels(channels) {}

  GameChannels* channels() const { return _channels; }
  void SetChannels(GameChannels* channels) { _channels = channels; }

  // Properties.
  const PseudoCash& balance() const { return _balance; }
  // Stores, keeps `_balanceString` in step and raises the balance channel.
  void SetBalance(PseudoCash value);
  // The saved text of the balance (differs from balance() only after a text that is not an integer).
  const std::string& balanceString() const { return _balanceString; }
  std::int32_t numberOfVisitors() const { return _numberOfVisitors; }
  void SetNumberOfVisitors(std::int32_t value);
  std::vector<BuildingData>& buildingSlots() { return _buildingSlots; }
  const std::vector<BuildingData>& buildingSlots() const { return _buildingSlots; }
  void SetBuildingSlots(std::vector<BuildingData> slots) { _buildingSlots = std::move(slots); }
  const PseudoCash& idleBalance() const { return _idleBalance; }
  void SetIdleBalance(PseudoCash value);
  std::int32_t supplierUpgradeLevel() const { return _supplierUpgradeLevel; }
  void SetSupplierUpgradeLevel(std::int32_t value);
  engine::FileTime megaBoostActiveUntil() const { return _megaBoostActiveUntil; }
  void SetMegaBoostActiveUntil(engine::FileTime value);
  engine::FileTime megaBoostCooldownUntil() const { return _megaBoostCooldownUntil; }
  void SetMegaBoostCooldownUntil(engine::FileTime value);
  TutorialState tutorialState() const { return _tutorialState; }
  // The tutorial never goes back: a state below the stored one is ignored.
  void SetTutorialState(TutorialState state);
  std::int32_t version() const { return _version; }
  void SetVersion(std::int32_t version) { _version = version; }

  // Rebuilds the cash values from their saved texts after a load, raising nothing. A balance text
  // that is not an integer gives 0 (and the result false); a bad text elsewhere raises CashFormatError.
  bool Recover();
  // Announces the whole state once: balance, visitors, every slot (recover true), idle balance,
  // mega boost.
  void RaiseAll();

  // A record as a fresh game starts it (current save version; other fields at their defaults).
  static GameData Fresh(GameChannels* channels = nullptr);

  // Plain fields, public as every subsystem reads and writes them.
  PlayTime runtime;  // seconds played in total; 0 means a new game
  std::int32_t supplierCapacityLevel = 1;
  std::int32_t supplierLoadSpeedLevel = 1;
  std::int32_t supplierUnloadSpeedLevel = 1;
  std::int32_t supplierTravelSpeedLevel = 1;
  std::int32_t jokerCounter = 0;
  SupplierState supplierState = SupplierState::pier;
  std::int32_t supplierTargetBuildingIndex = -1;  // −1: none
  engine::Vector3 supplierPosition;
  PseudoCash supplierBalance;  // value of the goods on the boat
  std::int32_t supplierCurrentCapacity = 0;
  bool musicEnabled = true;
  bool sfxEnabled = true;
  engine::FileTime sessionBlockUntil;  // 0: none
  SessionBlockState sessionBlockState = SessionBlockState::none;
  engine::FileTime saveTime;  // of the last save; 0: never saved
  bool adRunning = false;     // a rewarded ad is on screen: the next resume is not time away
  bool tutorialBottleNeckTipShown = false;
  std::vector<StatsEntry> statsEntries;  // newest first
  std::vector<MarketManagerData> marketManagers;
  std::vector<PierManagerData> pierManagers;
  bool hasWatchedSessionBlockerAd = false;
  bool hintedSecondMarket = false;
  bool explainedSessionBlocker = false;
  // The variant-changed notice is open and its gift not yet paid (shown again at the next start).
  // Saved with the balance, so the gift is paid exactly once; older saves read false.
  bool variantChangedGiftPending = false;
  // Idle cash offered by the idle dialog and not yet collected (before doubling), with the time away it
  // was earned in (milliseconds). Saved, so a game quit with the dialog open offers it again at the next
  // start, added to that absence's earnings; older saves read none.
  PseudoCash idleCashPending;
  std::int64_t idleCashPendingMilliseconds = 0;

  // The saved fields in declaration order (unsaved ones, `_balance` and `_idleBalance`, are left out).
  template <class Self, class V>
  static void Fields(Self& self, V&& v) {
    v("runtime", self.runtime);
    v("_balanceString", self._balanceString);
    v("_numberOfVisitors", self._numberOfVisitors);
    v("_buildingSlots", self._buildingSlots);
    v("_supplierUpgradeLevel", self._supplierUpgradeLevel);
    v("supplierCapacityLevel", self.supplierCapacityLevel);
    v("supplierLoadSpeedLevel", self.supplierLoadSpeedLevel);
    v("supplierUnloadSpeedLevel", self.supplierUnloadSpeedLevel);
    v("supplierTravelSpeedLevel", self.supplierTravelSpeedLevel);
    v("jokerCounter", self.jokerCounter);
    v("supplierState", self.supplierState);
    v("supplierTargetBuildingIndex", self.supplierTargetBuildingIndex);
    v("supplierPosition", self.supplierPosition);
    v("supplierBalance", self.supplierBalance);
    v("supplierCurrentCapacity", self.supplierCurrentCapacity);
    v("musicEnabled", self.musicEnabled);
    v("sfxEnabled", self.sfxEnabled);
    v("sessionBlockUntil", self.sessionBlockUntil);
    v("sessionBlockState", self.sessionBlockState);
    v("saveTime", self.saveTime);
    v("_megaBosstActiveUntil", self._megaBoostActiveUntil);
    v("_megaBoostCooldownUntil", self._megaBoostCooldownUntil);
    v("adRunning", self.adRunning);
    v("_tutorialState", self._tutorialState);
    v("tutorialBottleNeckTipShown", self.tutorialBottleNeckTipShown);
    v("statsEntries", self.statsEntries);
    v("marketManagers", self.marketManagers);
    v("pierManagers", self.pierManagers);
    v("_version", self._version);
    v("hasWatchedSessionBlockerAd", self.hasWatchedSessionBlockerAd);
    v("hintedSecondMarket", self.hintedSecondMarket);
    v("explainedSessionBlocker", self.explainedSessionBlocker);
    v("variantChangedGiftPending", self.variantChangedGiftPending);
    v("idleCashPending", self.idleCashPending);
    v("idleCashPendingMilliseconds", self.idleCashPendingMilliseconds);
  }

 private:
  GameChannels* _channels = nullptr;
  PseudoCash _balance;  // not saved; rebuilt from `_balanceString`
  std::string _balanceString = "0";
  std::int32_t _numberOfVisitors = 0;        // visitors who walked through the market
  std::vector<BuildingData> _buildingSlots;  // index = slot number
  PseudoCash _idleBalance;                   // not saved; money per second while away
  std::int32_t _supplierUpgradeLevel = 1;
  engine::FileTime _megaBoostActiveUntil;
  engine::FileTime _megaBoostCooldownUntil;
  TutorialState _tutorialState = TutorialState::none;
  std::int32_t _version = 4;  // field default; Fresh() starts at CurrentSaveVersion
};
