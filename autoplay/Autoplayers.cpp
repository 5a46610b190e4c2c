/*
 * Keeps one table of names and factories that the help text, the name check and the creation all
 * read, so a new row is enough to make a player known everywhere. Names are compared exactly,
 * upper and lower case included.
 */
#include "autoplay/Autoplayers.h"

#include <functional>
#include <utility>

#include "autoplay/MarketBot.h"
#include "autoplay/TutorialPlayer.h"

namespace autoplay {

namespace {

using Factory = std::function<std::unique_ptr<Autoplayer>(const AutoplayOptions&)>;

// Add a player here under the name the command line gives it.
const std::pair<const char*, Factory> Players[] = {
    {"tutorial", [](const AutoplayOptions& o) { return std::make_unique<TutorialPlayer>(o); }},
    {"market", [](const AutoplayOptions& o) { return std::make_unique<MarketBot>(o); }},
};

}  // namespace

std::string AutoplayerNames() {
  // The separator is left out while the text is still empty, which gives "tutorial, market" in
  // table order.
  std::string names;
  for (const auto& [name, factory] : Players)
    names += (names.empty() ? "" : ", ") + std::string(name);
  return names;
}

bool IsAutoplayerName(const std::string& name) {
  for (const auto& [n, factory] : Players)
    if (name == n) return true;
  return false;
}

std::unique_ptr<Autoplayer> MakeAutoplayer(const std::string& name, const AutoplayOptions& options) {
  for (const auto& [n, factory] : Players)
    if (name == n) return factory(options);
  return nullptr;
}

}  // namespace autoplay
