/*
 * Keeps one entry per slot in a vector indexed by slot number and checks the entry again at every
 * read, so a stale booking gives nullptr.
 */
#include "state/SlotBook.h"

void SlotBook::Book(int slot, engine::Handle<engine::Component> component, BuildingInterface* workshop,
                    const void* type) {
  if (slot < 0) return;
  // Booking slot 5 in an empty book makes six entries, the first five blank.
  if (static_cast<std::size_t>(slot) >= _slots.size()) _slots.resize(static_cast<std::size_t>(slot) + 1);
  _slots[static_cast<std::size_t>(slot)] = Entry{component, workshop, type};
  ++_version;
}

void SlotBook::Clear(int slot) {
  if (slot >= 0 && static_cast<std::size_t>(slot) < _slots.size())
    _slots[static_cast<std::size_t>(slot)] = {};
}

const SlotBook::Entry* SlotBook::Live(int slot) const {
  if (slot < 0 || static_cast<std::size_t>(slot) >= _slots.size()) return nullptr;
  const Entry& e = _slots[static_cast<std::size_t>(slot)];
  const engine::Component* c = e.component.Get();
  if (c == nullptr || c->destroyed() || !c->gameObject().activeInHierarchy()) return nullptr;
  // A workshop that now reports another slot no longer matches, so its old entry reads as absent.
  return e.workshop->BuildingSlot() == slot ? &e : nullptr;
}

BuildingInterface* SlotBook::At(int slot) const {
  const Entry* e = Live(slot);
  return e ? e->workshop : nullptr;
}
