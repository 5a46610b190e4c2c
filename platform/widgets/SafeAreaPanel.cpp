/*
 * Converts the safe area from screen pixels to anchor fractions on Awake and again on every
 * Update, so later changes of the area are picked up.
 */
#include "platform/widgets/SafeAreaPanel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/widgets/RectTransform.h"

namespace engine {

namespace {
// The screen of the world a component lives in.
const Screen& ScreenOf(const Component& c) {
  return c.gameObject().world().screen();
}
}  // namespace

void SafeAreaPanel::Apply() {
  auto* rt = gameObject().GetComponent<RectTransform>();
  const float w = static_cast<float>(ScreenOf(*this).width()),
              h = static_cast<float>(ScreenOf(*this).height());
  if (!rt || w <= 0 || h <= 0) return;
  const Rect safe = ScreenOf(*this).safeArea();
  // On a screen 2400 high, a safe area from 60 to 2300 gives 0.025 and about 0.958.
  rt->anchorMin = {safe.x / w, safe.y / h};
  rt->anchorMax = {safe.xMax() / w, safe.yMax() / h};
  rt->sizeDelta = {};
  rt->anchoredPosition = {};
}

}  // namespace engine
