#pragma once
// The new-workshop dialog, opened by a tap on the construction site. The market builds one fixed
// workshop type per slot; the dialog offers the type of the first empty slot with its name,
// description, starting revenue and price, and builds it into that slot when the player pays.

#include "market/BuildingTypes.h"
#include "platform/core/Subscription.h"
#include "ui/ModalDialog.h"
#include "ui/PanelKit.h"

namespace engine {
class GameObject;
class Image;
class RichText;
}  // namespace engine
class DialogRequests;
class GameData;

class Inventory final : public ModalDialog {
 public:
  static constexpr int _numberOfBuildingTypes = 15;
  static constexpr int AvailableGardens = 4;  // garden looks (assets/market/garden_<n>.svg)

  // Scene elements.
  engine::RichText* title = nullptr;
  engine::RichText* description = nullptr;
  PanelKit::LabelledButton buyButton;
  engine::RichText* affordText = nullptr;  // "in 3m 20s" while the price is out of reach
  engine::GameObject* icon = nullptr;
  engine::Image* iconSprite = nullptr;
  int availableSellers = 4;
  GameData* gameData = nullptr;       // default: the registry's record
  DialogRequests* dialogs = nullptr;  // required: the third workshop asks for feedback

  int firstFreeSlot() const { return _firstFreeSlot; }
  bool buyButtonInteractable() const { return _interactable; }

  void OnNewMarket();
  void OnBalanceChanged();
  void OnLocaleChanged();
  int trackingSlot() const override { return _firstFreeSlot; }

  void Awake() override;

 protected:
  void OnShown() override;
  void OnHidden() override;

 private:
  void BuildContent();
  void UpdateAffordability(bool force);

  int _firstFreeSlot = -1;
  bool _interactable = false;
  GameData* _gameData = nullptr;
  BuildingTypes _types;
  engine::Subscription _balanceSubscription;
  engine::Subscription _localeSubscription;
};
