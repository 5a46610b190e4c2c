#pragma once
// The rule switches of the installation's balancing variant, read by the balancing formulas.

#include <cstdint>

// Shader choice of a variant; nothing in the rules reads it.
enum Shaders : std::int32_t { Default = 0, Pale = 1 };

struct VariantFlags {
  bool hasDoublePrice = false;
  bool hasTriplePrice = false;
  bool hasNewBuyerBehaviour = false;
  bool hasMoneyCollect = false;
  bool hasAdvancedSupplierUpgrades = false;
  Shaders shader = Shaders::Default;

  bool operator==(const VariantFlags&) const = default;
};

namespace Variant {
// The flags of the installed VariantManager; all off when none is installed (tools, plain tests).
VariantFlags Current();
}  // namespace Variant
