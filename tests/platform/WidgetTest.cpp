#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/FrameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/TouchScript.h"
#include "platform/render/Camera.h"
#include "platform/render/Drawable.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/CanvasGroup.h"
#include "platform/widgets/Dialog.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/SafeAreaPanel.h"
#include "platform/widgets/ScrollRect.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiBuilder.h"
#include "platform/widgets/UiEventSystem.h"

namespace engine {
namespace {

constexpr float Dt = 1.0f / 30.0f;

// A 540 x 960 screen: the canvas scale is 0.5, so canvas (x, y) is screen (x / 2, y / 2).
class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.screen().SetSize(540, 960);
    canvas = &Ui::CreateCanvas(world, "Canvas");
    auto& es = world.CreateObject("EventSystem").AddComponent<UiEventSystem>();
    es.input = &input;
  }
  // A 200 x 100 button centred at canvas (540, 960) = screen (270, 480).
  Button& MakeButton(const char* name, int* clicks) {
    Button& b = Ui::CreateButton(canvas->gameObject(), name, nullptr, {0.5f, 0.5f}, {0, 0}, {200, 100});
    b.onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  void Play(const TouchScript& script) { script.Run(world, input, Dt, 2); }

  FakeWallClock clock;
  World world{clock};
  Input input;
  Canvas* canvas = nullptr;
};

TEST_F(WidgetTest, CanvasScalesTheReferenceResolutionToTheScreen) {
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  EXPECT_EQ(canvas->size(), (Vector2{1080, 1920}));
  RectTransform& rt = Ui::CreatePanel(canvas->gameObject(), "top bar", {0.5f, 1.0f}, {0, -10}, {1000, 170});
  EXPECT_EQ(rt.canvasRect(), (Rect{40, 1740, 1000, 170}));
  EXPECT_EQ(canvas->ToPixels(rt.canvasRect()), (PixelRect{20, 5, 500, 85}));
  RectTransform& child = Ui::CreatePanel(rt.gameObject(), "inset", {0, 0}, {0, 0}, {0, 0});
  child.Stretch(10, 20, 30, 40);
  EXPECT_EQ(child.canvasRect(), (Rect{50, 1760, 960, 110}));
  // Scaled around the pivot.
  rt.gameObject().SetLocalScale({0.5f, 0.5f, 1});
  EXPECT_EQ(rt.canvasRect(), (Rect{290, 1825, 500, 85}));  // the pivot is the top edge
}

TEST_F(WidgetTest, TapClicksAButtonOnceAndOnlyWhenReleasedOnIt) {
  int clicks = 0;
  Button& button = MakeButton("Buy", &clicks);
  world.Step(Dt);
  EXPECT_TRUE(input.IsPointOverInterface({270, 480}));
  EXPECT_FALSE(input.IsPointOverInterface({270, 600}));

  Play(TouchScript().Tap(0, 0, {300, 490}, 2));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(button.selected());

  // Down on the button, slide off and release outside: no click.
  TouchScript slideOff;
  slideOff.Add(0, TouchScript::Down, 0, {270, 480})
      .Add(1, TouchScript::Move, 0, {270, 700})
      .Add(2, TouchScript::Up, 0, {270, 700});
  Play(slideOff);
  EXPECT_EQ(clicks, 1);
  // Down outside, release on it: no click either.
  TouchScript slideOn;
  slideOn.Add(0, TouchScript::Down, 0, {270, 700})
      .Add(1, TouchScript::Move, 0, {270, 480})
      .Add(2, TouchScript::Up, 0, {270, 480});
  Play(slideOn);
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, ScriptedHostClicksThroughTheFrameLoop) {
  int clicks = 0;
  MakeButton("Buy", &clicks);
  ScriptedTouchHost host(TouchScript::Parse("2 down 0 270 480\n4 up 0 270 480\n"), input);
  FixedFrameTimer timer(Dt);
  FrameLoop loop(world, timer, host);
  EXPECT_EQ(loop.Run(100), 6);  // the script's frames and one more, then the host quits
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, DisabledButtonsAndLockedGroupsDoNotClick) {
  int clicks = 0;
  Button& button = MakeButton("Buy", &clicks);
  button.SetInteractable(false);
  Play(TouchScript().Tap(0, 0, {270, 480}));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button.state(), ButtonDisabled);

