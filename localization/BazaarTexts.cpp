// The game's own texts beyond the built-in catalogue, with their English defaults: scope "bazaar",
// stored in locale files as "bazaarEntries". Every locale can translate them, and `bazaar-l10n check`
// knows them like the catalogue's keys.
//
// Adding a text: append an entry here, in a group of its feature, with a key that starts with the
// feature ("settings.music", "adOverlay.loading", "timeToAfford.label", "notice.saved"); ask for it
// with LocalizationManager::Get("bazaar.settings.music"). Give each placeholder {0}, {1}, ... a
// default argument name. Then add its German text to assets/locales/de.json.

#include "localization/LocalizationData.h"

std::vector<TranslationEntry> LocalizationData::BazaarDefaultEntries() {
  return {
      // Settings, the ad overlay, time-to-afford labels, notices and the tools' messages shown in the
      // game go here as their features arrive.
      // The name of this table's language in that language, shown in the language chooser; every
      // locale file translates it ("Deutsch").
      {"language.name", "English", {}},
      // The decimal separator of displayed amounts and values ("12.34K"; German writes ",").
      {"number.decimalSeparator", ".", {}},
      // The local ad provider's sponsored break.
      {"adOverlay.title", "Sponsored break", {}},
      {"adOverlay.sponsor", "Brought to you by the traders' guild of the Riverside Bazaar", {}},
      {"adOverlay.countdown", "Reward in {0} s", {"SECONDS"}},
      {"adOverlay.ready", "Reward earned!", {}},
      {"adOverlay.skip", "Skip", {}},
      {"adOverlay.skipHint", "Skipping forfeits the reward", {}},
      {"adOverlay.close", "Close", {}},
      // The loading screen's word; its dots are added by the screen.
      t("loading.word", "Loading", {}),
      // The HUD's rate: the market's income per second, the figure idle cash pays a tenth of.
      t("hud.income", "Income {0}/s", {"AMOUNT"}),
      // Upgrade panels: captions and next-level texts the catalogue has no entry for.
      t("panel.sellerCapacity", "Seller capacity", {}),
      t("panel.shelfCapacity", "Shelf capacity", {}),
      t("panel.sellerCapacityDelta", "Carry <color=#007114>one more item</color> in hand", {}),
      t("panel.shelfCapacityDelta", "Store <color=#007114>one more item</color> on the shelf", {}),
      // The combined upgrade buttons' second line: what the purchase gains.
      t("panel.upgradeWalk", "Seller walks +{0} m/s", {"AMOUNT"}),
      t("panel.upgradeLevel", "+1 level", {}),
      t("panel.upgradeLevels", "+{0} levels", {"LEVELS"}),
      t("supplier.upgradeCapacityOne", "+1 item", {}),
      t("supplier.upgradeCapacity", "+{0} items", {"AMOUNT"}),
      t("supplier.upgradeTravel", "+{0} m/s", {"AMOUNT"}),
      t("supplier.upgradeLoad", "\xE2\x88\x92{0}s at stalls", {"AMOUNT"}),
      t("supplier.upgradeUnload", "\xE2\x88\x92{0}s at the pier", {"AMOUNT"}),
      t("supplier.title", "Warehouse", {}),
      t("supplier.capacityDelta", "Load <color=#007114>one more item</color> in the boat", {}),
      t("supplier.travelSpeedDelta", "Increase travel speed by <color=#007114>{0} m/s</color>", {"AMOUNT"}),
      t("supplier.loadSpeedDelta", "Unload items <color=#007114>{0} seconds faster</color>", {"AMOUNT"}),
      t("supplier.unloadSpeedDelta", "Load items <color=#007114>{0} seconds faster</color>", {"AMOUNT"}),
      // Under an upgrade button whose price is not yet affordable: the wait at the current income.
      t("timeToAfford.label", "in {0}", {"DURATION"}),
      // The settings dialog's rows beyond the catalogue's, and the imprint.
      t("settings.feedback", "Feedback:", {}),
      // The player's own settings: the language chooser, the number notation, fullscreen, analytics.
      t("settings.language", "Language:", {}),
      t("settings.notation", "Numbers:", {}),
      t("settings.fullscreen", "Fullscreen:", {}),
      t("settings.telemetry", "Analytics:", {}),
      t("imprint.studio", "<b>Riverside Bazaar</b>\nmade by the Riverside Bazaar team", {}),
      t("imprint.version", "Version {0}, build {1}", {"VERSION", "BUILD"}),
      t("imprint.credits",
        "Item icons from game-icons.net (CC BY 3.0) and the DejaVu fonts; all other art, sounds and texts "
        "are "
        "our own. The full list is in CREDITS.md among the game's assets.",
        {}),
      t("imprint.contact", "Questions and ideas: the feedback button in the settings.", {}),
      t("imprint.close", "Close", {}),
      t("feedback.request",
        "Do you like the game? Please send us your feedback. We want to get even better and are open for "
        "suggestions for improvement.",
        {}),
      // The statistics table's column titles and the game's record type.
      t("statistics.type", "Event", {}),
      t("statistics.name", "What", {}),
      t("statistics.time", "Time (UTC)", {}),
      t("statistics.delta", "Since last", {}),
      t("statistics.seller", "Seller", {}),
      t("statistics.boat", "Boat", {}),
      t("statistics.workshopBuilt", "Stall built", {}),
      t("statistics.workshopLevel", "Stall level", {}),
      t("statistics.supplierLevel", "Boat level", {}),
      // The developer panel and the log window of debug devices.
      t("dev.title", "Developer", {}),
      t("dev.cashHalf", "Cash \xC2\xBD", {}),
      t("dev.cashDouble",
        "Cash \xC3\x97"
        "2",
        {}),
      t("dev.fps10", "10 FPS", {}),
      t("dev.fps20", "20 FPS", {}),
      t("dev.fps30", "30 FPS", {}),
      t("dev.fpsUnlimited", "No FPS limit", {}),
      t("dev.skipBridge", "Skip bridge wait", {}),
      t("dev.skipBoost", "Skip boost wait", {}),
      t("dev.log", "Log window", {}),
      t("dev.bottleneckHint", "Bottleneck hint", {}),
      t("logScreen.button", "Log", {}),
      t("logScreen.copy", "Copy", {}),
  };
}
