#pragma once
// The supplier boat's upgrade panel, opened by a tap on the pier. Two layouts, one per variant:
// the combined-level layout sells combined supplier levels in bulk (×1, ×10, MAX) and shows what the
// boat does at its level (capacity, travel speed, its stops at a stall and at the pier, from the same
// parameters the boat sails with) with what the next purchase adds, and its button names the gains;
// the advanced layout sells the four
// attributes (capacity, travel speed, load and unload time) separately and shows their physical
// values with the gain of the next level. Both show the progress towards the next boost level.
// The advanced layout's rows come from the kinds' table; every purchase is the market model's.

#include <array>
#include <string>

#include "economy/BalancingSupplier.h"
#include "model/UpgradeKinds.h"
#include "platform/core/Subscription.h"
#include "ui/ModalDialog.h"
#include "ui/PanelKit.h"
#include "ui/StatFlash.h"

namespace engine {
class GameObject;
class Image;
class RichText;
}  // namespace engine
class BulkUpgradeSwitch;
class GameData;
class Pier;

class SupplierInfo final : public ModalDialog {
 public:
  // The rows: the boat's figures of the kinds' table, in its order.
  enum Attribute { Capacity = 0, TravelSpeed = 1, LoadSpeed = 2, UnloadSpeed = 3 };
  static constexpr int AttributeCount = model::BoatFigureCount;
  static constexpr std::array<const char*, AttributeCount> LockNames{"capacity", "travelSpeed", "loadSpeed",
                                                                     "unloadSpeed"};
  static constexpr const char* CombinedLockName = "defaultUpgrade";

  bool advanced = false;  // the layout of the advanced-upgrades variant

  // Scene elements (built by UiScene; each may be missing).
  engine::RichText* title = nullptr;
  engine::Image* infoButtonIconImage = nullptr;
  PanelKit::SpritePtr packageIconSprite;
  engine::RichText* levelValue = nullptr;
  engine::RichText* levelDelta = nullptr;
  engine::RichText* nextBoost = nullptr;
  engine::Image* boostFill = nullptr;
  engine::GameObject* boostProgressBar = nullptr;
  engine::RichText* performanceLabel = nullptr;
  engine::RichText* performanceValue = nullptr;
  engine::RichText* performanceDelta = nullptr;
  // Capacity, travel speed, load speed, unload speed.
  std::array<engine::RichText*, AttributeCount> values{};
  std::array<engine::RichText*, AttributeCount> deltas{};
  std::array<PanelKit::LabelledButton, AttributeCount> attributeButtons{};  // advanced layout
  std::array<engine::RichText*, AttributeCount> affordTexts{};
  PanelKit::LabelledButton upgradeButton;         // combined-level layout
  engine::RichText* upgradeEffectText = nullptr;  // in the combined button: what it buys ("+1 items")
  StatFlash* statFlash = nullptr;                 // flashes the figures a purchase changed
  engine::RichText* upgradeAffordText = nullptr;
  BulkUpgradeSwitch* bulkSwitch = nullptr;
  Pier* pier = nullptr;          // default: found in the scene
  GameData* gameData = nullptr;  // default: the registry's record

  // What a combined purchase from `now` to `ahead` gains, at most two changes ("+10 items, +0.12 m/s").
  static std::string UpgradeEffect(const Balancing::Supplier::Parameters& now,
                                   const Balancing::Supplier::Parameters& ahead);

  int bulkUpgradesAmount() const { return _bulkUpgradesAmount; }
  bool upgradeButtonInteractable() const { return _upgradeButtonInteractable; }
  bool attributeInteractable(Attribute a) const { return _interactable[a]; }

  void OnBalanceChanged();
  void OnLocaleChanged() { RedrawTexts(); }
  void OnBulkUpgradeChanged(int upgrades);
  void OnClickUpgrade();
  void OnClickCapacityUpgrade() { OnClickAttribute(Capacity); }
  void OnClickTravelSpeedUpgrade() { OnClickAttribute(TravelSpeed); }
  void OnClickLoadSpeedUpgrade() { OnClickAttribute(LoadSpeed); }
  void OnClickUnloadSpeedUpgrade() { OnClickAttribute(UnloadSpeed); }
  void OnClickAttribute(Attribute a);
  void RedrawTexts();

  // "0.00" / "0.000" with the locale's decimal separator.
  static std::string Fixed(float value, int decimals);

 protected:
  void OnShown() override;
  void OnHidden() override;

 private:
  // The figures a purchase can change, as they read now.
  StatFlash::Snapshot Figures() const;
  void Connect();
  void RedrawButtonColours();
  model::UpgradeCount BulkCount() const;
  int Levels() const;  // k: the levels the texts look ahead

  int _bulkUpgradesAmount = 1;
  bool _upgradeButtonInteractable = true;
  bool _upgradeButtonDisabled = false;
  std::array<bool, AttributeCount> _interactable{true, true, true, true};
  std::array<bool, AttributeCount> _disabled{};
  GameData* _gameData = nullptr;
  engine::Subscription _balanceSubscription;
  engine::Subscription _localeSubscription;
};
