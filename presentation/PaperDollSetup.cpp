/*
 * Dresses a layered figure by copying one set of sprite and tint fields onto the layers of its
 * views. Slots() pairs layer names with pointers into those fields; Awake writes through the
 * pointers and Dress reads through them. UpdateSprites tints skin and eyes at once, then starts a
 * Dress routine per view, which hands ApplySlot one slot a frame. A view stays in _dressing from
 * BeginChanges until EndDressing calls EndChanges, and the two must stay paired.
 */
#include "presentation/PaperDollSetup.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "presentation/PaperDollView.h"
#include "presentation/RandomVisitor.h"

namespace {

constexpr engine::Color White = engine::Color::White();

PaperDollView* ViewOf(engine::GameObject* o) {
  return o ? o->GetComponent<PaperDollView>() : nullptr;
}

// The search resumes after the inserted text, so a replacement that contains the searched word
// cannot loop forever.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
    s.replace(pos, from.size(), to);
}

}  // namespace

const std::vector<std::string_view>& PaperDollSetup::SkinLayers() {
  static const std::vector<std::string_view> layers = {
      "head",           "right upper arm", "right lower arm", "right hand",
      "left upper arm", "left lower arm",  "left hand",       "chest",
      "body",           "right upper leg", "right lower leg", "right foot",
      "left upper leg", "left lower leg",  "left foot"};
  return layers;
}

// The pointers lead into this setup's fields, so the table must not outlive it. The order here is
// the order in which Dress applies the slots.
std::vector<PaperDollSetup::Slot> PaperDollSetup::Slots() {
  return {
      {"__swing weapon slot", &swingWeapon, nullptr},
      {"__thrust weapon slot", &thrustWeapon, nullptr},
      {"__bow weapon slot", &bowWeapon, nullptr},
      {"eyebrows", &eyebrowShape, &hairColor},
      {"eyes", &eyeShape, &White},
      {"__hair slot", &hair, &hairColor},
      {SlotSixName(), &SlotSixSprite(), &SlotSixColor()},
      {"__headwear slot", &headwear, &headwearColor},
      {"__right shoulder slot", &rightShoulder, &rightShoulderColor},
      {"__right upper arm slot", &rightUpperArmEquipment, &rightUpperArmEquipmentColor},
      {"__right lower arm slot", &rightLowerArmEquipment, &rightLowerArmEquipmentColor},
      {"__right hand slot", &rightHandEquipment, &rightHandEquipmentColor},
      {"__left shoulder slot", &leftShoulder, &leftShoulderColor},
      {"__left upper arm slot", &leftUpperArmEquipment, &leftUpperArmEquipmentColor},
      {"__left lower arm slot", &leftLowerArmEquipment, &leftLowerArmEquipmentColor},
      {"__left hand slot", &leftHandEquipment, &leftHandEquipmentColor},
      {"__chest slot", &chestEquipment, &chestEquipmentColor},
      {"__body slot", &bodyEquipment, &bodyEquipmentColor},
      {"__belt slot", &belt, &beltColor},
      {"__hip slot", &hipEquipment, &hipEquipmentColor},
      {"__right upper leg slot", &rightUpperLegEquipment, &rightUpperLegEquipmentColor},
      {"__right lower leg slot", &rightLowerLegEquipment, &rightLowerLegEquipmentColor},
      {"__right foot slot", &rightFootEquipment, &rightFootEquipmentColor},
      {"__left upper leg slot", &leftUpperLegEquipment, &leftUpperLegEquipmentColor},
      {"__left lower leg slot", &leftLowerLegEquipment, &leftLowerLegEquipmentColor},
      {"__left foot slot", &leftFootEquipment, &leftFootEquipmentColor},
  };
}

// Both passes are case-sensitive, so each spot keeps its case: with "side", "Hat Down|cap_down"
// becomes "Hat Side|cap_side".
std::string PaperDollSetup::DerivedName(std::string_view name, std::string_view direction) {
  std::string result(name);
  std::string capitalised(direction);
  if (!capitalised.empty()) capitalised[0] = static_cast<char>(std::toupper(capitalised[0]));
  ReplaceAll(result, "down", direction);
  ReplaceAll(result, "Down", capitalised);
  return result;
}

void PaperDollSetup::Awake() {
  PaperDollView* front = ViewOf(downDirection);
  if (!front) return;
  for (const Slot& slot : Slots()) {
    const DollLayer* layer = front->Layer(slot.name);
    if (!layer) continue;
    *slot.sprite = layer->sprite;
    // White is a constant shared by all setups and must not be written. Where entries share a
    // field, as with hairColor, the last layer found wins.
    if (slot.color && slot.color != &White) *const_cast<engine::Color*>(slot.color) = layer->color;
  }
  if (const DollLayer* head = front->Layer("head")) skinColor = head->color;
  if (const DollLayer* eye = front->Layer("eye color")) eyeColor = eye->color;
}

