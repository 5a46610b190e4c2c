#pragma once
// The visitors' characters as scene content: the paper-doll art set (assets/visitors/male.svg and
// female.svg), the colour lists, the male and female templates and the joker. A template builds the
// figure's three views ("down", "up", "side"; the side view serves both sides, mirrored for the left),
// each a paper-doll view with its animator and its layers in drawing order.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/World.h"
#include "presentation/DollSprite.h"

class RandomVisitor;

struct VisitorArtSet {
  std::vector<DollSpritePtr> male;
  std::vector<DollSpritePtr> female;
  DollSpritePtr emptySprite = std::make_shared<DollSprite>("sprite_empty", "");

  // Reads male.svg and female.svg of `directory`; throws std::runtime_error naming a bad file.
  static std::shared_ptr<const VisitorArtSet> Load(const std::string& directory);
  // The part of that sex named `name`, or nullptr.
  DollSpritePtr Find(bool female, std::string_view name) const;
};

namespace VisitorCharacters {

// The animator states and parameters of a figure's views.
inline constexpr const char* IdleState = "Side Idle";
inline constexpr const char* WalkState = "Walk";
std::shared_ptr<const engine::AnimatorController> ViewController();

// Fills the dresser's art set and colour lists.
void ConfigureRandomizer(RandomVisitor& randomizer, const VisitorArtSet& art);

// Templates: each fills an object with a figure (its setup on that object, the views as children).
engine::Prefab MaleTemplate(std::shared_ptr<const VisitorArtSet> art);
engine::Prefab FemaleTemplate(std::shared_ptr<const VisitorArtSet> art);
// The joker: a male figure in a jester's hat and motley, never dressed at random (plain views setup).
engine::Prefab JokerTemplate(std::shared_ptr<const VisitorArtSet> art);

// The slot and body-part layers of a view, back to front.
std::vector<std::string> LayerOrder(std::string_view view, bool female);

}  // namespace VisitorCharacters
