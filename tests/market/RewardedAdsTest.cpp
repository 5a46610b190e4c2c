// Rewarded videos: the gateway's reports and results (each delivered at most once, to the request
// that asked), the local provider's sponsored break with the game paused behind it, the forced
// results of headless runs, and the bridge construction as a requester.

#include "MarketFixture.h"
#include "economy/BalancingGeneral.h"
#include "market/EmptyBuilding.h"
#include "market/MarketTemplates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Settings.h"
#include "platform/widgets/Button.h"
#include "state/PauseSequence.h"
#include "state/SaveData.h"
#include "telemetry/GlobalAds.h"
#include "telemetry/LocalAdNetwork.h"
#include "telemetry/RecordingAdNetwork.h"

namespace markettest {
namespace {

// Asks for videos and logs each answer in order. A request that gets no answer leaves no entry,
// which differs from an entry of false. It passes itself along as the owner, so an answer can be
// dropped once it is destroyed.
class Requester : public engine::Component {
 public:
  std::vector<bool> results;
  // Returns the request's number. Zero is not a valid one: it is what pendingRequest() gives when
  // nothing is waiting.
  std::uint64_t Ask() {
    return RewardedAds::Show([this](bool watched) { results.push_back(watched); }, this);
  }
};

class RewardedAdsTest : public MarketFixture {
 protected:
  // The network must be set before the first frame, because the gateway initializes it there.
  GlobalAds& Ads(AdNetwork& network) {
    GlobalState& root = Root();
    // The pause sequence hears the video's pause and resume, as in the game.
    world->Instantiate(
        [this, &root](engine::GameObject& o) {
          auto& pause = o.AddComponent<PauseSequence>();
          pause.root = &root;
          pause.dialogs = &dialogs;
          pause.saveData = &o.AddComponent<SaveData>();
        },
        "PauseSequence");
    ads = &world->CreateObject("Ads").AddComponent<GlobalAds>();
    ads->network = &network;
    requester = &world->CreateObject("Requester").AddComponent<Requester>();
    Frames(1);
    return *ads;
  }
  // The options go in before Ads() runs its first frame, so the provider never starts with the
  // defaults.
  LocalAdNetwork& Local(AdOptions options) {
    engine::GameObject& o = world->CreateObject("Provider");
    auto& local = o.AddComponent<LocalAdNetwork>();
    local.options = options;
    Ads(local);
    return local;
  }

