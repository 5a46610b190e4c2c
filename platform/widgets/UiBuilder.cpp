/*
 * Builds interface objects in layers: a panel is a child with a placed RectTransform, images and
 * texts add their widget to a panel, and a button adds itself to an image. Each function returns
 * the component it added last, and further components or children can be attached through that
 * component's gameObject().
 */
#include "platform/widgets/UiBuilder.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"

namespace engine::Ui {

Canvas& CreateCanvas(World& world, const std::string& name, int sortingOrder) {
  GameObject& o = world.CreateObject(name);
  auto& canvas = o.AddComponent<Canvas>();
  canvas.sortingOrder = sortingOrder;
  o.AddComponent<RectTransform>().Stretch();
  return canvas;
}

// The pivot sits at the anchor point, so `position` is the offset of that same point of the
// element. With anchor {1, 1} and position {-20, -20} the top right corner lies 20 units inside
// the parent's.
RectTransform& CreatePanel(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                           Vector2 size) {
  auto& rt = parent.CreateChild(name).AddComponent<RectTransform>();
  rt.Place(anchor, position, size);
  return rt;
}

Image& CreateImage(GameObject& parent, const std::string& name, std::shared_ptr<const Sprite> sprite,
                   Vector2 anchor, Vector2 position, Vector2 size, Color color) {
  RectTransform& rt = CreatePanel(parent, name, anchor, position, size);
  auto& image = rt.gameObject().AddComponent<Image>();
  // The sprite pointer was taken by value, so moving it hands over the caller's share without
  // another count.
  image.sprite = std::move(sprite);
  image.color = color;
  return image;
}

namespace {
// The concrete type is a parameter because it decides whether the string is read as markup, and
// callers get that type back without a cast. Fields not set here, such as word wrap and centred
// alignment, keep their defaults.
template <class T>
T& AddText(GameObject& parent, const std::string& name, const std::string& text, float fontSize,
           Vector2 anchor, Vector2 position, Vector2 size, Color color) {
  RectTransform& rt = CreatePanel(parent, name, anchor, position, size);
  auto& t = rt.gameObject().AddComponent<T>();
  t.SetText(text);
  t.fontSize = fontSize;
  t.color = color;
  return t;
}
}  // namespace

Text& CreateText(GameObject& parent, const std::string& name, const std::string& text, float fontSize,
                 Vector2 anchor, Vector2 position, Vector2 size, Color color) {
  return AddText<Text>(parent, name, text, fontSize, anchor, position, size, color);
}

RichText& CreateRichText(GameObject& parent, const std::string& name, const std::string& markup,
                         float fontSize, Vector2 anchor, Vector2 position, Vector2 size, Color color) {
  // The markup is stored as given and parsed when the text is laid out for drawing.
  return AddText<RichText>(parent, name, markup, fontSize, anchor, position, size, color);
}

Button& CreateButton(GameObject& parent, const std::string& name, std::shared_ptr<const Sprite> sprite,
                     Vector2 anchor, Vector2 position, Vector2 size, Color color) {
  Image& image = CreateImage(parent, name, std::move(sprite), anchor, position, size, color);
  auto& button = image.gameObject().AddComponent<Button>();
  // The button and its graphic share one object; `targetGraphic` is a plain pointer, so the image
  // must stay as long as the button uses it.
  button.targetGraphic = &image;
  return button;
}

}  // namespace engine::Ui
