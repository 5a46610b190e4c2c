// The event catalogue: parameter maps in order, optional values left out, the events kept out of the
// product analytics, and a sink that fails or is missing never reaching the caller.

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "state/Tracking.h"

namespace {

// The suffix shows which alternative the value holds: a 32-bit 3 prints as 3i and a 64-bit 3 as
// 3l. A parameter that changes its type therefore fails the comparison even when its number stays
// the same.
std::string Text(const TrackingValue& v) {
  struct {
    std::string operator()(std::int32_t i) const { return std::to_string(i) + "i"; }
    std::string operator()(std::int64_t i) const { return std::to_string(i) + "l"; }
    std::string operator()(float f) const { return std::to_string(f) + "f"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(const std::string& s) const { return "'" + s + "'"; }
  } visit;
  return std::visit(visit, v);
}

class RecordingSink : public TrackingSink {
 public:
  std::vector<std::string> events;  // "name{key=value,...}" plus "!" when kept from the analytics
  int screenshotRequests = 0;
  std::vector<bool> records;
  bool fail = false;

  // Turns the event into one line, with the parameters in the order they arrive. The line is
  // stored before the simulated failure is thrown, so a test can still see that the sink was
  // called.
  void OnEvent(const TrackingEvent& e) override {
    std::string line = std::string(e.name) + "{";
    for (std::size_t i = 0; i < e.parameters.size(); ++i)
      line += (i ? "," : "") + e.parameters[i].key + "=" + Text(e.parameters[i].value);
    events.push_back(line + "}" + (e.toAnalytics ? "" : "!"));
    if (fail) throw std::runtime_error("sink down");
  }
  void RequestScreenshot() override { ++screenshotRequests; }
  void RecordScreenshots(bool active) override { records.push_back(active); }
};

class TrackingTest : public ::testing::Test {
 protected:
  void SetUp() override { Tracking::InstallSink(&sink); }
  // Tracking holds a pointer to the member sink, so it is removed before the fixture goes away.
  // One test has already uninstalled it by then, so a second removal has to be harmless.
  void TearDown() override { Tracking::UninstallSink(&sink); }
  RecordingSink sink;
};

}  // namespace

TEST_F(TrackingTest, EventsCarryTheirParametersInOrderAndLeaveOutOptionalOnes) {
  using T = Tracking;
  // In these calls -1 means that the value does not apply, and its parameter is left out. Here the
  // slot is missing, but the number of managers is present.
  T::LogManagerAction(T::ManagerLocation::pier, T::ManagerAction::bought, "Captain", -1, 3);
  T::LogManagerAction(T::ManagerLocation::market, T::ManagerAction::activated, "Trader", -1, -1);
  T::LogManagerAction(T::ManagerLocation::market, T::ManagerAction::assigned, "Trader", 4, -1);
  // The kind none is left out in the same way as -1, so the event ends after the number of
  // upgrades.
  T::LogWorkshopUpgrade(2, 11, 10, T::WorkshopUpgradeKind::none);
  T::LogWorkshopUpgrade(2, 12, 1, T::WorkshopUpgradeKind::unitPrice);
  T::LogSupplierUpgrade(5, 1, T::SupplierUpgradeKind::travelSpeed);
  T::LogDialogOpened(T::DialogID::variantChanged);
  // Slot 0 is a real slot and must appear. A test for zero instead of a negative number would lose
  // it.
  T::LogDialogClosed(T::DialogID::buildingInfo, 0);
  T::LogButtonPressed("Canvas/Shop/Buy", false, -1);
  // Steps are sent twice, as the number of the enumeration value and as its name: here 13 and
  // step04_0501.
  T::LogTutorialStep(TutorialState::step04_0501);
  T::LogIdleCashStep(T::IdleCashStep::collectWithoutAd);
  T::LogSessionBlockerStep(T::SessionBlockerStep::buildFinished, 5);
  // Amounts are sent as text, since this one has 30 digits and fits no integer type.
  T::LogBonusCash(PseudoCash("123456789012345678901234567890"), "tutorial gift");
  T::LogCashSpent(PseudoCash(150));
  T::LogSupplierIncompleteRound(3, 7, 1, 4);
  T::LogWorkshopBuilt(0);
  T::LogWorkshopPushPackage(1);
  const std::vector<std::string> expected = {
      "Manager{location='pier',action='bought',type='Captain',managers_bought=3i}",
      "Manager{location='market',action='activated',type='Trader'}",
      "Manager{location='market',action='assigned',type='Trader',slot=4i}",
      "WorkshopUpgrade{slot=2i,level=11i,upgrades=10i}",
      "WorkshopUpgrade{slot=2i,level=12i,upgrades=1i,kind='unitPrice'}",
      "SupplierUpgrade{level=5i,upgrades=1i,kind='travelSpeed'}",
      "DialogOpened{dialog_id='variantChanged'}",
      "DialogClosed{dialog_id='buildingInfo',slot=0i}",
      "ButtonPressed{button_id='Canvas/Shop/Buy',interactable=false}",
      "TutorialStep{step=13i,stepName='step04_0501'}",
      "IdleCash{step=1i,stepName='collectWithoutAd'}",
      "SessionBlocker{step=3i,stepName='buildFinished',afterSlot=5i}",
      "BonusCash{amount='123456789012345678901234567890',reason='tutorial gift'}",
      "CashSpent{amount='150'}",
      "SupplierIncompleteRound{level=3i,missing_capacity=7i,stall_index=1i,max_stall_index=4i}",
      "WorkshopBuilt{slot=0i}",
      "WorkshopPushPackage{slot=1i}",
  };
  EXPECT_EQ(sink.events, expected);
}

TEST_F(TrackingTest, ClicksAndScreenshotsStayOutOfTheAnalytics) {
  Tracking::LogClicked(1.0f, 2.0f, 3.5f, -4.0f, 10.0f);
  Tracking::LogScreenshot("screenshots/1_top.jpg", "screenshots/1_bottom.jpg", 4000, 3900);
  Tracking::LogScrolled(12.5f);
  // The checks below index three events, so the test stops here if any is missing.
  ASSERT_EQ(sink.events.size(), 3u);
  // The event still reaches the sink; only its analytics flag is off. Scrolling, checked last,
  // keeps the flag on.
  EXPECT_EQ(sink.events[0].back(), '!');
  EXPECT_EQ(sink.events[1],
            "screenshot{top_image='screenshots/1_top.jpg',bottom_image='screenshots/1_bottom.jpg',"
            "top_byte_count=4000i,bottom_byte_count=3900i}!");
  EXPECT_NE(sink.events[2].back(), '!');
}

TEST_F(TrackingTest, DeadlockAsksForAScreenshotAndWritesItsPositionWithOneDecimal) {
  Tracking::LogDeadlock({1.25f, -3.04f, 0.0f}, WalkingDirection::up);
  EXPECT_EQ(sink.screenshotRequests, 1);
  ASSERT_EQ(sink.events.size(), 1u);
  // 1.25 is exact in binary and lies halfway between 1.2 and 1.3; the tie goes to the even digit,
  // giving 1.2. -3.04 rounds to -3.0.
  EXPECT_EQ(sink.events[0], "Deadlock{pos='(1.2, -3.0, 0.0)',direction='up'}");
  Tracking::RecordScreenshots(true);
  Tracking::RecordScreenshots(false);
  EXPECT_EQ(sink.records, (std::vector<bool>{true, false}));
}

TEST_F(TrackingTest, AFailingOrMissingSinkNeverReachesTheCaller) {
  sink.fail = true;
  EXPECT_NO_THROW(Tracking::LogWorkshopBuilt(3));
  // The one recorded event proves that the sink was called and threw, so the exception was stopped
  // inside Tracking.
  EXPECT_EQ(sink.events.size(), 1u);
  Tracking::UninstallSink(&sink);
  EXPECT_NO_THROW(Tracking::LogWorkshopBuilt(4));
  EXPECT_NO_THROW(Tracking::RequestScreenshot());
  // The count is still 1, so nothing was delivered after the sink had been removed.
  EXPECT_EQ(sink.events.size(), 1u);
}

TEST(TrackingNames, ValuesOutsideAnEnumerationShowTheirNumber) {
  EXPECT_EQ(Tracking::Name(Tracking::DialogID::bottleneckWorkshopHint), "bottleneckWorkshopHint");
  // A number without a name, even a negative one, becomes its decimal text, so an event with an
  // unexpected value can still be told apart.
  EXPECT_EQ(Tracking::Name(static_cast<Tracking::DialogID>(14)), "14");
  EXPECT_EQ(Tracking::Name(static_cast<Tracking::MegaBoostStep>(-1)), "-1");
}
