// The game's own visitor art: it follows the name patterns the dressing rules read, and dressed
// figures compose into images that load.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "economy/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "presentation/PaperDollSetup.h"
#include "presentation/PaperDollView.h"
#include "presentation/RandomVisitor.h"
#include "presentation/VisitorCharacters.h"

namespace {

// Holds the art read from the assets folder and a randomizer set up with it, which both tests
// share as their starting point.
class VisitorArtTest : public ::testing::Test {
 protected:
  // The order matters: the art must be loaded before the randomizer is configured with it, and
  // SortSprites comes last because it works on what was configured. The tests read the slot lists
  // after that.
  void SetUp() override {
    // A fixed seed makes the random dressing come out the same on each run.
    Utils::SeedSharedRandom(7);
    art = VisitorArtSet::Load((engine::Assets::Directory() / "visitors").string());
    randomizer = &world.CreateObject("RandomVisitor").AddComponent<RandomVisitor>();
    VisitorCharacters::ConfigureRandomizer(*randomizer, *art);
    randomizer->SortSprites();
  }
  engine::FakeWallClock clock;
  engine::World world{clock};
  std::shared_ptr<const VisitorArtSet> art;
  RandomVisitor* randomizer = nullptr;
};

// Checks the art in three steps: no left part lacks its mirror, no listed slot is empty, and the
// front drawings have their other views. A new slot list in the randomizer is not covered until it
// is added to the loop.
TEST_F(VisitorArtTest, EverySlotHasChoicesAndEveryLeftPartItsMirror) {
  const RandomVisitor& r = *randomizer;
  EXPECT_TRUE(r.MirrorErrors().empty());
  for (const auto* list : {&r._maleSwingWeapons,
                           &r._maleThrustWeapons,
                           &r._maleBowWeapons,
                           &r._maleEyeShapes,
                           &r._maleHairs,
                           &r._maleFacialHairs,
                           &r._maleEyebrowShapes,
                           &r._maleLeftShoulders,
                           &r._maleRightShoulders,
                           &r._maleLeftUpperArmEquipments,
                           &r._maleLeftLowerArmEquipments,
                           &r._maleLeftHandEquipments,
                           &r._maleChestEquipments,
                           &r._maleBodyEquipments,
                           &r._maleBelts,
                           &r._maleHipEquipments,
                           &r._maleLeftUpperLegEquipments,
                           &r._maleLeftLowerLegEquipments,
                           &r._maleLeftFootEquipments,
                           &r._femaleSwingWeapons,
                           &r._femaleThrustWeapons,
                           &r._femaleBowWeapons,
                           &r._femaleEyeShapes,
                           &r._femaleHairs,
                           &r._femaleMakeup,
                           &r._femaleEyebrowShapes,
                           &r._femaleHeadwears,
                           &r._femaleLeftShoulders,
                           &r._femaleLeftUpperArmEquipments,
                           &r._femaleLeftLowerArmEquipments,
                           &r._femaleLeftHandEquipments,
                           &r._femaleChestEquipments,
                           &r._femaleBodyEquipments,
                           &r._femaleBelts,
                           &r._femaleHipEquipments,
                           &r._femaleLeftUpperLegEquipments,
                           &r._femaleLeftLowerLegEquipments,
                           &r._femaleLeftFootEquipments})
    EXPECT_FALSE(list->empty());
  // Hair has a stricter floor than the other slots, at least three choices for each sex, so
  // removing a drawing can fail here while the list is still not empty.
  EXPECT_GE(r._maleHairs.size(), 3u);
  EXPECT_GE(r._femaleHairs.size(), 3u);
  // Every front part but the male weapons has its back and side drawing under the derived name.
  for (bool female : {false, true})
    for (const DollSpritePtr& s : female ? r._downFemaleSprites : r._downMaleSprites) {
      // Male weapons are drawn for the front only; the bare female torso is the template's.
      if (s->name().find("Weapon") != std::string::npos || s->name() == "down_chest" ||
          s->name() == "down_body")
        continue;
      // The name of the front drawing is turned into that of the other view by the same helper the
      // doll setup offers, then looked up among the art of the same sex. A null result means the
      // drawing is missing.
      for (const char* view : {"up", "side"})
        EXPECT_NE(art->Find(female, PaperDollSetup::DerivedName(s->name(), view)), nullptr)
            << s->name() << " in view " << view;
    }
}

// Builds twelve figures, lets them compose for a second and draws their 36 views into one image.
// The checks are on the composing; how the figures look is left to the optional sheet at the end.
TEST_F(VisitorArtTest, DressedFiguresComposeIntoLoadableImages) {
  // The same size as the offscreen renderer below, so camera and image agree on the proportions.
  world.screen().SetSize(540, 960);
  auto renderer = engine::Renderer::CreateOffscreen(540, 960);
  engine::GameObject& cam = world.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.SetPosition({0, 0, -10});
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.orthographicSize = 4.0f;
  // Four rows (male, female, joker and more) of figures in their three views.
  std::vector<PaperDollView*> views;
  for (int i = 0; i < 12; ++i) {
    engine::GameObject& v = world.CreateObject("Visitor " + std::to_string(i));
    // Six figures to a row: number 7 lands in column 1 of row 1, at x -1.55 and y -1.
    const int column = i % 6, row = i / 6;
    v.SetPosition({-2.6f + static_cast<float>(column) * 1.05f, 2.0f - static_cast<float>(row) * 3.0f, 0});
    // The joker is tested for first because 11 is odd and would otherwise become a female. That
    // leaves six males, five females and one joker.
    const engine::Prefab prefab = i == 11 ? VisitorCharacters::JokerTemplate(art)
                                  : i % 2 ? VisitorCharacters::FemaleTemplate(art)
                                          : VisitorCharacters::MaleTemplate(art);
    engine::GameObject& figure = world.Instantiate(prefab, "Character", &v);
    // The joker keeps the look of its template.
    if (i != 11) randomizer->RandomizeVisitor(v);
    const char* names[] = {"down", "up", "side"};
    for (int k = 0; k < 3; ++k) {
      engine::GameObject* o = figure.Find(names[k]);
      // All three views are switched on at once, so that each of them composes.
      o->SetActive(true);
      o->SetLocalPosition({0, -1.1f * static_cast<float>(k) * 0.0f, 0});
      auto* view = o->GetComponent<PaperDollView>();
      view->flipX = false;
      views.push_back(view);
    }
    // The front view stays at the figure's origin, with the others one and two units below it.
    // Rows are three units apart, so the three views just fill one row.
    figure.Find("up")->SetLocalPosition({0, -1.0f, 0});
    figure.Find("side")->SetLocalPosition({0, -2.0f, 0});
  }
  // One second in 30 frames, the time the views get to finish composing before they are checked.
  world.Step(30, 1.0f / 30);
  renderer->BeginFrame(engine::Color::FromRgb(0xDCC59A));
  for (PaperDollView* view : views) {
    EXPECT_FALSE(view->changing());
    view->Draw(*renderer, camera);
    ASSERT_NE(view->Composed(), nullptr);
    // Exactly one composition: neither the frames stepped nor the drawing may cause another.
    EXPECT_EQ(view->compositionCount(), 1);
  }
  renderer->EndFrame();
  // Writes the sheet only when the variable is set, to the path it holds, and after EndFrame so
  // that the frame is complete.
  if (const char* out = std::getenv("BAZAAR_VISITOR_SHEET")) renderer->SavePng(out);
}

}  // namespace
