/*
 * Turns gameplay calls into an event name with an ordered parameter list and hands both to the
 * installed sink before returning. A Log method checks for a sink before it builds its parameters,
 * so a run without telemetry does not pay for the list; Send checks again because it can also be
 * called directly. Enum values become text through the Name overloads, whose tables are indexed by
 * the enum's number. Send and the two screenshot requests each catch std::exception from the sink,
 * so gameplay carries on after such an error.
 */
#include "state/Tracking.h"

#include <array>
#include <exception>
#include "platform/core/NumberText.h"

namespace {

// The value is widened to a signed 64-bit number first, so a negative one fails the range test
// instead of turning into a huge index. Outside the table the number itself is returned as digits:
// with the two location names, 1 gives "pier" and 2 gives "2".
template <std::size_t N, class E>
std::string NameOf(const std::array<const char*, N>& names, E value) {
  const auto i = static_cast<std::int64_t>(value);
  return i >= 0 && i < static_cast<std::int64_t>(N) ? std::string(names[static_cast<std::size_t>(i)])
                                                    : std::to_string(i);
}

// Only exactly -1 counts as not given. Slot 0 is a real slot and is sent.
void AddOptional(TrackingParameters& p, const char* key, int value) {
  if (value != -1) p.push_back({key, std::int32_t{value}});
}

// Number and name come from the same value, so they cannot disagree. The name is chosen by
// overload, so a new step enum needs its own Tracking::Name before it can be used here.
template <class Step>
TrackingParameters StepParameters(Step step) {
  return {{"step", static_cast<std::int32_t>(step)}, {"stepName", Tracking::Name(step)}};
}

// One decimal with a point whatever the process locale.
std::string OneDecimal(float value) {
  // The largest float has 39 digits before the point; with sign, point and one decimal that makes
  // 42 characters, so 64 are enough.
  char text[64];
  char* end = engine::FixedToChars(text, text + sizeof text, value, 1);
  // The string is built from the start and end pointers, so no terminating zero is needed. A null
  // end gives empty text.
  return end != nullptr ? std::string(text, end) : std::string();
}

}  // namespace

// A name's position must equal its DialogID number, so a new dialog goes at the same place in both
// lists and the size grows with it. A size larger than the list would leave null pointers at the
// end, from which no string can be built.
std::string Tracking::Name(DialogID value) {
  static constexpr std::array<const char*, 14> names = {"settings",
                                                        "imprint",
                                                        "statistics",
                                                        "megaboost",
                                                        "idleCash",
                                                        "buildingInfo",
                                                        "supplierInfo",
                                                        "marketManager",
                                                        "pierManager",
                                                        "inventory",
                                                        "bottleneckWorkshopHint",
                                                        "dev",
                                                        "feedback",
                                                        "variantChanged"};
  return NameOf(names, value);
}

// cooldownFinished (3) stands before cooldownStarted (4), as in the enum; swapping them would
// mislabel both.
std::string Tracking::Name(ManagerAction value) {
  static constexpr std::array<const char*, 6> names = {"bought",           "assigned",        "unassigned",
                                                       "cooldownFinished", "cooldownStarted", "activated"};
  return NameOf(names, value);
}

std::string Tracking::Name(ManagerLocation value) {
  static constexpr std::array<const char*, 2> names = {"market", "pier"};
  return NameOf(names, value);
}

// LogWorkshopUpgrade filters out none before asking for a name, but the entry has to stay at index
// 0 to keep service at 1.
std::string Tracking::Name(WorkshopUpgradeKind value) {
  static constexpr std::array<const char*, 6> names = {"none",          "service", "sellerCapacity",
                                                       "shelfCapacity", "reload",  "unitPrice"};
  return NameOf(names, value);
}

std::string Tracking::Name(SupplierUpgradeKind value) {
  static constexpr std::array<const char*, 5> names = {"none", "capacity", "loadSpeed", "unloadSpeed",
                                                       "travelSpeed"};
  return NameOf(names, value);
}

std::string Tracking::Name(MegaBoostStep value) {
  static constexpr std::array<const char*, 3> names = {"dialogOpened", "adStarted", "adFinished"};
  return NameOf(names, value);
}

