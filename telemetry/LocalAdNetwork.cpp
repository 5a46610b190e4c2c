#include "telemetry/LocalAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "localization/LocalizationManager.h"
#include "localization/TextFormat.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Assets.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiBuilder.h"

namespace {

// Layout of the break in reference pixels (1080 x 1920, origin bottom left of its anchor).
namespace Layout {
constexpr int SortingOrder = 1000;  // in front of the HUD and every dialog
constexpr float RiverY = 1000.0f;
constexpr float RiverHeight = 360.0f;
constexpr float BoatSize = 300.0f;
constexpr float CoinSize = 120.0f;
constexpr float BarWidth = 760.0f;
constexpr float BarHeight = 34.0f;
constexpr float ButtonWidth = 480.0f;
constexpr float ButtonHeight = 120.0f;
}  // namespace Layout
namespace L = Layout;

std::string OverlayText(const char* key, const std::vector<std::string>& args, const char* fallback) {
  if (const LocalizationManager* l = LocalizationManager::Instance())
    return l->Get(std::string("bazaar.adOverlay.") + key, args);
  return TextFormat::Format(fallback, args);
}

const engine::Color Night = engine::Color::FromRgb(0x1D2B4A);
const engine::Color Water = engine::Color::FromRgb(0x3F8FDC);
const engine::Color Gold = engine::Color::FromRgb(0xF2C94C);
const engine::Color Cream = engine::Color::FromRgb(0xFFF6CF);
const engine::Color Wood = engine::Color::FromRgb(0x7A4E2D);

engine::Button& LabelledButton(engine::GameObject& parent, const std::string& name, const std::string& label,
                               engine::Vector2 anchor, engine::Vector2 at, engine::Color colour) {
  engine::Button& b =
      engine::Ui::CreateButton(parent, name, nullptr, anchor, at, {L::ButtonWidth, L::ButtonHeight}, colour);
  engine::Text& t = engine::Ui::CreateText(b.gameObject(), "Label", label, 52.0f, {0.5f, 0.5f}, {0, 0},
                                           {L::ButtonWidth - 20.0f, L::ButtonHeight}, Cream);
  t.bold = true;
  return b;
}

}  // namespace

void LocalAdNetwork::Initialize(const std::string& /*gameId*/, bool /*testMode*/) {
  _initialized = true;
  _sinceInit = 0.0f;
}

float LocalAdNetwork::remainingSeconds() const {
  return showing() ? std::max(0.0f, options.durationSeconds - _elapsed) : 0.0f;
}

void LocalAdNetwork::Update() {
  // Unscaled time: the game clock stands still while the break plays.
  const float dt = clock().unscaledDeltaTime();
  if (_initialized && !_readyReported && options.provider == AdOptions::Provider::local) {
    _sinceInit += dt;
    if (_sinceInit >= ReadyAfterSeconds) {
      _readyReported = true;
      if (_listener) _listener->OnAdReady(options.placementId);
      if (options.preview) Show(options.placementId);
    }
  }
  if (!showing()) return;
  _elapsed += dt;
  Animate(dt);
}

