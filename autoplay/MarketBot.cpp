/*
 * Plays the market through its screen: it reads the game's state, picks something to do and buys
 * by tapping. BeforeFrame drives it. While no gesture is going out, Decide fills an empty _plan
 * and RunPlan runs the front step once a frame until it is done, fails or runs out of frames; a
 * failure drops the whole plan, and a later frame decides afresh. Steps hold engine handles
 * instead of pointers, since objects can go away between frames. CheckProgress and the count of
 * failed plans end a run that gets nowhere, through Fail.
 */
#include "autoplay/MarketBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "autoplay/BestValue.h"
#include "autoplay/RunFigures.h"
#include "autoplay/SaveCheck.h"
#include "autoplay/TapDriver.h"
#include "economy/BalancingGeneral.h"
#include "economy/BalancingSeller.h"
#include "economy/BalancingSupplier.h"
#include "economy/VariantManager.h"
#include "market/Building.h"
#include "market/BuildingFactory.h"
#include "market/EmptyBuilding.h"
#include "market/MoneyCoin.h"
#include "market/Pier.h"
#include "market/WorldButton.h"
#include "model/UpgradeKinds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Graphic.h"
#include "presentation/GlobalTouchHandler.h"
#include "presentation/MainCamera.h"
#include "state/GameData.h"
#include "state/GlobalState.h"
#include "state/IdleRevenue.h"
#include "ui/BuildingInfo.h"
#include "ui/DialogRouter.h"
#include "ui/IdleModal.h"
#include "ui/Inventory.h"
#include "ui/LoadingScreen.h"
#include "ui/ModalStack.h"
#include "ui/SupplierInfo.h"
#include "ui/TrackedButton.h"

namespace autoplay {

namespace {

// Offers looks for a construction site in slots 0 to 14 only, so the bot builds nothing beyond
// them.
constexpr int MaxWorkshops = 15;
// The balancing simulator's rules of thumb: a price beyond this many seconds of income ranks as no
// gain (unless the balance pays it now: the real market may earn far more than the estimate), and a boat
// short of the workshops (supply against demand below the ratio) is bought at once when it pays back within
// the shortcut's seconds.
constexpr int PaybackLimitSeconds = 100;
constexpr float SupplierShortcutRatio = 1.3f;
constexpr int SupplierShortcutPayback = 10;

// "2:05:30" for seconds.
std::string Clock(double seconds) {
  const auto s = static_cast<long long>(seconds);
  char text[32];
  // 7530.9 seconds are cut to 7530: 7530 / 3600 = 2 hours, 125 % 60 = 5 minutes, 7530 % 60 = 30
  // seconds. Hours are not turned into days.
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  return text;
}

bool IsWorkshop(const BuildingData& d) {
  return d.type != BuildingType::none;
}

// Whether `o` is `ancestor` or lies below it.
bool Within(const engine::GameObject* o, const engine::GameObject* ancestor) {
  // The walk ends before it would compare a null, so a null ancestor matches nothing.
  // ReachablePoint counts on this when a tap hits no object.
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// The middle of an object's tap box in world units (its position when it has none).
engine::Vector2 TapPoint(const engine::GameObject& o) {
  if (const auto* box = o.GetComponent<engine::BoxCollider2D>()) {
    const engine::Box2D b = box->worldBox();
    return (b.min + b.max) * 0.5f;
  }
  return o.position().xy();
}

// The market's dialog router: the bot plays from outside the scene, as a player does, and finds it there.
DialogRouter* DialogsOf(const engine::World& world) {
  return world.FindObjectOfType<DialogRouter>(true);
}

BuildingFactory* FactoryOf(const engine::World& world) {
  return world.FindObjectOfType<BuildingFactory>(true);
}

// The dialog's close control (the cross of its frame), if it has one.
TrackedButton* CloseControl(ModalDialog& dialog) {
  for (TrackedButton* b : dialog.gameObject().GetComponentsInChildren<TrackedButton>())
    if (b->gameObject().name() == "CloseButton") return b;
  return nullptr;
}

// Bridges the market has crossed: those with a workshop behind them.
int BridgesCrossed(const GameData& g) {
  int bridges = 0;
  for (const auto& entry : Balancing::General::SessionBlocks()) {
    // The key is the slot in front of the bridge: a block after slot 4 counts once slot 5 holds a
    // workshop. A finished bridge with nothing built behind it does not count yet.
    const auto next = static_cast<std::size_t>(entry.first) + 1;
    if (next < g.buildingSlots().size() && IsWorkshop(g.buildingSlots()[next])) ++bridges;
  }
  return bridges;
}

const char* BridgeState(SessionBlockState s) {
  switch (s) {
    case SessionBlockState::notStarted:
      return " (next bridge not started)";
    case SessionBlockState::running:
      return " (a bridge is being built)";
    case SessionBlockState::finished:
      return " (a bridge is ready)";
    case SessionBlockState::none:
      break;
  }
  return "";
}

int WorkshopCount(const GameData& g) {
  return static_cast<int>(std::count_if(g.buildingSlots().begin(), g.buildingSlots().end(), IsWorkshop));
}

}  // namespace

// One thing the bot could buy now or later.
struct MarketBot::Choice {
  enum Kind { attributeUpgrade, sellerLevel, supplierLevel, newWorkshop, bridge };
  Kind kind = attributeUpgrade;
  // Stays -1 for the supplier level, which belongs to no slot.
  int slot = -1;
  int attribute = 0;                           // BuildingInfo::Attribute of an attribute upgrade
  const model::UpgradeKindRow* row = nullptr;  // the kind of an upgrade
  PseudoCash price;                            // to pay now (for a bridge: the bridge alone)
  Offer offer;  // ranked by: gain per price (a bridge counts its workshop's price too)

