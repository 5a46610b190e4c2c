#pragma once
// The three-position switch (×1, ×10, MAX) that chooses how many combined levels one tap buys.
// A tap on a position moves the knob there, plays the button sound and reports 1, 10 or
// 2147483647 (max) to `BulkUpgradeChanged`.

#include <array>
#include <climits>
#include <functional>

#include "platform/core/Component.h"

namespace engine {
class RectTransform;
class RichText;
}  // namespace engine
class TrackedButton;

class BulkUpgradeSwitch final : public engine::Component {
 public:
  static constexpr int MaxAmount = INT_MAX;
  static constexpr std::array<int, 3> Amounts{1, 10, MaxAmount};

  // Scene settings: the knob that slides, one button and label per position.
  engine::RectTransform* knob = nullptr;
  std::array<TrackedButton*, 3> positions{};
  std::array<engine::RichText*, 3> labels{};
  std::array<float, 3> knobX{};  // the knob's anchored x per position
  std::function<void(int upgrades)> BulkUpgradeChanged;

  int active() const { return _active; }
  // The switch tapped at `position` (0, 1, 2).
  void OnBulkUpgradeChange(int position);
  // Moves the knob without a sound or a report (the panel's reset to ×1).
  void ShowPosition(int position);

 private:
  int _active = 0;
};
