#pragma once
// Shows the items a seller carries and how many fit in its hands, as "{0}/{1}".

#include "platform/core/Component.h"

class WorldText;

class CapacityDisplay : public engine::Component {
 public:
  WorldText* label = nullptr;

  void SetCurrent(int value);
  void SetTotal(int value);
  int current() const { return _current; }
  int total() const { return _total; }

 private:
  void Redraw();
  int _current = 0;
  int _total = 0;
};
