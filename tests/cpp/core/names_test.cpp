/*
 * Checks the small text helpers that the tree code shares: drawing unused names, gathering the
 * names in a statement, recognising fixed words and ISO dates, ordering interval parts and cutting
 * bytes out of a string. The two ways of drawing a name differ in case handling and in the first
 * suffix they try, so they are tested side by side. The other groups are tables of inputs and
 * answers, and each test builds its own data.
 */
#include <gtest/gtest.h>

#include "ast/tree_builders.h"
#include "core/names.h"
#include "core/node_builders.h"

namespace trelvane {
namespace {

using namespace ast;
using namespace ast::testing;

// The set holds lowercase names while the result keeps the case it was asked for. "T" folds to t,
// which is taken, and so is t_1, so T_2 is returned and t_2 is recorded in the set.
TEST(FreshNames, UniqueLowercaseName) {
  NameSet taken{"t", "t_1"};
  EXPECT_EQ(unique_lowercase_name(taken, "T"), "T_2");
  EXPECT_TRUE(taken.contains("t_2"));
  NameSet empty;
  EXPECT_EQ(unique_lowercase_name(empty, "Base"), "Base");
  EXPECT_EQ(empty, NameSet{"base"});
  // Names drawn one after another never clash with each other.
  EXPECT_EQ(unique_lowercase_name(empty, "base"), "base_1");
}

// Here case counts: "X" is free although "x" is taken. The first suffix tried is 2, so x leads to
// x_2, and to x_3 once x_2 is in the set.
TEST(FreshNames, NextFreeNameComparesExactlyAndSkipsOne) {
  NameSet taken{"x"};
  EXPECT_EQ(next_free_name(taken, "x"), "x_2");
  EXPECT_EQ(next_free_name(taken, "X"), "X");
  taken.insert("x_2");
  EXPECT_EQ(next_free_name(taken, "x"), "x_3");
}

// Table name, alias, column and qualifier are all folded to lowercase, and the alias A and the
// qualifier A meet in one entry. The schema Sch is set on the table but is not among the collected
// names.
TEST(FreshNames, CollectLowercaseNames) {
  // SELECT A.b AS C FROM T AS A
  Select select;
  select.expressions.push_back(make_alias(make_qualified_column("A", "b"), "C"));
  TableRef table;
  table.name = ident("T");
  table.alias = ident("A");
  table.schema = ident("Sch");
  select.from = From{};
  select.from->expressions.push_back(make_node(Kind::Table, std::move(table)));
  NameSet names;
  collect_lowercase_names(names, *make_node(Kind::Select, std::move(select)));
  EXPECT_EQ(names, (NameSet{"a", "b", "c", "t"}));
}

TEST(FixedWords, Table) {
  EXPECT_TRUE(is_time_or_local("time"));
  EXPECT_TRUE(is_time_or_local("Local"));
  EXPECT_FALSE(is_time_or_local("ZONE"));
  EXPECT_FALSE(is_time_or_local(std::nullopt));
  EXPECT_TRUE(is_array_agg_name("Array_Agg"));
  EXPECT_EQ(drop_array_agg_name("array_agg"), std::nullopt);
  EXPECT_EQ(drop_array_agg_name("LIST"), "LIST");
  EXPECT_EQ(drop_array_agg_name(std::nullopt), std::nullopt);
  EXPECT_TRUE(is_calendar_unit_name("QUARTER"));
  EXPECT_FALSE(is_calendar_unit_name("Day"));
  EXPECT_FALSE(is_calendar_unit_name("WEEKS"));
  EXPECT_FALSE(is_calendar_unit_name(std::nullopt));
}

// Fields have fixed widths, so a one-digit month fails, but a plus sign may take the place of a
// digit: "+024" fills the four places of the year. A minus sign may not. The day is checked
// against month and leap year, so 1900 has no 29 February and 2000 has one.
TEST(IsoTexts, Dates) {
  const std::pair<const char*, bool> cases[] = {
      {"2024-02-29", true},  {"2023-02-29", false}, {"1900-02-29", false}, {"2000-02-29", true},
      {"2024-04-31", false}, {"2024-13-01", false}, {"2024-1-01", false},  {"2024/01/01", false},
      {"+024-01-01", true},  {"2024-00-10", false}, {"2024-01-00", false}, {"2024-+1-01", true},
      {"2024-01-+1", true},  {"20a4-01-01", false}, {"2024-01-1a", false}, {"2024--1-01", false},
  };
  for (auto [text, valid] : cases) EXPECT_EQ(is_iso_date_text(text), valid) << text;
}

// A date alone passes, but a separator with nothing after it does not. Hour 24 and minute 60 are
// out of range, and what follows the seconds' fraction is not examined, as ".5junk" shows.
TEST(IsoTexts, Timestamps) {
  const std::pair<const char*, bool> cases[] = {
      {"2024-01-01", true},
      {"2024-01-01T10:30", true},
      {"2024-01-01 10:30:59.123+02:00", true},
      {"2024-01-01 24:00", false},
      {"2024-01-01 10:30:6", false},
      {"2024-01-01X10:30", false},
      {"2024-01-01 10:60", false},
      {"2024-01-01 1:2:3", true},
      {"2024-01-01 10:30Z", true},
      {"2024-01-01 10:30-05:00", true},
      {"2024-01-01 10:30:00.5junk", true},
      {"2024-01-01 ", false},
      {"2024-01", false},
      {"2024-01-01 10:30:59:00", false},
      {"2024-01-01 +:30", false},
  };
  for (auto [text, valid] : cases) EXPECT_EQ(is_iso_timestamp_text(text), valid) << text;
}

// The amounts serve as tags that show where each part ended up. Units rank from week down to
// second in any case, an empty unit goes last, and the two day parts keep their order, 2 before 4.
TEST(IntervalParts, StableOrderByUnitRank) {
  std::vector<IntervalPart> parts;
  for (auto [amount, unit] : {std::pair{"1", "second"}, {"2", "DAY"}, {"3", "minute"}, {"4", "day"}, {"5", "week"},
                              {"6", ""}})
    parts.push_back({number(amount), unit});
  sort_interval_parts(parts);
  std::vector<std::string> order;
  for (const auto& p : parts) order.push_back(std::get<Literal::Number>(p.amount->as<Literal>().v).value);
  EXPECT_EQ(order, (std::vector<std::string>{"2", "4", "3", "1", "5", "6"}));
}

TEST(TextSurgery, DrainRange) {
  // The literal is split because a hex escape takes every hex digit after it, so "\xA9cd" would be
  // read as one escape. The accented letter fills bytes 2 and 3, and the offsets below count bytes
  // with the end excluded.
  std::string text = "ab\xC3\xA9" "cd";
  EXPECT_EQ(string_drain_range(text, 2, 4), "\xC3\xA9");
  EXPECT_EQ(text, "abcd");
  EXPECT_EQ(string_drain_range(text, 4, 4), "");
  EXPECT_EQ(text, "abcd");
}

}  // namespace
}  // namespace trelvane
