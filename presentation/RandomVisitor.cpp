/*
 * Turns a flat set of named sprites into per-slot lists and draws a complete outfit from them.
 * SortSprites splits each sex's sprites into front-view ones and the rest, then files the front
 * ones by substrings of their names. RandomizeVisitor finds the figure's setup, and Dress fills
 * its fields with Pick, PickColor and Mirror before asking it to update. Sorting must come before
 * dressing, since an unsorted list is empty and yields only the empty sprite. Sprite names are
 * therefore the contract between the art and this code.
 */
#include "presentation/RandomVisitor.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "economy/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "presentation/FemaleCharacterSetup.h"
#include "presentation/MaleCharacterSetup.h"

namespace {

bool Has(const std::string& name, std::string_view part) {
  return name.find(part) != std::string::npos;
}

// Matching is by substring and case-sensitive, in any order and at any position. The "L" of a
// left-side rule is thus not met by the small l in "lower_leg".
bool HasAll(const std::string& name, std::initializer_list<std::string_view> parts) {
  return std::all_of(parts.begin(), parts.end(), [&](std::string_view p) { return Has(name, p); });
}

bool HasNone(const std::string& name, std::initializer_list<std::string_view> parts) {
  return std::none_of(parts.begin(), parts.end(), [&](std::string_view p) { return Has(name, p); });
}

// Replaces every capital L, not just a side suffix: "lower_leg_L" becomes "lower_leg_R", while a
// name such as "Long_L" would become "Rong_R". Left and right art must be named accordingly.
std::string MirrorName(std::string name) {
  std::replace(name.begin(), name.end(), 'L', 'R');
  return name;
}

}  // namespace

// The mirror check reads the lists that both sorts fill, so it has to run last. Its errors are
// only logged; dressing still works, with the affected right side left empty by Mirror.
void RandomVisitor::SortSprites() {
  SortMale();
  SortFemale();
  for (const std::string& name : MirrorErrors())
    engine::Log::Error("visitor art: no unique right-side mirror of \"" + name + "\"");
}

