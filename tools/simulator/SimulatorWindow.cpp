#include "tools/simulator/SimulatorWindow.h"

#include <cstdlib>
#include <exception>

#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/WindowHost.h"
#include "tools/simulator/SimulatorScene.h"

namespace sim {

int RunSimulatorWindow(SimulationRunner& runner, const RunOptions& options, ChartRecorder* chart,
                       std::string& error) {
  // Without a display SDL falls back to an invisible off-screen window: the run would play unseen
  // (for hours at the default bound) and end as a success. A driver chosen on purpose is kept.
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
  };
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    error = "--window needs a display, but neither DISPLAY nor WAYLAND_DISPLAY is set";
    return 1;
  }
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
