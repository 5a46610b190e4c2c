#pragma once
// Base class of everything that runs on a scene object.
//
// Steps, each called by the world (see World.h for the order within a frame):
//   Awake       once, when the component first exists on an active object (during a scene load:
//               after the whole scene was built, in creation order, each followed by its OnEnable);
//   OnEnable    each time it becomes enabled on an active object;
//   Start       once, at the beginning of the first frame in which it is enabled and active;
//   Update      once per frame while enabled and active; LateUpdate after every Update and routine;
//   OnApplicationPause(paused)  when the app goes to or comes back from the background;
//   OnApplicationQuit           before the world is torn down;
//   OnDisable   each time it stops being enabled and active (also before destruction);
//   OnDestroy   once, when it is removed (at the end of the frame in which Destroy was called).

#include <cstdint>
#include <string>

#include "platform/core/HandleTable.h"
#include "platform/core/Routine.h"

namespace engine {

class GameObject;
class World;
class GameClock;
class WallClock;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *_gameObject; }
  World& world() const;
  const GameClock& clock() const;
  const WallClock& wallClock() const;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool destroyed() const { return _destroyPending; }
  // Its slot in the world's handle table (see Handle.h).
  HandleTable::Id handleId() const { return _handleId; }

  // Starts a routine owned by this component; it runs at once up to its first wait.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The empty defaults tell the world that this component has nothing to do in the step, so it is
  // not called for it again.
  virtual void Update() { _updateIsEmpty = true; }
  virtual void LateUpdate() { _lateUpdateIsEmpty = true; }
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class World;
  friend class GameObject;
  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _enabledCalled = false;  // OnEnable ran without a matching OnDisable
  bool _started = false;
  bool _destroyPending = false;
  // The world's step lists this component is on (see World::Step).
  bool _startQueued = false;
  bool _inUpdates = false;
  bool _inLateUpdates = false;
  bool _updateIsEmpty = false;
  bool _lateUpdateIsEmpty = false;
  std::uint64_t _order = 0;  // creation order, the order of every per-frame step
  std::size_t _index = 0;    // position in the world's component list
  HandleTable::Id _handleId;
};

}  // namespace engine
