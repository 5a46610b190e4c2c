/*
 * Holds synthetic input events sorted by frame and plays them into an Input, either stepping a
 * world itself (Run) or as a Host inside a frame loop. Add keeps the order on each insertion and
 * Parse sorts once at the end; Apply and lastFrame depend on it. In each frame the events go in
 * first, then Input::BeginFrame is called, and only then may the world step.
 */
#include "platform/input/TouchScript.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/core/World.h"

namespace engine {

namespace {

// Compares frames alone, so events of one frame count as equal; that lets the searches below treat
// them as one block in their order of insertion.
bool EarlierFrame(const TouchScript::Event& a, const TouchScript::Event& b) {
  return a.frame < b.frame;
}

}  // namespace

TouchScript& TouchScript::Add(int frame, Action action, int fingerId, Vector2 position) {
  // After every event of the same frame, so that events of one frame keep their order; a script
  // written in frame order only ever appends.
  const Event e{frame, action, fingerId, position};
  // With frames 1, 3, 3, 5 held, a new 3 lands just before the 5.
  _events.insert(std::upper_bound(_events.begin(), _events.end(), e, EarlierFrame), e);
  return *this;
}

// A hold of 0 or less puts both events into one frame, down first. The tracker then reports Began
// in that frame and Ended in the next.
TouchScript& TouchScript::Tap(int frame, int fingerId, Vector2 position, int holdFrames) {
  Add(frame, Down, fingerId, position);
  return Add(frame + std::max(holdFrames, 0), Up, fingerId, position);
}

TouchScript& TouchScript::Drag(int frame, int fingerId, Vector2 from, Vector2 to, int steps) {
  steps = std::max(steps, 1);
  Add(frame, Down, fingerId, from);
  // Starts at 1 because the down already stands at `from`. Frame 10 with 4 steps from x 0 to 100
  // gives the down at 10, moves to 25, 50, 75 and 100 in frames 11 to 14, and the up at 15.
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    Add(frame + i, Move, fingerId, from + (to - from) * t);
  }
  return Add(frame + steps + 1, Up, fingerId, to);
}

namespace {

// Names must match exactly, in lower case; an unknown or empty name gives nullopt, which Parse
// turns into an error.
std::optional<Input::NavigationKey> KeyByName(const std::string& name) {
  if (name == "pageup") return Input::KeyPageUp;
  if (name == "pagedown") return Input::KeyPageDown;
  if (name == "home") return Input::KeyHome;
  if (name == "end") return Input::KeyEnd;
  if (name == "up") return Input::KeyUp;
  if (name == "down") return Input::KeyDown;
  if (name == "back") return Input::KeyBack;
  return std::nullopt;
}

}  // namespace

TouchScript& TouchScript::Wheel(int frame, float steps) {
  // The steps travel in position.y, where Apply reads them; the finger id is unused.
  return Add(frame, WheelSteps, 0, {0, steps});
}

TouchScript& TouchScript::Key(int frame, Input::NavigationKey key) {
  // The key travels in the finger id, and Apply casts it back.
  return Add(frame, KeyPress, static_cast<int>(key), {});
}

