#include "telemetry/LocalAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "localization/LocalizationManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Assets.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/CanvasGroup.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiBuilder.h"

namespace {

// Layout of the break in reference pixels (1080 x 1920, origin bottom left of its anchor).
namespace Layout {
constexpr int SortingOrder = 1000;  // in front of the HUD and every dialog
// Positions from the screen's centre: a dialog board with its ribbon, the window onto the river, the
// countdown and the buttons.
constexpr float BoardWidth = 960.0f, BoardHeight = 1480.0f;
constexpr float RibbonY = 700.0f, RibbonWidth = 760.0f, RibbonHeight = 130.0f;
constexpr float SponsorY = 555.0f;
constexpr float WindowY = 195.0f, WindowWidth = 760.0f, WindowHeight = 560.0f;
constexpr float BankX = 290.0f;    // the coins on the grass either side of the river
constexpr float BoatScale = 0.8f;  // canvas units per market art pixel
constexpr float BarY = -170.0f;
constexpr float BarWidth = 760.0f;
constexpr float BarHeight = 34.0f;
constexpr float CountdownY = -250.0f;
constexpr float ButtonY = -420.0f;
constexpr float HintY = -530.0f;
constexpr float ButtonWidth = 480.0f;
constexpr float ButtonHeight = 120.0f;
constexpr float CoinSize = 110.0f;
}  // namespace Layout
namespace L = Layout;

std::string OverlayText(std::string_view key, const std::vector<std::string>& args) {
  return LocalizationManager::Text(key, args);
}

const engine::Color Night = engine::Color::FromRgb(0x1D2B4A).WithAlpha(0.92f);
const engine::Color Cream = engine::Color::FromRgb(0xFFF6CF);
const engine::Color Ink = engine::Color::FromRgb(0x3B2A1E);  // dark text on the parchment
const engine::Color Muted = engine::Color::FromRgb(0x7A5A3E);

engine::Button& LabelledButton(engine::GameObject& parent, const std::string& name, const std::string& label,
                               const char* art, engine::Color tint) {
  engine::Button& b =
      engine::Ui::CreateButton(parent, name, engine::Assets::LoadSprite(std::string("ui/") + art),
                               {0.5f, 0.5f}, {0, L::ButtonY}, {L::ButtonWidth, L::ButtonHeight}, tint);
  engine::Text& t = engine::Ui::CreateText(b.gameObject(), "Label", label, 52.0f, {0.5f, 0.5f}, {0, 4},
                                           {L::ButtonWidth - 40.0f, L::ButtonHeight}, Cream);
  t.bold = true;
  return b;
}

// A piece of the market's art on the canvas, at the market boat's proportions.
engine::RectTransform& BoatPart(engine::GameObject& boat, const char* name, const char* art,
                                engine::Vector2 at, engine::Vector2 artSize) {
  engine::Image& part = engine::Ui::CreateImage(
      boat, name, engine::Assets::LoadSprite(std::string("market/") + art), {0.5f, 0.5f},
      {at.x * L::BoatScale, at.y * L::BoatScale}, {artSize.x * L::BoatScale, artSize.y * L::BoatScale});
  part.raycastTarget = false;
  return *part.gameObject().GetComponent<engine::RectTransform>();
}

}  // namespace

// A second call before the ready report restarts the wait; after it, no further report follows,
// because _readyReported stays set.
void LocalAdNetwork::Initialize(const std::string& /*gameId*/, bool /*testMode*/) {
  _initialized = true;
  _sinceInit = 0.0f;
}

// With 15 s set and 4 s played this gives 11. Zero also means that nothing is showing, so Close
// checks showing() separately.
float LocalAdNetwork::remainingSeconds() const {
  return showing() ? std::max(0.0f, options.durationSeconds - _elapsed) : 0.0f;
}

void LocalAdNetwork::Update() {
  // Unscaled time: the game clock stands still while the break plays.
  const float dt = clock().unscaledDeltaTime();
  if (_initialized && !_readyReported && options.provider == AdOptions::Provider::local) {
    _sinceInit += dt;
    if (_sinceInit >= ReadyAfterSeconds) {
      // Set before the calls below, since Show refuses requests until it is true and the preview
      // would fail.
      _readyReported = true;
      if (_listener) _listener->OnAdReady(options.placementId);
      if (options.preview) Show(options.placementId);
    }
  }
  // A preview started above with an overlay is already showing here, so this frame's time counts
  // towards it.
  if (!showing()) return;
  _elapsed += dt;
  Animate(dt);
}