  std::string Describe() const {
    switch (kind) {
      case attributeUpgrade:
        return std::string(row ? row->lockName : std::string_view("?")) + " of workshop " +
               std::to_string(slot);
      case sellerLevel:
        return "seller level of workshop " + std::to_string(slot);
      case supplierLevel:
        return "supplier level";
      case newWorkshop:
        return "workshop in slot " + std::to_string(slot);
      case bridge:
        return "bridge before slot " + std::to_string(slot);
    }
    return "?";
  }
};

MarketBot::MarketBot(const AutoplayOptions& options, Settings settings)
    : _options(options), _settings(std::move(settings)), _wallStart(std::chrono::steady_clock::now()) {
  // A short run still leaves twice: at a third and at two thirds of its time.
  if (_options.minutes > 0 && _settings.pauseEveryMinutes > 0)
    _settings.pauseEveryMinutes = std::min(_settings.pauseEveryMinutes, _options.minutes / 3.0);
  // In game seconds, and a full interval from the start. A run of 30 minutes with a setting of 15
  // gets min(15, 10) = 10 minutes, so it pauses at 600 s and about 1200 s; at 1800 s the host has
  // already ended it.
  _nextPauseAt = _settings.pauseEveryMinutes * 60.0;
  _nextReportAt = _settings.reportEveryMinutes * 60.0;
}

// Called by the steps that have seen the game change, not by taps or closed panels. It clears both
// signs of being stuck; without it, failures scattered over a long run would add up to a stop.
void MarketBot::Progressed() {
  _failedPlansInARow = 0;
  _affordableSince = -1.0;
}

// Keeps the first reason, which is the one Summary prints, and makes over() true so that the host
// ends the run.
void MarketBot::Fail(const std::string& why) {
  if (!_failure.empty()) return;
  _failure = why;
  _over = true;
}

double MarketBot::PlayedSeconds(const engine::World& world) const {
  return world.clock().time().seconds;
}

std::string MarketBot::Summary() const {
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - _wallStart).count();
  std::string counts =
      std::to_string(_counts.upgrades) + " upgrades, " + std::to_string(_counts.supplierUpgrades) +
      " supplier upgrades, " + std::to_string(_counts.workshopsBuilt) + " workshops built, " +
      std::to_string(_counts.bridgesStarted) + " bridges (" + std::to_string(_counts.bridgeVideos) +
      " videos), " + std::to_string(_counts.coinsCollected) + " coins, " + std::to_string(_counts.pauses) +
      " pauses (" + std::to_string(_counts.savesChecked) + " saves checked, " +
      std::to_string(_counts.idleDialogs) + " idle dialogs), " + std::to_string(_counts.dialogsClosed) +
      " other dialogs closed, " + std::to_string(_counts.storyTaps) + " story taps, " +
      std::to_string(_counts.failedSteps) + " failed steps, " + std::to_string(_frames) + " frames in " +
      std::to_string(static_cast<long long>(wall)) + " s";
  if (!_failure.empty()) return "market bot failed: " + _failure + " (" + counts + ")";
  return "market bot played to the end: " + counts;
}

// Sets no failure, so Summary tells of a run played to its end.
void MarketBot::TimeUp(engine::World& world) {
  Report(world);
  _over = true;
}

GlobalState* MarketBot::Root() const {
  return _root.Get();
}

// Asked each frame before the bot acts. It is false while the market's root or its data is missing
// or the loading screen is there. The first time they are ready it also checks what the bot needs
// and stores the starting values of CheckProgress; a need that is not met ends the run through
// Fail.
bool MarketBot::Started(engine::World& world) {
  // The bot plays from outside the scene, as a player does: it finds the market's root there, once
  // the market scene has replaced the start scene.
  if (!_root.Get()) _root = engine::Handle<GlobalState>::From(world.FindObjectOfType<GlobalState>());
  GlobalState* root = Root();
  if (!root || !root->gameData() || engine::InstanceSlot<LoadingScreen>::Get() != nullptr) return false;
  if (!_started) {
    _started = true;
    if (!_options.wallClock) {
      Fail("the market bot needs the run's wall clock to pass time away");
      return false;
    }
    if (const TutorialState t = root->LiveTutorialState(); t != TutorialState::finished) {
      Fail(
          "the tutorial of this data directory is not finished (state " +
          std::to_string(static_cast<int>(t)) +
          "): play it first with `bazaar --headless --autoplay tutorial --data-dir DIR`, or start the market "
          "with --no-tutorial");
      return false;
    }
    const GameData& g = *root->gameData();
    // Money waiting in coins counts as earned, so a market whose coins nobody has collected yet
    // does not look stuck.
    _lastWorth = g.balance() + CoinsTotal(world);
    _lastEarnedAt = PlayedSeconds(world);
    std::printf("[market bot] start: %d workshops, balance %s, variant %s\n", WorkshopCount(g),
                g.balance().ToPseudoCashString().c_str(),
                VariantManager::Instance() ? VariantManager::Instance()->currentVariantStr().c_str() : "?");
    std::fflush(stdout);
  }
  return true;
}

// Reports and the progress check also run while a gesture or plan is under way; only deciding and
// stepping wait for the tap driver. A plan made by Decide starts in the same frame.
void MarketBot::BeforeFrame(engine::World& world, TapDriver& taps) {
  ++_frames;
  if (_over || !Started(world)) return;
  if (_settings.reportEveryMinutes > 0 && PlayedSeconds(world) >= _nextReportAt) {
    Report(world);
    // Moves on from the planned time, not from now, so a late report does not shift the following
    // ones.
    _nextReportAt += _settings.reportEveryMinutes * 60.0;
  }
  CheckProgress(world);
  if (_over) return;
  if (!taps.idle()) return;  // a gesture is still going out
  if (_plan.empty()) Decide(world, taps);
  RunPlan(world, taps);
}

// The frame is counted before the step runs, so a limit of 8 ends a waiting step on its eighth
// call. What a timeout means depends on the step: timeoutIsDone makes it a normal end, as for
// Wait, otherwise it is a failure.
void MarketBot::RunPlan(engine::World& world, TapDriver& taps) {
  if (_plan.empty()) return;
  Step& step = _plan.front();
  ++step.frames;
  const StepResult r = step.run(world, taps);
  if (r == StepResult::wait && step.frames < step.maxFrames) return;
  if (r == StepResult::done || (r == StepResult::wait && step.timeoutIsDone)) {
    _plan.pop_front();
    // The flag belongs to one Reach step. Left set, the next Reach would fail at its first miss
    // instead of scrolling.
    _scrollAsked = false;
    return;
  }
  // Failed, or waited too long: drop the rest of the plan and decide anew from what the screen shows.
  ++_counts.failedSteps;
  // Copied before the plan is cleared, since `step` refers into it. _why holds the obstacle that
  // Reach or TapObject found.
  _lastFailedStep = step.what + (_why.empty() ? "" : ": " + _why);
  _why.clear();
  if (std::getenv("BAZAAR_BOT_TRACE"))  // development: every failed step
    std::printf("  [%s] failed: %s\n", Clock(PlayedSeconds(world)).c_str(), _lastFailedStep.c_str());
  _plan.clear();
  _scrollAsked = false;
  // Counts on until Progressed clears it; a plan that merely runs through does not.
  if (++_failedPlansInARow >= _settings.maxFailedPlansInARow)
    Fail("stuck: " + std::to_string(_failedPlansInARow) + " plans failed in a row, the last at \"" +
         _lastFailedStep + "\"");
}

// ---- decisions ----

void MarketBot::Decide(engine::World& world, TapDriver& taps) {
  // The order of the branches is the order of priority: story lines, open dialogs, the pause,
  // coins that are due, a purchase, the bridge video, and else a short wait. A branch that acts
  // returns, so one decision makes one plan. A planner that finds its objects missing leaves the
  // plan empty; RunPlan then does nothing and a later frame decides again.
  GlobalState* root = Root();
  GameData& g = *root->gameData();
  const double now = PlayedSeconds(world);

  // The story teller takes every tap while it speaks: tap on through its lines.
  if (DialogsOf(world)->isStoryTellerOpen) {
    const auto& screen = world.screen();
    taps.TapScreen(world,
                   {static_cast<float>(screen.width()) * 0.5f, static_cast<float>(screen.height()) * 0.5f});
    ++_counts.storyTaps;
    // Without the wait the next tap would go out as soon as the driver is idle again.
    _plan.push_back(Wait(8));
    return;
  }

  // A dialog is open that no plan of the bot is busy with: collect the idle cash, close anything else.
  if (ModalStack* stack = ModalStack::Instance(); stack && !stack->empty()) {
    ModalDialog* top = stack->Top();
    if (auto* idle = dynamic_cast<IdleModal*>(top)) {
      PlanIdleCollect(*idle);
    } else if (top) {
      PlanCloseDialog(*top);
    }
    return;
  }

  if (_settings.pauseEveryMinutes > 0 && now >= _nextPauseAt) {
    // Counted from now, so a pause held up by a long plan is not followed too soon by the next
    // one.
    _nextPauseAt = now + _settings.pauseEveryMinutes * 60.0;
    Pause(world);
    return;
  }

  const bool moneyCollect = VariantManager::Instance() && VariantManager::Instance()->hasMoneyCollect();
  if (moneyCollect && now >= _nextCoinsAt) {
    // Set before looking for coins, so a look that finds none also waits out the interval.
    _nextCoinsAt = now + _settings.coinEverySeconds;
    if (PlanCoins(world)) return;
  }

  // The offer with the most idle income per cash.
  if (const std::optional<Choice> best = BestChoice(world)) {
    const Choice& choice = *best;
    if (choice.price <= g.balance()) {
      // Keeps the first moment through failed purchase plans; CheckProgress ends the run when it
      // grows too old. Only progress or a best offer that is out of reach clears it.
      if (_affordableSince < 0) _affordableSince = now;
      PlanPurchase(world, choice);
      return;
    }
    // An offer beyond the balance is something to save for, not a sign of being stuck. With a
    // price of 1000 and a balance of 900, coins worth 150 are fetched at once, while coins worth
    // 50 are left to the timer.
    _affordableSince = -1.0;
    // Not yet affordable: the coins may hold the rest.
    if (moneyCollect && choice.price <= g.balance() + CoinsTotal(world) && PlanCoins(world)) return;
  }

  // A running bridge: a player watches the video that shortens it.
  if (_settings.watchBridgeVideos && !g.hasWatchedSessionBlockerAd &&
      g.sessionBlockState == SessionBlockState::running) {
    if (BuildingFactory* factory = FactoryOf(world)) {
      const auto& slots = g.buildingSlots();
      // The game data tells that a bridge is running but is not asked where, so the slots are
      // searched for its site.
      for (int s = 0; s < static_cast<int>(slots.size()); ++s) {
        EmptyBuilding* site = factory->SiteAt(s);
        if (site && site->state() == SessionBlockState::running && site->adReady) {
          PlanBridgeVideo(s);
          return;
        }
      }
    }
  }
  // Looks again after 15 frames; weighing the offers estimates the market's income once per offer,
  // too much to repeat each frame.
  _plan.push_back(Wait(15));
}

// Picks in three stages: a workshop or bridge the balance can pay, then a boat that is short and
// pays back fast, then the best gain per price. The result may cost more than the balance; Decide
// compares the two. Report calls this as well, so it must not change anything.
std::optional<MarketBot::Choice> MarketBot::BestChoice(engine::World& world) const {
  PseudoCash income;
  // Stays negative when Offers has no market to look at. That is below the shortcut ratio, but the
  // list is then empty and nothing is picked.
  float supplierRatio = -1.0f;
  std::vector<Choice> offers = Offers(world, income, supplierRatio);
  if (std::getenv("BAZAAR_BOT_OFFERS"))  // development: every offer with its numbers
    for (const Choice& c : offers)
      std::printf("  offer %s: price %s gain %s\n", c.Describe().c_str(), c.offer.price.ToString().c_str(),
                  c.offer.gain.ToString().c_str());
  // The next workshop, or the bridge before it, as soon as the balance pays for it: the estimate may
  // rank it low (a longer round for the boat), yet a new workshop is what a player saves for.
  const PseudoCash& balance = Root()->gameData()->balance();
  for (const Choice& c : offers)
    if ((c.kind == Choice::newWorkshop || c.kind == Choice::bridge) && c.price <= balance) return c;
  // A boat that falls short of the workshops and pays back within seconds is upgraded at once, as the
  // balancing simulator does.
  if (supplierRatio < SupplierShortcutRatio)
    for (const Choice& c : offers)
      if (c.kind == Choice::supplierLevel && c.offer.gain.Sign() > 0 &&
          c.price <= income * SupplierShortcutPayback)
        return c;
  // Filled in the order of `offers`, so the index BestOffer returns fits both lists.
  std::vector<Offer> ranked;
  ranked.reserve(offers.size());
  for (const Choice& c : offers)
    ranked.push_back(c.offer);
  // Within reach: what the balance pays now, or the estimate's income earns back soon.
  const PseudoCash payback = income * PaybackLimitSeconds;
  // An income of 50 a second gives a payback limit of 5000. With a balance of 1000, an offer at
  // 4000 can win and is then saved for; with a balance of 20000, offers up to 20000 compete.
  const std::optional<std::size_t> best = BestOffer(ranked, balance > payback ? balance : payback);
  if (!best) return std::nullopt;
  return offers[*best];
}

// Lists what could be bought next, affordable or not, with the price of one step and the change in
// estimated idle income it would bring. The estimates run on copies, so the game's own slots stay
// as they are. `income` and `supplierRatio` are results too; they are left untouched when the root
// or the factory is missing.
std::vector<MarketBot::Choice> MarketBot::Offers(engine::World& world, PseudoCash& income,
                                                 float& supplierRatio) const {
  std::vector<Choice> out;
  GlobalState* root = Root();
  BuildingFactory* factory = FactoryOf(world);
  if (!root || !factory) return out;
  GameData& g = *root->gameData();
  const std::vector<BuildingData>& slots = g.buildingSlots();
  const Balancing::Supplier::Parameters boat = root->SupplierParameters();
  const float path = root->ComputeSupplierPathLength();
  const VariantFlags flags =
      VariantManager::Instance() ? VariantManager::Instance()->flags() : VariantFlags{};
  // One function for the income after each purchase, with the same flags and switches as the
  // estimate of the present state. The gains are differences between the two, so a setting that
  // differed would show up as a false gain.
  auto estimate = [&flags](const std::vector<BuildingData>& s, const Balancing::Supplier::Parameters& p,
                           float length) {
    return Balancing::General::EstimateIdleRevenue(s, p, length, false, false, flags).moneyPerSecond;
  };
  const IdleRevenueEstimate current =
      Balancing::General::EstimateIdleRevenue(slots, boat, path, false, false, flags);
  const PseudoCash& now = current.moneyPerSecond;
  income = now;
  supplierRatio = current.supplierRatio;
  // A working copy: one slot is raised, the income estimated, and the slot put back.
  std::vector<BuildingData> scratch = slots;

  // The panel of each workshop: the workshop's kinds of the table (its figures and the seller level).
  auto* info = DialogsOf(world)->buildingInfo;
  const auto figures = model::WorkshopFigureRows();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (!IsWorkshop(slots[i])) continue;
    Building* b = factory->WorkshopAt(static_cast<int>(i));
    if (!b) continue;
    const int slot = static_cast<int>(i);
    for (const model::UpgradeKindRow& row : model::UpgradeKindRows()) {
      if (row.target != model::UpgradeTarget::workshop) continue;
      // The distance from the first figure row is the number of the panel's button, which works
      // only while both row lists look into the same array. The combined row has no such button,
      // gets -1 and skips the lock check.
      const int attribute = row.combined ? -1 : static_cast<int>(&row - figures.data());
      if (attribute >= 0 && info && info->attributeLocked(static_cast<BuildingInfo::Attribute>(attribute)))
        continue;
      const model::Quote quote = b->QueryUpgrade(row);
      // Other refusals stay in the list: an upgrade that cannot be bought yet is still ranked, as
      // something to save for.
      if (quote.refusal == model::Refusal::atCap || quote.refusal == model::Refusal::noSuchSlot) continue;
      model::Raise(row, scratch[i], 1);
      Choice c;
      c.kind = row.combined ? Choice::sellerLevel : Choice::attributeUpgrade;
      c.slot = slot;
      // The seller level stores 0 here; PlanPurchase tells it apart by its kind.
      c.attribute = std::max(attribute, 0);
      c.row = &row;
      c.price = quote.price;
      c.offer = {quote.price, estimate(scratch, boat, path) - now};
      // Without this the next row's gain would include the level just tried.
      scratch[i] = slots[i];
      out.push_back(std::move(c));
    }
  }

