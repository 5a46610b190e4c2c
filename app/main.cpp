// bazaar: the game executable and composition root. It reads the command line and the settings,
// installs the run's single instances, registers the scenes and runs the frame loop.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>

#include "app/PlayerSettings.h"
#include "app/Scenes.h"
#include "autoplay/ActionLog.h"
#include "autoplay/ActionRecorder.h"
#include "autoplay/AutoplayHost.h"
#include "autoplay/Autoplayers.h"
#include "autoplay/PacedFrameTimer.h"
#include "autoplay/ReplayPlayer.h"
#include "economy/GlobalConstants.h"
#include "economy/Utils.h"
#include "economy/VariantDecider.h"
#include "localization/LocaleLibrary.h"
#include "localization/LocalizationManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/CommandLine.h"
#include "platform/core/DataDirectoryLock.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Instance.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Settings.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/core/UrlOpener.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/TouchScript.h"
#include "platform/render/Clipboard.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SystemUrlOpener.h"
#include "platform/render/WindowHost.h"
#include "state/SaveFiles.h"
#include "state/SaveStorage.h"
#include "state/SharedState.h"
#include "telemetry/AdOptions.h"
#include "telemetry/TelemetryRuntime.h"
#include "telemetry/TelemetrySettings.h"
#include "ui/ExternalLinks.h"

#ifdef __EMSCRIPTEN__
#include "app/WebGameFile.h"
#include "platform/render/WebHost.h"
#endif

namespace {

// The exit status of a start refused because the save comes from a newer version of the game.
constexpr int NewerSaveExitStatus = 4;

engine::CommandLine MakeCommandLine() {
  engine::CommandLine cl("bazaar", "Riverside Bazaar: run a fantasy market on a river.");
  cl.Flag("headless", "run without a window, as fast as possible (needs --frames or --autoplay)")
      .Option("frames", "N", "stop after N frames")
      .Option("fps", "N", "target frame rate (default 30; 0 = uncapped)")
      .Option("data-dir", "DIR",
              "keep saves and settings in DIR (default: $BAZAAR_DATA_DIR or the XDG data dir)")
      .Option("set", "KEY=VALUE", "override a setting of settings.json (repeatable)", true)
      .Option("locale", "CODE",
              "show the texts of locale CODE (a file of assets/locales; default: setting \"locale\")")
      .Option("variant", "VARIANT", "force the balancing variant, e.g. Base/DoublePrice (sets forceVariant)")
      .Option("log-level", "LEVEL", "debug, info, warning or error (default info)")
      .Option("size", "WxH", "window or off-screen frame size in pixels (default 540x960)")
      .Option("screenshot", "FILE.png", "write the last drawn frame to FILE.png when the run ends")
      .Option("camera-slot", "N", "development: start with the camera over market slot N (0 ... 17)")
      .Flag("no-tutorial", "development: run the market without the tutorial (as after it)")
      .Option(
          "touches", "FILE",
          "headless: play the touch script FILE (lines '<frame> down|move|up|cancel <finger> [<x> <y>]',\n"
          "'<frame> wheel <steps>', '<frame> key pageup|pagedown|home|end|up|down|back')")
      .Option(
          "autoplay", "NAME",
          "a scripted player (" + autoplay::AutoplayerNames() + ") plays; exit 0 when it reached its goal")
      .Option("minutes", "M", "--autoplay: simulated minutes the player may take (default 20)")
      .Option("autoplay-shots", "DIR", "--autoplay: write a PNG of each stage into DIR")
      .Option(
          "record-actions", "FILE",
          "write the run's actions to FILE, one JSON line each (fixed frames, a wall clock moving with them)")
      .Option("replay-actions", "FILE",
              "headless: play the actions of FILE again on the same start save; exit 1 where one is refused");
  return cl;
}

// Listed after the options by --help (and in the README).
constexpr const char* KeyboardHelp =
    "\nIn the window:\n"
    "  mouse               the left button is a finger: tap, drag and fling the market\n"
    "  mouse wheel         scroll the market up and down\n"
    "  Up / Down           scroll one step\n"
    "  Page Up / Page Down scroll most of a screen\n"
    "  Home / End          go to the top / the bottom of the market\n"
    "  Esc                 close the topmost dialog\n"
    "  F11                 fullscreen on / off (the setting \"fullscreen\")\n";

// Every key the game reads from settings.json; `--set` of any other key is a typo, refused as an
// unknown option is. Add a new setting here when a subsystem starts reading it.
constexpr const char* KnownSettings[] = {
    "forceVariant", LocaleLibrary::LocaleSetting, LocaleLibrary::DirectorySetting,
    // the player's choices (app/PlayerSettings.cpp)
    app::PlayerSettings::NotationSetting, app::PlayerSettings::FullscreenSetting,
    // telemetry (telemetry/TelemetrySettings.cpp)
    "telemetryEnabled", "serverAddress", "authId", "secret", "appId", "telemetryConnectTimeoutMs",
    "telemetryRequestTimeoutMs", "productAnalyticsKey", "attributionDevKey", "attributionAppId",
    // rewarded ads (telemetry/AdOptions.cpp)
    "ads.provider", "ads.duration", "ads.forcedResult", "ads.preview", "ads.gameId", "ads.placementId",
    // links opened in the browser (ui/ExternalLinks.h)
    ExternalLinks::PrivacyPolicySetting, ExternalLinks::FeedbackSetting,
    // the manager buttons on the workshops and the pier (market/GlobalManager.cpp)
    "managersVisible",
    // a debug device: frame rate, developer panel and log window (economy/GlobalConstants.h)
    "debugDevice"};

void CheckSetOption(const std::string& assignment) {
  const auto eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0)
    throw engine::CommandLineError("--set expects KEY=VALUE, got '" + assignment + "'");
  const std::string key = assignment.substr(0, eq);
  std::string known;
  for (const char* k : KnownSettings) {
    if (key == k) return;
    known += (known.empty() ? "" : ", ") + std::string(k);
  }
  throw engine::CommandLineError("--set: unknown setting '" + key + "' (known: " + known + ")");
}

