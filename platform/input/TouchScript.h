#pragma once
// A script of synthetic touches for tests and recorded runs: finger events keyed by frame number.
// Run() steps a world frame by frame, feeding each frame's events to the input first.

#include <string>
#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/input/Input.h"

namespace engine {

class World;

class TouchScript {
 public:
  enum Action { Down = 0, Move = 1, Up = 2, Cancel = 3, WheelSteps = 4, KeyPress = 5 };
  struct Event {
    int frame;
    Action action;
    int fingerId;      // the key for KeyPress
    Vector2 position;  // y: the steps for WheelSteps
  };

  TouchScript& Add(int frame, Action action, int fingerId, Vector2 position = {});
  // A tap: down at `frame`, up at the same place `holdFrames` later.
  TouchScript& Tap(int frame, int fingerId, Vector2 position, int holdFrames = 1);
  // A drag from `from` to `to` in `steps` moves, one per frame, starting at `frame`, then up.
  TouchScript& Drag(int frame, int fingerId, Vector2 from, Vector2 to, int steps);
  // Mouse wheel steps (positive: towards the top) and a navigation key in a frame.
  TouchScript& Wheel(int frame, float steps);
  TouchScript& Key(int frame, Input::NavigationKey key);
  // Parses lines "<frame> down|move|up|cancel <finger> [<x> <y>]", "<frame> wheel <steps>" and
  // "<frame> key pageup|pagedown|home|end|up|down|back"; '#' starts a comment.
  // Throws std::invalid_argument naming the line on malformed input.
  static TouchScript Parse(const std::string& text);

  const std::vector<Event>& events() const { return _events; }
  int lastFrame() const;
  // Feeds the events of `frame` (script frames count from 0) and builds that frame's touches.
  void Apply(int frame, Input& input, double time) const;
  // Steps `world` for every scripted frame plus `extraFrames`, applying the script before each step.
  void Run(World& world, Input& input, float deltaSeconds, int extraFrames = 1) const;

 private:
  std::vector<Event> _events;
};

// A host that plays a touch script before each frame of a frame loop. On its own it quits one
// frame after the script's last; wrapped around another host (a headless run) it leaves quitting,
// pausing and presenting to that host.
class ScriptedTouchHost final : public Host {
 public:
  ScriptedTouchHost(TouchScript script, Input& input, Host* inner = nullptr,
                    float deltaSeconds = 1.0f / 30.0f)
      : _script(std::move(script)), _input(input), _inner(inner), _delta(deltaSeconds) {}
  bool PollEvents(World& world) override;
  void Present(World& world) override;
  void WaitForEvents(World& world) override;

 private:
  TouchScript _script;
  Input& _input;
  Host* _inner;
  float _delta;
  int _frame = 0;
};

}  // namespace engine
