#pragma once
// One line the story teller says: its text, the speaker's body animation and face, and where the
// camera goes while it is shown.

#include <string>

#include "presentation/Scroller.h"

// A camera target of the scroller; (None, 0) leaves the camera where it is.
struct ScrollPosition {
  Scroller::PositionType type = Scroller::None;
  float position = 0.0f;  // camera y, used with Value
};

namespace StoryAnimations {
// Body animations of the speaker, saved and passed by value.
enum Animations { Idle = 0, Hurt = 1, Spell = 2, Bow = 3, Swing = 4, Thrust = 5 };
// Facial expressions (the animator's integer parameter "Expression").
enum Expressions { Angry = 1, Smile = 2, Surprised = 3 };
}  // namespace StoryAnimations

struct StoryPart {
  std::string text;
  StoryAnimations::Animations animation = StoryAnimations::Idle;
  StoryAnimations::Expressions expression = StoryAnimations::Smile;
  ScrollPosition scrollPosition;
};
