// The dressing rules on a small fixture art set: sorting by name, empty-chance draws, mirroring,
// back and side sprites found by name, the spread of slot updates over frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "economy/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "presentation/FemaleCharacterSetup.h"
#include "presentation/MaleCharacterSetup.h"
#include "presentation/PaperDollView.h"
#include "presentation/RandomVisitor.h"
#include "presentation/VisitorCharacters.h"

namespace {

using engine::Color;

// The rect is pure white so that a tint, which multiplies colours, comes out as exactly the tint
// colour; the check for #336699 in the composed figure depends on this.
DollSpritePtr Part(const std::string& name) {
  return std::make_shared<DollSprite>(name, "<rect fill=\"#ffffff\"/>");
}

std::vector<DollSpritePtr> Parts(std::initializer_list<const char*> names) {
  std::vector<DollSpritePtr> out;
  for (const char* n : names)
    out.push_back(Part(n));
  return out;
}

// Compares names, not pointers, so a sprite built elsewhere with the same name would also count as
// a member.
bool Contains(const std::vector<DollSpritePtr>& list, const std::string& name) {
  return std::any_of(list.begin(), list.end(), [&](const DollSpritePtr& s) { return s->name() == name; });
}

// The spellings matter more than the art: each name hits or just misses a sorting rule. No entry
// is a headwear, which the tests for an empty headwear list and slot need. "Reather" is
// deliberate, being what "Leather" turns into when each capital L becomes R.
const std::vector<DollSpritePtr> MaleFixture = Parts({
    "down_hair_long",
    "up_hair_long",
    "side_hair_long",
    "down_facial_hair_beard",
    "down_eyebrows_a",
    "down_eyes_round",
    "down_eyes_blue",
    "down_eyes_closed",
    "Weapon|swing_sword",
    "Weapon|bow_long",
    "down_Shoulder_L_pad",
    "down_Shoulder_R_pad",
    "down_L_hand_Equipment_Glove",
    "down_R_hand_Equipment_Glove",
    "down_L_hand_Equipment_Leather",
    "down_R_hand_Equipment_Reather",
    "down_L_upper_arm_Equipment_Short",
    "down_R_upper_arm_Equipment_Short",
    "down_chest_Equipment_Shirt",
    "down_body_Equipment_Coat",
    "down_Belts_a",
    "down_hip_Equipment_Kilt",
    "down_L_lower_leg_Equipment_Pants",
    "down_R_lower_leg_Equipment_Pants",
    "down_L_lower_leg_Equipment_Sock",
    "down_L_foot_Equipment_Boot",
    "down_R_foot_Equipment_Boot",
    "tintable_down_head",
    "Body|sprite_down_chest",
    "side_L_hand_Equipment_Glove",
    "up_chest_Equipment_Shirt",
    "Equipment Side|Gloves|fingerless_side_L_hand_",
});

// The bare "down_chest" and "down_body" stand next to dressed versions to show that the torso is
// not clothing. The left sock has no right partner, so it has to turn up among the mirror errors;
// adding a right one would break that test.
const std::vector<DollSpritePtr> FemaleFixture = Parts({
    "down_hair_bob",
    "side_hair_bob",
    "down_makeup_a",
    "down_cap_beret",
    "down_chest",
    "down_body",
    "down_chest_blouse",
    "down_body_dress",
    "down_belt_ribbon",
    "down_bowtie_red",
    "down_shoulderpad_L_a",
    "down_L_hand_glove",
    "down_R_hand_glove",
    "down_hip_skirt",
    "down_L_lower_leg_sock",
    "Weapon|swing_x",
});

// Each test gets its own world and randomizer, while the sprites in the two art lists are shared
// objects. Tests can therefore compare picks by pointer as well as by name.
class DressingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed seed keeps the random draws repeatable, so the counts checked against ranges below
    // do not vary from run to run.
    Utils::SeedSharedRandom(1234);
    randomizer = &world.CreateObject("RandomVisitor").AddComponent<RandomVisitor>();
    randomizer->emptySprite = empty;
    randomizer->allMaleSprites = MaleFixture;
    randomizer->allFemaleSprites = FemaleFixture;
    // Sorting reads the art lists, so it has to come after both are assigned. Art added to them
    // later would not be in the sorted lists until this runs again.
    randomizer->SortSprites();
  }

  // A figure with every layer of the three views, showing `look` (slot -> front sprite name).
  template <class Setup>
  Setup& Figure(bool female, const std::vector<DollSpritePtr>& art) {
    engine::GameObject& root = world.CreateObject("Visitor");
    engine::GameObject& figure = root.CreateChild("Character");
    auto& setup = figure.AddComponent<Setup>();
    // Layers start with a null sprite and white, so a test can tell a slot that was not written
    // yet (null) from one that was set to the empty sprite.
    for (const char* view : {"down", "up", "side"}) {
      engine::GameObject& o = figure.CreateChild(view);
      auto& v = o.AddComponent<PaperDollView>();
      for (const std::string& layer : VisitorCharacters::LayerOrder(view, female))
        v.layers.push_back({layer, nullptr, Color::White()});
      (void)art;
    }
    setup.downDirection = figure.Find("down");
    setup.upDirection = figure.Find("up");
    // Left and right share one side object, so whatever is checked through leftDirection holds for
    // rightDirection too.
    setup.leftDirection = setup.rightDirection = figure.Find("side");
    return setup;
  }

  // Dereferences without a check: the object must carry a PaperDollView, as the three that Figure
  // makes do.
  static PaperDollView& View(engine::GameObject* o) { return *o->GetComponent<PaperDollView>(); }

  // Declared before the world that is constructed from it, so it also outlives the world, as
  // members are destroyed in reverse order.
  engine::FakeWallClock clock;
  engine::World world{clock};
  RandomVisitor* randomizer = nullptr;
  // "Nothing worn" is this one real sprite object, not a null pointer. Tests compare against it by
  // pointer, so another sprite with a blank body does not equal it.
  DollSpritePtr empty = std::make_shared<DollSprite>("sprite_empty", "");
};

