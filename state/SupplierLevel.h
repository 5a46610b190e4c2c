#pragma once
// The supplier's four per-attribute levels grouped as one value (the record keeps them as four fields).

#include <cstdint>
#include <string>

struct SupplierLevel {
  std::int32_t capacity = 0;
  std::int32_t loadSpeed = 0;
  std::int32_t unloadSpeed = 0;
  std::int32_t travelSpeed = 0;

  std::string ToString() const {
    return "Instance of <SupplierLevel> (capacity: " + std::to_string(capacity) +
           " | loadSpeed: " + std::to_string(loadSpeed) + " | unloadSpeed: " + std::to_string(unloadSpeed) +
           " | travelSpeed: " + std::to_string(travelSpeed) + ")";
  }
  bool operator==(const SupplierLevel&) const = default;
};
