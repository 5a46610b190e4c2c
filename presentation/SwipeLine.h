#pragma once
// A straight line between two world points, drawn over the scene (the debug swipe mark). With fewer
// than two points nothing is drawn.

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"
#include "platform/render/Drawable.h"

class SwipeLine final : public engine::Drawable {
 public:
  std::vector<engine::Vector3> points;
  engine::Color color = engine::Color::FromRgb(0xE53935, 0.8f);
  int widthPixels = 6;
  int order = 1000;  // over the market

  int sortingOrder() const override { return order; }
  void Draw(engine::Renderer& renderer, const engine::Camera& camera) override;
};
