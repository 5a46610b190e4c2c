/*
 * Runs a tree of game objects and their components through creation, frames, scene changes and
 * removal. An attached component is awoken at once or, inside BuildDeferred, when the outermost
 * build ends; RefreshEnabled then queues it for Start, and RunStarts puts it on the lists that
 * Step walks. Destroy only marks: RemoveDestroyed calls the last handlers and frees the memory at
 * the end of a frame, at a scene change or at teardown. Removal leaves holes in the component
 * lists, squeezed out later, so that walks by index keep their place.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "platform/core/Log.h"

namespace engine {

World::World(const WallClock& wallClock) : _wallClock(&wallClock) {}

std::size_t World::NextOwnedId() {
  // Shared by all worlds and atomic, so an id is not handed out twice in one process, whichever
  // thread asks.
  static std::atomic<std::size_t> next{0};
  return next++;
}

World::~World() {
  _mainThreadQueue->Clear();
  for (GameObject* r : roots())
    Destroy(*r);
  RemoveDestroyed();
  _routines.clear();
  _routinesOf.clear();
  // Closed last, because RemoveDestroyed still releases the handle of each object and component it
  // frees.
  _handles->Close();
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject& o = *owned;
  o._handleId = _handles->Acquire();
  // The map owns the object; the child and root lists hold plain pointers, so an object must leave
  // its list before it is erased here.
  _objects.emplace(&o, std::move(owned));
  o._parent = parent;
  o._activeInHierarchy = parent == nullptr || parent->_activeInHierarchy;
  (parent ? parent->_children : _roots).push_back(&o);
  if (parent && parent->_destroyPending) Destroy(o);  // goes with its parent
  return o;
}

GameObject& World::Instantiate(const Prefab& prefab, std::string name, GameObject* parent) {
  GameObject* made = nullptr;
  // Deferred so that the prefab's whole tree exists before the first Awake in it runs.
  BuildDeferred([&] {
    made = &CreateObject(std::move(name), parent);
    if (prefab) prefab(*made);
  });
  return *made;
}

void World::BuildDeferred(const std::function<void()>& build) {
  // Marks where this build's entries begin. With 2 components already waiting, first is 2; if the
  // build adds 3, those 3 are cut off as created. A nested build then appends them again, so the
  // outer one wakes all 5 in creation order.
  const std::size_t first = _awaitingAwake.size();
  ++_building;
  try {
    build();
  } catch (...) {
    --_building;
    // A build that throws takes only its own entries off the waiting list; those of an outer build
    // stay.
    _awaitingAwake.resize(first);
    throw;
  }
  --_building;
  std::vector<Component*> created(_awaitingAwake.begin() + static_cast<std::ptrdiff_t>(first),
                                  _awaitingAwake.end());
  _awaitingAwake.resize(first);
  if (_building > 0) {
    // Inside an outer build: the outer one wakes these with the rest.
    _awaitingAwake.insert(_awaitingAwake.end(), created.begin(), created.end());
    return;
  }
  // Walks a separate list because an Awake or OnEnable may start another build, which uses the
  // waiting list itself.
  for (Component* c : created) {
    if (c->_destroyPending) continue;
    Awaken(*c);
    RefreshEnabled(*c);
  }
}

void World::Destroy(GameObject& object) {
  if (object._destroyPending) return;
  std::vector<GameObject*> subtree;
  CollectSubtree(object, subtree);
  for (GameObject* o : subtree)
    if (!o->_destroyPending) Doom(*o);  // a pending child brought its own subtree along already
}

void World::Destroy(Component& component) {
  if (!component._destroyPending) Doom(component);
}

// Marks the object and its components but not its children; Destroy collects the subtree for that.
// The pending flag keeps each one from entering the doomed lists twice.
void World::Doom(GameObject& o) {
  o._destroyPending = true;
  _doomedObjects.push_back(&o);
  for (auto& c : o._components)
    if (!c->_destroyPending) Doom(*c);
  _destroyRequested = true;
}

void World::Doom(Component& c) {
  c._destroyPending = true;
  _doomedComponents.push_back(&c);
  _destroyRequested = true;
}

void World::DontDestroyOnLoad(GameObject& root) {
  // A scene change looks for the persistent flag on roots only, so the object has to become a root
  // first.
  if (root._parent) root.SetParent(nullptr, true);
  root._persistent = true;
}

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> out;
  out.reserve(_roots.size());
  for (GameObject* r : _roots)
    if (!r->_destroyPending) out.push_back(r);
  return out;
}

// For "a/b" the head is "a" and the rest, "b", is searched below that root. When several roots
// share the name, the next is tried if the rest is not found. Inactive objects are found too;
// those waiting for removal are not.
GameObject* World::Find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (GameObject* r : _roots) {
    if (r->_destroyPending || r->_name != head) continue;
    if (slash == std::string_view::npos) return r;
    if (GameObject* found = r->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void World::CollectSubtree(GameObject& o, std::vector<GameObject*>& out) {
  out.push_back(&o);
  for (GameObject* c : o._children)
    CollectSubtree(*c, out);
}

// ---- component lifecycle ----

void World::OnComponentAttached(Component& c) {
  // The order number grows with each attached component and is not reused, which makes it a stable
  // sort key. The index is only the current slot in the component list and changes when that list
  // is compacted.
  c._order = _nextOrder++;
  c._index = _components.size();
  c._handleId = _handles->Acquire();
  _components.push_back(&c);
  if (c._gameObject->_destroyPending) Doom(c);  // added to an object that is going
  if (_building) {
    _awaitingAwake.push_back(&c);
    return;
  }
  Awaken(c);
  RefreshEnabled(c);
}

void World::Awaken(Component& c) {
  // A component on an inactive object stays unawoken; RefreshEnabledTree tries again when the
  // object becomes active.
  if (c._awoken || c._destroyPending || !c._gameObject->activeInHierarchy()) return;
  // Set before the call, so an Awake that changes activity cannot cause a second one.
  c._awoken = true;
  c.Awake();
}

void World::RefreshEnabled(Component& c) {
  if (!c._awoken) return;
  const bool want = c.isActiveAndEnabled();
  // Acts only when the wanted state differs from what the component was last told, so OnEnable and
  // OnDisable strictly alternate however often this is called.
  if (want && !c._enabledCalled) {
    c._enabledCalled = true;
    if (!c._started) QueueStart(c);
    c.OnEnable();
  } else if (!want && c._enabledCalled) {
    c._enabledCalled = false;
    c.OnDisable();
  }
}

void World::RefreshEnabledTree(GameObject& o) {
  // Components may add or remove objects in their handlers: walk a copy of the subtree.
  std::vector<GameObject*> subtree;
  CollectSubtree(o, subtree);
  // Parents come before their children in the subtree, so each node reads its parent's new state.
  for (GameObject* node : subtree)
    node->_activeInHierarchy =
        node->_activeSelf && (node->_parent == nullptr || node->_parent->_activeInHierarchy);
  for (GameObject* node : subtree) {
    const bool active = node->activeInHierarchy();
    // Indexed with a fresh size each time, since a handler may add components to this very node.
    for (std::size_t i = 0; i < node->_components.size(); ++i) {
      Component& c = *node->_components[i];
      if (!active) StopRoutines(c);
      // Still on a build's waiting list: waking it here would run Awake on a half-built tree.
      if (_building && !c._awoken) continue;
      Awaken(c);
      RefreshEnabled(c);
    }
  }
}

void World::OnActiveChanged(GameObject& object) {
  RefreshEnabledTree(object);
}

void World::OnComponentEnabledChanged(Component& c) {
  if (_building && !c._awoken) return;
  Awaken(c);
  RefreshEnabled(c);
}

// ---- frames ----

namespace {

bool ActiveAndEnabled(const Component& c) {
  return c.enabled() && !c.destroyed() && c.gameObject().activeInHierarchy();
}

}  // namespace

// Entries stay sorted by order number, and a hole keeps its number, so binary search works with
// holes present. Returns the slot of the new entry.
std::size_t World::StepList::Insert(Component& c) {
  const auto at = std::upper_bound(entries.begin(), entries.end(), c._order,
                                   [](std::uint64_t order, const StepEntry& e) { return order < e.order; });
  return static_cast<std::size_t>(entries.insert(at, StepEntry{c._order, &c}) - entries.begin());
}

void World::StepList::Remove(const Component& c) {
  const auto at = std::lower_bound(entries.begin(), entries.end(), c._order,
                                   [](const StepEntry& e, std::uint64_t order) { return e.order < order; });
  if (at == entries.end() || at->component != &c) return;
  // Leaves a hole instead of erasing, so a loop walking the list by index neither skips nor
  // repeats an entry.
  at->component = nullptr;
  ++holes;
}

void World::StepList::Compact() {
  if (holes == 0) return;
  std::erase_if(entries, [](const StepEntry& e) { return e.component == nullptr; });
  holes = 0;
}

void World::QueueStart(Component& c) {
  if (c._startQueued) return;
  c._startQueued = true;
  const std::size_t at = _toStart.Insert(c);
  // One enabled by a Start of this frame: an earlier one waits for the next frame (its turn has
  // passed), a later one starts in this frame when it is its turn.
  if (_starting && at <= _startCursor) ++_startCursor;
}

void World::RunStarts() {
  // Those created before the frame began, in creation order.
  const std::uint64_t limit = _nextOrder;
  _starting = true;
  for (_startCursor = 0; _startCursor < _toStart.entries.size(); ++_startCursor) {
    StepEntry& e = _toStart.entries[_startCursor];
    Component* c = e.component;
    if (!c || e.order >= limit) continue;
    if (c->_started || c->_destroyPending) {
      c->_startQueued = false;
      e.component = nullptr;
      ++_toStart.holes;
      continue;
    }
    if (!c->_awoken || !ActiveAndEnabled(*c)) continue;  // waits until it is enabled again
    c->_startQueued = false;
    // The entry is finished with before Start is called, because Start may queue others and so
    // move the vector's storage.
    e.component = nullptr;
    ++_toStart.holes;
    c->_started = true;
    c->_inUpdates = true;
    // Listed before its Start runs, so its first Update and LateUpdate can come in this same
    // frame.
    _updates.Insert(*c);
    c->_inLateUpdates = true;
    _lateUpdates.Insert(*c);
    _point = {FrameStep::start, c->_order};
    c->Start();
    AfterPoint();
  }
  _starting = false;
  _toStart.Compact();
}

void World::Step(float deltaSeconds) {
  _clock.BeginFrame(deltaSeconds);
  // The phase rises three times a frame: for the queue, starts and updates, for routines and late
  // updates, and for the end of the frame. End-of-frame waits are measured against it.
  ++_phase;
  _point = {FrameStep::queue, 0};
  _mainThreadQueue->RunPending();
  AfterPoint();
  RunStarts();
  // Components started during this frame's Start are on the lists already; Start runs nowhere else,
  // so the lists only lose entries (to holes) while they are walked.
  for (std::size_t i = 0; i < _updates.entries.size(); ++i) {
    Component* c = _updates.entries[i].component;
    if (!c || !ActiveAndEnabled(*c)) continue;
    _point = {FrameStep::update, c->_order};
    c->Update();
    AfterPoint();
    // Once dropped it does not return to the list, as only a component's single Start inserts it.
    if (c->_updateIsEmpty && _updates.entries[i].component == c) {
      c->_inUpdates = false;
      _updates.entries[i].component = nullptr;
      ++_updates.holes;
    }
  }
  ++_phase;
  _point = {FrameStep::routines, 0};
  ResumeRoutines(false);
  AfterPoint();
  for (std::size_t i = 0; i < _lateUpdates.entries.size(); ++i) {
    Component* c = _lateUpdates.entries[i].component;
    if (!c || !ActiveAndEnabled(*c)) continue;
    _point = {FrameStep::lateUpdate, c->_order};
    c->LateUpdate();
    AfterPoint();
    if (c->_lateUpdateIsEmpty && _lateUpdates.entries[i].component == c) {
      c->_inLateUpdates = false;
      _lateUpdates.entries[i].component = nullptr;
      ++_lateUpdates.holes;
    }
  }
  _point = {};
  if (_drawHook) _drawHook();
  ++_phase;
  ResumeRoutines(true);
  // Runs after drawing and the end-of-frame routines, so whatever was destroyed during the frame
  // is still in memory for them. The lists are compacted next because this step makes more holes.
  RemoveDestroyed();
  _updates.Compact();
  _lateUpdates.Compact();
  if (_pendingLoad) {
    // Moved out first, so a load requested while this scene is being built is kept for the end of
    // the next frame.
    auto load = std::move(_pendingLoad);
    BuildScene(load->path);
    load->isDone = true;
  }
}

void World::SetPointHook(FramePoint at, std::function<void()> hook) {
  _hookPoint = at;
  _pointHook = std::move(hook);
}

void World::AfterPoint() {
  // The hook stays set after it ran and fires each time the point comes round, until it is
  // replaced.
  if (_point == _hookPoint && _pointHook) {
    const auto hook = _pointHook;  // the hook may set the next one
    hook();
  }
}

void World::Step(int frames, float deltaSeconds) {
  for (int i = 0; i < frames; ++i)
    Step(deltaSeconds);
}

bool World::RunUntil(int maxFrames, float deltaSeconds, const std::function<bool()>& done) {
  for (int i = 0; i < maxFrames; ++i) {
    Step(deltaSeconds);
    // Asked after each frame, so at least one frame runs even if the condition already holds; with
    // maxFrames 0 the answer is false without asking.
    if (done()) return true;
  }
  return false;
}

void World::SetApplicationPaused(bool paused, PauseReason reason) {
  const bool was = applicationPaused();
  const int bit = static_cast<int>(reason);
  _pauseReasons = paused ? (_pauseReasons | bit) : (_pauseReasons & ~bit);
  // Handlers hear of a change in the combined state only. With bits 1 and 2, say, pausing for both
  // gives 3, lifting the first leaves 2 and nothing is sent; lifting the second gives 0 and sends
  // the resume.
  if (applicationPaused() == was) return;
  Log::Debug(paused ? "application paused" : "application resumed");
  for (std::size_t i = 0; i < _components.size(); ++i) {
    Component* c = _components[i];
    if (c && c->_awoken && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
  }
}

void World::Shutdown() {
  _mainThreadQueue->RunPending();  // results that arrived after the last frame still land
  for (std::size_t i = 0; i < _components.size(); ++i) {
    Component* c = _components[i];
    if (c && c->_awoken && c->isActiveAndEnabled()) c->OnApplicationQuit();
  }
  for (GameObject* r : roots())
    Destroy(*r);
  RemoveDestroyed();
  _routines.clear();
  _pendingLoad.reset();
  _mainThreadQueue->Clear();
}

// ---- removal ----

void World::RemoveDestroyed() {
  // Handlers may destroy further objects: their steps run before anything is freed, so every
  // OnDisable and OnDestroy still sees the objects it knew.
  std::vector<Component*> components;
  std::vector<GameObject*> objects;
  // Each round takes the components doomed so far in creation order; what their handlers destroy
  // is handled in the next round. OnDisable goes only to those told they were enabled, OnDestroy
  // only to those that were awoken.
  while (_destroyRequested) {
    _destroyRequested = false;
    std::vector<Component*> doomed;
    doomed.swap(_doomedComponents);
    std::sort(doomed.begin(), doomed.end(),
              [](const Component* a, const Component* b) { return a->_order < b->_order; });
    for (Component* c : doomed) {
      StopRoutines(*c);
      if (c->_enabledCalled) {
        c->_enabledCalled = false;
        c->OnDisable();
      }
      if (c->_awoken) c->OnDestroy();
    }
    components.insert(components.end(), doomed.begin(), doomed.end());
    objects.insert(objects.end(), _doomedObjects.begin(), _doomedObjects.end());
    _doomedObjects.clear();
  }
  if (components.empty() && objects.empty()) {
    CompactRoutines();
    return;
  }

  for (Component* c : components) {
    // The slot is emptied, not erased, so the stored indexes of the other components remain right.
    _components[c->_index] = nullptr;
    ++_componentHoles;
    if (c->_startQueued) _toStart.Remove(*c);
    if (c->_inUpdates) _updates.Remove(*c);
    if (c->_inLateUpdates) _lateUpdates.Remove(*c);
    _handles->Release(c->_handleId);
  }
  // Components destroyed on their own, on objects that stay.
  for (Component* c : components) {
    GameObject& o = *c->_gameObject;
    if (o._destroyPending) continue;  // freed with its object
    auto& list = o._components;
    list.erase(std::find_if(list.begin(), list.end(), [c](const auto& owned) { return owned.get() == c; }));
  }
  // Each child list that loses objects is compacted once, keeping the order of the others.
  std::vector<std::vector<GameObject*>*> lists;
  for (GameObject* o : objects) {
    _handles->Release(o->_handleId);
    // Reads the parent, which is why no object is freed until the loop after the lists have been
    // cleaned.
    if (o->_parent && o->_parent->_destroyPending) continue;  // goes with its parent
    auto* list = o->_parent ? &o->_parent->_children : &_roots;
    if (std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
  }
  for (auto* list : lists)
    std::erase_if(*list, [](const GameObject* o) { return o->_destroyPending; });
  for (GameObject* o : objects)
    _objects.erase(o);
  CompactComponents();
  CompactRoutines();
}

void World::CompactComponents() {
  // Holes are squeezed out once they make up half the list, so removal stays proportional to what
  // was removed, spread over the frames.
  if (_componentHoles < 64 || _componentHoles * 2 < _components.size()) return;
  std::erase(_components, nullptr);
  for (std::size_t i = 0; i < _components.size(); ++i)
    _components[i]->_index = i;
  _componentHoles = 0;
}

// ---- scenes ----

void World::RegisterScene(std::string path, SceneBuilder builder) {
  _scenes[std::move(path)] = std::move(builder);
}

bool World::HasScene(std::string_view path) const {
  return _scenes.find(path) != _scenes.end();
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(std::string path) {
  if (!HasScene(path)) throw std::invalid_argument("no scene registered at '" + path + "'");
  // A second request before the end of the frame takes the place of the first, so at most one
  // scene is built there.
  _pendingLoad = std::make_shared<SceneLoad>();
  _pendingLoad->path = std::move(path);
  return _pendingLoad;
}

void World::LoadScene(const std::string& path) {
  if (!HasScene(path)) throw std::invalid_argument("no scene registered at '" + path + "'");
  // Takes effect before returning: pointers to objects of the old scene that are not persistent
  // are invalid afterwards.
  BuildScene(path);
}

void World::BuildScene(const std::string& path) {
  for (GameObject* r : roots())
    if (!r->_persistent) Destroy(*r);
  // The old scene's OnDisable and OnDestroy handlers finish before the builder makes anything new.
  RemoveDestroyed();
  _activeScene = path;
  // The lookup needs no check: both ways of loading refuse an unknown path, and registered scenes
  // are only added or replaced.
  BuildDeferred([&] { _scenes.find(path)->second(*this); });
  Log::Debug("scene loaded: " + path);
}

// ---- routines ----

void World::StartRoutine(Component& owner, Routine routine) {
  if (!routine.valid() || routine.done()) return;
  auto entry = std::make_unique<RunningRoutine>();
  entry->owner = &owner;
  entry->state = std::make_unique<RoutineState>();
  entry->state->current = routine.handle();
  routine.handle().promise().state = entry->state.get();
  entry->routine = std::move(routine);
  // The entry lives on the heap, so this reference survives growth of the list when the routine
  // starts others during its first run.
  RunningRoutine& ref = *entry;
  _routinesOf[&owner].push_back(&ref);
  _routines.push_back(std::move(entry));
  // Runs the routine at once up to its first wait, before StartRoutine returns.
  Resume(ref);
}

// Only sets a flag, so a routine may stop itself or its siblings while running; CompactRoutines
// frees them later.
void World::StopRoutines(const Component& owner) {
  const auto it = _routinesOf.find(&owner);
  if (it == _routinesOf.end()) return;
  for (RunningRoutine* r : it->second)
    r->stopped = true;
}

std::size_t World::runningRoutineCount() const {
  return static_cast<std::size_t>(std::count_if(
      _routines.begin(), _routines.end(), [](const auto& r) { return !r->stopped && !r->state->finished; }));
}

void World::Resume(RunningRoutine& r) {
  RoutineState& s = *r.state;
  s.now = _clock.time();
  s.phase = _phase;
  s.frame = _clock.frameCount();
  s.wait = RoutineState::Wait::None;
  // While the depth is above zero a coroutine is on the call stack, and CompactRoutines must not
  // destroy it.
  ++_resumeDepth;
  s.current.resume();
  --_resumeDepth;
  if (s.finished) {
    r.stopped = true;
    // The error ends this routine alone; it is logged here and does not reach the frame loop.
    if (s.error) {
      try {
        std::rethrow_exception(s.error);
      } catch (const std::exception& e) {
        Log::Error(std::string("routine ended with an error: ") + e.what());
      } catch (...) {
        Log::Error("routine ended with an unknown error");
      }
    }
  }
}

void World::ResumeRoutines(bool endOfFrame) {
  using W = RoutineState::Wait;
  const std::int64_t frame = _clock.frameCount();
  // The size is read anew each time, so routines started during the walk are visited too. The
  // frame test below holds back a wait whose waitFrame is the current frame: one with 7 can be due
  // from frame 8 on.
  for (std::size_t i = 0; i < _routines.size(); ++i) {
    RunningRoutine& r = *_routines[i];
    if (r.stopped) continue;
    RoutineState& s = *r.state;
    bool due = false;
    if (endOfFrame) {
      // A wait with the current phase is not due yet, so a routine that waits for the end of the
      // frame again from here is not resumed twice in one frame.
      due = s.wait == W::EndOfFrame && s.waitPhase < _phase;
    } else if (s.waitFrame < frame) {
      switch (s.wait) {
        case W::NextFrame:
          due = true;
          break;
        case W::Seconds:
          due = _clock.time() >= s.resumeAt;
          break;
        case W::Until:
          due = s.predicate && s.predicate();
          break;
        default:
          break;
      }
    }
    if (due) Resume(r);
  }
  CompactRoutines();
}

void World::CompactRoutines() {
  if (_resumeDepth > 0) return;
  std::erase_if(_routines, [this](const auto& r) {
    if (!r->stopped) return false;
    // The owner may have been freed by now; its address serves only as a key and must not be
    // dereferenced.
    const auto it = _routinesOf.find(r->owner);
    if (it != _routinesOf.end()) {
      std::erase(it->second, r.get());
      if (it->second.empty()) _routinesOf.erase(it);
    }
    return true;
  });
}

}  // namespace engine
