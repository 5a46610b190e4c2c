/*
 * Turns what the managers runtime reports into the look of one boost button and turns taps back
 * into activation requests. The setters store an index, a fraction, seconds or a flag and update
 * the affected objects at once; only the glow's pulse runs per frame. Visibility follows from two
 * facts, whether an index is attached and whether the button is offered, so changes to either go
 * through Refresh. The manager records are looked up by index whenever they are needed.
 */
#include "market/ManagerButtons.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "market/Building.h"
#include "market/GlobalManager.h"
#include "market/MarketText.h"
#include "market/WorldText.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "state/DialogRequests.h"
#include "state/GameData.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"
#include "state/SoundEffects.h"

namespace {

// Prefers the runtime's record, so that the indices refer to the same lists the runtime works on;
// without a runtime it falls back to the shared one, and without either it returns nullptr.
GameData* Record() {
  if (GlobalManager* g = GlobalManager::Instance()) return g->gameData();
  SharedState* shared = SharedState::Instance();
  return shared ? &shared->gameData : nullptr;
}

void SetShown(engine::GameObject* object, bool shown) {
  if (object && object->activeSelf() != shown) object->SetActive(shown);
}

}  // namespace

// The whole button hides only when it is neither attached nor offered. Offered without a manager,
// it shows the empty look and the badge.
void ManagerButtons::Refresh() {
  SetShown(&gameObject(), attached() || _offered);
  SetShown(manageBadge, _offered);
  SetShown(emptyLook, !attached());
  if (icon) SetShown(&icon->gameObject(), attached());
  ShowDisplay();
}

// Clearing the other index keeps at most one of the two set. Fraction, seconds and glow keep their
// last values, so the caller sets them for the new manager.
void ManagerButtons::SetMarketManagerData(int index) {
  _market = index;
  _pier = -1;
  Refresh();
}

void ManagerButtons::SetPierManagerData(int index) {
  _pier = index;
  _market = -1;
  Refresh();
}

void ManagerButtons::SetOffered(bool offered) {
  if (_offered == offered) return;
  _offered = offered;
  Refresh();
}

void ManagerButtons::OpenDialog() {
  if (onPier) {
    if (dialogs) dialogs->ShowPierManagerModal();
    return;
  }
  engine::GameObject* parent = gameObject().parent();
  if (Building* workshop = parent ? parent->GetComponent<Building>() : nullptr) workshop->OnManagerOpen();
}

// Looked up afresh on each call; an index outside the list gives nullptr.
MarketManagerData* ManagerButtons::marketManagerData() const {
  GameData* data = Record();
  if (!data || _market < 0 || static_cast<std::size_t>(_market) >= data->marketManagers.size())
    return nullptr;
  return &data->marketManagers[static_cast<std::size_t>(_market)];
}

PierManagerData* ManagerButtons::pierManagerData() const {
  GameData* data = Record();
  if (!data || _pier < 0 || static_cast<std::size_t>(_pier) >= data->pierManagers.size()) return nullptr;
  return &data->pierManagers[static_cast<std::size_t>(_pier)];
}

void ManagerButtons::SetIcon(std::shared_ptr<const engine::Sprite> sprite) {
  if (icon) icon->sprite = std::move(sprite);
}

void ManagerButtons::SetActiveAnimation(bool active) {
  _active = active;
  // Restarting the pulse at 0 matches the scale of 1 set below, so the glow starts without a jump.
  _pulse = 0.0;
  if (activeAnimation) {
    activeAnimation->SetActive(active);
    activeAnimation->SetLocalScale({1.0f, 1.0f, 1.0f});
  }
}

void ManagerButtons::SetCooldownFraction(float fraction) {
  _fraction = fraction < 0.0f ? 0.0f : fraction > 1.0f ? 1.0f : fraction;
  if (!shade) return;
  shade->SetActive(_fraction > 0.0f);
  // The shade's pivot is its bottom edge: it grows upwards from the bottom of the icon.
  shade->SetLocalScale({shadeHeight, shadeHeight * _fraction, 1.0f});
}

void ManagerButtons::SetDisplaySeconds(double s) {
  _seconds = s > 0.0 ? s : 0.0;
  ShowDisplay();
}

// "BOOST" while an attached manager is idle, else the seconds left with one decimal ("12.5s").
void ManagerButtons::ShowDisplay() {
  // The text depends on the unrounded value: 0.04 seconds left still shows "0.0s", and only 0
  // switches to the idle text.
  if (!seconds) return;
  if (!attached()) {
    seconds->SetText("");
  } else if (_seconds <= 0.0) {
    seconds->SetText(MarketText("manager.buttonsDefault", {}));
  } else {
    char text[32];
    std::snprintf(text, sizeof text, "%.1fs", _seconds);
    seconds->SetText(text);
  }
}

void ManagerButtons::OnTouchPressed() {
  if (!attached() && _offered) {
    OpenDialog();
    return;
  }
  bool activated = false;
  if (GlobalManager::Instance()) {
    if (marketManagerData())
      activated = GlobalManager::Request(model::ActivateManager{model::ManagerPlace::market, _market});
    else if (pierManagerData())
      activated = GlobalManager::Request(model::ActivateManager{model::ManagerPlace::pier, _pier});
  }
  // A refused request, such as for a manager already active or cooling, ends in the NotPossible
  // sound.
  if (activated)
    SoundEffects::Booster();
  else
    SoundEffects::NotPossible();
}

void ManagerButtons::Update() {
  if (!_active || !activeAnimation) return;
  _pulse += clock().deltaTime();
  // Swings between 0.92 and 1.08, about one full pulse per second (2π / 6 ≈ 1.05 s).
  const float s = 1.0f + 0.08f * static_cast<float>(std::sin(_pulse * 6.0));
  activeAnimation->SetLocalScale({s, s, 1.0f});
}
