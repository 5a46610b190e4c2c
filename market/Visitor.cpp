/*
 * Runs a market visitor as a state machine whose state lives in the saved record. Each Update
 * checks for a standstill, then queue patience, then moves the walker; when FollowPath::Move
 * returns true, OnPathEnd picks the next step from the state. Set has to supply the record before
 * Begin or Recover starts the visitor, because without one both return at once and SetState
 * changes nothing. Queue places arrive through SetQueuePosition, while the visitor itself enters
 * and leaves the workshop's queue and registers for service. The spawn, exit and standstill fades
 * all write through Alpha to the views and sprites gathered by CollectSprites.
 */
#include "market/Visitor.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "economy/BalancingGeneral.h"
#include "economy/BalancingVisitor.h"
#include "economy/GlobalConstants.h"
#include "economy/Utils.h"
#include "market/Building.h"
#include "market/FollowPath.h"
#include "market/MarketLayout.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/CharacterSetup.h"
#include "presentation/PaperDollView.h"
#include "presentation/RandomVisitor.h"
#include "state/GlobalState.h"
#include "state/Tracking.h"
#include "state/VisitorPersister.h"

namespace {

constexpr int Layer = MarketLayout::VisitorLayer;
constexpr float DeadlockFadeStart = 48.0f;  // seconds standing still before the fade-out begins
constexpr float SadAfter = 3.0f;            // classic: seconds at the last place before the bubble turns sad
constexpr float NeutralBelow = 6.0f;        // seconds of patience left when the bubble shows
constexpr float SadBelow = 3.0f;
// A leaving visitor fades out over its last steps to the exit, where the built market ends.
constexpr float ExitFadeDistance = 0.6f;   // units before the exit where the fade is complete
constexpr float ExitFadePerSecond = 2.5f;  // at most this much opacity lost per second

// Compares the squared distance, so the limit of 1e-10 means 0.00001 units. A smaller step than
// that within one frame counts as standing still.
bool SamePosition(engine::Vector3 a, engine::Vector3 b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz < 1e-10f;
}

bool NewBuyer() {
  return Variant::Current().hasNewBuyerBehaviour;
}

// Guards a direction read from a saved record. The check relies on none having the highest value;
// a direction numbered after it would be rejected.
bool ValidDirection(WalkingDirection d) {
  const auto v = static_cast<std::int32_t>(d);
  return v >= 0 && v <= static_cast<std::int32_t>(WalkingDirection::none);
}

}  // namespace

// Has to run before any queue handling: _queueWaitTime is filled here and dereferenced elsewhere
// without a check. The random part of the wait applies only to the new buyer behaviour; otherwise
// it is 0.
void Visitor::Awake() {
  if (!root) throw std::logic_error("Visitor: no scene root");
  _globalState = root;
  _gameData = _globalState ? _globalState->gameData() : nullptr;
  _queueWaitTime.emplace(clock(), Balancing::Visitor::BaseWaitTime(),
                         NewBuyer() ? Balancing::Visitor::RandomWaitTime : 0);
  _lastPosition = gameObject().position();
  CollectSprites();
}

void Visitor::Set(std::shared_ptr<VisitorData> record) {
  _visitorData = std::move(record);
}

Building* Visitor::currentBuilding() const {
  return _currentBuildingInternal.Get();
}

void Visitor::SetState(State s) {
  if (_visitorData) _visitorData->state = s;
}

// Keeps the handle used during play and the slot number used by the save in step; -1 in the record
// means no workshop. Changing one without the other would make Recover resume at the wrong place.
void Visitor::SetCurrentBuilding(Building* building) {
  _currentBuildingInternal = building ? engine::Handle<Building>(*building) : engine::Handle<Building>();
  if (_visitorData) _visitorData->currentBuildingSlot = building ? building->slot() : -1;
}

TutorialState Visitor::LiveTutorialState() const {
  return _globalState ? _globalState->LiveTutorialState() : TutorialState::finished;
}

// ---- appearance -------------------------------------------------------------------------------------

