// The save container (MS-NRBF holding one string) and the records' JSON.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "state/SaveContainer.h"
#include "state/SaveJson.h"

namespace {

// Takes ints so that values such as 0xFF need no cast at the call, and builds the string byte by
// byte because a plain literal would end at its first zero byte.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes)
    s.push_back(static_cast<char>(b));
  return s;
}

// These 17 bytes open each well-formed stream here, which is why the tests use 17 as the offset of
// the first record.
const std::string Header = Bytes({0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0});

}  // namespace

// The exact bytes are pinned because a round trip alone would also pass if the writer and the
// reader shared the same mistake.
TEST(SaveContainer, WritesTheStreamByteForByte) {
  // After the header come the string record's type 6, its id 1 in four bytes, the length 2 and the
  // text; 11 is the message end.
  EXPECT_EQ(SaveContainer::Wrap("{}"), Header + Bytes({6, 1, 0, 0, 0, 2}) + "{}" + Bytes({11}));
  // The length prefix takes 7 bits a byte, low group first: 200 = 0xC8 0x01, 16384 = 0x80 0x80 0x01.
  const std::string t200(200, 'a');
  // 200 is 1 * 128 + 72. The low group 72 is 0x48, which becomes 0xC8 with the bit that says
  // another byte follows, and then comes 1.
  EXPECT_EQ(SaveContainer::Wrap(t200), Header + Bytes({6, 1, 0, 0, 0, 0xC8, 0x01}) + t200 + Bytes({11}));
  const std::string t16384(16384, 'b');
  // Eight bytes from offset 17 are the record type, four id bytes and three length bytes. 16384 is
  // 128 * 128, the first length that needs a third byte.
  EXPECT_EQ(SaveContainer::Wrap(t16384).substr(17, 8), Bytes({6, 1, 0, 0, 0, 0x80, 0x80, 0x01}));
  // The texts include the empty string, 127 as the longest length that fits one prefix byte, and
  // non-ASCII text, whose length counts bytes and not characters.
  for (const std::string& text : {std::string(), std::string("é ü"), t200, t16384, std::string(127, 'c')})
    EXPECT_EQ(SaveContainer::Unwrap(SaveContainer::Wrap(text)), text);
}

TEST(SaveContainer, AcceptsLibraryRecordsBeforeTheRootString) {
  // The library record is type 12 with id 2 and the name "lib" behind its own length prefix. The
  // reader has to step over exactly that much to find the string record.
  const std::string stream = Header + Bytes({12, 2, 0, 0, 0, 3}) + "lib" + Bytes({6, 1, 0, 0, 0, 2}) + "[]" +
                             Bytes({11}) + "trailing bytes after the message end are ignored";
  EXPECT_EQ(SaveContainer::Unwrap(stream), "[]");
}