struct FrameSize {
  int width = 540;
  int height = 960;
};

FrameSize ParseSize(const std::string& text) {
  const auto x = text.find('x');
  auto number = [&](const std::string& part) {
    if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos)
      return -1;
    return std::stoi(part);
  };
  const int w = x == std::string::npos ? -1 : number(text.substr(0, x));
  const int h = x == std::string::npos ? -1 : number(text.substr(x + 1));
  if (w < 90 || h < 160 || w > 8192 || h > 8192)
    throw engine::CommandLineError("--size must be WIDTHxHEIGHT between 90x160 and 8192x8192, got '" + text +
                                   "'");
  return {w, h};
}

engine::TouchScript LoadTouchScript(const std::string& file) {
  // A regular file of bounded size only: a directory, FIFO or /dev/zero is refused.
  constexpr std::size_t MaxTouchScriptBytes = 16u << 20;
  std::string text;
  try {
    text = engine::ReadRegularFile(file, MaxTouchScriptBytes);
  } catch (const engine::StorageError& e) {
    throw engine::CommandLineError(std::string("--touches: ") + e.what());
  }
  try {
    return engine::TouchScript::Parse(text);
  } catch (const std::invalid_argument& e) {
    throw engine::CommandLineError("--touches " + file + ": " + e.what());
  }
}

std::filesystem::path CheckScreenshotPath(const std::string& text) {
  std::filesystem::path path(text);  // returned by move
  if (path.extension() != ".png")
    throw engine::CommandLineError("--screenshot must name a .png file, got '" + text + "'");
  const auto dir = path.parent_path();
  if (!dir.empty() && !std::filesystem::is_directory(dir))
    throw engine::CommandLineError("--screenshot folder '" + dir.string() + "' does not exist");
  return path;
}

