/*
 * Tests the small building blocks of the engine: clocks, event channels, the command line,
 * settings and global instance slots. Most tests drive one object directly and compare its results
 * with literal values. The channel tests let their listeners append to one shared list, so the
 * order of calls across listeners can be checked as well. Only the settings tests touch the disk,
 * each with a temporary file named after the process. Some rules about the clock types are checked
 * at compile time.
 */
#include <gtest/gtest.h>

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <type_traits>

#include "platform/core/Channel.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Instance.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"

namespace {

// A tick is 100 nanoseconds, so one second is 10,000,000 ticks. The Unix epoch lies 11,644,473,600
// seconds after 1601; adding 946,684,800 gives 12,591,158,400 seconds, the expected tick count
// once multiplied.
TEST(Clocks, FileTimeMatchesKnownMoments) {
  // 2000-01-01T00:00:00Z is 125911584000000000 ticks after 1601-01-01.
  EXPECT_EQ(engine::FileTime::FromUnixSeconds(946684800).ticks, 125911584000000000LL);
  const auto t = engine::FileTime::FromUnixMilliseconds(1'700'000'000'123);
  EXPECT_EQ(t.ToUnixMilliseconds(), 1'700'000'000'123);
  EXPECT_EQ(t.AddSeconds(299.9).WholeSecondsSince(t), 299);
  // The exact difference is -1.5 seconds; rounding down would give -2.
  EXPECT_EQ(t.WholeSecondsSince(t.AddSeconds(1.5)), -1);  // truncates toward zero
}

// The scale applies to frames begun after it is set: 0.5 s at scale 1 plus 0.5 s at scale 2 makes
// 1.5 s. The unscaled delta stays 0.5, and a negative scale becomes 0, so game time cannot run
// backwards.
TEST(Clocks, GameClockIsScaledAndCountsFrames) {
  engine::GameClock clock;
  clock.BeginFrame(0.5f);
  clock.SetTimeScale(2.0f);
  clock.BeginFrame(0.5f);
  EXPECT_DOUBLE_EQ(clock.time().seconds, 1.5);
  EXPECT_FLOAT_EQ(clock.deltaTime(), 1.0f);
  EXPECT_FLOAT_EQ(clock.unscaledDeltaTime(), 0.5f);
  EXPECT_EQ(clock.frameCount(), 2);
  clock.SetTimeScale(-1.0f);
  EXPECT_FLOAT_EQ(clock.timeScale(), 0.0f);
}

// The two clocks do not mix: neither moment converts to the other, nor does a raw tick count.
static_assert(!std::is_convertible_v<engine::GameSeconds, engine::FileTime>);
static_assert(!std::is_convertible_v<engine::FileTime, engine::GameSeconds>);
// Raw numbers must be wrapped explicitly, as in FileTime(1000), so that a count in the wrong unit
// does not slip in as a moment.
static_assert(!std::is_convertible_v<std::int64_t, engine::FileTime>);
static_assert(!std::is_convertible_v<double, engine::GameSeconds>);
static_assert(!std::equality_comparable_with<engine::GameSeconds, engine::FileTime>);

// At 2^22 neighbouring floats are 0.5 apart, so adding 1/30 would be rounded away. Doubles there
// are about 1e-9 apart, well within the tolerance of 1e-6.
TEST(Clocks, GameClockKeepsAdvancingAfterWeeksOfPlay) {
  engine::GameClock clock;
  clock.BeginFrame(4'194'304.0f);  // 2^22 s: a float clock would no longer move by a frame
  for (int i = 0; i < 30; ++i) {
    const engine::GameSeconds before = clock.time();
    clock.BeginFrame(1.0f / 30.0f);
    EXPECT_NEAR(clock.time() - before, 1.0 / 30.0, 1e-6);
  }
}

TEST(Clocks, FakeWallClockMovesOnlyWhenTold) {
  engine::FakeWallClock clock(engine::FileTime(1000));
  clock.AdvanceSeconds(2);
  EXPECT_EQ(clock.UtcNow().ticks, 1000 + 2 * engine::FileTime::TicksPerSecond);
  clock.SetLocalOffsetSeconds(3600);
  EXPECT_EQ(clock.LocalOffsetSeconds(), 3600);
}

// Records its name and the value on each call, so "B1" means that listener B received 1. The
// channel pointer is used only when leaveOnCall is set and must then be valid. The object does not
// unregister itself on destruction.
struct Counter : engine::Channel<int>::Listener {
  Counter(std::vector<std::string>* c, std::string n, engine::Channel<int>* ch = nullptr, bool leave = false)
      : calls(c), name(std::move(n)), channel(ch), leaveOnCall(leave) {}
  std::vector<std::string>* calls;
  std::string name;
  engine::Channel<int>* channel;
  bool leaveOnCall;
  void OnEventRaised(int v) override {
    calls->push_back(name + std::to_string(v));
    // Leaves in the middle of the raise that is calling it, which changes the listener list while
    // the channel is walking it.
    if (leaveOnCall) channel->UnregisterListener(this);
  }
};

TEST(ChannelTest, CallsLastRegisteredFirstAndSurvivesSelfRemoval) {
  engine::Channel<int> channel;
  std::vector<std::string> calls;
  Counter a(&calls, "A"), b(&calls, "B", &channel, true), c(&calls, "C");
  channel.RegisterListener(&a);
  channel.RegisterListener(&b);
  channel.RegisterListener(&c);
  channel.Raise(1);
  channel.Raise(2);
  // B drops out during the first raise, yet A, which comes after it, is still called; a careless
  // walk over the list could skip it. The second raise reaches only C and A.
  EXPECT_EQ(calls, (std::vector<std::string>{"C1", "B1", "A1", "C2", "A2"}));
  channel.RegisterListener(&a);  // twice: called twice
  channel.UnregisterListener(&c);
  calls.clear();
  channel.Raise(3);
  // Registrations are not merged, so A registered twice is called twice.
  EXPECT_EQ(calls, (std::vector<std::string>{"A3", "A3"}));
}

// Subscriptions keep the channel's order and unregister when they go, also from inside their own
// handler in the middle of a raise, and after the channel itself is gone.
TEST(ChannelTest, SubscriptionsUnregisterWhenTheyGo) {
  std::vector<std::string> calls;
  auto channel = std::make_unique<engine::Channel<int>>();
  Counter plain(&calls, "P");
  engine::Subscription first = channel->Subscribe(plain);
  // Declared before it is assigned because the handler captures it by reference and resets it from
  // inside the call.
  engine::Subscription self;
  self = channel->Subscribe([&](int v) {
    calls.push_back("S" + std::to_string(v));
    self.Reset();  // leaves while being called; the handler stays alive until the raise ends
  });
  // Held by pointer so the test decides when the subscription is destroyed.
  auto scoped = std::make_unique<engine::Subscription>(
      channel->Subscribe([&](int v) { calls.push_back("T" + std::to_string(v)); }));
  channel->Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"T1", "S1", "P1"}));
  EXPECT_FALSE(self.active());

  // The move hands the registration over, so destroying the source must leave T registered; T2
  // below shows that it does.
  engine::Subscription moved = std::move(*scoped);
  scoped.reset();  // the moved-from one unregisters nothing
  calls.clear();
  channel->Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"T2", "P2"}));
  moved.Reset();
  // S left during the first raise and T was reset just now, so only the plain listener remains.
  EXPECT_EQ(channel->ListenerCount(), 1u);
  // Destroys the channel while a subscription is still active, so the subscription must notice
  // this rather than call into freed memory.
  channel.reset();
  first.Reset();  // the channel is gone: nothing to do, nothing breaks
  EXPECT_FALSE(first.active());
}

