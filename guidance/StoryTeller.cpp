/*
 * Tells queued story parts on an overlay that fades in and out. StartStoryTeller launches the
 * Opening routine, which waits for leave to show, fades in and hands over to StartTelling; from
 * there control alternates between AfterTelling, which marks a part as told, and OnTouchDown,
 * which picks the next step. The last tap launches Closing, which fades out, runs the after-action
 * and then any start held back meanwhile. _story is read only as parts are told, so parts added
 * during a story join it.
 */
#include "guidance/StoryTeller.h"

#include <stdexcept>
#include <utility>

#include "guidance/StoryCharacter.h"
#include "guidance/TypeWriter.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/widgets/CanvasGroup.h"
#include "presentation/Scroller.h"
#include "state/DialogRequests.h"

namespace {

void SetShown(engine::GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

}  // namespace

// Throws without a router because SetStoryTellerOpen uses dialogs unchecked. An instance already
// installed keeps its slot.
void StoryTeller::Awake() {
  if (!dialogs) throw std::logic_error("StoryTeller: no dialog router");
  if (Instance() == nullptr) engine::InstanceSlot<StoryTeller>::Install(this);
  SetShown(waitingMarker, false);
  SetShown(background, false);
  SetShown(touchHandler, false);
  SetShown(canvas, false);
  if (character) character->gameObject().SetActive(false);
  SetOpacity(0.0f);
}

void StoryTeller::OnDestroy() {
  if (Instance() == this) engine::InstanceSlot<StoryTeller>::Uninstall(this);
  SetStoryTellerOpen(false);
}

// Each line of the text becomes a part of its own with the same animation, face and camera target:
// "a\nb" queues "a" and "b". An empty text or a trailing newline still queues an empty part.
void StoryTeller::Add(const std::string& text, ScrollPosition scrollPosition,
                      StoryAnimations::Animations animation, StoryAnimations::Expressions expression) {
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = text.find('\n', begin);
    _story.push_back({text.substr(begin, end == std::string::npos ? std::string::npos : end - begin),
                      animation, expression, scrollPosition});
    if (end == std::string::npos) break;
    begin = end + 1;
  }
}

void StoryTeller::StartStoryTeller(std::function<void()> afterFinished) {
  if (_closing) {
    // The fading story keeps its own after-action; this one opens when the fade-out is over.
    _startPending = true;
    _pendingAfterFinished = std::move(afterFinished);
    return;
  }
  _afterFinished = std::move(afterFinished);
  // A running story only has its after-action replaced. With nothing queued the action is stored
  // but no overlay opens, so it waits for ExecuteCallBack or a later start.
  if (_started || _story.empty()) return;
  _started = true;
  if (typeWriter) typeWriter->Reset();
  _done = false;
  StartRoutine(Opening());
}

void StoryTeller::ExecuteCallBack() {
  if (!_afterFinished) return;
  // Moved out and cleared before the call, so an action that starts another story can store a new
  // after-action without losing it.
  auto action = std::move(_afterFinished);
  _afterFinished = nullptr;
  action();
}

bool StoryTeller::waiting() const {
  return _open && _interactable && !_active;
}

float StoryTeller::opacity() const {
  return canvasGroup ? canvasGroup->alpha : _opacity;
}

void StoryTeller::SetOpacity(float a) {
  _opacity = a;
  if (canvasGroup) canvasGroup->alpha = a;
}

void StoryTeller::SetStoryTellerOpen(bool open) {
  dialogs->isStoryTellerOpen = open;
}

bool StoryTeller::IdleCashShown() const {
  if (idleCashModal && idleCashModal->activeInHierarchy()) return true;
  for (const engine::GameObject* notice : waitWhileShown)
    if (notice && notice->activeInHierarchy()) return true;
  return false;
}

engine::Routine StoryTeller::Opening() {
  _interactable = false;
  while (!_enabled || IdleCashShown())
    co_await engine::NextFrame();
  SetShown(background, true);
  SetShown(touchHandler, true);
  SetOpacity(0.0f);
  SetShown(canvas, true);
  _open = true;
  SetStoryTellerOpen(true);
  // The speed must be positive or the loop never ends. A step may overshoot, say 0.9 + 0.2 = 1.1;
  // the assignment after the loop brings it back to 1.
  while (opacity() < 1.0f) {
    co_await engine::NextFrame();
    SetOpacity(opacity() + alphaTransitionSpeed * clock().deltaTime());
  }
  SetOpacity(1.0f);
  if (character) character->gameObject().SetActive(true);
  StartTelling();
  _interactable = true;
}

void StoryTeller::StartTelling() {
  if (_story.empty()) {
    AfterTelling();
    return;
  }
  _active = true;
  // Copied before the erase, which would leave a reference to the front element dangling.
  _currentPart = _story.front();
  _story.erase(_story.begin());
  if (_currentPart.scrollPosition.type != Scroller::None && scroller)
    scroller->ScrollTo(_currentPart.scrollPosition.type, _currentPart.scrollPosition.position);
  if (character) {
    character->SetExpression(_currentPart.expression);
    character->PlayAnimation(_currentPart.animation);
  }
  if (typeWriter)
    typeWriter->Type(_currentPart.text, [this] { AfterTelling(); });
  else
    AfterTelling();
}

void StoryTeller::AfterTelling() {
  _active = false;
  SetShown(waitingMarker, true);
  // Parts can still be added after this is set; OnTouchDown looks at the queue first and tells
  // them before it closes.
  if (_story.empty()) _done = true;
}

void StoryTeller::OnTouchDown() {
  if (!_interactable) return;
  if (_active) {
    if (typeWriter && typeWriter->skippable()) typeWriter->Skip();
  } else if (!_story.empty()) {
    SetShown(waitingMarker, false);
    StartTelling();
  } else if (_done) {
    _started = false;
    StartRoutine(Closing());
  }
}

engine::Routine StoryTeller::Closing() {
  _closing = true;
  _interactable = false;
  // Cleared at the start of the fade, while _closing still makes StartStoryTeller hold back new
  // stories.
  SetStoryTellerOpen(false);
  SetShown(waitingMarker, false);
  if (character) character->gameObject().SetActive(false);
  while (opacity() > 0.0f) {
    co_await engine::NextFrame();
    SetOpacity(opacity() - alphaTransitionSpeed * clock().deltaTime());
  }
  SetOpacity(0.0f);
  SetShown(canvas, false);
  _open = false;
  SetShown(background, false);
  SetShown(touchHandler, false);
  // Cleared before the after-action, so a story started from inside it opens directly instead of
  // being held back.
  _closing = false;
  ExecuteCallBack();
  if (_startPending) {
    _startPending = false;
    StartStoryTeller(std::exchange(_pendingAfterFinished, nullptr));
  }
}
