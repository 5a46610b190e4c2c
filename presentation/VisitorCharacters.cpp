/*
 * Turns the two paper-doll art sets into visitor figures and into the lists the randomizer draws
 * from. A template is a function that adds a setup component to a new object and lets BuildFigure
 * hang three views below it: front, back and one side view for both left and right. BuildView
 * walks LayerOrder and asks SpriteFor and TemplateTint for each layer's drawing and colour, so the
 * layer strings are the key that ties the order, the looks and the tints together. The joker
 * starts from the male figure and is recoloured afterwards.
 */
#include "presentation/VisitorCharacters.h"

#include <map>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "presentation/CharacterSetup.h"
#include "presentation/FemaleCharacterSetup.h"
#include "presentation/MaleCharacterSetup.h"
#include "presentation/PaperDollSetup.h"
#include "presentation/PaperDollView.h"
#include "presentation/RandomVisitor.h"

namespace {

using engine::Color;

// Colour lists (0xRRGGBB): warm, readable against the cobbles, in the market's palette.
constexpr std::uint32_t SkinColors[] = {0xFCE0C8, 0xF1C7A5, 0xE0AC86, 0xC68863, 0xA26A45, 0x7D4E32, 0x5E3A25};
constexpr std::uint32_t HairColors[] = {0x2B211C, 0x5A3A22, 0x8C5A2B, 0xC98B3C, 0xE6C36A,
                                        0xB04A2A, 0xA8A8A8, 0xF2EEE4, 0x4F6FA8};
constexpr std::uint32_t ClothColors[] = {0xC8463D, 0xE07B39, 0xF2C14E, 0x6E9E47, 0x3E8A7E, 0x3A86BF,
                                         0x5B5EA6, 0x8E4F9E, 0xD16D9E, 0x8A6A4A, 0xEFE6D2, 0x5A5A5A};
constexpr std::uint32_t HeadwearColors[] = {0xC8463D, 0x3A86BF, 0x6E9E47, 0xF2C14E, 0x8E4F9E};

std::vector<Color> Colors(const auto& list) {
  std::vector<Color> out;
  for (std::uint32_t rgb : list)
    out.push_back(Color::FromRgb(rgb));
  return out;
}

// The body part of a skin layer: "right upper arm" -> side "R", part "upper_arm".
struct SkinPart {
  const char* layer;
  const char* side;  // nullptr for head and torso
  const char* part;
};
// Decides which layers count as bare skin: SpriteFor takes their drawing names from here and
// TemplateTint their colour. The layer strings must equal those LayerOrder produces; one that
// doesn't match is looked up in the Look instead, finds no entry there and stays without a sprite.
constexpr SkinPart SkinParts[] = {
    {"head", nullptr, "head"},
    {"chest", nullptr, "chest"},
    {"body", nullptr, "body"},
    {"right upper arm", "R", "upper_arm"},
    {"right lower arm", "R", "lower_arm"},
    {"right hand", "R", "hand"},
    {"left upper arm", "L", "upper_arm"},
    {"left lower arm", "L", "lower_arm"},
    {"left hand", "L", "hand"},
    {"right upper leg", "R", "upper_leg"},
    {"right lower leg", "R", "lower_leg"},
    {"right foot", "R", "foot"},
    {"left upper leg", "L", "upper_leg"},
    {"left lower leg", "L", "lower_leg"},
    {"left foot", "L", "foot"},
};

// "left hand" in the back view gives "tintable_up_L_hand", and "head" in the side view, which has
// no side letter, gives "tintable_side_head".
std::string SkinSpriteName(const SkinPart& p, std::string_view view, bool female) {
  const std::string v(view);
  if (!p.side) {
    // The female front chest and body are looked up without the prefix, as "down_chest" and
    // "down_body"; her head and her other views keep it.
    if (female && view == "down" && std::string_view(p.part) != "head") return v + "_" + p.part;
    return "tintable_" + v + "_" + p.part;
  }
  return "tintable_" + v + "_" + p.side + "_" + p.part;
}

// The template's designed look: the front sprite of each slot (back and side follow by name).
using Look = std::map<std::string, std::string, std::less<>>;

// The "Weapon|" names are used as they stand in the front view and also tell SpriteFor to leave
// the other views empty. "__headwear slot" has no entry, so the template wears no hat.
Look MaleLook() {
  return {{"__swing weapon slot", "Weapon|swing_none_1"},
          {"__thrust weapon slot", "Weapon|thrust_none_1"},
          {"__bow weapon slot", "Weapon|bow_none_1"},
          {"eyebrows", "down_eyebrows_straight"},
          {"eyes", "down_eyes_round"},
          {"__hair slot", "down_hair_short"},
          {"__facial hair slot", "down_facial_hair_moustache"},
          {"__right shoulder slot", "down_Shoulder_R_sprite_empty"},
          {"__right upper arm slot", "down_R_upper_arm_Equipment_Short"},
          {"__right lower arm slot", "down_R_lower_arm_Equipment_sprite_empty"},
          {"__right hand slot", "down_R_hand_Equipment_sprite_empty"},
          {"__left shoulder slot", "down_Shoulder_L_sprite_empty"},
          {"__left upper arm slot", "down_L_upper_arm_Equipment_Short"},
          {"__left lower arm slot", "down_L_lower_arm_Equipment_sprite_empty"},
          {"__left hand slot", "down_L_hand_Equipment_sprite_empty"},
          {"__chest slot", "down_chest_Equipment_Shirt"},
          {"__body slot", "down_body_Equipment_Plain"},
          {"__belt slot", "down_Belts_leather"},
          {"__hip slot", "down_hip_Equipment_Shorts"},
          {"__right upper leg slot", "down_R_upper_leg_Equipment_Trousers"},
          {"__right lower leg slot", "down_R_lower_leg_Equipment_Pants"},
          {"__right foot slot", "down_R_foot_Equipment_Shoe"},
          {"__left upper leg slot", "down_L_upper_leg_Equipment_Trousers"},
          {"__left lower leg slot", "down_L_lower_leg_Equipment_Pants"},
          {"__left foot slot", "down_L_foot_Equipment_Shoe"}};
}

// The weapon names begin with "down_" here, unlike the male ones, so SpriteFor derives back and
// side names for them too. A makeup slot takes the place of the facial hair slot, matching
// LayerOrder for female figures.
Look FemaleLook() {
  return {{"__swing weapon slot", "down_swing_none_1"},
          {"__thrust weapon slot", "down_thrust_none_1"},
          {"__bow weapon slot", "down_bow_none_1"},
          {"eyebrows", "down_eyebrows_arched"},
          {"eyes", "down_eyes_lashes"},
          {"__hair slot", "down_hair_bob"},
          {"__makeup slot", "down_makeup_blush"},
          {"__right shoulder slot", "down_shoulderpad_R_sprite_empty"},
          {"__right upper arm slot", "down_R_upper_arm_sleeve_short"},
          {"__right lower arm slot", "down_R_lower_arm_sprite_empty"},
          {"__right hand slot", "down_R_hand_sprite_empty"},
          {"__left shoulder slot", "down_shoulderpad_L_sprite_empty"},
          {"__left upper arm slot", "down_L_upper_arm_sleeve_short"},
          {"__left lower arm slot", "down_L_lower_arm_sprite_empty"},
          {"__left hand slot", "down_L_hand_sprite_empty"},
          {"__chest slot", "down_chest_blouse"},
          {"__body slot", "down_body_dress"},
          {"__belt slot", "down_belt_ribbon"},
          {"__hip slot", "down_hip_skirt"},
          {"__right upper leg slot", "down_R_upper_leg_sprite_empty"},
          {"__right lower leg slot", "down_R_lower_leg_stocking"},
          {"__right foot slot", "down_R_foot_shoe"},
          {"__left upper leg slot", "down_L_upper_leg_sprite_empty"},
          {"__left lower leg slot", "down_L_lower_leg_stocking"},
          {"__left foot slot", "down_L_foot_shoe"}};
}

// Default tints of the template's layers.
constexpr Color TemplateSkin = Color::FromRgb(0xF1C7A5);
constexpr Color TemplateHair = Color::FromRgb(0x5A3A22);
constexpr Color TemplateCloth = Color::FromRgb(0x3A86BF);
constexpr Color TemplateClothB = Color::FromRgb(0x8A6A4A);
constexpr Color TemplateEyes = Color::FromRgb(0x5A3A22);

// The tests run from specific to general and the first match wins: "left hand" is in SkinParts and
// gets the skin colour, while "__left hand slot" passes on to the "hand" test and gets the second
// cloth colour. Whatever matches nothing, such as "__chest slot", takes the first cloth colour.
Color TemplateTint(std::string_view layer) {
  for (const SkinPart& p : SkinParts)
    if (layer == p.layer) return TemplateSkin;
  // Skin-coloured but fully transparent, so the figure starts with its eyes open.
  if (layer == "eyes closed") return TemplateSkin.WithAlpha(0.0f);
  if (layer == "eye color") return TemplateEyes;
  if (layer == "eyebrows" || layer == "__hair slot" || layer == "__facial hair slot") return TemplateHair;
  if (layer == "__makeup slot") return Color::FromRgb(0xD16D9E);
  if (layer == "eyes" || layer.find("weapon") != std::string_view::npos) return Color::White();
  if (layer.find("hand") != std::string_view::npos || layer.find("foot") != std::string_view::npos ||
      layer == "__belt slot")
    return TemplateClothB;
  return TemplateCloth;
}

// Skin and the two extra eye layers build their names from the view; all other layers go through
// the Look. A null result leaves the layer empty and isn't treated as an error.
DollSpritePtr SpriteFor(const VisitorArtSet& art, bool female, std::string_view layer, std::string_view view,
                        const Look& look) {
  for (const SkinPart& p : SkinParts)
    if (layer == p.layer) return art.Find(female, SkinSpriteName(p, view, female));
  if (layer == "eye color") return art.Find(female, "tintable_" + std::string(view) + "_eye_color");
  if (layer == "eyes closed") return art.Find(female, "tintable_" + std::string(view) + "_eyes_closed");
  const auto it = look.find(layer);
  if (it == look.end()) return nullptr;
  if (view == "down") return art.Find(female, it->second);
  // Male weapons have one front drawing only; the other views start empty.
  if (it->second.find("Weapon") != std::string::npos) return nullptr;
  return art.Find(female, PaperDollSetup::DerivedName(it->second, view));
}

// `name` becomes the child object's name and `view` the prefix for sprite lookup. BuildFigure
// passes the same word for both, and JokerTemplate relies on that when it forms hat names from the
// object's name.
PaperDollView& BuildView(engine::GameObject& figure, const char* name, std::string_view view,
                         const VisitorArtSet& art, bool female, const Look& look) {
  engine::GameObject& o = figure.CreateChild(name);
  o.AddComponent<engine::Animator>().controller = VisitorCharacters::ViewController();
  auto& dollView = o.AddComponent<PaperDollView>();
  dollView.mirrored = view == "side";  // flipped while the visitor faces left
  for (const std::string& layer : VisitorCharacters::LayerOrder(view, female)) {
    DollLayer l;
    l.slot = layer;
    l.sprite = SpriteFor(art, female, layer, view, look);
    l.color = TemplateTint(layer);
    dollView.layers.push_back(std::move(l));
  }
  // Nothing drawn until the first dressing (or the template's own look) is composed.
  return dollView;
}

// Works for a setup type that has the four direction pointers, which is why the joker's
// CharacterViews can use it as well as the male and female setups.
template <class Setup>
void BuildFigure(engine::GameObject& root, const VisitorArtSet& art, bool female, const Look& look,
                 Setup& setup) {
  engine::GameObject& figure = root;
  setup.downDirection = &BuildView(figure, "down", "down", art, female, look).gameObject();
  setup.upDirection = &BuildView(figure, "up", "up", art, female, look).gameObject();
  engine::GameObject& side = BuildView(figure, "side", "side", art, female, look).gameObject();
  // Both directions share one object; turning is left to the view's `mirrored` flag. Whoever
  // changes a layer of one changes the other.
  setup.leftDirection = &side;
  setup.rightDirection = &side;
  // The walker shows one view at a time; the front one first.
  setup.upDirection->SetActive(false);
  side.SetActive(false);
}

}  // namespace

