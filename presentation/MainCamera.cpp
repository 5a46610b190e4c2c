#include "presentation/MainCamera.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "economy/BalancingGeneral.h"
#include "economy/GlobalConstants.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"
#include "state/Tracking.h"

namespace {

bool Finite(float v) {
  return std::isfinite(v);
}

}  // namespace

float MainCamera::scrollPosition() const {
  return gameObject().position().y;
}

float MainCamera::orthographicSize() const {
  return myCamera ? myCamera->orthographicSize : 0.0f;
}

void MainCamera::Awake() {
  if (!root) throw std::logic_error("MainCamera: no scene root");
  engine::InstanceSlot<MainCamera>::Install(this);
  if (!myCamera) myCamera = gameObject().GetComponent<engine::Camera>();
  if (!pixelPerfectCamera) pixelPerfectCamera = gameObject().GetComponent<engine::PixelPerfectCamera>();
  // The reference resolution takes the device's aspect ratio.
  if (pixelPerfectCamera && myCamera && myCamera->aspect() > 0.0f)
    pixelPerfectCamera->refResolutionY = static_cast<int>(
        std::floor(static_cast<float>(pixelPerfectCamera->refResolutionX) / myCamera->aspect()));
}

void MainCamera::OnEnable() {
  if (SharedState* shared = SharedState::Instance())
    _slotSubscription = shared->channels.onBuildingSlotChanged.Subscribe(*this);
}

void MainCamera::OnDisable() {
  _slotSubscription.Reset();
}

void MainCamera::OnDestroy() {
  engine::InstanceSlot<MainCamera>::Uninstall(this);
}

void MainCamera::Start() {
  _scrollPosition = gameObject().position();
  if (myCamera) {
    const float aspect = myCamera->aspect();
    // Keeps the visible width of a 9:16 portrait layout on every screen.
    if (aspect > 0.0f) myCamera->orthographicSize *= NineBySixteen / aspect;
    const float height = static_cast<float>(world().screen().height());
    if (height > 0.0f)
      _speed = std::abs(myCamera->ScreenToWorldPoint({0, height, 0}).y -
                        myCamera->ScreenToWorldPoint({0, 0, 0}).y) /
               height;
    const float size = myCamera->orthographicSize;
    float cover = topCover ? topCover() : 0.0f;
    cover = Finite(cover) ? std::clamp(cover, 0.0f, 0.5f) : 0.0f;
    _topCoverUnits = 2.0f * size * cover;
    _scrollMax = TopOffset - size + _topCoverUnits;
  } else {
    _scrollMax = TopOffset;
  }
  _scrollMin = std::min(_scrollMin, _scrollMax);
  _scrollPosition.y = _scrollMax;  // the game starts looking at the top
  _drag = _scrollPosition.y;
  Place();
  // The layout may build its workshops after this start (or in this frame): the limits are computed
  // now from what exists and again at the end of the frame, when every start step has run.
  RecalculateScrollConstraints();
  _constraintsDirty = true;
}

void MainCamera::Place() {
  gameObject().SetPosition(_scrollPosition);
}

void MainCamera::OnPanStart(const engine::Touch& /*touch*/) {
  if (_scrollVelocityValue != 0.0f) Tracking::LogScrolled(scrollPosition());
  _panning = true;
  _scrollVelocityValue = 0.0f;
  _scrollTotarget.reset();
}

void MainCamera::OnPan(const engine::Touch& touch) {
  const float moveY = touch.deltaPosition.y;
  if (!Finite(moveY)) return;
  _lastPanTime = clock().time();
  _drag = scrollPosition() - moveY * _speed;
  _scrollPosition.y = _drag;
  const float previous = _scrollVelocityValue;
  // A report without elapsed time (or a broken one) carries no speed: the velocity keeps its value
  // rather than turning infinite or NaN.
  if (touch.deltaTime > 0.0f && Finite(touch.deltaTime)) {
    const float sample = moveY * _speed / touch.deltaTime;
    if (Finite(sample)) _scrollVelocityValue = sample * 0.8f + previous * 0.2f;
  }
  if (previous != 0.0f && _scrollVelocityValue == 0.0f) Tracking::LogScrolled(_scrollPosition.y);
  _scrollPosition.y = std::clamp(_scrollPosition.y, _scrollMin, _scrollMax);
  Place();
}

void MainCamera::StopCoasting() {
  if (_scrollVelocityValue == 0.0f) return;
  Tracking::LogScrolled(scrollPosition());
  _scrollVelocityValue = 0.0f;
}

