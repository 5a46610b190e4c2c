#pragma once
// The world: every scene object, the clocks, the routines and the scenes of one run.
//
// One frame (Step) runs these steps, each over the components in creation order:
//   1. the game clock advances by the frame time;
//   2. the main-thread queue: closures posted by other threads since the last frame, in posting
//      order (results of the database writer, HTTP transfers, the ad provider);
//   3. Start of every enabled, active component that has not started yet;
//   4. Update;
//   5. routines waiting for the next frame, for game-clock seconds or for a condition;
//   6. LateUpdate;
//   7. drawing (the draw hook, set by the renderer);
//   8. routines waiting for the end of the frame;
//   9. removal of the objects and components destroyed during the frame (OnDisable, OnDestroy, in
//      creation order); handles to them read as gone from here on. Its cost follows what was
//      destroyed (and the child lists of their parents), not the number of objects in the world;
//  10. a requested scene change: the current scene's objects are removed and the new scene is built.
// Components created during a frame get Awake and OnEnable at once and Start in the next frame.
// Shutdown runs the queue's waiting closures once more before OnApplicationQuit; later posts are dropped.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HandleTable.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Routine.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"

namespace engine {

class World;

// Builds a scene's objects; runs inside World while the scene loads.
using SceneBuilder = std::function<void(World&)>;
// A template for objects made at run time: fills a fresh object with its children and components.
using Prefab = std::function<void(GameObject&)>;

// Progress of a background scene load.
struct SceneLoad {
  std::string path;
  bool isDone = false;
};

class World {
 public:
  // `wallClock` must outlive the world.
  explicit World(const WallClock& wallClock);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  GameClock& clock() { return _clock; }
  const GameClock& clock() const { return _clock; }
  const WallClock& wallClock() const { return *_wallClock; }
  void SetWallClock(const WallClock& clock) { _wallClock = &clock; }

