#pragma once
// Dresses visitors at random from the paper-doll art set. The art set's sprites are sorted into one
// list per slot by their names once, at creation; dressing then only draws indexes and colours,
// mirrors the left-side equipment onto the right side and hands the result to the figure's setup.

#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "presentation/DollSprite.h"

namespace engine {
class GameObject;
}
class PaperDollSetup;

class RandomVisitor final : public engine::Component {
 public:
  // Scene content.
  DollSpritePtr emptySprite;  // stands for an empty slot; draws nothing
  std::vector<engine::Color> _colors, _skinColors, _hairColors, _clothColors;
  std::vector<DollSpritePtr> allMaleSprites, allFemaleSprites;

  const std::vector<DollSpritePtr>& nonDownMaleSprites() const { return _nonDownMaleSprites; }
  const std::vector<DollSpritePtr>& nonDownFemaleSprites() const { return _nonDownFemaleSprites; }

  // Dresses the figure under `visitor` (its male setup, else its female one). Throws
  // std::invalid_argument "Visitor is neither male nor female!" when it has neither.
  void RandomizeVisitor(engine::GameObject& visitor);

  // Sorts the art set (done at creation; call again after changing the lists).
  void SortSprites();
  // Names of left-side sprites whose right-side mirror is missing or not unique (errors of the art set).
  std::vector<std::string> MirrorErrors() const;

  void Awake() override { SortSprites(); }

  // Derived lists, filled by SortSprites.
  std::vector<DollSpritePtr> _downMaleSprites, _nonDownMaleSprites;
  std::vector<DollSpritePtr> _maleSwingWeapons, _maleThrustWeapons, _maleBowWeapons, _maleEyeShapes,
      _maleHairs, _maleFacialHairs, _maleEyebrowShapes, _maleHeadwears, _maleLeftShoulders,
      _maleRightShoulders, _maleLeftUpperArmEquipments, _maleLeftLowerArmEquipments, _maleLeftHandEquipments,
      _maleRightUpperArmEquipments, _maleRightLowerArmEquipments, _maleRightHandEquipments,
      _maleChestEquipments, _maleBodyEquipments, _maleBelts, _maleHipEquipments, _maleLeftUpperLegEquipments,
      _maleLeftLowerLegEquipments, _maleLeftFootEquipments, _maleRightUpperLegEquipments,
      _maleRightLowerLegEquipments, _maleRightFootEquipments;
  std::vector<DollSpritePtr> _downFemaleSprites, _nonDownFemaleSprites;
  std::vector<DollSpritePtr> _femaleSwingWeapons, _femaleThrustWeapons, _femaleBowWeapons, _femaleEyeShapes,
      _femaleHairs, _femaleMakeup, _femaleBowTies, _femaleEyebrowShapes, _femaleHeadwears,
      _femaleLeftShoulders, _femaleRightShoulders, _femaleLeftUpperArmEquipments,
      _femaleLeftLowerArmEquipments, _femaleLeftHandEquipments, _femaleRightUpperArmEquipments,
      _femaleRightLowerArmEquipments, _femaleRightHandEquipments, _femaleChestEquipments,
      _femaleBodyEquipments, _femaleBelts, _femaleHipEquipments, _femaleLeftUpperLegEquipments,
      _femaleLeftLowerLegEquipments, _femaleLeftFootEquipments, _femaleRightUpperLegEquipments,
      _femaleRightLowerLegEquipments, _femaleRightFootEquipments;

  // Random picks (integers from the shared random source, upper bound excluded).
  DollSpritePtr Pick(const std::vector<DollSpritePtr>& list) const;
  // `emptySprite` when a draw of 0 ... 99 is at most `emptyChance`, else Pick.
  DollSpritePtr Pick(const std::vector<DollSpritePtr>& list, int emptyChance) const;
  static engine::Color PickColor(const std::vector<engine::Color>& list);
  // The one sprite of `rightList` named as `left` with every 'L' turned into 'R'; the empty sprite
  // for the empty sprite. A missing or ambiguous mirror is logged and gives the empty sprite.
  DollSpritePtr Mirror(const DollSpritePtr& left, const std::vector<DollSpritePtr>& rightList) const;

 private:
  void SortMale();
  void SortFemale();
  void Dress(PaperDollSetup& setup);
};
