#include "platform/widgets/SafeAreaPanel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/widgets/RectTransform.h"

namespace engine {

void SafeAreaPanel::Apply() {
  auto* rt = gameObject().GetComponent<RectTransform>();
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  if (!rt || w <= 0 || h <= 0) return;
  const Rect safe = Screen::safeArea();
  rt->anchorMin = {safe.x / w, safe.y / h};
  rt->anchorMax = {safe.xMax() / w, safe.yMax() / h};
  rt->sizeDelta = {};
  rt->anchoredPosition = {};
}

}  // namespace engine
