#pragma once
// The game's sound effects, one call per effect, for gameplay, dialog and tutorial code:
//   SoundEffects::NotPossible();
// The presentation's SoundEffectManager installs itself here when the market scene creates it; until
// then, and in tests without it, every call does nothing. No caller uses a result. Game thread only.

#include "platform/core/Instance.h"

// What the installed sound effect player answers (presentation/SoundEffectManager).
class SoundEffectsInterface {
 public:
  virtual ~SoundEffectsInterface() = default;
  virtual void DialogOpen() = 0;
  virtual void DialogClose() = 0;
  virtual void ButtonPressed() = 0;
  virtual void CollectIdleMoney() = 0;
  virtual void ConstructBuilding() = 0;
  virtual void NotPossible() = 0;
  virtual void Booster() = 0;
  virtual void MegaBoost() = 0;
  virtual void Firework() = 0;
  virtual void PushPackage() = 0;
  // Quick successive pickups play a rising sequence of three clips.
  virtual void CoinCollect() = 0;
};

namespace SoundEffects {

using Slot = engine::InstanceSlot<SoundEffectsInterface>;

inline SoundEffectsInterface* Installed() {
  return Slot::Get();
}

// A dialog is shown / hidden (the idle cash dialog plays CollectIdleMoney when hidden instead).
inline void DialogOpen() {
  if (auto* s = Installed()) s->DialogOpen();
}
inline void DialogClose() {
  if (auto* s = Installed()) s->DialogClose();
}
// A successful upgrade, the bulk-upgrade switch, assigning or unassigning a manager.
inline void ButtonPressed() {
  if (auto* s = Installed()) s->ButtonPressed();
}
// Idle cash collected, a manager bought, a tutorial cash gift, a joker's tripled purchase.
inline void CollectIdleMoney() {
  if (auto* s = Installed()) s->CollectIdleMoney();
}
// A new workshop bought.
inline void ConstructBuilding() {
  if (auto* s = Installed()) s->ConstructBuilding();
}
// Any refused action: unaffordable, cannot be activated or started, a package that cannot be pushed.
inline void NotPossible() {
  if (auto* s = Installed()) s->NotPossible();
}
// A manager activated.
inline void Booster() {
  if (auto* s = Installed()) s->Booster();
}
// The mega boost starts after its video.
inline void MegaBoost() {
  if (auto* s = Installed()) s->MegaBoost();
}
// A workshop's visual upgrade (with its animation).
inline void Firework() {
  if (auto* s = Installed()) s->Firework();
}
// A package pushed from a workshop's stock to its seller.
inline void PushPackage() {
  if (auto* s = Installed()) s->PushPackage();
}
// A money coin collected.
inline void CoinCollect() {
  if (auto* s = Installed()) s->CoinCollect();
}

}  // namespace SoundEffects