void Visitor::CreateCharacter(bool joker) {
  if (!_globalState) return;
  const engine::Prefab* prefab = nullptr;
  if (joker) {
    if (_globalState->jokerCharacter) prefab = &_globalState->jokerCharacter;
  } else if (_visitorData) {
    const auto& characters = _globalState->availableCharacters;
    const int index = _visitorData->characterIndex;
    // An index outside the list leaves prefab null, and the visitor goes on without a figure.
    if (index >= 0 && index < static_cast<int>(characters.size()))
      prefab = &characters[static_cast<std::size_t>(index)];
  }
  if (!prefab) return;
  _character = &world().Instantiate(*prefab, "Character", &gameObject());
  // A joker keeps the looks of its prefab. If dressing another visitor throws, the error is logged
  // and the visitor carries on with whatever it has on by then.
  if (!joker && randomizer) {
    try {
      randomizer->RandomizeVisitor(gameObject());
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("visitor: ") + e.what());
    }
  }
  auto* setup = _character->GetComponent<CharacterSetup>();
  if (followPath) followPath->characterSetup = setup;
  _rightAnimator = setup && setup->right() ? setup->right()->GetComponent<engine::Animator>() : nullptr;
  // The gathering done in Awake ran before this figure existed; without a second one the fades
  // would skip the figure.
  CollectSprites();
}

// Rebuilds the raw pointer lists from the current children, inactive ones included. It has to run
// again after children are added or removed, or Alpha misses sprites or writes through stale
// pointers.
void Visitor::CollectSprites() {
  _views.clear();
  _sprites.clear();
  _sideView = nullptr;
  for (PaperDollView* v : gameObject().GetComponentsInChildren<PaperDollView>(true)) {
    v->sortingSource = &gameObject();
    _views.push_back(v);
    if (v->gameObject().name() == "side") _sideView = v;
  }
  for (engine::SpriteRenderer* s : gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true))
    _sprites.push_back(s);
}

// Overwrites the opacity instead of multiplying it, so the last caller in a frame wins. In Update
// the order is spawn fade, exit fade, standstill fade.
void Visitor::Alpha(float alpha) {
  for (PaperDollView* v : _views)
    v->alpha = alpha;
  for (engine::SpriteRenderer* s : _sprites)
    s->color.a = alpha;
}

engine::Routine Visitor::AppearanceWait() {
  for (int i = 0; i < AppearanceFrames; ++i)
    co_await engine::NextFrame();
  _isLoaded = true;
}

// ---- life ---------------------------------------------------------------------------------------------

void Visitor::SetAsJoker() {
  if (_visitorData) _visitorData->isJoker = true;
}

// SetAsJoker has to come before this call, since the flag decides here which figure is created. A
// joker stores character index -1, as it is not taken from the list of available characters.
void Visitor::Begin() {
  if (!_visitorData) return;
  if (_visitorData->isJoker) {
    _visitorData->characterIndex = -1;
    CreateCharacter(true);
    if (jokerCoin) jokerCoin->SetActive(true);
  } else {
    const int count = _globalState ? static_cast<int>(_globalState->availableCharacters.size()) : 0;
    _visitorData->characterIndex = count > 0 ? Utils::RandomRange(0, count) : 0;
    CreateCharacter(false);
  }
  if (followPath) {
    // The offset is drawn in ten-thousandths: a draw of 2500 becomes 0.25.
    followPath->SetOffset(static_cast<float>(Utils::RandomRange(0, GlobalConstants::VisitorWalkOffsetMax)) /
                          10000.0f);
    followPath->SetSpeed(GlobalConstants::VisitorSpeed());
  }
  WalkToEntrance();
}

void Visitor::WalkToEntrance() {
  if (followPath && _globalState)
    followPath->Init(_globalState->entryPathTransform, true, Layer, 0, FollowPath::LastNode, 1);
  SetState(State::entering);
}

