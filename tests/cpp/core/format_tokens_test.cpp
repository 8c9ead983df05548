/*
 * Checks the translation of date format tokens into percent codes, where one piece that cannot be
 * converted empties the whole result, and the helper that removes one UTF-8 character from the
 * front of a view.
 */
#include <gtest/gtest.h>

#include "core/format_tokens.h"

namespace trelvane {
namespace {

TEST(FormatTokens, Conversions) {
  struct Case {
    const char* format;
    bool presto;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"YYYY-MM-DD HH24:MI:SS", false, "%Y-%m-%d %H:%M:%S"},
      {"YYYY-MM-DD HH24:MI:SS", true, "%Y-%m-%d %H:%i:%s"},
      {"yyyy-mm-dd", false, "%Y-%m-%d"},
      {"HH", false, std::nullopt},
      {"HH12", false, std::nullopt},
      {"YYYY\"T\"HH24", false, "%YT%H"},
      {"\"100%\"", false, "100%%"},
      {"YYYY\"T", false, std::nullopt},
      {"YYYY%", false, "%Y%%"},
      {"MMI", false, std::nullopt},
      {"MMDD", false, "%m%d"},
      {"", false, ""},
      {"DD.MM/YYYY \xC3\xA9", false, "%d.%m/%Y \xC3\xA9"},
      {"YYYY1", false, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(convert_format_tokens(c.format, c.presto), c.expected) << c.format;
}

TEST(FormatTokens, TakeFirstChar) {
  std::string_view empty;
  EXPECT_EQ(take_first_char(empty), std::nullopt);
  // The literal is split because \xAC followed directly by a would be read as one longer hex
  // escape.
  std::string_view text = "\xE2\x82\xAC" "a";  // euro sign, a
  EXPECT_EQ(take_first_char(text), U'\u20AC');
  EXPECT_EQ(text, "a");
  EXPECT_EQ(take_first_char(text), U'a');
  EXPECT_TRUE(text.empty());
  std::string_view four = "\xF0\x9F\x98\x80";
  EXPECT_EQ(take_first_char(four), U'\U0001F600');
  // Broken sequences still advance, one byte at a time.
  std::string_view broken = "\xE2\x82";
  // E2 announces three bytes and only two are present, so one is dropped and the replacement
  // character returned.
  EXPECT_EQ(take_first_char(broken), U'\uFFFD');
  EXPECT_EQ(broken.size(), 1u);
  std::string_view stray = "\x80x";
  EXPECT_EQ(take_first_char(stray), U'\uFFFD');
  EXPECT_EQ(stray, "x");
}

}  // namespace
}  // namespace trelvane
