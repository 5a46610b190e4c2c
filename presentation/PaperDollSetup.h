#pragma once
// What the male and female paper-doll setups share: the figure's four views, the chosen sprite and
// tint of every slot, and how a setup is put on the views (UpdateSprites).
//
// The front view takes the chosen sprites themselves; the back and side views find theirs among the
// art set's other sprites by the front sprite's name with "down" replaced by "up" or "side". The slot
// updates of one view are spread over 26 frames (slot k lands k frames after the call), in a routine
// owned by the setup, so it ends with the figure.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "presentation/CharacterSetup.h"
#include "presentation/DollSprite.h"

class PaperDollView;
struct DollLayer;
class RandomVisitor;

class PaperDollSetup : public CharacterSetup {
 public:
  // Number of slot layers, and so the frames a full update takes.
  static constexpr int SlotCount = 26;
  // Body parts tinted with the skin colour.
  static const std::vector<std::string_view>& SkinLayers();

  engine::GameObject* downDirection = nullptr;
  engine::GameObject* upDirection = nullptr;
  engine::GameObject* leftDirection = nullptr;
  engine::GameObject* rightDirection = nullptr;
  DollSpritePtr swingWeapon, thrustWeapon, bowWeapon;
  engine::Color skinColor = engine::Color::White();
  DollSpritePtr eyeShape;
  engine::Color eyeColor = engine::Color::White();
  DollSpritePtr hair;
  // The male setup's facial hair or the female's makeup sits between hair and eyebrows.
  DollSpritePtr eyebrowShape;
  engine::Color hairColor = engine::Color::White();
  DollSpritePtr headwear;
  engine::Color headwearColor = engine::Color::White();
  DollSpritePtr leftShoulder;
  engine::Color leftShoulderColor = engine::Color::White();
  DollSpritePtr rightShoulder;
  engine::Color rightShoulderColor = engine::Color::White();
  DollSpritePtr leftUpperArmEquipment;
  engine::Color leftUpperArmEquipmentColor = engine::Color::White();
  DollSpritePtr leftLowerArmEquipment;
  engine::Color leftLowerArmEquipmentColor = engine::Color::White();
  DollSpritePtr leftHandEquipment;
  engine::Color leftHandEquipmentColor = engine::Color::White();
  DollSpritePtr rightUpperArmEquipment;
  engine::Color rightUpperArmEquipmentColor = engine::Color::White();
  DollSpritePtr rightLowerArmEquipment;
  engine::Color rightLowerArmEquipmentColor = engine::Color::White();
  DollSpritePtr rightHandEquipment;
  engine::Color rightHandEquipmentColor = engine::Color::White();
  DollSpritePtr chestEquipment;
  engine::Color chestEquipmentColor = engine::Color::White();
  DollSpritePtr bodyEquipment;
  engine::Color bodyEquipmentColor = engine::Color::White();
  DollSpritePtr belt;
  engine::Color beltColor = engine::Color::White();
  DollSpritePtr hipEquipment;
  engine::Color hipEquipmentColor = engine::Color::White();
  DollSpritePtr leftUpperLegEquipment;
  engine::Color leftUpperLegEquipmentColor = engine::Color::White();
  DollSpritePtr leftLowerLegEquipment;
  engine::Color leftLowerLegEquipmentColor = engine::Color::White();
  DollSpritePtr leftFootEquipment;
  engine::Color leftFootEquipmentColor = engine::Color::White();
  DollSpritePtr rightUpperLegEquipment;
  engine::Color rightUpperLegEquipmentColor = engine::Color::White();
  DollSpritePtr rightLowerLegEquipment;
  engine::Color rightLowerLegEquipmentColor = engine::Color::White();
  DollSpritePtr rightFootEquipment;
  engine::Color rightFootEquipmentColor = engine::Color::White();
  engine::GameObject* previousDownDirection = nullptr;
  // The layers of each view, collected once.
  std::vector<DollLayer>* cachedUpSpriteRenderers = nullptr;
  std::vector<DollLayer>* cachedLeftSpriteRenderers = nullptr;
  std::vector<DollLayer>* cachedDownSpriteRenderers = nullptr;
  std::vector<DollLayer>* cachedRightSpriteRenderers = nullptr;

  // Where back and side sprites are looked up (the dresser sets itself here).
  const RandomVisitor* randomVisitor = nullptr;

  virtual bool female() const = 0;

  engine::GameObject* down() const override { return downDirection; }
  engine::GameObject* up() const override { return upDirection; }
  engine::GameObject* left() const override { return leftDirection; }
  engine::GameObject* right() const override { return rightDirection; }

  // Puts the setup on every view. With updateColorOnly only tints change, except on the front view.
  void UpdateSprites(bool updateColorOnly);
  // True while a started update has slots left to apply.
  bool updating() const { return !_dressing.empty(); }

  // The name a back or side sprite has for the front sprite `name`: every "down" becomes
  // `direction` ("up", "side"), every "Down" the same capitalised.
  static std::string DerivedName(std::string_view name, std::string_view direction);

  // Reads the template's front layers back into the fields, so the figure shows its designed look
  // until it is dressed.
  void Awake() override;
  void OnDisable() override;

 protected:
  // The slot between headwear and the right shoulder: "__facial hair slot" or "__makeup slot".
  virtual std::string_view SlotSixName() const = 0;
  virtual DollSpritePtr& SlotSixSprite() = 0;
  virtual const engine::Color& SlotSixColor() const = 0;

 private:
  struct Slot {
    std::string_view name;
    DollSpritePtr* sprite;
    const engine::Color* color;  // nullptr: the layer keeps its own tint
  };
  std::vector<Slot> Slots();
  void ApplySlot(PaperDollView& view, std::string_view direction, const Slot& slot, bool updateSprite);
  DollSpritePtr FindViewSprite(const DollSpritePtr& front, std::string_view direction) const;
  engine::Routine Dress(PaperDollView* view, std::string direction, bool updateSprites);
  void EndDressing(PaperDollView* view);

  std::vector<PaperDollView*> _dressing;  // views with slots still to apply
};
