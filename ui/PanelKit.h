#pragma once
// Building blocks of the dialogs, in canvas units of the 1080 x 1920 reference: the dialog frame
// (full-screen backdrop that takes every tap, the board, the title ribbon and the close control),
// labelled tracked buttons and their colour rule, and the panels' sprites (assets/ui/).

#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"
#include "platform/render/Sprite.h"

namespace engine {
class GameObject;
class Image;
class RichText;
class Text;
}  // namespace engine
class ModalDialog;
class TrackedButton;

namespace PanelKit {

using SpritePtr = std::shared_ptr<const engine::Sprite>;
SpritePtr Sprite(const std::string& file);  // "ui/<file>", loaded once

inline constexpr engine::Color TextDark = engine::Color::FromRgb(0x3b2a1e);
inline constexpr engine::Color TextMuted = engine::Color::FromRgb(0x7a5a3c);
inline constexpr engine::Color TextLight = engine::Color::FromRgb(0xfff6cf);
inline constexpr engine::Color BackdropColor{0.05f, 0.04f, 0.03f, 0.6f};

struct Frame {
  engine::GameObject* board = nullptr;  // children are laid out in the board's rectangle
  engine::RichText* title = nullptr;
  TrackedButton* closeButton = nullptr;
};
// Fills `dialogObject` (a stretched RectTransform is added) with the backdrop, a board of `size`
// centred on the screen with sprite `boardSprite`, the title ribbon and the close control, which
// closes `dialog`.
Frame BuildFrame(engine::GameObject& dialogObject, ModalDialog& dialog, engine::Vector2 size,
                 const std::string& boardSprite);

struct LabelledButton {
  TrackedButton* button = nullptr;
  engine::Image* image = nullptr;
  engine::RichText* label = nullptr;
};
LabelledButton CreateButton(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                            engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                            float fontSize);

// The colour rule of every upgrade and buy button: enabled colour set and white label when the
// action is possible, else the disabled set and grey label. The button stays pressable either way.
void ApplyButtonColours(const LabelledButton& button, bool possible);

engine::RichText& Label(engine::GameObject& parent, const std::string& name, float fontSize,
                        engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                        engine::Color color, int alignment, bool bold = false);

// A dialog's own object under the modals anchor, stretched over the whole canvas (its backdrop and board
// come from BuildFrame).
engine::GameObject& DialogObject(engine::GameObject& modals, const std::string& name);

}  // namespace PanelKit
