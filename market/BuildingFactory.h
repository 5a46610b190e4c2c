#pragma once
// Creates the workshops and the construction site from the saved slot records and keeps them in step
// with every slot change: exactly one object per slot record, whichever way a change arrives (the
// layout's own start, the root's announcement of every slot, a purchase). The layout is built when
// the factory is created, so the boat, restored visitors and managers find the workshops at their
// start, whatever their order.

#include <functional>
#include <map>
#include <memory>

#include "market/BuildingTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Subscription.h"
#include "platform/core/World.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine
class Building;
class BuildingData;
class DialogRequests;
class GlobalState;
class EmptyBuilding;
class GameData;

class BuildingFactory : public engine::Component {
 public:
  GlobalState* root = nullptr;              // required: the slot records, positions and the slot book
  DialogRequests* dialogs = nullptr;        // required: the workshops' and the site's taps open dialogs
  engine::Prefab workshopTemplate;          // default: WorkshopTemplate(root, dialogs)
  engine::Prefab constructionSiteTemplate;  // default: ConstructionSiteTemplate(root, dialogs)
  engine::GameObject* buildingAnchor = nullptr;
  // Called when a construction site moves, so the camera can recompute its scroll limits.
  std::function<void()> onLayoutChanged;

  void OnBuildingSlotsChanged(int slot, bool recover);
  void AddEmpty();
  // The workshop or site standing in `slot` (nullptr when none).
  Building* WorkshopAt(int slot) const;
  EmptyBuilding* SiteAt(int slot) const;
  const BuildingTypes& types() const { return _types; }
  // The item icon of a workshop type (the inventory shows it); nullptr outside 1 … 15.
  static std::shared_ptr<const engine::Sprite> TypeToIconSprite(BuildingType type);

  void Awake() override;
  // Once every part of the scene is awake: the idle estimate of the layout as built.
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Build();
  void RemoveAt(int slot);
  void Repair(BuildingData& record, int index);

  GameData* _gameData = nullptr;
  BuildingTypes _types;
  std::map<int, engine::Handle<Building>> _workshops;
  std::map<int, engine::Handle<EmptyBuilding>> _sites;
  bool _keepsSlotBook = false;  // it books its workshops in the root's slot book
  bool _initializing = true;
  engine::Subscription _slotSubscription;
  engine::Subscription _localeSubscription;
};
