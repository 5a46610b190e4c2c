#pragma once
// The button of every dialog: it logs each press with its scene path ("Canvas/Shop/Buy"), whether
// its action was possible and its slot, and optionally repeats its action while held, ever faster
// (after 0.5 s, then 0.375 s, 0.28125 s, ...). A repeat whose action is impossible is the last one.

#include <string>

#include "platform/widgets/Button.h"

class TrackedButton : public engine::Button {
 public:
  bool triggerOnHold = false;      // repeat the action while held
  int buildingSlot = -1;           // the market slot the button belongs to, -1 for none
  bool actionInteractable = true;  // whether the action is possible now; the button stays pressable

  const std::string& buttonID() const { return _buttonID; }
  bool pointerDown() const { return _pointerDown; }

  void Awake() override;
  void Update() override;
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;

 private:
  void LogClicked();

  bool _pointerDown = false;
  float _pointerDownTimer = 0.0f;
  float _speed = 1.0f;
  std::string _buttonID;
};
