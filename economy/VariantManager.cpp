/*
 * Settles which balancing rules apply in this run and hands their switches to the formulas. Awake
 * claims the shared instance slot, keeps its object tree across scene loads and gathers the
 * services that Decide passes to a VariantDecider; the resulting text goes through ApplyVariant,
 * which turns it into flags. Variant::Current() reads them from the installed manager, so a
 * formula evaluated before Awake sees the default flags.
 */
#include "economy/VariantManager.h"

#include <exception>

#include "economy/Utils.h"
#include "economy/VariantDecider.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"

VariantManager* VariantManager::Instance() {
  return engine::InstanceSlot<VariantManager>::Get();
}

void VariantManager::Awake() {
  if (Instance() != nullptr && Instance() != this) {
    // The duplicate leaves before _installed is set, so its OnDestroy does not uninstall the
    // manager that holds the slot.
    world().Destroy(gameObject());
    return;
  }
  engine::InstanceSlot<VariantManager>::Install(this);
  _installed = true;
  engine::GameObject* root = &gameObject();
  while (root->parent() != nullptr)
    root = root->parent();
  world().DontDestroyOnLoad(*root);

  _flags = configuredFlags;
  if (forceVariant.empty()) {
    if (const engine::Settings* settings = engine::Settings::Instance()) {
      forceVariant = settings->GetOr("forceVariant", "");
    }
  }
  engine::Storage* storage = engine::InstanceSlot<engine::Storage>::Get();
  if (storage == nullptr) {
    // A forced variant needs no file and is applied even without storage; otherwise the configured
    // flags set above stay in force.
    if (!forceVariant.empty()) {
      ApplyVariant(forceVariant);
    } else {
      engine::Log::Error("VariantManager: no storage installed; variant not decided");
    }
    return;
  }
  Decide(*storage, Utils::SharedRandom(), wallClock().UtcNow());
}

void VariantManager::OnDestroy() {
  if (_installed) engine::InstanceSlot<VariantManager>::Uninstall(this);
  _installed = false;
}

void VariantManager::Decide(engine::Storage& storage, SubtractiveRandom& random, engine::FileTime now) {
  // Set first so that a throw below, even on a second call, leaves the configured flags and not
  // those of an earlier variant.
  _flags = configuredFlags;
  try {
    VariantDecider decider(storage, random, forceVariant, now);
    const VariantDecision decision = decider.Decide();
    _variantChanged = decision.variantChanged;
    ApplyVariant(decision.variant);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("VariantManager: variant not decided: ") + e.what());
  }
}

void VariantManager::ApplyVariant(std::string_view variant) {
  const ParsedVariant parsed = ParseVariant(variant, configuredFlags);
  _currentVariantStr = std::string(variant);
  _baseIdentifier = parsed.baseIdentifier;
  _flags = parsed.flags;
}

namespace Variant {

VariantFlags Current() {
  const VariantManager* manager = VariantManager::Instance();
  return manager != nullptr ? manager->flags() : VariantFlags{};
}

}  // namespace Variant
