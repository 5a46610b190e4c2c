/*
 * Describes the purchasable upgrades as one table of rows, tying an action number and names to a
 * level field, a price function and, for the single figures, the texts to show. Lookups hand out
 * pointers and spans into that table. LevelOf reads the current level through the row's member
 * pointer, PriceOfLevels sums prices from there, and Raise adds the bought levels to the figure
 * and to the running total. Boat upgrades do this on a BoatLevels copy, filled by Of and stored by
 * WriteTo. The order of the rows matters, since the spans and CombinedRow select by position.
 */
#include "model/UpgradeKinds.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "economy/BalancingBuilding.h"
#include "economy/BalancingSeller.h"
#include "economy/CashDisplay.h"
#include "economy/GlobalConstants.h"
#include "economy/Utils.h"
#include "state/GameData.h"

namespace model {

namespace {

namespace S = Balancing::Seller;
namespace B = Balancing::Supplier;

// A slot outside the record yields a shared set of default levels instead of an error, so the text
// functions can be asked about any slot number. The static object keeps the returned reference
// valid.
const BuildingLevel& FiguresOf(const GameData& data, int slot) {
  static const BuildingLevel none;
  const auto& slots = data.buildingSlots();
  if (slot < 0 || static_cast<std::size_t>(slot) >= slots.size()) return none;
  return slots[static_cast<std::size_t>(slot)].upgradeLevels;
}

// Seconds of a service (or of a reload, which follows the same curve) at `level`.
float ServiceSeconds(int level) {
  // Falls with the level towards 0.2 s but never reaches it: level 10 gives 72 / 24 + 0.2 = 3.2 s,
  // level 22 gives 72 / 36 + 0.2 = 2.2 s.
  return 72.0f / (static_cast<float>(level) + 14.0f) + 0.2f;
}

// "0.00" / "0.000" with the language's decimal separator.
std::string Fixed(float value, int decimals) {
  // Large enough for any finite float with the two or three decimals used here.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
  return CashDisplay::LocalizeDecimal(buffer);
}

std::string Seconds(float seconds) {
  return CashDisplay::LocalizeDecimal(Utils::FormatFloat(seconds, 1, 5, 1)) + "s";
}

// Current time minus future time, so the saving is positive for levels ahead. From level 10, 12
// levels save 3.2 - 2.2 = 1.0 s; the same step saves less at higher levels.
std::string SecondsGain(int level, int ahead) {
  return CashDisplay::LocalizeDecimal(
      Utils::FormatFloat(ServiceSeconds(level) - ServiceSeconds(level + ahead), 1, 5, 2));
}

B::Parameters BoatNow(const GameData& data) {
  return BoatLevels::Of(data).Parameters(true);
}

// Raises one figure on a local copy, so a preview leaves the record untouched. The combined level
// is not moved along with it.
B::Parameters BoatAhead(const GameData& data, std::int32_t BoatLevels::*field, int ahead) {
  BoatLevels levels = BoatLevels::Of(data);
  levels.*field += ahead;
  return levels.Parameters(true);
}

// ---- the workshop's figures ----

UpgradeKindRow Service() {
  UpgradeKindRow r;
  // Find compares this number and ActionFor casts it back to the enum, so it has to be the enum's
  // own value.
  r.actionKind = static_cast<std::int32_t>(UpgradeKind::serviceTime);
  r.actionName = "serviceTime";
  r.lockName = "service";
  r.telemetryKind = "service";
  r.workshopLevel = &BuildingLevel::service;
  r.price = [](int level, int slot) { return S::ServiceTimeCost(level, slot); };
  r.captionKey = "building.dialogServiceTime";
  r.value = [](const GameData& d, int slot) { return Seconds(ServiceSeconds(FiguresOf(d, slot).service)); };
  r.delta = [](const GameData& d, int slot, int ahead) {
    return TextLine{"building.dialogServiceTimeDelta", {SecondsGain(FiguresOf(d, slot).service, ahead)}};
  };
  return r;
}

UpgradeKindRow SellerCapacity() {
  UpgradeKindRow r;
  r.actionKind = static_cast<std::int32_t>(UpgradeKind::sellerCapacity);
  r.actionName = "sellerCapacity";
  r.lockName = "seller_capacity";
  r.telemetryKind = "sellerCapacity";
  r.effect = MarketEffect::sellerHands;
  r.workshopLevel = &BuildingLevel::sellerCapacity;
  r.price = [](int level, int slot) { return S::CapacityCost(level, slot); };
  r.captionKey = "bazaar.panel.sellerCapacity";
  r.value = [](const GameData& d, int slot) { return std::to_string(FiguresOf(d, slot).sellerCapacity); };
  // The text takes no argument and stays the same however many levels are ahead.
  r.delta = [](const GameData&, int, int) { return TextLine{"bazaar.panel.sellerCapacityDelta", {}}; };
  return r;
}

// Shares the service time curve but reads its own level, so the two figures advance independently.
UpgradeKindRow Reload() {
  UpgradeKindRow r;
  r.actionKind = static_cast<std::int32_t>(UpgradeKind::reloadTime);
  r.actionName = "reloadTime";
  r.lockName = "reload_time";
  r.telemetryKind = "reload";
  r.workshopLevel = &BuildingLevel::reload;
  r.price = [](int level, int slot) { return S::ReloadTimeCost(level, slot); };
  r.captionKey = "building.dialogReloadTime";
  r.value = [](const GameData& d, int slot) { return Seconds(ServiceSeconds(FiguresOf(d, slot).reload)); };
  r.delta = [](const GameData& d, int slot, int ahead) {
    return TextLine{"building.dialogReloadTimeDelta", {SecondsGain(FiguresOf(d, slot).reload, ahead)}};
  };
  return r;
}

UpgradeKindRow UnitPrice() {
  UpgradeKindRow r;
  r.actionKind = static_cast<std::int32_t>(UpgradeKind::unitPrice);
  r.actionName = "unitPrice";
  r.lockName = "unit_price";
  r.telemetryKind = "unitPrice";
  r.effect = MarketEffect::salePrice;
  r.workshopLevel = &BuildingLevel::unitPrice;
  r.price = [](int level, int slot) { return S::UnitPriceCost(level, slot); };
  r.captionKey = "building.dialogUnitPrice";
  r.value = [](const GameData& d, int slot) {
    return GlobalConstants::GoldIconTag +
           CashDisplay::Format(S::UnitPrice(FiguresOf(d, slot).unitPrice, slot, false));
  };
  // The new price, not the difference.
  r.delta = [](const GameData& d, int slot, int ahead) {
    return TextLine{"building.dialogUnitPriceDelta",
                    {CashDisplay::Format(S::UnitPrice(FiguresOf(d, slot).unitPrice + ahead, slot, false))}};
  };
  return r;
}

UpgradeKindRow ShelfCapacity() {
  UpgradeKindRow r;
  r.actionKind = static_cast<std::int32_t>(UpgradeKind::shelfCapacity);
  r.actionName = "shelfCapacity";
  r.lockName = "shelf_capacity";
  r.telemetryKind = "shelfCapacity";
  r.effect = MarketEffect::shelf;
  r.workshopLevel = &BuildingLevel::shelfCapacity;
  // This price comes from the building balancing, while the other workshop rows take theirs from
  // the seller balancing.
  r.price = [](int level, int slot) { return Balancing::Building::ShelfCapacityCost(level, slot); };
  r.captionKey = "bazaar.panel.shelfCapacity";
  r.value = [](const GameData& d, int slot) { return std::to_string(FiguresOf(d, slot).shelfCapacity); };
  r.delta = [](const GameData&, int, int) { return TextLine{"bazaar.panel.shelfCapacityDelta", {}}; };
  return r;
}

// Leaves workshopLevel unset on purpose of the lookup: LevelOf then reads the workshop's total
// level, and Raise increases nothing but that total.
UpgradeKindRow SellerLevel() {
  UpgradeKindRow r;
  r.actionKind = static_cast<std::int32_t>(UpgradeKind::sellerLevel);
  r.actionName = "sellerLevel";
  r.combined = true;
  r.cap = S::UpgradeMaxLevel;
  r.effect = MarketEffect::sellerPace;
  // UpgradeCosts takes the slot first, the reverse of the row's own parameter order. Both are
  // ints, so a swap would compile unnoticed.
  r.price = [](int level, int slot) { return S::UpgradeCosts(slot, level); };
  return r;
}

// ---- the boat's figures (advanced variant) ----

UpgradeKindRow BoatCapacity() {
  UpgradeKindRow r;
  r.target = UpgradeTarget::boat;
  r.actionKind = static_cast<std::int32_t>(BoatUpgradeKind::capacity);
  r.actionName = "capacity";
  r.lockName = "capacity";
  r.telemetryKind = "capacity";
  r.boatLevel = &BoatLevels::capacity;
  // The boat's figure costs are asked for the level being bought: at level 3 the next one is
  // priced with 4. The combined boat row passes its level unshifted.
  r.price = [](int level, int) { return B::CapacityCost(level + 1); };
  r.captionKey = "supplier.dialogStorageSize";
  r.value = [](const GameData& d, int) { return std::to_string(d.supplierCapacityLevel); };
  r.delta = [](const GameData&, int, int) { return TextLine{"bazaar.supplier.capacityDelta", {}}; };
  return r;
}

UpgradeKindRow BoatTravelSpeed() {
  UpgradeKindRow r;
  r.target = UpgradeTarget::boat;
  r.actionKind = static_cast<std::int32_t>(BoatUpgradeKind::travelSpeed);
  r.actionName = "travelSpeed";
  r.lockName = "travelSpeed";
  r.telemetryKind = "travelSpeed";
  r.boatLevel = &BoatLevels::travelSpeed;
  r.price = [](int level, int) { return B::TravelSpeedCost(level + 1); };
  r.captionKey = "supplier.dialogTravelSpeed";
  r.value = [](const GameData& d, int) { return Fixed(BoatNow(d).driveSpeed, 2) + "m/s"; };
  r.delta = [](const GameData& d, int, int ahead) {
    // Compares two complete parameter sets that differ in the travel level alone, so the gain
    // follows whatever curve ComputeParameters uses.
    const float gain = BoatAhead(d, &BoatLevels::travelSpeed, ahead).driveSpeed - BoatNow(d).driveSpeed;
    return TextLine{"bazaar.supplier.travelSpeedDelta", {Fixed(std::fabs(gain), 3)}};
  };
  return r;
}

UpgradeKindRow BoatLoadSpeed() {
  UpgradeKindRow r;
  r.target = UpgradeTarget::boat;
  r.actionKind = static_cast<std::int32_t>(BoatUpgradeKind::loadSpeed);
  r.actionName = "loadSpeed";
  r.lockName = "loadSpeed";
  r.telemetryKind = "loadSpeed";
  r.boatLevel = &BoatLevels::loadSpeed;
  r.price = [](int level, int) { return B::LoadSpeedCost(level + 1); };
  r.captionKey = "supplier.dialogLoadSpeed";
  r.value = [](const GameData& d, int) { return Fixed(BoatNow(d).loadDuration, 2) + "s"; };
  // The load duration is the boat's stop at a workshop, where it hands its goods over.
  r.delta = [](const GameData& d, int, int ahead) {
    // A shorter stop makes this difference negative; fabs below shows its size, so a drop of 0.15
    // s reads as 0.150.
    const float gain = BoatAhead(d, &BoatLevels::loadSpeed, ahead).loadDuration - BoatNow(d).loadDuration;
    return TextLine{"bazaar.supplier.loadSpeedDelta", {Fixed(std::fabs(gain), 3)}};
  };
  return r;
}

UpgradeKindRow BoatUnloadSpeed() {
  UpgradeKindRow r;
  r.target = UpgradeTarget::boat;
  r.actionKind = static_cast<std::int32_t>(BoatUpgradeKind::unloadSpeed);
  r.actionName = "unloadSpeed";
  r.lockName = "unloadSpeed";
  r.telemetryKind = "unloadSpeed";
  r.boatLevel = &BoatLevels::unloadSpeed;
  r.price = [](int level, int) { return B::UnloadSpeedCost(level + 1); };
  r.captionKey = "supplier.dialogUnloadSpeed";
  r.value = [](const GameData& d, int) { return Fixed(BoatNow(d).unloadDuration, 2) + "s"; };
  // The unload duration is its stop at the pier, where it takes goods on.
  r.delta = [](const GameData& d, int, int ahead) {
    // The same signed comparison as for loading, made on the stop at the pier.
    const float gain =
        BoatAhead(d, &BoatLevels::unloadSpeed, ahead).unloadDuration - BoatNow(d).unloadDuration;
    return TextLine{"bazaar.supplier.unloadSpeedDelta", {Fixed(std::fabs(gain), 3)}};
  };
  return r;
}

UpgradeKindRow BoatCombined() {
  UpgradeKindRow r;
  r.target = UpgradeTarget::boat;
  r.actionKind = static_cast<std::int32_t>(BoatUpgradeKind::combined);
  r.actionName = "combined";
  r.lockName = "defaultUpgrade";
  r.combined = true;
  // Points at the total itself, so LevelOf needs no special case, but Raise has to check for it to
  // avoid counting twice.
  r.boatLevel = &BoatLevels::combined;
  r.price = [](int level, int) { return B::UpgradeCosts(level); };
  return r;
}

constexpr std::size_t WorkshopFigures = WorkshopFigureCount;
constexpr std::size_t BoatFigures = BoatFigureCount;
// The single figures of each target are followed by one combined row, workshop first and then
// boat. The initializer in Rows must keep this order and number.
constexpr std::size_t RowCount = WorkshopFigures + 1 + BoatFigures + 1;

const std::array<UpgradeKindRow, RowCount>& Rows() {
  // Built on first use and never changed, so row addresses stay valid for the rest of the run.
  // Callers may keep the pointers, and IndexOf relies on them.
  static const std::array<UpgradeKindRow, RowCount> rows = {
      Service(),      SellerCapacity(),  Reload(),        UnitPrice(),       ShelfCapacity(), SellerLevel(),
      BoatCapacity(), BoatTravelSpeed(), BoatLoadSpeed(), BoatUnloadSpeed(), BoatCombined(),
  };
  return rows;
}

// The target is part of the key because workshop and boat kinds are separate enums whose numbers
// may coincide. An unknown pair gives nullptr.
const UpgradeKindRow* Find(UpgradeTarget target, std::int32_t actionKind) {
  for (const UpgradeKindRow& r : Rows())
    if (r.target == target && r.actionKind == actionKind) return &r;
  return nullptr;
}

}  // namespace

BoatLevels BoatLevels::Of(const GameData& data) {
  // Filled by position: combined, capacity, load, unload, travel. All are plain integers, so a
  // changed member order in the struct would mix up levels silently.
  return {data.supplierUpgradeLevel(), data.supplierCapacityLevel, data.supplierLoadSpeedLevel,
          data.supplierUnloadSpeedLevel, data.supplierTravelSpeedLevel};
}

void BoatLevels::WriteTo(GameData& data) const {
  data.supplierCapacityLevel = capacity;
  data.supplierLoadSpeedLevel = loadSpeed;
  data.supplierUnloadSpeedLevel = unloadSpeed;
  data.supplierTravelSpeedLevel = travelSpeed;
  // The total goes through a setter and comes last, so whatever that setter triggers finds the
  // four figures already updated.
  data.SetSupplierUpgradeLevel(combined);
}

Balancing::Supplier::Parameters BoatLevels::Parameters(bool advancedSupplierUpgrades) const {
  // Splitting the combined level supplies a full set of figures first. The advanced variant then
  // overwrites them with the separately bought levels; otherwise the split stands.
  B::UpgradeLevels levels = B::SplitUpgradeLevel(combined);
  if (advancedSupplierUpgrades) {
    // One capacity level drives both the storage size and the total capacity.
    levels.storageSizeLevel = capacity;
    levels.totalCapacityLevel = capacity;
    levels.driveSpeedLevel = travelSpeed;
    levels.loadSpeedLevel = loadSpeed;
    levels.unloadSpeedLevel = unloadSpeed;
  }
  return B::ComputeParameters(levels);
}

std::span<const UpgradeKindRow> UpgradeKindRows() {
  return Rows();
}

std::span<const UpgradeKindRow> WorkshopFigureRows() {
  return std::span<const UpgradeKindRow>(Rows()).subspan(0, WorkshopFigures);
}

std::span<const UpgradeKindRow> BoatFigureRows() {
  // Skips the workshop's combined row, which sits between the two groups, and stops before the
  // boat's.
  return std::span<const UpgradeKindRow>(Rows()).subspan(WorkshopFigures + 1, BoatFigures);
}

const UpgradeKindRow& CombinedRow(UpgradeTarget target) {
  // The workshop's combined row directly follows its figures; the boat's is the last row of the
  // table.
  return target == UpgradeTarget::workshop ? Rows()[WorkshopFigures] : Rows()[RowCount - 1];
}

const UpgradeKindRow* RowOf(UpgradeKind kind) {
  return Find(UpgradeTarget::workshop, static_cast<std::int32_t>(kind));
}

const UpgradeKindRow* RowOf(BoatUpgradeKind kind) {
  return Find(UpgradeTarget::boat, static_cast<std::int32_t>(kind));
}

// The match is exact, including case, and within one target, as both targets could use the same
// name. Unknown names give nullptr.
const UpgradeKindRow* RowNamed(UpgradeTarget target, std::string_view actionName) {
  for (const UpgradeKindRow& r : Rows())
    if (r.target == target && r.actionName == actionName) return &r;
  return nullptr;
}

std::string ActionNames(UpgradeTarget target) {
  std::string names;
  // The separator goes before a name once the list has content, so there is none at either end.
  // Names follow table order.
  for (const UpgradeKindRow& r : Rows())
    if (r.target == target) names += (names.empty() ? "" : ", ") + std::string(r.actionName);
  return names;
}

// The slot is ignored for boat rows, since the boat's action carries none.
Action ActionFor(const UpgradeKindRow& row, int slot, UpgradeCount count) {
  if (row.target == UpgradeTarget::boat)
    return UpgradeBoat{static_cast<BoatUpgradeKind>(row.actionKind), count};
  return Upgrade{slot, static_cast<UpgradeKind>(row.actionKind), count};
}

int IndexOf(const UpgradeKindRow& row) {
  // Pointer arithmetic within the table: the row must be a reference to a table entry, as a copy
  // of one has no meaningful index.
  return static_cast<int>(&row - Rows().data());
}

int LevelOf(const UpgradeKindRow& row, const BuildingData& data) {
  return row.workshopLevel ? data.upgradeLevels.*row.workshopLevel : data.upgradeLevel;
}

int LevelOf(const UpgradeKindRow& row, const BoatLevels& boat) {
  return row.boatLevel ? boat.*row.boatLevel : boat.combined;
}

// The total counts levels of every kind. Buying 2 service levels at service 3 and total 10 gives 5
// and 12. No cap is checked here, so the caller has to limit the number beforehand.
void Raise(const UpgradeKindRow& row, BuildingData& data, int levels) {
  if (row.workshopLevel) data.upgradeLevels.*row.workshopLevel += levels;
  data.upgradeLevel += levels;
}

void Raise(const UpgradeKindRow& row, BoatLevels& boat, int levels) {
  // For the combined row the figure is the total, and without this test buying 1 level would add
  // 2. Other rows must be boat rows with their boatLevel set.
  if (row.boatLevel != &BoatLevels::combined) boat.*row.boatLevel += levels;
  boat.combined += levels;
}

PseudoCash ScaledByCostFactor(const PseudoCash& price, float costFactor) {
  if (costFactor == 1.0f) return price;
  // The factor is cut to whole thousandths so the price is scaled with integers. Multiplying
  // before dividing keeps the precision: 200 at 0.75 gives 200 * 750 / 1000 = 150.
  return price * static_cast<std::int64_t>(costFactor * 1000.0f) / 1000;
}

// Starts at the level already owned: level 4 with 3 levels sums the prices at 4, 5 and 6. A count
// of zero or less runs no step and leaves the sum at its initial value.
PseudoCash PriceOfLevels(const UpgradeKindRow& row, int level, int slot, int levels, float costFactor) {
  PseudoCash sum;
  for (int i = 0; i < levels; ++i) {
    const PseudoCash price = row.price(level + i, slot);
    // The cost factor applies to combined rows alone. It is applied per level, so any rounding
    // matches buying the levels one at a time.
    sum = sum + (row.combined ? ScaledByCostFactor(price, costFactor) : price);
  }
  return sum;
}

}  // namespace model
