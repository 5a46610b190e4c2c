#pragma once
// The tutorial: one state machine over TutorialState that leads a new player from the first
// workshop to the supplier upgrade. Each state has entry actions (a story told by the story teller,
// a pointer step, dialogs closed) and an exit check run each frame or when a game channel fires.
// While it runs it is the market model's lock policy (which actions each state lets the player make:
// the panels grey out what the model's query refuses), and it sets the visitors' spawn mode and the
// boat; the furthest
// state is saved in the game record so a restart resumes. After `finished` it stays only for three
// one-off tips, then removes itself.
//
// Every state works without a story teller: its after-action is applied at once. Workshops, panels
// and dialogs are looked up (or held by handle) each time they are needed, so a missing or removed
// one makes a state wait instead of touching a freed object.

#include <functional>
#include <string>
#include <vector>

#include "model/ActionPolicy.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Subscription.h"
#include "platform/core/Vector.h"
#include "state/SavedEnums.h"
#include "state/SceneInterfaces.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine
class Building;
class BuildingInfo;
class GameData;
class MoneyCoin;
class DialogRequests;
class GlobalState;
class StoryTeller;
class Supplier;
class SupplierInfo;
class TutorialFinger;
class VariantManager;
class VisitorFactory;

class Tutorial final : public engine::Component, public TutorialInterface, public model::ActionPolicy {
 public:
  static constexpr float MaxTimeInStateTillScreenRecord = 10.0f;  // seconds of hesitation
  static constexpr int IncompleteRoundsForUpgrade = 3;

  // Scene references (each optional).
  engine::GameObject* pierInfoButton = nullptr;
  std::vector<engine::GameObject*> boat;  // the boat's visible parts
  BuildingInfo* buildingInfoNewSellerBehaviour = nullptr;
  SupplierInfo* supplierInfo = nullptr;
  SupplierInfo* supplierInfoAdvancedUpgrades = nullptr;
  engine::GameObject* inventory = nullptr;
  Supplier* supplier = nullptr;
  engine::Vector3 supplierDefaultPosition;
  engine::GameObject* cameraOffsetWrapper = nullptr;  // the scene hand's holder (the hand frames its target)
  engine::GameObject* marketManagerModal = nullptr;
  TutorialFinger* sceneFinger = nullptr;
  TutorialFinger* canvasFinger = nullptr;
  VisitorFactory* visitorFactory = nullptr;
  ScreenshotRecorderInterface* screenshotHandler = nullptr;
  engine::GameObject* myCamera = nullptr;
  GlobalState* root = nullptr;         // required: the record, the slots and the idle estimate
  DialogRequests* dialogs = nullptr;   // required: states close the open dialogs; tips wait for them
  StoryTeller* storyTeller = nullptr;  // default: StoryTeller::Instance(); none: every state still works
  bool useStoryTeller = true;          // false: run without one even if the scene has it
  // Makes the glow behind a workshop's hands count that state 5 pulses (kept on the workshop).
  std::function<engine::SpriteRenderer*(Building&)> capacityHighlightFor;

  TutorialState state() const override { return _state; }
  void SwitchState(TutorialState newState);

  // The lock policy: whether the current state lets the player make `action`.
  model::Refusal Allows(const model::Action& action) const override;
  // The same for any state; `advancedBoatUpgrades`: the variant with individual boat upgrades, whose
  // first boat upgrade is the capacity one (else the combined level).
  static model::Refusal Allows(TutorialState state, bool advancedBoatUpgrades, const model::Action& action);

  // Channel handlers (subscribed while enabled).
  void OnBuildingSlotChanged();
  void OnBalanceChanged();
  void OnIdleBalanceChanged();
  void OnMoneyEarned();

