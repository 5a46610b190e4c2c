#pragma once
// One view (front, back or side) of a paper-doll figure: its sprite layers in drawing order, each
// known by the name of the slot or body part it shows (the name of the layer's parent in the
// figure), and their composition into one cached image.
//
// The figure is drawn as that one image, not as its forty layers: the image is composed when the
// look has changed and the renderer keeps it rasterized per drawn size, so a frame blits one sprite
// per visitor. While a dressing is under way (BeginChanges ... EndChanges) composing waits for its
// end; a view that was never composed stays undrawn until then. When a dressing ends, the look is
// rasterized ahead on the renderer's background thread (hidden views too), not in the frame that
// first shows it.
//
// The animator on the same object (if any) moves the image: a bob while walking, a hop for the two
// celebration clips.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"
#include "platform/render/Drawable.h"
#include "platform/render/Sprite.h"
#include "presentation/DollSprite.h"

namespace engine {
class Animator;
}

struct DollLayer {
  std::string slot;  // name of the layer's parent object: "head", "__hair slot", ...
  DollSpritePtr sprite;
  engine::Color color = engine::Color::White();
};

// The frame every part of a figure is drawn in: the view box in art units, the scale and the pivot
// (as a fraction from the bottom left; the feet stand on the object's position).
struct DollFrame {
  float width = 80.0f;
  float height = 120.0f;
  float pixelsPerUnit = 104.0f;
  engine::Vector2 pivot{0.5f, 0.04f};
};

class PaperDollView final : public engine::Drawable {
 public:
  std::vector<DollLayer> layers;  // back to front
  DollFrame frame;
  bool flipX = false;     // the side view facing left
  bool mirrored = false;  // drawn facing either way (the side view): both are rasterized ahead
  float alpha = 1.0f;
  engine::GameObject* sortingSource = nullptr;  // drawn at this object's sorting order (default: own)

  // The first layer whose parent is named `slot`, or nullptr.
  DollLayer* Layer(std::string_view slot);
  void SetSprite(DollLayer& layer, DollSpritePtr sprite);
  void SetColor(DollLayer& layer, engine::Color color);
  // Dressings in progress: composition waits until each has ended.
  void BeginChanges() { ++_pendingChanges; }
  // Ends one; when the last has ended the new look is composed and rasterized ahead, at the size the
  // main camera draws it, so the frame that first shows it only blits.
  void EndChanges();
  bool changing() const { return _pendingChanges > 0; }

  // The SVG document of the current look.
  std::string ComposeSvg() const;
  // The composed image, composed now if the look changed (and no dressing is under way); nullptr
  // before the first composition.
  std::shared_ptr<const engine::Sprite> Composed();
  int compositionCount() const { return _compositions; }
  // The vertical offset in world units the animation gives the image now.
  float AnimationOffset() const;

  void Awake() override;
  int sortingOrder() const override;
  void Draw(engine::Renderer& renderer, const engine::Camera& camera) override;

 private:
  void RasterizeAhead();

  std::shared_ptr<const engine::Sprite> _composed;
  engine::Animator* _animator = nullptr;
  int _pendingChanges = 0;
  int _compositions = 0;
  bool _dirty = true;
};
