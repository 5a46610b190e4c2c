/*
 * Plays the economy second by second: a tick earns the idle rate, buys the chosen purchase once
 * the cash covers it, and a purchase leads to a new rate and a new choice. Start must set up the
 * slots, the rate and the choice before ticks make sense. Advance gives the same result as
 * repeated ticks but jumps over those that just earn. Estimates for candidates share _scratch, the
 * estimate caches and _supplierRatio, so their order matters. Texts are not built while playing;
 * stale flags are set and displays() derives them when asked.
 */
#include "tools/simulator/SimulationRunner.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "economy/BalancingBuilding.h"
#include "economy/BalancingSeller.h"
#include "state/IdleRevenue.h"
#include "tools/simulator/PurchaseScoring.h"
#include "tools/simulator/SimulationFormat.h"

namespace {

// The five attribute purchases in the order in which they are compared.
constexpr SimulationRunner::NextUpgradeType AttributeOrder[] = {
    SimulationRunner::buildingUnitPrice, SimulationRunner::buildingSellerCapacity,
    SimulationRunner::buildingShelfCapacity, SimulationRunner::buildingService,
    SimulationRunner::buildingReload};

// Returns a reference into the caller's record, so a level can be read, raised and put back
// through it. The supplier and new workshop types have no level here and throw.
std::int32_t& AttributeLevel(BuildingLevel& levels, SimulationRunner::NextUpgradeType type) {
  switch (type) {
    case SimulationRunner::buildingUnitPrice:
      return levels.unitPrice;
    case SimulationRunner::buildingSellerCapacity:
      return levels.sellerCapacity;
    case SimulationRunner::buildingShelfCapacity:
      return levels.shelfCapacity;
    case SimulationRunner::buildingService:
      return levels.service;
    case SimulationRunner::buildingReload:
      return levels.reload;
    default:
      throw std::logic_error("not an attribute purchase");
  }
}

// Price of raising one attribute from its current level.
PseudoCash ComputeAttributePrice(const BuildingLevel& levels, int slot,
                                 SimulationRunner::NextUpgradeType type) {
  switch (type) {
    case SimulationRunner::buildingUnitPrice:
      return Balancing::Seller::UnitPriceCost(levels.unitPrice, slot);
    case SimulationRunner::buildingSellerCapacity:
      return Balancing::Seller::CapacityCost(levels.sellerCapacity, slot);
    case SimulationRunner::buildingShelfCapacity:
      return Balancing::Building::ShelfCapacityCost(levels.shelfCapacity, slot);
    case SimulationRunner::buildingService:
      return Balancing::Seller::ServiceTimeCost(levels.service, slot);
    case SimulationRunner::buildingReload:
      return Balancing::Seller::ReloadTimeCost(levels.reload, slot);
    default:
      throw std::logic_error("not an attribute purchase");
  }
}

bool IsWorkshop(const BuildingData& record) {
  return record.type != BuildingType::none;
}

}  // namespace

// Keeps one price per slot and attribute, tagged with the level it was computed for. The index is
// the distance from buildingUnitPrice, so the attribute enumerators must follow it without
// exceeding the cache row. The result refers into the cache: copy it if it must outlive a level
// change or a growing slot list.
const PseudoCash& SimulationRunner::AttributePrice(std::size_t slot, NextUpgradeType type) {
  if (_priceCache.size() < _buildingSlots.size()) _priceCache.resize(_buildingSlots.size());
  BuildingLevel& levels = _buildingSlots[slot].upgradeLevels;
  const std::int32_t level = AttributeLevel(levels, type);
  CachedPrice& c = _priceCache[slot][static_cast<std::size_t>(type - buildingUnitPrice)];
  if (c.level != level) {
    c.price = ComputeAttributePrice(levels, static_cast<int>(slot), type);
    c.level = level;
  }
  return c.price;
}

const char* SimulationRunner::NextUpgradeTypeName(NextUpgradeType type) {
  switch (type) {
    case newBuilding:
      return "newBuilding";
    case supplier:
      return "supplier";
    case buildingUnitPrice:
      return "buildingUnitPrice";
    case buildingSellerCapacity:
      return "buildingSellerCapacity";
    case buildingShelfCapacity:
      return "buildingShelfCapacity";
    case buildingService:
      return "buildingService";
    case buildingReload:
      return "buildingReload";
  }
  return "unknown";
}

