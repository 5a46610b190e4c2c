/*
 * Keeps the switch's position, its knob and its label colours in step. A tap goes through the
 * silent ShowPosition first and then adds the sound and the report.
 */
#include "ui/BulkUpgradeSwitch.h"

#include "economy/GlobalConstants.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"
#include "state/SoundEffects.h"
#include "ui/PanelKit.h"

void BulkUpgradeSwitch::ShowPosition(int position) {
  if (position < 0 || position > 2) return;
  _active = position;
  if (knob) knob->anchoredPosition.x = knobX[static_cast<std::size_t>(position)];
  for (std::size_t i = 0; i < labels.size(); ++i)
    if (labels[i])
      labels[i]->color = static_cast<int>(i) == position ? PanelKit::TextDark : PanelKit::TextLight;
}

void BulkUpgradeSwitch::OnBulkUpgradeChange(int position) {
  // Checked here too, so that an invalid position makes no sound and never indexes Amounts.
  if (position < 0 || position > 2) return;
  ShowPosition(position);
  SoundEffects::ButtonPressed();
  if (BulkUpgradeChanged) BulkUpgradeChanged(Amounts[static_cast<std::size_t>(position)]);
}
