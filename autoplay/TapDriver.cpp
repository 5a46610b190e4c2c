/*
 * Turns each tap or drag into a queue of finger events, numbered by the FeedFrame call they go out
 * in. The static helpers map world points and interface elements to screen pixels, and the other
 * tap functions pass their result to TapScreen, which like DragScreen accepts a gesture only when
 * the queue is empty. FeedFrame, called once a frame, hands the due events to the input's touch
 * tracker.
 */
#include "autoplay/TapDriver.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/RectTransform.h"

namespace autoplay {

namespace {

std::string Describe(const char* what, engine::Vector2 p) {
  return std::string(what) + " " + std::to_string(static_cast<int>(std::lround(p.x))) + "," +
         std::to_string(static_cast<int>(std::lround(p.y)));
}

}  // namespace

// The far edges are outside: at a width of 540, x 539.5 is on the screen and 540 is not.
bool TapDriver::OnScreen(const engine::World& world, engine::Vector2 s) {
  const auto& screen = world.screen();
  return s.x >= 0.0f && s.y >= 0.0f && s.x < static_cast<float>(screen.width()) &&
         s.y < static_cast<float>(screen.height());
}

std::optional<engine::Vector2> TapDriver::WorldToScreen(const engine::World& world, engine::Vector2 p) {
  const engine::Camera* camera = engine::Camera::Main(world);
  if (!camera) return std::nullopt;
  const engine::Vector2 s = camera->WorldToScreenPoint({p.x, p.y, 0.0f}).xy();
  if (!OnScreen(world, s)) return std::nullopt;
  return s;
}

std::optional<engine::Vector2> TapDriver::ElementToScreen(const engine::World& world,
                                                          const engine::Component& element) {
  const engine::GameObject& o = element.gameObject();
  if (!o.activeInHierarchy()) return std::nullopt;
  const auto* rt = o.GetComponent<engine::RectTransform>();
  const engine::Canvas* canvas = engine::Canvas::Of(o);
  if (!rt || !canvas) return std::nullopt;
  // canvasRect is in canvas units: a centre of 200,100 at a scale factor of 1.5 is pixel 300,150.
  const engine::Vector2 s = rt->canvasRect().center() * canvas->scaleFactor();
  if (!OnScreen(world, s)) return std::nullopt;
  return s;
}

bool TapDriver::TapScreen(const engine::World& world, engine::Vector2 screen) {
  if (!idle() || !OnScreen(world, screen)) return false;
  // _fed is the number of the coming FeedFrame call, so press and lift fall in two separate
  // frames.
  _events.push_back({_fed, Down, screen});
  _events.push_back({_fed + 1, Up, screen});
  ++_taps;
  _last = Describe("tap", screen);
  return true;
}

bool TapDriver::TapWorld(const engine::World& world, engine::Vector2 worldPoint) {
  const auto s = WorldToScreen(world, worldPoint);
  return s && TapScreen(world, *s);
}

bool TapDriver::TapElement(const engine::World& world, const engine::Component& element) {
  const auto s = ElementToScreen(world, element);
  return s && TapScreen(world, *s);
}

bool TapDriver::TapCanvasPoint(const engine::World& world, const engine::Canvas& canvas,
                               engine::Vector2 canvasPoint) {
  return TapScreen(world, canvasPoint * canvas.scaleFactor());
}

bool TapDriver::DragScreen(const engine::World& world, engine::Vector2 from, engine::Vector2 to, int steps,
                           int holdFrames) {
  // Only the start must be on the screen; the end may lie outside it.
  if (!idle() || !OnScreen(world, from)) return false;
  steps = steps < 1 ? 1 : steps;
  _events.push_back({_fed, Down, from});
  // From 100,200 to 100,400 in 4 steps, the moves reach y 250, 300, 350 and 400 in calls _fed + 1
  // to _fed + 4; with 3 hold frames the lift goes out in call _fed + 7.
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    _events.push_back({_fed + i, Move, from + (to - from) * t});
  }
  _events.push_back({_fed + steps + (holdFrames < 1 ? 1 : holdFrames), Up, to});
  _last = Describe("drag", from) + " to " + Describe("", to);
  return true;
}

void TapDriver::FeedFrame(double time) {
  engine::TouchTracker& tracker = _input.tracker();
  // Events are queued in rising frame order, so looking at the front is enough.
  while (!_events.empty() && _events.front().frame <= _fed) {
    const Event e = _events.front();
    _events.pop_front();
    switch (e.kind) {
      case Down:
        tracker.Down(FingerId, e.position, time);
        break;
      case Move:
        tracker.Move(FingerId, e.position, time);
        break;
      case Up:
        tracker.Up(FingerId, e.position, time);
        break;
    }
  }
  ++_fed;
}

}  // namespace autoplay