struct CommandLineCase {
  std::vector<std::string> args;
  const char* error;  // nullptr: parses
};

class CommandLineErrors : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineErrors, ReportsClearly) {
  // The parser under test has a flag, an option allowed once, a repeatable option (the final true)
  // and at most one positional argument. The parameter cases are written against exactly this
  // setup.
  engine::CommandLine cl("tool", "test");
  cl.Flag("fast", "go fast").Option("frames", "N", "frames").Option("set", "K=V", "set", true);
  cl.Positionals("FILE", 0, 1);
  const auto& c = GetParam();
  if (c.error == nullptr) {
    EXPECT_NO_THROW(cl.Parse(c.args));
    return;
  }
  try {
    cl.Parse(c.args);
    FAIL() << "expected an error";
  } catch (const engine::CommandLineError& e) {
    // The whole message is compared, so any change of wording has to be repeated in the table.
    EXPECT_EQ(std::string(e.what()), c.error);
  }
}

// "--set=b=2" is split at the first equals sign, leaving "b=2" as the value. After "--" nothing is
// read as an option, so a file name may begin with a dash.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineErrors,
    ::testing::Values(
        CommandLineCase{{"--fast", "--frames", "3", "--set", "a=1", "--set=b=2", "file"}, nullptr},
        CommandLineCase{{"--nope"}, "unknown option '--nope' (see --help)"},
        CommandLineCase{{"-x"}, "unknown option '-x' (see --help)"},
        CommandLineCase{{"--frames"}, "option '--frames' needs a value N"},
        CommandLineCase{{"--fast=1"}, "option '--fast' takes no value"},
        CommandLineCase{{"--frames", "1", "--frames", "2"}, "option '--frames' given more than once"},
        CommandLineCase{{"a", "b"}, "expected FILE (see --help)"},
        CommandLineCase{{"--", "-file-with-dash"}, nullptr}));

