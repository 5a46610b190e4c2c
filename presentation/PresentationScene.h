#pragma once
// Adds the presentation's part to the market scene: the scrolling camera on the market's camera
// object, the touch dispatcher with the desktop scrolling, the debug click mark (on debug devices),
// the sound effects and the music with their mute switches (set on the root), and the scroller the
// story teller uses. Called by the composition root after the market builder.

namespace engine {
class GameObject;
class World;
}  // namespace engine
class DialogRequests;
class GlobalState;
class GlobalTouchHandler;
class MainCamera;
class Scroller;
class SoundEffectManager;

struct PresentationSceneObjects {
  MainCamera* camera = nullptr;
  GlobalTouchHandler* touchHandler = nullptr;
  SoundEffectManager* soundEffects = nullptr;
  Scroller* scroller = nullptr;
};

namespace PresentationLayout {
inline constexpr float MusicVolume = 0.35f;  // under the effects
inline constexpr float ClickMarkPixelsPerUnit = 100.0f;
}  // namespace PresentationLayout

class PresentationScene {
 public:
  // `cameraObject` carries the market's camera (engine::Camera and PixelPerfectCamera); `dialogs` tells
  // the touch dispatch and the scrolling whether a dialog or the story teller is open.
  static PresentationSceneObjects Build(engine::World& world, GlobalState& root, DialogRequests& dialogs,
                                        engine::GameObject& cameraObject);
};