  button.SetInteractable(true);
  auto& group = canvas->gameObject().AddComponent<CanvasGroup>();
  group.interactable = false;
  Play(TouchScript().Tap(0, 0, {270, 480}));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button.state(), ButtonDisabled);

  // A group that lets touches pass hides the button from touches and from the interface test.
  group.interactable = true;
  group.blocksRaycasts = false;
  Play(TouchScript().Tap(0, 0, {270, 480}));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(input.IsPointOverInterface({270, 480}));
  group.blocksRaycasts = true;
  Play(TouchScript().Tap(0, 0, {270, 480}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, TheFrontmostButtonTakesTheTapAndADialogComesToTheFront) {
  int backClicks = 0, frontClicks = 0;
  MakeButton("Back", &backClicks);
  Button& front = MakeButton("Front", &frontClicks);
  auto& dialog = front.gameObject().AddComponent<Dialog>();
  int shown = 0;
  dialog.onShown.AddListener([&] { ++shown; });
  Play(TouchScript().Tap(0, 0, {270, 480}));
  EXPECT_EQ(frontClicks, 1);
  EXPECT_EQ(backClicks, 0);

  dialog.Hide();
  EXPECT_FALSE(dialog.isShown());
  Play(TouchScript().Tap(0, 0, {270, 480}));
  EXPECT_EQ(backClicks, 1);

  // Shown again after a new sibling was added: it moves in front of it.
  int laterClicks = 0;
  MakeButton("Later", &laterClicks);
  dialog.Show();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(front.gameObject().siblingIndex(), 2);
  Play(TouchScript().Tap(0, 0, {270, 480}));
  EXPECT_EQ(frontClicks, 2);
  EXPECT_EQ(laterClicks, 0);
}

TEST_F(WidgetTest, CanvasesTakeTouchesInTheirDrawingOrder) {
  int base = 0, popup = 0, overlay = 0;
  MakeButton("Base", &base);  // on the fixture's canvas, order 0
  Canvas& top = Ui::CreateCanvas(world, "Popup", 5);
  Ui::CreateButton(top.gameObject(), "Popup", nullptr, {0.5f, 0.5f}, {0, 0}, {200, 100})
      .onClick.AddListener([&] { ++popup; });
  Play(TouchScript().Tap(0, 0, {270, 480}));
  EXPECT_EQ(popup, 1);
  // Another canvas of the same order, created later, is drawn later: in front.
  Canvas& later = Ui::CreateCanvas(world, "Overlay", 5);
  Ui::CreateButton(later.gameObject(), "Overlay", nullptr, {0.5f, 0.5f}, {0, 0}, {200, 100})
      .onClick.AddListener([&] { ++overlay; });
  Play(TouchScript().Tap(0, 0, {270, 480}));
  EXPECT_EQ(overlay, 1);
  EXPECT_EQ(popup, 1);
  EXPECT_EQ(base, 0);
}

TEST_F(WidgetTest, ButtonTintFollowsItsStateColours) {
  int clicks = 0;
  Button& button = MakeButton("Buy", &clicks);
  button.colors.pressedColor = Color::FromRgb(0x808080);
  button.colors.disabledColor = Color::FromRgb(0x404040, 0.5f);
  button.colors.colorMultiplier = 1.5f;
  button.colors.fadeDuration = 0.0f;
  Graphic* target = button.targetGraphic;
  world.Step(Dt);
  EXPECT_EQ(target->tint(), Color::White());
  input.tracker().Down(0, {270, 480}, 0);
  input.BeginFrame(0);
  world.Step(Dt);
  EXPECT_EQ(button.state(), ButtonPressed);
  EXPECT_NEAR(target->tint().r, 0.5f * 1.5f, 0.01f);
  button.SetInteractable(false);
  world.Step(Dt);
  EXPECT_NEAR(target->tint().r, 0.25f * 1.5f, 0.01f);
  EXPECT_NEAR(target->tint().a, 0.75f, 0.01f);
}

TEST_F(WidgetTest, ScrollViewDragsContentWithinItsLimits) {
  RectTransform& view = Ui::CreatePanel(canvas->gameObject(), "Scroll", {0.5f, 0.5f}, {0, 0}, {600, 400});
  view.gameObject().AddComponent<RectMask>();
  view.gameObject().AddComponent<Image>().color = Color::FromRgb(0x202020);  // takes the drags between rows
  auto& scroll = view.gameObject().AddComponent<ScrollRect>();
  RectTransform& content = Ui::CreatePanel(view.gameObject(), "Content", {0.5f, 1.0f}, {0, 0}, {600, 1000});
  content.pivot = {0.5f, 1.0f};
  scroll.content = &content;
  scroll.inertia = false;
  int clicks = 0;
  // A button inside the content: a drag that starts on it scrolls instead of clicking.
  Button& row = Ui::CreateButton(content.gameObject(), "Row", nullptr, {0.5f, 1.0f}, {0, -100}, {600, 100});
  row.onClick.AddListener([&] { ++clicks; });
  world.Step(Dt);
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1.0f);  // top edges aligned

  // The row sits at canvas y 960..1060 = screen 480..530. Drag up by 150 screen px = 300 canvas units.
  Play(TouchScript().Drag(0, 0, {270, 500}, {270, 650}, 3));
  EXPECT_EQ(clicks, 0);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.5f, 1e-4f);  // 300 of the hidden 600

  Play(TouchScript().Drag(0, 0, {270, 500}, {270, 900}, 4));  // far past the end
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.0f, 1e-4f);

  scroll.SetVerticalNormalizedPosition(0.25f);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.25f, 1e-4f);
  scroll.SetVerticalNormalizedPosition(2.0f);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1.0f, 1e-4f);
}