TEST_F(DressingTest, SortsTheArtSetBySexAndSlotNames) {
  // Holds a reference to the randomizer's own list, so the table sees the sorted lists without
  // copying them; they must outlive it, which they do within the test.
  struct Case {
    const std::vector<DollSpritePtr>& list;
    const char* name;
    bool member;
  };
  const RandomVisitor& r = *randomizer;
  const Case cases[] = {
      {r._maleHairs, "down_hair_long", true},
      {r._maleHairs, "down_facial_hair_beard", false},  // facial hair is not hair
      {r._maleFacialHairs, "down_facial_hair_beard", true},
      {r._maleEyeShapes, "down_eyes_round", true},
      {r._maleEyeShapes, "down_eyes_blue", false},
      {r._maleEyeShapes, "down_eyes_closed", false},
      {r._maleSwingWeapons, "Weapon|swing_sword", true},  // weapons are front sprites without "down"
      {r._maleBowWeapons, "Weapon|bow_long", true},
      {r._maleLeftShoulders, "down_Shoulder_L_pad", true},
      {r._maleRightShoulders, "down_Shoulder_L_pad", false},
      {r._maleLeftHandEquipments, "down_L_hand_Equipment_Leather", true},
      {r._maleRightHandEquipments, "down_R_hand_Equipment_Reather", true},
      {r._maleLeftLowerLegEquipments, "down_L_lower_leg_Equipment_Pants", true},
      {r._maleLeftLowerLegEquipments, "down_L_lower_leg_Equipment_Sock", false},  // lower legs need "Pants"
      {r._maleBelts, "down_Belts_a", true},
      {r._maleChestEquipments, "Body|sprite_down_chest", false},  // not a front sprite
      {r._nonDownMaleSprites, "Body|sprite_down_chest", true},
      {r._nonDownMaleSprites, "tintable_down_head", true},
      {r._nonDownMaleSprites, "up_hair_long", true},
      {r._downMaleSprites, "Weapon|swing_sword", true},
      {r._femaleHeadwears, "down_cap_beret", true},
      {r._femaleChestEquipments, "down_chest_blouse", true},
      {r._femaleChestEquipments, "down_chest", false},  // the bare torso
      {r._femaleBodyEquipments, "down_body", false},
      {r._femaleBowTies, "down_bowtie_red", true},
      {r._femaleBowWeapons, "down_bowtie_red", true},  // "bow" is in the name
      {r._femaleLeftShoulders, "down_shoulderpad_L_a", true},
      {r._femaleLeftLowerLegEquipments, "down_L_lower_leg_sock", true},  // no "Pants" rule for women
      {r._femaleSwingWeapons, "Weapon|swing_x", false},                  // female weapons need "down"
  };
  for (const Case& c : cases)
    EXPECT_EQ(Contains(c.list, c.name), c.member) << c.name;
  EXPECT_TRUE(r._maleHeadwears.empty());
}

