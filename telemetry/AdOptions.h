#pragma once
// How this run shows rewarded videos, from the settings:
//   ads.provider     "local" (default: our own sponsored break) or "none" (never ready)
//   ads.duration     seconds of the break, 1 … 120 (default 15)
//   ads.forcedResult "finished", "skipped" or "failed": every show reports it at once, without the break
//   ads.preview      true: play one break as soon as it is ready, for nobody (to look at it)
//   ads.gameId, ads.placementId  the game's id and the rewarded placement at the ad network
// Headless runs have no screen to show the break on: they take the forced result at once, "finished"
// when none is set.

#include <optional>
#include <string>

#include "platform/core/Instance.h"
#include "telemetry/AdNetwork.h"

namespace engine {
class Settings;
}

struct AdOptions {
  enum class Provider { local, none };

  Provider provider = Provider::local;
  float durationSeconds = 15.0f;
  std::optional<ShowResult> forcedResult;
  bool headless = false;
  bool preview = false;
  std::string gameId = "1234567";
  std::string placementId = "rewardedVideo";

  // Throws engine::SettingsError with the setting's name and what it accepts for a bad value.
  static AdOptions FromSettings(const engine::Settings& settings, bool headless);
  // The result a show reports at once, or none when the break is shown.
  std::optional<ShowResult> ImmediateResult() const;

  static AdOptions* Instance() { return engine::InstanceSlot<AdOptions>::Get(); }
};