  GlobalAds* ads = nullptr;
  Requester* requester = nullptr;
};

TEST_F(RewardedAdsTest, ReadyReportsRaiseTheChannelOnceAndReadyStays) {
  RecordingAdNetwork network;
  Ads(network);
  // The single frame run by Ads() has initialized the network, exactly once.
  ASSERT_EQ(network.initializations.size(), 1u);
  EXPECT_EQ(network.initializations[0].gameId, ads->gameId);
  EXPECT_FALSE(network.initializations[0].testMode);
  int raised = 0;
  auto sub = shared->channels.onAdReady.Subscribe([&] { ++raised; });
  EXPECT_FALSE(RewardedAds::Ready());
  // Two reports within one frame are merged into a single event on the channel.
  network.ReportReady("rewardedVideo");
  network.ReportReady("rewardedVideo");
  EXPECT_EQ(raised, 0) << "reports only set flags";
  Frames(1);
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(RewardedAds::Ready());
  requester->Ask();
  network.ReportStart("rewardedVideo");
  Frames(1);
  EXPECT_TRUE(RewardedAds::Ready()) << "still ready while a video plays";
}

TEST_F(RewardedAdsTest, EachResultReachesTheRequestThatAskedOnce) {
  RecordingAdNetwork network;
  Ads(network);
  struct Case {
    ShowResult result;
    std::vector<bool> delivered;
  };
  // A failed video delivers nothing at all, while a skipped one delivers false. A requester can't
  // count on being called back.
  for (const Case& c : {Case{ShowResult::finished, {true}}, Case{ShowResult::skipped, {false}},
                        Case{ShowResult::failed, {}}}) {
    SCOPED_TRACE(static_cast<int>(c.result));
    requester->results.clear();
    EXPECT_GT(requester->Ask(), 0u);
    EXPECT_EQ(network.shows.back(), ads->rewardedPlacementId);
    network.ReportStart(network.shows.back());
    // Set as soon as the start is reported, without waiting for a frame.
    EXPECT_TRUE(gameData().adRunning);
    // With the local provider the resume after the video clears this flag; here the test does it,
    // so the next case starts from false.
    gameData().adRunning = false;
    network.ReportFinish(network.shows.back(), c.result);
    EXPECT_TRUE(requester->results.empty()) << "delivered on the game thread in the next frame";
    Frames(1);
    EXPECT_EQ(requester->results, c.delivered);
    EXPECT_EQ(ads->pendingRequest(), 0u);
    // The request is already closed, so a second report finds nobody to deliver to, even though it
    // says finished.
    network.ReportFinish(network.shows.back(), ShowResult::finished);  // repeated report
    Frames(1);
    EXPECT_EQ(requester->results, c.delivered);
  }

  // A requester gone before its result gets nothing.
  requester->results.clear();
  requester->Ask();
  // Destroyed while its request is still pending. The late result must close that request all the
  // same, though nobody is called.
  world->Destroy(requester->gameObject());
  Frames(1);
  network.ReportFinish("rewardedVideo", ShowResult::finished);
  Frames(1);  // would crash or call a dead object if delivered
  EXPECT_EQ(ads->pendingRequest(), 0u);
}

TEST_F(RewardedAdsTest, TheSponsoredBreakPausesTheGameAndSkipGrantsNothing) {
  AdOptions options;
  options.durationSeconds = 3.0f;
  LocalAdNetwork& local = Local(options);
  EXPECT_FALSE(RewardedAds::Ready());
  // Readiness takes time: the provider is not ready at first but must be after these 31 frames.
  Frames(31);  // about a second
  EXPECT_TRUE(RewardedAds::Ready());
  gameData().saveTime = engine::FileTime();  // no idle cash to pay either way

  requester->Ask();
  // The break opens within the call to Ask(), with the pause and the stopped time scale already in
  // place.
  ASSERT_TRUE(local.showing());
  EXPECT_TRUE(gameData().adRunning);
  EXPECT_TRUE(world->applicationPaused());
  EXPECT_EQ(world->clock().timeScale(), 0.0f);
  // Thirty frames are about one second, so 3 - 1 = 2 seconds remain. With the time scale at zero,
  // a countdown on scaled time would stand still.
  Frames(30);
  EXPECT_NEAR(local.remainingSeconds(), 2.0f, 0.05f) << "counts down on unscaled time";
  local.Close();
  EXPECT_TRUE(local.showing()) << "Close appears only at the end";

  // Skipping resumes the game at once, but the requester hears of it only in the next frame.
  local.Skip();
  EXPECT_FALSE(local.showing());
  EXPECT_FALSE(world->applicationPaused());
  EXPECT_EQ(world->clock().timeScale(), 1.0f);
  EXPECT_FALSE(gameData().adRunning) << "the resume after the video clears it";
  Frames(1);
  EXPECT_EQ(requester->results, std::vector<bool>{false});

  // Watched to the end: Close finishes it.
  requester->Ask();
  // 95 frames are a little over the three seconds, and the remainder stops at zero instead of
  // going negative.
  Frames(95);
  EXPECT_EQ(local.remainingSeconds(), 0.0f);
  engine::GameObject* close = local.overlay()->Find("Close");
  ASSERT_NE(close, nullptr);
  EXPECT_TRUE(close->activeSelf());
  // Clicks the button itself and not local.Close(), so the button's connection is tested as well.
  // The earlier false stays in the log, hence two entries.
  close->GetComponent<engine::Button>()->onClick.Invoke();
  Frames(1);
  EXPECT_EQ(requester->results, (std::vector<bool>{false, true}));
  EXPECT_FALSE(gameData().adRunning);
}

TEST_F(RewardedAdsTest, HeadlessRunsAndForcedResultsReportAtOnce) {
  struct Case {
    std::optional<ShowResult> forced;
    std::vector<bool> delivered;
  };
  // With no forced result a headless run counts as finished; a forced one takes precedence.
  for (const Case& c : {Case{std::nullopt, {true}}, Case{ShowResult::finished, {true}},
                        Case{ShowResult::skipped, {false}}, Case{ShowResult::failed, {}}}) {
    SCOPED_TRACE(c.forced ? static_cast<int>(*c.forced) : -1);
    AdOptions options;
    options.headless = true;
    options.forcedResult = c.forced;
    // Each case starts in a new world. The reset empties the registry, so shared state and storage
    // have to be installed again before Local() builds on them. The new requester begins with an
    // empty log.
    world->Shutdown();
    engine::InstanceRegistry::ResetAll();
    engine::InstanceSlot<SharedState>::Install(shared.get());
    engine::InstanceSlot<engine::Storage>::Install(storage.get());
    world = std::make_unique<engine::World>(wall);
    LocalAdNetwork& local = Local(options);
    Frames(31);
    requester->Ask();
    EXPECT_FALSE(local.showing());
    EXPECT_FALSE(world->applicationPaused());
    EXPECT_FALSE(gameData().adRunning);
    // Even an immediate result waits for the next frame, so a caller is not called back from
    // inside its own request.
    Frames(1);
    EXPECT_EQ(requester->results, c.delivered);
  }
}

TEST_F(RewardedAdsTest, TheBridgeBonusGoesOnlyToTheRunningConstructionThatAsked) {
  RecordingAdNetwork network;
  const int slot = 5;  // behind the crossing after slot 4
  const auto* block = Balancing::General::SessionBlockAfter(slot - 1);
  ASSERT_NE(block, nullptr);
  // Slots 0 to 4 get workshops of building types 1 to 5. Slot 5 gets an empty record, the place
  // where the bridge construction stands.
  for (int i = 0; i <= slot; ++i) {
    BuildingData d = i < slot ? Workshop(i, static_cast<BuildingType>(i + 1)) : BuildingData();
    d.slot = i;
    gameData().buildingSlots().push_back(d);
  }
  Ads(network);
  auto Site = [&] {
    engine::GameObject& o =
        world->Instantiate(ConstructionSiteTemplate(*GlobalState::Instance(), dialogs), "Site", nullptr);
    auto* site = o.GetComponent<EmptyBuilding>();
    site->SetSlot(slot);
    return site;
  };
  EmptyBuilding* site = Site();
  // Exactly the build cost, just enough for the construction to start.
  gameData().SetBalance(block->buildCost);
  Frames(1);
  site->OnSessionBlockerStart();
  ASSERT_EQ(site->state(), SessionBlockState::running);
  // Kept as the reference for the later checks: a skip must leave it untouched, and a finished
  // video must move it once.
  const engine::FileTime end = gameData().sessionBlockUntil;

  site->TriggerAd();  // not ready yet
  EXPECT_TRUE(network.shows.empty());
  network.ReportReady("rewardedVideo");
  Frames(1);
  EXPECT_TRUE(site->adReady);

  // Skipped: nothing. Finished: the bonus once, even when reported twice.
  site->TriggerAd();
  network.ReportFinish("rewardedVideo", ShowResult::skipped);
  Frames(1);
  EXPECT_EQ(gameData().sessionBlockUntil, end);
  site->TriggerAd();
  network.ReportFinish("rewardedVideo", ShowResult::finished);
  Frames(1);
  network.ReportFinish("rewardedVideo", ShowResult::finished);
  Frames(1);
  // The bonus is in minutes, hence the factor of 60. It shortens the wait by moving the end
  // earlier, and the repeated report must not take it off twice.
  EXPECT_EQ(gameData().sessionBlockUntil, end.AddSeconds(-60.0 * block->videoBonus));
  EXPECT_TRUE(gameData().hasWatchedSessionBlockerAd);

  // A bridge that finished before its video did keeps its state and leaves the bonus unused.
  gameData().hasWatchedSessionBlockerAd = false;
  site->adReady = true;
  site->TriggerAd();
  // One second past the end, so the next frame completes the construction while the video's
  // request is still open.
  wall.Set(gameData().sessionBlockUntil.AddSeconds(1));
  Frames(1);  // the construction ends
  ASSERT_EQ(site->state(), SessionBlockState::finished);
  network.ReportFinish("rewardedVideo", ShowResult::finished);
  Frames(1);
  EXPECT_EQ(gameData().sessionBlockUntil, engine::FileTime()) << "no stale end time written";
  EXPECT_FALSE(gameData().hasWatchedSessionBlockerAd) << "the next bridge keeps its bonus";
}

TEST(AdOptions, SettingsChooseTheProviderAndBadValuesAreRefusedClearly) {
  engine::Settings settings;
  AdOptions plain = AdOptions::FromSettings(settings, false);
  EXPECT_EQ(plain.provider, AdOptions::Provider::local);
  EXPECT_EQ(plain.durationSeconds, 15.0f);
  EXPECT_FALSE(plain.ImmediateResult().has_value()) << "a window shows the break";
  // The second argument marks a headless run, which has no window for the break and so reports
  // finished at once.
  EXPECT_EQ(AdOptions::FromSettings(settings, true).ImmediateResult(), ShowResult::finished);

  settings.Set("ads.provider", "none");
  settings.Set("ads.duration", "4.5");
  settings.Set("ads.forcedResult", "skipped");
  const AdOptions set = AdOptions::FromSettings(settings, false);
  EXPECT_EQ(set.provider, AdOptions::Provider::none);
  EXPECT_EQ(set.durationSeconds, 4.5f);
  // A forced result applies even when there is a window.
  EXPECT_EQ(set.ImmediateResult(), ShowResult::skipped);

  struct Bad {
    const char* key;
    const char* value;
  };
  // Covers an unknown name, a zero duration, trailing text after a number, a duration that is too
  // long, an unknown result and an empty identifier.
  for (const Bad b :
       {Bad{"ads.provider", "unity"}, Bad{"ads.duration", "0"}, Bad{"ads.duration", "15s"},
        Bad{"ads.duration", "1000"}, Bad{"ads.forcedResult", "yes"}, Bad{"ads.placementId", ""}}) {
    // New settings for each case, so a refusal can come only from the one bad value.
    engine::Settings s;
    s.Set(b.key, b.value);
    try {
      AdOptions::FromSettings(s, false);
      // Reached only if nothing was thrown. It records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << b.key << "=" << b.value << " was accepted";
    } catch (const engine::SettingsError& e) {
      // The message has to name the key, so that whoever reads it knows which setting to correct.
      EXPECT_NE(std::string(e.what()).find(b.key), std::string::npos) << e.what();
    }
  }
}

TEST_F(RewardedAdsTest, NoProviderIsNeverReadyAndAShowFailsQuietly) {
  AdOptions options;
  options.provider = AdOptions::Provider::none;
  LocalAdNetwork& local = Local(options);
  // Ninety frames are far more than the 31 after which the local provider is ready, so this is not
  // just a slow start.
  Frames(90);
  EXPECT_FALSE(RewardedAds::Ready());
  requester->Ask();
  EXPECT_FALSE(local.showing());
  Frames(1);
  // The request ends like a failed video, with no callback, and the flag for a running video stays
  // off.
  EXPECT_TRUE(requester->results.empty());
  EXPECT_FALSE(gameData().adRunning);
}

}  // namespace
}  // namespace markettest
