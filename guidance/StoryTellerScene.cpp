/*
 * Assembles the overlay's object tree in code and wires it to a StoryTeller. The canvas carries
 * the backdrop, tap catcher, character and speech box, while the teller and its TypeWriter sit on
 * a separate object and reach them through plain pointers. Build only creates and connects; the
 * teller's own Awake hides what should not be seen yet.
 */
#include "guidance/StoryTellerScene.h"

#include <string>

#include "guidance/StoryCharacter.h"
#include "guidance/StoryTeller.h"
#include "guidance/TypeWriter.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Assets.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/CanvasGroup.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiBuilder.h"
#include "state/GlobalState.h"

namespace L = StoryTellerLayout;

namespace {

// The name carries neither folder nor extension: "speech_box" loads "guidance/speech_box.svg".
std::shared_ptr<const engine::Sprite> Art(const std::string& name) {
  return engine::Assets::LoadSprite("guidance/" + name + ".svg");
}

engine::Image& FullScreen(engine::GameObject& parent, const std::string& name, engine::Color color) {
  engine::RectTransform& rt = parent.CreateChild(name).AddComponent<engine::RectTransform>();
  rt.Stretch();
  auto& image = rt.gameObject().AddComponent<engine::Image>();
  image.color = color;
  return image;
}

}  // namespace

// The teller keeps the address of `dialogs` and writes to it even in OnDestroy, so the router must
// outlive it.
StoryTellerSceneObjects StoryTellerScene::Build(engine::World& world, DialogRequests& dialogs,
                                                Scroller* scroller) {
  engine::Canvas& canvas = engine::Ui::CreateCanvas(world, "StoryTellerCanvas", L::SortingOrder);
  canvas.fitReference = true;  // scaled like the main interface: the full width on narrow screens
  engine::GameObject& overlay = canvas.gameObject();
  // One group on the canvas root lets the teller fade backdrop, character and speech box together
  // through a single alpha.
  auto& group = overlay.AddComponent<engine::CanvasGroup>();

  engine::Image& backdrop =
      FullScreen(overlay, "Background", engine::Color{0.05f, 0.08f, 0.12f, L::BackdropAlpha});
  // Invisible through its zero alpha; unlike the character and box images it keeps its default
  // raycastTarget, so that taps land here.
  engine::Image& catcher = FullScreen(overlay, "TouchHandler", engine::Color{0, 0, 0, 0});

  // Mira: a body pose and a face layer of the same size, on an animator.
  engine::RectTransform& wrapper = engine::Ui::CreatePanel(
      overlay, "Character", {0, 0}, {L::CharacterX, L::CharacterY}, {L::CharacterWidth, L::CharacterHeight});
  engine::Image& body =
      engine::Ui::CreateImage(wrapper.gameObject(), "Body", Art("mira_idle_0"), {0.5f, 0.5f}, {0, 0},
                              {L::CharacterWidth, L::CharacterHeight});
  engine::Image& face =
      engine::Ui::CreateImage(wrapper.gameObject(), "Face", Art("mira_face_smile"), {0.5f, 0.5f}, {0, 0},
                              {L::CharacterWidth, L::CharacterHeight});
  body.raycastTarget = false;
  face.raycastTarget = false;
  wrapper.gameObject().AddComponent<engine::Animator>().controller = StoryCharacter::MakeController();
  auto& character = wrapper.gameObject().AddComponent<StoryCharacter>();
  character.characterWrapper = &wrapper.gameObject();
  character.body = &body;
  character.face = &face;
  // The order must match the values of StoryAnimations::Animations, which index the poses: i = 3
  // (Bow) and f = 1 load "mira_bow_1" as the second frame of poses[3].
  const char* poses[] = {"idle", "hurt", "spell", "bow", "swing", "thrust"};
  for (int i = 0; i < 6; ++i)
    for (int f = 0; f < 2; ++f)
      character.poses[i].push_back(Art(std::string("mira_") + poses[i] + "_" + std::to_string(f)));
  // Smile has the value 2 and so belongs at index 1; a swapped pair would show the wrong face
  // without an error.
  character.faces[0] = Art("mira_face_angry");
  character.faces[1] = Art("mira_face_smile");
  character.faces[2] = Art("mira_face_surprised");

  // The speech box above her, its text typed in from the top left.
  engine::Image& box = engine::Ui::CreateImage(overlay, "SpeechBox", Art("speech_box"), {0.5f, 0.0f},
                                               {0, L::BoxY}, {L::BoxWidth, L::BoxHeight});
  box.raycastTarget = false;
  // Starts empty for the TypeWriter to fill. The margins leave 1020 - 112 = 908 units of width and
  // 340 - 112 + 16 = 244 of height, the extra 16 reaching into the vertical margins.
  engine::RichText& text =
      engine::Ui::CreateRichText(box.gameObject(), "Text", "", L::FontSize, {0.5f, 0.5f}, {0, 0},
                                 {L::BoxWidth - 2 * L::TextMargin, L::BoxHeight - 2 * L::TextMargin + 16},
                                 engine::Color::FromRgb(0x3b2a1e));
  text.alignment = engine::AlignTopLeft;
  engine::Image& marker = engine::Ui::CreateImage(box.gameObject(), "WaitingMarker", Art("waiting_marker"),
                                                  {1.0f, 0.0f}, {-34, 26}, {L::MarkerWidth, L::MarkerHeight});
  marker.raycastTarget = false;

  // Kept off the canvas because the teller deactivates the overlay between stories, while its own
  // Update and fade routines have to go on running.
  engine::GameObject& tellerObject = world.CreateObject("StoryTeller");
  auto& typeWriter = tellerObject.AddComponent<TypeWriter>();
  typeWriter.text = &text;
  // These fields must be set before Awake runs: it throws on a null `dialogs` and hides the
  // objects assigned here.
  auto& teller = tellerObject.AddComponent<StoryTeller>();
  teller.waitingMarker = &marker.gameObject();
  teller.character = &character;
  teller.typeWriter = &typeWriter;
  teller.scroller = scroller;
  teller.background = &backdrop.gameObject();
  teller.touchHandler = &catcher.gameObject();
  teller.canvas = &overlay;
  teller.canvasGroup = &group;
  teller.dialogs = &dialogs;
  // Opening waits until the teller is enabled, and no loadingFinished is set here to do that. The
  // idle cash modal and further notices are left unset too, so they hold nothing back unless
  // assigned later.
  teller.enableAtStart = true;
  return {&teller, &overlay};
}
