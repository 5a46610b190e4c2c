#pragma once
// Scene objects: a named node with ordered children, a position, an active flag, a layer,
// a draw order and components. Objects are owned by their World; Destroy takes effect at the end
// of the frame.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/HandleTable.h"
#include "platform/core/Vector.h"

namespace engine {

class World;

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  World& world() const { return *_world; }

  // Hierarchy.
  GameObject* parent() const { return _parent; }
  const std::vector<GameObject*>& children() const { return _children; }
  // Creates a child at the end of this object's children.
  GameObject& CreateChild(std::string name);
  // Moves this object under `parent` (nullptr: a root), keeping its world position if asked to.
  void SetParent(GameObject* parent, bool keepWorldPosition = false);
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  // Moves this object to the end of its siblings, in front of them in drawing.
  void SetAsLastSibling();
  // Finds a descendant by a path of names separated by '/' ("Panel/Title").
  GameObject* Find(std::string_view path) const;
  // Names from the root down, separated by '/'.
  std::string Path() const;
  bool IsChildOf(const GameObject& ancestor) const;

  // Placement: local position relative to the parent, world position as the sum up the hierarchy.
  Vector3 localPosition() const { return _localPosition; }
  void SetLocalPosition(Vector3 p) { _localPosition = p; }
  Vector3 position() const;
  void SetPosition(Vector3 worldPosition);
  Vector3 localScale() const { return _localScale; }
  void SetLocalScale(Vector3 s) { _localScale = s; }

  // Shown/hidden. An inactive object's components get no steps, nor do its descendants'.
  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  // Collision/query layer, and the draw order among siblings sharing a sorting layer.
  int layer = 0;
  int sortingOrder = 0;
  std::string tag;

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) return t;
    return nullptr;
  }
  // This object's, then its descendants' (depth first, in child order).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : _children)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->_parent)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  bool destroyed() const { return _destroyPending; }
  // Its slot in the world's handle table (see Handle.h).
  HandleTable::Id handleId() const { return _handleId; }

 private:
  friend class World;
  GameObject(World& world, std::string name) : _world(&world), _name(std::move(name)) {}
  void Attach(std::unique_ptr<Component> component);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
    for (GameObject* child : _children)
      child->CollectInChildren<T>(out, includeInactive);
  }
  void DetachFromParent();

  World* _world;
  std::string _name;
  GameObject* _parent = nullptr;
  std::vector<GameObject*> _children;
  std::vector<std::unique_ptr<Component>> _components;
  Vector3 _localPosition;
  Vector3 _localScale{1.0f, 1.0f, 1.0f};
  bool _activeSelf = true;
  bool _activeInHierarchy = true;  // kept in step by World on SetActive and SetParent
  bool _destroyPending = false;
  bool _persistent = false;  // survives scene changes
  HandleTable::Id _handleId;
};

}  // namespace engine
