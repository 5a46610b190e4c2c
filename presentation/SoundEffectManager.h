#pragma once
// The single place that plays the game's short sound effects: one operation per effect, each playing
// its clip once at its own volume on the effects channel, on top of whatever plays. Quick successive
// coin pickups play a rising sequence of three clips. Installs itself as the answer to the
// SoundEffects:: calls (state/SoundEffects.h) while it exists.
//
// The clips and the effects channel come from the scene; every operation does nothing without the
// channel. Whether anything is heard is the channel's mute, which the scene root sets from the settings.

#include <memory>
#include <optional>

#include "economy/WaitTime.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Instance.h"
#include "state/SoundEffects.h"

namespace engine {
class AudioSource;
}

class SoundEffectManager final : public engine::Component, public SoundEffectsInterface {
 public:
  using Clip = std::shared_ptr<const engine::AudioClip>;
  static constexpr float CoinSequenceSeconds = 5.0f;  // a longer pause starts the coin sequence again

  static SoundEffectManager* Instance() { return engine::InstanceSlot<SoundEffectManager>::Get(); }

  engine::AudioSource* audioSource = nullptr;  // the effects channel
  Clip dialogOpen;
  float dialogOpenVolume = 0.5f;
  Clip dialogClose;
  float dialogCloseVolume = 0.5f;
  Clip buttonPressed;
  float buttonPressedVolume = 0.5f;
  Clip collectIdleMoney;
  float collectIdleMoneyVolume = 0.5f;
  Clip constructBuilding;
  float constructBuildingVolume = 0.5f;
  Clip notPossible;
  float notPossibleVolume = 0.5f;
  Clip booster;
  float boosterVolume = 0.5f;
  Clip megaBoost;
  float megaBoostVolume = 0.5f;
  Clip firework;
  float fireworkVolume = 0.5f;
  Clip pushPackage;
  float pushPackageVolume = 0.5f;
  Clip coinCollect0;
  Clip coinCollect1;
  Clip coinCollect2;
  float coinCollectVolume = 0.5f;

  void DialogOpen() override { Play(dialogOpen, dialogOpenVolume); }
  void DialogClose() override { Play(dialogClose, dialogCloseVolume); }
  void ButtonPressed() override { Play(buttonPressed, buttonPressedVolume); }
  void CollectIdleMoney() override { Play(collectIdleMoney, collectIdleMoneyVolume); }
  void ConstructBuilding() override { Play(constructBuilding, constructBuildingVolume); }
  void NotPossible() override { Play(notPossible, notPossibleVolume); }
  void Booster() override { Play(booster, boosterVolume); }
  void MegaBoost() override { Play(megaBoost, megaBoostVolume); }
  void Firework() override { Play(firework, fireworkVolume); }
  void PushPackage() override { Play(pushPackage, pushPackageVolume); }
  // Clip 0 for the first coin of a burst, clip 1 for the second, clip 2 for every further one; a
  // pause of CoinSequenceSeconds starts the burst again.
  void CoinCollect() override;
  void CoinCollect0() { Play(coinCollect0, coinCollectVolume); }
  void CoinCollect1() { Play(coinCollect1, coinCollectVolume); }
  void CoinCollect2() { Play(coinCollect2, coinCollectVolume); }

  void Awake() override;
  void OnDestroy() override;

 private:
  void Play(const Clip& clip, float volume);

  std::optional<WaitTime> _lastCoinCollect;  // since the last coin; unused before the first
  int _coinCollectCounter = 0;
};
