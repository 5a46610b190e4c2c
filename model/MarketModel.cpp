/*
 * Decides whether an action may run, what it costs, and carries it out on the game record. Query
 * asks the lock policy and then the rules, and changes nothing; Execute queries again, hands an
 * allowed quote to Run, and tells the listeners once the outcome is done. Money moves through the
 * wallet, while steps that need the running scene are delegated to functions set with
 * SetSceneStep. Run relies on the checks made by QueryRules, so a rule loosened there can break
 * the matching step in Run. Random choices draw from one source, which can be replaced to make
 * them repeatable.
 */
#include "model/MarketModel.h"

#include <map>
#include <set>

#include "economy/BalancingBuilding.h"
#include "economy/BalancingGeneral.h"
#include "economy/BalancingMarketManager.h"
#include "economy/BalancingPierManager.h"
#include "economy/Utils.h"
#include "model/MarketHost.h"
#include "model/MegaBoost.h"
#include "model/Upgrades.h"
#include "state/GameData.h"
#include "state/Tracking.h"

namespace model {

namespace {

constexpr int AvailableGardens = 4;  // garden looks (assets/market/garden_<n>.svg)
// Slots count from 0, so 14 allows 15 workshops, as many as the types PromisedType hands out.
constexpr int LastWorkshopSlot = 14;

// Joins one lambda per action into a single visitor. As none of them is generic, an action added
// to the variant without a lambda here fails to compile.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// A price may go along with the refusal, so a caller can still show what the action would cost.
Quote Refuse(Refusal refusal, PseudoCash price = PseudoCash::Zero) {
  return Quote{refusal, std::move(price), 1};
}

// A balance exactly equal to the price is enough. The comparison comes first because the price is
// then moved into the quote.
Quote Priced(const GameData& record, PseudoCash price) {
  const Refusal r = price <= record.balance() ? Refusal::none : Refusal::tooPoor;
  return Quote{r, std::move(price), 1};
}

// The sign is tested before the cast, as a negative slot would become a huge index.
bool HasWorkshop(const GameData& record, int slot) {
  const auto& slots = record.buildingSlots();
  return slot >= 0 && static_cast<std::size_t>(slot) < slots.size() &&
         slots[static_cast<std::size_t>(slot)].type != BuildingType::none;
}

// The managers of a place, by index.
template <class List>
bool Owned(const List& list, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

// Both times must hold the default value. The clock is not consulted, so a cooldown that has run
// out still counts as busy until its time is reset.
template <class Manager>
bool Idle(const Manager& m) {
  return m.activeUntil == engine::FileTime() && m.cooldownUntil == engine::FileTime();
}

// The price depends on how many managers that place already has: with two owned, the next one
// costs Cost(2).
PseudoCash NextManagerCost(const GameData& record, ManagerPlace place) {
  return place == ManagerPlace::pier
             ? Balancing::PierManager::Cost(static_cast<int>(record.pierManagers.size()))
             : Balancing::MarketManager::Cost(static_cast<int>(record.marketManagers.size()));
}

}  // namespace

std::string_view RefusalTextKey(Refusal refusal) {
  switch (refusal) {
    case Refusal::none:
      return {};
    case Refusal::tooPoor:
      return "refusal.tooPoor";
    case Refusal::lockedByTutorial:
      return "refusal.lockedByTutorial";
    case Refusal::atCap:
      return "refusal.atCap";
    case Refusal::noSuchSlot:
      return "refusal.noSuchSlot";
    case Refusal::notAvailableNow:
      return "refusal.notAvailableNow";
    case Refusal::nothingToCollect:
      return "refusal.nothingToCollect";
    case Refusal::noSuchManager:
      return "refusal.noSuchManager";
  }
  // Reached only for a number outside the enum, which is treated like none.
  return {};
}

// Cuts the name out of the text key, "refusal.tooPoor" to "tooPoor", so the keys must keep a
// single prefix before the first dot.
std::string_view RefusalName(Refusal refusal) {
  const std::string_view key = RefusalTextKey(refusal);
  return key.empty() ? std::string_view("none") : key.substr(key.find('.') + 1);
}

// Returns the first index whose running sum exceeds the roll. With chances 50, 30, 20 a roll of 60
// passes 50 and stops at 80, index 1; a roll of 50 also gives 1. A roll at or past the sum gives
// the last index, and an empty list gives 0, which the caller must not use as an index.
int PickWeighted(std::span<const std::int32_t> chances, int roll) {
  int running = 0;
  for (std::size_t i = 0; i < chances.size(); ++i) {
    running += chances[i];
    if (running > roll) return static_cast<int>(i);
  }
  return chances.empty() ? 0 : static_cast<int>(chances.size()) - 1;
}

namespace {

// Keeps the order of the specs, so an index picked from the chances is also the index of the spec.
template <class Specs>
std::vector<std::int32_t> ChancesOf(const Specs& specs) {
  std::vector<std::int32_t> chances;
  chances.reserve(specs.size());
  for (const auto& spec : specs)
    chances.push_back(spec.chance);
  return chances;
}

}  // namespace

// Returns an index into that place's specs, weighted by their chances, which need not add up to
// 100.
int DrawManagerSpec(ManagerPlace place, SubtractiveRandom& source) {
  // Both lists are built on the first call and kept, so specs changed later would not affect the
  // draw.
  static const std::vector<std::int32_t> market = ChancesOf(Balancing::MarketManager::AvailableSpecs());
  static const std::vector<std::int32_t> pier = ChancesOf(Balancing::PierManager::AvailableSpecs());
  const std::vector<std::int32_t>& chances = place == ManagerPlace::pier ? pier : market;
  int sum = 0;
  for (std::int32_t c : chances)
    sum += c;
  return PickWeighted(chances, Utils::RandomRange(source, 0, sum));
}

BuildingType PromisedType(const GameData& record, int slot) {
  // The same table the new-workshop dialog shows: built slots keep their type, the free ones from the
  // count of built ones on are promised the unused types in order.
  std::map<int, BuildingType> table;
  // A set, so a type built twice is left out of the free ones just once.
  std::set<BuildingType> used;
  int built = 0;
  for (const BuildingData& b : record.buildingSlots()) {
    if (b.type == BuildingType::none) continue;
    table[b.slot] = b.type;
    used.insert(b.type);
    ++built;
  }
  std::vector<BuildingType> free;
  for (int t = 1; t <= 15; ++t)
    if (!used.count(static_cast<BuildingType>(t))) free.push_back(static_cast<BuildingType>(t));
  // With slots 0 and 1 built as types 2 and 5, the free types are 1, 3, 4, 6 and so on: slot 2 is
  // promised type 1 and slot 3 type 3. The loop ends at slot 14 or when the types run out.
  for (int i = 0; built + i <= LastWorkshopSlot && i < static_cast<int>(free.size()); ++i)
    table[built + i] = free[static_cast<std::size_t>(i)];
  // A slot outside the table gives none, which the Build query turns into atCap.
  const auto it = table.find(slot);
  return it == table.end() ? BuildingType::none : it->second;
}

// The host is held by reference and also passed to the wallet, so it must outlive the model.
MarketModel::MarketModel(GameData& record, MarketHost& host)
    : _record(record), _host(host), _wallet(record, &host) {}

// There is one step per kind, so a second call replaces the first. Until a step is set, assigning,
// unassigning, activating and pushing are refused as notAvailableNow.
void MarketModel::SetSceneStep(ActionKind kind, SceneStep step) {
  _sceneSteps[static_cast<std::size_t>(kind)] = std::move(step);
}

// Uses the model's own source when one is set, else the shared one. Adding or reordering draws
// changes every later result of a seeded run.
SubtractiveRandom& MarketModel::Random() const {
  return _random ? *_random : Utils::SharedRandom();
}

Quote MarketModel::Query(const Action& action) const {
  if (_policy)
    if (const Refusal locked = _policy->Allows(action); locked != Refusal::none) {
      // The rules are still asked, so a locked action's quote keeps the price they find; only its
      // refusal is replaced by the policy's.
      Quote q = QueryRules(action);
      q.refusal = locked;
      return q;
    }
  return QueryRules(action);
}

Quote MarketModel::QueryRules(const Action& action) const {
  const GameData& r = _record;
  return std::visit(
      Overloaded{
          [this](const Upgrade& a) { return QueryUpgrade(*this, a); },
          [this](const UpgradeBoat& a) { return QueryBoatUpgrade(*this, a); },
          [&r](const Build& a) {
            // The order of the checks picks the answer: a slot outside the record is noSuchSlot,
            // an occupied one is notAvailableNow, and an empty one past slot 14 or without a
            // promised type is atCap. Only then does the price count.
            const auto& slots = r.buildingSlots();
            if (a.slot < 0 || static_cast<std::size_t>(a.slot) >= slots.size())
              return Refuse(Refusal::noSuchSlot);
            if (slots[static_cast<std::size_t>(a.slot)].type != BuildingType::none)
              return Refuse(Refusal::notAvailableNow);
            if (a.slot > LastWorkshopSlot || PromisedType(r, a.slot) == BuildingType::none)
              return Refuse(Refusal::atCap);
            return Priced(r, Balancing::Building::BuildCosts(a.slot));
          },
          [&r](const StartBridge& a) {
            // A bridge is looked up by the slot before it: for slot 5 this asks for the block
            // after slot 4.
            const auto* block = Balancing::General::SessionBlockAfter(a.slot - 1);
            if (!block) return Refuse(Refusal::noSuchSlot);
            // The record holds one bridge state, not one per slot, so a bridge cannot be started
            // while that state is anything but notStarted. The refusal still carries the cost.
            if (r.sessionBlockState != SessionBlockState::notStarted)
              return Refuse(Refusal::notAvailableNow, block->buildCost);
            return Priced(r, block->buildCost);
          },
          [&r](const ShortenBridge& a) {
            if (!Balancing::General::SessionBlockAfter(a.slot - 1)) return Refuse(Refusal::noSuchSlot);
            // The flag is set when the wait is shortened, so a second video is refused for as long
            // as it stays set.
            if (r.sessionBlockState != SessionBlockState::running || r.hasWatchedSessionBlockerAd)
              return Refuse(Refusal::notAvailableNow);
            return Quote{};
          },
          [&r](const BuyManager& a) { return Priced(r, NextManagerCost(r, a.place)); },
          [this, &r](const AssignManager& a) {
            if (a.place == ManagerPlace::pier) {
              if (!Owned(r.pierManagers, a.manager)) return Refuse(Refusal::noSuchManager);
            } else {
              if (!Owned(r.marketManagers, a.manager)) return Refuse(Refusal::noSuchManager);
              if (!HasWorkshop(r, a.slot)) return Refuse(Refusal::noSuchSlot);
            }
            // Assigning is done by the scene, so without a step for it the query already says no
            // and Execute does not get as far as Run.
            return _sceneSteps[static_cast<std::size_t>(ActionKind::assignManager)]
                       ? Quote{}
                       : Refuse(Refusal::notAvailableNow);
          },
          [this, &r](const UnassignManager& a) {
            // Also an unassigned one: it is logged as unassigned again and cut short if active.
            const bool owned = a.place == ManagerPlace::pier ? Owned(r.pierManagers, a.manager)
                                                             : Owned(r.marketManagers, a.manager);
            if (!owned) return Refuse(Refusal::noSuchManager);
            if (!_sceneSteps[static_cast<std::size_t>(ActionKind::unassignManager)])
              return Refuse(Refusal::notAvailableNow);
            return Quote{};
          },
          [this, &r](const ActivateManager& a) {
            // Ready means assigned to a place of work and neither active nor cooling down; the
            // pier has a single post, so there no slot is compared.
            bool ready = false;
            if (a.place == ManagerPlace::pier) {
              if (!Owned(r.pierManagers, a.manager)) return Refuse(Refusal::noSuchManager);
              const PierManagerData& m = r.pierManagers[static_cast<std::size_t>(a.manager)];
              ready = m.assigned() && Idle(m);
            } else {
              if (!Owned(r.marketManagers, a.manager)) return Refuse(Refusal::noSuchManager);
              const MarketManagerData& m = r.marketManagers[static_cast<std::size_t>(a.manager)];
              ready = m.assignedSlot() >= 0 && Idle(m);
            }
            if (!ready || !_sceneSteps[static_cast<std::size_t>(ActionKind::activateManager)])
              return Refuse(Refusal::notAvailableNow);
            return Quote{};
          },
          [&r](const CollectCoin& a) {
            // The amount is not checked: collecting an empty coin is allowed and pays zero.
            if (!HasWorkshop(r, a.slot)) return Refuse(Refusal::noSuchSlot);
            return Quote{};
          },
          [&r](const CollectIdleCash&) {
            if (!(r.idleCashPending > PseudoCash::Zero)) return Refuse(Refusal::nothingToCollect);
            return Quote{};
          },
          [this, &r](const StartMegaBoost&) {
            if (!MegaBoost::CanStart(r, _host.UtcNow())) return Refuse(Refusal::notAvailableNow);
            return Quote{};
          },
          [this, &r](const PushPackage& a) {
            if (!HasWorkshop(r, a.slot)) return Refuse(Refusal::noSuchSlot);
            if (!_sceneSteps[static_cast<std::size_t>(ActionKind::pushPackage)])
              return Refuse(Refusal::notAvailableNow);
            return Quote{};
          },
      },
      action);
}

// Queries afresh, so the price paid comes from the record as it is now and not from a quote the
// caller got earlier. Refused actions do not reach the listeners, and those that do are told after
// the record has changed.
Outcome MarketModel::Execute(const Action& action) {
  const Quote quote = Query(action);
  Outcome outcome;
  if (!quote.allowed()) {
    outcome.refusal = quote.refusal;
  } else {
    outcome = Run(action, quote);
  }
  if (outcome.done())
    for (std::size_t i = 0; i < _listeners.size(); ++i)  // by index: a listener may add another
      _listeners[i](action, outcome);
  return outcome;
}

// Expects an allowed quote for this same action. The block pointers and the slot index below are
// used without a check because QueryRules has already tested them.
Outcome MarketModel::Run(const Action& action, const Quote& quote) {
  GameData& r = _record;
  // A step that returns false turns into notAvailableNow. These actions cost nothing, so the
  // outcome's price is zero.
  const auto sceneStep = [this](const Action& a) {
    const SceneStep& step = _sceneSteps[static_cast<std::size_t>(KindOf(a))];
    return Outcome{step && step(a) ? Refusal::none : Refusal::notAvailableNow, PseudoCash::Zero, -1};
  };
  return std::visit(
      Overloaded{
          [this](const Upgrade& a) { return ExecuteUpgrade(*this, a); },
          [this](const UpgradeBoat& a) { return ExecuteBoatUpgrade(*this, a); },
          [&](const Build& a) {
            // The seller is drawn before the payment, so this draw takes place even if the debit
            // then fails.
            const int seller = Utils::RandomRange(Random(), 0, availableSellers);
            // The type is fixed before the workshop is placed, since a filled slot changes what
            // PromisedType works out. Garden looks repeat every four slots: slot 6 gets look 2.
            const BuildingData data(a.slot, PromisedType(r, a.slot), 1, BuildingLevel{1, 1, 1, 1, 1}, seller,
                                    a.slot % AvailableGardens);
            if (!_wallet.Debit(quote.price, MoneyReason::build)) return Outcome{Refusal::tooPoor};
            if (!_host.PlaceWorkshop(data)) return Outcome{Refusal::notAvailableNow, quote.price};
            return Outcome{Refusal::none, quote.price};
          },
          [&](const StartBridge& a) {
            const auto* block = Balancing::General::SessionBlockAfter(a.slot - 1);
            if (!_wallet.Debit(quote.price, MoneyReason::bridge)) return Outcome{Refusal::tooPoor};
            // The duration is in minutes: 5 gives an end 300 seconds from now. It is set only
            // after the payment went through.
            r.sessionBlockUntil = _host.UtcNow().AddSeconds(60.0 * block->duration);
            r.sessionBlockState = SessionBlockState::running;
            Tracking::LogSessionBlockerStep(Tracking::SessionBlockerStep::buildStarted, a.slot - 1);
            return Outcome{Refusal::none, quote.price};
          },
          [&](const ShortenBridge& a) {
            const auto* block = Balancing::General::SessionBlockAfter(a.slot - 1);
            // Moves the end of the wait earlier by videoBonus minutes, possibly into the past; the
            // state stays running here.
            r.sessionBlockUntil = r.sessionBlockUntil.AddSeconds(-60.0 * block->videoBonus);
            Tracking::LogSessionBlockerStep(Tracking::SessionBlockerStep::adFinished, a.slot - 1);
            r.hasWatchedSessionBlockerAd = true;
            return Outcome{};
          },
          [&](const BuyManager& a) {
            // Paid before the draw, so a failed payment neither uses up a random number nor adds a
            // manager.
            if (!_wallet.Debit(quote.price, MoneyReason::manager)) return Outcome{Refusal::tooPoor};
            int owned = 0;
            std::string name;
            if (a.place == ManagerPlace::pier) {
              const int spec = DrawManagerSpec(ManagerPlace::pier, Random());
              // The new manager goes to the end of the list, so the indices of those already owned
              // stay valid.
              r.pierManagers.emplace_back().specIndex = spec;
              owned = static_cast<int>(r.pierManagers.size());
              name = Balancing::PierManager::AvailableSpecs()[static_cast<std::size_t>(spec)].name;
            } else {
              const int spec = DrawManagerSpec(ManagerPlace::market, Random());
              r.marketManagers.emplace_back().specIndex = spec;
              owned = static_cast<int>(r.marketManagers.size());
              name = Balancing::MarketManager::AvailableSpecs()[static_cast<std::size_t>(spec)].name;
            }
            Tracking::LogManagerAction(a.place == ManagerPlace::pier ? Tracking::ManagerLocation::pier
                                                                     : Tracking::ManagerLocation::market,
                                       Tracking::ManagerAction::bought, name, -1, owned);
            // The count includes the new manager, so its index is one less: with two owned before,
            // the count is 3 and the index 2.
            return Outcome{Refusal::none, quote.price, owned - 1};
          },
          [&](const AssignManager& a) { return sceneStep(a); },
          [&](const UnassignManager& a) { return sceneStep(a); },
          [&](const ActivateManager& a) { return sceneStep(a); },
          [&](const PushPackage& a) { return sceneStep(a); },
          [&](const CollectCoin& a) {
            BuildingData& b = r.buildingSlots()[static_cast<std::size_t>(a.slot)];
            // Copied before the coin is emptied, as the same amount is then credited and reported.
            const PseudoCash collected = b.coinAmount;
            b.coinAmount = PseudoCash::Zero;
            _wallet.Credit(collected, MoneyReason::coin);
            return Outcome{Refusal::none, collected};
          },
          [&](const CollectIdleCash& a) {
            const PseudoCash base = r.idleCashPending;
            // A negative waiting time counts as 0, so the log does not show negative seconds.
            const std::int64_t ms = r.idleCashPendingMilliseconds > 0 ? r.idleCashPendingMilliseconds : 0;
            // Cleared before paying: a second collection (another video result, the dialog hidden)
            // finds nothing.
            r.idleCashPending = PseudoCash::Zero;
            r.idleCashPendingMilliseconds = 0;
            Tracking::LogIdleCashStep(a.doubled ? Tracking::IdleCashStep::adFinished
                                                : Tracking::IdleCashStep::collectWithoutAd);
            // The doubled payout is the whole base twice: 300 pays 600, and that is the amount
            // credited, logged and reported.
            const PseudoCash paid = a.doubled ? base * 2 : base;
            _wallet.Credit(paid, MoneyReason::idleCash);
            // Whole seconds, cut off: 90500 ms collected with a video is logged as "collect idle
            // cash x2 (90 seconds)".
            Tracking::LogBonusCash(paid, std::string("collect idle cash ") + (a.doubled ? "x2" : "x1") +
                                             " (" + std::to_string(ms / 1000) + " seconds)");
            return Outcome{Refusal::none, paid};
          },
          [&](const StartMegaBoost&) {
            // The host's clock is read again here, so the start time can be slightly later than
            // the one the query checked.
            MegaBoost::Start(r, _host.UtcNow());
            return Outcome{};
          },
      },
      action);
}

}  // namespace model
