#pragma once
// The manager dialogs (the player sees boosters: potions with a timed bonus). MarketManagerModal
// lists the managers assigned to its workshop slot and the unassigned ones; PierManagerModal those
// of the pier. Both buy the next manager at a price that grows with the number owned, drawing its
// kind by the kinds' chances. The lists are rebuilt whenever an assignment changes.

#include <functional>
#include <vector>

#include "platform/core/Subscription.h"
#include "state/SceneInterfaces.h"
#include "ui/ModalDialog.h"
#include "ui/PanelKit.h"

namespace engine {
class GameObject;
class RichText;
class ScrollRect;
}  // namespace engine
class GameData;
class ManagerItemRow;
class TrackedButton;

class ManagerModal : public ModalDialog {
 public:
  // Creates one row under `parent` (the row template).
  std::function<ManagerItemRow&(engine::GameObject& parent)> rowTemplate;
  PanelKit::LabelledButton buyButton;  // its label is buyLabelText
  TrackedButton* closeButton = nullptr;
  engine::RichText* buyValueText = nullptr;
  engine::GameObject* assignedItemRowWrapper = nullptr;
  engine::GameObject* availableItemRowsWrapper = nullptr;
  engine::ScrollRect* scrollRect = nullptr;
  float rowStep = 250.0f;  // canvas units between rows

  void OnBuy();
  void Redraw();
  void OnBalanceChanged();
  bool buyButtonInteractable() const { return _buyButtonInteractable; }
  // The rows of the two sections, in order.
  std::vector<ManagerItemRow*> assignedRows() const;
  std::vector<ManagerItemRow*> availableRows() const;

  void Update() override;
  void OnDestroy() override;

 protected:
  explicit ManagerModal(bool pier) : _isPier(pier) {}
  void OnShown() override;
  void OnHidden() override;

  const bool _isPier;
  int _slot = -1;
  GameData* _gameData = nullptr;

 private:
  void Take();
  void RefreshPrice();
  void UpdateBuyButton(bool force);
  ManagerItemRow& AddRow(engine::GameObject& wrapper, int position);
  static void ClearRows(engine::GameObject* wrapper);
  std::vector<ManagerItemRow*> RowsOf(engine::GameObject* wrapper) const;

  bool _buyButtonInteractable = false;
  bool _buttonDrawn = false;
  bool _redrawPending = false;
  engine::Subscription _onBalance, _onMarket, _onPier, _onLocale;
};

class MarketManagerModal final : public ManagerModal {
 public:
  MarketManagerModal() : ManagerModal(false) {}
  void SetAssociatedSlot(int slot);
  int slot() const { return _slot; }
  int trackingSlot() const override { return _slot; }
  void Awake() override;
};

class PierManagerModal final : public ManagerModal {
 public:
  PierManagerModal() : ManagerModal(true) {}
  void Awake() override;
};