void Visitor::WalkToNextBuilding() {
  Building* current = currentBuilding();
  // The round follows the slot numbers: with no workshop yet it asks for slot 0, from slot 2 for
  // slot 3. A slot without a Building ends the round.
  const int next = current ? current->slot() + 1 : 0;
  auto* building =
      _globalState ? dynamic_cast<Building*>(_globalState->BuildingSlotToBuilding(next)) : nullptr;
  if (!building) {
    WalkToExit();
    return;
  }
  // SetCurrentBuilding is called only when there is room. At a full queue the current workshop
  // stays the one just visited, and WalkToExit picks the way out from that.
  if (building->currentQueueSize() < GlobalConstants::MaxQueueSize()) {
    SetCurrentBuilding(building);
    building->EnterQueue(*this);
    if (followPath) followPath->Init(building->QueuePath, false, Layer, 0, FollowPath::LastNode, 1);
    SetState(State::attractionQueue);
  } else {
    TriggerBubble("NeutralTrigger");
    WalkToExit();
  }
}

void Visitor::WalkToExit() {
  WalkToExit({});
}

void Visitor::WalkToExit(engine::Vector3 firstNodePosition) {
  // There are three ways out. A visitor already on the exit lane, or with no workshop and no early
  // exit path to use, takes the exit path directly. One without a workshop otherwise goes over the
  // first workshop's early exit path, and one with a workshop over that workshop's own path. The
  // last two are transfers, after which OnPathEnd puts the visitor on the exit path.
  Building* current = currentBuilding();
  const engine::GameObject* exitPath = _globalState ? _globalState->exitPathTransform : nullptr;
  const engine::GameObject* firstExitNode =
      exitPath && !exitPath->children().empty() ? exitPath->children().front() : nullptr;
  // An exact comparison: the visitor's x has to equal that of the first exit node, and being close
  // to it does not count.
  const bool onExitLane = firstExitNode && firstExitNode->position().x == gameObject().position().x;
  if (!current && !onExitLane) {
    // Turned away by the first workshop's full queue: the visitor stands at that queue's entry. Straight
    // down from there is the queue lane of every workshop, where the standing queues would hold it for
    // good; it steps out above the queue into the exit lane, as a visitor giving up in a queue does.
    auto* first = _globalState ? dynamic_cast<Building*>(_globalState->BuildingSlotToBuilding(0)) : nullptr;
    if (first && first->EarlyExitMarketPath) {
      if (followPath)
        followPath->Init(first->EarlyExitMarketPath, false, Layer, 0, FollowPath::LastNode, 1,
                         firstNodePosition);
      SetState(State::exitTransfer);
      return;
    }
  }
  if (!current || onExitLane) {
    if (followPath) followPath->Init(exitPath, false, Layer, 0, FollowPath::LastNode, 1, firstNodePosition);
    SetState(State::exiting);
    return;
  }
  const engine::GameObject* path =
      current->isLastBuilding() ? current->ExitMarketLastBuildingPath : current->ExitMarketPath;
  if (followPath) followPath->Init(path, false, Layer, 0, FollowPath::LastNode, 1, firstNodePosition);
  SetState(State::exitTransfer);
}

void Visitor::LeaveAttraction() {
  Building* current = currentBuilding();
  if (followPath) {
    followPath->UpdateWalkingAnimation(true, WalkingDirection::none);
    // The end node differs for the last workshop: 1 instead of LastNode. Recover makes the same
    // choice for this state, and the two have to agree for a saved path index to fit the rebuilt
    // path.
    if (current)
      followPath->Init(current->ExitPath, false, Layer, 0,
                       current->isLastBuilding() ? 1 : FollowPath::LastNode, 1);
  }
  SetState(State::attractionExit);
}

void Visitor::LeaveQueue() {
  // The current workshop stays set after this, because the way out is chosen from it. The call can
  // therefore come again for the same workshop, for instance after service and once more from
  // OnDestroy, so Building::LeaveQueue has to accept a visitor that has already left.
  if (Building* current = currentBuilding()) current->LeaveQueue(*this);
}

void Visitor::LeaveMarket() {
  // The flag makes a second call do nothing, so the visitor is counted and its record removed
  // once. Update checks it too and stops moving a visitor that is on its way out.
  if (_left) return;
  _left = true;
  if (_globalState) _globalState->AddVisitor();
  if (visitorPersister && _visitorData) visitorPersister->Remove(_visitorData.get());
  world().Destroy(gameObject());
}

