// The developer panel, the log window and the bottleneck hint in the real market scene: the panel
// closes itself on other devices (logged opened, then closed); on a debug device its cheats, frame
// rates and skips do what they say, and the log window shows engine lines and copies them.

#include <string>

#include "EventRecorder.h"
#include "PanelsFixture.h"
#include "economy/GlobalConstants.h"
#include "economy/VariantManager.h"
#include "platform/core/Log.h"
#include "platform/render/Clipboard.h"
#include "platform/widgets/Text.h"
#include "ui/BottleneckWorkshopsHintModal.h"
#include "ui/DevModal.h"
#include "ui/LogScreen.h"

namespace {

class DevPanelTest : public PanelsFixture {
 protected:
  // The setting outlives a test, so the destructor sets it again from
  // GlobalConstants::isDebugDevice rather than leaving a test's choice to the next one.
  ~DevPanelTest() override { GlobalConstants::SetDebugDevice(GlobalConstants::isDebugDevice); }
  // The argument true includes inactive objects, which is needed because the tests look the panel
  // up before they activate it. The scene must have been started.
  DevModal& dev() { return *world.FindObjectOfType<DevModal>(true); }
  // The fixture's clock stands still between steps, which is why the tests can compare times for
  // exact equality.
  engine::FileTime Now() { return wall.UtcNow(); }
};

TEST_F(DevPanelTest, OnAnOrdinaryDeviceThePanelClosesInTheStepThatOpenedIt) {
  // Set before Start, since the scene decides while starting whether there is a log window.
  GlobalConstants::SetDebugDevice(false);
  Start();
  EXPECT_EQ(LogScreen::Instance(), nullptr) << "no log window";
  EventRecorder events;
  // Opening and closing both happen inside this call; no frame is stepped before the checks.
  dev().gameObject().SetActive(true);
  EXPECT_FALSE(dev().isShown());
  EXPECT_FALSE(dialogs().isModalOpen);
  const auto opened = events.Named("DialogOpened"), closed = events.Named("DialogClosed");
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(opened[0], "DialogOpened dialog_id=dev");
  EXPECT_EQ(closed[0], "DialogClosed dialog_id=dev");
  // The recorder keeps lines in order of arrival, so the earlier position is the earlier event.
  EXPECT_LT(std::find(events.lines.begin(), events.lines.end(), opened[0]),
            std::find(events.lines.begin(), events.lines.end(), closed[0]));
}

TEST_F(DevPanelTest, OnADebugDeviceItsButtonsCheatSetTheFrameRateAndSkipWaits) {
  GlobalConstants::SetDebugDevice(true);
  // Stands in for the system clipboard, so the copy at the end can be read back without touching
  // the desktop's.
  engine::MemoryClipboard clipboard;
  engine::InstanceSlot<engine::Clipboard>::Install(&clipboard);
  Start();
  dev().gameObject().SetActive(true);
  world.Step(2, kFrame);
  ASSERT_TRUE(dev().isShown());
  ASSERT_NE(dev().versionText, nullptr);
  // Holds the app version and build number, so it has to be changed with each new version.
  EXPECT_EQ(dev().versionText->text(), "1.8.9-108::" + VariantManager::Instance()->currentVariantStr());

  // Doubling first means halving starts from an even 302 and returns to 151 without rounding.
  SetBalance(PseudoCash(151));
  dev().CheatCashDouble();
  EXPECT_EQ(data().balance(), PseudoCash(302));
  dev().CheatCashHalf();
  EXPECT_EQ(data().balance(), PseudoCash(151));

  // Pairs each button's member function with the target it must set; 0 stands for no limit.
  const struct {
    void (DevModal::*button)();
    int fps;
  } rates[] = {
      {&DevModal::FPS10, 10}, {&DevModal::FPS20, 20}, {&DevModal::FPS30, 30}, {&DevModal::FPSInfinite, 0}};
  for (const auto& r : rates) {
    (dev().*r.button)();
    EXPECT_EQ(world.targetFrameRate(), r.fps);
  }

  // The boost running: it ends in 5 s; then its cooldown running: that ends in 5 s; nothing running: no
  // change.
  data().SetMegaBoostActiveUntil(Now().AddSeconds(300));
  dev().SkipMegaBoostCooldown();
  EXPECT_EQ(data().megaBoostActiveUntil(), Now().AddSeconds(5));
  // Puts the boost's end a second into the past, so the same button now finds the cooldown instead
  // of the boost.
  data().SetMegaBoostActiveUntil(Now().AddSeconds(-1));
  data().SetMegaBoostCooldownUntil(Now().AddSeconds(900));
  dev().SkipMegaBoostCooldown();
  EXPECT_EQ(data().megaBoostCooldownUntil(), Now().AddSeconds(5));
  // Both times have passed now, and the button must leave them as they are instead of starting a
  // new 5 s wait.
  data().SetMegaBoostCooldownUntil(Now().AddSeconds(-1));
  dev().SkipMegaBoostCooldown();
  EXPECT_EQ(data().megaBoostCooldownUntil(), Now().AddSeconds(-1));
  data().sessionBlockUntil = Now().AddSeconds(3600);
  dev().SkipSessionBlockerCooldown();
  EXPECT_EQ(data().sessionBlockUntil, Now().AddSeconds(5));

  // The log window: engine lines arrive with the next frame, newest first, and copy as shown.
  LogScreen* log = LogScreen::Instance();
  ASSERT_NE(log, nullptr);
  dev().ToggleLogWindow();
  EXPECT_FALSE(dev().isShown());
  EXPECT_TRUE(log->shown());
  engine::Log::Info("first line for the window");
  engine::Log::Warning("second line for the window");
  // Logged lines reach the window's text in a frame's update, so the text is read after a step.
  world.Step(kFrame);
  const std::string text = log->text();
  const auto second = text.find("second line for the window"), first = text.find("first line for the window");
  // Both finds must succeed before the positions are compared: npos is the largest value, so a
  // missing first line would pass the comparison below.
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_LT(second, first);
  log->CopyToClipboard();
  EXPECT_EQ(clipboard.GetText(), text);
}

TEST_F(DevPanelTest, TheBottleneckHintOpensOnlyWhileNoOtherDialogIs) {
  Start();
  ASSERT_NE(dialogs().bottleneckWorkshopsHintModal, nullptr);
  // The inventory serves as the other open dialog; the hint must then return false and stay
  // inactive.
  dialogs().ShowInventory();
  world.Step(2, kFrame);
  EXPECT_FALSE(dialogs().ShowBottleneckWorkshopsHintModal());
  EXPECT_FALSE(dialogs().bottleneckWorkshopsHintModal->gameObject().activeSelf());
  dialogs().CloseAllModals();
  world.Step(2, kFrame);
  // Created after the inventory has closed, so the count of opened dialogs covers the hint alone.
  EventRecorder events;
  EXPECT_TRUE(dialogs().ShowBottleneckWorkshopsHintModal());
  EXPECT_TRUE(dialogs().bottleneckWorkshopsHintModal->gameObject().activeSelf());
  ASSERT_EQ(events.Named("DialogOpened").size(), 1u);
  EXPECT_EQ(events.Named("DialogOpened")[0], "DialogOpened dialog_id=bottleneckWorkshopHint");
  PressBack();
  EXPECT_FALSE(dialogs().bottleneckWorkshopsHintModal->gameObject().activeSelf());
}

}  // namespace
