// The file of a recorded run: every kind of line read back as written, and a bad file or line refused
// with the file, the line and what is wrong.

#include <gtest/gtest.h>

#include <string>

#include "autoplay/ActionLog.h"

namespace {

using autoplay::ActionLogEntry;
using Step = engine::World::FrameStep;

std::string Start() {
  return autoplay::StartLine({77, 133'000'000'000'000'000, "Base/DoublePrice"}) + "\n";
}

// Writes a log with the line functions and compares the parsed fields with the values that went
// in. Three entries share frame 812, so equal frames must be accepted; only a step back is
// refused, as the table of the next test shows.
TEST(ActionLogTest, EveryLineReadsBackAsWritten) {
  const model::Action upgrade = model::Upgrade{2, model::UpgradeKind::unitPrice, {10}};
  const model::Action coin = model::CollectCoin{0};
  // The separators differ on purpose: an empty line follows the modal line and the coin line ends
  // in "\r\n". Neither may add an entry or spoil the one beside it.
  const std::string text = Start() + autoplay::ActionLine(812, {Step::update, 1520}, upgrade) + "\n" +
                           autoplay::ModalLine(812, {Step::update, 1520}, true) + "\n\n" +
                           autoplay::ActionLine(812, {Step::between, 0}, coin) + "\r\n" +
                           autoplay::AwayLine(6000, 1'800'000'000) + "\n" + autoplay::EndLine(18000) + "\n";
  const autoplay::ActionLog log = autoplay::ParseActionLog(text, "run.jsonl");
  EXPECT_EQ(log.start.seed, 77);
  EXPECT_EQ(log.start.wallClock, 133'000'000'000'000'000);
  EXPECT_EQ(log.start.variant, "Base/DoublePrice");
  // Two actions, one modal, one away and the end line, which counts as an entry too. The start
  // line goes to log.start instead.
  ASSERT_EQ(log.entries.size(), 5u);
  EXPECT_EQ(log.entries[0].kind, ActionLogEntry::Kind::action);
  EXPECT_EQ(log.entries[0].frame, 812);
  // The outer parentheses keep the macro from taking the comma inside the braces as one between
  // its arguments.
  EXPECT_EQ(log.entries[0].at, (engine::World::FramePoint{Step::update, 1520}));
  EXPECT_EQ(log.entries[0].action, upgrade);
  EXPECT_EQ(log.entries[1].kind, ActionLogEntry::Kind::modal);
  EXPECT_TRUE(log.entries[1].modalOpen);
  EXPECT_EQ(log.entries[2].action, coin);
  EXPECT_EQ(log.entries[2].at.step, Step::between);
  EXPECT_EQ(log.entries[3].kind, ActionLogEntry::Kind::away);
  EXPECT_EQ(log.entries[3].awayTicks, 1'800'000'000);
  EXPECT_EQ(log.endFrame(), 18000);
  // A recording cut short (no end line) still reads; it has no end.
  EXPECT_FALSE(autoplay::ParseActionLog(Start(), "short.jsonl").endFrame());
}

TEST(ActionLogTest, ABadFileOrLineIsNamed) {
  const std::string action = autoplay::ActionLine(10, {Step::update, 5}, model::Build{1});
  const struct {
    std::string text;
    // A part of the expected error text, so a row may leave out the file name or the end of the
    // sentence.
    const char* message;
  } table[] = {
      {"", "run.jsonl: empty, no action log"},
      {"not json\n", "run.jsonl line 1: not a JSON object"},
      {"[1,2]\n", "run.jsonl line 1: not a JSON object"},
      {"{\"frame\":1,\"away\":5}\n", "line 1: not an action log of this game"},
      {"{\"actions\":\"riverside-bazaar\",\"version\":2,\"seed\":1,\"wallClock\":1,\"variant\":\"Base\"}\n",
       "line 1: version 2 is not the version 1"},
      {"{\"actions\":\"riverside-bazaar\",\"version\":1,\"seed\":-4,\"wallClock\":1,\"variant\":\"Base\"}\n",
       "line 1: \"seed\" is not a whole number"},
      {"{\"actions\":\"riverside-bazaar\",\"version\":1,\"seed\":1,\"wallClock\":1}\n",
       "line 1: no \"variant\""},
      {Start() + autoplay::AwayLine(20, 5) + "\n" + action + "\n", "line 3: frame 10 comes after frame 20"},
      {Start() + autoplay::EndLine(20) + "\n" + autoplay::AwayLine(20, 5) + "\n",
       "line 3: a line after the end"},
      {Start() + "{\"frame\":3,\"away\":-1}\n", "line 2: \"away\" is not a whole number"},
      {Start() + "{\"frame\":3,\"action\":\"build\",\"slot\":1}\n", "line 2: no \"at\""},
      {Start() + "{\"frame\":3,\"action\":\"build\",\"slot\":1,\"at\":[\"draw\",0]}\n",
       "line 2: \"at\" is not"},
      {Start() + "{\"frame\":3,\"modal\":1,\"at\":[\"update\",4]}\n",
       "line 2: \"modal\" is not true or false"},
      {Start() + "{\"frame\":3,\"action\":\"fly\",\"at\":[\"update\",4]}\n", "run.jsonl line 2"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.text);
    try {
      autoplay::ParseActionLog(row.text, "run.jsonl");
      // Reached only if the parser returned. The failure isn't fatal, so the remaining rows still
      // run.
      ADD_FAILURE() << "read without an error";
    } catch (const autoplay::ActionLogError& e) {
      EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