void Visitor::OnDestroy() {
  // A visitor removed in any way leaves its queue, so the workshop never waits for it.
  LeaveQueue();
}

// ---- queue --------------------------------------------------------------------------------------------

void Visitor::SetQueuePosition(int position) {
  // Being told the same place again must not restart the patience, so only a change gets past this
  // line.
  if (position == _queuePosition) return;
  _queuePosition = position;
  const int max = GlobalConstants::MaxQueueSize();
  // Patience counts at the place equal to MaxQueueSize, and arriving there restarts it. The
  // classic visitor shows the neutral bubble at once; a new buyer shows none until
  // UpdateQueuePatience finds little time left. Any other place clears both moods of a visible
  // bubble.
  if (position == max) {
    _queueWaitTime->Reset();
    if (!NewBuyer()) ShowBubble(false, true);
  } else if (emotionsBubble && emotionsBubble->gameObject().activeSelf()) {
    emotionsBubble->SetBool("Sad", false);
    emotionsBubble->SetBool("Neutral", false);
  }
}

void Visitor::ShowBubble(bool sad, bool neutral) {
  if (!emotionsBubble) return;
  emotionsBubble->gameObject().SetActive(true);
  emotionsBubble->SetBool("Sad", sad);
  emotionsBubble->SetBool("Neutral", neutral);
}

void Visitor::TriggerBubble(const char* trigger) {
  if (!emotionsBubble) return;
  emotionsBubble->gameObject().SetActive(true);
  emotionsBubble->SetTrigger(trigger);
}

void Visitor::HideBubble() {
  if (emotionsBubble) emotionsBubble->gameObject().SetActive(false);
}

void Visitor::UpdateQueuePatience() {
  if (_queuePosition != GlobalConstants::MaxQueueSize()) return;
  WaitTime& patience = *_queueWaitTime;
  if (NewBuyer()) {
    // The lower limit is tested first, since a value below it is below both: 5 seconds left shows
    // the neutral bubble, 2 seconds the sad one.
    const float left = patience.LeftTime();
    if (left <= SadBelow)
      ShowBubble(true, false);
    else if (left <= NeutralBelow)
      ShowBubble(false, true);
  } else if (patience.Passed(SadAfter)) {
    ShowBubble(true, false);
  }
  // Out of patience, the visitor gives up its place before it gets the early exit path, so it no
  // longer holds up the queue while walking away.
  if (!patience.Passed()) return;
  Building* current = currentBuilding();
  LeaveQueue();
  if (followPath && current)
    followPath->Init(current->EarlyExitMarketPath, false, Layer, 0, FollowPath::LastNode, 1);
  SetState(State::exitTransfer);
}

// ---- per frame -----------------------------------------------------------------------------------------

bool Visitor::DetectDeadlock() {
  // Standing still is not counted before this tutorial step. Afterwards it counts in every state,
  // so waiting in a queue or at the counter adds to the timer as well.
  if (LiveTutorialState() < TutorialState::step04_07) return false;
  const engine::Vector3 position = gameObject().position();
  if (!SamePosition(position, _lastPosition)) {
    _deadlockTimer = 0.0f;
    // One real step ends the fade at once and brings back full opacity.
    if (_deadlockFadeAlpha != 1.0f) {
      _deadlockFadeAlpha = 1.0f;
      Alpha(_deadlockFadeAlpha);
    }
    _lastPosition = position;
    return false;
  }
  _deadlockTimer += clock().deltaTime();
  if (_deadlockTimer > DeadlockFadeStart) {
    Tracking::LogDeadlock(position, followPath ? followPath->walkingDirection() : WalkingDirection::none);
    // Opacity falls by half per second and reaches 0 at the limit: with a limit of 50, standing
    // for 49 seconds gives 0.5.
    _deadlockFadeAlpha = (static_cast<float>(GlobalConstants::VisitorDeadlockLimit) - _deadlockTimer) * 0.5f;
    Alpha(_deadlockFadeAlpha);
  }
  if (_deadlockTimer > static_cast<float>(GlobalConstants::VisitorDeadlockLimit)) {
    LeaveQueue();
    _deadlockTimer = 0.0f;
    LeaveMarket();
    return true;
  }
  _lastPosition = position;
  return false;
}