  // The state a saved tutorial state resumes in (an unknown value: the nearest known state).
  static TutorialState ResumeState(TutorialState saved);
  // The state this run resumed in when it started (`none` before the start).
  TutorialState resumedState() const { return _resumedState; }
  // Where the pointer step of a state is shown, for the scripted player and tests.
  int pointerStep() const { return _pointerStep; }
  int incompleteRounds() const { return _supplierIncompleteRounds; }
  float timeSpentInState() const { return _timeSpentInState; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // One row of the state table: what entering a state does, where its hands point, what ends it, and
  // where a saved game in it goes on.
  // What a state does not let the player do yet (bits).
  enum Lock : unsigned {
    locksWorkshopFigures = 1,  // a workshop's figures other than its shelves (its seller level stays)
    locksShelves = 2,          // a workshop's shelf capacity
    locksBoat = 4,             // the boat's upgrades but the first one
    locksFirstBoatUpgrade = 8,
    locksCoins = 16,  // collecting a coin
  };
  struct StateRow {
    TutorialState state;
    unsigned locks;        // Lock bits
    bool closesDialogs;    // entry closes every open dialog
    const char* story;     // the key of the story told on entry (nullptr: none)
    int pointer;           // the hands' target once the story is over (0: no hand)
    int pointerAdvanced;   // the target with individual boat upgrades (0: as `pointer`)
    bool recordsBaseline;  // entry notes the boat level that the exit check compares
    // Entry actions of the state's own in place of telling `story` and then pointing (nullptr: those).
    void (Tutorial::*enter)(const StateRow&, StoryTeller*);
    void (Tutorial::*check)();  // the exit check, run each frame (nullptr: left by channels only)
    TutorialState resumesIn;    // where a saved game in this state goes on
    bool waitsForPlayer;        // the hesitation timer runs (the player must act)
  };
  // The row of a state (nullptr for a value outside the enumeration).
  static const StateRow* RowOf(TutorialState state);
  int PointerOf(const StateRow& row) const;
  void Enter(const StateRow& row);
  void EnterWelcome(const StateRow& row, StoryTeller* teller);
  void EnterSellerReached(const StateRow& row, StoryTeller* teller);
  void EnterSellerWalking(const StateRow& row, StoryTeller* teller);
  void EnterShelvesEmpty(const StateRow& row, StoryTeller* teller);
  void EnterFirstSale(const StateRow& row, StoryTeller* teller);
  void EnterGift(const StateRow& row, StoryTeller* teller);
  void EnterGiftPaid(const StateRow& row, StoryTeller* teller);
  void EnterFinished(const StateRow& row, StoryTeller* teller);
  void CheckInventoryOpened();
  void CheckInventoryClosed();
  void CheckVisitorAtSeller();
  void CheckSellerTapped();
  void CheckSellerOutOfStock();
  void CheckBoatCalled();
  void CheckCoinShown();
  void CheckWorkshopPanelOpened();
  void CheckFirstUpgrade();
  void CheckThirdLevel();
  void CheckWorkshopPanelClosed();
  void CheckBoatPanelOpened();
  void CheckBoatUpgraded();
  void CheckBoatPanelClosed();
  void CheckGiftDue();
  void CheckSecondWorkshop();
  void CheckManagerDialogOpened();
  void CheckManagerBought();
  void CheckManagerAssigned();
  void CheckManagerActivated();
  void CheckIncompleteRounds();
  void CheckBoatUpgradeDone();

  Building* FirstBuilding() const;
  Building* BuildingInSlot(int slot) const;
  bool SlotHasWorkshop(int slot) const;
  StoryTeller* Teller() const;
  bool Shown(const engine::Handle<engine::GameObject>& h) const;
  engine::GameObject* SupplierPanelObject() const;
  void SetPointers(int step);
  // Tells one story text; `after` runs after it (or at once without a story teller).
  void Tell(const std::string& key, const std::function<void()>& after);
  void Queue(const std::string& key, int scrollType);
  void StartStory(std::function<void()> afterWithTeller, const std::function<void()>& withoutTeller);
  std::string Text(const std::string& key) const;
  // The supplier level the boat upgrade raises in this variant (capacity with individual upgrades).
  int SupplierLevel() const;
  void RecordSupplierBaseline();
  void ResetSupplier();
  // The two highlights: the capacity one (state 5) and the shelf one (state 6) run on their own, so
  // ending one never touches the other's sprite.
  void StartHighlight(engine::SpriteRenderer* sprite, bool capacity);
  void EndCapacityHighlight();
  void EndShelfHighlight();
  void SupplierWatch();
  void ShowPendingTips();
  void CheckState();
  void ApplySpawnMode(TutorialState saved);
  void PayGift();
  void SubscribeMoneyEarned();

  GameData* _gameData = nullptr;
  GlobalState* _globalState = nullptr;
  VariantManager* _variantManager = nullptr;
  engine::Handle<StoryTeller> _storyTeller;  // the scene's one, if given (a removed one reads empty)
  engine::Handle<engine::GameObject> _inventory, _managerModal, _buildingInfoObject, _supplierInfoObject,
      _supplierAdvancedObject;
  TutorialState _state = TutorialState::none;
  TutorialState _resumedState = TutorialState::none;
  int _pointerStep = 0;
  int _supplierLastSuppliedBuilding = -1;
  int _supplierIncompleteRounds = 0;
  int _supplierUpgradeLevelBeforeUpgrade = 0;
  bool _shouldShowBottleneckTip = false;
  bool _sessionBlockerTipPending = false;  // told once no dialog is open
  bool _secondMarketTipPending = false;
  float _timeSpentInState = 0.0f;
  bool _moneySubscribed = false;
  bool _advanceWithoutStory = false;  // state 6 without a story teller goes on next frame
  engine::Handle<MoneyCoin> _moneyCoin;
  engine::Handle<Building> _manualModeSetOn;  // the first workshop the last manual mode was set on
  bool _removed = false;
  // The running highlights (a removed workshop's sprite reads empty) and when each began.
  engine::Handle<engine::SpriteRenderer> _capacityHighlight, _shelfHighlight;
  double _capacityHighlightStart = 0.0, _shelfHighlightStart = 0.0;
  engine::Subscription _slotSub, _balanceSub, _idleSub;
};
