#pragma once
// A workshop in one market slot, selling one kind of magic item. It owns the slot's record (the
// object that lives in GameData), the shelf stock the boat fills, the queue of visitors at its
// counter, and its Seller, with whom it runs the service handshake for each customer:
//   visitor at the front: RegisterForService(isJoker) → true once accepted;
//   each frame the workshop starts the seller's service and notices when it is done;
//   the visitor polls HasBeenServiced() → true once, when the seller is idle again.
// It computes the revenue of one sale, shows what its upgrades change (the market model sells them),
// shows its look by visual level, and answers taps.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "economy/BalancingMarketManager.h"
#include "economy/PseudoCash.h"
#include "market/MarketInterfaces.h"
#include "market/Seller.h"
#include "model/MarketModel.h"
#include "model/UpgradeKinds.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Subscription.h"
#include "platform/input/TouchReceiver.h"
#include "state/BuildingData.h"
#include "state/SceneInterfaces.h"

namespace engine {
class Animator;
class GameObject;
class Sprite;
class SpriteRenderer;
}  // namespace engine
class CapacityDisplay;
class GameData;
class DialogRequests;
class GlobalState;
class WorldText;

class Building : public engine::Component, public BuildingInterface, public engine::TouchReceiver {
 public:
  using SpritePtr = std::shared_ptr<const engine::Sprite>;
  // Seconds an affordable upgrade may stay unbought before the screenshot recorder is asked.
  static constexpr float UpgradeableRecordDelta = 30.0f;

  // Scene settings (the workshop template's parts; each may be missing).
  WorldText* supplyCount = nullptr;  // "{0}/{1}" shelf stock
  engine::GameObject* supplyCountWrapper = nullptr;
  engine::SpriteRenderer* shelves = nullptr;  // its children are the stock items
  engine::SpriteRenderer* packagePush = nullptr;
  engine::GameObject* goldPileAnchor = nullptr;
  Seller* seller = nullptr;
  engine::GameObject* QueuePath = nullptr;  // last node at the counter
  engine::GameObject* ExitPath = nullptr;
  engine::GameObject* ExitMarketPath = nullptr;
  engine::GameObject* EarlyExitMarketPath = nullptr;
  engine::GameObject* ExitMarketLastBuildingPath = nullptr;
  engine::GameObject* SupplierPath = nullptr;
  std::vector<SpritePtr> workshopSprites;  // look per visual level
  engine::SpriteRenderer* workshopSprite = nullptr;
  engine::SpriteRenderer* workshopSpriteAlt = nullptr;  // the previous look during a visual upgrade
  engine::SpriteRenderer* iconSprite = nullptr;
  SpritePtr itemIcon;                                  // the item this workshop sells
  std::array<std::vector<SpritePtr>, 3> shelfSprites;  // shelf looks per tier, by capacity
  engine::GameObject* sellerLevelButton = nullptr;
  WorldText* sellerLevelButtonText = nullptr;
  engine::GameObject* GardenAnchor = nullptr;
  engine::GameObject* sessionBlock = nullptr;
  std::vector<engine::GameObject*> boardwalks;
  std::vector<engine::GameObject*> fences;
  std::vector<engine::SpriteRenderer*> stars;
  engine::GameObject* sellerUpgradeIndicatorSimple = nullptr;
  engine::GameObject* managerButtons = nullptr;
  ScreenshotRecorderInterface* screenshotHandler = nullptr;
  GlobalState* root = nullptr;              // required: the market this workshop stands in
  DialogRequests* dialogs = nullptr;        // required: opens the workshop's panel and manager dialog
  MoneyCoinInterface* moneyCoin = nullptr;  // money-collect variant; without it sales go to `balance`
  CapacityDisplay* capacityDisplay = nullptr;
  engine::SpriteRenderer* capacityHighlight = nullptr;
  engine::Animator* animator = nullptr;  // plays "WorkshopVisualUpdate"
  // Seller characters to choose from by the record's `sellerCharacterIndex` (prefab builders).
  std::vector<std::function<void(engine::GameObject&)>> availableSellers;

  bool manualMode = false;       // the tutorial's: service starts only on a tap
  float timeUpgradeable = 0.0f;  // seconds the upgrade marker has been shown

