#pragma once
// References to scene objects and components that may be destroyed while others still hold them (a
// workshop removed while visitors, the boat, a panel or the tutorial point at it).
//
// Every object and component takes a slot in its world's HandleTable (HandleTable.h) when it is created;
// removing it (at the end of the frame in which it was destroyed) bumps the slot's generation. A Handle keeps
// the slot and the generation it saw, so it reads as gone from the frame after the removal on, even when the
// slot or the memory is reused by a newer object: the check is by generation, not by address. Until the
// removal the handle still yields the object (its `destroyed()` then says it is going). Handles are for the
// game thread; they may outlive the world (they then read as gone).

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/HandleTable.h"
#include "platform/core/World.h"

namespace engine {

// A handle to a GameObject, a component type, or an interface that a component implements.
template <class T>
class Handle {
 public:
  Handle() = default;
  // From an object or a component of a world. `U` must be GameObject or derive from Component.
  template <class U>
  requires std::is_convertible_v<U*, T*> &&
      (std::is_base_of_v<Component, U> || std::is_same_v<U, GameObject>)explicit Handle(U& target)
      : Handle(static_cast<T*>(&target), Record(target)) {}
  Handle(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads as "no reference"

  // From a pointer to an interface that a component implements (nullptr, or not on a component:
  // an empty handle).
  static Handle From(T* target) {
    if (!target) return {};
    if constexpr (std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>) {
      return Handle(*target);
    } else {
      auto* component = dynamic_cast<Component*>(target);
      return component ? Handle(target, Record(*component)) : Handle();
    }
  }

  // The target, or nullptr once it was removed (or for an empty handle).
  T* Get() const { return _table && _table->Alive(_id) ? _target : nullptr; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool alive() const { return Get() != nullptr; }
  void Reset() { *this = Handle(); }

  // Two handles are equal when they name the same slot generation of the same world (two empty
  // handles are equal).
  friend bool operator==(const Handle& a, const Handle& b) {
    return a._id == b._id && (a._id == HandleTable::Id() || a._table == b._table);
  }

 private:
  struct Source {
    std::shared_ptr<const HandleTable> table;
    HandleTable::Id id;
  };
  static Source Record(const GameObject& o);
  static Source Record(const Component& c);
  Handle(T* target, Source source) : _table(std::move(source.table)), _id(source.id), _target(target) {}

  std::shared_ptr<const HandleTable> _table;
  HandleTable::Id _id;
  T* _target = nullptr;
};

template <class T>
typename Handle<T>::Source Handle<T>::Record(const GameObject& o) {
  return {o.world().handles(), o.handleId()};
}
template <class T>
typename Handle<T>::Source Handle<T>::Record(const Component& c) {
  return {c.gameObject().world().handles(), c.handleId()};
}

}  // namespace engine