// Both the trial in ChooseNextUpgrade and the real purchase in BuyOnce build the workshop here, so
// what is scored is what is bought.
BuildingData SimulationRunner::NewWorkshop(std::int32_t slot) {
  return BuildingData(slot, BuildingType::oneRing, 0, BuildingLevel{1, 1, 1, 1, 1}, 0, 0);
}

BuildingData SimulationRunner::EmptyRecord(std::int32_t slot) {
  return BuildingData(slot, BuildingType::none, 0, BuildingLevel{}, 0, 0);
}

void SimulationRunner::Start() {
  Start({NewWorkshop(0), EmptyRecord(1)}, 1, PseudoCash::Zero);
}

// Replaces the whole state by a fresh runner with the same flags; the listener and the estimate
// cache are carried across by hand. A new member that should survive a restart needs the same
// treatment.
void SimulationRunner::Start(std::vector<BuildingData> slots, std::int32_t supplierUpgradeLevel,
                             const PseudoCash& cash) {
  // The empty list is tested first because back() needs an element. The closing empty record is
  // what FirstEmptySlot finds as the next building site.
  if (slots.empty() || IsWorkshop(slots.back()))
    throw std::invalid_argument("the slot list must end with an empty record");
  if (supplierUpgradeLevel < 1) throw std::invalid_argument("the supplier level starts at 1");
  PurchaseListener* listener = _listener;
  IdleEstimateCache estimates = std::move(_estimates);  // what it holds does not depend on the run
  *this = SimulationRunner(_flags, _cacheEstimates);
  _listener = listener;
  _estimates = std::move(estimates);
  _buildingSlots = std::move(slots);
  _supplierUpgradeLevel = supplierUpgradeLevel;
  _cash = cash;
  DrawSlotDisplays();
  // The rate comes before the choice: ChooseNextUpgrade reads both _idleCash and the
  // _supplierRatio that this estimate leaves behind.
  UpdateIdleCash();
  ChooseNextUpgrade();
}

int SimulationRunner::workshopCount() const {
  return static_cast<int>(std::count_if(_buildingSlots.begin(), _buildingSlots.end(), IsWorkshop));
}

// Gives the list's size when no record is empty, which is not a valid index.
int SimulationRunner::FirstEmptySlot() const {
  for (std::size_t i = 0; i < _buildingSlots.size(); ++i)
    if (!IsWorkshop(_buildingSlots[i])) return static_cast<int>(i);
  return static_cast<int>(_buildingSlots.size());
}

// Holds two levels. With 4 and 5 cached, a supplier raised to 5 finds 5 and replaces 4 by 6. The
// returned reference may be overwritten by a later call for another level.
const Balancing::Supplier::Parameters& SimulationRunner::Parameters(std::int32_t level) {
  for (const CachedParameters& c : _parameterCache)
    if (c.level == level) return c.parameters;
  // Replace the older entry: the choice asks for one level and the next.
  CachedParameters& slot =
      _parameterCache[0].level < _parameterCache[1].level ? _parameterCache[0] : _parameterCache[1];
  slot.level = level;
  slot.parameters = Balancing::Supplier::ComputeParameters(Balancing::Supplier::SplitUpgradeLevel(level));
  return slot.parameters;
}

// Besides returning the rate, this overwrites _supplierRatio, also when the slots are just a
// trial. Callers that need the ratio of the real market must read it before the next estimate.
PseudoCash SimulationRunner::Idle(const std::vector<BuildingData>& slots,
                                  const Balancing::Supplier::Parameters& p) {
  IdleRevenueEstimate e = _cacheEstimates
                              ? Balancing::General::EstimateIdleRevenue(
                                    slots, p, Balancing::Supplier::BasePathLength, false, _estimates)
                              : Balancing::General::EstimateIdleRevenue(
                                    slots, p, Balancing::Supplier::BasePathLength, false, false, _flags);
  _supplierRatio = e.supplierRatio;
  return std::move(e.moneyPerSecond);
}

