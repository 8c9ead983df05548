/*
 * Checks which conversion the bit value helpers apply to each part of an expression list, an
 * ordering item or a CASE branch, and in what order. Three recording conversions stand in for the
 * real ones, and each writes to a shared log and adds its letter to the column's name. The log
 * therefore shows the order of calls, and the final name shows which conversions a node went
 * through. Every test gets a fresh fixture, so its log starts empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builders.h"
#include "traversal/bit_value_lists.h"

namespace trelvane::traversal {
namespace {

using namespace testing;

// Each conversion tags the column it is handed with its own letter, and fails on "bad".
struct Conversions {
  std::vector<std::string> calls;
  auto tagging(char tag) {
    // The closure keeps a pointer to this object, so the object must stay in place for as long as
    // the conversion is used.
    return [this, tag](ExprPtr n) -> Result<ExprPtr> {
      auto& name = n->as<ast::Column>().name.name;
      // The call is logged before the failure check and before the name grows, so the log includes
      // the failing call and shows each name as it was on entry.
      calls.push_back(std::string(1, tag) + ":" + name);
      if (name == "bad") return std::unexpected(SqlError::generate("bad"));
      name += tag;
      return n;
    };
  }
};

struct Fixture : ::testing::Test {
  // The log must be declared first: members are initialised in declaration order, and the three
  // conversions below capture its address.
  Conversions log;
  decltype(log.tagging('p')) value = log.tagging('p');
  decltype(log.tagging('w')) walk = log.tagging('w');
  decltype(log.tagging('c')) condition = log.tagging('c');
  BitValueConversions convert{value, walk, condition};
};

std::vector<ExprPtr> columns(std::initializer_list<const char*> names) {
  std::vector<ExprPtr> out;
  for (const char* n : names) out.push_back(column(n));
  return out;
}

std::string name_of(const ExprPtr& e) { return e->as<ast::Column>().name.name; }

TEST_F(Fixture, ListsStopAtTheFirstError) {
  EXPECT_TRUE(map_expressions_to_bit_values({}, convert)->empty());
  Result<std::vector<ExprPtr>> result = map_expressions_to_bit_values(columns({"a", "bad", "c"}), convert);
  ASSERT_FALSE(result);
  // The empty list above added no calls, and "c" is never reached because "bad" ended the loop.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"p:a", "p:bad"}));

  Result<std::vector<ExprPtr>> guarded = map_expressions_to_bit_values_guarded(columns({"a", "b"}), convert);
  ASSERT_TRUE(guarded);
  // The guarded form sends the items through the walk conversion, so "b" ends in w and not in p.
  EXPECT_EQ(name_of((*guarded)[1]), "bw");
}

TEST_F(Fixture, OrderingItemsConvertTheirFillParts) {
  std::vector<ast::Ordered> items;
  items.push_back(ordered(column("k")));
  items[0].with_fill.emplace();
  items[0].with_fill->from_ = column("f");
  items[0].with_fill->to = column("t");
  items[0].with_fill->step = column("s");
  items[0].desc = true;
  Result<std::vector<ast::Ordered>> result = map_ordered_to_bit_values(std::move(items), convert);
  ASSERT_TRUE(result);
  // The sort key is converted first, then the fill's from, to and step.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"p:k", "p:f", "p:t", "p:s"}));
  EXPECT_TRUE((*result)[0].desc);
  // An optional fill part that was not set stays unset and leads to no call.
  EXPECT_FALSE((*result)[0].with_fill->staleness);
}

TEST_F(Fixture, CaseBranchesByForm) {
  CasePairs pairs;
  pairs.emplace_back(column("w"), column("t"));
  bool has_operand = true;
  Result<CasePairs> simple = map_case_pairs_to_bit_values(std::move(pairs), has_operand, convert);
  ASSERT_TRUE(simple);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"p:w", "p:t"}));

  // Both CASE forms share this test's log, so it is emptied between them.
  log.calls.clear();
  CasePairs searched;
  searched.emplace_back(column("w"), column("t"));
  has_operand = false;
  Result<CasePairs> result = map_case_pairs_to_bit_values(std::move(searched), has_operand, convert);
  ASSERT_TRUE(result);
  // Without an operand the WHEN part is a condition and passes through two conversions: the walk
  // turns "w" into "ww", then the condition conversion makes it "wwc". With an operand it is a
  // plain value, converted once like the THEN part.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"w:w", "c:ww", "p:t"}));
  EXPECT_EQ(name_of(std::get<0>((*result)[0])), "wwc");
}

}  // namespace
}  // namespace trelvane::traversal
