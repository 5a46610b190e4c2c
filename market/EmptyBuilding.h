#pragma once
// The construction site in the first free slot: its build button (price of the promised workshop),
// and for the slots behind a river crossing the bridge that must be bought and built first — a
// wall-clock countdown that survives restarts through GameData.sessionBlockUntil and that a rewarded
// video shortens once.

#include <cstdint>

#include "economy/PseudoCash.h"
#include "platform/core/Component.h"
#include "platform/core/Subscription.h"
#include "platform/core/Time.h"
#include "state/SavedEnums.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine
class GameData;
class DialogRequests;
class GlobalState;
class WorldButton;
class WorldText;

class EmptyBuilding : public engine::Component {
 public:
  using SessionBlockState = ::SessionBlockState;

  engine::GameObject* sessionBlockWrapper = nullptr;
  engine::GameObject* sessionBlockBridge = nullptr;
  WorldButton* buildCostsButton = nullptr;
  WorldText* buildCostsButtonLabel = nullptr;
  WorldText* buildCostsButtonValue = nullptr;
  engine::GameObject* sessionBlockDisplayWrapper = nullptr;
  WorldButton* sessionBlockStartButton = nullptr;
  WorldText* sessionBlockStartButtonLabel = nullptr;
  WorldText* sessionBlockStartButtonValue = nullptr;
  engine::GameObject* sessionBlockDurationPanel = nullptr;
  WorldText* sessionBlockDurationPanelValue = nullptr;
  engine::GameObject* sessionBlockUnreachablePanel = nullptr;
  WorldText* sessionBlockUnreachableText = nullptr;
  WorldText* sessionBlockDurationPanelTitle = nullptr;
  WorldButton* adButton = nullptr;
  WorldText* adText = nullptr;
  engine::GameObject* adTextLoading = nullptr;
  engine::SpriteRenderer* videoImage = nullptr;
  engine::SpriteRenderer* iconSprite = nullptr;
  GlobalState* root = nullptr;        // required: the market (its model runs the bridge actions)
  DialogRequests* dialogs = nullptr;  // required: the build button opens the new-workshop dialog
  // Whether a rewarded video can be shown (RewardedAds::Ready, read on every AdReadyEvent).
  bool adReady = false;

  int slot() const { return _slot; }
  // Configures the site for slot `s`: price, texts, the bridge state.
  void SetSlot(int s);
  const PseudoCash& buildCosts() const { return _buildCosts; }
  SessionBlockState state() const;
  engine::FileTime sessionBlockActiveUntil() const { return _sessionBlockActiveUntil; }
  bool upgradeInteractable() const { return _upgradeInteractable; }
  bool startSessionBlockerInteractable() const { return _startSessionBlockerInteractable; }
  // The build button's "play" animation: a slow pulse while the workshop here can be bought and no
  // story is being told.
  bool buildButtonPlaying() const { return _play; }
  static constexpr float PulseScale = 0.07f;  // share the button grows at the top of a beat
  static constexpr float PulsePeriod = 1.2f;  // seconds per beat

  // Takes the bridge's end time from the record again (the developer panel's skip).
  void InitSessionBlocker();
  void OnNewMarketButton();
  void OnSessionBlockerStart();
  void TriggerAd();
  // The rewarded video's result: only a finished one, for the request this site made while its
  // construction runs, shortens that construction.
  void OnAdResult(bool success);
  void OnAdReady();
  void OnBalanceChanged();
  // Every text of the site again, in the current locale and number notation.
  void OnLocaleChanged();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void CapAtFullLength(engine::FileTime now);
  void RefreshDisplays();
  void RedrawTexts();
  void SetState(SessionBlockState s);
  void ShowAdUsed();
  void Finish();
  void UpdateBuildButtonPulse();

  PseudoCash _buildCosts;
  bool _upgradeInteractable = false;
  bool _startSessionBlockerInteractable = true;
  engine::FileTime _sessionBlockActiveUntil;
  int _slot = -1;
  GameData* _gameData = nullptr;
  engine::Subscription _balanceSubscription;
  engine::Subscription _adSubscription;
  engine::Subscription _localeSubscription;
  std::uint64_t _adRequest = 0;        // the rewarded video this site asked for; 0 when none
  engine::FileTime _adRequestedUntil;  // the construction's end when it asked
  bool _play = false;
  double _playStart = 0.0;  // game clock, seconds
};
