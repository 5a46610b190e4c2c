#pragma once
// The pier manager the player owns.

#include <cstdint>
#include <string>

#include "platform/core/Time.h"

class PierManagerData {
 public:
  bool assigned() const { return _assigned; }
  // Stores the flag and raises the pier manager channel.
  void SetAssigned(bool assigned);
  std::string ToString() const;

  // Saved fields, in save order.
  bool _assigned = false;
  engine::FileTime activeUntil;
  engine::FileTime cooldownUntil;
  std::int32_t specIndex = 0;  // index into the pier manager specs

  template <class Self, class V>
  static void Fields(Self& self, V&& v) {
    v("_assigned", self._assigned);
    v("activeUntil", self.activeUntil);
    v("cooldownUntil", self.cooldownUntil);
    v("specIndex", self.specIndex);
  }
};