  // The boat (combined levels; the variant with four separate supplier upgrades is not played).
  const bool advanced =
      VariantManager::Instance() && VariantManager::Instance()->hasAdvancedSupplierUpgrades();
  if (Pier* pier = world.FindObjectOfType<Pier>(true); pier && !advanced) {
    const model::UpgradeKindRow& row = model::CombinedRow(model::UpgradeTarget::boat);
    model::BoatLevels ahead = model::BoatLevels::Of(g);
    model::Raise(row, ahead, 1);
    Choice c;
    c.kind = Choice::supplierLevel;
    c.row = &row;
    c.price = pier->QueryUpgrade(row).price;
    c.offer = {c.price, estimate(slots, ahead.Parameters(false), path) - now};
    out.push_back(std::move(c));
  }

  // The construction site in the first free slot: the workshop, or first its bridge.
  for (int s = 0; s < static_cast<int>(slots.size()) && s < MaxWorkshops; ++s) {
    if (IsWorkshop(slots[static_cast<std::size_t>(s)])) continue;
    EmptyBuilding* site = factory->SiteAt(s);
    if (!site) break;
    // Imagines a level 1 workshop in this slot and a free slot added at the end. The boat's path
    // is measured on that longer list, so a longer round counts against the gain.
    scratch = slots;
    scratch[static_cast<std::size_t>(s)] =
        BuildingData(s, factory->types().GetInfo(s).type(), 1, BuildingLevel{1, 1, 1, 1, 1}, 0, 0);
    scratch.emplace_back(s + 1, BuildingType::none, 0, BuildingLevel{}, 0, 0);
    const PseudoCash gain =
        estimate(scratch, boat, root->Geometry().ComputeSupplierPathLength(scratch)) - now;
    const SessionBlockState state = site->state();
    // Nothing bars the slot, or its bridge is ready: the workshop itself can be bought. While a
    // bridge is running neither branch applies, and the slot gives no offer.
    if (state == SessionBlockState::none || state == SessionBlockState::finished) {
      Choice c;
      c.kind = Choice::newWorkshop;
      c.slot = s;
      c.price = site->buildCosts();
      c.offer = {c.price, gain};
      out.push_back(std::move(c));
    } else if (state == SessionBlockState::notStarted) {
      if (const auto* block = Balancing::General::SessionBlockAfter(s - 1)) {
        Choice c;
        c.kind = Choice::bridge;
        c.slot = s;
        c.price = block->buildCost;
        // Ranked by the full cost of getting the income: a bridge at 2000 before a workshop at
        // 3000 ranks with 5000, while the balance is compared with the 2000 in `price`.
        c.offer = {block->buildCost + site->buildCosts(), gain};
        out.push_back(std::move(c));
      }
    }
    break;  // only the first free slot has a site
  }
  return out;
}