TEST_F(DressingTest, EmptyChanceDraws) {
  const std::vector<DollSpritePtr> list = Parts({"down_a"});
  struct Case {
    int chance;
    // Bounds are inclusive and leave room for chance: 75 gives 76 in 100, so about 1520 of 2000,
    // inside 1440 to 1600. Chance 0 still gives about 20 empties, while -1 gives none and 99 gives
    // all 2000.
    int minEmpty, maxEmpty;  // of 2000 draws
  };
  // p empty sprites of every 100 draws, plus one: p = 75 gives 76 in 100.
  for (const Case& c : {Case{-1, 0, 0}, Case{99, 2000, 2000}, Case{75, 1440, 1600}, Case{0, 5, 50}}) {
    int empties = 0;
    for (int i = 0; i < 2000; ++i)
      empties += randomizer->Pick(list, c.chance) == empty ? 1 : 0;
    EXPECT_GE(empties, c.minEmpty) << c.chance;
    EXPECT_LE(empties, c.maxEmpty) << c.chance;
  }
  // With nothing to choose from, a pick falls back to the empty sprite and a colour to white,
  // which leaves the art's own colours unchanged when multiplied.
  EXPECT_EQ(randomizer->Pick({}), empty);
  EXPECT_EQ(RandomVisitor::PickColor({}), Color::White());
}

TEST_F(DressingTest, MirrorsLeftEquipmentByName) {
  const RandomVisitor& r = *randomizer;
  const auto mirror = [&](const char* name) {
    // Starts from the first entry, so the list must not be empty, and a misspelt name would
    // silently test that entry instead.
    DollSpritePtr left = r._maleLeftHandEquipments[0];
    for (const DollSpritePtr& s : r._maleLeftHandEquipments)
      if (s->name() == name) left = s;
    return r.Mirror(left, r._maleRightHandEquipments)->name();
  };
  EXPECT_EQ(mirror("down_L_hand_Equipment_Glove"), "down_R_hand_Equipment_Glove");
  // Every capital L changes, also the one in "Leather".
  EXPECT_EQ(mirror("down_L_hand_Equipment_Leather"), "down_R_hand_Equipment_Reather");
  // An empty left slot mirrors to an empty right slot without needing a partner in the right-hand
  // list.
  EXPECT_EQ(r.Mirror(empty, r._maleRightHandEquipments), empty);
  // A left sprite without a mirror is an art-set error: reported, and the slot stays empty.
  const std::vector<std::string> errors = r.MirrorErrors();
  EXPECT_NE(std::find(errors.begin(), errors.end(), "down_L_lower_leg_sock"), errors.end());
  EXPECT_EQ(std::find(errors.begin(), errors.end(), "down_L_hand_Equipment_Glove"), errors.end());
  EXPECT_EQ(r.Mirror(Part("down_L_foot_Equipment_Clog"), r._maleRightFootEquipments), empty);
}

