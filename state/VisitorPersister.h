#pragma once
// The saved list of visitors in the market, shared for the whole run. Visitors add their record
// when they are created and remove it when they leave.
//
// Records are held by pointer so a visitor's record stays where it is while others come and go.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Time.h"
#include "state/VisitorData.h"

class VisitorPersister {
 public:
  VisitorPersister() = default;
  VisitorPersister(const VisitorPersister& other);
  VisitorPersister& operator=(const VisitorPersister& other);
  VisitorPersister(VisitorPersister&&) noexcept = default;
  VisitorPersister& operator=(VisitorPersister&&) noexcept = default;

  const std::vector<std::shared_ptr<VisitorData>>& visitors() const { return _visitors; }
  std::vector<std::shared_ptr<VisitorData>>& visitors() { return _visitors; }
  engine::FileTime saveTime() const { return _saveTime; }
  void SetSaveTime(engine::FileTime t) { _saveTime = t; }

  // Appends; returns the stored record.
  std::shared_ptr<VisitorData> Add(std::shared_ptr<VisitorData> visitorData);
  std::shared_ptr<VisitorData> Add(const VisitorData& visitorData);
  // Removes the first occurrence of this record.
  void Remove(const VisitorData* visitorData);
  void Clear() { _visitors.clear(); }

  template <class Self, class V>
  static void Fields(Self& self, V&& v) {
    v("_visitors", self._visitors);
    v("_saveTime", self._saveTime);
  }

 private:
  std::vector<std::shared_ptr<VisitorData>> _visitors;
  engine::FileTime _saveTime;  // of the last save
};
