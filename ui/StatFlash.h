#pragma once
// Makes a panel's figure flash when an upgrade has changed it: the text turns the upgrade green and
// fades back to its own colour. A panel snapshots its figures before a purchase (`Before`) and, after
// redrawing, flashes every one whose text differs (`FlashChanged`), so what lights up is exactly what
// the purchase changed.

#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace engine {
class RichText;
}

class StatFlash : public engine::Component {
 public:
  static constexpr float Seconds = 0.9f;
  static const engine::Color Highlight;

  struct Snapshot {
    std::vector<engine::RichText*> texts;
    std::vector<std::string> before;
  };
  static Snapshot Before(std::vector<engine::RichText*> texts);
  // Flashes the texts of `snapshot` that read differently now; returns how many.
  int FlashChanged(const Snapshot& snapshot);
  void Flash(engine::RichText& text);
  bool flashing(const engine::RichText& text) const;
  // Puts every flashing text back to its own colour (a closed panel shows no leftover flash).
  void StopAll();

  void Update() override;
  void OnDisable() override { StopAll(); }

 private:
  struct Running {
    engine::RichText* text;
    engine::Color own;
    float left;
  };
  std::vector<Running> _running;
};
