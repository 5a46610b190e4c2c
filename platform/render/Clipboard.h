#pragma once
// The system clipboard: the composition root installs the SDL one; without one (tests, tools)
// copying keeps the text in memory, where tests read it.

#include <string>

#include "platform/core/Instance.h"

namespace engine {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  static Clipboard* Instance() { return InstanceSlot<Clipboard>::Get(); }
  virtual void SetText(const std::string& text) = 0;
  virtual std::string GetText() const = 0;
};

class MemoryClipboard final : public Clipboard {
 public:
  void SetText(const std::string& text) override { _text = text; }
  std::string GetText() const override { return _text; }

 private:
  std::string _text;
};

// SDL's clipboard (needs the video subsystem, i.e. a window host).
class SystemClipboard final : public Clipboard {
 public:
  void SetText(const std::string& text) override;
  std::string GetText() const override;
};

}  // namespace engine
