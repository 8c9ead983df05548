// Names compared as the reference checks fold them, without the folded text being built:
// each written form either finds the stored folded text or does not, and agrees with
// fold_name on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "validation/folded_names.h"
#include "validation/schema_checks.h"

namespace trelvane::validation {
namespace {

using DT = DialectType;

struct Case {
  const char* written;
  bool quoted;
  DT dialect;
  const char* stored;  // a folded text in the map
  bool found;
};

TEST(FoldedNames, WrittenNamesFindTheirFoldedText) {
  const std::vector<Case> cases = {
      {"Amount", false, DT::Spark, "amount", true},
      {"Amount", true, DT::Spark, "amount", true},  // quoted names fold too
      {"Amount", true, DT::PostgreSQL, "amount", false},
      {"Amount", true, DT::PostgreSQL, "Amount", true},
      {"amount", false, DT::Snowflake, "AMOUNT", true},
      {"amount", false, DT::Snowflake, "amount", false},
      {"Amount", false, DT::MySQL, "Amount", true},
      {"Amount", false, DT::MySQL, "amount", false},
      {"amoun", false, DT::Spark, "amount", false},
      {"", false, DT::Spark, "", true},
      // Longer than a word of eight characters, and the characters next to the letters.
      {"L_ExtendedPrice_Total", false, DT::Spark, "l_extendedprice_total", true},
      {"L_ExtendedPrice_Total", false, DT::Spark, "l_extendedprice_tota", false},
      {"@[`{AZaz~", false, DT::Spark, "@[`{azaz~", true},
      {"@[`{AZaz~", false, DT::Snowflake, "@[`{AZAZ~", true},
      {"@[`{AZaz~", false, DT::Snowflake, "@[`{AZaz~", false},
      // Outside ASCII the Unicode mapping folds, even where it changes the length.
      {"STRAẞE", false, DT::Spark, "straße", true},
      {"Ünits", false, DT::Snowflake, "ÜNITS", true},
      {"Ünits", false, DT::Spark, "ünits", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.written) + " / " + c.stored);
    FoldedNameMap<int> map;
    map.try_emplace("other", 1);
    map.try_emplace(c.stored, 2);
    const FoldedName name(c.written, c.quoted, c.dialect);
    const int* found = map.find(name);
    EXPECT_EQ(found != nullptr, c.found);
    if (found) {
      EXPECT_EQ(*found, 2);
    }
    EXPECT_EQ(name.text() == c.stored, c.found);
    EXPECT_EQ(name.text(), fold_name(c.written, c.quoted, c.dialect));
  }
}

TEST(FoldedNames, TheFirstOfEqualTextsIsKeptAcrossGrowth) {
  FoldedNameMap<int> map;
  for (int i = 0; i < 200; ++i) map.try_emplace("c" + std::to_string(i), i);
  for (int i = 0; i < 200; ++i) map.try_emplace("c" + std::to_string(i), -1);
  EXPECT_EQ(map.size(), 200u);
  for (int i = 0; i < 200; ++i) {
    const std::string written = "C" + std::to_string(i);
    const int* found = map.find(FoldedName(written, false, DT::Spark));
    ASSERT_NE(found, nullptr) << written;
    EXPECT_EQ(*found, i);
  }
  EXPECT_EQ(map.find(FoldedName("c200", false, DT::Spark)), nullptr);
}

}  // namespace
}  // namespace trelvane::validation
