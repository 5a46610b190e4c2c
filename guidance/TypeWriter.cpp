/*
 * Reveals a text as growing prefixes: Type starts the Typing routine, which asks StepEnd where
 * each step ends, hands the prefix to Show and waits, while Skip only sets a flag that the loop
 * reads after its current wait.
 */
#include "guidance/TypeWriter.h"

#include <utility>

#include "platform/widgets/Text.h"

std::size_t TypeWriter::StepEnd(const std::string& text, std::size_t i) {
  if (i >= text.size()) return text.empty() ? 0 : text.size() - 1;
  if (text[i] == '<') {
    const std::size_t close = text.find('>', i + 1);
    if (close != std::string::npos) return close;
    return i;  // no closing bracket: a plain "<"
  }
  // A UTF-8 sequence is one character: take its continuation bytes with it.
  std::size_t end = i;
  // For the bytes C3 A9 at i = 0, A9 & C0 gives 80, so the step ends at 1.
  while (end + 1 < text.size() && (static_cast<unsigned char>(text[end + 1]) & 0xC0) == 0x80)
    ++end;
  return end;
}

void TypeWriter::Type(std::string value, std::function<void()> doneCallback) {
  // A text still being typed is dropped here, and its done callback never runs.
  StopAllRoutines();
  Show({});
  _skip = false;
  _typing = true;
  StartRoutine(Typing(std::move(value), std::move(doneCallback)));
}

void TypeWriter::Skip() {
  if (_skippable) _skip = true;
}

void TypeWriter::Reset() {
  Show({});
}

void TypeWriter::Show(std::string prefix) {
  _shown = std::move(prefix);
  if (text) text->SetText(_shown);
  if (onShown) onShown(_shown);
}

engine::Routine TypeWriter::Typing(std::string value, std::function<void()> done) {
  _skippable = false;
  std::size_t i = 0;
  while (i < value.size()) {
    // In a 5-byte text, a skip at i = 2 jumps to 4, so Show gets the whole text and the loop ends.
    if (_skip) i = value.size() - 1;
    i = StepEnd(value, i);
    Show(value.substr(0, i + 1));
    if (!_skip) co_await engine::WaitForSeconds(typeDelay);
    _skippable = true;
    ++i;
  }
  co_await engine::WaitForSeconds(delayAfter);
  // Cleared before done runs, so the callback sees typing() as false.
  _skip = false;
  _typing = false;
  if (done) done();
}