void Visitor::Update() {
  if (_left) return;
  // Lower visitors are drawn in front.
  const engine::Vector3 position = gameObject().position();
  // Only whole units count: y = -3.7 is cut to -3 and gives order 3, so visitors within the same
  // unit share an order.
  gameObject().sortingOrder = -static_cast<int>(std::trunc(position.y));
  // Coin, bubbles and sparks in front of their own visitor (the figure's views follow the visitor).
  for (engine::GameObject* child : gameObject().children())
    child->sortingOrder = gameObject().sortingOrder + 1;

  if (_spawnAlpha < 1.0f) {
    _spawnAlpha = std::min(1.0f, _spawnAlpha + clock().deltaTime());
    Alpha(_spawnAlpha);
  }
  if (state() == State::exiting && _globalState && _globalState->exitPathTransform &&
      !_globalState->exitPathTransform->children().empty()) {
    const engine::Vector3 exit = _globalState->exitPathTransform->children().back()->position();
    // The distance is the sum of the x and y gaps. With 0.3 units left the target is 0.5, but
    // _exitAlpha drops by at most 2.5 per second, so a frame of 0.1 seconds takes it from 1 to
    // 0.75 at the lowest.
    const float remaining = std::abs(exit.x - position.x) + std::abs(exit.y - position.y);
    const float target = std::clamp(remaining / ExitFadeDistance, 0.0f, 1.0f);
    _exitAlpha = std::max(target, _exitAlpha - clock().deltaTime() * ExitFadePerSecond);
    // The smaller of the two values keeps a restored visitor near the exit from showing brighter
    // than its fade-in allows.
    if (_exitAlpha < 1.0f) Alpha(std::min(_exitAlpha, _spawnAlpha));
  }
  if (purchaseCelebrationParticle && purchaseCelebrationParticle->gameObject().activeSelf() &&
      !purchaseCelebrationParticle->isAlive())
    purchaseCelebrationParticle->gameObject().SetActive(false);
  // The visitor has been removed when this returns true, so nothing after it may start a new path
  // or state.
  if (DetectDeadlock()) return;
  UpdateQueuePatience();
  if (followPath && followPath->Move()) OnPathEnd();
  // The side view serves both sides: mirrored while facing left.
  if (_sideView && followPath) _sideView->flipX = followPath->walkingDirection() == WalkingDirection::left;
}

void Visitor::OnPathEnd() {
  // The queue, service and celebration states may leave both path and state unchanged here. They
  // work by polling: the same case is tried again each time Move reports the end of the path.
  switch (state()) {
    case State::entering:
    case State::attractionExit:
      WalkToNextBuilding();
      break;
    case State::exiting:
      LeaveMarket();
      break;
    case State::attractionQueue:
      AtCounter(currentBuilding());
      break;
    case State::attractionUse:
      WhileServed(currentBuilding());
      break;
    case State::exitTransfer:
      if (followPath && _globalState)
        followPath->Init(_globalState->exitPathTransform, false, Layer, 0, FollowPath::LastNode, 1);
      SetState(State::exiting);
      break;
    case State::purchaseCelebration:
      // The right view's animator back in "Side Idle": the clip has played.
      if (!_rightAnimator || _rightAnimator->currentStateName() == "Side Idle") LeaveAttraction();
      break;
  }
}

