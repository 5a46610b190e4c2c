#pragma once
// Opening an address outside the game (the privacy policy, the store page, a feedback mail) in the
// system browser or mail program. Only http, https and mailto addresses of plain URL characters are
// opened; anything else is refused with a logged reason. The composition root installs the system
// opener with a window and a recording one when headless; tests install a RecordingUrlOpener and
// read what was asked for.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Instance.h"

namespace engine {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  static UrlOpener* Instance() { return InstanceSlot<UrlOpener>::Get(); }

  // Longest address we hand on; anything longer is no link a setting of ours would hold.
  static constexpr std::size_t MaxLength = 2048;

  // Why `url` must not be opened, or "" when it may: the scheme is http, https (with a host) or
  // mailto (with an address), the length is 1 ... MaxLength, and every character is an ASCII URL
  // character (no blanks, control characters, quotes, backslashes, backticks, angle brackets,
  // braces or pipes; a percent sign starts a two-digit hex escape).
  static std::string Problem(std::string_view url);

  // Validates and opens `url`; false (and a logged warning with the reason) when it is refused or
  // the system could not open it.
  bool Open(std::string_view url);

 protected:
  // Hands a validated address to the system; false when that failed (log why).
  virtual bool Launch(const std::string& url) = 0;
  // Told of every refused address, after the refusal was logged.
  virtual void OnRefused(const std::string& /*url*/) {}
};

// Opens nothing: remembers each validated address in order (headless runs, tests, tools).
class RecordingUrlOpener final : public UrlOpener {
 public:
  const std::vector<std::string>& requests() const { return _requests; }
  // Addresses that were refused, in order (for tests).
  const std::vector<std::string>& refused() const { return _refused; }
  void Clear() {
    _requests.clear();
    _refused.clear();
  }

 protected:
  bool Launch(const std::string& url) override;
  void OnRefused(const std::string& url) override { _refused.push_back(url); }

 private:
  std::vector<std::string> _requests;
  std::vector<std::string> _refused;
};

}  // namespace engine
