#pragma once
// The balancing simulator: plays the economy without the market. It starts with one workshop, earns
// the idle estimate once per simulated second (a tick, three per frame) and buys upgrades greedily:
// each time the purchase with the best gain of idle rate per price, or the cheapest one when nothing
// gains. It reads the balancing formulas and the idle estimate only, never the game record, and keeps
// all of its state (its variant included) in the object, so several runners may run at once on
// several threads.

#include <array>
#include <cstdint>
#include <vector>

#include "economy/BalancingSupplier.h"
#include "economy/PseudoCash.h"
#include "economy/VariantFlags.h"
#include "state/BuildingData.h"
#include "state/IdleEstimateCache.h"
#include "state/IdleRevenue.h"
#include "tools/simulator/SimulationDisplays.h"

class SimulationRunner {
 public:
  enum NextUpgradeType : std::int32_t {
    newBuilding = 0,
    supplier = 1,
    buildingUnitPrice = 2,
    buildingSellerCapacity = 3,
    buildingShelfCapacity = 4,
    buildingService = 5,
    buildingReload = 6,
  };
  // The member name ("buildingUnitPrice").
  static const char* NextUpgradeTypeName(NextUpgradeType type);

  static constexpr int TicksPerFrame = 3;
  static constexpr int MaxChainedUpgrades = 20;    // purchases chained within one frame
  static constexpr int PaybackLimitSeconds = 100;  // a price beyond this much income scores nothing
  static constexpr int SupplierShortcutPayback = 10;
  static constexpr float SupplierShortcutRatio = 1.3f;
  static constexpr int AttributeTimeLevelMax = 249;  // service and reload levels are not raised beyond
  static constexpr int MaxWorkshops = 15;

  // One purchase, as reported to the listener.
  struct Purchase {
    std::int32_t tick = 0;
    std::int64_t frame = 0;  // 1 for the first frame
    NextUpgradeType type = supplier;
    std::int32_t slot = -1;  // the built or upgraded slot; -1 for the supplier
    PseudoCash price;
    PseudoCash cashAfter;
    PseudoCash idleCashAfter;
    std::int32_t supplierLevelAfter = 0;
    float supplierRatioAfter = 0.0f;  // of the idle rate computed after the purchase
    std::int32_t ticksSinceLast = 0;  // the wait that this purchase ended
  };
  class PurchaseListener {
   public:
    virtual ~PurchaseListener() = default;
    virtual void OnPurchase(const Purchase& purchase) = 0;
  };

  // `flags` are the balancing variant's rules (unit prices of the first slots). `cacheEstimates`
  // keeps what the estimates of one run share (IdleEstimateCache: unit prices by slot and level and
  // more); without it every estimate computes everything anew, with the same results (the
  // benchmark compares the two).
  explicit SimulationRunner(VariantFlags flags = {}, bool cacheEstimates = true)
      : _flags(flags), _cacheEstimates(cacheEstimates), _estimates(flags, false) {}

  // Starts the simulated market: one ring workshop in slot 0 with every attribute at level 1, the
  // empty record of slot 1, supplier level 1; then draws the slot displays, computes the idle rate and
  // chooses the first purchase.
  void Start();
  // Starts from a given market instead: `slots` must end with one empty record.
  void Start(std::vector<BuildingData> slots, std::int32_t supplierUpgradeLevel, const PseudoCash& cash);

  // One simulated second. A frame is three ticks; after the third the chain count is reset.
  void Tick();
  // Runs ticks up to the end of the current frame (three ticks when frames are whole).
  void Frame();
  // Runs up to `ticks` ticks exactly as Tick would, but leaps over the ticks in which nothing can be
  // bought. Returns after the first tick that bought something, or when the ticks are done; returns
  // the number of ticks run.
  std::int64_t Advance(std::int64_t ticks);

  void SetPurchaseListener(PurchaseListener* listener) { _listener = listener; }

  // The display elements, brought up to date.
  const SimulationDisplays& displays();

