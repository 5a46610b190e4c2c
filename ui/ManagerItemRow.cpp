/*
 * A row stands for one market manager or one pier manager, held as an index into the game record,
 * with the other index at -1. InitMarket or InitPier draws it once, after which Update refreshes
 * only the times and the overlay until the manager is idle. The buttons don't change the record
 * themselves: they send requests through GlobalManager, and the owning dialog rebuilds its rows
 * when it is told of a change.
 */
#include "ui/ManagerItemRow.h"

#include <algorithm>

#include "economy/BalancingMarketManager.h"
#include "economy/BalancingPierManager.h"
#include "market/GlobalManager.h"
#include "market/MarketText.h"
#include "platform/core/GameObject.h"
#include "platform/render/Assets.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"
#include "state/GlobalState.h"
#include "state/MarketManagerData.h"
#include "state/PierManagerData.h"
#include "state/SoundEffects.h"
#include "ui/DialogData.h"
#include "ui/DialogFormats.h"
#include "ui/ModalDialog.h"
#include "ui/TrackedButton.h"

namespace {

// Hides the object that carries the button's image; a button without an image is left as it is.
void SetShown(const PanelKit::LabelledButton& b, bool shown) {
  if (b.image) b.image->gameObject().SetActive(shown);
}

// A sprite held by the running GlobalManager is preferred; without the manager or the sprite, the
// icon is loaded from the assets.
std::shared_ptr<const engine::Sprite> Icon(const std::string& name) {
  if (const GlobalManager* runtime = GlobalManager::Instance())
    if (auto sprite = runtime->GetSprite(name)) return sprite;
  return engine::Assets::LoadSprite("managers/" + name + ".svg");
}

}  // namespace

// Looks the record up by index on each call instead of keeping a pointer, and gives null for -1,
// an index past the end or a missing game record. Callers use that null to tell which kind of row
// this is.
MarketManagerData* ManagerItemRow::Market() const {
  GameData* data = DialogGameData();
  if (!data || _market < 0 || _market >= static_cast<int>(data->marketManagers.size())) return nullptr;
  return &data->marketManagers[static_cast<std::size_t>(_market)];
}

PierManagerData* ManagerItemRow::Pier() const {
  GameData* data = DialogGameData();
  if (!data || _pier < 0 || _pier >= static_cast<int>(data->pierManagers.size())) return nullptr;
  return &data->pierManagers[static_cast<std::size_t>(_pier)];
}

// Clearing the flag at the end keeps Update from refreshing a row that has no manager.
void ManagerItemRow::InitEmpty(bool assignedSection) {
  if (title)
    title->SetText(assignedSection ? MarketText("manager.dialogNotAssigned", {})
                                   : MarketText("manager.dialogNotAvailable", {}));
  SetShown(activateButton, false);
  SetShown(assignButton, false);
  SetShown(unassignButton, false);
  if (iconWrapper) iconWrapper->SetActive(false);
  if (timeDisplayWrapper) timeDisplayWrapper->SetActive(false);
  for (engine::RichText* t : bonusTexts)
    if (t) t->SetText("");
  _mustUpdateCooldownOverlay = false;
}

// Each bonus line takes two texts, label then value. With six texts, three lines fit: at a fourth,
// next is 6 and 6 + 2 exceeds 6, so the loop stops. Unused texts are blanked so that nothing from
// the template or an earlier fill stays visible.
template <class Spec>
void ManagerItemRow::FillBonus(const Spec& spec) {
  const std::vector<DialogFormats::BonusLine> lines = DialogFormats::BonusLines(spec);
  std::size_t next = 0;
  for (const DialogFormats::BonusLine& line : lines) {
    if (next + 2 > bonusTexts.size()) break;
    const std::string label = MarketText(line.labelKey, {});
    // An empty value key means the first argument is already the finished text, so such a line
    // must have at least one argument.
    const std::string value =
        line.valueKey.empty() ? line.valueArgs.front() : MarketText(line.valueKey, line.valueArgs);
    if (bonusTexts[next]) bonusTexts[next]->SetText(label);
    if (bonusTexts[next + 1]) bonusTexts[next + 1]->SetText(value);
    next += 2;
  }
  for (; next < bonusTexts.size(); ++next)
    if (bonusTexts[next]) bonusTexts[next]->SetText("");
}