void Visitor::AtCounter(Building* building) {
  if (followPath) followPath->UpdateWalkingAnimation(false, WalkingDirection::right);
  if (!building) {
    // With no workshop to serve it, the visitor passes on to the service state, where WhileServed
    // lets it finish instead of waiting at the counter for good.
    SetState(State::attractionUse);
    return;
  }
  if (building->RegisterForService(_visitorData && _visitorData->isJoker)) {
    HideBubble();
    // A new wait at the next workshop starts its own patience.
    if (_queueWaitTime->InUse()) _queueWaitTime->Reset();
    SetState(State::attractionUse);
    return;
  }
  // An empty shelf counts against the workshop only when no restocking is under way and the
  // tutorial has reached this step. Until then the visitor waits without a bubble and without
  // losing patience.
  const bool outOfStock = !building->IsBeingRestocked() && building->IsOutOfStock() &&
                          LiveTutorialState() >= TutorialState::step04_07;
  if (!outOfStock) {
    HideBubble();
    return;
  }
  WaitTime& patience = *_queueWaitTime;
  // InUse marks that the wait for this empty shelf has begun. Without the check the patience would
  // restart on every retry and never run out.
  if (!patience.InUse()) {
    patience.Reset();
    patience.Use();
  }
  const float left = patience.LeftTime();
  if (left <= SadBelow)
    ShowBubble(true, false);
  else if (left <= NeutralBelow)
    ShowBubble(false, true);
  // A new buyer stays until its patience has passed; a classic visitor goes on to leave on the
  // first try that finds the shelf empty.
  if (NewBuyer() && !patience.Passed()) return;
  TriggerBubble("SadTrigger");
  patience.Reset();
  LeaveQueue();
  WalkToExit();
}

void Visitor::WhileServed(Building* building) {
  if (!building) {
    ServedStep();
    return;
  }
  // The answer is kept in a local, so the one from before LeaveQueue decides both leaving the
  // queue and the next step.
  const bool served = building->HasBeenServiced();
  if (served) building->LeaveQueue(*this);
  if (talkingBubble) talkingBubble->SetActive(building->ServiceState() == Seller::State::service);
  if (served) ServedStep();
}

void Visitor::ServedStep() {
  if (talkingBubble) talkingBubble->SetActive(false);
  // The rate is a percentage: at 30, a draw of 29 celebrates and a draw of 30 walks on.
  if (Utils::RandomRange(0, 100) < Balancing::General::VisitorPurchaseCelebrationRate) {
    PlayPurchaseAnimation(0.0f);
    SetState(State::purchaseCelebration);
  } else {
    LeaveAttraction();
  }
}

void Visitor::PlayPurchaseAnimation(float fixedTime) {
  const auto& clips = GlobalConstants::animationClips;
  const char* clip = clips[static_cast<std::size_t>(Utils::RandomRange(0, static_cast<int>(clips.size())))];
  if (followPath) followPath->PlayPurchaseCelebration(clip, fixedTime);
  // A time of 0 means a fresh celebration, which gets the sparks; any other value plays just the
  // clip.
  if (fixedTime == 0.0f && purchaseCelebrationParticle) {
    // The sparks' object is shown only while they fly, so idle visitors cost no particle step.
    purchaseCelebrationParticle->gameObject().SetActive(true);
    purchaseCelebrationParticle->Play();
  }
}

// ---- save and restore ------------------------------------------------------------------------------------

void Visitor::Save() {
  // The fields below belong together: Recover rebuilds the path from the saved first point and
  // then sets index, facing and walking flag on it.
  if (!_visitorData || !followPath) return;
  _visitorData->position = gameObject().position();
  _visitorData->followPathNextIndex = followPath->nextIndex();
  _visitorData->followPathOffset = followPath->offset();
  _visitorData->followPathFirstNodePosition = followPath->firstNodePosition();
  _visitorData->followPathWalking = followPath->walking();
  _visitorData->followPathWalkingDirection = followPath->walkingDirection();
}

