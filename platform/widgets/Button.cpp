/*
 * Turns pointer events and the interactable flags into one state, and fades the target graphic's
 * tint to that state's colour. The pointer handlers set the press and selection flags and call
 * ApplyState, which remembers the state it showed. Update compares that with the current state, so
 * a change made elsewhere, such as a canvas group locking or the finger sliding off, is shown
 * there.
 */
#include "platform/widgets/Button.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/widgets/CanvasGroup.h"
#include "platform/widgets/Graphic.h"

namespace engine {

void Button::SetInteractable(bool interactable) {
  if (_interactable == interactable) return;
  _interactable = interactable;
  // Both flags are dropped so that a button enabled again does not come back pressed or selected.
  if (!interactable) _pressed = _selected = false;
  if (_applied) ApplyState(false);
}

bool Button::IsInteractable() const {
  return _interactable && GroupsInteractable(gameObject());
}

ButtonState Button::state() const {
  if (!IsInteractable()) return ButtonDisabled;
  if (_pressed && _inside) return ButtonPressed;
  if (_pressed) return ButtonHighlighted;
  if (_selected) return ButtonSelected;
  return ButtonNormal;
}

Color Button::StateColor(ButtonState s) const {
  Color c;
  switch (s) {
    case ButtonNormal:
      c = colors.normalColor;
      break;
    case ButtonHighlighted:
      c = colors.highlightedColor;
      break;
    case ButtonPressed:
      c = colors.pressedColor;
      break;
    case ButtonSelected:
      c = colors.selectedColor;
      break;
    case ButtonDisabled:
      c = colors.disabledColor;
      break;
  }
  const float m = colors.colorMultiplier;
  return {std::min(c.r * m, 1.0f), std::min(c.g * m, 1.0f), std::min(c.b * m, 1.0f), std::min(c.a * m, 1.0f)};
}

void Button::ApplyState(bool instant) {
  if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
  _shown = state();
  _applied = true;
  if (targetGraphic) targetGraphic->CrossFadeColor(StateColor(_shown), instant ? 0.0f : colors.fadeDuration);
}

void Button::Start() {
  ApplyState(true);
}

void Button::Update() {
  // The first application is instant, so a button does not fade in from the graphic's initial
  // tint.
  if (!_applied || state() != _shown) ApplyState(!_applied);
}

void Button::OnDisable() {
  _pressed = _inside = false;
}

void Button::OnPointerDown(const PointerEvent&) {
  if (!IsInteractable()) return;
  _pressed = true;
  _inside = true;
  ApplyState(false);
}

void Button::OnPointerUp(const PointerEvent&) {
  _pressed = false;
  if (_applied) ApplyState(false);
}

void Button::OnPointerClick(const PointerEvent&) {
  if (!IsInteractable() || !isActiveAndEnabled()) return;
  // Selected before the event is raised, so handlers already see the new state.
  _selected = true;
  ApplyState(false);
  onClick.Invoke();
}

}  // namespace engine
