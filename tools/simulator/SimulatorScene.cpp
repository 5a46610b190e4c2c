/*
 * Builds the simulator's scene and plays the economy in it. BuildSimulatorScene lays out the
 * texts, gathers pointers to them in a view and hands a copy of that view to the component it
 * returns. The caller must set the component's runner and stop rule before the component's Start
 * runs. From then on each Update plays one simulated frame, passes the runner's displays to
 * SimulatorView::Show and asks the world to quit once Done holds.
 */
#include "tools/simulator/SimulatorScene.h"

#include "platform/core/Color.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiBuilder.h"
#include "tools/simulator/RunViews.h"
#include "tools/simulator/SimulationRunner.h"

namespace sim {

namespace {

// Layout of the 1080 x 1920 canvas, in canvas units from the top left.
namespace Layout {
constexpr float Margin = 40;
constexpr float TitleTop = 40;
constexpr float TitleSize = 54;
constexpr float LinesTop = 140;
constexpr float LineHeight = 58;
constexpr float LabelSize = 32;
constexpr float ValueSize = 26;
constexpr float ValueLeft = 400;
constexpr float TableGap = 40;
constexpr float RowHeight = 50;
constexpr float RowSize = 24;
constexpr float NumberColumnWidth = 100;
// The five levels come first, so that a long title (an empty slot's price) runs off the right edge
// rather than over the numbers.
constexpr float TitleLeft = Margin + 5 * NumberColumnWidth + 30;
// With a left edge of 40 + 500 + 30 = 570, the title column takes the remaining 510 units.
constexpr float TitleColumnWidth = 1080 - TitleLeft;
}  // namespace Layout

constexpr engine::Color Background = engine::Color::FromRgb(0x1E2A38);
constexpr engine::Color Label = engine::Color::FromRgb(0x9FB3C8);
constexpr engine::Color Value = engine::Color::FromRgb(0xF2F5F8);
constexpr engine::Color Heading = engine::Color::FromRgb(0xFFD37A);

// Callers give `top` as a distance down from the canvas top. The anchor {0, 1} is the top left
// corner with y pointing up, so the offset is negated here.
engine::Text& AddText(engine::GameObject& parent, const std::string& name, const std::string& text,
                      float size, float left, float top, float width, float height, engine::Color color,
                      engine::TextAlignment alignment = engine::AlignLeft) {
  engine::Text& t =
      engine::Ui::CreateText(parent, name, text, size, {0.0f, 1.0f}, {left, -top}, {width, height}, color);
  t.alignment = alignment;
  t.wordWrap = false;
  return t;
}

// A null text is skipped, so a view with unset fields can still be shown. The comparison spares
// SetText when the string is the same as before, as many are between frames.
void Set(engine::Text* text, const std::string& value) {
  if (text != nullptr && text->text() != value) text->SetText(value);
}

}  // namespace

void SimulatorView::Show(const SimulationDisplays& d) const {
  Set(ticksDisplay, d.ticksDisplay);
  Set(runtimeDisplay, d.runtimeDisplay);
  Set(runtimeSinceLastUpgradeDisplay, d.runtimeSinceLastUpgradeDisplay);
  Set(runtimeMaxSinceLastUpgradeDisplay, d.runtimeMaxSinceLastUpgradeDisplay);
  Set(cashDisplay, d.cashDisplay);
  Set(idleCashDisplay, d.idleCashDisplay);
  Set(supplierLevelDisplay, d.supplierLevelDisplay);
  Set(supplierCostDisplay, d.supplierCostDisplay);
  Set(supplierRatioDisplay, d.supplierRatioDisplay);
  Set(nextUpgradeDisplay, d.nextUpgradeDisplay);
  Set(nextUpgradeCostDisplay, d.nextUpgradeCostDisplay);
  for (std::size_t i = 0; i < buildingDisplays.size(); ++i) {
    const Row& row = buildingDisplays[i];
    const SimulationBuildingDisplay& b = d.buildingDisplays[i];
    Set(row.titleText, b.titleText);
    Set(row.unitPrice, b.unitPrice);
    Set(row.service, b.service);
    Set(row.reload, b.reload);
    Set(row.sellerCapacity, b.sellerCapacity);
    Set(row.shelfCapacity, b.shelfCapacity);
  }
}

// The runner starts first because the chart and the displays both read its state. A stop rule that
// already holds, such as a goal of one workshop or a tick limit of 0, ends the run here before any
// tick.
void SimulationRunnerComponent::Start() {
  // The simulator runs as fast as it can draw, up to 300 frames per second (the window does not wait
  // for the display's refresh).
  world().SetTargetFrameRate(300);
  runner->Start();
  if (chart != nullptr) chart->Begin(*runner);
  _reached = untilWorkshops && runner->workshopCount() >= *untilWorkshops;
  view.Show(runner->displays());
  if (Done()) {
    _finished = true;
    world().RequestQuit();
  }
}

// The two stop rules differ: the tick limit ends the run even in the middle of a frame, while a
// reached workshop goal waits until the frame's three ticks are complete.
bool SimulationRunnerComponent::Done() const {
  return runner->ticks() >= tickLimit || (_reached && runner->ticksIntoFrame() == 0);
}

void SimulationRunnerComponent::Update() {
  // An Update that still arrives after the quit request must not play further ticks.
  if (_finished) return;
  // One frame of three ticks, cut short only by the tick limit.
  do {
    // With a limit of 100, 33 frames play 99 ticks and the next frame stops after one. The body
    // runs at least once, which cannot pass the limit because a run at its limit is already
    // finished.
    runner->Tick();
    // Checked after every tick but only remembered: when the goal is met on a frame's first tick,
    // the other two are still played.
    if (untilWorkshops && runner->workshopCount() >= *untilWorkshops) _reached = true;
  } while (runner->ticksIntoFrame() != 0 && runner->ticks() < tickLimit);
  view.Show(runner->displays());
  if (Done()) {
    _finished = true;
    world().RequestQuit();
  }
}

SimulationRunnerComponent& BuildSimulatorScene(engine::World& world) {
  using namespace Layout;
  engine::GameObject& cam = world.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<engine::Camera>().backgroundColor = Background;

  engine::Canvas& canvas = engine::Ui::CreateCanvas(world, "Canvas");
  engine::GameObject& root = canvas.gameObject();
  // Collects the text pointers while the scene is built; the component receives a copy at the end,
  // so every field must be filled before that.
  SimulatorView view;

  AddText(root, "Title", "Balancing simulator", TitleSize, Margin, TitleTop, 1000, 70, Heading).bold = true;
  // Pairs each label with the view field its value text goes into, in order from top to bottom. A
  // further line needs only an entry here, and the table below moves down with it.
  const struct {
    const char* label;
    engine::Text* SimulatorView::*field;
  } lines[] = {
      {"Ticks", &SimulatorView::ticksDisplay},
      {"Runtime", &SimulatorView::runtimeDisplay},
      {"Since last upgrade", &SimulatorView::runtimeSinceLastUpgradeDisplay},
      {"Longest wait", &SimulatorView::runtimeMaxSinceLastUpgradeDisplay},
      {"Cash", &SimulatorView::cashDisplay},
      {"Idle cash", &SimulatorView::idleCashDisplay},
      {"Supplier level", &SimulatorView::supplierLevelDisplay},
      {"Supplier cost", &SimulatorView::supplierCostDisplay},
      {"Supplier ratio", &SimulatorView::supplierRatioDisplay},
      {"Next upgrade", &SimulatorView::nextUpgradeDisplay},
      {"Next upgrade cost", &SimulatorView::nextUpgradeCostDisplay},
  };
  float top = LinesTop;
  for (const auto& line : lines) {
    AddText(root, std::string(line.label) + " Label", line.label, LabelSize, Margin, top, ValueLeft - Margin,
            LineHeight, Label);
    view.*line.field = &AddText(root, std::string(line.label) + " Value", "", ValueSize, ValueLeft, top,
                                1080 - ValueLeft - Margin / 2, LineHeight, Value);
    top += LineHeight;
  }

  // Eleven lines of 58 from 140 end at 778, so the headings stand at 818 and the first slot row at
  // 868.
  top += TableGap;
  const char* headings[] = {"Price", "Serv.", "Reload", "Seller", "Shelf", "Slot"};
  for (int c = 0; c < 6; ++c) {
    // The sixth heading belongs to the wide, left-aligned title column; the five before it are
    // right-aligned like the numbers beneath them.
    const bool title = c == 5;
    const float left = title ? TitleLeft : Margin + static_cast<float>(c) * NumberColumnWidth;
    const float width = title ? TitleColumnWidth : NumberColumnWidth;
    AddText(root, std::string("Heading ") + headings[c], headings[c], RowSize, left, top, width, RowHeight,
            Heading, title ? engine::AlignLeft : engine::AlignRight)
        .bold = true;
  }
  top += RowHeight;
  for (std::size_t i = 0; i < view.buildingDisplays.size(); ++i) {
    SimulatorView::Row& row = view.buildingDisplays[i];
    const std::string name = "Slot " + std::to_string(i);
    row.titleText =
        &AddText(root, name + " Title", "", RowSize, TitleLeft, top, TitleColumnWidth, RowHeight, Value);
    // The order must match the first five headings, since only the position ties a level to its
    // column. The pointers lead into `row`, so the assignments below fill the view itself.
    engine::Text** numbers[] = {&row.unitPrice, &row.service, &row.reload, &row.sellerCapacity,
                                &row.shelfCapacity};
    for (int c = 0; c < 5; ++c) {
      *numbers[c] = &AddText(root, name + " Level " + std::to_string(c), "", RowSize,
                             Margin + static_cast<float>(c) * NumberColumnWidth, top, NumberColumnWidth,
                             RowHeight, Value, engine::AlignRight);
    }
    top += RowHeight;
  }

  auto& component = world.CreateObject("SimulationRunner").AddComponent<SimulationRunnerComponent>();
  component.view = view;
  return component;
}

}  // namespace sim
