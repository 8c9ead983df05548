/*
 * Pins how JSON path text is rewritten for MySQL and Spark, malformed input included. The MySQL
 * form is the parsed segments behind "$.", or behind "$" when they start with a bracket.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "dialects/json_path_text.h"

namespace trelvane::dialects {
namespace {

struct PathCase {
  std::string_view input;
  std::string_view segments;
  std::string_view mysql;
};

// A quoted key ends at a quote followed by a bracket, so the inner quote of a"b stays. An unclosed
// key runs to the end of the text and gains a closing quote.
TEST(JsonPathText, BracketedQuotedKeysBecomeDottedKeys) {
  const PathCase cases[] = {
      {"a.b", "a.b", "$.a.b"},
      {R"($["a b"])", R"($."a b")", R"($."a b")"},
      {R"($.["a"])", R"($."a")", R"($."a")"},
      {R"(["a"]["b"])", R"("a"."b")", R"($."a"."b")"},
      {R"([0]["k"])", R"([0]."k")", R"($[0]."k")"},
      {R"(["a"b"])", R"("a"b")", R"($."a"b")"},
      {"[", "[", "$["},
      {"[[0]", "[[0]", "$[[0]"},
      {"", "", "$."},
      {"$.a", "$.a", "$.a"},
      {R"(["abc)", R"("abc")", R"($."abc")"},
      {R"(["abc")", R"("abc"")", R"($."abc"")"},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(parse_json_path_segments(c.input), c.segments) << c.input;
    EXPECT_EQ(to_mysql_json_path(c.input), c.mysql) << c.input;
  }
}

// The colon form prepends "$." even to "$.a"; the other leaves a leading "$" alone.
TEST(JsonPathText, SparkPrefixesDoNotConvertBrackets) {
  EXPECT_EQ(to_spark_colon_json_path("a.b"), "$.a.b");
  EXPECT_EQ(to_spark_colon_json_path("$.a"), "$.$.a");
  EXPECT_EQ(to_spark_colon_json_path(R"(["k"])"), R"($.["k"])");
  EXPECT_EQ(to_spark_get_path_json_path("[1]"), "$[1]");
  EXPECT_EQ(to_spark_get_path_json_path("$.a"), "$.a");
  EXPECT_EQ(to_spark_get_path_json_path("a.b"), "$.a.b");
  EXPECT_EQ(to_spark_get_path_json_path(""), "$.");
}

}  // namespace
}  // namespace trelvane::dialects