TEST_F(DressingTest, AFigureWithoutSetupIsNeitherMaleNorFemale) {
  engine::GameObject& bare = world.CreateObject("Visitor");
  bare.CreateChild("Character");
  try {
    // Takes the visitor's root here, while other tests pass the figure itself; the setup is found
    // either way, and its absence is what raises the error.
    randomizer->RandomizeVisitor(bare);
    FAIL() << "expected an error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Visitor is neither male nor female!");
  }
}

TEST_F(DressingTest, BackAndSideSpritesAreFoundByName) {
  EXPECT_EQ(PaperDollSetup::DerivedName("down_hair_long", "up"), "up_hair_long");
  // Both spellings change, each in its own case: "Down" in the folder part becomes "Side" and
  // "down" in the sprite name becomes "side".
  EXPECT_EQ(PaperDollSetup::DerivedName("Equipment Down|down_x", "side"), "Equipment Side|side_x");

  auto& setup = Figure<MaleCharacterSetup>(false, MaleFixture);
  setup.randomVisitor = randomizer;
  const auto find = [&](const char* n) {
    for (const DollSpritePtr& s : MaleFixture)
      if (s->name() == n) return s;
    return DollSpritePtr();
  };
  setup.hair = find("down_hair_long");
  setup.chestEquipment = find("down_chest_Equipment_Shirt");
  setup.leftHandEquipment = find("down_L_hand_Equipment_Glove");
  // A different object from the shared empty sprite that merely has "sprite_empty" in its name.
  // The back view must still end up with the shared one, which shows that the name decides.
  setup.leftShoulder = std::make_shared<DollSprite>("down_Shoulder_L_sprite_empty", "");
  const DollSpritePtr keep = Part("kept");
  // The art has no "up_L_hand_Equipment_Glove", so this sprite is put in beforehand to show that a
  // failed lookup leaves the layer alone rather than clearing it.
  View(setup.upDirection).Layer("__left hand slot")->sprite = keep;
  setup.UpdateSprites(false);
  // Slots are written over successive frames, the last one 25 frames after the first, so 30 frames
  // are enough for all views to be complete.
  world.Step(30, 1.0f / 30);

  PaperDollView& up = View(setup.upDirection);
  PaperDollView& side = View(setup.leftDirection);
  EXPECT_EQ(up.Layer("__hair slot")->sprite->name(), "up_hair_long");
  EXPECT_EQ(side.Layer("__hair slot")->sprite->name(), "side_hair_long");
  EXPECT_EQ(up.Layer("__chest slot")->sprite->name(), "up_chest_Equipment_Shirt");
  EXPECT_EQ(side.Layer("__chest slot")->sprite, nullptr);  // nothing found: the layer keeps its sprite
  EXPECT_EQ(up.Layer("__left hand slot")->sprite, keep);
  EXPECT_EQ(side.Layer("__left hand slot")->sprite->name(), "side_L_hand_Equipment_Glove");
  EXPECT_EQ(up.Layer("__left shoulder slot")->sprite, empty);  // "sprite_empty" in the name
  EXPECT_EQ(View(setup.downDirection).Layer("__hair slot")->sprite->name(), "down_hair_long");
}