void LocalAdNetwork::Show(const std::string& placementId) {
  if (!_listener) return;
  // A refused show sends a failed finish after the error, so that a listener such as GlobalAds can
  // let go of its waiting request.
  if (options.provider == AdOptions::Provider::none || !_readyReported) {
    _listener->OnAdDidError(options.provider == AdOptions::Provider::none ? "no ad provider"
                                                                          : "no ad ready yet");
    _listener->OnAdDidFinish(placementId, ShowResult::failed);
    return;
  }
  // Only an error is sent here: the break on screen will still send its own finish.
  if (showing()) {
    _listener->OnAdDidError("an ad is already showing");
    return;
  }
  // Kept because End reports it later, when the caller's argument may be gone.
  _placement = placementId;
  if (const auto result = options.ImmediateResult()) {
    // A failed show never starts; the others pass through start, pause and resume at once.
    if (*result != ShowResult::failed) {
      _listener->OnAdDidStart(placementId);
      PauseGame();
    }
    // No overlay exists on this path; End copes with the empty handle and lifts the pause only if
    // PauseGame ran.
    End(*result);
    return;
  }
  _listener->OnAdDidStart(placementId);
  PauseGame();
  // Zeroed before BuildOverlay, which draws the first picture from it: 15 s left over from the
  // last break would show Close at once.
  _elapsed = 0.0f;
  BuildOverlay();
}

void LocalAdNetwork::PauseGame() {
  if (_paused) return;
  _paused = true;
  engine::World& w = world();
  _timeScale = w.clock().timeScale();
  // Not the background: the break keeps drawing and counting while the market's clock stands still.
  w.SetApplicationPaused(true, engine::World::PauseReason::video);
  w.clock().SetTimeScale(0.0f);
}

void LocalAdNetwork::Close() {
  // Pressing early has no effect; the reward result needs the full duration.
  if (showing() && remainingSeconds() <= 0.0f) End(ShowResult::finished);
}

void LocalAdNetwork::End(ShowResult result) {
  if (engine::GameObject* o = _overlay.Get()) world().Destroy(*o);
  _overlay.Reset();
  _countdown = nullptr;
  _progress = nullptr;
  _close = nullptr;
  _skip = nullptr;
  _skipHint = nullptr;
  _boat = nullptr;
  for (auto*& c : _coins)
    c = nullptr;
  if (_paused) {
    _paused = false;
    world().clock().SetTimeScale(_timeScale);
    world().SetApplicationPaused(false, engine::World::PauseReason::video);
  }
  if (_listener) _listener->OnAdDidFinish(_placement, result);
}

void LocalAdNetwork::OnDestroy() {
  // Torn down with the scene while the break plays: the game must not stay paused.
  if (_paused) {
    _paused = false;
    world().clock().SetTimeScale(_timeScale);
  }
}