// collectWithoutAd takes number 1, so adStarted is 2 here but 1 for the mega boost and the session
// blocker. A step number can be read only together with its event's name.
std::string Tracking::Name(IdleCashStep value) {
  static constexpr std::array<const char*, 4> names = {"dialogOpened", "collectWithoutAd", "adStarted",
                                                       "adFinished"};
  return NameOf(names, value);
}

std::string Tracking::Name(SessionBlockerStep value) {
  static constexpr std::array<const char*, 4> names = {"buildStarted", "adStarted", "adFinished",
                                                       "buildFinished"};
  return NameOf(names, value);
}

// WalkingDirection is not declared in Tracking, so a change to its numbering has to be carried
// over to this table by hand.
std::string Tracking::Name(WalkingDirection value) {
  static constexpr std::array<const char*, 5> names = {"left", "right", "up", "down", "none"};
  return NameOf(names, value);
}

void Tracking::Send(std::string_view name, const TrackingParameters& parameters, bool toAnalytics) {
  if (!_sink) return;
  try {
    // The event holds only a view of the name and a reference to the parameters, which are often
    // temporaries of the caller. A sink that keeps them beyond this call must copy them.
    _sink->OnEvent(TrackingEvent{name, parameters, toAnalytics});
  } catch (const std::exception&) {
    // Telemetry never fails the game: the sink's error is dropped.
  }
}

void Tracking::LogDialogOpened(DialogID dialogID, int slot) {
  if (!_sink) return;
  TrackingParameters p{{"dialog_id", Name(dialogID)}};
  AddOptional(p, "slot", slot);
  Send("DialogOpened", p);
}

void Tracking::LogDialogClosed(DialogID dialogID, int slot) {
  if (!_sink) return;
  TrackingParameters p{{"dialog_id", Name(dialogID)}};
  AddOptional(p, "slot", slot);
  Send("DialogClosed", p);
}

void Tracking::LogButtonPressed(std::string_view buttonID, bool interactable, int slot) {
  if (!_sink) return;
  // A string_view does not convert to std::string by itself, so the copy is spelled out.
  TrackingParameters p{{"button_id", std::string(buttonID)}, {"interactable", interactable}};
  AddOptional(p, "slot", slot);
  Send("ButtonPressed", p);
}

void Tracking::LogWorkshopBuilt(int slot) {
  if (!_sink) return;
  Send("WorkshopBuilt", {{"slot", std::int32_t{slot}}});
}

void Tracking::LogTutorialStep(TutorialState step) {
  if (!_sink) return;
  // StepParameters does not fit here, because the name comes from TutorialStateName and not from a
  // Name overload.
  Send("TutorialStep", {{"step", static_cast<std::int32_t>(step)}, {"stepName", TutorialStateName(step)}});
}

void Tracking::LogMegaBoostStep(MegaBoostStep step) {
  if (!_sink) return;
  Send("MegaBoost", StepParameters(step));
}

void Tracking::LogIdleCashStep(IdleCashStep step) {
  if (!_sink) return;
  Send("IdleCash", StepParameters(step));
}

void Tracking::LogSessionBlockerStep(SessionBlockerStep step, int afterSlot) {
  if (!_sink) return;
  TrackingParameters p = StepParameters(step);
  // Added directly and not through AddOptional, so -1, the value for a blocked slot 0, is still
  // sent.
  p.push_back({"afterSlot", std::int32_t{afterSlot}});
  Send("SessionBlocker", p);
}

void Tracking::LogManagerAction(ManagerLocation location, ManagerAction action, std::string_view type,
                                int slot, int managersBought) {
  if (!_sink) return;
  TrackingParameters p{{"location", Name(location)}, {"action", Name(action)}, {"type", std::string(type)}};
  AddOptional(p, "slot", slot);
  // With slot -1 and three managers bought, the event holds location, action, type and
  // managers_bought, but no slot.
  AddOptional(p, "managers_bought", managersBought);
  Send("Manager", p);
}

void Tracking::LogScrolled(float cameraY) {
  if (!_sink) return;
  Send("Scrolled", {{"camera_y", cameraY}});
}

void Tracking::LogClicked(float screenX, float screenY, float worldX, float worldY, float cameraY) {
  if (!_sink) return;
  // The closing false replaces Send's default of true and travels in the event's toAnalytics. Send
  // calls the sink either way; acting on the flag is left to the sink.
  Send("Clicked",
       {{"screen_x", screenX},
        {"screen_y", screenY},
        {"world_x", worldX},
        {"world_y", worldY},
        {"camera_y", cameraY}},
       false);
}

