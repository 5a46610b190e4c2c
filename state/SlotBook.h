#pragma once
// Which workshop stands in each slot of the market, kept by the layout as it builds, replaces and
// removes workshops, so that finding a slot's workshop is one look-up instead of a walk over the scene.
// Entries are handles: a workshop that was removed reads as gone, one being destroyed or switched
// off reads as absent.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "state/SceneInterfaces.h"

class SlotBook {
 public:
  // `workshop` now stands in `slot` (it replaces whatever was booked there).
  template <class W>
  void Place(int slot, W& workshop) {
    Book(slot, engine::Handle<engine::Component>(workshop), &workshop, TypeTag<W>());
  }
  // Nothing stands in `slot` any more.
  void Clear(int slot);

  // The workshop standing in `slot`: booked, not removed or being destroyed, active in the scene and
  // still counting itself in that slot; else nullptr.
  BuildingInterface* At(int slot) const;
  // The same, as the type it was placed with (nullptr when it was placed as another type).
  template <class W>
  W* Get(int slot) const {
    const Entry* e = Live(slot);
    return e && e->type == TypeTag<W>() ? static_cast<W*>(e->component.Get()) : nullptr;
  }

  // Counts the changes of the book (places and clears), so that what depends on the layout can tell
  // whether it changed since it last looked.
  std::uint64_t version() const { return _version; }

  // Whether a layout keeps this book (else the slots are looked up in the scene).
  bool kept() const { return _kept; }
  void SetKept(bool kept) { _kept = kept; }

 private:
  struct Entry {
    engine::Handle<engine::Component> component;
    BuildingInterface* workshop = nullptr;
    const void* type = nullptr;  // TypeTag of the type it was placed with
  };
  template <class W>
  static const void* TypeTag() {
    static const char tag = 0;
    return &tag;
  }
  void Book(int slot, engine::Handle<engine::Component> component, BuildingInterface* workshop,
            const void* type);
  const Entry* Live(int slot) const;

  std::vector<Entry> _slots;
  std::uint64_t _version = 0;
  bool _kept = false;
};