void RandomVisitor::SortMale() {
  _downMaleSprites.clear();
  _nonDownMaleSprites.clear();
  for (const DollSpritePtr& s : allMaleSprites) {
    const std::string& n = s->name();
    // A name with "Weapon" counts as front whatever else it contains, even without "down". Other
    // sprites need "down" and must contain neither "|sprite_down" nor "tintable".
    const bool front = (Has(n, "down") && HasNone(n, {"|sprite_down", "tintable"})) || Has(n, "Weapon");
    (front ? _downMaleSprites : _nonDownMaleSprites).push_back(s);
  }
  // Emptying every slot list first lets SortSprites run again without doubling entries, which
  // would break the uniqueness that Mirror relies on.
  for (auto* list : {&_maleSwingWeapons,
                     &_maleThrustWeapons,
                     &_maleBowWeapons,
                     &_maleEyeShapes,
                     &_maleHairs,
                     &_maleFacialHairs,
                     &_maleEyebrowShapes,
                     &_maleHeadwears,
                     &_maleLeftShoulders,
                     &_maleRightShoulders,
                     &_maleLeftUpperArmEquipments,
                     &_maleLeftLowerArmEquipments,
                     &_maleLeftHandEquipments,
                     &_maleRightUpperArmEquipments,
                     &_maleRightLowerArmEquipments,
                     &_maleRightHandEquipments,
                     &_maleChestEquipments,
                     &_maleBodyEquipments,
                     &_maleBelts,
                     &_maleHipEquipments,
                     &_maleLeftUpperLegEquipments,
                     &_maleLeftLowerLegEquipments,
                     &_maleLeftFootEquipments,
                     &_maleRightUpperLegEquipments,
                     &_maleRightLowerLegEquipments,
                     &_maleRightFootEquipments})
    list->clear();
  // The rules below are tested independently, so one sprite can land in several lists or in none.
  // Only front sprites are considered, which keeps other views out of the slots.
  for (const DollSpritePtr& s : _downMaleSprites) {
    const std::string& n = s->name();
    const auto add = [&](std::vector<DollSpritePtr>& list, bool rule) {
      if (rule) list.push_back(s);
    };
    add(_maleSwingWeapons, Has(n, "swing"));
    add(_maleThrustWeapons, Has(n, "thrust"));
    add(_maleBowWeapons, Has(n, "bow"));
    // "eyes" does not match "eyebrows", so the two slots stay apart. Names carrying one of the
    // listed words are left out of the shapes.
    add(_maleEyeShapes, Has(n, "eyes") && HasNone(n, {"blue", "brown", "closed", "tintable", "green"}));
    // "facial_hair" also contains "hair", hence the exclusion that keeps beards out of the hair
    // list.
    add(_maleHairs, Has(n, "hair") && HasNone(n, {"facial", "headwear"}));
    add(_maleFacialHairs, Has(n, "facial_hair"));
    add(_maleEyebrowShapes, Has(n, "eyebrows"));
    // The male art has no headwear: _maleHeadwears stays empty.
    add(_maleLeftShoulders, HasAll(n, {"Shoulder", "L"}));
    add(_maleRightShoulders, HasAll(n, {"Shoulder", "R"}));
    // The male limb, chest, body and hip rules also demand "Equipment", so a sprite named only
    // after the body part is not offered as clothing.
    add(_maleLeftUpperArmEquipments, HasAll(n, {"upper_arm", "L", "Equipment"}));
    add(_maleLeftLowerArmEquipments, HasAll(n, {"lower_arm", "L", "Equipment"}));
    add(_maleLeftHandEquipments, HasAll(n, {"hand", "L", "Equipment"}));
    add(_maleRightUpperArmEquipments, HasAll(n, {"upper_arm", "R", "Equipment"}));
    add(_maleRightLowerArmEquipments, HasAll(n, {"lower_arm", "R", "Equipment"}));
    add(_maleRightHandEquipments, HasAll(n, {"hand", "R", "Equipment"}));
    add(_maleChestEquipments, HasAll(n, {"chest", "Equipment"}));
    add(_maleBodyEquipments, HasAll(n, {"body", "Equipment"}));
    add(_maleBelts, Has(n, "Belts"));
    add(_maleHipEquipments, HasAll(n, {"hip", "Equipment"}));
    add(_maleLeftUpperLegEquipments, HasAll(n, {"upper_leg", "L", "Equipment"}));
    // Lower legs need "Pants" as well; other lower-leg equipment is not picked for this slot.
    add(_maleLeftLowerLegEquipments, HasAll(n, {"lower_leg", "L", "Equipment", "Pants"}));
    add(_maleLeftFootEquipments, HasAll(n, {"foot", "L", "Equipment"}));
    add(_maleRightUpperLegEquipments, HasAll(n, {"upper_leg", "R", "Equipment"}));
    add(_maleRightLowerLegEquipments, HasAll(n, {"lower_leg", "R", "Equipment", "Pants"}));
    add(_maleRightFootEquipments, HasAll(n, {"foot", "R", "Equipment"}));
  }
}