autoplay::ActionLog LoadActionLog(const std::string& file) {
  // A regular file of bounded size only, as for touch scripts.
  constexpr std::size_t MaxActionLogBytes = 256u << 20;
  std::string text;
  try {
    text = engine::ReadRegularFile(file, MaxActionLogBytes);
  } catch (const engine::StorageError& e) {
    throw engine::CommandLineError(std::string("--replay-actions: ") + e.what());
  }
  try {
    return autoplay::ParseActionLog(text, file);
  } catch (const autoplay::ActionLogError& e) {
    throw engine::CommandLineError(std::string("--replay-actions ") + e.what());
  }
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
  FrameSize size;
  std::optional<std::filesystem::path> screenshot;
  std::optional<engine::TouchScript> touches;
  app::SceneOptions sceneOptions;
  std::optional<std::string> autoplayName;
  autoplay::AutoplayOptions autoplayOptions;
  std::optional<autoplay::ActionLog> replay;
  std::optional<std::filesystem::path> recordFile;
  try {
    cl.Parse(argc, argv);
    if (cl.helpRequested()) {
      std::fputs(cl.Help().c_str(), stdout);
      std::fputs(KeyboardHelp, stdout);
      return 0;
    }
    if (auto level = cl.Get("log-level")) engine::Log::SetMinimumLevel(ParseLogLevel(*level));
    if (auto f = cl.GetInt("frames", 0, 1'000'000'000)) frames = *f;
    if (auto f = cl.GetInt("fps", 0, 1000)) fps = static_cast<int>(*f);
    if (auto file = cl.Get("replay-actions")) {
      for (const char* other : {"autoplay", "touches", "record-actions", "frames"})
        if (cl.Has(other))
          throw engine::CommandLineError(std::string("--replay-actions and --") + other +
                                         " cannot be combined");
      if (!cl.Has("headless")) throw engine::CommandLineError("--replay-actions needs --headless");
      replay = LoadActionLog(*file);
    }
    if (auto file = cl.Get("record-actions")) recordFile = *file;
    if (auto name = cl.Get("autoplay")) {
      if (!autoplay::IsAutoplayerName(*name))
        throw engine::CommandLineError("--autoplay must be one of " + autoplay::AutoplayerNames() +
                                       ", got '" + *name + "'");
      if (cl.Has("touches")) throw engine::CommandLineError("--autoplay and --touches cannot be combined");
      autoplayName = *name;
      if (auto m = cl.GetInt("minutes", 1, 24LL * 60)) autoplayOptions.minutes = static_cast<double>(*m);
      if (auto dir = cl.Get("autoplay-shots")) {
        autoplayOptions.shotsDir = *dir;
        std::error_code ec;
        std::filesystem::create_directories(autoplayOptions.shotsDir, ec);
        if (ec || !std::filesystem::is_directory(autoplayOptions.shotsDir))
          throw engine::CommandLineError("--autoplay-shots: cannot make the folder '" + *dir + "'");
      }
    } else if (cl.Has("minutes") || cl.Has("autoplay-shots")) {
      throw engine::CommandLineError(std::string("--") + (cl.Has("minutes") ? "minutes" : "autoplay-shots") +
                                     " needs --autoplay");
    }
    if (cl.Has("headless") && frames < 0 && !autoplayName && !replay)
      throw engine::CommandLineError("--headless needs --frames N");
    if (auto s = cl.Get("size")) size = ParseSize(*s);
    if (auto s = cl.Get("screenshot")) screenshot = CheckScreenshotPath(*s);
    if (auto slot = cl.GetInt("camera-slot", 0, 17)) sceneOptions.cameraSlot = static_cast<int>(*slot);
    sceneOptions.tutorial = !cl.Has("no-tutorial");
    if (auto file = cl.Get("touches")) {
      if (!cl.Has("headless")) throw engine::CommandLineError("--touches needs --headless");
      touches = LoadTouchScript(*file);
    }
    for (const auto& assignment : cl.GetAll("set"))
      CheckSetOption(assignment);
    if (auto variant = cl.Get("variant"); variant) {
      if (const std::string problem = VariantTextProblem(*variant); !problem.empty())
        throw engine::CommandLineError("--variant '" + *variant + "': " + problem);
    }
  } catch (const engine::CommandLineError& e) {
    std::fprintf(stderr, "bazaar: %s\n", e.what());
    return 2;
  }

  try {
    const auto dataDir = engine::Storage::ResolveDataDirectory(cl.Get("data-dir"));
    engine::Storage storage(dataDir);
    // A newer game's save is left exactly as it is: checked before anything reads settings, decides
    // the variant or opens a file for writing.
    {
      EngineSaveStorage saveStorage(storage);
      if (const auto newer = SaveFiles(saveStorage).NewerSaveProblem()) {
        std::fprintf(stderr, "bazaar: %s\n", engine::Log::Escaped(*newer).c_str());
        return NewerSaveExitStatus;
      }
    }
    // Held until the process ends: a second game on this directory would overwrite this one's saves.
    engine::DataDirectoryLock dataLock(storage.dataDirectory());
#ifdef __EMSCRIPTEN__
    // A game the player imported in the page replaces the saves before anything reads them.
    app::WebGameFile::InstallStagedImport(storage);
#endif
    engine::Settings settings = engine::Settings::LoadFile(storage.PathOf(engine::Settings::FileName));
    for (const auto& assignment : cl.GetAll("set"))
      settings.SetFromAssignment(assignment);

    GlobalConstants::SetDebugDevice(settings.GetBool("debugDevice", false));
    // Locales: read once at start.
    if (auto code = cl.Get("locale")) settings.Set(LocaleLibrary::LocaleSetting, *code);
    if (auto variant = cl.Get("variant")) settings.Set("forceVariant", *variant);
    // A forced variant from settings.json or --set is checked as --variant is.
    if (const std::string forced = settings.GetOr("forceVariant", ""); !forced.empty()) {
      if (const std::string problem = VariantTextProblem(forced); !problem.empty()) {
        std::fprintf(stderr, "bazaar: setting forceVariant '%s': %s\n", engine::Log::Escaped(forced).c_str(),
                     problem.c_str());
        return 2;
      }
    }
    // The links of the settings and the feedback dialog: a bad address stops the run here, not at a press.
    for (const char* key : {ExternalLinks::PrivacyPolicySetting, ExternalLinks::FeedbackSetting}) {
      const auto address = settings.Get(key);
      if (!address) continue;
      if (const std::string problem = engine::UrlOpener::Problem(*address); !problem.empty()) {
        std::fprintf(stderr, "bazaar: setting %s '%s': %s\n", key, engine::Log::Escaped(*address).c_str(),
                     problem.c_str());
        return 2;
      }
    }
    // The analytics server: an address that is no http(s) server would queue events forever.
    if (const auto address = settings.Get("serverAddress"); address && !address->empty()) {
      if (const std::string problem = telemetry::TelemetrySettings::ServerAddressProblem(*address);
          !problem.empty()) {
        std::fprintf(stderr, "bazaar: setting serverAddress '%s': %s\n",
                     engine::Log::Escaped(*address).c_str(), problem.c_str());
        return 2;
      }
    }
    // Rewarded videos: the local sponsored break, or none; a bad setting stops the run here.
    AdOptions adOptions;
    try {
      adOptions = AdOptions::FromSettings(settings, cl.Has("headless"));
    } catch (const engine::SettingsError& e) {
      std::fprintf(stderr, "bazaar: %s\n", e.what());
      return 2;
    }
    engine::InstanceSlot<AdOptions>::Install(&adOptions);
    LocaleLibrary locales = LocaleLibrary::FromSettings(&settings);
    if (auto code = cl.Get("locale"); code && !locales.Has(*code)) {
      std::fprintf(stderr, "bazaar: --locale: no locale '%s' (available: %s)\n", code->c_str(),
                   locales.Codes().c_str());
      return 2;
    }
    engine::InstanceSlot<LocaleLibrary>::Install(&locales);
    // The player's settings keep their allowed values, whether from the file, --set or the game.
    try {
      app::PlayerSettings::Declare(settings, locales);
    } catch (const engine::SettingsError& e) {
      std::fprintf(stderr, "bazaar: %s\n", engine::Log::Escaped(e.what()).c_str());
      return 2;
    }
    app::PlayerSettings::ApplyAtStart(settings);

    // Telemetry settings, HTTP and the SDK stand-ins: before the world, whose teardown still uses them.
    telemetry::TelemetryRuntime telemetryRuntime(settings, storage);
    engine::InstanceSlot<telemetry::TelemetryRuntime>::Install(&telemetryRuntime);

    // The game record, the visitor list and the channels live for the whole run (declared before
    // the world, so they outlive its teardown, which saves them).
    SharedState shared;
    engine::InstanceSlot<SharedState>::Install(&shared);
    // Everything the scene reaches while it is torn down is declared before the world, so it is
    // destroyed after it: input (the UI drops its hit test), sound, frame capture, clipboard, links.
    engine::Input input;
    engine::InstanceSlot<engine::Input>::Install(&input);
    // Sound: the mixer always (the scene plays into it); a device only with a window.
    engine::AudioMixer mixer;
    engine::InstanceSlot<engine::AudioMixer>::Install(&mixer);
    std::unique_ptr<engine::AudioDevice> audioDevice;
    if (!cl.Has("headless")) audioDevice = std::make_unique<engine::AudioDevice>(mixer);
    engine::FrameCapture frameCapture;
    engine::InstanceSlot<engine::FrameCapture>::Install(&frameCapture);
    engine::SystemClipboard systemClipboard;  // the debug log window copies here (in memory when headless)
    engine::MemoryClipboard memoryClipboard;
    engine::InstanceSlot<engine::Clipboard>::Install(
        cl.Has("headless") ? static_cast<engine::Clipboard*>(&memoryClipboard) : &systemClipboard);
    // Links (privacy policy, store page) open in the system browser; a headless run only logs them.
    engine::SystemUrlOpener systemUrlOpener;
    engine::RecordingUrlOpener recordingUrlOpener;
    engine::InstanceSlot<engine::UrlOpener>::Install(
        cl.Has("headless") ? static_cast<engine::UrlOpener*>(&recordingUrlOpener) : &systemUrlOpener);
    // A scripted player's run keeps the wall clock moving with the game clock (it runs faster than
    // real time), starting at the real now.
    engine::SystemWallClock systemClock;
    engine::FakeWallClock autoplayClock(systemClock.UtcNow());
    // A recorded or replayed run is reproducible: the shared random source from a known seed, fixed
    // frames, and the fake wall clock, which moves only with the game clock and time away.
    const bool reproducible = recordFile || replay;
    autoplay::ActionLogStart recordStart;
    if (replay) {
      Utils::SeedSharedRandom(replay->start.seed);
      autoplayClock.Set(engine::FileTime(replay->start.wallClock));
    } else if (recordFile) {
      std::random_device device;
      recordStart.seed = static_cast<std::int32_t>(device() & 0x7fffffffu);
      recordStart.wallClock = autoplayClock.UtcNow().ticks;
      Utils::SeedSharedRandom(recordStart.seed);
    }
    const bool fakeClock = autoplayName || reproducible;
    engine::World world(fakeClock ? static_cast<const engine::WallClock&>(autoplayClock) : systemClock);
    world.SetTargetFrameRate(cl.Has("headless") || ((autoplayName || replay) && !cl.Has("fps")) ? 0 : fps);
    engine::InstanceSlot<engine::Storage>::Install(&storage);
    engine::InstanceSlot<engine::Settings>::Install(&settings);

    std::unique_ptr<engine::FrameTimer> timer;
    if ((autoplayName || reproducible) && !cl.Has("headless"))
      timer = std::make_unique<autoplay::PacedFrameTimer>(1.0f / 30.0f);  // uncapped unless --fps
    else if (cl.Has("headless") || autoplayName || reproducible)
      timer = std::make_unique<engine::FixedFrameTimer>(1.0f / 30.0f);
    else
      timer = std::make_unique<engine::RealFrameTimer>();
    // The frame is drawn by the same renderer either way: into the window's surface, or into a
    // surface in memory when headless.
    std::unique_ptr<engine::Host> windowOwner;  // the window when the page is the host
    std::unique_ptr<engine::Host> host;
    std::unique_ptr<engine::Host> scriptedHost;  // plays --touches around the headless host
    std::unique_ptr<engine::Renderer> offscreen;
    engine::Renderer* renderer = nullptr;
    std::function<void(bool)> fullscreen;  // the window's switch; none when headless
    if (cl.Has("headless")) {
      offscreen = engine::Renderer::CreateOffscreen(size.width, size.height);
      world.screen().SetSize(size.width, size.height);
      renderer = offscreen.get();
      host = std::make_unique<engine::HeadlessHost>();
      if (touches) {
        scriptedHost = std::make_unique<engine::ScriptedTouchHost>(std::move(*touches), input, host.get());
      }
    } else {
      engine::WindowHost::Options options;
      options.width = size.width;
      options.height = size.height;
      options.fullscreen = settings.GetBool(app::PlayerSettings::FullscreenSetting, false);
#ifdef __EMSCRIPTEN__
      options.resizable = false;          // the page decides the canvas size (WebHost)
      options.followsVisibility = false;  // and when it is hidden
#endif
      auto window = std::make_unique<engine::WindowHost>(options, &input);
      renderer = &window->renderer();
      window->onToggleFullscreen = [&settings](bool on) {
        if (const std::string failure = settings.ChangeBool(app::PlayerSettings::FullscreenSetting, on);
            !failure.empty())
          engine::Log::Warning(failure);
      };
      fullscreen = [w = window.get()](bool on) { w->SetFullscreen(on); };
#ifdef __EMSCRIPTEN__
      // In the browser the page around the window is the host: canvas size, hidden page.
      host = std::make_unique<engine::WebHost>(*window, world);
      windowOwner = std::move(window);
#else
      host = std::move(window);
#endif
    }
    // The game's own changes of the player's settings take effect at once (headless: no window).
    app::PlayerSettings::Targets settingTargets;
    settingTargets.channels = &shared.channels;
    settingTargets.telemetry = &telemetryRuntime;
    settingTargets.locales = &locales;
    settingTargets.localization = [] { return LocalizationManager::Instance(); };
    settingTargets.setFullscreen = fullscreen;
    const engine::Subscription followSettings = app::PlayerSettings::Follow(settings, settingTargets);
    engine::SceneRenderer sceneRenderer(world, *renderer);
    sceneRenderer.AddFrameDrawnListener(
        [&frameCapture](engine::Renderer& r) { frameCapture.OnFrameDrawn(r); });

    std::unique_ptr<autoplay::Autoplayer> player;
    std::unique_ptr<autoplay::AutoplayHost> autoplayHost;
    if (autoplayName || replay) {
      autoplayOptions.wallClock = &autoplayClock;
      autoplayOptions.dataDirectory = dataDir;
      if (replay) {
        autoplayOptions.minutes = autoplay::ReplayPlayer::MinutesFor(*replay);
        player = std::make_unique<autoplay::ReplayPlayer>(std::move(*replay), autoplayOptions);
      } else {
        player = autoplay::MakeAutoplayer(*autoplayName, autoplayOptions);
      }
      autoplayHost = std::make_unique<autoplay::AutoplayHost>(*player, input, *host, !cl.Has("headless"),
                                                              &autoplayClock, autoplayOptions);
      autoplayHost->SetShotWriter([renderer](const std::filesystem::path& file) { renderer->SavePng(file); });
      if (cl.Has("headless")) {
        autoplay::AutoplayHost* h = autoplayHost.get();
        world.SetDrawHook([h, &sceneRenderer] {
          if (h->ShouldDraw()) sceneRenderer.DrawFrame();
        });
      }
    }

    app::RegisterScenes(world, sceneOptions);
    world.LoadScene(app::StartScenePath);

    engine::Host& innerHost = scriptedHost ? *scriptedHost : autoplayHost ? *autoplayHost : *host;
    std::unique_ptr<autoplay::ActionRecorder> recorder;
    if (recordFile) {
      try {
        recorder = std::make_unique<autoplay::ActionRecorder>(*recordFile, recordStart, innerHost,
                                                              autoplayClock, !autoplayHost);
      } catch (const autoplay::ActionLogError& e) {
        std::fprintf(stderr, "bazaar: %s\n", e.what());
        return 2;
      }
    }
    engine::Host& loopHost = recorder ? static_cast<engine::Host&>(*recorder) : innerHost;
    engine::FrameLoop loop(world, *timer, loopHost);
    // In the browser the loop runs from the page's animation frames and this returns only when it
    // ends; the run's objects above stay alive until then.
    int status = 0;
    loop.RunThen(frames, [&](std::int64_t ran) {
      if (player) {
        std::printf("%s\n", player->Summary().empty() ? "autoplay: the run was stopped before its end"
                                                      : player->Summary().c_str());
        std::fflush(stdout);
        status = player->over() ? player->exitStatus() : 3;
      }
      if (screenshot && ran == 0) {
        // Nothing was drawn: an empty picture would pass for the game's frame.
        std::fprintf(stderr, "bazaar: no frame was drawn, so %s was not written\n", screenshot->c_str());
        status = 1;
      } else if (screenshot) {
        renderer->SavePng(*screenshot);
        engine::Log::Info("wrote " + screenshot->string());
      }
      engine::Log::Info("ran " + std::to_string(ran) + " frames; data directory " + dataDir.string());
      if (recorder) {
        if (recorder->Finish(ran)) {
          engine::Log::Info("recorded " + std::to_string(recorder->actions()) + " actions in " +
                            recordFile->string());
        } else {
          std::fprintf(stderr, "bazaar: --record-actions: %s\n",
                       engine::Log::Escaped(recorder->failure()).c_str());
          status = 1;
        }
      }
      // The world's teardown saved the game; a failed final save must not pass for a clean exit.
      for (const std::string& failure : shared.lastSaveFailures) {
        std::fprintf(stderr, "bazaar: the game was not saved: %s\n", engine::Log::Escaped(failure).c_str());
        status = 1;
      }
      engine::InstanceRegistry::ResetAll();
#ifdef __EMSCRIPTEN__
      std::printf("bazaar: the game ended with status %d\n", status);
      std::fflush(stdout);
#endif
    });
    return status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bazaar: %s\n", e.what());
    return 1;
  }
}