std::shared_ptr<const VisitorArtSet> VisitorArtSet::Load(const std::string& directory) {
  auto set = std::make_shared<VisitorArtSet>();
  set->male = DollArt::Load(directory + "/male.svg");
  set->female = DollArt::Load(directory + "/female.svg");
  return set;
}

// Compares whole names in list order and returns the first match, or null when there is none. The
// entries must not be null, because each one reached is dereferenced.
DollSpritePtr VisitorArtSet::Find(bool isFemale, std::string_view name) const {
  for (const DollSpritePtr& s : isFemale ? female : male)
    if (s->name() == name) return s;
  return nullptr;
}

namespace VisitorCharacters {

std::shared_ptr<const engine::AnimatorController> ViewController() {
  // Built on the first call and then shared by the animators of every view built here, which is
  // why it's handed out as const.
  static const std::shared_ptr<const engine::AnimatorController> controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    // No transition leads into the two jump states, so setting the parameters doesn't reach them;
    // they have to be started directly.
    c->State(IdleState, 1.0f, true)
        .State(WalkState, 0.5f, true)
        .State("Cheerful Jump", 0.6f, false)
        .State("Cheerful Jump Two Arms", 0.8f, false)
        .Parameter("walking", engine::ParameterBool)
        .Parameter("walking_not_running", engine::ParameterBool);
    using Cond = engine::AnimatorCondition;
    // Two separate transitions let either parameter start the walk, while the one back lists both
    // as off.
    c->Transition({IdleState, WalkState, {{"walking", Cond::If}}});
    c->Transition({IdleState, WalkState, {{"walking_not_running", Cond::If}}});
    c->Transition({WalkState, IdleState, {{"walking", Cond::IfNot}, {"walking_not_running", Cond::IfNot}}});
    // A celebration plays once, then the figure stands again (the visitor waits for that to leave).
    for (const char* clip : {"Cheerful Jump", "Cheerful Jump Two Arms"})
      c->Transition({clip, IdleState, {}, true, 1.0f});
    return c;
  }();
  return controller;
}

