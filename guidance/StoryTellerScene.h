#pragma once
// Builds the story overlay: a canvas above the interface with the backdrop, the full-screen tap
// catcher, Mira (the speaker) at the bottom of the view, the speech box with its rich text and the
// waiting marker, and the story teller on its own object.

namespace engine {
class GameObject;
class World;
}  // namespace engine
class DialogRequests;
class GlobalState;
class Scroller;
class StoryTeller;

struct StoryTellerSceneObjects {
  StoryTeller* storyTeller = nullptr;
  engine::GameObject* overlay = nullptr;
};

namespace StoryTellerLayout {
inline constexpr int SortingOrder = 200;  // over the interface and its dialogs
inline constexpr float BackdropAlpha = 0.45f;
inline constexpr float CharacterWidth = 360.0f, CharacterHeight = 495.0f;  // canvas units
inline constexpr float CharacterX = 20.0f, CharacterY = 24.0f;             // from the bottom left
inline constexpr float BoxWidth = 1020.0f, BoxHeight = 340.0f;
inline constexpr float BoxY = 500.0f;  // bottom of the speech box above the view's bottom edge
inline constexpr float TextMargin = 56.0f;
inline constexpr float FontSize = 50.0f;
inline constexpr float MarkerWidth = 56.0f, MarkerHeight = 44.0f;
}  // namespace StoryTellerLayout

class StoryTellerScene {
 public:
  // `scroller` moves the camera to the parts' targets (may be null).
  // `dialogs` is told while the overlay is open (the scene then gets no taps).
  static StoryTellerSceneObjects Build(engine::World& world, DialogRequests& dialogs, Scroller* scroller);
};