TEST(SaveContainer, RejectsEveryOtherStreamSayingWhy) {
  const std::string good = SaveContainer::Wrap("{}");
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;  // part of the error
  };
  // Dropping one byte from the good stream removes the message end; dropping two also removes the
  // closing brace, so the prefix promises 2 bytes and 1 is left. The prefix FF FF FF FF 07 means
  // 2147483647, the largest signed 32-bit length, so it is in range and fails only because the
  // file is shorter.
  const Case cases[] = {
      {"empty file", "", "empty"},
      {"plain JSON", "{\"runtime\":1}", "no stream header"},
      {"header cut short", Header.substr(0, 9), "ends inside the header"},
      {"version 2.0",
       Bytes({0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0}) + good.substr(17),
       "version 2.0"},
      {"root is a class", Header + Bytes({5, 1, 0, 0, 0, 3}) + "Foo", "object of a class"},
      {"root is an array", Header + Bytes({17, 1, 0, 0, 0, 0, 0, 0, 0}), "an array"},
      {"root is null", Header + Bytes({10}), "null"},
      {"root is a primitive", Header + Bytes({8, 8, 1, 0, 0, 0}), "primitive"},
      {"no root object", Header + Bytes({11}), "no root object"},
      {"unknown record", Header + Bytes({99}), "unknown record type 99"},
      {"string with another id", Header + Bytes({6, 2, 0, 0, 0, 0, 11}), "not the root object"},
      {"string cut short", good.substr(0, good.size() - 2), "ends inside the root string"},
      {"no message end", good.substr(0, good.size() - 1), "ends inside the message end"},
      {"wrong record after the root", good.substr(0, good.size() - 1) + Bytes({6}),
       "not followed by the message end"},
      {"length prefix of six bytes", Header + Bytes({6, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}),
       "out of range"},
      {"length beyond the file", Header + Bytes({6, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x07}),
       "ends inside"},
  };
  for (const Case& c : cases) {
    try {
      // Only SaveFormatError is caught below, so a damaged stream that led to some other exception
      // would fail the test.
      SaveContainer::Unwrap(c.bytes);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const SaveFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(SaveJson, WritesAFreshRecordCompactInDeclarationOrder) {
  // This text pins the key names, their order and the fresh values. Adding, renaming or moving a
  // saved field changes it, and so does a new version number.
  EXPECT_EQ(SaveJson::Write(GameData::Fresh()),
            R"({"runtime":0,"_balanceString":"0","_numberOfVisitors":0,"_buildingSlots":[],)"
            R"("_supplierUpgradeLevel":1,"supplierCapacityLevel":1,"supplierLoadSpeedLevel":1,)"
            R"("supplierUnloadSpeedLevel":1,"supplierTravelSpeedLevel":1,"jokerCounter":0,"supplierState":0,)"
            R"("supplierTargetBuildingIndex":-1,"supplierPosition":{"x":0,"y":0,"z":0},)"
            R"("supplierBalance":{"_valueString":"0"},"supplierCurrentCapacity":0,"musicEnabled":true,)"
            R"("sfxEnabled":true,"sessionBlockUntil":0,"sessionBlockState":0,"saveTime":0,)"
            R"("_megaBosstActiveUntil":0,"_megaBoostCooldownUntil":0,"adRunning":false,"_tutorialState":0,)"
            R"("tutorialBottleNeckTipShown":false,"statsEntries":[],"marketManagers":[],"pierManagers":[],)"
            R"("_version":71,"hasWatchedSessionBlockerAd":false,"hintedSecondMarket":false,)"
            R"("explainedSessionBlocker":false,"variantChangedGiftPending":false,)"
            R"("idleCashPending":{"_valueString":"0"},"idleCashPendingMilliseconds":0})");
  VisitorPersister v;
  // The constructor's order is not the written order: the building slot is passed second but
  // written next to last. The enums are saved as numbers, attractionQueue as 2 and down as 3.
  v.Add(VisitorData(VisitorState::attractionQueue, 2, {1.5f, -3, 0}, 4, 0.125f, {5, 0, 0}, true,
                    WalkingDirection::down, 7, true));
  // This tick count is above 2^53, where a double no longer holds every integer, so it has to be
  // written as an integer.
  v.SetSaveTime(engine::FileTime(133'000'000'000'000'000));
  EXPECT_EQ(SaveJson::Write(v),
            R"({"_visitors":[{"position":{"x":1.5,"y":-3,"z":0},"state":2,"followPathNextIndex":4,)"
            R"("followPathOffset":0.125,"followPathFirstNodePosition":{"x":5,"y":0,"z":0},)"
            R"("followPathWalking":true,"followPathWalkingDirection":3,"characterIndex":7,)"
            R"("currentBuildingSlot":2,"isJoker":true}],"_saveTime":133000000000000000})");
}

TEST(SaveJson, ACoinAmountIsSavedWithItsWorkshopAndOlderSavesReadZero) {
  GameData older = GameData::Fresh();
  older.buildingSlots().push_back(BuildingData(0, BuildingType::magicLamp, 1, {1, 1, 1, 1, 1}, 0, 0));
  older.buildingSlots()[0].coinAmount = 5;  // kept in memory only while no save says otherwise
  // The saved entry has no coinAmount. List entries are read into new records, so the 5 held in
  // memory is dropped instead of surviving as an absent top-level key's value would.
  SaveJson::Overwrite(R"({"_buildingSlots":[{"slot":0,"type":1,"balance":{"_valueString":"7"}}]})", older);
  older.Recover();
  EXPECT_EQ(older.buildingSlots()[0].coinAmount, PseudoCash::Zero);
  EXPECT_EQ(older.buildingSlots()[0].balance, PseudoCash(7));  // its own meaning, untouched

  GameData g = GameData::Fresh();
  g.buildingSlots().push_back(BuildingData(0, BuildingType::magicLamp, 1, {1, 1, 1, 1, 1}, 0, 0));
  g.buildingSlots()[0].coinAmount = 50;
  const std::string json = SaveJson::Write(g);
  // The two closing braces end the amount and then the building, so this also pins coinAmount as
  // the building's last key.
  EXPECT_NE(json.find(R"("currentCapacity":1,"coinAmount":{"_valueString":"50"}})"), std::string::npos);
  GameData back;
  SaveJson::Overwrite(json, back);
  back.Recover();
  EXPECT_EQ(back.buildingSlots()[0].coinAmount, PseudoCash(50));
}

// The record is filled with values that a careless conversion would change. Comparing the text
// written before and after loading then checks the saved keys together, and the later checks look
// at single values after Recover.
TEST(SaveJson, EveryFieldSurvivesARoundTrip) {
  GameData g = GameData::Fresh();
  g.SetBalance(PseudoCash(std::string_view("-98765432109876543210")));
  g.runtime = 1234.5678f;
  g.SetNumberOfVisitors(42);
  BuildingData b(0, BuildingType::holyGrail, 77, {1, 2, 3, 4, 5}, 6, 7);
  // The leading zero tells the text from the number: the text must come back as "0100" while the
  // amount still equals 100.
  b.balance = PseudoCash(std::string_view("0100"));  // saved text kept verbatim
  b.deliveringAmount = 9;
  b.currentCapacity = 3;
  b.coinAmount = PseudoCash(std::string_view("123456789012345678901234567890"));
  g.SetBuildingSlots({b, BuildingData(1, BuildingType::none, 0, {}, 0, 0)});
  g.SetSupplierUpgradeLevel(9);
  g.supplierTravelSpeedLevel = 4;
  g.supplierState = SupplierState::load;
  // The three parts are an ordinary fraction, a very small number and the largest finite float.
  g.supplierPosition = {-100.25f, 1e-7f, 3.4028235e38f};
  g.supplierBalance = 31;
  g.sessionBlockUntil = engine::FileTime(-5);
  g.sessionBlockState = SessionBlockState::running;
  // The two ends of the 64-bit range are used here and just below, since a detour through a double
  // would round them.
  g.saveTime = engine::FileTime(INT64_MAX);
  g.SetMegaBoostActiveUntil(engine::FileTime(INT64_MIN));
  g.SetTutorialState(TutorialState::step04_06);
  // The quotes, the backslash and the line break must be escaped in the JSON and restored on
  // loading.
  g.statsEntries.push_back({"W.Built", "Slot \"0\"\n\\", engine::FileTime(1), 2, 3, 4});
  MarketManagerData m;
  m._assignedSlot = 3;
  m.activeUntil = engine::FileTime(11);
  m.specIndex = 14;
  g.marketManagers.push_back(m);
  PierManagerData p;
  p._assigned = true;
  p.cooldownUntil = engine::FileTime(12);
  g.pierManagers.push_back(p);
  g.explainedSessionBlocker = true;
  g.variantChangedGiftPending = true;
  g.idleCashPending = PseudoCash(std::string_view("11720000000"));
  g.idleCashPendingMilliseconds = 3'603'250;

  const std::string json = SaveJson::Write(g);
  GameData back;
  SaveJson::Overwrite(json, back);
  // This comes before Recover, so it compares what was read from the text and not anything Recover
  // derives from it.
  EXPECT_EQ(SaveJson::Write(back), json);
  back.Recover();
  EXPECT_EQ(back.balance(), g.balance());
  EXPECT_EQ(back.buildingSlots()[0].balance.valueString(), "0100");
  EXPECT_EQ(back.buildingSlots()[0].balance, PseudoCash(100));
  EXPECT_EQ(back.supplierPosition, g.supplierPosition);
  EXPECT_EQ(back.runtime, g.runtime);
  EXPECT_EQ(back.statsEntries, g.statsEntries);
  EXPECT_EQ(back.idleCashPending, g.idleCashPending);
}

TEST(SaveJson, FloatsAreWrittenShortestAndReadBackExactly) {
  EXPECT_EQ(SaveJson::FloatText(0.1f), "0.1");
  EXPECT_EQ(SaveJson::FloatText(-2.5f), "-2.5");
  // Eight digits are needed here: 0.3333333 would read back as a different float.
  EXPECT_EQ(SaveJson::FloatText(1.0f / 3.0f), "0.33333334");
  EXPECT_EQ(SaveJson::FloatText(1e-45f), "1e-45");
  EXPECT_EQ(SaveJson::FloatText(16777216.0f), "16777216");
  // JSON has no non-finite numbers: a NaN or an infinity must not make the save unreadable.
  EXPECT_EQ(SaveJson::FloatText(NAN), "0");
  // A negative infinity becomes the lowest finite float, which keeps its sign and its place in the
  // order, while NaN has neither and becomes 0.
  EXPECT_EQ(SaveJson::FloatText(-INFINITY), "-3.4028235e+38");
  EXPECT_EQ(SaveJson::FloatText(0.0f), "0");
  // A negative zero keeps its sign through a save and a load, so a loaded record writes back the same.
  GameData g = GameData::Fresh();
  g.supplierPosition = {-0.0f, 0.0f, 0.0f};
  GameData loaded = GameData::Fresh();
  SaveJson::Overwrite(SaveJson::Write(g), loaded);
  // The sign bit is tested because -0.0 == 0.0 holds, so a plain comparison would not notice a
  // lost sign.
  EXPECT_TRUE(std::signbit(loaded.supplierPosition.x));
  EXPECT_EQ(SaveJson::Write(loaded), SaveJson::Write(g));

  // Any finite float reads back to itself through the loader's number parsing.
  std::mt19937 random(7);
  // Random bit patterns reach tiny, huge and denormal values that handpicked numbers would miss,
  // and the fixed seed makes a failure repeatable.
  for (int i = 0; i < 200000; ++i) {
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(f)) continue;
    const auto text = SaveJson::FloatText(f);
    // The text is parsed as a double and then narrowed, so the shortest digits have to survive
    // both roundings.
    const float back = static_cast<float>(nlohmann::json::parse(text).get<double>());
    ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(f)) << text;
  }
}

TEST(SaveJson, LoadingOverwritesOnlyThePresentKeys) {
  GameData g = GameData::Fresh();
  g.SetBalance(500);  // not saved: kept whatever the text says
  g.SetIdleBalance(7);
  g.jokerCounter = 5;
  g.supplierPosition = {1, 2, 3};
  g.SetBuildingSlots({BuildingData(0, BuildingType::flute, 9, {}, 0, 0)});
  // The text names only y of the position, only the slot of one building, and a key the record
  // does not have, to show how each level treats what is left out or unknown.
  SaveJson::Overwrite(R"({"runtime":2,"unknownKey":{"deep":[1,2]},"supplierPosition":{"y":-7},
                          "_buildingSlots":[{"slot":4}],"_balanceString":"12","musicEnabled":false})",
                      g);
  EXPECT_EQ(g.runtime, 2.0f);
  EXPECT_EQ(g.jokerCounter, 5) << "absent keys keep their values";
  EXPECT_EQ(g.supplierPosition, (engine::Vector3{1, -7, 3})) << "nested records are overwritten key by key";
  ASSERT_EQ(g.buildingSlots().size(), 1u);
  EXPECT_EQ(g.buildingSlots()[0].slot, 4);
  EXPECT_EQ(g.buildingSlots()[0].type, BuildingType::none) << "list entries are new records";
  EXPECT_EQ(g.buildingSlots()[0].currentCapacity, 1);
  EXPECT_FALSE(g.musicEnabled);
  EXPECT_EQ(g.balance(), PseudoCash(500)) << "the balance follows its text only at Recover";
  EXPECT_EQ(g.idleBalance(), PseudoCash(7));
  EXPECT_EQ(g.version(), 71);

  // Whole numbers may carry a fraction; enums take any stored value.
  SaveJson::Overwrite(R"({"jokerCounter":3.0,"supplierState":9})", g);
  // A fraction of zero is accepted for an integer field; 2.5 for the same key is refused in the
  // next test.
  EXPECT_EQ(g.jokerCounter, 3);
  EXPECT_EQ(static_cast<int>(g.supplierState), 9);
}

