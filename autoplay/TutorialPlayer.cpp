/*
 * Plays the tutorial by sending one gesture at a time through the TapDriver. BeforeFrame copies
 * the clock, the tutorial's state and both fingertips into members, decides whether the run is
 * over, files picture requests, and only then lets Act choose a gesture. Act tries an open story
 * first, then what the state needs by itself, then the pointing hand. The gesture helpers share
 * one contract: true means this turn is used up, which starts the TapGapFrames pause, and false
 * lets the caller try its next idea.
 */
#include "autoplay/TutorialPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "autoplay/TapDriver.h"
#include "economy/VariantManager.h"
#include "guidance/StoryTeller.h"
#include "guidance/Tutorial.h"
#include "guidance/TutorialFinger.h"
#include "market/Building.h"
#include "market/EmptyBuilding.h"
#include "market/MoneyCoin.h"
#include "market/Pier.h"
#include "market/WorldButton.h"
#include "model/RootModel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/RectTransform.h"
#include "state/DialogRequests.h"
#include "state/GameData.h"
#include "state/GlobalState.h"
#include "ui/BuildingInfo.h"
#include "ui/Inventory.h"
#include "ui/LoadingScreen.h"
#include "ui/ModalDialog.h"
#include "ui/ModalStack.h"
#include "ui/SupplierInfo.h"
#include "ui/TrackedButton.h"

