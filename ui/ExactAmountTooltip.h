#pragma once
// A long press on a cash amount shows the amount in full digits (grouped by thousands) in a bubble
// until the finger lifts. The owner sets the amount whenever it redraws the short form.

#include <string>

#include "economy/PseudoCash.h"
#include "platform/core/Component.h"
#include "platform/widgets/PointerHandler.h"

namespace engine {
class GameObject;
class RichText;
}  // namespace engine

class ExactAmountTooltip final : public engine::Component, public engine::PointerHandler {
 public:
  static constexpr float LongPressSeconds = 0.45f;

  // Scene settings: the bubble (hidden until a long press) and its text.
  engine::GameObject* bubble = nullptr;
  engine::RichText* bubbleText = nullptr;
  std::string suffix;  // "/s" for rates

  void SetAmount(const PseudoCash& amount);
  bool bubbleShown() const;
  // "1,234,567,890": every digit, grouped by thousands.
  static std::string FullDigits(const PseudoCash& amount);

  bool WantsPress() const override { return true; }
  void OnPointerDown(const engine::PointerEvent&) override;
  void OnPointerUp(const engine::PointerEvent&) override;
  void Update() override;
  void OnDisable() override;

 private:
  void ShowBubble(bool show);

  PseudoCash _amount;
  bool _pressed = false;
  float _heldSeconds = 0.0f;
};
