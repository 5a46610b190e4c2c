#pragma once
// The workshop's upgrade panel, opened by a tap on the workshop's seller sign. It shows the
// workshop's texts, its combined seller level with the progress towards the next look, the revenue
// per second and the five attributes with what their next level gives; it sells the five attribute
// upgrades and the combined seller level in bulk (×1, ×10, MAX), keeping each button's look in step
// with the balance. The rows come from the kinds' table; every purchase is the market model's.
// Unaffordable buttons tell how long until the current income pays them.

#include <array>
#include <string>

#include "market/BuildingTypes.h"
#include "model/UpgradeKinds.h"
#include "platform/core/Handle.h"
#include "platform/core/Subscription.h"
#include "state/SceneInterfaces.h"
#include "ui/ModalDialog.h"
#include "ui/PanelKit.h"
#include "ui/StatFlash.h"

namespace engine {
class GameObject;
class Image;
class RichText;
}  // namespace engine
class Building;
class BuildingFactory;
class BulkUpgradeSwitch;
class GameData;
class GlobalState;
class SlotBook;
class VariantManager;

class BuildingInfo final : public ModalDialog {
 public:
  // The attribute rows: the workshop's figures of the kinds' table, in its order (which the tutorial's
  // pointer and its locks name).
  enum Attribute { Service = 0, SellerCapacity = 1, ReloadTime = 2, UnitPrice = 3, ShelfCapacity = 4 };
  static constexpr int AttributeCount = model::WorkshopFigureCount;
  static constexpr std::array<const char*, AttributeCount> LockNames{
      "service", "seller_capacity", "reload_time", "unit_price", "shelf_capacity"};

  // Scene elements (built by UiScene; each may be missing).
  engine::RichText* title = nullptr;
  engine::RichText* subtitle = nullptr;
  engine::RichText* description = nullptr;
  engine::RichText* currentLevelText = nullptr;
  engine::RichText* levelDeltaText = nullptr;  // "+37" beside the level for the combined upgrade
  engine::GameObject* boostProgressBar = nullptr;
  engine::Image* boostFill = nullptr;
  engine::RichText* nextBonusText = nullptr;
  engine::GameObject* boostValueIndicator = nullptr;
  engine::Image* iconSprite = nullptr;
  engine::RichText* _performanceText = nullptr;
  std::array<engine::RichText*, AttributeCount> valueTexts{};  // service, capacity, reload, price, shelf
  std::array<engine::RichText*, AttributeCount> deltaTexts{};
  std::array<PanelKit::LabelledButton, AttributeCount> upgradeButtons{};
  std::array<engine::RichText*, AttributeCount> affordTexts{};  // "in 3m 20s" under unaffordable buttons
  PanelKit::LabelledButton upgradeButton;                       // the combined upgrade
  engine::RichText* upgradeEffectText = nullptr;  // in it: what it buys ("Seller walks +0.12 m/s")
  StatFlash* statFlash = nullptr;                 // flashes the figures a purchase changed
  engine::RichText* upgradeAffordText = nullptr;
  BulkUpgradeSwitch* bulkSwitch = nullptr;
  TrackedButton* closeButton = nullptr;
  BuildingFactory* buildingFactory = nullptr;  // its type table; default: found in the scene
  GameData* gameData = nullptr;                // default: the registry's record
  const SlotBook* slotBook = nullptr;          // required: the workshop of the slot shown

  // The dialog router points the panel at a slot before showing it.
  void SetAssociatedSlot(int slot);
  void Awake() override;
  int trackingSlot() const override { return _slot; }

  Building* building() const { return _building.Get(); }
  int bulkUpgradesAmount() const { return _bulkUpgradesAmount; }
  bool upgradeButtonInteractable() const { return _upgradeButtonInteractable; }
  bool attributeInteractable(Attribute a) const { return _interactable[a]; }
  bool attributeLocked(Attribute a) const { return _disabled[a]; }

  void OnBalanceChanged();
  void OnBuildingRevenueChanged(int slot);
  void OnLocaleChanged();
  void OnBulkUpgradeChanged(int upgrades);
  void OnClickUpgrade();
  void OnClickServiceUpgrade() { OnClickAttribute(Service); }
  void OnClickSellerCapacityUpgrade() { OnClickAttribute(SellerCapacity); }
  void OnClickReloadTimeUpgrade() { OnClickAttribute(ReloadTime); }
  void OnClickUnitPriceUpgrade() { OnClickAttribute(UnitPrice); }
  void OnClickShelfCapacityUpgrade() { OnClickAttribute(ShelfCapacity); }
  void OnClickAttribute(Attribute a);

  // Redraws every text (also the static ones: names, icon).
  void RedrawTexts();
  // What `levels` combined levels from `level` change for the seller of `slot`.
  static std::string CombinedEffect(int level, int levels, int slot);

 protected:
  void OnShown() override;
  void OnHidden() override;

 private:
  // The figures a purchase can change, as they read now.
  StatFlash::Snapshot Figures() const;
  void Connect();
  void RedrawStaticTexts();
  void RedrawButtonColours();
  model::UpgradeCount BulkCount() const;

  engine::Handle<Building> _building;
  int _slot = -1;
  int _bulkUpgradesAmount = 1;
  bool _upgradeButtonInteractable = true;
  std::array<bool, AttributeCount> _interactable{true, true, true, true, true};
  std::array<bool, AttributeCount> _disabled{};
  GameData* _gameData = nullptr;
  GlobalState* _globalState = nullptr;
  engine::Subscription _balanceSubscription;
  engine::Subscription _revenueSubscription;
  engine::Subscription _localeSubscription;
  BuildingTypes _types;
};
