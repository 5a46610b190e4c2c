#pragma once
// Synthetic taps for scripted players. A tap is asked for at a world point (through the main camera),
// at an interface element or at a screen position; it goes down in the next frame and up one frame
// later, through the same touch tracker that the window's mouse and touch screen feed, so the
// interface's hit tests and the touch dispatcher see it exactly as they see a finger. One gesture runs
// at a time; a request while one runs is refused (idle() says when the next may be asked for).

#include <deque>
#include <optional>
#include <string>

#include "platform/core/Vector.h"

namespace engine {
class Canvas;
class Component;
class Input;
class World;
}  // namespace engine

namespace autoplay {

class TapDriver {
 public:
  static constexpr int FingerId = 7;  // apart from the mouse's finger 0

  explicit TapDriver(engine::Input& input) : _input(input) {}

  // Each returns false (and queues nothing) when the target is not on the screen or a gesture runs.
  bool TapScreen(const engine::World& world, engine::Vector2 screen);
  bool TapWorld(const engine::World& world, engine::Vector2 worldPoint);
  // The centre of an interface element's rectangle (shown, with a RectTransform on a canvas).
  bool TapElement(const engine::World& world, const engine::Component& element);
  // A point in the canvas units of `canvas` (origin bottom left).
  bool TapCanvasPoint(const engine::World& world, const engine::Canvas& canvas, engine::Vector2 canvasPoint);
  // A finger drag from `from` to `to` (screen pixels) in `steps` moves, one per frame, then held still
  // for `holdFrames` before it lifts (a held finger lifts without a fling).
  bool DragScreen(const engine::World& world, engine::Vector2 from, engine::Vector2 to, int steps,
                  int holdFrames = 3);

  // Where things are on the screen (pixels of the game area, origin bottom left), if on it.
  static std::optional<engine::Vector2> WorldToScreen(const engine::World& world, engine::Vector2 worldPoint);
  static std::optional<engine::Vector2> ElementToScreen(const engine::World& world,
                                                        const engine::Component& element);
  static bool OnScreen(const engine::World& world, engine::Vector2 screen);

  bool idle() const { return _events.empty(); }
  int tapsSent() const { return _taps; }
  // What the last gesture was, for the run's log ("tap 270,480").
  const std::string& lastGesture() const { return _last; }

  // Feeds this frame's finger events into the input's tracker. The host calls it before each frame,
  // before the input's frame begins.
  void FeedFrame(double time);

 private:
  enum Kind { Down, Move, Up };
  struct Event {
    long long frame;  // the FeedFrame call it goes out in
    Kind kind;
    engine::Vector2 position;
  };

  engine::Input& _input;
  std::deque<Event> _events;
  long long _fed = 0;  // FeedFrame calls so far
  int _taps = 0;
  std::string _last;
};

}  // namespace autoplay