void RandomVisitor::SortFemale() {
  _downFemaleSprites.clear();
  _nonDownFemaleSprites.clear();
  for (const DollSpritePtr& s : allFemaleSprites) {
    const std::string& n = s->name();
    // Unlike the male split, there is no exception for weapons: a female weapon sprite must have
    // "down" in its name to be sorted into a slot.
    const bool front = Has(n, "down") && HasNone(n, {"|sprite_down", "tintable"});
    (front ? _downFemaleSprites : _nonDownFemaleSprites).push_back(s);
  }
  for (auto* list : {&_femaleSwingWeapons,
                     &_femaleThrustWeapons,
                     &_femaleBowWeapons,
                     &_femaleEyeShapes,
                     &_femaleHairs,
                     &_femaleMakeup,
                     &_femaleBowTies,
                     &_femaleEyebrowShapes,
                     &_femaleHeadwears,
                     &_femaleLeftShoulders,
                     &_femaleRightShoulders,
                     &_femaleLeftUpperArmEquipments,
                     &_femaleLeftLowerArmEquipments,
                     &_femaleLeftHandEquipments,
                     &_femaleRightUpperArmEquipments,
                     &_femaleRightLowerArmEquipments,
                     &_femaleRightHandEquipments,
                     &_femaleChestEquipments,
                     &_femaleBodyEquipments,
                     &_femaleBelts,
                     &_femaleHipEquipments,
                     &_femaleLeftUpperLegEquipments,
                     &_femaleLeftLowerLegEquipments,
                     &_femaleLeftFootEquipments,
                     &_femaleRightUpperLegEquipments,
                     &_femaleRightLowerLegEquipments,
                     &_femaleRightFootEquipments})
    list->clear();
  for (const DollSpritePtr& s : _downFemaleSprites) {
    const std::string& n = s->name();
    const auto add = [&](std::vector<DollSpritePtr>& list, bool rule) {
      if (rule) list.push_back(s);
    };
    add(_femaleSwingWeapons, Has(n, "swing"));
    add(_femaleThrustWeapons, Has(n, "thrust"));
    add(_femaleBowWeapons, Has(n, "bow"));
    add(_femaleEyeShapes, Has(n, "eyes") && HasNone(n, {"blue", "brown", "closed", "tintable", "green"}));
    add(_femaleHairs, Has(n, "hair") && !Has(n, "headwear"));
    add(_femaleMakeup, Has(n, "makeup"));
    add(_femaleBowTies, Has(n, "bowtie"));
    add(_femaleEyebrowShapes, Has(n, "eyebrows"));
    add(_femaleHeadwears, Has(n, "cap"));
    add(_femaleLeftShoulders, HasAll(n, {"shoulderpad", "L"}));
    add(_femaleRightShoulders, HasAll(n, {"shoulderpad", "R"}));
    // The female rules do not ask for "Equipment": the part name and a capital L or R are enough.
    add(_femaleLeftUpperArmEquipments, HasAll(n, {"upper_arm", "L"}));
    add(_femaleLeftLowerArmEquipments, HasAll(n, {"lower_arm", "L"}));
    add(_femaleLeftHandEquipments, HasAll(n, {"hand", "L"}));
    add(_femaleRightUpperArmEquipments, HasAll(n, {"upper_arm", "R"}));
    add(_femaleRightLowerArmEquipments, HasAll(n, {"lower_arm", "R"}));
    add(_femaleRightHandEquipments, HasAll(n, {"hand", "R"}));
    // The exact name "down_chest" is excluded while longer names containing "chest" qualify. The
    // body rule does the same with "down_body".
    add(_femaleChestEquipments, Has(n, "chest") && n != "down_chest");
    add(_femaleBodyEquipments, Has(n, "body") && n != "down_body");
    add(_femaleBelts, Has(n, "belt"));
    add(_femaleHipEquipments, Has(n, "hip"));
    add(_femaleLeftUpperLegEquipments, HasAll(n, {"upper_leg", "L"}));
    add(_femaleLeftLowerLegEquipments, HasAll(n, {"lower_leg", "L"}));
    add(_femaleLeftFootEquipments, HasAll(n, {"foot", "L"}));
    add(_femaleRightUpperLegEquipments, HasAll(n, {"upper_leg", "R"}));
    add(_femaleRightLowerLegEquipments, HasAll(n, {"lower_leg", "R"}));
    add(_femaleRightFootEquipments, HasAll(n, {"foot", "R"}));
  }
}

// Covers only the slots that Dress fills through Mirror: arms, hands, legs and feet. Shoulders are
// absent because Dress picks left and right separately. An empty result means each of those left
// sprites has exactly one counterpart.
std::vector<std::string> RandomVisitor::MirrorErrors() const {
  std::vector<std::string> errors;
  const auto check = [&](const std::vector<DollSpritePtr>& left, const std::vector<DollSpritePtr>& right) {
    for (const DollSpritePtr& l : left) {
      const std::string want = MirrorName(l->name());
      const auto n = std::count_if(right.begin(), right.end(),
                                   [&](const DollSpritePtr& r) { return r->name() == want; });
      if (n != 1) errors.push_back(l->name());
    }
  };
  check(_maleLeftUpperArmEquipments, _maleRightUpperArmEquipments);
  check(_maleLeftLowerArmEquipments, _maleRightLowerArmEquipments);
  check(_maleLeftHandEquipments, _maleRightHandEquipments);
  check(_maleLeftUpperLegEquipments, _maleRightUpperLegEquipments);
  check(_maleLeftLowerLegEquipments, _maleRightLowerLegEquipments);
  check(_maleLeftFootEquipments, _maleRightFootEquipments);
  check(_femaleLeftUpperArmEquipments, _femaleRightUpperArmEquipments);
  check(_femaleLeftLowerArmEquipments, _femaleRightLowerArmEquipments);
  check(_femaleLeftHandEquipments, _femaleRightHandEquipments);
  check(_femaleLeftUpperLegEquipments, _femaleRightUpperLegEquipments);
  check(_femaleLeftLowerLegEquipments, _femaleRightLowerLegEquipments);
  check(_femaleLeftFootEquipments, _femaleRightFootEquipments);
  return errors;
}

