/*
 * Times a press on a cash amount and shows the bubble once the press has lasted long enough.
 * Pointer events only set the state and Update does the counting, in unscaled time, so a changed
 * time scale does not alter the delay.
 */
#include "ui/ExactAmountTooltip.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/widgets/Text.h"

std::string ExactAmountTooltip::FullDigits(const PseudoCash& amount) {
  std::string digits = amount.ToString();
  const bool negative = !digits.empty() && digits[0] == '-';
  if (negative) digits.erase(0, 1);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit that has a multiple of three digits left, itself included:
    // 1234567 becomes "1,234,567". The sign is removed first, or -123 would become "-,123".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

void ExactAmountTooltip::SetAmount(const PseudoCash& amount) {
  _amount = amount;
  if (bubbleShown() && bubbleText) bubbleText->SetText(FullDigits(_amount) + suffix);
}

bool ExactAmountTooltip::bubbleShown() const {
  return bubble && bubble->activeSelf();
}

void ExactAmountTooltip::ShowBubble(bool show) {
  if (!bubble) return;
  if (show && bubbleText) bubbleText->SetText(FullDigits(_amount) + suffix);
  bubble->SetActive(show);
}

void ExactAmountTooltip::OnPointerDown(const engine::PointerEvent&) {
  _pressed = true;
  _heldSeconds = 0.0f;
}

void ExactAmountTooltip::OnPointerUp(const engine::PointerEvent&) {
  _pressed = false;
  ShowBubble(false);
}

void ExactAmountTooltip::Update() {
  if (!_pressed || bubbleShown()) return;
  _heldSeconds += clock().unscaledDeltaTime();
  if (_heldSeconds >= LongPressSeconds) ShowBubble(true);
}

void ExactAmountTooltip::OnDisable() {
  _pressed = false;
  ShowBubble(false);
}