// Adds up the coins that are shown; a hidden coin's amount is left out, since the bot could not
// tap it. Zero when there is no market.
PseudoCash MarketBot::CoinsTotal(engine::World& world) const {
  PseudoCash total;
  GlobalState* root = Root();
  BuildingFactory* factory = FactoryOf(world);
  if (!root || !factory) return total;
  for (std::size_t i = 0; i < root->gameData()->buildingSlots().size(); ++i) {
    Building* b = factory->WorkshopAt(static_cast<int>(i));
    if (auto* coin = b ? dynamic_cast<MoneyCoin*>(b->moneyCoin) : nullptr; coin && coin->shown())
      total = total + coin->amount();
  }
  return total;
}

// ---- pause, checks and figures ----

void MarketBot::Pause(engine::World& world) {
  GlobalState* root = Root();
  // Leaving the app: the pause sequence saves both files before it returns.
  world.SetApplicationPaused(true);
  ++_counts.pauses;
  // Checked between leaving and coming back, while the live data is still what was saved. Coming
  // back pays idle cash, and the two would no longer agree.
  const std::string problem = CheckSavedGame(_options.dataDirectory, *root->gameData());
  ++_counts.savesChecked;
  if (!problem.empty()) {
    // Brought back before failing, so the run does not end with the world still paused.
    world.SetApplicationPaused(false);
    Fail("after pause " + std::to_string(_counts.pauses) + " at " + Clock(PlayedSeconds(world)) + ": " +
         problem);
    return;
  }
  // Goes round the list: with times of 2, 10 and 60 minutes, the fourth pause takes 2 again. An
  // empty list means no time away.
  const double away = _settings.awayMinutes.empty()
                          ? 0.0
                          : _settings.awayMinutes[_awayIndex++ % _settings.awayMinutes.size()] * 60.0;
  // Only the wall clock moves, and it has to do so before the return, or the game would see no
  // time away. The bot's own timers run on the game clock and are not affected.
  _options.wallClock->AdvanceSeconds(away);
  _awaySeconds += away;
  // Back: idle cash is paid now (with its dialog after five minutes or more).
  world.SetApplicationPaused(false);
  // Gives the game a few frames, in which the idle cash dialog can open, before the next decision.
  _plan.push_back(Wait(5));
}