// A list shorter than its view stays at the top whichever way it is scrolled, as a drag leaves it.
TEST_F(WidgetTest, ShortScrollContentStaysPinnedToTheTop) {
  RectTransform& view = Ui::CreatePanel(canvas->gameObject(), "Scroll", {0.5f, 0.5f}, {0, 0}, {600, 400});
  view.gameObject().AddComponent<Image>();
  auto& scroll = view.gameObject().AddComponent<ScrollRect>();
  RectTransform& content = Ui::CreatePanel(view.gameObject(), "Content", {0.5f, 1.0f}, {0, 0}, {600, 150});
  content.pivot = {0.5f, 1.0f};
  scroll.content = &content;
  scroll.inertia = false;
  world.Step(Dt);
  const float top = view.canvasRect().yMax();
  for (float n : {0.0f, 1.0f, 0.5f}) {
    scroll.SetVerticalNormalizedPosition(n);
    EXPECT_FLOAT_EQ(content.canvasRect().yMax(), top) << n;
  }
  Play(TouchScript().Drag(0, 0, {270, 480}, {270, 400}, 3));
  EXPECT_FLOAT_EQ(content.canvasRect().yMax(), top);
}

// A notch of 40 px at the top and a bar of 30 px at the bottom of a 540 x 960 screen: the panel
// shrinks to the rest (canvas units are twice the pixels), and its children follow it.
TEST_F(WidgetTest, SafeAreaPanelKeepsItsContentOffTheNotchAndTheBars) {
  RectTransform& panel = Ui::CreatePanel(canvas->gameObject(), "SafeArea", {0.5f, 0.5f}, {0, 0}, {10, 10});
  panel.gameObject().AddComponent<SafeAreaPanel>();
  RectTransform& bar = Ui::CreatePanel(panel.gameObject(), "Bar", {0.5f, 1.0f}, {0, 0}, {1000, 100});
  bar.pivot = {0.5f, 1.0f};
  EXPECT_EQ(panel.canvasRect(), (Rect{0, 0, 1080, 1920}));  // no safe area: the whole screen

  world.screen().SetSafeArea({0, 30, 540, 890});
  world.Step(Dt);
  EXPECT_EQ(panel.canvasRect(), (Rect{0, 60, 1080, 1780}));
  EXPECT_EQ(bar.canvasRect(), (Rect{40, 1740, 1000, 100}));  // below the notch
  EXPECT_EQ(canvas->ToPixels(bar.canvasRect()), (PixelRect{20, 40, 500, 50}));

  world.screen().ClearSafeArea();
  world.Step(Dt);
  EXPECT_EQ(panel.canvasRect(), (Rect{0, 0, 1080, 1920}));
}

float Area(const std::vector<TexturedVertex>& tris) {
  float a = 0;
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    const Vector2 p = tris[i].position, q = tris[i + 1].position, r = tris[i + 2].position;
    a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}