DollSpritePtr RandomVisitor::Pick(const std::vector<DollSpritePtr>& list) const {
  // Returning here also avoids asking for a random number in an empty range.
  if (list.empty()) return emptySprite;
  return list[static_cast<std::size_t>(Utils::RandomRange(0, static_cast<int>(list.size())))];
}

DollSpritePtr RandomVisitor::Pick(const std::vector<DollSpritePtr>& list, int emptyChance) const {
  // The comparison includes equality, so 75 gives the empty sprite for draws 0 to 75, 76 cases in
  // 100, and 10 gives it in 11. An empty list gives it in the remaining cases too.
  if (emptyChance >= Utils::RandomRange(0, 100)) return emptySprite;
  return Pick(list);
}

engine::Color RandomVisitor::PickColor(const std::vector<engine::Color>& list) {
  if (list.empty()) return engine::Color::White();
  return list[static_cast<std::size_t>(Utils::RandomRange(0, static_cast<int>(list.size())))];
}

DollSpritePtr RandomVisitor::Mirror(const DollSpritePtr& left,
                                    const std::vector<DollSpritePtr>& rightList) const {
  // An empty left slot is normal, so it gives an empty right slot without logging an error.
  if (!left || left == emptySprite) return emptySprite;
  const std::string want = MirrorName(left->name());
  DollSpritePtr found;
  for (const DollSpritePtr& r : rightList) {
    if (r->name() != want) continue;
    // The search goes on after the first match so that a second one is noticed. An ambiguous name
    // gives the empty sprite instead of whichever came first.
    if (found) {
      engine::Log::Error("visitor art: \"" + want + "\" is not unique");
      return emptySprite;
    }
    found = r;
  }
  if (!found) {
    engine::Log::Error("visitor art: no right-side sprite \"" + want + "\"");
    return emptySprite;
  }
  return found;
}

// The search looks through the children too, and a male setup wins if both kinds are present.
void RandomVisitor::RandomizeVisitor(engine::GameObject& visitor) {
  if (auto* male = visitor.GetComponentInChildren<MaleCharacterSetup>(true)) {
    Dress(*male);
  } else if (auto* female = visitor.GetComponentInChildren<FemaleCharacterSetup>(true)) {
    Dress(*female);
  } else {
    throw std::invalid_argument("Visitor is neither male nor female!");
  }
}

