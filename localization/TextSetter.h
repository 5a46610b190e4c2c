#pragma once
// A text element that localized texts can write to: any component of a scene object that shows a
// text implements this one operation.

#include <string>

class TextSetter {
 public:
  virtual ~TextSetter() = default;
  virtual void SetText(const std::string& text) = 0;
};
