#pragma once
// A scripted player: before every frame it looks at the world as the last frame left it and asks the
// tap driver for the next gesture. The autoplay host runs it, stops the run when it is over or its
// time is up, and reports how it ended.

#include <filesystem>
#include <string>

namespace engine {
class FakeWallClock;
class World;
}  // namespace engine

namespace autoplay {

class TapDriver;

struct AutoplayOptions {
  double minutes = 20.0;                       // simulated minutes the player may take (--minutes)
  std::filesystem::path shotsDir;              // a PNG per stage goes here (--autoplay-shots); empty: none
  engine::FakeWallClock* wallClock = nullptr;  // the run's wall clock (a player may move it on: time away)
  std::filesystem::path dataDirectory;         // where the run saves
};

class Autoplayer {
 public:
  virtual ~Autoplayer() = default;
  // Called before each frame, after the previous one was drawn.
  virtual void BeforeFrame(engine::World& world, TapDriver& taps) = 0;
  // Called once when the simulated time is up before the player was over.
  virtual void TimeUp(engine::World& world) = 0;
  // The run ends (the world saves as it shuts down) once this holds.
  virtual bool over() const = 0;
  // 0 when the player reached its goal.
  virtual int exitStatus() const = 0;
  // One line saying how the run ended ("tutorial finished after ..." or where it stopped).
  virtual std::string Summary() const = 0;
  // A file name (inside the shots folder) for the frame just drawn, or empty; asked after each frame.
  virtual std::string TakeShotRequest() { return {}; }
  // Whether a screenshot is asked for the coming frame (a headless run draws it even when it skips
  // drawing the others).
  virtual bool shotPending() const { return false; }
};

}  // namespace autoplay
