#pragma once
// The running market's model: a component beside the scene root (GlobalState) that owns the
// MarketModel on the run's record and answers its host calls from the root (wall clock, telemetry,
// screenshot recorder, idle estimate, slot records). The root pays silent idle cash through it.
//
// The market scene installs it (InstallModel), which also gives a fresh game its start capital.
// ModelOf finds it from the root, and adds one when none is there yet (scenes built in pieces).

#include <memory>

#include "model/MarketHost.h"
#include "model/MarketModel.h"
#include "platform/core/Component.h"
#include "state/SceneInterfaces.h"

class GlobalState;

namespace model {

class RootModel : public engine::Component, public MarketHost, public IdleCashWalletInterface {
 public:
  // The start capital of a fresh game (a record with no play time).
  static constexpr int NewGameCash = 150;

  MarketModel& model();

  void Awake() override;
  void OnDestroy() override;

  // MarketHost.
  engine::FileTime UtcNow() const override;
  TelemetryInterface* telemetry() const override;
  ScreenshotRecorderInterface* screenshots() const override;
  void RefreshIdleRate() override;
  TutorialState LiveTutorialState() const override;
  bool PlaceWorkshop(const BuildingData& data) override;

  // IdleCashWalletInterface.
  void PaySilentIdleCash(const PseudoCash& amount) override;

 private:
  friend RootModel& InstallModel(GlobalState& root);
  GlobalState& Root() const;

  bool _installed = false;  // the scene's own: pays the start capital
  std::unique_ptr<MarketModel> _model;
};

// Adds the model beside `root` as the scene's (once; a second call returns the first).
RootModel& InstallModel(GlobalState& root);
// The component holding the model of `root` (added if missing, not as the scene's).
RootModel& ModelHostOf(GlobalState& root);
// The model of the market that `root` runs (added if missing).
MarketModel& ModelOf(GlobalState& root);

}  // namespace model
