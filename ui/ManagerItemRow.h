#pragma once
// One row of the manager dialogs: a bought manager (shown as a booster potion) with its name, its
// bonus description, the time left of its active phase or cooldown, and the buttons Assign (while
// unassigned), Activate and Unassign (while assigned). A row without a manager says "No booster
// assigned!" or "No booster available!".

#include <array>

#include "platform/core/Component.h"
#include "ui/PanelKit.h"

namespace engine {
class GameObject;
class Image;
class RichText;
}  // namespace engine
class MarketManagerData;
class ModalDialog;
class PierManagerData;

class ManagerItemRow final : public engine::Component {
 public:
  static constexpr int BonusTextCount = 6;  // three label/value pairs

  // Scene settings.
  PanelKit::LabelledButton activateButton, assignButton, unassignButton;
  engine::Image* managerIcon = nullptr;
  engine::Image* cooldownOverlay = nullptr;  // filled over the icon
  engine::GameObject* iconWrapper = nullptr;
  engine::GameObject* timeDisplayWrapper = nullptr;
  engine::RichText* activeTimeText = nullptr;
  engine::RichText* cooldownTimeText = nullptr;
  engine::RichText* title = nullptr;
  std::array<engine::RichText*, BonusTextCount> bonusTexts{};
  ModalDialog* dialog = nullptr;  // the dialog listing the row; an activation closes it

  // The pier manager at `index` of GameData.pierManagers (-1: the empty row of that section).
  void InitPier(int index, bool assigned);
  // The market manager at `index` (-1: the empty row), for the dialog's slot (-1 for the empty
  // available row).
  void InitMarket(int index, int slot);

  void OnAssign();
  void OnUnassign();
  void OnActivate();
  // Redraws the time texts and the overlay; stops once the manager is idle.
  void RefreshCooldownDisplay();

  bool mustUpdateCooldownOverlay() const { return _mustUpdateCooldownOverlay; }
  int marketIndex() const { return _market; }
  int pierIndex() const { return _pier; }

  void Update() override;

 private:
  MarketManagerData* Market() const;
  PierManagerData* Pier() const;
  void InitEmpty(bool assignedSection);
  void UpdateActivateColours();
  template <class Spec>
  void FillBonus(const Spec& spec);

  int _market = -1;
  int _pier = -1;
  int _associatedMarketSlot = -1;
  bool _mustUpdateCooldownOverlay = true;
};
