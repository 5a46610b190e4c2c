/*
 * Owns the visitor records through shared pointers: adding a pointer shares the record with the
 * caller, while copying the whole list clones each record. Removal goes by address, not by
 * content.
 */
#include "state/VisitorPersister.h"

#include <algorithm>

VisitorPersister::VisitorPersister(const VisitorPersister& other) : _saveTime(other._saveTime) {
  _visitors.reserve(other._visitors.size());
  for (const auto& v : other._visitors)
    _visitors.push_back(std::make_shared<VisitorData>(*v));
}

VisitorPersister& VisitorPersister::operator=(const VisitorPersister& other) {
  // The temporary is the deep copy and move assignment takes it over, so a throw while copying
  // leaves the old list intact.
  if (this != &other) *this = VisitorPersister(other);
  return *this;
}

std::shared_ptr<VisitorData> VisitorPersister::Add(std::shared_ptr<VisitorData> visitorData) {
  _visitors.push_back(std::move(visitorData));
  return _visitors.back();
}

std::shared_ptr<VisitorData> VisitorPersister::Add(const VisitorData& visitorData) {
  return Add(std::make_shared<VisitorData>(visitorData));
}

void VisitorPersister::Remove(const VisitorData* visitorData) {
  auto it = std::find_if(_visitors.begin(), _visitors.end(),
                         [&](const std::shared_ptr<VisitorData>& v) { return v.get() == visitorData; });
  if (it != _visitors.end()) _visitors.erase(it);
}