TouchScript TouchScript::Parse(const std::string& text) {
  // Read in file order, then sorted once by frame (stable: one frame's lines keep their order).
  TouchScript script;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Counted before blank lines are skipped, so that errors name the line as it stands in the
    // text.
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    int frame = 0, finger = 0;
    std::string word;
    if (!(in >> frame)) {
      // A line that is blank, or became so when its comment was cut, is skipped; other text
      // without a leading number is an error.
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      throw std::invalid_argument("touch script line " + std::to_string(number) +
                                  ": expected a frame number");
    }
    if (!(in >> word) || frame < 0)
      throw std::invalid_argument("touch script line " + std::to_string(number) +
                                  ": expected '<frame> <action> <finger> [<x> <y>]'");
    if (word == "wheel") {
      float steps = 0.0f;
      if (!(in >> steps) || !std::isfinite(steps))
        throw std::invalid_argument("touch script line " + std::to_string(number) +
                                    ": wheel needs a number of steps");
      script._events.push_back({frame, WheelSteps, 0, {0, steps}});
      continue;
    }
    if (word == "key") {
      std::string name;
      in >> name;
      const auto key = KeyByName(name);
      if (!key)
        throw std::invalid_argument("touch script line " + std::to_string(number) +
                                    ": key must be pageup, pagedown, home, end, up, down or back");
      script._events.push_back({frame, KeyPress, static_cast<int>(*key), {}});
      continue;
    }
    if (!(in >> finger))
      throw std::invalid_argument("touch script line " + std::to_string(number) +
                                  ": expected '<frame> <action> <finger> [<x> <y>]'");
    Action action;
    if (word == "down")
      action = Down;
    else if (word == "move")
      action = Move;
    else if (word == "up")
      action = Up;
    else if (word == "cancel")
      action = Cancel;
    else
      throw std::invalid_argument("touch script line " + std::to_string(number) + ": unknown action '" +
                                  word + "'");
    Vector2 p;
    // A cancel needs no position: the tracker keeps the finger's last one.
    if (action != Cancel && !(in >> p.x >> p.y))
      throw std::invalid_argument("touch script line " + std::to_string(number) + ": " + word +
                                  " needs x and y");
    script._events.push_back({frame, action, finger, p});
  }
  std::stable_sort(script._events.begin(), script._events.end(), EarlierFrame);
  return script;
}

// An empty script gives -1, so "last frame + 1" is 0 scripted frames in Run.
int TouchScript::lastFrame() const {
  return _events.empty() ? -1 : _events.back().frame;
}

void TouchScript::Apply(int frame, Input& input, double time) const {
  TouchTracker& t = input.tracker();
  // Only the frame of this probe matters to the search; the other fields are fillers.
  const Event key{frame, Down, 0, {}};
  const auto [first, last] = std::equal_range(_events.begin(), _events.end(), key, EarlierFrame);
  for (auto it = first; it != last; ++it) {
    const Event& e = *it;
    switch (e.action) {
      case Down:
        t.Down(e.fingerId, e.position, time);
        break;
      case Move:
        t.Move(e.fingerId, e.position, time);
        break;
      case Up:
        t.Up(e.fingerId, e.position, time);
        break;
      case Cancel:
        t.Cancel(e.fingerId, time);
        break;
      case WheelSteps:
        input.AddWheel(e.position.y);
        break;
      case KeyPress:
        input.PressKey(static_cast<Input::NavigationKey>(e.fingerId));
        break;
    }
  }
  // Has to follow the events, which would otherwise show up a frame late. It also runs in frames
  // without events, so a finger that is held down keeps being reported.
  input.BeginFrame(time);
}

void TouchScript::Run(World& world, Input& input, float deltaSeconds, int extraFrames) const {
  // With a last frame of 5 and one extra frame, frames 0 to 6 are run. The extra frame lets the
  // end of a touch that went down and up in the last frame be reported.
  const int frames = lastFrame() + 1 + std::max(extraFrames, 0);
  for (int f = 0; f < frames; ++f) {
    // Time is multiplied out from the frame number instead of summed, so rounding errors do not
    // pile up over a long script.
    Apply(f, input, static_cast<double>(f) * deltaSeconds);
    world.Step(deltaSeconds);
  }
}

bool ScriptedTouchHost::PollEvents(World& world) {
  // With a last frame of 5, frames 0 to 6 are played and the next call quits.
  if (!_inner && _frame > _script.lastFrame() + 1) return false;
  // The inner host is asked before the script plays, so no events are fed once it quits.
  if (_inner && !_inner->PollEvents(world)) return false;
  // Returning before `_frame` advances means that no scripted event is lost during the pause.
  if (world.inBackground()) return true;  // no frame follows: the script waits with the world
  _script.Apply(_frame, _input, static_cast<double>(_frame) * _delta);
  ++_frame;
  return true;
}

void ScriptedTouchHost::Present(World& world) {
  if (_inner) _inner->Present(world);
}

// Without an inner host this returns at once.
void ScriptedTouchHost::WaitForEvents(World& world) {
  if (_inner) _inner->WaitForEvents(world);
}

}  // namespace engine