// Estimates the market with one attribute a level higher. Without the cache it raises the level in
// _scratch and lowers it again, so _scratch must equal the real slots on entry. With the cache it
// relies on _steps having been reset for the same slots and supplier; `p` is then not read.
PseudoCash SimulationRunner::IdleRaised(std::size_t slot, NextUpgradeType type,
                                        const Balancing::Supplier::Parameters& p) {
  if (!_cacheEstimates) {
    std::int32_t& raised = AttributeLevel(_scratch[slot].upgradeLevels, type);
    raised += 1;
    PseudoCash idle = Idle(_scratch, p);
    raised -= 1;
    return idle;
  }
  BuildingLevel levels = _buildingSlots[slot].upgradeLevels;
  AttributeLevel(levels, type) += 1;
  IdleRevenueEstimate e = _steps.WithLevels(slot, levels, _estimates);
  _supplierRatio = e.supplierRatio;
  return std::move(e.moneyPerSecond);
}

// Must run after every change to the slots or the supplier level, before the next choice is made.
void SimulationRunner::UpdateIdleCash() {
  _idleCash = Idle(_buildingSlots, Parameters(_supplierUpgradeLevel));
  _idleDisplayStale = true;
}

// Scores candidates by the rise of the idle rate per price and keeps the best: the supplier first,
// then a new workshop, then the attributes slot by slot. For example, a rate going from 20 to 23
// for a price of 500 scores 3 * 1000 / 500 = 6.
void SimulationRunner::ChooseNextUpgrade() {
  using PurchaseScoring::Gain;
  using PurchaseScoring::PaybackExceeds;

  const std::int32_t level = _supplierUpgradeLevel;
  _nextUpgrade = supplier;
  _nextUpgradeCost = Balancing::Supplier::UpgradeCosts(level);

  // A supplier that falls short of the workshops and pays back within seconds is bought at once.
  if (_supplierRatio < SupplierShortcutRatio &&
      PurchaseScoring::PaybackBelow(_nextUpgradeCost, _idleCash, SupplierShortcutPayback)) {
    // No candidate has been estimated yet, so the ratio shown is that of the real market.
    ShowChoice();
    return;
  }

  // Copies, not references: the entries of the parameter cache can be replaced by later calls.
  const Balancing::Supplier::Parameters current = Parameters(level);
  const Balancing::Supplier::Parameters next = Parameters(level + 1);
  // The supplier is scored without the payback limit and sets the mark the others must beat.
  PseudoCash best = Gain(Idle(_buildingSlots, next), _idleCash, _nextUpgradeCost);

  // A candidate whose price is beyond the payback limit (or whose level is capped) scores 0 whatever
  // the estimate says, so its estimate is skipped. Only its supplier ratio could still be seen, when
  // it is the last candidate: that one is estimated at the end (below).
  struct Unscored {
    bool pending = false;
    std::size_t slot = 0;
    NextUpgradeType type = supplier;  // supplier here: the new workshop
  } unscored;

  const int s = FirstEmptySlot();
  // Slot 0 is never offered as a new workshop, and the last slot offered is MaxWorkshops - 1.
  const bool workshopConsidered = s >= 1 && s <= MaxWorkshops - 1;
  if (workshopConsidered) {
    // The trial list has the shape the real one gets after the purchase, including the new empty
    // record at its end.
    _scratch = _buildingSlots;
    _scratch[static_cast<std::size_t>(s)] = NewWorkshop(s);
    _scratch.push_back(EmptyRecord(s + 1));
    const PseudoCash price = Balancing::Building::BuildCosts(s);
    PseudoCash g;
    // Without income this holds for every price, so nothing is divided by or estimated against a
    // zero rate here.
    if (PaybackExceeds(price, _idleCash, PaybackLimitSeconds)) {
      unscored = Unscored{true, 0, supplier};
    } else {
      g = Gain(Idle(_scratch, current), _idleCash, price);
      unscored.pending = false;
    }
    // Strictly greater, so on equal scores the earlier candidate stays.
    if (g > best) {
      _nextUpgrade = newBuilding;
      _nextUpgradeCost = price;
      best = g;
    }
  }

  // The attributes are scored against the current supplier when a workshop was considered, else
  // against the next supplier level.
  const Balancing::Supplier::Parameters& attributeSupplier = workshopConsidered ? current : next;
  // Drops the trial workshop again; IdleRaised needs a plain copy of the real slots.
  _scratch = _buildingSlots;
  if (_cacheEstimates)
    _steps.Reset(_buildingSlots, attributeSupplier, Balancing::Supplier::BasePathLength, _estimates);
  for (std::size_t i = 0; i < _buildingSlots.size(); ++i) {
    if (!IsWorkshop(_buildingSlots[i])) continue;
    const int slot = static_cast<int>(i);
    for (NextUpgradeType type : AttributeOrder) {
      const PseudoCash& price = AttributePrice(i, type);
      std::int32_t& raised = AttributeLevel(_scratch[i].upgradeLevels, type);
      // Service and reload stop counting as candidates once they stand at AttributeTimeLevelMax;
      // the other three attributes have no such cap here.
      const bool timeCapped =
          (type == buildingService || type == buildingReload) && raised + 1 > AttributeTimeLevelMax;
      PseudoCash g;
      if (timeCapped || PaybackExceeds(price, _idleCash, PaybackLimitSeconds)) {
        unscored = Unscored{true, i, type};
      } else {
        g = Gain(IdleRaised(i, type, attributeSupplier), _idleCash, price);
        // This estimate has just set _supplierRatio, so a candidate skipped earlier is no longer
        // the last one and needs no estimate later.
        unscored.pending = false;
      }
      if (g > best) {
        _nextUpgrade = type;
        // Set for attribute purchases alone. A new workshop finds its slot when it is bought, and
        // the supplier has none.
        _nextUpgradeSlot = slot;
        _nextUpgradeCost = price;
        best = g;
      }
    }
  }

  if (unscored.pending) {
    // The ratio shown is the one of the last candidate's estimate.
    if (unscored.type == supplier) {
      _scratch = _buildingSlots;
      _scratch[static_cast<std::size_t>(s)] = NewWorkshop(s);
      _scratch.push_back(EmptyRecord(s + 1));
      Idle(_scratch, current);
    } else {
      // Called for its effect on _supplierRatio; the rate it returns is dropped.
      IdleRaised(unscored.slot, unscored.type, attributeSupplier);
    }
  }

  // Scores are truncated, so a small rise also ends up here: 2 more per second for 3000 gives 2 *
  // 1000 / 3000 = 0. With nothing to tell the candidates apart, price decides.
  if (best.Sign() == 0) ChooseCheapest(s);
  ShowChoice();
}