  // Objects.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Makes an object from a template. Its components get Awake and OnEnable once the whole object is
  // built, so they can find each other; Start follows in the next frame.
  GameObject& Instantiate(const Prefab& prefab, std::string name, GameObject* parent = nullptr);
  // Marks an object and its descendants for removal at the end of the frame.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Keeps a root object (and its descendants) across scene changes.
  void DontDestroyOnLoad(GameObject& root);
  std::vector<GameObject*> roots() const;
  // Finds an object by path from a root ("Canvas/Panel").
  GameObject* Find(std::string_view path) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* r : roots())
      if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* r : roots()) {
      auto part = r->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }

  // The screen the world is shown on (size, safe area, dpi, sleep); the host sets it.
  Screen& screen() { return _screen; }
  const Screen& screen() const { return _screen; }

  // State that an engine module keeps per world (WorldRegistry's lists and the like): made on first
  // use, destroyed with the world after its objects. `T` must be default-constructible.
  template <class T>
  T& Owned() const {
    const std::size_t id = OwnedId<T>();
    if (id >= _owned.size()) _owned.resize(id + 1);
    if (!_owned[id]) _owned[id] = std::make_unique<OwnedHolder<T>>();
    return static_cast<OwnedHolder<T>&>(*_owned[id]).value;
  }

  // The slots behind Handle (Handle.h).
  const std::shared_ptr<HandleTable>& handles() const { return _handles; }

  // Main-thread queue. Post from any thread; the closure runs on the game thread at step 2 of the
  // next frame. Workers that may outlive the world keep the shared pointer instead of the world.
  void Post(MainThreadQueue::Task task) { _mainThreadQueue->Post(std::move(task)); }
  const std::shared_ptr<MainThreadQueue>& mainThreadQueue() const { return _mainThreadQueue; }

  // Frames.
  void Step(float deltaSeconds);
  void Step(int frames, float deltaSeconds);
  // Steps until `done` holds after a frame or `maxFrames` ran; returns whether `done` held.
  bool RunUntil(int maxFrames, float deltaSeconds, const std::function<bool()>& done);
  void SetDrawHook(std::function<void()> hook) { _drawHook = std::move(hook); }

  // Where the running frame is, for a recorder of what happens in it and a replay of that at the same
  // point: the step, and in the component steps the creation order of the component whose step runs.
  enum class FrameStep : std::int32_t {
    between = 0,
    queue = 1,
    start = 2,
    update = 3,
    routines = 4,
    lateUpdate = 5
  };
  struct FramePoint {
    FrameStep step = FrameStep::between;
    std::uint64_t order = 0;  // the component's creation order in start, update and lateUpdate; else 0
    friend bool operator==(const FramePoint&, const FramePoint&) = default;
  };
  FramePoint framePoint() const { return _point; }
  // `hook` runs right after the point `at` in every frame until it is set anew (after the component's
  // step there, after the whole queue or routines step); an empty hook runs nowhere.
  void SetPointHook(FramePoint at, std::function<void()> hook);

  // Frame pacing and quitting, read by the frame loop: 30 frames per second by default, 0 uncapped.
  int targetFrameRate() const { return _targetFrameRate; }
  void SetTargetFrameRate(int fps) { _targetFrameRate = fps < 0 ? 0 : fps; }
  void RequestQuit() { _quitRequested = true; }
  bool quitRequested() const { return _quitRequested; }

  // App lifecycle. The app is paused while it is in the background (a minimised or hidden window,
  // SIGUSR1 headless, a hidden browser page) and while a full-screen video of the game's own plays.
  // Every enabled, active component hears the pause when the first of these begins and the resume
  // when the last ends. Only the background stops the world: the frame loop steps no frame while it
  // lasts (FrameLoop::RunOnce), so the game clock, the market and the telemetry stand still, while a
  // video keeps its overlay drawing and counting (it holds the game clock itself, time scale 0).
  enum class PauseReason { background = 1, video = 2 };
  void SetApplicationPaused(bool paused, PauseReason reason = PauseReason::background);
  bool applicationPaused() const { return _pauseReasons != 0; }
  bool inBackground() const { return (_pauseReasons & static_cast<int>(PauseReason::background)) != 0; }
  // OnApplicationQuit, then removal of every object. The world is empty afterwards.
  void Shutdown();

  // Scenes.
  void RegisterScene(std::string path, SceneBuilder builder);
  bool HasScene(std::string_view path) const;
  // Replaces the current scene at the end of this frame; persistent objects stay.
  std::shared_ptr<SceneLoad> LoadSceneAsync(std::string path);
  // Builds a scene at once (the first scene of a run, tests).
  void LoadScene(const std::string& path);
  const std::string& activeScene() const { return _activeScene; }

  // Routines (used by Component::StartRoutine).
  void StartRoutine(Component& owner, Routine routine);
  void StopRoutines(const Component& owner);
  std::size_t runningRoutineCount() const;

  // Internal steps used by GameObject and Component.
  void OnComponentAttached(Component& component);
  void OnActiveChanged(GameObject& object);
  void OnComponentEnabledChanged(Component& component);

 private:
  friend class GameObject;
  struct RunningRoutine {
    Component* owner;
    Routine routine;
    std::unique_ptr<RoutineState> state;
    bool stopped = false;
  };

  struct OwnedBase {
    virtual ~OwnedBase() = default;
  };
  template <class T>
  struct OwnedHolder final : OwnedBase {
    T value;
  };
  static std::size_t NextOwnedId();
  template <class T>
  static std::size_t OwnedId() {
    static const std::size_t id = NextOwnedId();
    return id;
  }

  void ResumeRoutines(bool endOfFrame);
  void AfterPoint();  // runs the point hook where the frame is at its point
  void Resume(RunningRoutine& r);
  void Awaken(Component& c);
  void RefreshEnabled(Component& c);
  void RefreshEnabledTree(GameObject& o);
  void RemoveDestroyed();
  // Marks an object and its components for removal at the end of the frame.
  void Doom(GameObject& o);
  void Doom(Component& c);
  void CompactComponents();
  // The step lists: components by creation order, nullptr where one left (its order kept, so a
  // list stays sorted for the binary searches).
  struct StepEntry {
    std::uint64_t order;
    Component* component;
  };
  struct StepList {
    std::vector<StepEntry> entries;
    std::size_t holes = 0;
    // Inserts by creation order; returns the position.
    std::size_t Insert(Component& c);
    void Remove(const Component& c);
    void Compact();
  };
  void QueueStart(Component& c);
  void RunStarts();
  void BuildScene(const std::string& path);
  // Runs `build` with Awake and OnEnable of the components it creates deferred to its end.
  void BuildDeferred(const std::function<void()>& build);
  void CompactRoutines();
  void CollectSubtree(GameObject& o, std::vector<GameObject*>& out);

  // Declared first, destroyed last: components reach it while the objects are torn down.
  mutable std::vector<std::unique_ptr<OwnedBase>> _owned;
  GameClock _clock;
  const WallClock* _wallClock;
  Screen _screen;
  std::shared_ptr<MainThreadQueue> _mainThreadQueue = std::make_shared<MainThreadQueue>();
  std::unordered_map<GameObject*, std::unique_ptr<GameObject>> _objects;  // every object, owned here
  std::vector<GameObject*> _roots;
  std::vector<Component*> _components;  // creation order; nullptr where removed
  std::size_t _componentHoles = 0;      // nullptr entries in _components
  // Enabled components that have not started yet, started ones whose Update and LateUpdate do
  // something (an empty default marks a component off its list after its first call), so a frame
  // visits what runs, not every component of the world.
  StepList _toStart;
  StepList _updates;
  StepList _lateUpdates;
  std::size_t _startCursor = 0;  // while Start runs: the position in _toStart being started
  bool _starting = false;
  std::vector<GameObject*> _doomedObjects;    // destroyed, removed at the end of the frame
  std::vector<Component*> _doomedComponents;  // likewise, with those of the doomed objects
  std::shared_ptr<HandleTable> _handles = std::make_shared<HandleTable>();
  std::vector<Component*> _awaitingAwake;  // created while a scene is being built
  std::vector<std::unique_ptr<RunningRoutine>> _routines;
  std::unordered_map<const Component*, std::vector<RunningRoutine*>> _routinesOf;  // by owner
  std::map<std::string, SceneBuilder, std::less<>> _scenes;
  std::shared_ptr<SceneLoad> _pendingLoad;
  std::string _activeScene;
  std::function<void()> _drawHook;
  FramePoint _point;
  FramePoint _hookPoint;
  std::function<void()> _pointHook;
  std::uint64_t _nextOrder = 0;
  std::int64_t _phase = 0;
  int _building = 0;      // depth of scene builds and template instantiations under way
  int _pauseReasons = 0;  // PauseReason bits
  bool _destroyRequested = false;
  int _resumeDepth = 0;
  int _targetFrameRate = 30;
  bool _quitRequested = false;
};

}  // namespace engine
