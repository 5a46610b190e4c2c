#pragma once
// An interface image: a sprite (or a plain colour rectangle without one) stretched over its rectangle,
// optionally filled only in part: horizontally from the left or right edge, or radially around the
// centre from the top, clockwise or not. `fillAmount` is the filled fraction in [0, 1].

#include <memory>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/widgets/Graphic.h"

namespace engine {

enum ImageType { ImageSimple = 0, ImageFilled = 1 };
enum FillMethod { FillHorizontal = 0, FillRadial360 = 1 };
enum FillOrigin { FillFromLeft = 0, FillFromRight = 1 };

// The filled part of a unit square for a radial fill starting at the top and turning clockwise (or
// not) by `amount` of a full turn, as a triangle list with texture coordinates (v from the top).
std::vector<TexturedVertex> RadialFillTriangles(float amount, bool clockwise);

class Image final : public Graphic {
 public:
  std::shared_ptr<const Sprite> sprite;
  ImageType type = ImageSimple;
  FillMethod fillMethod = FillHorizontal;
  FillOrigin fillOrigin = FillFromLeft;
  bool fillClockwise = true;
  float fillAmount = 1.0f;
  bool preserveAspect = false;

 protected:
  void Draw(Renderer& renderer, const Canvas& canvas, Color drawColor) override;
  // A whole image (not partly filled) at least a quarter of the viewport in size: its opaque middle.
  PixelRect Cover(Renderer& renderer, const Canvas& canvas, Color drawColor) override;

 private:
  // Where Draw puts the whole image, in viewport pixels.
  PixelRect DrawnRect(const Canvas& canvas) const;
};

}  // namespace engine