namespace autoplay {

namespace {

using S = TutorialState;

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", s);
  return text;
}

std::string Point(engine::Vector2 p) {
  char text[48];
  std::snprintf(text, sizeof text, "(%.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y));
  return text;
}

// Depth-first search below `o` by exact name; `o` itself is not compared. An inactive child is
// skipped with its whole subtree, so a button on a hidden page is not returned even if its own
// flag is active.
engine::GameObject* FindDescendant(engine::GameObject& o, const std::string& name) {
  for (engine::GameObject* child : o.children()) {
    if (!child->activeSelf()) continue;
    if (child->name() == name) return child;
    if (engine::GameObject* found = FindDescendant(*child, name)) return found;
  }
  return nullptr;
}

// A missing stack counts as no open dialog, so callers need no null check of their own.
bool DialogOpen() {
  const ModalStack* stack = ModalStack::Instance();
  return stack && !stack->empty();
}

}  // namespace

TutorialPlayer::TutorialPlayer(AutoplayOptions options) : _options(std::move(options)) {}

// Records the verdict. `finished` becomes the exit status, and `_over` makes BeforeFrame and
// TimeUp return early, so the first verdict stands.
void TutorialPlayer::Stop(bool finished, std::string summary) {
  _over = true;
  _finished = finished;
  _summary = std::move(summary);
}

// Both tips are listed when both exist. With neither, a nonzero step means the hand has a target
// that is not on show, while step 0 means no hand is wanted.
std::string TutorialPlayer::HandText() const {
  std::string text = "hand step " + std::to_string(_pointerStep);
  if (_sceneTip) text += " at world " + Point(*_sceneTip);
  if (_canvasTip) text += " at canvas " + Point(*_canvasTip);
  if (!_sceneTip && !_canvasTip) text += _pointerStep ? " (its target is not shown)" : " (hidden)";
  return text;
}

// Has no effect once a verdict stands, so a finished run cannot turn into a timeout.
void TutorialPlayer::TimeUp(engine::World&) {
  if (_over) return;
  Stop(false, "tutorial not finished: the time ran out after " + Seconds(_options.minutes) +
                  " min of game time in state " + TutorialStateName(_state) + " (" + HandText() + ")");
}

// The stage is padded to two digits so that picture names sort in playing order: stage 7 gives
// "07-", stage 12 gives "12-".
std::string TutorialPlayer::Prefix() const {
  std::string prefix = _stage < 10 ? "0" : "";
  prefix += std::to_string(_stage);
  prefix += "-";
  prefix += TutorialStateName(_state);
  return prefix;
}

// Hands the request out once: the swap leaves `_shotRequest` empty, which also lets BeforeFrame go
// on with gestures.
std::string TutorialPlayer::TakeShotRequest() {
  std::string r;
  r.swap(_shotRequest);
  return r;
}

// Starts a new stage when the state differs from the last one. The `_sawTutorial` test lets the
// very first call through even if the tutorial starts in the state that `_state` already holds.
// Restarting `_stateSince` resets the stuck timer, and clearing both flags allows new pictures.
void TutorialPlayer::NoteState(engine::World& world, TutorialState state) {
  if (_sawTutorial && state == _state) return;
  _sawTutorial = true;
  _state = state;
  _stateSince = _now;
  ++_stage;
  _storyShot = _handShot = false;
  engine::Log::Info("autoplay: tutorial state " + TutorialStateName(state) + " at frame " +
                    std::to_string(world.clock().frameCount()) + " (" + Seconds(_now) + " s)");
}

// The search through the world runs only while the handle gives null; afterwards the kept root is
// returned.
GlobalState* TutorialPlayer::Root(engine::World& world) {
  if (!_root.Get()) _root = engine::Handle<GlobalState>::From(world.FindObjectOfType<GlobalState>());
  return _root.Get();
}

void TutorialPlayer::BeforeFrame(engine::World& world, TapDriver& taps) {
  ++_frames;
  // One time stamp serves the whole frame, so all timers below compare against the same moment.
  _now = world.clock().time().seconds;
  if (_over) return;
  GlobalState* root = Root(world);
  if (!root) return;  // the start scene, or the market still loading
  // Negative means not seen yet; the first frame with a root starts the grace period used below.
  if (_marketSince < 0) _marketSince = _now;
  auto* tutorial = dynamic_cast<Tutorial*>(root->tutorial);
  if (!tutorial) {
    // A tutorial that is gone after reaching its last state counts as success. Otherwise its
    // absence is tolerated for 10 seconds after the market appeared before the run is given up.
    if (_sawTutorial && _state == S::finished) return Stop(true, "tutorial finished");
    if (_now - _marketSince > 10.0)
      Stop(false, _sawTutorial ? "the tutorial left the scene in state " + TutorialStateName(_state)
                               : "the market has no tutorial (a run with --no-tutorial?)");
    return;
  }
  NoteState(world, tutorial->state());
  _pointerStep = tutorial->pointerStep();
  // Both tips are read anew here, and a missing finger gives nullopt, so Act does not tap at a
  // place remembered from an earlier frame.
  _sceneTip = tutorial->sceneFinger ? tutorial->sceneFinger->tip() : std::nullopt;
  _canvasTip = tutorial->canvasFinger ? tutorial->canvasFinger->tip() : std::nullopt;

  if (_state == S::finished) {
    // The dialogs closed, a moment for the frame to settle, its picture, then the end (the world saves).
    if (!taps.idle()) return;
    if (DialogOpen()) {
      // Counts the pause down, or closes the top dialog when the pause is over. A failed close
      // leaves `_gap` at 0, so it is tried again on the next idle frame.
      if (_gap > 0 || CloseTopDialog(world, taps)) _gap = _gap > 0 ? _gap - 1 : TapGapFrames;
      // Moving the time stamp along makes the one second below count from the last frame that had
      // a dialog open.
      _stateSince = _now;
      return;
    }
    if (_now - _stateSince >= 1.0) {
      // Takes two passes: the first asks for the final picture and returns, the second stops the
      // run. Stopping at once would end the run before that picture could be collected.
      // `_handShot` serves as the flag because no hand picture is requested in this state.
      if (!_handShot) {
        _handShot = true;
        _shotRequest = Prefix() + ".png";
        return;
      }
      Stop(true, "tutorial finished after " + std::to_string(world.clock().frameCount()) + " frames (" +
                     Seconds(_now) + " s of game time, " + std::to_string(taps.tapsSent()) + " taps)");
    }
    return;
  }
  // Measured from the last state change: a state entered at 100 s fails the run once the clock
  // passes 700 s. Gestures alone do not extend the time.
  if (_now - _stateSince > StuckSeconds)
    return Stop(false, "tutorial stuck: no state change for " + Seconds(StuckSeconds) + " s in state " +
                           TutorialStateName(_state) + " (" + HandText() + ")");

  // Pictures of the stage: its story line once typed, its hand once shown (or the scene after a moment
  // when it has neither). No gesture in that frame, so the picture shows what asked for it.
  const StoryTeller* teller = StoryTeller::Instance();
  const bool storyShown = teller && teller->open();
  // The else-if chain files at most one request a frame. The hand waits until the story has
  // closed, and the plain scene picture is taken only for a stage that has had neither of the
  // others after 1.5 s.
  if (!_storyShot && teller && teller->waiting() && teller->opacity() >= 1.0f) {
    _storyShot = true;
    _shotRequest = Prefix() + "-story.png";
  } else if (!_handShot && (_sceneTip || _canvasTip) && !storyShown) {
    _handShot = true;
    _shotRequest = Prefix() + "-hand.png";
  } else if (!_handShot && !_storyShot && !storyShown && _now - _stateSince >= 1.5) {
    _handShot = true;
    _shotRequest = Prefix() + ".png";
  }
  // Holds gestures back until the request is collected. Without a picture directory the request is
  // ignored here, so play goes on.
  if (!_shotRequest.empty() && !_options.shotsDir.empty()) return;

  if (engine::InstanceSlot<LoadingScreen>::Get()) return;
  if (!taps.idle()) return;
  // Reached only while the driver is idle, so the pause starts after a gesture has been played
  // out, not when it was sent. With a gap of 8, eight idle frames pass and the ninth may act.
  if (_gap > 0) {
    --_gap;
    return;
  }
  if (Act(world, taps, *tutorial)) _gap = TapGapFrames;
}

// False means no story is open and Act may go on. True also covers the fading overlay, where no
// tap is sent but other gestures must wait.
bool TutorialPlayer::TapStory(engine::World& world, TapDriver& taps) {
  StoryTeller* teller = StoryTeller::Instance();
  if (!teller || !teller->dialogs || !teller->dialogs->isStoryTellerOpen) return false;
  if (!teller->interactable() || !teller->touchHandler) return true;  // fading: wait
  const auto* catcher = teller->touchHandler->GetComponent<engine::RectTransform>();
  // If the overlay's touch area is missing or cannot be tapped, the middle of the screen is tapped
  // instead.
  if (!catcher || !taps.TapElement(world, *catcher)) {
    const auto& screen = world.screen();
    taps.TapScreen(world,
                   {static_cast<float>(screen.width()) * 0.5f, static_cast<float>(screen.height()) * 0.5f});
  }
  return true;
}

// Taps the world point if it is visible and uncovered; otherwise makes one move towards that and
// returns. The tap then comes from a later turn, when the caller asks again with the point's new
// screen position.
bool TutorialPlayer::TapOrScrollTo(engine::World& world, TapDriver& taps, engine::Vector2 worldPoint) {
  const engine::Camera* camera = engine::Camera::Main(world);
  if (!camera) return false;
  const float w = static_cast<float>(world.screen().width());
  const float h = static_cast<float>(world.screen().height());
  const engine::Vector2 s = camera->WorldToScreenPoint({worldPoint.x, worldPoint.y, 0.0f}).xy();
  const engine::Input* input = engine::Input::Instance();
  // The top and bottom 15% do not count as reachable: on a screen 1000 high, y must lie between
  // 150 and 850.
  const bool inBand = s.y > h * 0.15f && s.y < h * 0.85f && s.x > 0 && s.x < w;
  if (inBand && !(input && input->IsPointOverInterface(s))) return taps.TapScreen(world, s);
  // Out of view or under the interface: drag the market so the point comes to the middle.
  if (DialogOpen()) return CloseTopDialog(world, taps);
  // The drag is limited to 35% of the height and centred on the middle. With h = 1000 and s.y =
  // 1200, dy is -700, clamped to -350, so the drag runs from y 675 to 325 and further turns do the
  // rest.
  const float dy = std::clamp(h * 0.5f - s.y, -h * 0.35f, h * 0.35f);
  // Only the vertical distance is dragged. A point already at mid height but covered or off to the
  // side gives false, so the caller can try something else instead of dragging in place.
  if (std::fabs(dy) < 4.0f) return false;
  const engine::Vector2 from{w * 0.5f, h * 0.5f - dy * 0.5f};
  return taps.DragScreen(world, from, from + engine::Vector2{0.0f, dy}, 12, 6);
}

// False when there is no dialog, or when the top one shows no active "CloseButton" that can be
// tapped.
bool TutorialPlayer::CloseTopDialog(engine::World& world, TapDriver& taps) {
  ModalStack* stack = ModalStack::Instance();
  ModalDialog* top = stack ? stack->Top() : nullptr;
  if (!top) return false;
  engine::GameObject* close = FindDescendant(top->gameObject(), "CloseButton");
  if (!close) return false;
  const auto* rt = close->GetComponent<engine::RectTransform>();
  return rt && taps.TapElement(world, *rt);
}

// A coin that can be neither tapped nor scrolled to is passed over, so it does not block the
// others.
bool TutorialPlayer::CollectCoins(engine::World& world, TapDriver& taps) {
  for (MoneyCoin* coin : world.FindObjectsOfType<MoneyCoin>()) {
    if (!coin->shown() || !coin->visual) continue;
    const engine::Vector3 p = coin->visual->position();
    if (TapOrScrollTo(world, taps, p.xy())) return true;
  }
  return false;
}

// Buys while the button allows it, one purchase a turn, then closes the panel. False with no
// inventory on show lets callers continue.
bool TutorialPlayer::ServeInventory(engine::World& world, TapDriver& taps) {
  auto* inventory = world.FindObjectOfType<Inventory>();
  if (!inventory || !inventory->isShown()) return false;
  if (inventory->buyButtonInteractable() && inventory->buyButton.button)
    return taps.TapElement(world, *inventory->buyButton.button);
  return CloseTopDialog(world, taps);
}

bool TutorialPlayer::BuildNextWorkshop(engine::World& world, TapDriver& taps) {
  GlobalState* root = Root(world);
  EmptyBuilding* site = world.FindObjectOfType<EmptyBuilding>();
  if (!root || !site || !site->buildCostsButton) return false;
  if (!site->buildCostsButton->gameObject().activeInHierarchy()) return false;
  // Checked before any scrolling: while the cash is short this returns false and the callers go on
  // to collect coins.
  if (!model::ModelOf(*root).wallet().CanAfford(site->buildCosts())) return false;
  return TapOrScrollTo(world, taps, site->buildCostsButton->gameObject().position().xy());
}

// Works over several turns. With the panel closed it taps the level button of a workshop whose
// badge is showing; with the panel open it buys one upgrade a turn and closes the panel when none
// can be bought.
bool TutorialPlayer::UpgradeWorkshops(engine::World& world, TapDriver& taps) {
  auto* panel = world.FindObjectOfType<BuildingInfo>();
  if (panel && panel->isShown()) {
    // The shelf first: a bigger shelf takes more of the boat's cargo.
    using A = BuildingInfo::Attribute;
    for (A a : {A::ShelfCapacity, A::SellerCapacity, A::Service, A::ReloadTime, A::UnitPrice}) {
      const auto& button = panel->upgradeButtons[static_cast<std::size_t>(a)];
      if (button.button && panel->attributeInteractable(a) && !panel->attributeLocked(a))
        return taps.TapElement(world, *button.button);
    }
    return CloseTopDialog(world, taps);
  }
  // Some other dialog covers the market; it is left to the caller to close.
  if (DialogOpen()) return false;
  for (Building* b : world.FindObjectsOfType<Building>()) {
    if (!b->sellerUpgradeIndicatorSimple || !b->sellerUpgradeIndicatorSimple->activeInHierarchy()) continue;
    if (b->sellerLevelButton && TapOrScrollTo(world, taps, b->sellerLevelButton->position().xy()))
      return true;
  }
  return false;
}

// The order matters: the inventory and the workshop panel get their turn before the general close,
// which would otherwise shut them unused. Coins come last, when there is nothing to spend on.
bool TutorialPlayer::PlayMarket(engine::World& world, TapDriver& taps) {
  if (ServeInventory(world, taps)) return true;
  if (UpgradeWorkshops(world, taps)) return true;
  if (DialogOpen()) return CloseTopDialog(world, taps);
  if (BuildNextWorkshop(world, taps)) return true;
  return CollectCoins(world, taps);
}

bool TutorialPlayer::FollowHands(engine::World& world, TapDriver& taps, Tutorial& tutorial) {
  // The hand on the dialog layer goes first, because it may point into an open dialog that the
  // scene hand's branch would close. If its canvas cannot be found, the scene hand is tried.
  if (_canvasTip && tutorial.canvasFinger && tutorial.canvasFinger->hand)
    if (const engine::Canvas* canvas = engine::Canvas::Of(*tutorial.canvasFinger->hand))
      return taps.TapCanvasPoint(world, *canvas, *_canvasTip);
  if (_sceneTip) {
    if (DialogOpen()) return CloseTopDialog(world, taps);
    // Where the fingertip is drawn (the camera has brought its target into view): a player taps what
    // they see.
    engine::Vector2 at = *_sceneTip;
    if (const engine::GameObject* hand = tutorial.sceneFinger->hand; hand && hand->activeInHierarchy())
      at = hand->position().xy() + engine::Vector2{0.0f, FingertipLift};
    return TapOrScrollTo(world, taps, at);
  }
  return false;
}

// States that return inside the switch ignore the hands; those that break go on to FollowHands.
bool TutorialPlayer::Act(engine::World& world, TapDriver& taps, Tutorial& tutorial) {
  if (TapStory(world, taps)) return true;
  switch (_state) {
    case S::step04_0503:
      // The boat upgrade is bought; the story waits for the panel to close.
      return CloseTopDialog(world, taps);
    case S::step04_07:
      // The second workshop, then the cash for a manager: build and gather the coins.
      if (ServeInventory(world, taps)) return true;
      if (DialogOpen()) return CloseTopDialog(world, taps);
      if (BuildNextWorkshop(world, taps)) return true;
      return CollectCoins(world, taps);
    case S::step06_01:
      // Watching the boat's rounds: play the market until the boat falls short.
      return PlayMarket(world, taps);
    case S::step04_0501:
    case S::step06_02: {
      // The boat's upgrade, once the pier's badge shows one is affordable (the badge counts the combined
      // level; with individual upgrades the panel tells) and not right after one was too dear.
      const Pier* pier = world.FindObjectOfType<Pier>();
      const bool badge =
          pier && pier->upgradeIndicatorSimple && pier->upgradeIndicatorSimple->activeInHierarchy();
      const VariantManager* variant = VariantManager::Instance();
      const bool individual = variant && variant->hasAdvancedSupplierUpgrades();
      // Gathers coins while the retry time is running or nothing suggests an upgrade can be
      // bought. A panel found too dear at 100 s sets `_retryAt` to 120, so the hand is followed
      // again from then on.
      if (_now < _retryAt || !(badge || individual))
        return DialogOpen() ? CloseTopDialog(world, taps) : CollectCoins(world, taps);
      break;
    }
    case S::step04_0502:
    case S::step06_03:
      // An upgrade that is not affordable yet: close, gather the coins a while, come back.
      for (SupplierInfo* panel : world.FindObjectsOfType<SupplierInfo>()) {
        if (!panel->isShown()) continue;
        // The tutorial's own panel is judged by its combined upgrade button, any other shown panel
        // by its capacity upgrade.
        const bool affordable = panel == tutorial.supplierInfo
                                    ? panel->upgradeButtonInteractable()
                                    : panel->attributeInteractable(SupplierInfo::Capacity);
        if (!affordable) {
          _retryAt = _now + RetrySeconds;
          return CloseTopDialog(world, taps);
        }
      }
      break;
    default:
      break;
  }
  if (FollowHands(world, taps, tutorial)) return true;
  return false;
}

}  // namespace autoplay