// The pier index is cleared first so the row has one kind only. The record's kind indexes the spec
// table unchecked, so the caller must have left out unknown kinds. For an empty row the slot picks
// the wording: -1 gives "not available", another value "not assigned".
void ManagerItemRow::InitMarket(int index, int slot) {
  _pier = -1;
  _market = index;
  _associatedMarketSlot = slot;
  MarketManagerData* m = Market();
  if (!m) {
    _market = -1;
    InitEmpty(slot != -1);
    return;
  }
  const auto& specs = Balancing::MarketManager::AvailableSpecs();
  const auto& spec = specs[static_cast<std::size_t>(m->specIndex)];  // range-checked when listed
  if (title) title->SetText(MarketText("manager." + spec.name, {}));
  FillBonus(spec);
  const bool assigned = m->assignedSlot() != -1;
  SetShown(assignButton, !assigned);
  SetShown(activateButton, assigned);
  SetShown(unassignButton, assigned);
  const auto icon = Icon(spec.icon);
  if (managerIcon) managerIcon->sprite = icon;
  if (cooldownOverlay) cooldownOverlay->sprite = icon;
  if (iconWrapper) iconWrapper->SetActive(true);
  // The row starts as busy, which draws Activate as disabled. RefreshCooldownDisplay then clears
  // the flag and recolours the button if the manager turns out to be idle, so the flag must be set
  // before both calls.
  _mustUpdateCooldownOverlay = true;
  UpdateActivateColours();
  RefreshCooldownDisplay();
  for (const PanelKit::LabelledButton* b : {&activateButton, &assignButton, &unassignButton})
    if (b->button) b->button->buildingSlot = slot;
}

// Works like InitMarket, but a pier manager is simply assigned or not, so there is no slot to
// remember.
void ManagerItemRow::InitPier(int index, bool assigned) {
  _market = -1;
  _pier = index;
  PierManagerData* p = Pier();
  if (!p) {
    _pier = -1;
    InitEmpty(assigned);
    return;
  }
  const auto& spec = Balancing::PierManager::AvailableSpecs()[static_cast<std::size_t>(p->specIndex)];
  if (title) title->SetText(MarketText("manager." + spec.name, {}));
  FillBonus(spec);
  SetShown(assignButton, !p->assigned());
  SetShown(activateButton, p->assigned());
  SetShown(unassignButton, p->assigned());
  const auto icon = Icon(spec.icon);
  if (managerIcon) managerIcon->sprite = icon;
  if (cooldownOverlay) cooldownOverlay->sprite = icon;
  if (iconWrapper) iconWrapper->SetActive(true);
  _mustUpdateCooldownOverlay = true;
  UpdateActivateColours();
  RefreshCooldownDisplay();
}

// Activate looks enabled only while no active phase or cooldown is being shown.
void ManagerItemRow::UpdateActivateColours() {
  PanelKit::ApplyButtonColours(activateButton, !_mustUpdateCooldownOverlay);
}