// Lists the layers from back to front, later ones covering earlier ones. Each view holds the same
// 43 names (two arms of 7, two legs of 6, torso 6, head 8 and three weapons) and differs only in
// their sequence. A view other than "side" or "up" gets the front order.
std::vector<std::string> LayerOrder(std::string_view view, bool female) {
  const std::string sixth = female ? "__makeup slot" : "__facial hair slot";
  const auto leg = [](const std::string& side) {
    return std::vector<std::string>{side + " upper leg",
                                    side + " lower leg",
                                    side + " foot",
                                    "__" + side + " upper leg slot",
                                    "__" + side + " lower leg slot",
                                    "__" + side + " foot slot"};
  };
  const auto arm = [](const std::string& side) {
    return std::vector<std::string>{side + " upper arm",
                                    side + " lower arm",
                                    side + " hand",
                                    "__" + side + " upper arm slot",
                                    "__" + side + " lower arm slot",
                                    "__" + side + " hand slot",
                                    "__" + side + " shoulder slot"};
  };
  const std::vector<std::string> torso = {"body",         "chest",      "__body slot",
                                          "__chest slot", "__hip slot", "__belt slot"};
  const std::vector<std::string> head = {"head",     "eyes", "eye color",   "eyes closed",
                                         "eyebrows", sixth,  "__hair slot", "__headwear slot"};
  std::vector<std::string> order;
  const auto add = [&order](const std::vector<std::string>& part) {
    order.insert(order.end(), part.begin(), part.end());
  };
  if (view == "side") {
    // Facing right: the left side is the far one.
    add(arm("left"));
    order.push_back("__bow weapon slot");
    add(leg("left"));
    add(leg("right"));
    add(torso);
    order.push_back("__thrust weapon slot");
    order.push_back("__swing weapon slot");
    add(arm("right"));
    add(head);
  } else if (view == "up") {
    add(leg("left"));
    add(leg("right"));
    // Seen from behind, swing and thrust weapons lie under the torso, and the bow comes last, over
    // everything.
    order.push_back("__swing weapon slot");
    order.push_back("__thrust weapon slot");
    add(torso);
    add(arm("left"));
    add(arm("right"));
    add(head);
    order.push_back("__bow weapon slot");
  } else {
    // First, so the whole body covers it, the reverse of the back view.
    order.push_back("__bow weapon slot");
    add(leg("left"));
    add(leg("right"));
    add(torso);
    order.push_back("__swing weapon slot");
    order.push_back("__thrust weapon slot");
    add(arm("left"));
    add(arm("right"));
    add(head);
  }
  return order;
}