// Ends the run in two cases: the best offer could be paid for all of stuckMinutes without being
// bought, or the market's worth has not risen for as long. Both are measured in game time.
void MarketBot::CheckProgress(engine::World& world) {
  GlobalState* root = Root();
  const GameData& g = *root->gameData();
  const double now = PlayedSeconds(world);
  const double limit = _settings.stuckMinutes * 60.0;
  // A negative value means that no affordable offer is waiting.
  if (_affordableSince >= 0 && now - _affordableSince > limit) {
    Fail("stuck: the best offer has been affordable for " + Clock(now - _affordableSince) +
         " without being bought (last failed step: \"" + _lastFailedStep + "\")");
    return;
  }
  // Coins are summed only now and then: their total walks the workshops.
  if (_frames % 30 != 0) return;
  const PseudoCash worth = g.balance() + CoinsTotal(world);
  // A market without workshops cannot earn, so its time without income does not count.
  if (worth > _lastWorth || WorkshopCount(g) == 0) {
    _lastEarnedAt = now;
  } else if (now - _lastEarnedAt > limit) {
    Fail("stuck: the market has earned nothing for " + Clock(now - _lastEarnedAt));
    return;
  }
  // Taken over even when it fell. After a purchase takes the worth from 1000 to 200, a rise to 210
  // has to count as earning; measured against 1000 it would look like a standstill.
  _lastWorth = worth;
}

void MarketBot::Report(engine::World& world) {
  GlobalState* root = Root();
  if (!root || !root->gameData()) return;
  const GameData& g = *root->gameData();
  const RunFigures f = MeasureRun(_options.dataDirectory);
  std::string next = "nothing";
  // Asks the same choice as Decide, so the line names what the bot would go for now, whether or
  // not it can pay.
  if (const std::optional<Choice> best = BestChoice(world))
    next = best->Describe() + " for " + best->price.ToPseudoCashString();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - _wallStart).count();
  char line[1024];
  std::snprintf(
      line, sizeof line,
      "[market bot] %s played (+%s away), frame %lld, wall %.0f s: balance %s, %d workshops, %d bridges%s, "
      "supplier %d, idle %s/s, next %s; rss %s, heap %s; telemetry %s, %lld rows, %lld pictures",
      Clock(PlayedSeconds(world)).c_str(), Clock(_awaySeconds).c_str(), static_cast<long long>(_frames), wall,
      g.balance().ToPseudoCashString().c_str(), WorkshopCount(g), BridgesCrossed(g),
      BridgeState(g.sessionBlockState), static_cast<int>(g.supplierUpgradeLevel()),
      g.idleBalance().ToPseudoCashString().c_str(), next.c_str(), Megabytes(f.residentBytes).c_str(),
      Megabytes(f.heapInUseBytes).c_str(), Megabytes(f.telemetryBytes).c_str(),
      static_cast<long long>(f.telemetryRows), static_cast<long long>(f.screenshotFiles));
  _reports.emplace_back(line);
  std::printf("%s\n", line);
  std::fflush(stdout);
}

// ---- plans ----

void MarketBot::PlanCloseDialog(ModalDialog& dialog) {
  // A dialog may be destroyed as it closes; the handle then gives null, which the wait below takes
  // as closed.
  const engine::Handle<ModalDialog> handle(dialog);
  // Counts attempts: if the dialog does not close, the wait times out and the next decision plans
  // and counts it again.
  ++_counts.dialogsClosed;
  if (TrackedButton* close = CloseControl(dialog)) {
    const engine::Handle<TrackedButton> button(*close);
    _plan.push_back(TapButton("tap the close control of " + dialog.gameObject().name(),
                              [button] { return button.Get(); }));
  } else if (engine::Input* input = engine::Input::Instance()) {
    // No close control: the back key (Esc) closes the top dialog.
    input->PressKey(engine::Input::KeyBack);
  }
  _plan.push_back(Await("close " + dialog.gameObject().name(), [handle] {
    ModalDialog* d = handle.Get();
    return !d || !d->isShown();
  }));
}

