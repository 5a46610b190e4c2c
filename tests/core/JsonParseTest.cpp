/*
 * Checks the JSON readers in three respects: how deep input may nest, what a refusal says, and
 * whether written key order survives. Small builders make text of an exact depth, and ErrorOf
 * turns a thrown JsonError into its message, so most cases compare strings. An empty message means
 * the text was accepted.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/JsonParse.h"

namespace {

// The inner value adds no level of its own, so the depth of the text is exactly the count of
// opening brackets.
std::string Nested(int depth, char open, char close, const std::string& inner = "1") {
  return std::string(depth, open) + inner + std::string(depth, close);
}

std::string NestedObjects(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += "{\"k\":";
  text += "1";
  text += std::string(depth, '}');
  return text;
}

// Catches JsonError alone; an exception of another type escapes and fails the calling test.
std::string ErrorOf(const std::string& text, int maxDepth = engine::JsonMaxDepth) {
  try {
    engine::ParseJson(text, "test.json", maxDepth);
  } catch (const engine::JsonError& e) {
    return e.what();
  }
  return "";
}

TEST(JsonParse, NestingUpToTheLimitIsReadAndBeyondIsRefused) {
  struct Case {
    std::string text;
    bool accepted;
  };
  // Depth counts arrays and objects alike: an object around 64 arrays makes 65 and is refused,
  // while an array and an object around 62 make 64 and pass.
  const Case cases[] = {
      {Nested(64, '[', ']'), true},
      {Nested(65, '[', ']'), false},
      {NestedObjects(64), true},
      {NestedObjects(65), false},
      // The deep branch comes after a shallow one and inside mixed containers.
      {"{\"a\":[],\"b\":" + Nested(64, '[', ']') + "}", false},
      {"[{\"a\":" + Nested(62, '[', ']') + "}]", true},
      {"3", true},
  };
  for (const Case& c : cases) {
    const std::string error = ErrorOf(c.text);
    EXPECT_EQ(error.empty(), c.accepted) << c.text.substr(0, 80) << ": " << error;
  }
  EXPECT_EQ(ErrorOf(Nested(3, '[', ']'), 2), "test.json nests deeper than 2 levels");
  const auto value = engine::ParseJson(Nested(64, '[', ']', "7"), "x");
  const nlohmann::json* inner = &value;
  // Walks down all 64 levels to the 7, so a reader that dropped or merged a level would fail here.
  for (int i = 0; i < 64; ++i)
    inner = &(*inner)[0];
  EXPECT_EQ(*inner, 7);
}

TEST(JsonParse, VeryDeepInputIsRefusedWithoutRecursing) {
  // Deep enough to overflow the stack of any recursive reader, builder or destructor.
  for (const auto& text : {Nested(200'000, '[', ']'), std::string(200'000, '['), NestedObjects(100'000)})
    EXPECT_EQ(ErrorOf(text), "test.json nests deeper than 64 levels");
}

TEST(JsonParse, TextThatIsNotJsonIsRefusedNamingTheInput) {
  for (const char* text : {"", "{", "{\"a\":1,}", "[1] x", "nul", "{'a':1}", "/* c */ 1"}) {
    const std::string error = ErrorOf(text);
    EXPECT_EQ(error.rfind("test.json is not valid JSON: ", 0), 0u) << text << ": " << error;
  }
  // The position is told; the text read there (perhaps a secret) is not.
  const std::string error = ErrorOf(R"({"secret": s3cr3t})");
  // The brace, the quoted key, the colon and the space fill columns 1 to 11, so the bad token
  // starts at 12.
  EXPECT_NE(error.find("line 1, column 12"), std::string::npos) << error;
  EXPECT_EQ(error.find("s3cr"), std::string::npos) << error;
}

TEST(JsonParse, OrderedParseKeepsTheWrittenOrder) {
  const auto doc = engine::ParseOrderedJson(R"({"z":1,"a":{"y":2,"b":3}})", "x");
  EXPECT_EQ(doc.dump(), R"({"z":1,"a":{"y":2,"b":3}})");
  EXPECT_THROW(engine::ParseOrderedJson(Nested(65, '[', ']'), "x"), engine::JsonError);
}

}  // namespace