DollSpritePtr PaperDollSetup::FindViewSprite(const DollSpritePtr& front, std::string_view direction) const {
  if (!front || !randomVisitor) return nullptr;
  std::string derived = DerivedName(front->name(), direction);
  if (derived.find("sprite_empty") != std::string::npos) return randomVisitor->emptySprite;
  // One glove of the male art set carries a trailing underscore in its side view.
  if (!female() && derived == "Equipment Side|Gloves|fingerless_side_L_hand")
    derived = "Equipment Side|Gloves|fingerless_side_L_hand_";
  const std::vector<DollSpritePtr>& pool =
      female() ? randomVisitor->nonDownFemaleSprites() : randomVisitor->nonDownMaleSprites();
  // An exact name wins wherever it stands in the pool; otherwise the first sprite whose name
  // contains the derived one is taken, and without a match the result is null.
  DollSpritePtr first;
  int found = 0;
  for (const DollSpritePtr& s : pool) {
    if (s->name().find(derived) == std::string::npos) continue;
    if (s->name() == derived) return s;
    if (!first) first = s;
    ++found;
  }
  return found > 0 ? first : nullptr;
}

// The tint is applied even when updateSprite is false. On the front view a null sprite empties the
// layer; on the others a null or unmatched one leaves the layer's current sprite in place.
void PaperDollSetup::ApplySlot(PaperDollView& view, std::string_view direction, const Slot& slot,
                               bool updateSprite) {
  DollLayer* layer = view.Layer(slot.name);
  if (!layer) return;
  if (slot.color) view.SetColor(*layer, *slot.color);
  if (!updateSprite) return;
  if (direction == "down") {
    view.SetSprite(*layer, *slot.sprite);
    return;
  }
  if (!*slot.sprite) return;
  if (DollSpritePtr found = FindViewSprite(*slot.sprite, direction)) view.SetSprite(*layer, std::move(found));
}

// Only a view still listed gets its EndChanges, so a repeated call for the same view leaves its
// change count alone.
void PaperDollSetup::EndDressing(PaperDollView* view) {
  auto it = std::find(_dressing.begin(), _dressing.end(), view);
  if (it == _dressing.end()) return;
  _dressing.erase(it);
  view->EndChanges();
}

// The direction is held by value because the routine outlives the call that starts it. Fields are
// read when a slot's turn comes, so one changed meanwhile shows in the slots still to come.
engine::Routine PaperDollSetup::Dress(PaperDollView* view, std::string direction, bool updateSprites) {
  const std::vector<Slot> slots = Slots();
  for (std::size_t k = 0; k < slots.size(); ++k) {
    if (k > 0) co_await engine::NextFrame();
    ApplySlot(*view, direction, slots[k], updateSprites || direction == "down");
  }
  EndDressing(view);
}

void PaperDollSetup::OnDisable() {
  // Routines end with the object; views must not keep waiting for them.
  while (!_dressing.empty())
    EndDressing(_dressing.back());
}

void PaperDollSetup::UpdateSprites(bool updateColorOnly) {
  // A new update replaces one still running.
  StopAllRoutines();
  // A stopped routine no longer reaches its own EndDressing, so its view is released here;
  // otherwise the open change would keep the view from composing again.
  while (!_dressing.empty())
    EndDressing(_dressing.back());

  struct ViewDirection {
    engine::GameObject* object;
    const char* direction;
  };
  std::vector<ViewDirection> views = {{downDirection, "down"}, {upDirection, "up"}, {leftDirection, "side"}};
  // One object may serve as both left and right; listing it twice would run two routines on the
  // same view.
  if (rightDirection != leftDirection) views.push_back({rightDirection, "side"});
  for (const ViewDirection& vd : views) {
    PaperDollView* view = ViewOf(vd.object);
    if (!view) continue;
    if (vd.object == downDirection) cachedDownSpriteRenderers = &view->layers;
    if (vd.object == upDirection) cachedUpSpriteRenderers = &view->layers;
    if (vd.object == leftDirection) cachedLeftSpriteRenderers = &view->layers;
    if (vd.object == rightDirection) cachedRightSpriteRenderers = &view->layers;
    for (std::string_view skin : SkinLayers())
      if (DollLayer* l = view->Layer(skin)) view->SetColor(*l, skinColor);
    // Only the tint follows the skin here; the layer keeps its own opacity.
    if (DollLayer* closed = view->Layer("eyes closed"))
      view->SetColor(*closed, skinColor.WithAlpha(closed->color.a));
    if (DollLayer* eye = view->Layer("eye color")) view->SetColor(*eye, eyeColor);
    // Opened before the routine starts, so the view goes on showing its previous picture until the
    // last slot is in.
    view->BeginChanges();
    _dressing.push_back(view);
    StartRoutine(Dress(view, vd.direction, !updateColorOnly));
  }
}