  // Queries.
  const std::vector<engine::Handle<QueueMember>>& personsInQueue() const { return _personsInQueue; }
  int currentQueueSize() const { return static_cast<int>(_personsInQueue.size()); }
  bool wantStartBeingBusy() const { return _wantStartBeingBusy; }
  bool isBeingServiced() const { return _isBeingServiced; }
  // The slot's record: the one in GameData (looked up by slot, as the slot list may grow), or the
  // workshop's own copy when it runs without a game record (tests, tools).
  BuildingData& buildingData();
  const BuildingData& buildingData() const;
  bool hasRecord() const { return _slot >= 0; }
  const Balancing::Seller::UpgradeLevels& sellerUpgradeLevels() const;
  const PseudoCash& balance() const { return buildingData().balance; }
  const PseudoCash& deliveringAmount() const { return buildingData().deliveringAmount; }
  void SetDeliveringAmount(PseudoCash amount) { buildingData().deliveringAmount = std::move(amount); }
  const PseudoCash& serviceSalesRevenue() const { return _serviceSalesRevenue; }
  int slot() const { return _slot; }
  int BuildingSlot() const override { return slot(); }
  int currentCapacity() const { return buildingData().currentCapacity; }
  int totalCapacity() const { return _totalCapacity; }
  void SetTotalCapacity(int capacity);
  bool isLastBuilding() const;
  int visualLevel() const { return _visualLevel; }
  const Balancing::MarketManager::Spec& activeManagerSpecs() const { return _activeManagerSpecs; }
  // Set by the managers: stores the manager's spec, tells the seller and recomputes the upgrade marker.
  void SetActiveManagerSpecs(const Balancing::MarketManager::Spec& spec);

  // Attaches the slot record (before the first frame). Bad saved values are repaired and logged.
  void Set(const BuildingData& record);
  int AddItems(int n);
  int RemoveItems(int n);
  void AddBalance(const PseudoCash& amount);
  void RemoveBalance(const PseudoCash& amount);

  // The queue, front first. Entering twice is ignored.
  void EnterQueue(QueueMember& visitor);
  void LeaveQueue(QueueMember& visitor);
  bool RegisterForService(bool isJoker);
  bool HasBeenServiced();
  Seller::State ServiceState() const;
  bool IsOutOfStock() const { return ServiceState() == Seller::State::outOfStock; }
  bool IsBeingRestocked() const { return _beingRestocked; }
  void Restocking(bool restocking) { _beingRestocked = restocking; }

  // Upgrades, by the kinds' table (model/UpgradeKinds.h): what the market model answers for one of
  // this workshop's kinds, and its purchase. A purchase made anywhere reaches the workshop through
  // the upgrade channel, which redraws what the kind changes.
  model::Quote QueryUpgrade(const model::UpgradeKindRow& row, model::UpgradeCount count = {}) const;
  model::Outcome Upgrade(const model::UpgradeKindRow& row, model::UpgradeCount count = {});
  // Whether one of the figures' next level is affordable (the upgrade marker).
  bool AnyFigureAffordable() const;

  int CalculateVisualLevel() const;
  void UpdateStallDisplay();
  void OnBalanceChanged();
  void OnMegaBoostChanged();
  void OnTouchDown() override;
  void OnTouchPressed() override;
  // The package tap's effect (the market model's PushPackage step): one item from the shelf to the
  // seller; false (with the "not possible" sound) when the seller cannot take it.
  bool PushPackage();
  void OnSellerInfo();
  void OnManagerOpen();
  void Destroy();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void OnUpgradeBought(int slot, int kind, int levels);
  void UpdateServiceSalesRevenue();
  void RedrawShelf();
  void RedrawStock();
  void ShowVisualLevel(int level);
  void ScheduleVisualUpgrade();
  void ApplyVisualUpgrade();
  void PruneQueue();
  void Renumber();
  bool IsMegaBoostActive() const;
  void CreateSellerCharacter();

  std::vector<engine::Handle<QueueMember>> _personsInQueue;
  PseudoCash _serviceSalesRevenue;
  bool _currentVisitorIsJoker = false;
  int _visualLevel = 0;
  bool _update_visuals = false;
  int _updateVisualsFrom = 0;
  int _updateVisualsTo = 0;
  bool _wantStartBeingBusy = false;
  bool _isBeingServiced = false;
  bool _hasBeenServiced = false;
  bool _clickedToStart = false;
  bool _beingRestocked = false;
  GameData* _gameData = nullptr;
  GlobalState* _globalState = nullptr;
  int _slot = -1;
  bool _liveRecord = false;  // the record is GameData's slot `_slot`
  BuildingData _ownRecord;
  int _totalCapacity = 0;
  bool _megaboost = false;
  Balancing::MarketManager::Spec _activeManagerSpecs;
  engine::Subscription _balanceSubscription;
  engine::Subscription _megaBoostSubscription;
  engine::Subscription _upgradeSubscription;
};
