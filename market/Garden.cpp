/*
 * Shows tiers cumulatively: tier 2 switches on entries 0, 1 and 2.
 */
#include "market/Garden.h"

#include "platform/core/GameObject.h"

void Garden::SetTier(int tier) {
  _tier = tier;
  Redraw();
}

void Garden::Redraw() {
  for (std::size_t k = 0; k < tiers.size(); ++k)
    if (tiers[k]) tiers[k]->SetActive(_tier >= static_cast<int>(k));
}
