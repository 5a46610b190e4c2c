// bazaar: the game executable and composition root. It reads the command line and the settings,
// installs the run's single instances, registers the scenes and runs the frame loop.

#include <cstdio>
#include <exception>
#include <memory>

#include "app/Scenes.h"
#include "localization/LocaleLibrary.h"
#include "platform/core/CommandLine.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Instance.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace {

engine::CommandLine MakeCommandLine() {
  engine::CommandLine cl("bazaar", "Riverside Bazaar: run a fantasy market on a river.");
  cl.Flag("headless", "run without a window, as fast as possible (needs --frames)")
      .Option("frames", "N", "stop after N frames")
      .Option("fps", "N", "target frame rate (default 30; 0 = uncapped)")
      .Option("data-dir", "DIR",
              "keep saves and settings in DIR (default: $BAZAAR_DATA_DIR or the XDG data dir)")
      .Option("set", "KEY=VALUE", "override a setting of settings.json (repeatable)", true)
      .Option("locale", "CODE",
              "show the texts of locale CODE (a file of assets/locales; default: setting \"locale\")")
      .Option("variant", "VARIANT", "force the balancing variant, e.g. Base/DoublePrice (sets forceVariant)")
      .Option("log-level", "LEVEL", "debug, info, warning or error (default info)");
  return cl;
}

engine::Log::Level ParseLogLevel(const std::string& text) {
  if (text == "debug") return engine::Log::Level::Debug;
  if (text == "info") return engine::Log::Level::Info;
  if (text == "warning") return engine::Log::Level::Warning;
  if (text == "error") return engine::Log::Level::Error;
  throw engine::CommandLineError("--log-level must be debug, info, warning or error, got '" + text + "'");
}

}  // namespace

int main(int argc, char** argv) {
  engine::CommandLine cl = MakeCommandLine();
  long long frames = -1;
  int fps = 30;
  try {
    cl.Parse(argc, argv);
    if (cl.helpRequested()) {
      std::fputs(cl.Help().c_str(), stdout);
      return 0;
    }
    if (auto level = cl.Get("log-level")) engine::Log::SetMinimumLevel(ParseLogLevel(*level));
    if (auto f = cl.GetInt("frames", 0, 1'000'000'000)) frames = *f;
    if (auto f = cl.GetInt("fps", 0, 1000)) fps = static_cast<int>(*f);
    if (cl.Has("headless") && frames < 0) throw engine::CommandLineError("--headless needs --frames N");
  } catch (const engine::CommandLineError& e) {
    std::fprintf(stderr, "bazaar: %s\n", e.what());
    return 2;
  }

  try {
    const auto dataDir = engine::Storage::ResolveDataDirectory(cl.Get("data-dir"));
    engine::Storage storage(dataDir);
    engine::Settings settings = engine::Settings::LoadFile(storage.PathOf(engine::Settings::FileName));
    for (const auto& assignment : cl.GetAll("set"))
      settings.SetFromAssignment(assignment);

    // Locales: read once at start.
    if (auto code = cl.Get("locale")) settings.Set(LocaleLibrary::LocaleSetting, *code);
    if (auto variant = cl.Get("variant")) settings.Set("forceVariant", *variant);
    LocaleLibrary locales = LocaleLibrary::FromSettings(&settings);
    if (auto code = cl.Get("locale"); code && !locales.Has(*code)) {
      std::fprintf(stderr, "bazaar: --locale: no locale '%s' (available: %s)\n", code->c_str(),
                   locales.Codes().c_str());
      return 2;
    }
    engine::InstanceSlot<LocaleLibrary>::Install(&locales);

    engine::SystemWallClock wallClock;
    engine::World world(wallClock);
    world.SetTargetFrameRate(cl.Has("headless") ? 0 : fps);
    engine::InstanceSlot<engine::Storage>::Install(&storage);
    engine::InstanceSlot<engine::Settings>::Install(&settings);

    app::RegisterScenes(world);
    world.LoadScene(app::StartScenePath);

    std::unique_ptr<engine::FrameTimer> timer;
    if (cl.Has("headless"))
      timer = std::make_unique<engine::FixedFrameTimer>(1.0f / 30.0f);
    else
      timer = std::make_unique<engine::RealFrameTimer>();
    engine::HeadlessHost host;
    engine::FrameLoop loop(world, *timer, host);
    const auto ran = loop.Run(frames);
    engine::Log::Info("ran " + std::to_string(ran) + " frames; data directory " + dataDir.string());
    engine::InstanceRegistry::ResetAll();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bazaar: %s\n", e.what());
    return 1;
  }
}
