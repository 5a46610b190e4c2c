#pragma once
// The paper-doll setup of the female figure: makeup, with its own colour, in the slot after the
// headwear.

#include "presentation/PaperDollSetup.h"

class FemaleCharacterSetup final : public PaperDollSetup {
 public:
  DollSpritePtr makeup;
  engine::Color makeupColor = engine::Color::White();

  bool female() const override { return true; }

 protected:
  std::string_view SlotSixName() const override { return "__makeup slot"; }
  DollSpritePtr& SlotSixSprite() override { return makeup; }
  const engine::Color& SlotSixColor() const override { return makeupColor; }
};