TEST_F(DressingTest, MaleVisitorsAlwaysGetHairOrNoneAndNoHeadwear) {
  auto& setup = Figure<MaleCharacterSetup>(false, MaleFixture);
  int bald = 0;
  for (int i = 0; i < 1000; ++i) {
    // No frame is stepped in this loop: the choices are already in the setup's fields when the
    // call returns, and just the writing to the views is spread over time.
    randomizer->RandomizeVisitor(setup.gameObject());
    EXPECT_EQ(setup.headwear, empty);
    EXPECT_TRUE(setup.hair == empty || setup.hair->name() == "down_hair_long");
    bald += setup.hair == empty ? 1 : 0;
    // Right side follows the left.
    if (setup.leftHandEquipment != empty) {
      // Repeats the mirror rule by hand, so "down_L_hand_Equipment_Leather" must give
      // "down_R_hand_Equipment_Reather". Both gloves that can be drawn have a right partner in the
      // art, so the right slot is not empty here.
      std::string mirrored = setup.leftHandEquipment->name();
      std::replace(mirrored.begin(), mirrored.end(), 'L', 'R');
      EXPECT_EQ(setup.rightHandEquipment->name(), mirrored);
    }
    // Checked outside the condition: the two colours agree even when the hands are bare.
    EXPECT_EQ(setup.rightHandEquipmentColor, setup.leftHandEquipmentColor);
  }
  // 11 in 100 means about 110 of the 1000 draws; 71 to 159 passes.
  EXPECT_GT(bald, 70);  // 11 in 100
  EXPECT_LT(bald, 160);
}

TEST_F(DressingTest, AFemaleVisitorWithACapKeepsTheTemplatesHair) {
  auto& setup = Figure<FemaleCharacterSetup>(true, FemaleFixture);
  // Not part of the art set, so a random draw cannot return it; finding it afterwards proves that
  // the hair was left untouched.
  const DollSpritePtr templateHair = Part("down_hair_template");
  const Color templateColor = Color::FromRgb(0x123456);
  int capped = 0;
  // With one colour to choose from, the drawn hair colour is known in advance and differs from the
  // template's.
  randomizer->_hairColors = {Color::FromRgb(0xABCDEF)};
  for (int i = 0; i < 400; ++i) {
    // Hair and colour are put back each round, because a round without a cap overwrites both and
    // would spoil the check for the next capped one.
    setup.hair = templateHair;
    setup.hairColor = templateColor;
    randomizer->RandomizeVisitor(setup.gameObject());
    if (setup.headwear != empty) {
      ++capped;
      EXPECT_EQ(setup.hair, templateHair);
      EXPECT_EQ(setup.hairColor, templateColor);
    } else {
      EXPECT_NE(setup.hair, templateHair);
      EXPECT_EQ(setup.hairColor, Color::FromRgb(0xABCDEF));
    }
  }
  // A quarter of 400 is 100; 61 to 139 passes.
  EXPECT_GT(capped, 60);  // about a quarter
  EXPECT_LT(capped, 140);
}

TEST_F(DressingTest, SlotsLandOneFrameApartAndTheFigureIsComposedOnce) {
  auto& setup = Figure<MaleCharacterSetup>(false, MaleFixture);
  PaperDollView& front = View(setup.downDirection);
  // A single cloth colour makes the boot's tint predictable, both on the layer and in the composed
  // document.
  randomizer->_clothColors = {Color::FromRgb(0x336699)};
  randomizer->RandomizeVisitor(setup.gameObject());
  // Slot 0 (swing weapon) at once, slot 25 (left foot) 25 frames later.
  EXPECT_NE(front.Layer("__swing weapon slot")->sprite, nullptr);
  EXPECT_EQ(front.Layer("__left foot slot")->sprite, nullptr);
  EXPECT_TRUE(front.changing());
  // One frame short of the boot's turn: after 24 frames slot 25 is still unwritten and the setup
  // still reports that it is updating.
  world.Step(24, 1.0f / 30);
  EXPECT_EQ(front.Layer("__left foot slot")->sprite, nullptr);
  EXPECT_TRUE(setup.updating());
  world.Step(1.0f / 30);
  EXPECT_EQ(front.Layer("__left foot slot")->sprite->name(), "down_L_foot_Equipment_Boot");
  EXPECT_EQ(front.Layer("__left foot slot")->color, Color::FromRgb(0x336699));
  // The view stays marked as changing until its last slot has landed, and the mark clears in that
  // same frame, so the figure is not composed from a half-dressed state.
  EXPECT_FALSE(front.changing());
  EXPECT_FALSE(setup.updating());
  // The composed document holds the tinted colours.
  EXPECT_NE(front.ComposeSvg().find("#336699"), std::string::npos);
}

