#pragma once
// A pressable interface button. Its target graphic is tinted by the colour of its state
// (normal, highlighted, pressed, selected, disabled) times `colorMultiplier`, faded over
// `fadeDuration`. A click (down and up on the button, no drag) raises `onClick` when interactable;
// the button is then the selected one until another is pressed.

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/widgets/PointerHandler.h"
#include "platform/widgets/UiEvent.h"

namespace engine {

class Graphic;

enum ButtonState {
  ButtonNormal = 0,
  ButtonHighlighted = 1,
  ButtonPressed = 2,
  ButtonSelected = 3,
  ButtonDisabled = 4
};

class Button : public Component, public PointerHandler {
 public:
  ColorBlock colors;
  Graphic* targetGraphic = nullptr;  // default: the graphic on the same object
  UiEvent onClick;

  bool interactable() const { return _interactable; }
  void SetInteractable(bool interactable);
  // Interactable, and no canvas group above forbids it.
  bool IsInteractable() const;
  ButtonState state() const;
  bool selected() const { return _selected; }
  void Deselect() { _selected = false; }

  void Start() override;
  void Update() override;
  void OnDisable() override;

  bool WantsPress() const override { return true; }
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnPointerClick(const PointerEvent&) override;
  void OnPointerEnter(const PointerEvent&) override { _inside = true; }
  void OnPointerExit(const PointerEvent&) override { _inside = false; }

 private:
  void ApplyState(bool instant);
  Color StateColor(ButtonState s) const;

  bool _interactable = true;
  bool _pressed = false;
  bool _inside = false;
  bool _selected = false;
  bool _applied = false;
  ButtonState _shown = ButtonNormal;
};

}  // namespace engine
