#pragma once
// What each market slot holds or promises: its workshop type, the type's texts, and the slot's build
// price and base revenue. Built slots keep their type; every free slot up to 14 is promised the
// lowest type no workshop uses yet (price and revenue belong to the slot, not the type).

#include <map>
#include <string>

#include "economy/PseudoCash.h"
#include "state/SavedEnums.h"

class GameData;

class BuildingTypes {
 public:
  using Type = BuildingType;

  struct BuildingTypeInfo {
    Type _type = Type::none;
    std::string _name = "None", _subtitle = "None", _description = "None";
    PseudoCash _buildCosts, _revenueBase;
    Type type() const { return _type; }
    const std::string& name() const { return _name; }
    const std::string& subtitle() const { return _subtitle; }
    const std::string& description() const { return _description; }
    const PseudoCash& buildCosts() const { return _buildCosts; }
    const PseudoCash& revenueBase() const { return _revenueBase; }
  };

  // Rebuilds the table from the slot records (at creation and on every locale change).
  void BuildTypeInfo(const GameData& data);
  // The slot's entry; an empty entry ("None", price 0) for a slot past the table.
  BuildingTypeInfo GetInfo(int slot) const;

  static bool IsWorkshopType(Type type) { return type > Type::none && type < Type::last; }
  // The localization key of a type's name ("building.magic_lamp"); empty outside 1 … 15.
  static std::string NameKey(Type type);
  static std::string TypeToName(Type type);
  static std::string TypeToSubtitle(Type type);
  static std::string TypeToDescription(Type type);

 private:
  std::map<int, BuildingTypeInfo> _slotToInfo;
};
