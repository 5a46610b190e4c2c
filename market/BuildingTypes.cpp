/*
 * Turns the saved slot records into a table with one entry per slot, and types into localized
 * texts. Records that hold a workshop are entered first; the types left over are then handed out
 * to the slots after them. GetInfo only reads that table, so BuildTypeInfo has to run before it,
 * and again when the records or the language change.
 */
#include "market/BuildingTypes.h"

#include <set>
#include <vector>

#include "economy/BalancingBuilding.h"
#include "market/MarketArt.h"
#include "market/MarketText.h"
#include "state/GameData.h"

namespace {

std::string Localized(BuildingType type, const std::string& suffix) {
  const std::string key = BuildingTypes::NameKey(type);
  // Without this check an empty key would leave a bare suffix such as "_subtitle" to look up.
  if (key.empty()) return "None";
  return MarketText(key + suffix, {});
}

BuildingTypes::BuildingTypeInfo Info(BuildingType type, int slot) {
  BuildingTypes::BuildingTypeInfo info;
  info._type = type;
  info._name = BuildingTypes::TypeToName(type);
  info._subtitle = BuildingTypes::TypeToSubtitle(type);
  info._description = BuildingTypes::TypeToDescription(type);
  info._buildCosts = Balancing::Building::BuildCosts(slot);
  info._revenueBase = Balancing::Building::RevenueBase(slot);
  return info;
}

}  // namespace

std::string BuildingTypes::NameKey(Type type) {
  const std::string name = MarketArt::TypeName(type);
  return name.empty() ? std::string() : "building." + name;
}

std::string BuildingTypes::TypeToName(Type type) {
  return Localized(type, "");
}
std::string BuildingTypes::TypeToSubtitle(Type type) {
  return Localized(type, "_subtitle");
}
std::string BuildingTypes::TypeToDescription(Type type) {
  return Localized(type, "_description");
}

void BuildingTypes::BuildTypeInfo(const GameData& data) {
  _slotToInfo.clear();
  std::set<Type> used;
  int n = 0;
  for (const BuildingData& record : data.buildingSlots()) {
    if (record.type == Type::none) continue;
    _slotToInfo[record.slot] = Info(record.type, record.slot);
    used.insert(record.type);
    ++n;
  }
  std::vector<Type> free;
  for (int t = 1; t <= 15; ++t)
    if (!used.count(static_cast<Type>(t))) free.push_back(static_cast<Type>(t));
  // Numbering goes on at n, which relies on the built slots filling 0 … n-1. With types 1, 2 and 5
  // built in slots 0 to 2, slot 3 gets type 3, slot 4 type 4 and slot 5 type 6.
  for (int i = 0; n + i <= 14 && i < static_cast<int>(free.size()); ++i)
    _slotToInfo[n + i] = Info(free[static_cast<std::size_t>(i)], n + i);
}

BuildingTypes::BuildingTypeInfo BuildingTypes::GetInfo(int slot) const {
  const auto it = _slotToInfo.find(slot);
  return it == _slotToInfo.end() ? BuildingTypeInfo{} : it->second;
}
