/*
 * Checks that JSON decoding reports bad text as an empty result plus one console line, and that
 * encoding gives exact text without throwing.
 */
#include <gtest/gtest.h>

#include "engine/system/console.h"
#include "engine/system/system.h"

using namespace engine;

TEST(Json, TextsThatDoNotDecodeGiveNothingAndOneLine) {
  for (const char* text : {"", "{", "[1,]", "nul", "{\"a\":1} trailing", "\xff\xfe"}) {
    // Made anew for each text, so the count of one line holds per failure.
    Console console;
    EXPECT_EQ(decodeJson(text, console), std::nullopt) << text;
    ASSERT_EQ(console.lines().size(), 1u) << text;
    EXPECT_EQ(console.lines()[0].rfind("JSON decode failed: ", 0), 0u) << console.lines()[0];
  }
}

TEST(Json, DecodesAndEncodesWithoutAConsoleLine) {
  Console console;
  auto value = decodeJson(R"(["es", {"n": 12.5, "t": "á"}])", console);
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ((*value)[0], "es");
  EXPECT_EQ(encodeJson(*value), R"(["es",{"n":12.5,"t":"á"}])");
  EXPECT_EQ(encodeJson(nlohmann::json::array({1}), 2), "[\n  1\n]");
  EXPECT_TRUE(console.lines().empty());
}

TEST(Json, EncodingInvalidUtf8NeverThrows) {
  // The literal is split because \xff would otherwise take the b as another hex digit. The stray
  // byte is encoded as U+FFFD, the bytes EF BF BD.
  nlohmann::json bad = std::string("a\xff" "b");
  std::string out;
  EXPECT_NO_THROW(out = encodeJson(bad));
  EXPECT_EQ(out, "\"a\xEF\xBF\xBD" "b\"");
}