// Sets only the source lists; the per-slot lists keep their earlier contents until SortSprites
// runs, so a randomizer that is already awake needs that call afterwards.
void ConfigureRandomizer(RandomVisitor& randomizer, const VisitorArtSet& art) {
  randomizer.emptySprite = art.emptySprite;
  randomizer.allMaleSprites = art.male;
  randomizer.allFemaleSprites = art.female;
  randomizer._skinColors = Colors(SkinColors);
  randomizer._hairColors = Colors(HairColors);
  randomizer._clothColors = Colors(ClothColors);
  randomizer._colors = Colors(HeadwearColors);
}

engine::Prefab MaleTemplate(std::shared_ptr<const VisitorArtSet> art) {
  // The lambda holds its own shared_ptr, so the art lives as long as the template does, and each
  // call builds a fresh Look and figure.
  return [art](engine::GameObject& root) {
    auto& setup = root.AddComponent<MaleCharacterSetup>();
    BuildFigure(root, *art, false, MaleLook(), setup);
  };
}

engine::Prefab FemaleTemplate(std::shared_ptr<const VisitorArtSet> art) {
  return [art](engine::GameObject& root) {
    auto& setup = root.AddComponent<FemaleCharacterSetup>();
    // The flag and the Look must agree: `true` picks the female sprite list and the makeup slot,
    // for which only FemaleLook has an entry.
    BuildFigure(root, *art, true, FemaleLook(), setup);
  };
}

