#include "tools/simulator/SimulatorWindow.h"

#include <exception>

#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/WindowHost.h"
#include "tools/simulator/SimulatorScene.h"

namespace sim {

int RunSimulatorWindow(SimulationRunner& runner, const RunOptions& options, RunChart* chart,
                       std::string& error) {
  try {
    engine::SystemWallClock wallClock;
    engine::World world(wallClock);
    engine::WindowHost::Options windowOptions;
    windowOptions.width = 720;
    windowOptions.height = 1280;
    windowOptions.title = "Riverside Bazaar - balancing simulator";
    engine::WindowHost host(windowOptions, nullptr);
    engine::SceneRenderer sceneRenderer(world, host.renderer());
    world.RegisterScene(SimulatorScenePath, [&](engine::World& w) {
      SimulationRunnerComponent& component = BuildSimulatorScene(w);
      component.runner = &runner;
      component.chart = chart;
      component.tickLimit = options.TickLimit();
      component.untilWorkshops = options.untilWorkshops;
    });
    world.LoadScene(SimulatorScenePath);
    engine::RealFrameTimer timer;
    engine::FrameLoop loop(world, timer, host);
    loop.Run();
  } catch (const std::exception& e) {
    error = std::string("--window: ") + e.what();
    return 1;
  }
  return 0;
}

}  // namespace sim
