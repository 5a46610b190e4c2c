#pragma once
// Draws one sprite at its object's position: tinted and faded by `color`, optionally pale (lightened
// halfway to white, for objects not yet available) and mirrored. Its world size is the sprite's size
// times the object's scale (the product of the local scales up the hierarchy), unless `size` is set.

#include <memory>
#include <optional>

#include "platform/core/Color.h"
#include "platform/core/Rect.h"
#include "platform/render/Drawable.h"
#include "platform/render/Sprite.h"

namespace engine {

class GameObject;

enum SpriteMaterial { MaterialDefault = 0, MaterialPale = 1 };

// The pixel rectangle (viewport pixels, top-left origin) of a world rectangle seen by `camera`,
// rounded to whole pixels.
PixelRect WorldToViewportPixels(const Camera& camera, Rect world);

class SpriteRenderer final : public Drawable {
 public:
  std::shared_ptr<const Sprite> sprite;
  Color color = Color::White();
  SpriteMaterial material = MaterialDefault;
  bool flipX = false;
  std::optional<Vector2> size;  // world size overriding the sprite's own

  // World size as drawn (never negative).
  Vector2 worldSize() const;
  // World rectangle as drawn, placed by the sprite's pivot.
  Rect worldBounds() const;
  void Draw(Renderer& renderer, const Camera& camera) override;
  // The sprite as Draw will draw it, wherever it is (what comes into view later needs it too).
  void PrefetchAhead(Renderer& renderer, const Camera& camera) override;
};

}  // namespace engine
