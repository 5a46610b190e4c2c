// A world label fitted to its width: it shrinks to fit, never below 11 px at 540 x 960 (and the same
// share of the screen elsewhere); a text that would need less gives way to its short form.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "market/WorldText.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace {

// Every character as wide as 0.6 of the pixel size.
class ProportionalMeasurer final : public engine::TextMeasurer {
 public:
  int Width(std::string_view text, engine::FontStyle, int pixelSize) override {
    return static_cast<int>(static_cast<float>(text.size()) * 0.6f * static_cast<float>(pixelSize));
  }
  int LineHeight(int pixelSize) override { return pixelSize; }
};

TEST(WorldTextTest, AFittedLabelNeverDrawsBelowItsMinimumAndTakesItsShortTextInstead) {
  engine::FakeWallClock wall;
  engine::World world(wall);
  auto& label = world.CreateObject("Label").AddComponent<WorldText>();
  label.height = 0.32f;   // 19 px at 60 px per unit (540 x 960)
  label.maxWidth = 1.3f;  // 78 px there
  ProportionalMeasurer fonts;
  const struct {
    const char* name;
    const char* text;
    const char* shortText;
    float pixelsPerUnit;
    const char* drawn;
    int pixelSize;
  } cases[] = {
      {"fits as it is", "-30m", "", 60.0f, "-30m", 19},
      {"shrinks to fit, above the minimum", "Bonus used", "", 60.0f, "Bonus used", 13},
      {"too long, no short form: the minimum", "Thanks for watching! The bridge is finished sooner.", "",
       60.0f, "Thanks for watching! The bridge is finished sooner.", 11},
      {"too long: the short form", "Thanks for watching! The bridge is finished sooner.", "-30m", 60.0f,
       "-30m", 19},
      {"the short form shrinks too, not below the minimum",
       "Thanks for watching! The bridge is finished sooner.", "A short form still too long", 60.0f,
       "A short form still too long", 11},
      {"a screen twice as tall: twice the minimum", "Thanks for watching! The bridge is finished sooner.", "",
       120.0f, "Thanks for watching! The bridge is finished sooner.", 22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    label.SetText(c.text);
    label.shortText = c.shortText;
    const WorldText::Fit fit = label.FitFor(fonts, c.pixelsPerUnit);
    ASSERT_NE(fit.text, nullptr);
    EXPECT_EQ(*fit.text, c.drawn);
    EXPECT_EQ(fit.pixelSize, c.pixelSize);
  }
  label.SetText("");
  EXPECT_EQ(label.FitFor(fonts, 60.0f).text, nullptr) << "an empty label draws nothing";
}

}  // namespace