TEST_F(DressingTest, DestroyingTheFigureEndsItsDressing) {
  auto& setup = Figure<MaleCharacterSetup>(false, MaleFixture);
  randomizer->RandomizeVisitor(setup.gameObject());
  // Makes sure dressing is really under way; otherwise the zero count at the end would prove
  // nothing.
  EXPECT_GT(world.runningRoutineCount(), 0u);
  // Destroys the visitor's root, not the figure that carries the setup, so the routines must also
  // end when a parent goes.
  world.Destroy(*setup.gameObject().parent());
  world.Step(1.0f / 30);
  EXPECT_EQ(world.runningRoutineCount(), 0u);
}

TEST_F(DressingTest, ASetupReadsItsTemplateLookAtCreation) {
  engine::GameObject& root = world.CreateObject("Visitor");
  auto art = std::make_shared<VisitorArtSet>();
  art->male = MaleFixture;
  // Added after "down_hair_long", so the male template has two front hairs to choose from and is
  // expected to wear this one.
  art->male.push_back(Part("down_hair_short"));
  world.Instantiate(VisitorCharacters::MaleTemplate(art), "Character", &root);
  auto* setup = root.GetComponentInChildren<MaleCharacterSetup>(true);
  ASSERT_NE(setup, nullptr);
  // No frame has been stepped since the instantiation, so the look must have been read from the
  // front view's layers during creation.
  ASSERT_NE(setup->hair, nullptr);
  EXPECT_EQ(setup->hair->name(), "down_hair_short");
  EXPECT_EQ(setup->hairColor, View(setup->downDirection).Layer("__hair slot")->color);
  EXPECT_EQ(setup->skinColor, View(setup->downDirection).Layer("head")->color);
}

TEST(DollSpriteTest, TintMultipliesEveryColour) {
  // Traced with the tint below: 255 x 0.5 rounds up to 80 in hex, and #804020 becomes 40, 40, 00.
  // The id has seven hex digits, so it is not a colour and must stay as it is.
  const DollSprite part("p", "<rect fill=\"#ffffff\" stroke=\"#804020\"/><g id=\"#1234567\"/>");
  std::string out;
  part.AppendTinted(out, Color{0.5f, 1.0f, 0.0f, 1.0f});
  EXPECT_EQ(out, "<rect fill=\"#80ff00\" stroke=\"#404000\"/><g id=\"#1234567\"/>");
  out.clear();
  part.AppendTinted(out, Color::White().WithAlpha(0.5f));
  // Searching backwards from position 0 is a "starts with" test: partial opacity wraps the part in
  // a group, with the value written to three decimals.
  EXPECT_EQ(out.rfind("<g opacity=\"0.500\">", 0), 0u);
  out.clear();
  part.AppendTinted(out, Color::White().WithAlpha(0.0f));
  // A fully transparent part adds no text at all, not even an empty group.
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(DollSprite("e", "  ").empty());
}

TEST(DollSpriteTest, ArtFilesAreSplitIntoNamedParts) {
  // The unnamed group inside "a" closes first, so the parser has to track nesting; ending the part
  // at the first closing tag would cut it short. The line break between the parts is no part of
  // either.
  const auto parts =
      DollArt::Parse("<svg><g id=\"a\"><g><rect/></g></g>\n<g id=\"down_b\"><circle/></g></svg>", "fixture");
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0]->name(), "a");
  EXPECT_EQ(parts[1]->name(), "down_b");
  // A group still open when the document ends is an error rather than a shortened part, and a file
  // that cannot be read throws the same type instead of giving an empty list.
  EXPECT_THROW(DollArt::Parse("<svg><g id=\"open\"><rect/></svg>", "fixture"), std::runtime_error);
  EXPECT_THROW(DollArt::Load("/nonexistent/male.svg"), std::runtime_error);
}

}  // namespace
