// Actions as JSON lines: every kind reads back as written, the line form is fixed, and a bad line
// gets an error naming the line and the fault.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/Action.h"

using namespace model;

TEST(ActionJson, EveryKindReadsBackAsWritten) {
  const std::vector<Action> actions = {
      Upgrade{3, UpgradeKind::sellerLevel, {10}},
      Upgrade{0, UpgradeKind::shelfCapacity, {UpgradeCount::max}},
      Build{7},
      StartBridge{5},
      ShortenBridge{5},
      BuyManager{ManagerPlace::pier},
      AssignManager{ManagerPlace::market, 2, 4},
      UnassignManager{ManagerPlace::pier, 0},
      ActivateManager{ManagerPlace::market, 1},
      CollectCoin{9},
      CollectIdleCash{true},
      StartMegaBoost{},
      UpgradeBoat{BoatUpgradeKind::travelSpeed, {1}},
      UpgradeBoat{BoatUpgradeKind::combined, {UpgradeCount::max}},
      PushPackage{0},
  };
  std::vector<bool> seen(std::variant_size_v<Action>, false);
  std::int64_t frame = 0;
  for (const Action& a : actions) {
    const TimedAction timed{frame += 977, a};
    const std::string line = ToJsonLine(timed);
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(ParseJsonLine(line, "test"), timed) << line;
    seen[a.index()] = true;
  }
  for (std::size_t i = 0; i < seen.size(); ++i)
    EXPECT_TRUE(seen[i]) << "no case for " << KindName(static_cast<ActionKind>(i));
}

TEST(ActionJson, TheLineFormIsFixed) {
  EXPECT_EQ(ToJsonLine({120, Upgrade{2, UpgradeKind::sellerLevel, {UpgradeCount::max}}}),
            R"({"frame":120,"action":"upgrade","slot":2,"kind":"sellerLevel","count":"max"})");
  EXPECT_EQ(ToJsonLine({5, AssignManager{ManagerPlace::market, 1, 3}}),
            R"({"frame":5,"action":"assignManager","place":"market","manager":1,"slot":3})");
  EXPECT_EQ(ToJsonLine({0, StartMegaBoost{}}), R"({"frame":0,"action":"startMegaBoost"})");
  // Fields in another order, and spaces, read the same.
  EXPECT_EQ(ParseJsonLine(R"( { "slot": 4, "action": "build", "frame": 9 } )", "x"),
            (TimedAction{9, Build{4}}));
}

TEST(ActionJson, ABadLineIsRefusedWithTheLineAndTheFault) {
  struct Case {
    const char* line;
    const char* fault;  // a part of the message after "actions.jsonl line 3: "
  };
  const Case cases[] = {
      {"", "actions.jsonl line 3"},
      {"{\"frame\":1,", "actions.jsonl line 3"},
      {"[1,2]", "not a JSON object"},
      {R"({"action":"build","slot":1})", "no \"frame\""},
      {R"({"frame":-1,"action":"build","slot":1})", "\"frame\" is out of range"},
      {R"({"frame":1.5,"action":"build","slot":1})", "\"frame\" is not a whole number"},
      {R"({"frame":1,"action":"sell","slot":1})", "\"action\" is not a known action"},
      {R"({"frame":1,"action":7})", "\"action\" is not a known action"},
      {R"({"frame":1,"action":"build"})", "no \"slot\""},
      {R"({"frame":1,"action":"build","slot":"2"})", "\"slot\" is not a whole number"},
      {R"({"frame":1,"action":"build","slot":4294967296})", "\"slot\" is out of range"},
      {R"({"frame":1,"action":"build","slot":2,"slots":3})", "unknown field \"slots\""},
      {R"({"frame":1,"action":"upgrade","slot":0,"kind":"speed","count":1})", "\"kind\" is not one of"},
      {R"({"frame":1,"action":"upgrade","slot":0,"kind":"unitPrice","count":0})",
       "\"count\" is out of range"},
      {R"({"frame":1,"action":"upgrade","slot":0,"kind":"unitPrice","count":"all"})", "\"count\" is not"},
      // The game buys 1 or 10 levels or as many as it can pay: a count far past any kind's levels is
      // no action of a run (its query alone would take hours).
      {R"({"frame":1,"action":"upgrade","slot":0,"kind":"unitPrice","count":1000000})",
       "\"count\" is out of range"},
      {R"({"frame":1,"action":"upgradeBoat","kind":"combined","count":1001})", "\"count\" is out of range"},
      {R"({"frame":1,"action":"buyManager","place":"harbour"})", "\"place\" is not one of market, pier"},
      {R"({"frame":1,"action":"collectIdleCash","doubled":1})", "\"doubled\" is not true or false"},
  };
  for (const Case& c : cases) {
    try {
      ParseJsonLine(c.line, "actions.jsonl line 3");
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const ActionFormatError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("actions.jsonl line 3", 0), 0u) << message;
      EXPECT_NE(message.find(c.fault), std::string::npos) << c.line << " -> " << message;
    }
  }
  // Deep nesting is refused while it is read, not after building it.
  const std::string deep = R"({"frame":1,"action":"build","slot":)" + std::string(100000, '[') + "1";
  EXPECT_THROW(ParseJsonLine(deep, "deep"), ActionFormatError);
}