TEST(ImageFillTest, RadialFillCoversItsFractionOfTheSquare) {
  // The fill sweeps an angle: at every eighth of a turn it has covered that share of the square.
  for (float amount : {0.125f, 0.25f, 0.375f, 0.5f, 0.875f, 1.0f})
    EXPECT_NEAR(Area(RadialFillTriangles(amount, true)), amount, 1e-4f) << amount;
  // 36 degrees from the top: the triangle from the centre to the top edge.
  EXPECT_NEAR(Area(RadialFillTriangles(0.1f, true)), 0.5f * 0.5f * std::tan(0.2f * 3.14159265f) / 2, 1e-4f);
  EXPECT_TRUE(RadialFillTriangles(0.0f, true).empty());
  EXPECT_NEAR(Area(RadialFillTriangles(1.5f, true)), 1.0f, 1e-4f);
  // A quarter clockwise from the top covers the top-right corner; counter-clockwise the top-left.
  auto covers = [](const std::vector<TexturedVertex>& tris, Vector2 corner) {
    for (const auto& v : tris)
      if (std::fabs(v.position.x - corner.x) < 1e-5f && std::fabs(v.position.y - corner.y) < 1e-5f)
        return true;
    return false;
  };
  EXPECT_TRUE(covers(RadialFillTriangles(0.25f, true), {1, 0}));
  EXPECT_TRUE(covers(RadialFillTriangles(0.25f, false), {0, 0}));
}

// Counts its draws, for what a covering canvas hides.
class CountedDraw final : public Drawable {
 public:
  int draws = 0;
  void Draw(Renderer&, const Camera&) override { ++draws; }
};

TEST_F(WidgetTest, ACanvasThatCoversTheScreenHidesTheWorldAndTheLayersBeneathIt) {
  auto renderer = Renderer::CreateOffscreen(540, 960);
  SceneRenderer scene(world, *renderer);
  GameObject& cam = world.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>();
  auto& counted = world.CreateObject("World").AddComponent<CountedDraw>();
  Ui::CreateImage(canvas->gameObject(), "Below", nullptr, {0, 0}, {0, 0}, {400, 400},
                  Color::FromRgb(0xFF0000));
  Canvas& cover = Ui::CreateCanvas(world, "Cover", 10);
  Ui::CreateImage(cover.gameObject(), "Back", nullptr, {0, 0}, {0, 0}, {0, 0}, Color::FromRgb(0x0000FF))
      .rectTransform()
      ->Stretch();
  Canvas& above = Ui::CreateCanvas(world, "Above", 20);
  Ui::CreateImage(above.gameObject(), "Badge", nullptr, {0, 0}, {1000, 1800}, {80, 80},
                  Color::FromRgb(0x00FF00));
  struct Case {
    bool opaque;
    int draws;     // the world's drawable, per frame
    Pixel corner;  // bottom left: the canvas beneath, or the cover
  } cases[] = {{false, 1, {0, 0, 255, 255}}, {true, 0, {0, 0, 255, 255}}};
  for (const Case& c : cases) {
    cover.opaqueCover = c.opaque;
    counted.draws = 0;
    world.Step(Dt);
    const FrameImage f = renderer->ReadFrame();
    EXPECT_EQ(counted.draws, c.draws) << "opaque " << c.opaque;
    EXPECT_EQ(f.At(10, 950), c.corner);                 // the same picture either way
    EXPECT_EQ(f.At(520, 40), (Pixel{0, 255, 0, 255}));  // a layer above the cover is drawn
  }
  // A cover that goes away shows the world again.
  cover.gameObject().SetActive(false);
  counted.draws = 0;
  world.Step(Dt);
  EXPECT_EQ(counted.draws, 1);
  EXPECT_EQ(renderer->ReadFrame().At(10, 950), (Pixel{255, 0, 0, 255}));
}