void MainCamera::OnPanEnd(const engine::Touch& /*touch*/) {
  _panning = false;
  // Resting reports do not reach the camera, so the velocity still holds the last movement: a finger
  // that stopped before lifting must not fling the column on.
  if (_scrollVelocityValue != 0.0f && clock().time() - _lastPanTime > FlingMaxRestSeconds) {
    _scrollVelocityValue = 0.0f;
    Tracking::LogScrolled(scrollPosition());
  }
}

void MainCamera::Update() {
  const float dt = clock().deltaTime();
  if (!_panning && _scrollVelocityValue != 0.0f) {
    _drag -= _scrollVelocityValue * dt;
    _scrollPosition.y = std::clamp(_drag, _scrollMin, _scrollMax);
    _scrollVelocityValue *= std::max(0.0f, 1.0f - dt * velocityDecreaseFactor);
    if (std::abs(_scrollVelocityValue) <= velocityThreshold) {
      _scrollVelocityValue = 0.0f;
      Tracking::LogScrolled(_scrollPosition.y);
    }
    Place();
    return;
  }
  if (_scrollTotarget) SmoothScrollStep(dt);
}

void MainCamera::LateUpdate() {
  if (!_constraintsDirty) return;
  _constraintsDirty = false;
  RecalculateScrollConstraints();
}

// A critically damped spring toward the target (the usual smooth-damp step), with the velocity
// carried from frame to frame.
void MainCamera::SmoothScrollStep(float deltaTime) {
  if (deltaTime <= 0.0f) return;
  const float smoothTime = std::max(0.0001f, scrollTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float current = scrollPosition();
  const float target = _scrollTotarget->y;
  const float change = current - target;
  const float temp = (_scrollToVelocity.y + omega * change) * deltaTime;
  _scrollToVelocity.y = (_scrollToVelocity.y - omega * temp) * decay;
  float next = target + (change + temp) * decay;
  if ((target - current > 0.0f) == (next > target)) {  // overshoot: land on the target
    next = target;
    _scrollToVelocity.y = 0.0f;
  }
  _scrollPosition = {_scrollTotarget->x, next, _scrollTotarget->z};
  _drag = next;
  Place();
  if (std::abs(next - target) <= TargetTolerance) {
    _scrollPosition.y = target;
    Place();
    _scrollTotarget.reset();
    _scrollToVelocity = {};
  }
}

void MainCamera::ScrollTo(float targetY) {
  if (!Finite(targetY)) return;
  const engine::Vector3 p = gameObject().position();
  _scrollTotarget = engine::Vector3{p.x, std::clamp(targetY, _scrollMin, _scrollMax), p.z};
  _scrollToVelocity = {};
}

void MainCamera::SetScrollPosition(float targetY) {
  if (!Finite(targetY)) return;
  _scrollPosition = gameObject().position();
  _scrollPosition.y = targetY;
  _drag = targetY;
  Place();
}

std::optional<MainCamera::LastWorkshop> MainCamera::FindLastWorkshop(const GlobalState& state) const {
  // The workshop objects from slot 0 up to the first empty slot.
  int k = 0;
  BuildingInterface* last = nullptr;
  while (BuildingInterface* b = state.BuildingSlotToBuilding(k)) {
    last = b;
    ++k;
  }
  if (last) {
    const auto* component = dynamic_cast<const engine::Component*>(last);
    return LastWorkshop{k - 1,
                        component ? component->gameObject().position().y : state.BuildingPosition(k - 1).y};
  }
  // No workshop objects, and no anchor the layout would build them under: the record's built slots
  // stand where the slot geometry puts them.
  const GameData* data = state.gameData();
  if (!data || state.buildingAnchor) return std::nullopt;
  int built = 0;
  for (const BuildingData& slot : data->buildingSlots()) {
    if (slot.type == BuildingType::none) break;
    ++built;
  }
  if (built == 0) return std::nullopt;
  return LastWorkshop{built - 1, state.BuildingPosition(built - 1).y};
}

void MainCamera::RecalculateScrollConstraints() {
  if (const GlobalState* state = root) {
    if (const std::optional<LastWorkshop> last = FindLastWorkshop(*state)) {
      const float size = myCamera ? myCamera->orthographicSize : 0.0f;
      _scrollMin = last->y + size - static_cast<float>(GlobalConstants::CameraBottomOffsetBuildings);
      // Room for the bridge construction below the last workshop of a section.
      if (Balancing::General::SessionBlocks().count(last->slot))
        _scrollMin -= static_cast<float>(GlobalConstants::SpaceForSessionBlocker);
    }
  }
  if (_scrollMin > _scrollMax) _scrollMin = _scrollMax;
}

void MainCamera::OnEventRaised(int /*slot*/, bool /*recover*/) {
  _constraintsDirty = true;
}
