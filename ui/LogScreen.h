#pragma once
// The in-game debug log window: timestamped lines handed to it, newest first, shown over the game or
// faded behind it, and copied to the clipboard on request. Secrets registered with the engine log
// are replaced by "***" before a line is kept, so they never reach the window or the clipboard.

#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Instance.h"

namespace engine {
class Button;
class GameObject;
class Image;
class ScrollRect;
class Text;
}  // namespace engine

class LogScreen : public engine::Component {
 public:
  static LogScreen* Instance() { return engine::InstanceSlot<LogScreen>::Get(); }

  // Scene references (each optional).
  engine::Text* logText = nullptr;
  engine::ScrollRect* scrollView = nullptr;
  engine::Image* image = nullptr;   // catches touches while the window is shown
  engine::Image* button = nullptr;  // the show/hide button's image: red while shown, green hidden
  engine::Image* backgroundImage = nullptr;
  engine::GameObject* clipboardButton = nullptr;
  // Shows the engine's log lines too (debug devices): they may come from any thread and are taken in
  // at the next frame.
  bool followEngineLog = false;

  // Shows or hides the window.
  void OnLogScreenButton();
  // Puts "[<local date and time>]>> message" on top.
  void Log(const std::string& message);
  void CopyToClipboard();

  bool shown() const { return _shown; }
  const std::string& text() const { return _text; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::mutex _pendingMutex;
  std::vector<std::string> _pending;  // engine log lines not yet shown
  bool _shown = true;                 // as the scene sets it up; the creation step toggles once
  std::string _text;
};