// Starts from the supplier and moves on just for a strictly lower price, so ties go to the
// supplier, then the workshop, then the lower slot. It makes no estimate and leaves _supplierRatio
// as it was.
void SimulationRunner::ChooseCheapest(int emptySlot) {
  _nextUpgrade = supplier;
  _nextUpgradeCost = Balancing::Supplier::UpgradeCosts(_supplierUpgradeLevel);
  if (emptySlot > 0 && emptySlot <= MaxWorkshops - 1) {
    PseudoCash price = Balancing::Building::BuildCosts(emptySlot);
    if (price < _nextUpgradeCost) {
      _nextUpgrade = newBuilding;
      _nextUpgradeCost = std::move(price);
    }
  }
  for (std::size_t i = 0; i < _buildingSlots.size(); ++i) {
    if (!IsWorkshop(_buildingSlots[i])) continue;
    const int slot = static_cast<int>(i);
    for (NextUpgradeType type : AttributeOrder) {
      const PseudoCash& price = AttributePrice(i, type);
      if (price < _nextUpgradeCost) {
        _nextUpgrade = type;
        _nextUpgradeSlot = slot;
        _nextUpgradeCost = price;
      }
    }
  }
}

// Takes a snapshot, so that displays() read between a purchase and the next choice still shows one
// consistent earlier choice.
void SimulationRunner::ShowChoice() {
  _shownChoice.supplierLevel = _supplierUpgradeLevel;
  _shownChoice.supplierRatio = _supplierRatio;
  _shownChoice.next = _nextUpgrade;
  _shownChoice.slot = _nextUpgradeSlot;
  _shownChoice.cost = _nextUpgradeCost;
  _choiceDisplaysStale = true;
}

void SimulationRunner::DrawSlotDisplays() {
  _slotDisplaysStale = true;
}

