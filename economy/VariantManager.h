#pragma once
// The run's balancing variant, decided once when the manager is created in the first scene and kept
// across every later scene. The balancing reads its flags through Variant::Current().

#include <string>
#include <string_view>

#include "economy/SubtractiveRandom.h"
#include "economy/VariantFlags.h"
#include "platform/core/Component.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"

class VariantManager final : public engine::Component {
 public:
  static VariantManager* Instance();

  // Scene configuration: a forced variant (development; the "forceVariant" setting when empty) and
  // the flags before any variant segment switches one on.
  std::string forceVariant;
  VariantFlags configuredFlags;

  // Becomes the instance (or removes its object when one exists) and decides the variant with the
  // run's storage and shared random source.
  void Awake() override;
  void OnDestroy() override;

  // Decides with explicit services and applies the result. A variant file that cannot be read or
  // written stops the decision with a logged error; the flags then keep their configured values.
  // `now` names the files of a reset.
  void Decide(engine::Storage& storage, SubtractiveRandom& random,
              engine::FileTime now = engine::SystemWallClock().UtcNow());
  // Applies a variant text without touching files.
  void ApplyVariant(std::string_view variant);

  const VariantFlags& flags() const { return _flags; }
  bool hasDoublePrice() const { return _flags.hasDoublePrice; }
  bool hasTriplePrice() const { return _flags.hasTriplePrice; }
  bool hasNewBuyerBehaviour() const { return _flags.hasNewBuyerBehaviour; }
  bool hasMoneyCollect() const { return _flags.hasMoneyCollect; }
  bool hasAdvancedSupplierUpgrades() const { return _flags.hasAdvancedSupplierUpgrades; }
  Shaders shader() const { return _flags.shader; }
  const std::string& baseIdentifier() const { return _baseIdentifier; }
  const std::string& currentVariantStr() const { return _currentVariantStr; }
  // This run reset the game because its stored variant was no longer valid.
  bool variantChanged() const { return _variantChanged; }

 private:
  VariantFlags _flags;
  std::string _baseIdentifier;
  std::string _currentVariantStr;
  bool _variantChanged = false;
  bool _installed = false;
};
