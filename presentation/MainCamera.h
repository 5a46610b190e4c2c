#pragma once
// The market's scrolling camera. The market is one tall column seen through an orthographic camera
// that moves only vertically: a finger drags it (fed by GlobalTouchHandler), it coasts on after the
// finger lifts with a decaying velocity, it scrolls smoothly to requested heights, and it keeps
// within the column's limits, which grow as workshops are built. It also fits the view to the
// screen's aspect so the column always fills the screen's width.
//
// World units, y upwards; the top edge of the market is at y = 27.
//
// States: resting; dragging (pan start .. pan end); coasting (pan end with a velocity, until it decays
// to velocityThreshold); scrolling (ScrollTo until the target is reached). A pan start ends coasting
// and scrolling at once.

#include <functional>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Instance.h"
#include "platform/core/Subscription.h"
#include "platform/core/Time.h"
#include "platform/core/Vector.h"
#include "platform/input/Touch.h"
#include "state/Channels.h"

namespace engine {
class Camera;
class PixelPerfectCamera;
}  // namespace engine
class GlobalState;

class MainCamera final : public engine::Component, public GameDataBuildingSlotEvent::Listener {
 public:
  static constexpr float TopOffset = 27.0f;         // world y of the top edge of the market
  static constexpr float NineBySixteen = 0.5625f;   // the aspect the layout's width is made for
  static constexpr float TargetTolerance = 0.001f;  // a smooth scroll within this of its target is there
  // A finger that rested this long before lifting places the camera rather than flinging it.
  static constexpr double FlingMaxRestSeconds = 0.1;

  static MainCamera* Instance() { return engine::InstanceSlot<MainCamera>::Get(); }

  // Scene settings. The camera components default to those on this object.
  engine::Camera* myCamera = nullptr;
  engine::PixelPerfectCamera* pixelPerfectCamera = nullptr;
  GlobalState* root = nullptr;          // required: where the workshops stand
  float velocityDecreaseFactor = 2.5f;  // decay of the coasting velocity per second
  float velocityThreshold = 0.2f;       // coasting stops at or below this speed, units per second
  float scrollTime = 0.3f;              // approximate time of a smooth scroll, seconds
  // The share of the screen's height (0 ... 0.5) that the interface covers at the top, read at start.
  // At the top limit the market's top edge sits just below it, so the pier, the boat and its load are
  // not hidden under the HUD. Unset: the market's top edge is the screen's.
  std::function<float()> topCover;

  float scrollMin() const { return _scrollMin; }
  float scrollMax() const { return _scrollMax; }
  // The camera's current y.
  float scrollPosition() const;
  float currentScrollPosition() const { return scrollPosition(); }
  float scrollVelocity() const { return _scrollVelocityValue; }
  bool panning() const { return _panning; }
  bool scrollingToTarget() const { return _scrollTotarget.has_value(); }
  // Where the camera is heading: the smooth scroll's target, else its current y.
  float scrollTarget() const { return _scrollTotarget ? _scrollTotarget->y : scrollPosition(); }
  // Half the visible height, world units.
  float orthographicSize() const;
  // World units the interface covers at the top of the view (from `topCover`, read at start).
  float topCoverUnits() const { return _topCoverUnits; }
  float speed() const { return _speed; }

  // Drag input from the touch dispatch; OnPan uses the touch's movement and time since its last report.
  void OnPanStart(const engine::Touch& touch);
  void OnPan(const engine::Touch& touch);
  void OnPanEnd(const engine::Touch& touch);

  // Smooth scroll to `targetY`, clamped to the limits.
  void ScrollTo(float targetY);
  void ScrollToTop() { ScrollTo(_scrollMax); }
  void ScrollToBottom() { ScrollTo(_scrollMin); }
  // Ends coasting where the camera is (a desktop scroll takes over), logging the stop like a pan start.
  void StopCoasting();
  // Moves the camera to `targetY` at once, without limits (debug step buttons).
  void SetScrollPosition(float targetY);
  // Recomputes the lowest allowed camera y from the built workshops.
  void RecalculateScrollConstraints();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnEventRaised(int slot, bool recover) override;

 private:
  void Place();
  struct LastWorkshop {
    int slot;
    float y;  // world y of the workshop
  };
  // The last workshop of the unbroken row from slot 0: from the workshop objects or, in a scene
  // without a workshop anchor, from the slot records and the slot geometry; nullopt when none.
  std::optional<LastWorkshop> FindLastWorkshop(const GlobalState& state) const;
  void SmoothScrollStep(float deltaTime);

  float _scrollMin = 0.0f;
  float _scrollMax = 0.0f;
  float _speed = 0.0f;  // world units per screen pixel, vertically
  float _topCoverUnits = 0.0f;
  engine::Vector3 _scrollPosition;
  float _scrollVelocityValue = 0.0f;  // units per second; positive moves the camera down
  bool _panning = false;
  float _drag = 0.0f;  // unclamped y that drag and coasting integrate
  std::optional<engine::Vector3> _scrollTotarget;
  engine::Vector3 _scrollToVelocity;
  engine::GameSeconds _lastPanTime;  // game time of the latest movement report
  bool _constraintsDirty = false;    // recompute at the end of the frame (the layout may still be building)
  engine::Subscription _slotSubscription;  // to the slot channel while enabled
};
