// Hash-indexed name tables: every row is found under its own name, a word differing in case is
// found only when case may fold, and near misses are not found.
#include <gtest/gtest.h>

#include <string>

#include "parser/functions/function_registry.h"
#include "parser/core/name_index.h"

namespace trelvane::parser::testing {
namespace {

struct Row {
  std::string_view name;
  int value;
};

// Names sharing prefixes and lengths, enough of them that probe runs form.
constexpr Row kRows[] = {
    {"A", 1},     {"AB", 2},     {"ABC", 3},   {"B", 4},      {"BA", 5},      {"CURRENT_DATE", 6}, {"CURRENT_TIME", 7},
    {"X_1", 8},   {"X_2", 9},    {"X_3", 10},  {"X_4", 11},   {"X_5", 12},    {"LONG_NAME_WITH_MANY_PARTS", 13},
    {"Z9", 14},   {"_", 15},     {"$", 16},    {"Q", 17},     {"QQ", 18},     {"QQQ", 19},         {"QQQQ", 20},
};
constexpr NameIndex kIndex(kRows);

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

TEST(NameIndex, FindsEveryRowByItsNameAndFoldsCaseOnlyWhenAsked) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    const Row* exact = kIndex.find(row.name);
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->value, row.value);
    EXPECT_EQ(kIndex.find(row.name, NameCase::AnyAscii), exact);
    const std::string folded = lower(row.name);
    EXPECT_EQ(kIndex.find(folded, NameCase::AnyAscii), exact);
    if (folded != row.name) {
      EXPECT_EQ(kIndex.find(folded), nullptr);
    }
  }
}

TEST(NameIndex, NearMissesAreNotFound) {
  for (std::string_view word : {"", "AA", "ABCD", "CURRENT_DAT", "CURRENT_DATES", "X_6", "Q ", "\xC3\x84", "current-date"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(kIndex.find(word), nullptr);
    EXPECT_EQ(kIndex.find(word, NameCase::AnyAscii), nullptr);
  }
  static_assert(kIndex.contains("CURRENT_TIME") && !kIndex.contains("current_time"));
}

TEST(FunctionRegistry, WordsAsWrittenMatchWithAsciiCaseFolded) {
  EXPECT_TRUE(is_niladic_function_name("current_Date", NameCase::AnyAscii));
  EXPECT_FALSE(is_niladic_function_name("current_Date"));
  EXPECT_FALSE(is_niladic_function_name("c0", NameCase::AnyAscii));
  EXPECT_TRUE(is_aggregate_function_name("Sum", NameCase::AnyAscii));
  EXPECT_FALSE(is_aggregate_function_name("Sums", NameCase::AnyAscii));
  EXPECT_TRUE(is_duckdb_extra_aggregate("geomean", NameCase::AnyAscii));
}

}  // namespace
}  // namespace trelvane::parser::testing