TEST(CommandLineTest, ValuesIntegersAndHelp) {
  engine::CommandLine cl("tool", "Does things.");
  cl.Option("frames", "N", "how many frames").Option("set", "K=V", "setting", true);
  cl.Parse(std::vector<std::string>{"--frames=12", "--set", "a=1", "--set", "b=2"});
  EXPECT_EQ(cl.GetInt("frames", 0, 100), 12);
  // The range is checked when the value is read, not when it is parsed: the same 12 passes with a
  // limit of 100 and is refused with 10.
  EXPECT_THROW(cl.GetInt("frames", 0, 10), engine::CommandLineError);
  EXPECT_EQ(cl.GetAll("set"), (std::vector<std::string>{"a=1", "b=2"}));
  // The whole text must be a number; the leading 12 of "12x" is not enough.
  EXPECT_THROW(engine::CommandLine::ParseInt("12x", 0, 100, "N"), engine::CommandLineError);
  EXPECT_THROW(engine::CommandLine::ParseInt("", 0, 100, "N"), engine::CommandLineError);
  EXPECT_NE(cl.Help().find("--frames N"), std::string::npos);
  engine::CommandLine help("tool", "x");
  help.Parse(std::vector<std::string>{"--help"});
  EXPECT_TRUE(help.helpRequested());
}

TEST(SettingsTest, ReadsFlatJsonAndOverrides) {
  const auto file =
      std::filesystem::temp_directory_path() / ("bazaar-settings-" + std::to_string(::getpid()));
  std::ofstream(file) << R"({"locale": "de", "logging": true, "port": 8080})";
  auto s = engine::Settings::LoadFile(file);
  EXPECT_EQ(s.Get("locale"), "de");
  EXPECT_TRUE(s.GetBool("logging", false));
  // Values are kept as text, so the JSON number 8080 comes back as the string "8080".
  EXPECT_EQ(s.GetOr("port", ""), "8080");
  s.SetFromAssignment("locale=fr");
  EXPECT_EQ(s.Get("locale"), "fr");
  EXPECT_THROW(s.SetFromAssignment("novalue"), engine::SettingsError);
  std::ofstream(file) << R"({"locale": [1]})";
  EXPECT_THROW(engine::Settings::LoadFile(file), engine::SettingsError);
  std::ofstream(file) << "{not json";
  EXPECT_THROW(engine::Settings::LoadFile(file), engine::SettingsError);
  std::filesystem::remove(file);
  // Only a file that exists can be malformed; a missing one simply yields no settings, so a first
  // start needs no file.
  EXPECT_TRUE(engine::Settings::LoadFile(file).values().empty());  // missing file: no settings
}

TEST(SettingsTest, AMalformedFileIsReportedByPositionWithoutQuotingItsText) {
  const auto file =
      std::filesystem::temp_directory_path() / ("bazaar-settings-bad-" + std::to_string(::getpid()));
  // The repeated "K3y" makes even a short quoted fragment of the value show up in the search
  // below.
  const std::string secret = "K3yK3yK3yK3yK3y1";
  struct Case {
    std::string text;
    std::string position;
  };
  const std::vector<Case> cases = {
      {"{\"secret\":\"" + secret + "\x01\"}", "line 1, column 28"},  // control character in the string
      {"{\"secret\":\"" + secret + "\xff\"}", "line 1, column 28"},  // not UTF-8
      {"{\n\"secret\": " + secret + "}", "line 2, column 11"},       // unquoted value
      {"{\"secret\":\"" + secret + "\"", "line 1, column 29"},       // cut short
  };
  for (const Case& c : cases) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    try {
      engine::Settings::LoadFile(file);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const engine::SettingsError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.find("K3y"), std::string::npos) << message;
      EXPECT_NE(message.find(c.position), std::string::npos) << message;
    }
  }
  std::filesystem::remove(file);
}

struct Service {
  int value = 0;
};

// The slot is empty before Install and again after ResetAll, which clears it without being told
// the type. Install takes the address of a local object, so the reset must come before the test
// returns.
TEST(InstanceSlotTest, InstallGetAndReset) {
  Service s{7};
  EXPECT_EQ(engine::InstanceSlot<Service>::Get(), nullptr);
  engine::InstanceSlot<Service>::Install(&s);
  EXPECT_EQ(engine::InstanceSlot<Service>::Get()->value, 7);
  engine::InstanceRegistry::ResetAll();
  EXPECT_EQ(engine::InstanceSlot<Service>::Get(), nullptr);
}

}  // namespace
