/*
 * Registers itself for direct and interface access, then sends each effect through Play, which
 * ignores missing clips.
 */
#include "presentation/SoundEffectManager.h"

#include "platform/audio/AudioSource.h"

void SoundEffectManager::Awake() {
  _lastCoinCollect.emplace(clock(), CoinSequenceSeconds, 0);
  engine::InstanceSlot<SoundEffectManager>::Install(this);
  SoundEffects::Slot::Install(this);
}

void SoundEffectManager::OnDestroy() {
  SoundEffects::Slot::Uninstall(this);
  engine::InstanceSlot<SoundEffectManager>::Uninstall(this);
}

void SoundEffectManager::Play(const Clip& clip, float volume) {
  if (audioSource && clip) audioSource->PlayOneShot(clip, volume);
}

void SoundEffectManager::CoinCollect() {
  if (!_lastCoinCollect) _lastCoinCollect.emplace(clock(), CoinSequenceSeconds, 0);
  if (!_lastCoinCollect->InUse() || _lastCoinCollect->Passed()) {
    _coinCollectCounter = 0;
    CoinCollect0();
  } else if (_coinCollectCounter == 0) {
    _coinCollectCounter = 1;  // stays there: every further coin of the burst plays clip 2
    CoinCollect1();
  } else {
    CoinCollect2();
  }
  // Restarting the wait at each coin measures the pause from the latest one: coins at 0, 4 and 8
  // seconds play clips 0, 1 and 2.
  _lastCoinCollect->Reset();
  _lastCoinCollect->Use();
}