// An opaque board over the world and a dimming backdrop: what is drawn beneath its opaque middle is
// skipped, and the frame is the same pixel for pixel as one that draws everything. Its rounded
// corners are not part of the cover, nor is a board while it fades in.
TEST_F(WidgetTest, AnOpaqueBoardSparesWhatLiesBeneathItAndTheFrameStaysTheSame) {
  auto renderer = Renderer::CreateOffscreen(540, 960);
  SceneRenderer scene(world, *renderer);
  GameObject& cam = world.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>().backgroundColor = Color::FromRgb(0x305080);
  const auto svg = [](const std::string& body) {
    return SourceImage::FromSvg("<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>" + body +
                                "</svg>");
  };
  const auto art = Sprite::FromImage(
      "art",
      svg("<circle cx='50' cy='50' r='45' fill='#c03020'/><rect width='100' height='30' fill='#20c040' "
          "opacity='0.5'/>"),
      20.0f);
  for (int i = 0; i < 12; ++i) {
    const int column = i % 6, row = i / 2;
    GameObject& o = world.CreateObject("Art");
    o.SetPosition({-2.5f + 0.5f * static_cast<float>(column), -4.0f + 1.5f * static_cast<float>(row), 0});
    o.AddComponent<SpriteRenderer>().sprite = art;
  }
  Ui::CreateImage(canvas->gameObject(), "Backdrop", nullptr, {0.5f, 0.5f}, {0, 0}, {0, 0},
                  Color::FromRgb(0x000000, 0.6f))
      .rectTransform()
      ->Stretch();
  const auto boardArt = Sprite::FromImage(
      "board", svg("<rect x='2' y='2' width='96' height='96' rx='12' fill='#f6e7c8' stroke='#3b2a1e'/>"),
      100.0f);
  Image& board = Ui::CreateImage(canvas->gameObject(), "Board", boardArt, {0.5f, 0.5f}, {0, 0}, {800, 1200});
  Ui::CreateRichText(board.gameObject(), "Text", "On the board", 60, {0.5f, 0.5f}, {0, 0}, {600, 100},
                     Color::FromRgb(0x202020));
  struct Case {
    const char* name;
    float groupAlpha;
    bool covers;
  } cases[] = {{"shown", 1.0f, true}, {"fading in", 0.5f, false}};
  auto& group = board.gameObject().AddComponent<CanvasGroup>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    group.alpha = c.groupAlpha;
    renderer->SetOcclusion(false);
    world.Step(Dt);
    const FrameImage everything = renderer->ReadFrame();
    renderer->SetOcclusion(true);
    world.Step(Dt);
    EXPECT_EQ(renderer->ReadFrame().rgba, everything.rgba);
    // The board spans pixels 70 ... 470 x 180 ... 780.
    const PixelRect cover = canvas->Occluder(*renderer);
    if (!c.covers) {
      EXPECT_EQ(cover.width * cover.height, 0);
      continue;
    }
    EXPECT_TRUE(cover.Contains(270, 480));
    EXPECT_TRUE(cover.Contains(80, 480));   // the middle row almost to the edge
    EXPECT_FALSE(cover.Contains(72, 182));  // a rounded corner
    EXPECT_GE(cover.x, 70);
    EXPECT_LE(cover.x + cover.width, 470);
  }
}

TEST_F(WidgetTest, ImagesTextsAndGroupAlphaDrawIntoTheFrame) {
  auto renderer = Renderer::CreateOffscreen(540, 960);
  SceneRenderer scene(world, *renderer);
  // Horizontal fill from the left: half of a red bar.
  Image& bar = Ui::CreateImage(canvas->gameObject(), "Bar", nullptr, {0, 0}, {200, 200}, {400, 100},
                               Color::FromRgb(0xFF0000));
  bar.type = ImageFilled;
  bar.fillAmount = 0.5f;
  // A faded blue square.
  Image& faded = Ui::CreateImage(canvas->gameObject(), "Faded", nullptr, {0, 0}, {800, 200}, {100, 100},
                                 Color::FromRgb(0x0000FF));
  faded.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
  // A rich text with a green word.
  RichText& label = Ui::CreateRichText(canvas->gameObject(), "Label", "<b><color=#00ff00>GGGG</color></b>",
                                       80, {0, 0}, {540, 1000}, {600, 200});
  world.Step(Dt);
  const FrameImage f = renderer->ReadFrame();
  // Canvas (x, y) -> pixel (x / 2, 960 - y / 2).
  // The bar covers pixels x 100..300, y 810..860; its filled half ends at x 200.
  EXPECT_EQ(f.At(120, 830), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(f.At(250, 830), (Pixel{0, 0, 0, 255}));
  const Pixel p = f.At(425, 830);
  EXPECT_NEAR(p.b, 128, 2);
  int green = 0;
  for (int y = 360; y < 460; ++y)
    for (int x = 270; x < 540; ++x)
      if (f.At(x, y).g > 200 && f.At(x, y).r < 50) ++green;
  EXPECT_GT(green, 200) << "the green run was not drawn";
  ASSERT_EQ(label.layout().lines.size(), 1u);
  EXPECT_EQ(label.layout().lines[0].runs[0].color, Color::FromRgb(0x00FF00));
  EXPECT_GT(renderer->cachedTextTextures(), 0u);

  // Text is settable for localization and redraws with the new layout.
  label.SetText("a much longer text that wraps onto several lines here");
  world.Step(Dt);
  EXPECT_EQ(label.text(), "a much longer text that wraps onto several lines here");
  EXPECT_GT(label.layout().lines.size(), 1u);
}

}  // namespace
}  // namespace engine
