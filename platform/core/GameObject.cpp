/*
 * Keeps the object tree in order: parent links, sibling lists, positions and the attaching of
 * components. Each object sits in exactly one list, its parent's children or the world's roots,
 * and the methods that move it edit that list together with _parent. Changes of activity are
 * handed to the world.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/World.h"

namespace engine {

GameObject::~GameObject() = default;

GameObject& GameObject::CreateChild(std::string name) {
  return _world->CreateObject(std::move(name), this);
}

void GameObject::DetachFromParent() {
  auto& list = _parent ? _parent->_children : _world->_roots;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  _parent = nullptr;
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
  if (parent == _parent) return;
  for (GameObject* p = parent; p; p = p->_parent)
    if (p == this) return;  // would make a cycle
  // Read before detaching, since position() walks the current parents.
  const Vector3 worldPos = position();
  DetachFromParent();
  _parent = parent;
  (parent ? parent->_children : _world->_roots).push_back(this);
  if (keepWorldPosition) SetPosition(worldPos);
  _world->OnActiveChanged(*this);
  if (parent && parent->_destroyPending) _world->Destroy(*this);  // goes with its new parent
}

int GameObject::siblingIndex() const {
  const auto& list = _parent ? _parent->_children : _world->_roots;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = _parent ? _parent->_children : _world->_roots;
  // The index counts the siblings without this object: moving A to 1 in A, B, C gives B, A, C.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void GameObject::SetAsLastSibling() {
  // Far past the end, so the clamp turns it into the last place.
  SetSiblingIndex(1 << 30);
}

// Takes the first live child that matches at each level and never backtracks: with two children
// "A", "A/B" looks only in the first. An empty path returns this object.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* node = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* c : node->_children)
      if (!c->_destroyPending && c->_name == head) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    node = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(node);
}

std::string GameObject::Path() const {
  return _parent ? _parent->Path() + "/" + _name : _name;
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
  for (const GameObject* p = _parent; p; p = p->_parent)
    if (p == &ancestor) return true;
  return false;
}

Vector3 GameObject::position() const {
  Vector3 p = _localPosition;
  for (const GameObject* a = _parent; a; a = a->_parent)
    p = p + a->_localPosition;
  return p;
}

void GameObject::SetPosition(Vector3 worldPosition) {
  // The inverse of position(): with the parent at x = 10, a world x of 15 is stored as 5. Scale
  // plays no part.
  _localPosition = _parent ? worldPosition - _parent->position() : worldPosition;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  _world->OnActiveChanged(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  // Set before the world is told, because the component reaches its world through this pointer.
  component->_gameObject = this;
  Component& ref = *component;
  _components.push_back(std::move(component));
  _world->OnComponentAttached(ref);
}

}  // namespace engine