void MarketBot::PlanIdleCollect(IdleModal& dialog) {
  GlobalState* root = Root();
  IdleModal* idle = &dialog;
  const engine::Handle<IdleModal> handle(*idle);
  // Every other dialog the video that doubles it, as long as one is ready.
  const bool video =
      (_idleDialogsWithVideo++ % 2) == 1 && idle->adButton.button && idle->adButton.button->interactable();
  // The counter runs 0, 1, 2, 3 over the planned collections, so the second and fourth go for the
  // video. When its button is missing or cannot be pressed, the plain one is used.
  TrackedButton* button = video ? idle->adButton.button : idle->collectButton.button;
  if (!button) return;
  const engine::Handle<TrackedButton> b(*button);
  const PseudoCash before = root->gameData()->balance();
  _plan.push_back(
      TapButton(video ? "tap Collect 2x on the idle cash dialog" : "tap Collect on the idle cash dialog",
                [b] { return b.Get(); }));
  _plan.push_back(Await(
      "the idle cash dialog to pay and close",
      [this, handle, before] {
        IdleModal* d = handle.Get();
        if (d && d->isShown()) return false;
        // The dialog counts only when the balance grew, but its closing is progress either way.
        if (Root()->gameData()->balance() > before) ++_counts.idleDialogs;
        Progressed();
        return true;
      },
      150));
}

// Queues three steps per coin that holds money: bring it into view, tap it, wait until it is gone.
// Returns false when no coin was queued, so that Decide goes on to the purchases. The coins share
// one plan, and one that cannot be reached drops those after it.
bool MarketBot::PlanCoins(engine::World& world) {
  GlobalState* root = Root();
  BuildingFactory* factory = FactoryOf(world);
  if (!factory) return false;
  bool any = false;
  for (std::size_t i = 0; i < root->gameData()->buildingSlots().size(); ++i) {
    Building* b = factory->WorkshopAt(static_cast<int>(i));
    auto* coin = b ? dynamic_cast<MoneyCoin*>(b->moneyCoin) : nullptr;
    if (!coin || !coin->shown() || coin->amount().Sign() <= 0 || !coin->visual) continue;
    const engine::Handle<MoneyCoin> handle(*coin);
    // Looked up anew by each step. Once the coin is hidden it gives null, and the step that asked
    // fails instead of tapping an empty spot.
    auto visual = [handle]() -> engine::GameObject* {
      MoneyCoin* c = handle.Get();
      return c && c->shown() ? c->visual : nullptr;
    };
    const std::string what = "the coin of workshop " + std::to_string(i);
    _plan.push_back(Reach(what, visual));
    _plan.push_back(TapObject(what, visual));
    _plan.push_back(Await(
        what + " to be collected",
        [this, handle] {
          MoneyCoin* c = handle.Get();
          // Hidden, emptied or destroyed all count as collected.
          if (c && c->shown() && c->amount().Sign() > 0) return false;
          ++_counts.coinsCollected;
          Progressed();
          return true;
        },
        30));
    any = true;
  }
  return any;
}

