// Helpers of the interface: the time-to-afford label, the exact amount's digits, the progress bar, the
// settings dialog's row list.

#include <gtest/gtest.h>

#include "economy/PseudoCash.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/UiBuilder.h"
#include "ui/ExactAmountTooltip.h"
#include "ui/HudWidgets.h"
#include "ui/SettingsModal.h"
#include "ui/SettingsRows.h"
#include "ui/TimeToAfford.h"

namespace {

// One row of the table: the three amounts handed to Label and the text expected back. Income
// counts per second, since 200 missing at an income of 1 gives 200 seconds, "3m 20s".
struct AffordCase {
  long long price, balance, income;
  std::string label;
};

// The wait is the missing amount divided by the income, shown in at most two units with the lower
// one padded to two digits: 7500 seconds read "2h 05m". A wait of 5000 days is cut to "999d+".
TEST(TimeToAffordTest, LabelsRoundUpToTheWholeSecondAndStayEmptyWhenNothingIsMissingOrEarned) {
  const AffordCase cases[] = {
      {300, 100, 1, "in 3m 20s"},
      {101, 100, 2, "in 1s"},  // half a second missing: one whole second
      {100, 100, 1, ""},       // affordable
      {100, 200, 0, ""},       // affordable without income
      {100, 0, 0, ""},         // never at no income
      {100, 0, -5, ""},        // nor at a negative one
      {7200 + 300, 0, 1, "in 2h 05m"},
      {86400LL * 4 + 3LL * 3600, 0, 1, "in 4d 03h"},
      {86400LL * 5000, 0, 1, "in 999d+"},
  };
  for (const AffordCase& c : cases)
    EXPECT_EQ(TimeToAfford::Label(c.price, c.balance, c.income), c.label) << c.price << " " << c.balance;
  // Amounts far beyond 64 bits.
  const PseudoCash huge(std::string_view("1000000000000000000000000000000"));
  // The quotient is rounded down, so the wait comes out a little over 59 seconds and must round up
  // to a full minute.
  EXPECT_EQ(TimeToAfford::Label(huge, 0, huge / 59), "in 1m 00s");
  EXPECT_EQ(TimeToAfford::Label(huge, 0, 1), "in 999d+");
}

TEST(ExactAmountTooltipTest, FullDigitsGroupEveryThousand) {
  EXPECT_EQ(ExactAmountTooltip::FullDigits(0), "0");
  EXPECT_EQ(ExactAmountTooltip::FullDigits(999), "999");
  EXPECT_EQ(ExactAmountTooltip::FullDigits(1000), "1,000");
  // The sign stays in front and takes no place in the grouping.
  EXPECT_EQ(ExactAmountTooltip::FullDigits(-1234567), "-1,234,567");
  EXPECT_EQ(ExactAmountTooltip::FullDigits(PseudoCash(std::string_view("123456789012345678901234"))),
            "123,456,789,012,345,678,901,234");
}

}  // namespace

namespace {

TEST(EnhancedProgressBarTest, ScalesWithinTheFullWidthAndHidesAtZeroWhenAsked) {
  engine::FakeWallClock wall;
  engine::World world(wall);
  engine::GameObject& wrapper = world.CreateObject("Bar");
  engine::GameObject& fill = wrapper.CreateChild("Fill");
  // A full width of 2 instead of 1 shows that progress multiplies the fill's starting scale and
  // does not replace it.
  fill.SetLocalScale({2.0f, 0.5f, 1.0f});
  auto& bar = wrapper.AddComponent<EnhancedProgressBar>();
  bar.fill = &fill;
  bar.hideWrapper = &wrapper;
  // Progress above 1 counts as 1, so x stays at 2; y is not touched.
  bar.UpdateProgress(1.7f);
  EXPECT_FLOAT_EQ(fill.localScale().x, 2.0f);
  EXPECT_FLOAT_EQ(fill.localScale().y, 0.5f);
  bar.UpdateProgress(-0.2f);
  EXPECT_FLOAT_EQ(fill.localScale().x, 0.0f);
  bar.autoHide = true;
  bar.UpdateProgress(0.25f);
  // With autoHide set, zero switches the wrapper off and leaves the fill at its last scale, 0.25 *
  // 2 = 0.5.
  bar.UpdateProgress(0.0f);
  EXPECT_TRUE(bar.hidden);
  EXPECT_FALSE(wrapper.activeSelf());
  EXPECT_FLOAT_EQ(fill.localScale().x, 0.5f);  // hiding does not scale
  // Any progress above zero brings the wrapper back and scales again: 0.5 * 2 = 1.
  bar.UpdateProgress(0.5f);
  EXPECT_FALSE(bar.hidden);
  EXPECT_TRUE(wrapper.activeSelf());
  EXPECT_FLOAT_EQ(fill.localScale().x, 1.0f);
  world.Shutdown();
}

}  // namespace

TEST(SettingsRowsTest, RowsStackFromTheTopTheBoardGrowsAndARowPastTheRoomIsRefused) {
  engine::FakeWallClock clock;
  engine::World world(clock);
  engine::GameObject& object = world.CreateObject("Settings");
  auto& dialog = object.AddComponent<SettingsModal>();
  // The board starts only 100 high, so the rows fit only if Add enlarges it.
  engine::RectTransform& board = engine::Ui::CreatePanel(object, "Board", {0.5f, 0.5f}, {0, 0}, {960, 100});
  SettingsRows rows(dialog, board.gameObject());
  // Rows lie at zero or below, so the first one passes the comparison too.
  float previousY = 1.0f;
  for (int i = 0; i < SettingsRows::MaxRows; ++i) {
    const SettingsRows::Row row =
        rows.Add(std::string(1, 'R').append(std::to_string(i)), "bazaar.settings.r");
    const float y = row.object->GetComponent<engine::RectTransform>()->anchoredPosition.y;
    EXPECT_LT(y, previousY) << "row " << i << " is not below the one before";
    previousY = y;
    // The last row ends inside the board.
    EXPECT_LE(-y + SettingsRows::RowHeight, board.sizeDelta.y) << "row " << i;
  }
  EXPECT_LE(board.sizeDelta.y, SettingsRows::MaxBoardHeight);
  EXPECT_EQ(dialog.staticLabels.size(), static_cast<std::size_t>(SettingsRows::MaxRows));
  // A refused row throws and leaves the count as it was.
  EXPECT_THROW(rows.Add("OneTooMany", "bazaar.settings.r"), std::logic_error);
  EXPECT_EQ(rows.count(), SettingsRows::MaxRows);
}
