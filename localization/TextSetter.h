#pragma once
// A text element other than the interface texts (engine::Text, engine::RichText) that localized
// texts can write to, such as a label drawn in the scene: it implements this one operation.

#include <string>

class TextSetter {
 public:
  virtual ~TextSetter() = default;
  virtual void SetText(const std::string& text) = 0;
};