// The plans share one shape: bring the object into view, tap it, wait for what it opens, tap the
// buy button, and wait until the game data shows the change. That last wait is what counts as a
// purchase; a tap that bought nothing times out and fails the plan. When something needed is
// missing, no step is queued.
void MarketBot::PlanPurchase(engine::World& world, const Choice& choice) {
  GlobalState* root = Root();
  BuildingFactory* factory = FactoryOf(world);
  if (!factory) return;
  const int slot = choice.slot;
  const std::string what = choice.Describe();

  switch (choice.kind) {
    case Choice::attributeUpgrade:
    case Choice::sellerLevel: {
      Building* b = factory->WorkshopAt(slot);
      auto* info = DialogsOf(world)->buildingInfo;
      if (!b || !b->sellerLevelButton || !info) return;
      const engine::Handle<engine::GameObject> sign(*b->sellerLevelButton);
      const engine::Handle<BuildingInfo> panel(*info);
      _plan.push_back(
          Reach("the seller sign of workshop " + std::to_string(slot), [sign] { return sign.Get(); }));
      _plan.push_back(
          TapObject("the seller sign of workshop " + std::to_string(slot), [sign] { return sign.Get(); }));
      _plan.push_back(Await("the panel of workshop " + std::to_string(slot), [panel, slot] {
        BuildingInfo* p = panel.Get();
        // The same panel serves all workshops, so being shown is not enough: still showing another
        // slot, it would sell the upgrade for the wrong one.
        return p && p->isShown() && p->building() && p->building()->slot() == slot;
      }));
      const int attribute = choice.kind == Choice::sellerLevel ? -1 : choice.attribute;
      // Read while planning, before a tap can change it. Both kinds of upgrade are recognised by a
      // rise of this one number.
      const int levelBefore = root->gameData()->buildingSlots()[static_cast<std::size_t>(slot)].upgradeLevel;
      _plan.push_back(TapButton("buy the " + what, [panel, attribute]() -> TrackedButton* {
        BuildingInfo* p = panel.Get();
        if (!p || !p->isShown()) return nullptr;
        // The offer was priced for one level. With another bulk amount set the button is withheld,
        // and the step waits until it times out rather than buy several levels.
        if (attribute < 0) return p->bulkUpgradesAmount() == 1 ? p->upgradeButton.button : nullptr;
        return p->upgradeButtons[static_cast<std::size_t>(attribute)].button;
      }));
      _plan.push_back(Await("the " + what + " to rise", [this, slot, levelBefore] {
        const auto& slots = Root()->gameData()->buildingSlots();
        if (slots[static_cast<std::size_t>(slot)].upgradeLevel <= levelBefore) return false;
        ++_counts.upgrades;
        Progressed();
        return true;
      }));
      _plan.push_back(
          TapButton("close the panel of workshop " + std::to_string(slot), [panel]() -> TrackedButton* {
            // Prefers the panel's own close button and falls back to the cross of its frame.
            BuildingInfo* p = panel.Get();
            return p && p->isShown() ? (p->closeButton ? p->closeButton : CloseControl(*p)) : nullptr;
          }));
      _plan.push_back(Await("the panel of workshop " + std::to_string(slot) + " to close", [panel] {
        BuildingInfo* p = panel.Get();
        return !p || !p->isShown();
      }));
      _plan.push_back(Wait(6));  // the HUD comes back before the next tap
      return;
    }
    case Choice::supplierLevel: {
      Pier* pier = world.FindObjectOfType<Pier>(true);
      auto* info = DialogsOf(world)->supplierInfo;
      if (!pier || !info) return;
      const engine::Handle<engine::GameObject> warehouse(pier->gameObject());
      const engine::Handle<SupplierInfo> panel(*info);
      // Compared again after the tap, as with the workshops' level above.
      const std::int32_t levelBefore = root->gameData()->supplierUpgradeLevel();
      _plan.push_back(Reach("the warehouse at the pier", [warehouse] { return warehouse.Get(); }));
      _plan.push_back(TapObject("the warehouse at the pier", [warehouse] { return warehouse.Get(); }));
      _plan.push_back(Await("the supplier panel", [panel] {
        SupplierInfo* p = panel.Get();
        return p && p->isShown();
      }));
      _plan.push_back(TapButton("buy the supplier level", [panel]() -> TrackedButton* {
        SupplierInfo* p = panel.Get();
        return p && p->isShown() && p->bulkUpgradesAmount() == 1 ? p->upgradeButton.button : nullptr;
      }));
      _plan.push_back(Await("the supplier level to rise", [this, levelBefore] {
        if (Root()->gameData()->supplierUpgradeLevel() <= levelBefore) return false;
        ++_counts.supplierUpgrades;
        Progressed();
        return true;
      }));
      _plan.push_back(TapButton("close the supplier panel", [panel]() -> TrackedButton* {
        SupplierInfo* p = panel.Get();
        return p && p->isShown() ? CloseControl(*p) : nullptr;
      }));
      _plan.push_back(Await("the supplier panel to close", [panel] {
        SupplierInfo* p = panel.Get();
        return !p || !p->isShown();
      }));
      return;
    }
    case Choice::newWorkshop: {
      EmptyBuilding* site = factory->SiteAt(slot);
      auto* inventory = DialogsOf(world)->inventory;
      if (!site || !site->buildCostsButton || !inventory) return;
      const engine::Handle<engine::GameObject> build(site->buildCostsButton->gameObject());
      const engine::Handle<Inventory> dialog(*inventory);
      _plan.push_back(
          Reach("the build button of slot " + std::to_string(slot), [build] { return build.Get(); }));
      _plan.push_back(
          TapObject("the build button of slot " + std::to_string(slot), [build] { return build.Get(); }));
      _plan.push_back(Await("the new-workshop dialog", [dialog] {
        Inventory* d = dialog.Get();
        return d && d->isShown();
      }));
      _plan.push_back(TapButton("buy the " + what, [dialog]() -> TrackedButton* {
        Inventory* d = dialog.Get();
        return d && d->isShown() ? d->buyButton.button : nullptr;
      }));
      // The slot itself is watched, not the dialog. The plan has no closing step: a dialog still
      // open afterwards is closed by the next decision.
      _plan.push_back(Await("the " + what + " to be built", [this, slot] {
        const auto& slots = Root()->gameData()->buildingSlots();
        if (!IsWorkshop(slots[static_cast<std::size_t>(slot)])) return false;
        ++_counts.workshopsBuilt;
        Progressed();
        return true;
      }));
      return;
    }
    case Choice::bridge: {
      EmptyBuilding* site = factory->SiteAt(slot);
      if (!site || !site->sessionBlockStartButton) return;
      const engine::Handle<engine::GameObject> start(site->sessionBlockStartButton->gameObject());
      const engine::Handle<EmptyBuilding> handle(*site);
      _plan.push_back(
          Reach("the bridge button before slot " + std::to_string(slot), [start] { return start.Get(); }));
      _plan.push_back(TapObject("the bridge button before slot " + std::to_string(slot),
                                [start] { return start.Get(); }));
      _plan.push_back(Await("the bridge before slot " + std::to_string(slot) + " to start", [this, handle] {
        EmptyBuilding* s = handle.Get();
        // A site that has gone counts as not started, so the step runs into its timeout instead of
        // reporting a bridge.
        if (!s || s->state() != SessionBlockState::running) return false;
        ++_counts.bridgesStarted;
        Progressed();
        return true;
      }));
      return;
    }
  }
}

// Gets the world from the root, as it is handed only the slot. The plan ends when the game marks
// the video as watched, not when the button has been tapped.
void MarketBot::PlanBridgeVideo(int slot) {
  BuildingFactory* factory = nullptr;
  if (GlobalState* root = Root()) factory = FactoryOf(root->world());
  EmptyBuilding* site = factory ? factory->SiteAt(slot) : nullptr;
  if (!site || !site->adButton) return;
  const engine::Handle<engine::GameObject> ad(site->adButton->gameObject());
  const std::string what = "the video button of the bridge before slot " + std::to_string(slot);
  _plan.push_back(Reach(what, [ad] { return ad.Get(); }));
  _plan.push_back(TapObject(what, [ad] { return ad.Get(); }));
  _plan.push_back(Await(
      "the bridge video to be watched",
      [this] {
        // Decide tests the same flag, so a watched video is not planned again.
        if (!Root()->gameData()->hasWatchedSessionBlockerAd) return false;
        ++_counts.bridgeVideos;
        Progressed();
        return true;
      },
      150));
}

// ---- steps ----

MarketBot::Step MarketBot::Wait(int frames) {
  // The step itself never reports done; the last argument turns its timeout into a normal end.
  return Step{"wait", [](engine::World&, TapDriver&) { return StepResult::wait; }, frames, 0, true};
}

// Runs `done` once a frame. The step leaves the plan as soon as it gives true, so conditions that
// also count a success do so once per plan.
MarketBot::Step MarketBot::Await(std::string what, std::function<bool()> done, int maxFrames) {
  return Step{std::move(what),
              [done = std::move(done)](engine::World&, TapDriver&) {
                return done() ? StepResult::done : StepResult::wait;
              },
              maxFrames, 0};
}

