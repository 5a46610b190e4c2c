#include "telemetry/AdOptions.h"

#include "platform/core/NumberText.h"
#include "platform/core/Settings.h"

AdOptions AdOptions::FromSettings(const engine::Settings& settings, bool headless) {
  AdOptions o;
  o.headless = headless;
  const std::string provider = settings.GetOr("ads.provider", "local");
  if (provider == "local")
    o.provider = Provider::local;
  else if (provider == "none")
    o.provider = Provider::none;
  else
    throw engine::SettingsError("setting ads.provider must be local or none, got '" + provider + "'");

  if (const auto text = settings.Get("ads.duration")) {
    const double seconds = engine::ParseDouble(*text).value_or(0.0);
    if (!(seconds >= 1.0 && seconds <= 120.0))
      throw engine::SettingsError("setting ads.duration must be seconds between 1 and 120, got '" + *text +
                                  "'");
    o.durationSeconds = static_cast<float>(seconds);
  }

  if (const auto text = settings.Get("ads.forcedResult"); text && !text->empty()) {
    if (*text == "finished")
      o.forcedResult = ShowResult::finished;
    else if (*text == "skipped")
      o.forcedResult = ShowResult::skipped;
    else if (*text == "failed")
      o.forcedResult = ShowResult::failed;
    else
      throw engine::SettingsError("setting ads.forcedResult must be finished, skipped or failed, got '" +
                                  *text + "'");
  }
  o.preview = settings.GetBool("ads.preview", false);
  o.gameId = settings.GetOr("ads.gameId", o.gameId);
  o.placementId = settings.GetOr("ads.placementId", o.placementId);
  if (o.placementId.empty()) throw engine::SettingsError("setting ads.placementId must not be empty");
  return o;
}

std::optional<ShowResult> AdOptions::ImmediateResult() const {
  // The forced result goes first: with `failed` set, a headless run reports `failed`, not
  // `finished`.
  if (forcedResult) return forcedResult;
  if (headless) return ShowResult::finished;
  return std::nullopt;
}
