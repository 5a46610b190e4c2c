/*
 * Runs a market model in memory, with no scene, and turns its side effects into text that a test
 * can compare. The model changes the record and reports outward through the host, which stands in
 * for the clock, telemetry and screenshots at once, so their calls land in one list in the order
 * they happened. Tracking events take a separate path, through a sink that is installed only while
 * its object lives.
 */
#pragma once
// A market model on a small record with a host of its own: a hand-set wall clock, and the telemetry
// and screenshot calls written down as lines ("spent 150", "built 1", "clear").

#include <string>
#include <variant>
#include <vector>

#include "model/MarketHost.h"
#include "model/MarketModel.h"
#include "state/GameChannels.h"
#include "state/GameData.h"
#include "state/Tracking.h"
#include "state/TrackingEvent.h"

class TestHost : public model::MarketHost, public TelemetryInterface, public ScreenshotRecorderInterface {
 public:
  explicit TestHost(GameData& record) : _record(record) {}

  engine::FileTime now = engine::FileTime::FromUnixSeconds(1'767'268'800);  // 2026-01-01 12:00 UTC
  // Counts direct refresh requests and successful placements alike, so a test expecting one
  // refresh must allow for both sources.
  int refreshes = 0;
  TutorialState tutorial = TutorialState::finished;
  std::vector<std::string> calls;

  engine::FileTime UtcNow() const override { return now; }
  // The getter is const but hands out a mutable interface; the cast lets calls made through it
  // append to this same object's list.
  TelemetryInterface* telemetry() const override { return const_cast<TestHost*>(this); }
  ScreenshotRecorderInterface* screenshots() const override { return const_cast<TestHost*>(this); }
  void RefreshIdleRate() override { ++refreshes; }
  TutorialState LiveTutorialState() const override { return tutorial; }
  bool PlaceWorkshop(const BuildingData& data) override {
    auto& slots = _record.buildingSlots();
    // A slot outside the record is refused before anything is written: with five slots, -1 and 5
    // both return false and leave the list and the counter as they were.
    if (data.slot < 0 || static_cast<std::size_t>(data.slot) >= slots.size()) return false;
    slots[static_cast<std::size_t>(data.slot)].Set(data);
    calls.push_back("built " + std::to_string(data.slot));
    ++refreshes;  // as the root does when it places a workshop
    return true;
  }

  void HandlePause(bool) override {}
  void LogCashSpent(const PseudoCash& amount) override { calls.push_back("spent " + amount.ToString()); }
  void LogWorkshopBuilt(int slot) override { calls.push_back("logged built " + std::to_string(slot)); }
  void LogBonusCash(const PseudoCash& amount, const std::string& reason) override {
    calls.push_back("bonus " + amount.ToString() + " " + reason);
  }
  void RecordFor(float) override {}
  bool standBy() const override { return false; }
  void SetStandBy() override {}
  void StartRecord() override {}
  void ClearRecord() override { calls.push_back("clear"); }

 private:
  GameData& _record;
};

// A game in progress: workshops in slots 0 and 1 (lamp and ring, first level), three empty records
// after them, balance 1000, the tutorial done.
struct ModelFixture {
  static GameData InProgress(GameChannels* channels) {
    GameData g(channels);
    g.runtime = 100.0f;
    g.SetBalance(PseudoCash(1000));
    g.SetTutorialState(TutorialState::finished);
    g.SetBuildingSlots({BuildingData(0, BuildingType::magicLamp, 1, {1, 1, 1, 1, 1}, 0, 0),
                        BuildingData(1, BuildingType::oneRing, 1, {1, 1, 1, 1, 1}, 0, 1),
                        BuildingData(2, BuildingType::none, 0, {1, 1, 1, 1, 1}, 0, 0),
                        BuildingData(3, BuildingType::none, 0, {1, 1, 1, 1, 1}, 0, 0),
                        BuildingData(4, BuildingType::none, 0, {1, 1, 1, 1, 1}, 0, 0)});
    return g;
  }
  // Members are built in this order and each needs the ones above it: the record takes the
  // channels' address, the host a reference to the record, the market both. Reordering them would
  // hand out objects not yet constructed.
  GameChannels channels;
  GameData record = InProgress(&channels);
  TestHost host{record};
  model::MarketModel market{record, host};
};

// The telemetry events of a test as "Name key=value ..." lines.
class EventLines : public TrackingSink {
 public:
  EventLines() { Tracking::InstallSink(this); }
  ~EventLines() override { Tracking::UninstallSink(this); }
  // The sink is registered by address, so a copy would not be the installed one, yet its
  // destructor would still call for an uninstall.
  EventLines(const EventLines&) = delete;
  EventLines& operator=(const EventLines&) = delete;

  void OnEvent(const TrackingEvent& event) override {
    std::string line(event.name);
    for (const TrackingParameter& p : event.parameters) {
      line += " " + p.key + "=";
      std::visit(
          [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            // Strings need their own branch because std::to_string does not accept them, and bools
            // because it would print 1 or 0; a number 2 under key level gives " level=2".
            if constexpr (std::is_same_v<V, std::string>)
              line += v;
            else if constexpr (std::is_same_v<V, bool>)
              line += v ? "true" : "false";
            else
              line += std::to_string(v);
          },
          p.value);
    }
    lines.push_back(line);
  }
  std::vector<std::string> lines;
};
