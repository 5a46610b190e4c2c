// The wire format the analytics server relies on: batch bodies byte for byte, the signature, and
// the lenient reading of replies.

#include <gtest/gtest.h>

#include "telemetry/EventJson.h"
#include "telemetry/UploadFormat.h"

using namespace telemetry;

// Entries carry their own trailing ", " so that any number can be appended to the head;
// FinishEventBatch then changes the body in place, replacing the last separator with "]}". The
// head's two blanks after "[" and the missing blank between the drifts are part of the compared
// bytes.
TEST(UploadFormat, EventBatchIsHeadEntriesAndClosingWithoutTheLastSeparator) {
  std::string body = EventBatchHead(1700000000123, TimezoneText(3600), {3, -2});
  body += EventBatchEntry(1700000000000, "s-1", "bazaar", false, "appstart", "{\"build_number\":108}");
  body += EventBatchEntry(1700000000001, "s-1", "bazaar", true, "Clicked", "{}");
  FinishEventBatch(body);
  EXPECT_EQ(body,
            "{\"send_time\":1700000000123,\"timezone\":\"+01:00\",\"recent_drifts\": [3,-2],\"events\":[  "
            "{\"local_event_time\":1700000000000,\"session_id\":\"s-1\",\"app_id\":\"bazaar\",\"debug_"
            "device\":false,"
            "\"name\":\"appstart\",\"params\":{\"build_number\":108}}, "
            "{\"local_event_time\":1700000000001,\"session_id\":\"s-1\",\"app_id\":\"bazaar\",\"debug_"
            "device\":true,"
            "\"name\":\"Clicked\",\"params\":{}}]}");
}

TEST(UploadFormat, ScreenshotHeadHasItsBlankAndLengthsAreBigEndian) {
  // Unlike the event head, this one is a complete JSON object without an events array. The offset
  // of -19800 s must split into sign, hours and minutes as "-05:30", not round towards "-06:30".
  EXPECT_EQ(ScreenshotBatchHead(5, TimezoneText(-5 * 3600 - 1800), {}),
            "{\"send_time\":5,\"timezone\":\"-05:30\", \"recent_drifts\": []}");
  EXPECT_EQ(ScreenshotBatchEntry(7, "s", "a", false),
            "{\"local_event_time\":7,\"session_id\":\"s\",\"app_id\":\"a\",\"debug_device\":false}");
  std::string data;
  // A length takes two bytes, high byte first: 0x1234 gives 12 34, and 32767 is 0x7fff, which
  // gives 7f ff.
  AppendLength(data, 0x1234);
  AppendLength(data, 32767);
  EXPECT_EQ(data, std::string("\x12\x34\x7f\xff", 4));
}

TEST(UploadFormat, SignatureCoversMethodPathAndTimeOnly) {
  const engine::crypto::HmacSha256 signer("0123456789abcdef");
  // The body and the two ids are not part of the signed text. The ids and the time travel in clear
  // in the header, ahead of the hex digest.
  EXPECT_EQ(SignedText("POST", "/events", 1700000000), "POST+/events+1700000000");
  EXPECT_EQ(AuthorizationHeader(signer, "auth-1", "dev-1", "POST", "/events", 1700000000),
            "HMAC auth-1#dev-1:1700000000:c0673a614854919caa8081fdfa375b20e45a6f433bb54092bfc5b8a34e52f102");
}

TEST(UploadFormat, TimeDifferenceReplies) {
  // The key's name and depth don't matter, and a bare number will do, but the value must be a
  // whole number: strings and fractions give nullopt. The limit of 3162240000 s is 36600 days and
  // is itself still accepted; 9223372036854775808 does not even fit the signed 64-bit type.
  struct Case {
    const char* reply;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"{\"timediff\":-42}", -42},
      {"  { \"d\" : 120 }\n", 120},
      {"7200", 7200},
      {"{\"a\":{\"b\":5}}", 5},
      {"", std::nullopt},
      {"{\"d\":\"x\"}", std::nullopt},
      {"{\"d\":1.5}", std::nullopt},
      // Beyond a century either way (the extremes would overflow the signed time) is refused.
      {"-3162240000", -3162240000LL},
      {"3162240000", 3162240000LL},
      {"-3162240001", std::nullopt},
      {"{\"d\":-9223372036854775808}", std::nullopt},
      {"9223372036854775807", std::nullopt},
      {"9223372036854775808", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseTimeDifference(c.reply), c.value) << c.reply;
}

TEST(UploadFormat, DriftIsReadLenientlyAndKeepsTheNewestFive) {
  // Here the key does matter: a number under another name is no drift.
  EXPECT_EQ(ReadDrift("{\"drift\":4}"), 4);
  EXPECT_EQ(ReadDrift(""), std::nullopt);
  EXPECT_EQ(ReadDrift("not json"), std::nullopt);
  EXPECT_EQ(ReadDrift("{\"other\":1}"), std::nullopt);
  std::vector<std::int32_t> drifts;
  // Pushing 1 to 7 drops 1 and 2 from the front, so the list stays ordered from oldest to newest.
  for (int i = 1; i <= 7; ++i)
    PushDrift(drifts, i);
  EXPECT_EQ(drifts, (std::vector<std::int32_t>{3, 4, 5, 6, 7}));
}

TEST(EventJson, ValuesAndEscapes) {
  const TrackingParameters p{{"i", std::int32_t{-3}},
                             {"l", std::int64_t{1} << 40},
                             {"f", 0.1f},
                             {"g", 12.5f},
                             {"b", true},
                             {"s", std::string("a\"b\\c\n\x01")},
                             {"nan", std::numeric_limits<float>::quiet_NaN()}};
  EXPECT_EQ(ToJson(p),
            "{\"i\":-3,\"l\":1099511627776,\"f\":0.1,\"g\":12.5,\"b\":true,\"s\":\"a\\\"b\\\\c\\n\\u0001\","
            "\"nan\":null}");
  EXPECT_EQ(ToJson({}), "{}");
}
