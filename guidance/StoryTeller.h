#pragma once
// The story overlay: a queue of story parts told one at a time by the speaker. Each part is typed
// out; a tap skips the typing or shows the next part; after the last part a tap fades the overlay
// out and runs the caller's after-action. While the overlay is open the dialogs' isStoryTellerOpen
// is set, and the touch dispatcher sends every touch-down here and nowhere else.
//
// A story started while the previous one fades out waits for the fade-out: the fading story's
// after-action runs once, then the new story opens on a visible overlay.

#include <functional>
#include <string>
#include <vector>

#include "guidance/StoryPart.h"
#include "platform/core/Component.h"
#include "platform/core/Instance.h"
#include "platform/input/TouchReceiver.h"

namespace engine {
class CanvasGroup;
class GameObject;
}  // namespace engine
class DialogRequests;
class StoryCharacter;
class TypeWriter;

class StoryTeller final : public engine::Component, public engine::TouchReceiver {
 public:
  static StoryTeller* Instance() { return engine::InstanceSlot<StoryTeller>::Get(); }

  engine::GameObject* waitingMarker = nullptr;
  StoryCharacter* character = nullptr;
  TypeWriter* typeWriter = nullptr;
  Scroller* scroller = nullptr;
  engine::GameObject* background = nullptr;
  engine::GameObject* touchHandler = nullptr;   // the full-screen tap catcher
  engine::GameObject* idleCashModal = nullptr;  // while it is shown the overlay does not open
  // Further notices the overlay waits for (the variant-changed notice: the player reads it first).
  std::vector<engine::GameObject*> waitWhileShown;
  engine::GameObject* canvas = nullptr;        // the overlay layer
  engine::CanvasGroup* canvasGroup = nullptr;  // its opacity
  DialogRequests* dialogs = nullptr;           // required: told while the overlay is open
  float alphaTransitionSpeed = 1.0f;           // opacity per second
  // Enables the overlay when the story teller starts, for a scene without a loading screen to do it.
  bool enableAtStart = false;
  // When set, the overlay is enabled in the first frame in which it holds (the loading screen has gone).
  std::function<bool()> loadingFinished;

  void Awake() override;
  void Start() override {
    if (enableAtStart) Enable();
  }
  void Update() override {
    if (!_enabled && loadingFinished && loadingFinished()) Enable();
  }
  void OnDestroy() override;

  void Add(const std::string& text, ScrollPosition scrollPosition, StoryAnimations::Animations animation,
           StoryAnimations::Expressions expression);
  void Add(const std::string& text, StoryAnimations::Animations animation,
           StoryAnimations::Expressions expression) {
    Add(text, ScrollPosition{}, animation, expression);
  }
  void Reset() { _story.clear(); }
  void StartStoryTeller(std::function<void()> afterFinished);
  void OnTouchDown() override;
  void Enable() { _enabled = true; }
  void Disable() { _enabled = false; }
  bool active() const { return _started; }
  bool hasAfterAction() const { return static_cast<bool>(_afterFinished); }
  // Runs the stored after-action (once: it is cleared first).
  void ExecuteCallBack();

  // For tests and the scripted player.
  bool interactable() const { return _interactable; }
  bool closing() const { return _closing; }
  bool open() const { return _open; }
  bool waiting() const;  // the part has been told; the overlay waits for a tap
  float opacity() const;
  std::size_t queued() const { return _story.size(); }
  const StoryPart& currentPart() const { return _currentPart; }

 private:
  engine::Routine Opening();
  engine::Routine Closing();
  void StartTelling();
  void AfterTelling();
  void SetOpacity(float a);
  void SetStoryTellerOpen(bool open);
  bool IdleCashShown() const;

  StoryPart _currentPart;
  bool _active = false;
  bool _done = false;
  bool _interactable = false;
  bool _enabled = false;
  bool _started = false;
  bool _closing = false;
  bool _open = false;  // the overlay layer is enabled
  float _opacity = 0.0f;
  std::vector<StoryPart> _story;
  std::function<void()> _afterFinished;
  // A start requested during the fade-out: opens once the fade-out has finished.
  bool _startPending = false;
  std::function<void()> _pendingAfterFinished;
};
