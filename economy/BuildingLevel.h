#pragma once
// The per-attribute levels of one workshop, each bought one level at a time.

#include <cstdint>
#include <string>

struct BuildingLevel {
  std::int32_t service = 0;
  std::int32_t sellerCapacity = 0;
  std::int32_t reload = 0;
  std::int32_t unitPrice = 0;
  std::int32_t shelfCapacity = 0;

  bool operator==(const BuildingLevel&) const = default;

  // The levels by their saved keys, in save order (read by the save files and their limits).
  template <class Self, class V>
  static void Fields(Self& self, V&& v) {
    v("service", self.service);
    v("sellerCapacity", self.sellerCapacity);
    v("reload", self.reload);
    v("unitPrice", self.unitPrice);
    v("shelfCapacity", self.shelfCapacity);
  }

  std::string ToString() const {
    return "Instance of <BuildingLevel> (service: " + std::to_string(service) +
           " | capacity: " + std::to_string(sellerCapacity) + " | reload: " + std::to_string(reload) +
           " | unitPrice: " + std::to_string(unitPrice) +
           " | shelfCapacity: " + std::to_string(shelfCapacity) + ")";
  }
};