// The active phase takes precedence over the cooldown. A phase counts as running while its end
// time is later than a default FileTime, not by comparison with the clock, so the display becomes
// idle only once both times are cleared in the record.
void ManagerItemRow::RefreshCooldownDisplay() {
  engine::FileTime activeUntil, cooldownUntil;
  double activeDuration = 1, cooldownDuration = 1;
  if (MarketManagerData* m = Market()) {
    const auto& spec = Balancing::MarketManager::AvailableSpecs()[static_cast<std::size_t>(m->specIndex)];
    activeUntil = m->activeUntil;
    cooldownUntil = m->cooldownUntil;
    activeDuration = spec.activeDuration;
    cooldownDuration = spec.cooldownDuration;
  } else if (PierManagerData* p = Pier()) {
    const auto& spec = Balancing::PierManager::AvailableSpecs()[static_cast<std::size_t>(p->specIndex)];
    activeUntil = p->activeUntil;
    cooldownUntil = p->cooldownUntil;
    activeDuration = spec.activeDuration;
    cooldownDuration = spec.cooldownDuration;
  } else {
    _mustUpdateCooldownOverlay = false;
    return;
  }
  const engine::FileTime now = wallClock().UtcNow();
  const engine::FileTime none;
  float fill = 0.0f;
  if (activeUntil > none) {
    const double remaining = activeUntil.SecondsSince(now);
    if (timeDisplayWrapper) timeDisplayWrapper->SetActive(true);
    if (activeTimeText)
      activeTimeText->SetText(DialogFormats::RemainingTime(activeUntil.WholeSecondsSince(now)));
    if (cooldownTimeText) cooldownTimeText->SetText("");
    // The overlay grows during the active phase: with a duration of 60 s and 15 s left, (60 - 15)
    // / 60 fills 0.75. The divisor is at least 1, which rules out a division by zero.
    fill = static_cast<float>((activeDuration - remaining) / std::max(1.0, activeDuration));
  } else if (cooldownUntil > none) {
    const double remaining = cooldownUntil.SecondsSince(now);
    if (timeDisplayWrapper) timeDisplayWrapper->SetActive(true);
    if (cooldownTimeText)
      cooldownTimeText->SetText(DialogFormats::RemainingTime(cooldownUntil.WholeSecondsSince(now)));
    if (activeTimeText) activeTimeText->SetText("");
    // During the cooldown it shrinks instead: 50 s left of 200 s fills 0.25.
    fill = static_cast<float>(remaining / std::max(1.0, cooldownDuration));
  } else {
    if (timeDisplayWrapper) timeDisplayWrapper->SetActive(false);
    _mustUpdateCooldownOverlay = false;
    UpdateActivateColours();
    return;
  }
  // An end time already passed, or one further off than the duration, would give a fill outside 0
  // to 1.
  if (cooldownOverlay) cooldownOverlay->fillAmount = std::clamp(fill, 0.0f, 1.0f);
}

void ManagerItemRow::Update() {
  if (_mustUpdateCooldownOverlay) RefreshCooldownDisplay();
}

// A market manager needs a target slot, so without one the press is ignored silently. Piers have
// no slots and pass -1.
void ManagerItemRow::OnAssign() {
  if (!GlobalManager::Instance()) return;
  if (Market()) {
    if (_associatedMarketSlot < 0) return;
    GlobalManager::Request(model::AssignManager{model::ManagerPlace::market, _market, _associatedMarketSlot});
  } else if (Pier()) {
    GlobalManager::Request(model::AssignManager{model::ManagerPlace::pier, _pier, -1});
  }
  SoundEffects::ButtonPressed();
}

void ManagerItemRow::OnUnassign() {
  if (!GlobalManager::Instance()) return;
  if (Market())
    GlobalManager::Request(model::UnassignManager{model::ManagerPlace::market, _market});
  else if (Pier())
    GlobalManager::Request(model::UnassignManager{model::ManagerPlace::pier, _pier});
  SoundEffects::ButtonPressed();
}

// An empty row or a missing GlobalManager ends up like a refused request: the "not possible" sound
// plays and the dialog stays open.
void ManagerItemRow::OnActivate() {
  bool ok = false;
  if (GlobalManager::Instance()) {
    if (Market())
      ok = GlobalManager::Request(model::ActivateManager{model::ManagerPlace::market, _market});
    else if (Pier())
      ok = GlobalManager::Request(model::ActivateManager{model::ManagerPlace::pier, _pier});
  }
  if (!ok) {
    SoundEffects::NotPossible();
    return;
  }
  SoundEffects::Booster();
  if (dialog) dialog->Close();
}
