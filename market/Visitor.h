#pragma once
// A market visitor: walks the entry path, then visits the workshops in slot order. At each it joins
// the queue, waits its turn at the counter, is served by the seller, sometimes celebrates, and walks
// on; after the last workshop, a full queue, an empty shelf or the end of its patience it walks to the
// exit and leaves. A visitor that has not moved for 50 seconds fades out and is removed.
//
// Its saved record (VisitorData) stays current while it lives: the state and the workshop on every
// change, the walker's state when the game is saved. After a restart Recover resumes it from the
// record (a visitor being served queues again, a celebrating one walks off).

#include <memory>
#include <optional>
#include <vector>

#include "economy/WaitTime.h"
#include "market/MarketInterfaces.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Vector.h"
#include "state/SavedEnums.h"
#include "state/SceneInterfaces.h"
#include "state/VisitorData.h"

namespace engine {
class Animator;
class GameObject;
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine
class Building;
class FollowPath;
class GameData;
class GlobalState;
class PaperDollView;
class RandomVisitor;
class VisitorPersister;

class Visitor final : public engine::Component, public QueueMember, public VisitorSaveInterface {
 public:
  using State = VisitorState;
  // Frames a restored visitor waits for its looks before it counts as loaded.
  static constexpr int AppearanceFrames = 26;

  // Scene settings (the visitor template).
  GlobalState* root = nullptr;  // required: the market's paths, characters and workshops
  FollowPath* followPath = nullptr;
  engine::GameObject* jokerCoin = nullptr;
  engine::Animator* emotionsBubble = nullptr;  // "Sad", "Neutral"; triggers "SadTrigger", "NeutralTrigger"
  engine::GameObject* talkingBubble = nullptr;
  engine::ParticleSystem* purchaseCelebrationParticle = nullptr;
  // Set by the factory: the dresser, and the saved list the record leaves when the visitor goes.
  RandomVisitor* randomizer = nullptr;
  VisitorPersister* visitorPersister = nullptr;

  // The record this visitor keeps current.
  void Set(std::shared_ptr<VisitorData> record);
  const std::shared_ptr<VisitorData>& visitorData() const { return _visitorData; }
  // Starts a new visitor at the entrance.
  void Begin();
  // Resumes from the record; with alphaSpawn it fades in over a second.
  void Recover(bool alphaSpawn);
  void SetAsJoker();
  void SetQueuePosition(int position) override;
  void PlayPurchaseAnimation(float fixedTime) override;
  // Writes the walker's state into the record.
  void Save() override;

  void WalkToNextBuilding();
  void WalkToEntrance();
  void WalkToExit();
  void LeaveAttraction();
  void LeaveMarket();
  // Fades every sprite of the visitor, shown or hidden.
  void Alpha(float alpha);

  Building* currentBuilding() const;
  bool isLoaded() const { return _isLoaded; }
  bool recovered() const { return _recovered; }
  State state() const { return _visitorData ? _visitorData->state : State::entering; }
  int queuePosition() const { return _queuePosition; }
  float deadlockTimer() const { return _deadlockTimer; }
  bool hasCharacter() const { return _character != nullptr; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetState(State s);
  void SetCurrentBuilding(Building* building);
  void WalkToExit(engine::Vector3 firstNodePosition);
  void CreateCharacter(bool joker);
  void CollectSprites();
  bool DetectDeadlock();  // true when the visitor was removed
  void UpdateQueuePatience();
  void OnPathEnd();
  void AtCounter(Building* building);
  void WhileServed(Building* building);
  void ServedStep();
  void ShowBubble(bool sad, bool neutral);
  void TriggerBubble(const char* trigger);
  void HideBubble();
  void LeaveQueue();
  TutorialState LiveTutorialState() const;
  engine::Routine AppearanceWait();

  std::shared_ptr<VisitorData> _visitorData;
  int _queuePosition = -1;
  float _spawnAlpha = 1.0f;
  float _exitAlpha = 1.0f;  // fading out on the last steps to the exit
  std::optional<WaitTime> _queueWaitTime;
  float _deadlockTimer = 0.0f;
  float _deadlockFadeAlpha = 1.0f;
  engine::Vector3 _lastPosition;
  GameData* _gameData = nullptr;
  engine::Handle<Building> _currentBuildingInternal;
  bool _recovered = false;
  bool _isLoaded = true;
  bool _left = false;  // removed from the market this frame

  GlobalState* _globalState = nullptr;
  engine::GameObject* _character = nullptr;
  PaperDollView* _sideView = nullptr;             // mirrored while facing left
  engine::Animator* _rightAnimator = nullptr;     // plays the celebration clips
  std::vector<PaperDollView*> _views;             // every figure view, for fading
  std::vector<engine::SpriteRenderer*> _sprites;  // bubbles and coin, for fading
};