// Covers the slots that exist, up to SlotCount. The title must be set before Set joins it with
// `builtAt`, which BuyOnce fills in. Titles count from 1, so slot 0 is "Building 1".
void SimulationRunner::DeriveSlotDisplays() {
  const std::size_t shown = std::min<std::size_t>(_buildingSlots.size(), SimulationDisplays::SlotCount);
  for (std::size_t i = 0; i < shown; ++i) {
    const BuildingData& record = _buildingSlots[i];
    SimulationBuildingDisplay& display = _displays.buildingDisplays[i];
    if (IsWorkshop(record)) {
      display.title = "Building " + std::to_string(i + 1);
    } else {
      display.title = "Not Build yet - " + Balancing::Building::BuildCosts(static_cast<int>(i)).ToString();
    }
    display.Set(record.upgradeLevels);
  }
}

// Income is added before the price check, so what a second earns can pay for a purchase in that
// same second. The waits shown are taken before they are counted up and thus read one less than
// the counters: the first tick after a purchase shows 0.
void SimulationRunner::Tick() {
  _ticks += 1;
  _shownTicksSinceLastUpgrade = _ticksSinceLastUpgrade;
  _shownMaxTicksSinceLastUpgrade = _maxTicksSinceLastUpgrade;
  _tickDisplaysStale = true;
  _ticksSinceLastUpgrade += 1;
  _maxTicksSinceLastUpgrade = std::max(_maxTicksSinceLastUpgrade, _ticksSinceLastUpgrade);
  _cash = _cash + _idleCash;
  if (_cash >= _nextUpgradeCost) Buy();
  if (++_tickInFrame == TicksPerFrame) EndFrame();
}

// Runs to the next frame boundary, so after an Advance that stopped inside a frame it plays just
// the rest of it.
void SimulationRunner::Frame() {
  do {
    Tick();
  } while (_tickInFrame != 0);
}

// Resetting multiUpgrades here makes the limit on chained purchases count per frame, not per tick.
void SimulationRunner::EndFrame() {
  multiUpgrades = 0;
  _tickInFrame = 0;
  ++_frames;
}

// Plays up to `ticks` seconds and returns how many were played. It stops early after a tick that
// bought something, so the caller must loop to cover a longer span.
std::int64_t SimulationRunner::Advance(std::int64_t ticks) {
  std::int64_t done = 0;
  while (done < ticks) {
    const std::int64_t left = ticks - done;
    // Ticks before the first one whose cash covers the price; they only earn.
    std::int64_t idleTicks = 0;
    if (_cash < _nextUpgradeCost) {
      // Without income the price is never reached, so all remaining ticks can be skipped at once;
      // this also avoids a division by zero.
      if (_idleCash.Sign() <= 0) {
        idleTicks = left;
      } else {
        // The first tick k with cash + k * idle >= price is k = ceil((price - cash) / idle).
        const PseudoCash needed = (_nextUpgradeCost - _cash + _idleCash - 1) / _idleCash;
        // One less than `needed`, as the buying tick itself must go through Tick. With price 100,
        // cash 10 and rate 20, needed is 109 / 20 = 5: four ticks bring the cash to 90 and the
        // fifth buys at 110. The comparison with `left` comes before the conversion because the
        // quotient may not fit 64 bits.
        idleTicks = needed > PseudoCash(left) ? left : std::min(needed.ToInt64Unchecked() - 1, left);
      }
    }
    if (idleTicks > 0) {
      const auto k = static_cast<std::int32_t>(idleTicks);
      _ticks += k;
      // What the last of the k ticks would have shown, since Tick notes the wait before adding its
      // own second.
      _shownTicksSinceLastUpgrade = _ticksSinceLastUpgrade + k - 1;
      _shownMaxTicksSinceLastUpgrade = std::max(_maxTicksSinceLastUpgrade, _shownTicksSinceLastUpgrade);
      _tickDisplaysStale = true;
      _ticksSinceLastUpgrade += k;
      _maxTicksSinceLastUpgrade = std::max(_maxTicksSinceLastUpgrade, _ticksSinceLastUpgrade);
      _cash = _cash + _idleCash * idleTicks;
      // With three ticks to a frame, one tick already in the frame and 7 skipped make 8: two
      // frames end and 2 ticks remain in the next.
      const std::int64_t inFrame = _tickInFrame + idleTicks;
      if (inFrame >= TicksPerFrame) {
        multiUpgrades = 0;
        _frames += inFrame / TicksPerFrame;
      }
      _tickInFrame = static_cast<int>(inFrame % TicksPerFrame);
      done += idleTicks;
      continue;
    }
    const std::int64_t before = _purchases;
    Tick();
    ++done;
    if (_purchases != before) break;
  }
  return done;
}