// The casts below are unchecked, so female() must agree with the setup's real type. Exactly one of
// the two pointers is set, and it guards the fields that belong to one sex.
void RandomVisitor::Dress(PaperDollSetup& s) {
  const bool isFemale = s.female();
  auto* male = isFemale ? nullptr : static_cast<MaleCharacterSetup*>(&s);
  auto* female = isFemale ? static_cast<FemaleCharacterSetup*>(&s) : nullptr;
  // The explicit return type makes this hand back a reference; without it, each call would copy a
  // whole list.
  const auto L = [&](const std::vector<DollSpritePtr>& m,
                     const std::vector<DollSpritePtr>& f) -> const std::vector<DollSpritePtr>& {
    return isFemale ? f : m;
  };

  // Two colours tie the outfit together: a for shoulders, arms, torso, hips and legs, b for hands,
  // belt and feet. Both draws come from the same list, so they can be equal.
  const engine::Color a = PickColor(_clothColors);
  const engine::Color b = PickColor(_clothColors);
  s.swingWeapon = Pick(L(_maleSwingWeapons, _femaleSwingWeapons));
  s.thrustWeapon = Pick(L(_maleThrustWeapons, _femaleThrustWeapons));
  s.bowWeapon = Pick(L(_maleBowWeapons, _femaleBowWeapons));
  s.skinColor = PickColor(_skinColors);
  s.eyeShape = Pick(L(_maleEyeShapes, _femaleEyeShapes));
  if (male) s.eyeColor = PickColor(_clothColors);
  s.headwear = Pick(L(_maleHeadwears, _femaleHeadwears), 75);
  if (male) s.headwearColor = PickColor(_colors);
  // Hair is drawn only when no headwear came out; otherwise both hair fields keep their earlier
  // values. The male headwear list is empty, so males always get here, and their hair is then left
  // out in 11 of 100 draws.
  if (s.headwear == emptySprite) {
    s.hair = Pick(L(_maleHairs, _femaleHairs), 10);
    s.hairColor = PickColor(_hairColors);
  }
  if (male) male->facialHair = Pick(_maleFacialHairs, 50);
  if (female) female->makeupColor = PickColor(_clothColors);
  s.eyebrowShape = Pick(L(_maleEyebrowShapes, _femaleEyebrowShapes));
  s.leftShoulder = Pick(L(_maleLeftShoulders, _femaleLeftShoulders));
  s.leftShoulderColor = a;
  s.rightShoulder = Pick(L(_maleRightShoulders, _femaleRightShoulders));
  s.rightShoulderColor = a;

  s.leftUpperArmEquipment = Pick(L(_maleLeftUpperArmEquipments, _femaleLeftUpperArmEquipments));
  s.leftUpperArmEquipmentColor = a;
  s.leftLowerArmEquipment = Pick(L(_maleLeftLowerArmEquipments, _femaleLeftLowerArmEquipments));
  s.leftLowerArmEquipmentColor = a;
  s.leftHandEquipment = Pick(L(_maleLeftHandEquipments, _femaleLeftHandEquipments));
  s.leftHandEquipmentColor = b;
  // The right side follows the left pick instead of drawing its own, so sleeves match. The left
  // field must therefore be set first; the same goes for the other mirrored slots.
  s.rightUpperArmEquipment =
      Mirror(s.leftUpperArmEquipment, L(_maleRightUpperArmEquipments, _femaleRightUpperArmEquipments));
  s.rightUpperArmEquipmentColor = a;
  s.rightLowerArmEquipment =
      Mirror(s.leftLowerArmEquipment, L(_maleRightLowerArmEquipments, _femaleRightLowerArmEquipments));
  s.rightLowerArmEquipmentColor = a;
  s.rightHandEquipment = Mirror(s.leftHandEquipment, L(_maleRightHandEquipments, _femaleRightHandEquipments));
  s.rightHandEquipmentColor = b;

  s.chestEquipment = Pick(L(_maleChestEquipments, _femaleChestEquipments));
  s.chestEquipmentColor = a;
  s.bodyEquipment = Pick(L(_maleBodyEquipments, _femaleBodyEquipments));
  s.bodyEquipmentColor = a;
  s.belt = Pick(L(_maleBelts, _femaleBelts));
  s.beltColor = b;
  s.hipEquipment = Pick(L(_maleHipEquipments, _femaleHipEquipments));
  s.hipEquipmentColor = a;

  s.leftUpperLegEquipment = Pick(L(_maleLeftUpperLegEquipments, _femaleLeftUpperLegEquipments));
  s.leftUpperLegEquipmentColor = a;
  s.leftLowerLegEquipment = Pick(L(_maleLeftLowerLegEquipments, _femaleLeftLowerLegEquipments));
  s.leftLowerLegEquipmentColor = a;
  s.leftFootEquipment = Pick(L(_maleLeftFootEquipments, _femaleLeftFootEquipments));
  s.leftFootEquipmentColor = b;
  s.rightUpperLegEquipment =
      Mirror(s.leftUpperLegEquipment, L(_maleRightUpperLegEquipments, _femaleRightUpperLegEquipments));
  s.rightUpperLegEquipmentColor = a;
  s.rightLowerLegEquipment =
      Mirror(s.leftLowerLegEquipment, L(_maleRightLowerLegEquipments, _femaleRightLowerLegEquipments));
  s.rightLowerLegEquipmentColor = a;
  s.rightFootEquipment = Mirror(s.leftFootEquipment, L(_maleRightFootEquipments, _femaleRightFootEquipments));
  s.rightFootEquipmentColor = b;

  // The update comes last because it needs the fields assigned above to be complete.
  s.randomVisitor = this;
  s.UpdateSprites(false);
}