  std::int32_t ticks() const { return _ticks; }
  std::int64_t frames() const { return _frames; }  // frames completed
  int ticksIntoFrame() const { return _tickInFrame; }
  std::int32_t ticksSinceLastUpgrade() const { return _ticksSinceLastUpgrade; }
  std::int32_t maxTicksSinceLastUpgrade() const { return _maxTicksSinceLastUpgrade; }
  const std::vector<BuildingData>& buildingSlots() const { return _buildingSlots; }
  int workshopCount() const;
  std::int32_t supplierUpgradeLevel() const { return _supplierUpgradeLevel; }
  const PseudoCash& cash() const { return _cash; }
  const PseudoCash& idleCash() const { return _idleCash; }
  float supplierRatio() const { return _supplierRatio; }
  NextUpgradeType nextUpgrade() const { return _nextUpgrade; }
  std::int32_t nextUpgradeSlot() const { return _nextUpgradeSlot; }
  const PseudoCash& nextUpgradeCost() const { return _nextUpgradeCost; }
  std::int64_t purchaseCount() const { return _purchases; }

  // Purchases chained within the current frame.
  std::int32_t multiUpgrades = 0;

 private:
  // The estimate for a slot list; leaves its supplier ratio in `_supplierRatio`.
  PseudoCash Idle(const std::vector<BuildingData>& slots, const Balancing::Supplier::Parameters& p);
  // The estimate of the slot list with one attribute of workshop `slot` raised by one, against the
  // supplier of the latest `_steps.Reset` (with the cache) or `p`; likewise leaves its ratio.
  PseudoCash IdleRaised(std::size_t slot, NextUpgradeType type, const Balancing::Supplier::Parameters& p);
  const Balancing::Supplier::Parameters& Parameters(std::int32_t level);
  void UpdateIdleCash();
  void ChooseNextUpgrade();
  void ChooseCheapest(int emptySlot);
  void ShowChoice();
  void DrawSlotDisplays();
  void Buy();
  void BuyOnce();
  void EndFrame();
  int FirstEmptySlot() const;
  static BuildingData NewWorkshop(std::int32_t slot);
  static BuildingData EmptyRecord(std::int32_t slot);

  VariantFlags _flags;
  bool _cacheEstimates = true;
  IdleEstimateCache _estimates;  // of this run's variant, without mega boost
  std::int32_t _ticksSinceLastUpgrade = 0;
  std::int32_t _maxTicksSinceLastUpgrade = 0;
  std::vector<BuildingData> _buildingSlots;
  std::int32_t _supplierUpgradeLevel = 1;
  PseudoCash _cash;
  PseudoCash _idleCash;
  NextUpgradeType _nextUpgrade = supplier;
  std::int32_t _nextUpgradeSlot = 0;
  PseudoCash _nextUpgradeCost;
  std::int32_t _ticks = 0;

  float _supplierRatio = -1.0f;  // left by the latest estimate
  std::int64_t _frames = 0;
  int _tickInFrame = 0;
  std::int64_t _purchases = 0;
  PurchaseListener* _listener = nullptr;
  std::vector<BuildingData> _scratch;           // the slot list with one change, for the choice
  Balancing::General::IdleRevenueSteps _steps;  // the choice's base estimate, for the attribute candidates

  // Supplier parameters of one level, kept while the level is needed.
  struct CachedParameters {
    std::int32_t level = -1;
    Balancing::Supplier::Parameters parameters;
  };
  std::array<CachedParameters, 2> _parameterCache;

  // Attribute prices by slot and attribute, kept while the level stays (big powers are costly).
  struct CachedPrice {
    std::int32_t level = -1;
    PseudoCash price;
  };
  std::vector<std::array<CachedPrice, 5>> _priceCache;
  const PseudoCash& AttributePrice(std::size_t slot, NextUpgradeType type);

  // The per-tick display texts are built on demand from the values the tick showed.
  SimulationDisplays _displays;
  bool _tickDisplaysStale = true;  // derived on first use, so a run of no ticks shows its fields too
  std::int32_t _shownTicksSinceLastUpgrade = 0;
  std::int32_t _shownMaxTicksSinceLastUpgrade = 0;
  // So are the texts of the slots, the idle cash and the choice, from what they showed when they
  // last changed (the slots and the idle cash are still as they were then).
  bool _slotDisplaysStale = true;
  bool _idleDisplayStale = true;
  bool _choiceDisplaysStale = true;
  struct ShownChoice {
    std::int32_t supplierLevel = 0;
    float supplierRatio = -1.0f;
    NextUpgradeType next = supplier;
    std::int32_t slot = 0;
    PseudoCash cost;
  } _shownChoice;
  void DeriveSlotDisplays();
};