TEST(SaveJson, ValuesOfTheWrongKindAreErrorsNamingTheKey) {
  struct Case {
    const char* json;
    const char* message;
  };
  // 2147483648 and 9223372036854775808 are each one above the largest value of their field's
  // signed type, so they must be refused and not wrap around. The expected names give the full
  // path, with the list index counted from 0.
  const Case cases[] = {
      {R"({"runtime":"fast"})", "'runtime' is string"},
      {R"({"jokerCounter":2.5})", "'jokerCounter'"},
      {R"({"jokerCounter":2147483648})", "'jokerCounter'"},
      {R"({"saveTime":9223372036854775808})", "'saveTime'"},
      {R"({"musicEnabled":1})", "'musicEnabled' is number"},
      {R"({"_buildingSlots":{}})", "'_buildingSlots' is object"},
      {R"({"_buildingSlots":[{"slot":0},{"balance":5}]})", "'_buildingSlots[1].balance' is number"},
      {R"({"supplierBalance":{"_valueString":7}})", "'supplierBalance._valueString'"},
      {R"({"statsEntries":[null]})", "'statsEntries[0]' is null"},
      {R"([1,2])", "root is array"},
      {R"({"runtime":1)", "malformed JSON"},
      {"", "malformed JSON"},
      {R"({"runtime":NaN})", "malformed JSON"},
  };
  for (const Case& c : cases) {
    // Each case gets its own record, so none depends on what an earlier refused text may have left
    // behind.
    GameData g = GameData::Fresh();
    try {
      SaveJson::Overwrite(c.json, g);
      ADD_FAILURE() << c.json << ": accepted";
    } catch (const SaveFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.json << ": " << e.what();
    }
  }
  // Deep nesting is refused before it is built.
  std::string deep(100000, '[');
  GameData g;
  // The brackets stand under a key the record does not have, so the depth must be checked while
  // the text is read and not while fields are filled.
  EXPECT_THROW(SaveJson::Overwrite("{\"x\":" + deep, g), SaveFormatError);
}