void Tracking::LogWorkshopUpgrade(int slot, int level, int upgrades, WorkshopUpgradeKind kind) {
  // Turns none into empty text, which the text overload leaves out; otherwise the event would
  // carry the kind "none".
  LogWorkshopUpgrade(slot, level, upgrades, kind == WorkshopUpgradeKind::none ? std::string() : Name(kind));
}

void Tracking::LogWorkshopUpgrade(int slot, int level, int upgrades, std::string_view kind) {
  if (!_sink) return;
  TrackingParameters p{
      {"slot", std::int32_t{slot}}, {"level", std::int32_t{level}}, {"upgrades", std::int32_t{upgrades}}};
  if (!kind.empty()) p.push_back({"kind", std::string(kind)});
  Send("WorkshopUpgrade", p);
}

void Tracking::LogWorkshopPushPackage(int slot) {
  if (!_sink) return;
  Send("WorkshopPushPackage", {{"slot", std::int32_t{slot}}});
}

void Tracking::LogSupplierUpgrade(int level, int upgrades, SupplierUpgradeKind kind) {
  // Same mapping as for workshops: none becomes empty text, and the event then has no kind.
  LogSupplierUpgrade(level, upgrades, kind == SupplierUpgradeKind::none ? std::string() : Name(kind));
}

void Tracking::LogSupplierUpgrade(int level, int upgrades, std::string_view kind) {
  if (!_sink) return;
  TrackingParameters p{{"level", std::int32_t{level}}, {"upgrades", std::int32_t{upgrades}}};
  if (!kind.empty()) p.push_back({"kind", std::string(kind)});
  Send("SupplierUpgrade", p);
}

void Tracking::LogBonusCash(const PseudoCash& amount, std::string_view reason) {
  if (!_sink) return;
  // The amount goes out as text because the parameter value has no PseudoCash alternative.
  Send("BonusCash", {{"amount", amount.ToString()}, {"reason", std::string(reason)}});
}

void Tracking::LogDeadlock(const engine::Vector3& pos, WalkingDirection direction) {
  if (!_sink) return;
  // Asked for before the event is built and sent. A std::exception from the sink is caught inside
  // the request, so the event still follows.
  RequestScreenshot();
  // The position (1.5, -3, 0) becomes "(1.5, -3.0, 0.0)".
  std::string text = "(";
  text += OneDecimal(pos.x);
  text += ", ";
  text += OneDecimal(pos.y);
  text += ", ";
  text += OneDecimal(pos.z);
  text += ")";
  Send("Deadlock", {{"pos", std::move(text)}, {"direction", Name(direction)}});
}

void Tracking::LogCashSpent(const PseudoCash& amount) {
  if (!_sink) return;
  Send("CashSpent", {{"amount", amount.ToString()}});
}

void Tracking::LogSupplierIncompleteRound(int level, int missingCapacity, int stallIndex, int maxStallIndex) {
  if (!_sink) return;
  // None of the four numbers is optional here, so a -1 would be sent as it is.
  Send("SupplierIncompleteRound", {{"level", std::int32_t{level}},
                                   {"missing_capacity", std::int32_t{missingCapacity}},
                                   {"stall_index", std::int32_t{stallIndex}},
                                   {"max_stall_index", std::int32_t{maxStallIndex}}});
}

void Tracking::LogScreenshot(std::string_view topImage, std::string_view bottomImage, int topByteCount,
                             int bottomByteCount) {
  if (!_sink) return;
  // Both image texts are copied into the parameters, which live only until Send returns.
  Send("screenshot",
       {{"top_image", std::string(topImage)},
        {"bottom_image", std::string(bottomImage)},
        {"top_byte_count", std::int32_t{topByteCount}},
        {"bottom_byte_count", std::int32_t{bottomByteCount}}},
       false);
}

// Goes straight to the sink and not through Send, so it produces no event. A sink that does not
// override the request ignores it.
void Tracking::RecordScreenshots(bool active) {
  if (!_sink) return;
  try {
    _sink->RecordScreenshots(active);
  } catch (const std::exception&) {
  }
}

// LogDeadlock relies on the catch here to reach its own Send when the sink's recorder throws.
void Tracking::RequestScreenshot() {
  if (!_sink) return;
  try {
    _sink->RequestScreenshot();
  } catch (const std::exception&) {
  }
}
