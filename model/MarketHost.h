#pragma once
// What the model needs from around it: the wall clock, the telemetry, the screenshot recorder, the
// idle-rate estimate and the slot records' placing. The running market's root answers it
// (model/RootModel); tests give a small one of their own.

#include "platform/core/Time.h"
#include "state/BuildingData.h"
#include "state/SavedEnums.h"
#include "state/SceneInterfaces.h"

namespace model {

class MarketHost {
 public:
  virtual ~MarketHost() = default;
  virtual engine::FileTime UtcNow() const = 0;
  // Receives CashSpent, WorkshopBuilt and bonus cash; nullptr: not logged (tests, tools).
  virtual TelemetryInterface* telemetry() const = 0;
  // Told after every spend; nullptr: none.
  virtual ScreenshotRecorderInterface* screenshots() const = 0;
  // Recomputes the idle-rate estimate (the HUD's income) after the market changed.
  virtual void RefreshIdleRate() = 0;
  // The running tutorial's state ("finished" without one).
  virtual TutorialState LiveTutorialState() const = 0;
  // Writes a bought workshop into its empty slot record, announces it and notes the build statistics;
  // false when the slot cannot take it.
  virtual bool PlaceWorkshop(const BuildingData& data) = 0;
};

}  // namespace model
