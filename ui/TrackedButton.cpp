#include "ui/TrackedButton.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "state/Tracking.h"

void TrackedButton::Awake() {
  std::vector<const engine::GameObject*> chain;
  for (const engine::GameObject* o = &gameObject(); o; o = o->parent())
    chain.push_back(o);
  _buttonID.clear();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!_buttonID.empty()) _buttonID += '/';
    _buttonID += (*it)->name();
  }
  // First: the press is logged as the button was before its actions ran (a MAX upgrade that empties the
  // purse would otherwise be logged as impossible). Scene builders add actions before this creation step.
  onClick.AddFirstListener([this] { LogClicked(); });
}

void TrackedButton::LogClicked() {
  Tracking::LogButtonPressed(_buttonID, actionInteractable, buildingSlot);
}

void TrackedButton::OnPointerDown(const engine::PointerEvent& e) {
  engine::Button::OnPointerDown(e);
  if (!triggerOnHold) return;
  // Update leaves the interval shortened, so a new hold has to start again from the slow one.
  _speed = 0.5f;
  _pointerDownTimer = 0.0f;
  _pointerDown = true;
}

void TrackedButton::OnPointerUp(const engine::PointerEvent& e) {
  engine::Button::OnPointerUp(e);
  _pointerDown = false;
}

void TrackedButton::Update() {
  engine::Button::Update();
  if (!triggerOnHold || !_pointerDown) return;
  _pointerDownTimer += clock().deltaTime();
  if (_pointerDownTimer <= _speed) return;
  if (!actionInteractable) _pointerDown = false;  // this repeat is the last
  _pointerDownTimer = 0.0f;
  _speed *= 0.75f;
  onClick.Invoke();
}
