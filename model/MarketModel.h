#pragma once
// The market's rules on the game record, without a view: every action is asked with Query (its
// price, allowed or why not) and made with Execute, which asks again, charges through the wallet,
// changes the record, logs the telemetry events and raises the channels in one place.
//
// The lock policy (the tutorial's) is asked before the rules. Actions whose doing is still the
// scene's (a manager's assignment shows on its workshop, a package push is an animation) run through
// the scene step that the scene installs for their kind; without one they are refused as not
// available now.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "economy/PseudoCash.h"
#include "model/Action.h"
#include "model/ActionPolicy.h"
#include "model/Wallet.h"
#include "state/SavedEnums.h"

class GameData;
class SubtractiveRandom;

namespace model {

class MarketHost;

// The answer to a query.
struct Quote {
  Refusal refusal = Refusal::none;
  PseudoCash price;  // what Execute would charge now (0 for free actions and earnings)
  // Levels an upgrade would buy (for x10 and max: how many the balance covers); 1 for other actions.
  std::int32_t levels = 1;
  bool allowed() const { return refusal == Refusal::none; }
};

// What Execute did.
struct Outcome {
  Outcome() = default;
  explicit Outcome(Refusal r, PseudoCash a = PseudoCash::Zero, std::int32_t i = -1)
      : refusal(r), amount(std::move(a)), index(i) {}
  Refusal refusal = Refusal::none;
  PseudoCash amount;        // charged (purchases) or credited (collections)
  std::int32_t index = -1;  // the bought manager's index
  bool done() const { return refusal == Refusal::none; }
};

class MarketModel {
 public:
  // The scene's part of an action (see the header comment): true when it was done.
  using SceneStep = std::function<bool(const Action&)>;
  // Told after every executed action, with its outcome (the action recorder, tests).
  using Listener = std::function<void(const Action&, const Outcome&)>;

  MarketModel(GameData& record, MarketHost& host);
  MarketModel(const MarketModel&) = delete;
  MarketModel& operator=(const MarketModel&) = delete;

  GameData& record() { return _record; }
  const GameData& record() const { return _record; }
  MarketHost& host() const { return _host; }
  Wallet& wallet() { return _wallet; }
  const Wallet& wallet() const { return _wallet; }

  // The lock policy; nullptr: everything the rules allow. Not owned.
  void SetPolicy(const ActionPolicy* policy) { _policy = policy; }
  const ActionPolicy* policy() const { return _policy; }
  void SetSceneStep(ActionKind kind, SceneStep step);
  bool HasSceneStep(ActionKind kind) const {
    return static_cast<bool>(_sceneSteps[static_cast<std::size_t>(kind)]);
  }
  // Where bought managers and new workshops draw their random looks and specs (default: the game's
  // shared source).
  void SetRandom(SubtractiveRandom* source) { _random = source; }
  // Seller looks a new workshop chooses from.
  int availableSellers = 4;

  Quote Query(const Action& action) const;
  Outcome Execute(const Action& action);

  // Adds a listener; kept until the model goes.
  void AddListener(Listener listener) { _listeners.push_back(std::move(listener)); }

 private:
  Quote QueryRules(const Action& action) const;
  Outcome Run(const Action& action, const Quote& quote);
  SubtractiveRandom& Random() const;

  GameData& _record;
  MarketHost& _host;
  Wallet _wallet;
  const ActionPolicy* _policy = nullptr;
  SubtractiveRandom* _random = nullptr;
  std::array<SceneStep, std::variant_size_v<Action>> _sceneSteps;
  std::vector<Listener> _listeners;
};

// The first index whose running sum of `chances` exceeds `roll` (0 <= roll < sum); with chances
// 100, 30, 10: roll 99 -> 0, roll 100 -> 1. A roll outside the sum picks the last index.
int PickWeighted(std::span<const std::int32_t> chances, int roll);
// A manager spec index drawn from `source` by the specs' relative chances.
int DrawManagerSpec(ManagerPlace place, SubtractiveRandom& source);

// The type the layout promises a free slot: the lowest workshop type no workshop uses yet, counted
// from the first free slot (none past slot 14 or when every type is used).
BuildingType PromisedType(const GameData& record, int slot);

}  // namespace model