// The first purchase of a tick is not held to the limit; the ones chained after it are. Cash left
// over when the limit is reached is spent in later ticks.
void SimulationRunner::Buy() {
  BuyOnce();
  while (_cash >= _nextUpgradeCost && multiUpgrades < MaxChainedUpgrades) {
    ++multiUpgrades;
    BuyOnce();
  }
}

// Notes the purchase, applies it, pays, updates the rate, reports it and then chooses again. Tick,
// price and wait are copied first because the steps below change them.
void SimulationRunner::BuyOnce() {
  Purchase p;
  p.tick = _ticks;
  // _frames counts finished frames, so the running one is the next number.
  p.frame = _frames + 1;
  p.type = _nextUpgrade;
  p.price = _nextUpgradeCost;
  p.ticksSinceLast = _ticksSinceLastUpgrade;

  _ticksSinceLastUpgrade = 0;
  switch (_nextUpgrade) {
    case newBuilding: {
      const int s = FirstEmptySlot();
      _buildingSlots[static_cast<std::size_t>(s)] = NewWorkshop(s);
      // Display rows are fixed in number; a workshop beyond them is built without a time text.
      if (s < SimulationDisplays::SlotCount)
        _displays.buildingDisplays[static_cast<std::size_t>(s)].builtAt = SimulationFormat::Duration(_ticks);
      // Restores the closing empty record: a workshop and an empty record become two workshops and
      // an empty record.
      _buildingSlots.push_back(EmptyRecord(s + 1));
      p.slot = s;
      break;
    }
    case supplier:
      _supplierUpgradeLevel += 1;
      break;
    default:
      AttributeLevel(_buildingSlots[static_cast<std::size_t>(_nextUpgradeSlot)].upgradeLevels,
                     _nextUpgrade) += 1;
      p.slot = _nextUpgradeSlot;
      break;
  }
  _cash = _cash - p.price;
  UpdateIdleCash();
  ++_purchases;
  // The listener must be told before the next choice, whose trial estimates overwrite
  // _supplierRatio.
  if (_listener != nullptr) {
    p.cashAfter = _cash;
    p.idleCashAfter = _idleCash;
    p.supplierLevelAfter = _supplierUpgradeLevel;
    p.supplierRatioAfter = _supplierRatio;
    _listener->OnPurchase(p);
  }
  ChooseNextUpgrade();
  DrawSlotDisplays();
}

// Rebuilds just the groups of texts marked stale since the last call, so a long run that is rarely
// shown spends little on formatting. The returned reference is to the runner's own texts, which
// later calls change.
const SimulationDisplays& SimulationRunner::displays() {
  if (_tickDisplaysStale) {
    _tickDisplaysStale = false;
    _displays.ticksDisplay = std::to_string(_ticks);
    _displays.runtimeDisplay = SimulationFormat::Duration(_ticks);
    _displays.runtimeSinceLastUpgradeDisplay = SimulationFormat::Duration(_shownTicksSinceLastUpgrade);
    _displays.runtimeMaxSinceLastUpgradeDisplay = SimulationFormat::Duration(_shownMaxTicksSinceLastUpgrade);
    _displays.cashDisplay = _cash.ToString();
  }
  if (_slotDisplaysStale) {
    _slotDisplaysStale = false;
    DeriveSlotDisplays();
  }
  if (_idleDisplayStale) {
    _idleDisplayStale = false;
    _displays.idleCashDisplay = _idleCash.ToString() + "/s";
  }
  if (_choiceDisplaysStale) {
    _choiceDisplaysStale = false;
    const ShownChoice& c = _shownChoice;
    _displays.supplierLevelDisplay = std::to_string(c.supplierLevel);
    // The supplier's next price is shown even when another purchase has been chosen.
    _displays.supplierCostDisplay = Balancing::Supplier::UpgradeCosts(c.supplierLevel).ToString();
    _displays.supplierRatioDisplay = SimulationFormat::Ratio(c.supplierRatio);
    _displays.nextUpgradeDisplay =
        std::string(NextUpgradeTypeName(c.next)) + "(" + std::to_string(c.slot) + ")";
    _displays.nextUpgradeCostDisplay = c.cost.ToString();
  }
  return _displays;
}
