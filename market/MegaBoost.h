#pragma once
// The mega boost's per-frame end step in the scene (its rules are the model's, model/MegaBoost.h). The
// mega boost bar owns this step; until the bar is in the scene, `MegaBoostClock` runs it every frame.

#include "model/MegaBoost.h"
#include "platform/core/Component.h"

class GameData;

// Runs MegaBoost::Step once per frame on the run's record (until the mega boost bar takes it over).
class MegaBoostClock : public engine::Component {
 public:
  GameData* sharedGameData = nullptr;  // default: the run's record

  void Awake() override;
  void Update() override;

 private:
  GameData* _gameData = nullptr;
};
