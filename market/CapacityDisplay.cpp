/*
 * Rewrites the label, such as "2/5", whenever either number is set; without a label the numbers
 * are still kept.
 */
#include "market/CapacityDisplay.h"

#include <string>

#include "market/WorldText.h"

void CapacityDisplay::SetCurrent(int value) {
  _current = value;
  Redraw();
}

void CapacityDisplay::SetTotal(int value) {
  _total = value;
  Redraw();
}

void CapacityDisplay::Redraw() {
  if (label) label->SetText(std::to_string(_current) + "/" + std::to_string(_total));
}
