#pragma once
// Adds the tutorial to the market scene: the state machine wired to the market, the panels and the
// story teller, the scene hand (a world sprite) and the dialog-layer hand (on a canvas above the
// dialogs), each with its targets per pointer step; the scene hand frames its target with the camera.

namespace engine {
class World;
}  // namespace engine
class GlobalState;
struct MarketSceneObjects;
struct UiSceneObjects;
class StoryTeller;
class Tutorial;
class TutorialFinger;

struct TutorialSceneObjects {
  Tutorial* tutorial = nullptr;
  TutorialFinger* sceneFinger = nullptr;
  TutorialFinger* canvasFinger = nullptr;
};

namespace TutorialLayout {
inline constexpr int CanvasSortingOrder = 150;  // over the dialogs, under the story overlay
inline constexpr float SceneHandWidth = 0.9f, SceneHandHeight = 1.05f;  // world units
inline constexpr float SceneHandZ = -6.0f;
inline constexpr float CanvasHandWidth = 120.0f, CanvasHandHeight = 140.0f;  // canvas units
inline constexpr float WorkshopTipY = 0.6f;  // above a workshop's origin, where the hand points
// How far targets reach above their tips and the hand below (with its bob), framed by the camera.
inline constexpr float WorkshopAbove = 3.5f;  // up to the stars over the awning
inline constexpr float BoardAbove = 1.0f;     // the construction site's price board
inline constexpr float BoatAbove = 1.0f;
inline constexpr float SceneHandReach = SceneHandHeight + 0.2f;
inline constexpr float ButtonTipY = -0.15f;  // below a world button's centre: the fingertip on its face
// On the construction site's build board, right of and below its price, which stays readable.
inline constexpr float BoardTipX = 0.9f, BoardTipY = -0.4f;
// The glow behind the hands count in state 5, in world units around the count.
inline constexpr float CapacityHighlightWidth = 0.85f, CapacityHighlightHeight = 0.5f;
inline constexpr float CapacityHighlightY = 0.0f;
}  // namespace TutorialLayout

class TutorialScene {
 public:
  static TutorialSceneObjects Build(engine::World& world, GlobalState& root, const MarketSceneObjects& market,
                                    const UiSceneObjects& ui, StoryTeller* storyTeller);
};
