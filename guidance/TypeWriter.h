#pragma once
// Types a text into a text element step by step: one character per step (a whole UTF-8 sequence),
// a rich-text tag "<...>" in one step so it never shows half-typed. A "<" without a closing ">" is
// a plain character. After the last step it waits `delayAfter`, then runs the done callback.

#include <functional>
#include <string>

#include "platform/core/Component.h"

namespace engine {
class Text;
}

class TypeWriter final : public engine::Component {
 public:
  float typeDelay = 0.05f;   // seconds after each typed step
  float delayAfter = 0.25f;  // seconds after the whole text
  engine::Text* text = nullptr;
  // Called with every shown prefix (tests and a text element that is not an engine::Text).
  std::function<void(const std::string&)> onShown;

  void Type(std::string text, std::function<void()> doneCallback);
  // Asks to show the rest of the text at once; ignored until the first step has been waited out.
  void Skip();
  void Reset();

  bool skippable() const { return _skippable; }
  bool typing() const { return _typing; }
  const std::string& shown() const { return _shown; }

  // The index of the last byte of the step that starts at `i` of `text`.
  static std::size_t StepEnd(const std::string& text, std::size_t i);

 private:
  engine::Routine Typing(std::string text, std::function<void()> done);
  void Show(std::string prefix);

  std::string _shown;
  bool _skip = false;
  bool _skippable = false;
  bool _typing = false;
};