engine::Prefab JokerTemplate(std::shared_ptr<const VisitorArtSet> art) {
  return [art](engine::GameObject& root) {
    // Assigning to existing keys replaces the male entries, so slots not named here, such as the
    // trousers and the eyes, keep the male look.
    Look look = MaleLook();
    look["__facial hair slot"] = "down_facial_hair_goatee";
    look["__chest slot"] = "down_chest_Equipment_Tunic";
    look["__body slot"] = "down_body_Equipment_Coat";
    look["__hip slot"] = "down_hip_Equipment_Kilt";
    look["__left hand slot"] = "down_L_hand_Equipment_Glove";
    look["__right hand slot"] = "down_R_hand_Equipment_Glove";
    look["__left foot slot"] = "down_L_foot_Equipment_Boot";
    look["__right foot slot"] = "down_R_foot_Equipment_Boot";
    auto& setup = root.AddComponent<CharacterViews>();
    BuildFigure(root, *art, false, look, setup);
    // Motley: purple on the left, red on the right, gold trim; the jester's hat in its own colours.
    const Color purple = Color::FromRgb(0x7B4FA0), red = Color::FromRgb(0xC8463D),
                gold = Color::FromRgb(0xF2C14E);
    // Three objects cover all directions, since rightDirection is the same object as
    // leftDirection.
    for (engine::GameObject* o : {setup.downDirection, setup.upDirection, setup.leftDirection}) {
      auto* view = o->GetComponent<PaperDollView>();
      if (!view) continue;
      for (DollLayer& l : view->layers) {
        if (l.slot == "__headwear slot") {
          // The object's name is "down", "up" or "side", which gives for example
          // "tintable_up_jester_hat".
          l.sprite = art->Find(false, "tintable_" + std::string(o->name()) + "_jester_hat");
          l.color = Color::White();
        } else if (l.slot.starts_with("__left")) {
          // The prefix test comes before the ones for single slots, so "__left hand slot" turns
          // purple here and doesn't reach the "hand" test.
          l.color = purple;
        } else if (l.slot.starts_with("__right")) {
          l.color = red;
        } else if (l.slot == "__belt slot" || l.slot.find("hand") != std::string::npos) {
          l.color = gold;
        } else if (l.slot == "__chest slot" || l.slot == "__body slot" || l.slot == "__hip slot") {
          l.color = l.slot == "__body slot" ? purple : red;
        } else if (l.slot == "__hair slot") {
          l.sprite = nullptr;  // under the hat
        }
      }
    }
  };
}

}  // namespace VisitorCharacters
