/*
 * Covers the two steps that turn ORDER BY ALL into positional items for dialects without it. First
 * the number of projected columns is worked out from the query's shape, with no value when it
 * can't be known. That count then drives the expansion, which edits the clause in place and
 * returns an error if the count is missing. Clauses that aren't a lone ALL pass through unchanged.
 */
#include <gtest/gtest.h>

#include "ast/tree_builders.h"
#include "dialects/order_by_all.h"

namespace trelvane {
namespace {

using namespace ast;
using namespace ast::testing;
using D = DialectType;

ExprPtr select_of(std::vector<ExprPtr> items) {
  Select s;
  s.expressions = std::move(items);
  return make_node(Kind::Select, std::move(s));
}

ExprPtr select_columns(std::initializer_list<const char*> names) {
  std::vector<ExprPtr> items;
  for (const char* n : names) items.push_back(column(n));
  return select_of(std::move(items));
}

// Op must be a set operation record with left, right and by_name, and kind must be the one that
// belongs to it.
template <class Op>
ExprPtr set_op(Kind kind, ExprPtr left, ExprPtr right, bool by_name = false) {
  Op op;
  op.left = std::move(left);
  op.right = std::move(right);
  op.by_name = by_name;
  return make_node(kind, std::move(op));
}

// Leaving nulls_first empty means the query stated no placement, which is distinct from stating
// either one.
OptionalBox<OrderBy> order_by_all(const char* word = "ALL", bool desc = false,
                                    std::optional<bool> nulls_first = std::nullopt) {
  Ordered item;
  item.this_ = make_node(Kind::Var, Var{word});
  item.desc = desc;
  item.nulls_first = nulls_first;
  return OrderBy{{std::move(item)}, false, {}};
}

TEST(ProjectionColumnCount, ByQueryShape) {
  EXPECT_EQ(projection_column_count(*select_columns({"a", "b"})), 2u);
  // An empty projection has no count, rather than a count of 0.
  EXPECT_EQ(projection_column_count(*select_columns({})), std::nullopt);
  std::vector<ExprPtr> starred;
  starred.push_back(column("a"));
  // The star is wrapped in parentheses to check that it is still found there; one star makes the
  // whole count unknown, whatever stands beside it.
  starred.push_back(make_node(Kind::Paren, Paren{make_node(Kind::Star, Star{}), {}}));
  EXPECT_EQ(projection_column_count(*select_of(std::move(starred))), std::nullopt);

  auto u = set_op<Union>(Kind::Union, select_columns({"a"}), select_columns({"a"}));
  EXPECT_EQ(projection_column_count(*u), 1u);
  // BY NAME lines columns up by name, so the width of one side doesn't settle the width of the
  // result.
  auto by_name = set_op<Union>(Kind::Union, select_columns({"a"}), select_columns({"a"}), true);
  EXPECT_EQ(projection_column_count(*by_name), std::nullopt);
  // The sides differ in width, 3 against 1, which shows that the left one supplies the count, here
  // through parentheses as well.
  auto ex = set_op<Except>(Kind::Except, select_columns({"a", "b", "c"}), select_columns({"x"}));
  EXPECT_EQ(projection_column_count(*make_node(Kind::Paren, Paren{std::move(ex), {}})), 3u);
  EXPECT_EQ(projection_column_count(*column("a")), std::nullopt);

  // A long left-deep chain of unions is walked without recursion.
  ExprPtr chain = select_columns({"a", "b"});
  for (int i = 0; i < 200000; ++i) chain = set_op<Union>(Kind::Union, std::move(chain), select_columns({"a", "b"}));
  EXPECT_EQ(projection_column_count(*chain), 2u);
}

TEST(OrderByAll, ExpandsToPositions) {
  for (const char* word : {"ALL", "all", "All"}) {
    auto clause = order_by_all(word, true);
    ASSERT_TRUE(expand_order_by_all_items(clause, 2, D::PostgreSQL));
    ASSERT_EQ(clause->expressions.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      // Positions start at 1, so two columns give the literals 1 and 2, each with the direction
      // ALL had.
      EXPECT_EQ(*clause->expressions[i].this_, *number(std::to_string(i + 1)));
      EXPECT_TRUE(clause->expressions[i].desc);
    }
  }
}

TEST(OrderByAll, LeavesOtherClausesAlone) {
  OptionalBox<OrderBy> absent;
  EXPECT_TRUE(expand_order_by_all_items(absent, 2, D::PostgreSQL));
  // ALL beside another item is not the shorthand, so the clause must come back equal to the copy
  // taken before the call.
  auto two = order_by_all();
  Ordered a;
  a.this_ = column("a");
  two->expressions.push_back(std::move(a));
  auto before = two;
  EXPECT_TRUE(expand_order_by_all_items(two, 2, D::PostgreSQL));
  EXPECT_EQ(two, before);
  // The word has to match as a whole; a name that merely begins with it stays a single item.
  auto named = order_by_all("allx");
  EXPECT_TRUE(expand_order_by_all_items(named, 2, D::PostgreSQL));
  EXPECT_EQ(named->expressions.size(), 1u);
}

TEST(OrderByAll, UnknownColumnCount) {
  auto clause = order_by_all();
  auto before = clause;
  auto err = expand_order_by_all_items(clause, std::nullopt, D::TSQL);
  ASSERT_FALSE(err);
  EXPECT_EQ(err.error().display(),
            "Unsupported: ORDER BY ALL over a projection with an unknown column count (*, COLUMNS(...), or UNION BY "
            "NAME) cannot be expanded to positional ORDER BY is not supported in tsql");
  // A failed expansion must leave the clause as it was, with no partly replaced items.
  EXPECT_EQ(clause, before);
}

// The positional items keep the ALL item's placement: a target placing NULLs otherwise
// (MySQL) emulates it on each item.
TEST(OrderByAll, ItemsKeepNullPlacement) {
  // Unset has to stay unset: filling in a default here would pass for a placement the query had
  // stated.
  for (const std::optional<bool> nulls_first : {std::optional<bool>{}, std::optional<bool>{true}, std::optional<bool>{false}}) {
    for (const bool desc : {false, true}) {
      auto clause = order_by_all("ALL", desc, nulls_first);
      ASSERT_TRUE(expand_order_by_all_items(clause, 2, D::MySQL));
      ASSERT_EQ(clause->expressions.size(), 2u);
      for (const auto& item : clause->expressions) {
        EXPECT_EQ(item.desc, desc);
        EXPECT_EQ(item.nulls_first, nulls_first);
      }
    }
  }
}

}  // namespace
}  // namespace trelvane