namespace {

// A point of the object's tap box that a finger can tap now: on the screen, not under the interface,
// and the first thing a tap there reaches (the middle first, then points around it). `why` says what
// was in the way when there is none.
std::optional<engine::Vector2> ReachablePoint(const engine::World& world, const engine::GameObject& o,
                                              std::string& why) {
  const engine::Input* input = engine::Input::Instance();
  const auto* touch = world.FindObjectOfType<GlobalTouchHandler>();
  if (!input || !touch) {
    why = "no touch input";
    return std::nullopt;
  }
  // Without a tap box both corners are the object's position, and the points below all fall on it.
  engine::Vector2 min = o.position().xy(), max = min;
  if (const auto* box = o.GetComponent<engine::BoxCollider2D>()) {
    const engine::Box2D b = box->worldBox();
    min = b.min;
    max = b.max;
  }
  static constexpr float Fractions[][2] = {{0.5f, 0.5f},   {0.5f, 0.25f},  {0.5f, 0.75f}, {0.25f, 0.5f},
                                           {0.75f, 0.5f},  {0.5f, 0.1f},   {0.5f, 0.9f},  {0.25f, 0.25f},
                                           {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
  why = "off the screen";
  for (const auto& f : Fractions) {
    // For a box from (10, 2) to (14, 6), the fractions 0.25 and 0.75 give the point (11, 5).
    const engine::Vector2 p{min.x + (max.x - min.x) * f[0], min.y + (max.y - min.y) * f[1]};
    const auto screen = TapDriver::WorldToScreen(world, p);
    // Skipped without touching `why`, so the reason left at the end comes from the last point that
    // was on the screen, if there was one.
    if (!screen) continue;
    if (input->IsPointOverInterface(*screen)) {
      why = "under the interface";
      continue;
    }
    const engine::GameObject* hit = touch->TargetAt(p);
    // The target may lie below the object that takes the tap, so a hit on one of its parents is as
    // good as a hit on itself. A hit on one of its children is not.
    if (Within(&o, hit)) return p;
    why = hit ? "a tap there reaches " + hit->name() : "a tap there reaches nothing";
  }
  return std::nullopt;
}

}  // namespace

MarketBot::Step MarketBot::Reach(std::string what, std::function<engine::GameObject*()> target) {
  // Brings the object where a finger can tap it, scrolling the market as the wheel and the arrow keys
  // do, and keeps the point for the tap that follows.
  return Step{"bring " + what + " into view",
              [this, target = std::move(target)](engine::World& world, TapDriver&) {
                engine::GameObject* o = target();
                // A missing or inactive object fails at once; TapButton, in contrast, waits for
                // its button to appear.
                if (!o || !o->activeInHierarchy()) return StepResult::failed;
                MainCamera* camera = MainCamera::Instance();
                if (!camera) return StepResult::failed;
                // A finger taps a market at rest: one still scrolling would carry the point away between
                // the finger's down and up.
                if (camera->scrollingToTarget() || camera->panning() ||
                    std::abs(camera->scrollVelocity()) > camera->velocityThreshold) {
                  return StepResult::wait;
                }
                std::string why;
                if (const auto p = ReachablePoint(world, *o, why)) {
                  // Handed to the TapObject step, which has to come next in the plan: another
                  // Reach in between would overwrite it.
                  _reachPoint = *p;
                  return StepResult::done;
                }
                if (_scrollAsked) {
                  _why = why;  // scrolled there, and still out of reach
                  return StepResult::failed;
                }
                // One scroll per step. The step waits until the camera is at rest and looks again;
                // a second miss fails the plan, since scrolling to the same height once more would
                // change nothing.
                _scrollAsked = true;
                // Only the height is scrolled to; a target off to the side is not brought in.
                camera->ScrollTo(TapPoint(*o).y);
                return StepResult::wait;
              },
              150, 0};
}

MarketBot::Step MarketBot::TapObject(std::string what, std::function<engine::GameObject*()> target) {
  return Step{"tap " + what,
              [this, target = std::move(target)](engine::World& world, TapDriver& taps) {
                engine::GameObject* o = target();
                if (!o || !o->activeInHierarchy() || !_reachPoint) return StepResult::failed;
                const engine::Vector2 p = *_reachPoint;
                // Used up before the checks that can still fail, so a later tap cannot take a
                // point found for another object.
                _reachPoint.reset();
                // Looked at once more just before the finger goes down: the interface may have come back
                // over the point (the HUD after a panel closed).
                std::string why;
                const auto again = ReachablePoint(world, *o, why);
                if (!again) {
                  _why = why;
                  return StepResult::failed;
                }
                // Taps the point found just now: if the object has moved since Reach, or its
                // middle is covered, that differs from the stored one.
                return taps.TapWorld(world, *again == p ? p : *again) ? StepResult::done : StepResult::failed;
              },
              10, 0};
}

// A button that is missing, hidden or covered makes the step wait, up to 60 frames, because panels
// need time to open. Lookups that return null on purpose, as for a wrong bulk amount, end in the
// same timeout.
MarketBot::Step MarketBot::TapButton(std::string what, std::function<TrackedButton*()> button) {
  // Taps an interface button once it is shown and nothing lies over its middle.
  return Step{std::move(what),
              [button = std::move(button)](engine::World& world, TapDriver& taps) {
                TrackedButton* b = button();
                if (!b || !b->gameObject().activeInHierarchy()) return StepResult::wait;
                const auto screen = TapDriver::ElementToScreen(world, *b);
                const engine::Canvas* canvas = engine::Canvas::Of(b->gameObject());
                if (!screen || !canvas) return StepResult::wait;
                const engine::Graphic* hit = canvas->Raycast(*screen);
                // The topmost graphic may be a part of the button, such as its label, so one below
                // the button counts too. Something else on top, such as a dialog still closing,
                // would take the tap.
                if (!hit || !Within(&hit->gameObject(), &b->gameObject())) return StepResult::wait;
                return taps.TapElement(world, *b) ? StepResult::done : StepResult::wait;
              },
              60, 0};
}

}  // namespace autoplay
