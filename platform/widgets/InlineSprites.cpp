/*
 * Keeps one table of sprites by name for the whole program, created on first use; registering a
 * name again replaces its sprite, and a pointer already returned stays valid after Clear.
 */
#include "platform/widgets/InlineSprites.h"

#include <map>

namespace engine::InlineSprites {

namespace {
std::map<std::string, std::shared_ptr<const Sprite>>& Table() {
  static std::map<std::string, std::shared_ptr<const Sprite>> table;
  return table;
}
}  // namespace

void Register(const std::string& name, std::shared_ptr<const Sprite> sprite) {
  Table()[name] = std::move(sprite);
}

std::shared_ptr<const Sprite> Find(const std::string& name) {
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : it->second;
}

void Clear() {
  Table().clear();
}

}  // namespace engine::InlineSprites