void LocalAdNetwork::Show(const std::string& placementId) {
  if (!_listener) return;
  if (options.provider == AdOptions::Provider::none || !_readyReported) {
    _listener->OnAdDidError(options.provider == AdOptions::Provider::none ? "no ad provider"
                                                                          : "no ad ready yet");
    _listener->OnAdDidFinish(placementId, ShowResult::failed);
    return;
  }
  if (showing()) {
    _listener->OnAdDidError("an ad is already showing");
    return;
  }
  _placement = placementId;
  if (const auto result = options.ImmediateResult()) {
    // A failed show never starts; the others pass through start, pause and resume at once.
    if (*result != ShowResult::failed) {
      _listener->OnAdDidStart(placementId);
      PauseGame();
    }
    End(*result);
    return;
  }
  _listener->OnAdDidStart(placementId);
  PauseGame();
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
  _overlay = engine::Handle<engine::GameObject>(canvas.gameObject());
  engine::GameObject& root = canvas.gameObject();

  // The whole screen: it also catches every touch, so nothing reaches the market behind it.
  engine::Image& back =
      engine::Ui::CreateImage(root, "Backdrop", nullptr, {0.5f, 0.5f}, {0, 0}, {10, 10}, Night);
  back.gameObject().GetComponent<engine::RectTransform>()->Stretch();

  const engine::Vector2 centre{0.5f, 0.5f};
  engine::Text& title = engine::Ui::CreateText(root, "Title", OverlayText("title", {}, "Sponsored break"),
                                               84.0f, {0.5f, 1.0f}, {0, -330.0f}, {1000.0f, 120.0f}, Gold);
  title.bold = true;
  engine::Ui::CreateText(
      root, "Sponsor",
      OverlayText("sponsor", {}, "Brought to you by the traders' guild of the Riverside Bazaar"), 44.0f,
      {0.5f, 1.0f}, {0, -460.0f}, {940.0f, 130.0f}, Cream);

  // A boat rowing along a river past bobbing coins.
  engine::Image& river = engine::Ui::CreateImage(root, "River", nullptr, centre, {0, L::RiverY - 960.0f},
                                                 {1080.0f, L::RiverHeight}, Water);
  engine::Image& boat = engine::Ui::CreateImage(river.gameObject(), "Boat",
                                                engine::Assets::LoadSprite("market/boat_hull.svg", 100.0f),
                                                {0.0f, 0.5f}, {0, 0}, {L::BoatSize, L::BoatSize});
  boat.preserveAspect = true;
  _boat = boat.gameObject().GetComponent<engine::RectTransform>();
  for (int i = 0; i < 3; ++i) {
    engine::Image& coin =
        engine::Ui::CreateImage(river.gameObject(), "Coin" + std::to_string(i),
                                engine::Assets::LoadSprite("market/money_coin.svg", 100.0f),
                                {0.25f + 0.25f * static_cast<float>(i), 0.5f},
                                {0, L::RiverHeight * 0.5f + 40.0f}, {L::CoinSize, L::CoinSize});
    _coins[i] = coin.gameObject().GetComponent<engine::RectTransform>();
  }

  // The countdown: a bar and the seconds left.
  engine::Image& barBack = engine::Ui::CreateImage(root, "BarBack", nullptr, centre, {0, -180.0f},
                                                   {L::BarWidth, L::BarHeight}, Wood);
  _progress = &engine::Ui::CreateImage(barBack.gameObject(), "BarFill", nullptr, {0.0f, 0.5f}, {4.0f, 0},
                                       {0.0f, L::BarHeight - 8.0f}, Gold);
  _countdown =
      &engine::Ui::CreateText(root, "Countdown", "", 60.0f, centre, {0, -270.0f}, {1000.0f, 90.0f}, Cream);
  _countdown->bold = true;

  engine::Button& skip = LabelledButton(root, "Skip", OverlayText("skip", {}, "Skip"), {0.5f, 0.0f},
                                        {0, 330.0f}, engine::Color::FromRgb(0x8A5A44));
  skip.onClick.AddListener([this] { Skip(); });
  _skip = &skip.gameObject();
  _skipHint =
      &engine::Ui::CreateText(root, "SkipHint", OverlayText("skipHint", {}, "Skipping forfeits the reward"),
                              36.0f, {0.5f, 0.0f}, {0, 220.0f}, {900.0f, 60.0f}, Cream.WithAlpha(0.75f))
           .gameObject();
  _close = &LabelledButton(root, "Close", OverlayText("close", {}, "Close"), {0.5f, 0.0f}, {0, 480.0f},
                           engine::Color::FromRgb(0x2E8B57));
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
    _countdown->SetText(left > 0.0f ? OverlayText("countdown", {std::to_string(seconds)}, "Reward in {0} s")
                                    : OverlayText("ready", {}, "Reward earned!"));
  }
  if (_close && left <= 0.0f && !_close->gameObject().activeSelf()) {
    // Watched to the end: only Close is left.
    _close->gameObject().SetActive(true);
    for (engine::GameObject* o : {_skip, _skipHint})
      if (o) o->SetActive(false);
  }
  // The boat crosses the river once every six seconds, rocking; the coins bob out of step.
  if (_boat) {
    const float t = std::fmod(_elapsed, 6.0f) / 6.0f;
    _boat->anchoredPosition = {-L::BoatSize + t * (1080.0f + L::BoatSize), 12.0f * std::sin(_elapsed * 3.0f)};
  }
  for (int i = 0; i < 3; ++i)
    if (_coins[i])
      _coins[i]->anchoredPosition = {0, L::RiverHeight * 0.5f + 40.0f +
                                            24.0f * std::sin(_elapsed * 4.0f + 2.1f * static_cast<float>(i))};
}
