#pragma once
// Helpers that build interface objects in code: each creates a child with a RectTransform placed
// by anchor, position and size (canvas units), plus the named widget.

#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"
#include "platform/render/Sprite.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class RichText;
class Text;
class World;

namespace Ui {

// A root object with a Canvas (reference 1080 x 1920) and a stretched RectTransform.
Canvas& CreateCanvas(World& world, const std::string& name, int sortingOrder = 0);
// A child with only a RectTransform.
RectTransform& CreatePanel(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                           Vector2 size);
Image& CreateImage(GameObject& parent, const std::string& name, std::shared_ptr<const Sprite> sprite,
                   Vector2 anchor, Vector2 position, Vector2 size, Color color = Color::White());
Text& CreateText(GameObject& parent, const std::string& name, const std::string& text, float fontSize,
                 Vector2 anchor, Vector2 position, Vector2 size, Color color = Color::White());
RichText& CreateRichText(GameObject& parent, const std::string& name, const std::string& markup,
                         float fontSize, Vector2 anchor, Vector2 position, Vector2 size,
                         Color color = Color::White());
// An image that is a button (its own target graphic).
Button& CreateButton(GameObject& parent, const std::string& name, std::shared_ptr<const Sprite> sprite,
                     Vector2 anchor, Vector2 position, Vector2 size, Color color = Color::White());

}  // namespace Ui
}  // namespace engine