void LocalAdNetwork::BuildOverlay() {
  engine::World& w = world();
  engine::Canvas& canvas = engine::Ui::CreateCanvas(w, "SponsoredBreak", L::SortingOrder);
  canvas.fitReference = true;  // scaled like the main interface: the full width on narrow screens
  _overlay = engine::Handle<engine::GameObject>(canvas.gameObject());
  engine::GameObject& root = canvas.gameObject();

  // The whole screen: it also catches every touch, so nothing reaches the market behind it.
  engine::Image& back =
      engine::Ui::CreateImage(root, "Backdrop", nullptr, {0.5f, 0.5f}, {0, 0}, {10, 10}, Night);
  back.gameObject().GetComponent<engine::RectTransform>()->Stretch();

  // A board like the game's dialogs, its title on the ribbon.
  const engine::Vector2 centre{0.5f, 0.5f};
  engine::Ui::CreateImage(root, "Board", engine::Assets::LoadSprite("ui/panel_frame.svg"), centre, {0, 0},
                          {L::BoardWidth, L::BoardHeight})
      .raycastTarget = false;
  engine::Image& ribbon =
      engine::Ui::CreateImage(root, "Ribbon", engine::Assets::LoadSprite("ui/title_ribbon.svg"), centre,
                              {0, L::RibbonY}, {L::RibbonWidth, L::RibbonHeight});
  ribbon.raycastTarget = false;
  engine::Text& title =
      engine::Ui::CreateText(ribbon.gameObject(), "Title", OverlayText("bazaar.adOverlay.title", {}), 64.0f,
                             centre, {0, 6}, {L::RibbonWidth - 80.0f, L::RibbonHeight}, Cream);
  title.bold = true;
  engine::Ui::CreateText(root, "Sponsor", OverlayText("bazaar.adOverlay.sponsor", {}), 42.0f, centre,
                         {0, L::SponsorY}, {860.0f, 130.0f}, Ink);

  // The window onto the river: the supply boat rows upstream, as on the market, past coins on the banks.
  engine::Image& river = engine::Ui::CreateImage(root, "River", engine::Assets::LoadSprite("ui/ad_river.svg"),
                                                 centre, {0, L::WindowY}, {L::WindowWidth, L::WindowHeight});
  river.raycastTarget = false;
  river.gameObject().AddComponent<engine::RectMask>();  // the boat enters and leaves through its edges
  engine::GameObject& boat = river.gameObject().CreateChild("Boat");
  auto& boatRect = boat.AddComponent<engine::RectTransform>();
  boatRect.anchorMin = boatRect.anchorMax = centre;
  boatRect.sizeDelta = {150.0f * L::BoatScale, 300.0f * L::BoatScale};
  BoatPart(boat, "Hull", "boat_hull.svg", {0, 0}, {150, 300});
  BoatPart(boat, "Goods", "boat_goods.svg", {0, 0}, {110, 100});
  BoatPart(boat, "Roof", "boat_roof.svg", {0, 35}, {140, 130});
  BoatPart(boat, "Rower", "boat_rower_0.svg", {-20, -110}, {80, 80});
  _boat = &boatRect;
  for (int i = 0; i < 3; ++i) {
    engine::Image& coin = engine::Ui::CreateImage(
        river.gameObject(), "Coin" + std::to_string(i),
        engine::Assets::LoadSprite("market/money_coin.svg", 100.0f), centre,
        {i == 1 ? L::BankX : -L::BankX, 150.0f - 150.0f * static_cast<float>(i)}, {L::CoinSize, L::CoinSize});
    coin.raycastTarget = false;
    _coins[i] = coin.gameObject().GetComponent<engine::RectTransform>();
  }

  // The countdown: the game's progress bar and the seconds left.
  engine::Image& barBack =
      engine::Ui::CreateImage(root, "BarBack", engine::Assets::LoadSprite("market/progress_back.svg"), centre,
                              {0, L::BarY}, {L::BarWidth, L::BarHeight});
  _progress = &engine::Ui::CreateImage(barBack.gameObject(), "BarFill",
                                       engine::Assets::LoadSprite("market/progress_fill.svg"), {0.0f, 0.5f},
                                       {4.0f, 0}, {0.0f, L::BarHeight - 8.0f});
  if (auto* rt = _progress->gameObject().GetComponent<engine::RectTransform>()) rt->pivot = {0.0f, 0.5f};
  _countdown =
      &engine::Ui::CreateText(root, "Countdown", "", 56.0f, centre, {0, L::CountdownY}, {860.0f, 90.0f}, Ink);
  _countdown->bold = true;

  engine::Button& skip = LabelledButton(root, "Skip", OverlayText("bazaar.adOverlay.skip", {}),
                                        "button_wide.svg", engine::Color::FromRgb(0xB89A7A));
  skip.onClick.AddListener([this] { Skip(); });
  _skip = &skip.gameObject();
  _skipHint = &engine::Ui::CreateText(root, "SkipHint", OverlayText("bazaar.adOverlay.skipHint", {}), 36.0f,
                                      centre, {0, L::HintY}, {860.0f, 60.0f}, Muted)
                   .gameObject();
  _close = &LabelledButton(root, "Close", OverlayText("bazaar.adOverlay.close", {}), "button_green.svg",
                           engine::Color::White());
  _close->onClick.AddListener([this] { Close(); });
  _close->gameObject().SetActive(false);
  Animate(0.0f);
}

void LocalAdNetwork::Animate(float /*dt*/) {
  const float left = remainingSeconds();
  const float duration = std::max(options.durationSeconds, 0.001f);
  if (_progress) {
    // The fill grows from the bar's left edge.
    const float w = (L::BarWidth - 8.0f) * std::clamp(_elapsed / duration, 0.0f, 1.0f);
    if (auto* rt = _progress->gameObject().GetComponent<engine::RectTransform>()) rt->sizeDelta.x = w;
  }
  if (_countdown) {
    const int seconds = static_cast<int>(std::ceil(left));
    _countdown->SetText(left > 0.0f ? OverlayText("bazaar.adOverlay.countdown", {std::to_string(seconds)})
                                    : OverlayText("bazaar.adOverlay.ready", {}));
  }
  if (_close && left <= 0.0f && !_close->gameObject().activeSelf()) {
    // Watched to the end: only Close is left.
    _close->gameObject().SetActive(true);
    for (engine::GameObject* o : {_skip, _skipHint})
      if (o) o->SetActive(false);
  }
  // The boat rows up the river, bow first, once every six seconds, swaying a little; the coins bob.
  if (_boat) {
    const float t = std::fmod(_elapsed, 6.0f) / 6.0f;
    const float travel = L::WindowHeight + 300.0f * L::BoatScale;
    _boat->anchoredPosition = {8.0f * std::sin(_elapsed * 3.0f), -travel * 0.5f + t * travel};
  }
  for (int i = 0; i < 3; ++i)
    if (_coins[i])
      _coins[i]->anchoredPosition = {i == 1 ? L::BankX : -L::BankX,
                                     150.0f - 150.0f * static_cast<float>(i) +
                                         16.0f * std::sin(_elapsed * 4.0f + 2.1f * static_cast<float>(i))};
}
