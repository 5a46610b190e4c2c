#pragma once
// The simulator scene: a camera, a canvas with one text per display element and a row of texts per
// slot, and the component that drives a SimulationRunner once per frame and shows its displays.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "tools/simulator/SimulationDisplays.h"

namespace engine {
class Text;
class World;
}  // namespace engine

class SimulationRunner;

namespace sim {

class ChartRecorder;

// The texts that show one SimulationDisplays.
struct SimulatorView {
  engine::Text* ticksDisplay = nullptr;
  engine::Text* runtimeDisplay = nullptr;
  engine::Text* runtimeSinceLastUpgradeDisplay = nullptr;
  engine::Text* runtimeMaxSinceLastUpgradeDisplay = nullptr;
  engine::Text* cashDisplay = nullptr;
  engine::Text* idleCashDisplay = nullptr;
  engine::Text* supplierLevelDisplay = nullptr;
  engine::Text* supplierCostDisplay = nullptr;
  engine::Text* supplierRatioDisplay = nullptr;
  engine::Text* nextUpgradeDisplay = nullptr;
  engine::Text* nextUpgradeCostDisplay = nullptr;
  struct Row {
    engine::Text* titleText = nullptr;
    engine::Text* unitPrice = nullptr;
    engine::Text* service = nullptr;
    engine::Text* reload = nullptr;
    engine::Text* sellerCapacity = nullptr;
    engine::Text* shelfCapacity = nullptr;
  };
  std::array<Row, SimulationDisplays::SlotCount> buildingDisplays{};

  // Sets every text whose string changed.
  void Show(const SimulationDisplays& displays) const;
};

// Drives the runner: starts it with the scene, runs one frame of three ticks per engine frame until the
// stop rule holds, then asks the world to quit.
class SimulationRunnerComponent final : public engine::Component {
 public:
  SimulationRunner* runner = nullptr;
  ChartRecorder* chart = nullptr;  // begun when the runner starts; may be null
  SimulatorView view;
  std::int64_t tickLimit = 0;
  std::optional<int> untilWorkshops;

  void Start() override;
  void Update() override;
  bool finished() const { return _finished; }

 private:
  bool Done() const;
  bool _reached = false;
  bool _finished = false;
};

inline constexpr const char* SimulatorScenePath = "Scenes/Simulator";

// Builds the scene's objects and returns its runner component (configured by the caller).
SimulationRunnerComponent& BuildSimulatorScene(engine::World& world);

}  // namespace sim