void Visitor::Recover(bool alphaSpawn) {
  if (!_visitorData || !_globalState) return;
  VisitorData& record = *_visitorData;
  // 1. The workshop of the saved slot. A slot number that cannot be one is logged and read as none.
  const int slotCount = _gameData ? static_cast<int>(_gameData->buildingSlots().size()) : 0;
  // The limit leaves 16 numbers beyond the known slots: with 5 slots, 20 is still accepted and 21
  // is read as none. An accepted number without a Building also gives no workshop, but is not
  // logged.
  if (record.currentBuildingSlot < -1 || record.currentBuildingSlot >= std::max(slotCount, 1) + 16) {
    engine::Log::Error("visitor: saved workshop slot " + std::to_string(record.currentBuildingSlot) +
                       " is not a slot; read as none");
    record.currentBuildingSlot = -1;
  }
  auto* building =
      record.currentBuildingSlot >= 0
          ? dynamic_cast<Building*>(_globalState->BuildingSlotToBuilding(record.currentBuildingSlot))
          : nullptr;
  SetCurrentBuilding(building);
  // These four states need a workshop, and the cases below use building without a check, so this
  // return has to stay ahead of them.
  if (!building && (record.state == State::attractionQueue || record.state == State::attractionUse ||
                    record.state == State::attractionExit || record.state == State::purchaseCelebration)) {
    // Its workshop is gone: no character, no path; the stuck detection removes it.
    return;
  }
  // 2. The character, dressed anew.
  if (record.isJoker) {
    CreateCharacter(true);
    if (jokerCoin) jokerCoin->SetActive(true);
  } else {
    const int count = static_cast<int>(_globalState->availableCharacters.size());
    if (count > 0 && (record.characterIndex < 0 || record.characterIndex >= count)) {
      engine::Log::Error("visitor: saved character " + std::to_string(record.characterIndex) + " of " +
                         std::to_string(count) + " does not exist; using character 0");
      record.characterIndex = 0;
    }
    // Counts as not loaded until AppearanceWait has let its frames pass. Jokers skip this and stay
    // loaded.
    _isLoaded = false;
    CreateCharacter(false);
    StartRoutine(AppearanceWait());
  }
  // 3. Fade in.
  if (alphaSpawn) {
    // Comes after the character is created, so that its sprites are in the lists and start out
    // invisible too.
    _spawnAlpha = 0.0f;
    Alpha(0.0f);
  }
  if (!followPath) return;
  // 4. Walker.
  followPath->SetSpeed(GlobalConstants::VisitorSpeed());
  // The position has to be restored before the path is chosen, because WalkToExit compares the
  // visitor's x with the exit lane. Setting _lastPosition as well keeps the jump from looking like
  // a step.
  gameObject().SetPosition(record.position);
  _lastPosition = record.position;
  followPath->SetOffset(record.followPathOffset);
  // 5. The path, rebuilt from the saved first point.
  const engine::Vector3 first = record.followPathFirstNodePosition;
  const bool last = building && building->isLastBuilding();
  switch (record.state) {
    case State::entering:
      followPath->Init(_globalState->entryPathTransform, false, Layer, 0, FollowPath::LastNode, 1, first);
      break;
    case State::exiting:
      followPath->Init(_globalState->exitPathTransform, false, Layer, 0, FollowPath::LastNode, 1, first);
      break;
    case State::exitTransfer:
      WalkToExit(first);
      break;
    case State::attractionExit:
      followPath->Init(building->ExitPath, false, Layer, 0, last ? 1 : FollowPath::LastNode, 1, first);
      break;
    case State::purchaseCelebration:
      LeaveAttraction();
      break;
    case State::attractionQueue:
    case State::attractionUse:
      // Service is not resumed halfway: the visitor joins the queue again and registers anew once
      // AtCounter is reached.
      SetState(State::attractionQueue);
      building->EnterQueue(*this);
      followPath->Init(building->QueuePath, false, Layer, 0, FollowPath::LastNode, 1, first);
      break;
    default:
      engine::Log::Error("visitor: saved state " + std::to_string(static_cast<int>(record.state)) +
                         " is not a state; walking to the exit");
      WalkToExit();
      break;
  }
  // 6. Walker progress, facing and walking flag.
  if (record.state != State::purchaseCelebration) {
    const int points = static_cast<int>(followPath->nodes().size());
    int next = record.followPathNextIndex;
    // Keeps the index inside the rebuilt path, which may have fewer points than when it was saved:
    // 7 of 5 points becomes 4, and -2 becomes 0.
    if (points > 0 && (next < 0 || next >= points)) {
      engine::Log::Error("visitor: saved path index " + std::to_string(next) + " of " +
                         std::to_string(points) + " points; clamped");
      next = next < 0 ? 0 : points - 1;
    }
    followPath->SetNextIndex(next);
  }
  const WalkingDirection facing = ValidDirection(record.followPathWalkingDirection)
                                      ? record.followPathWalkingDirection
                                      : WalkingDirection::none;
  followPath->UpdateWalkingAnimation(record.followPathWalking, facing);
  _recovered = true;
}
