#pragma once
// The paper-doll setup of the male figure: facial hair in the slot after the headwear.

#include "presentation/PaperDollSetup.h"

class MaleCharacterSetup final : public PaperDollSetup {
 public:
  DollSpritePtr facialHair;

  bool female() const override { return false; }

 protected:
  std::string_view SlotSixName() const override { return "__facial hair slot"; }
  DollSpritePtr& SlotSixSprite() override { return facialHair; }
  const engine::Color& SlotSixColor() const override { return hairColor; }
};
