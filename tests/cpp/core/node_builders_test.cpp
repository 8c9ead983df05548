/*
 * Checks the functions that build common nodes: literals, names, IN tests, intervals, limits,
 * window calls and schema creation. Most tests build a node and read its fields back through the
 * payload type. Where a builder chooses between two results, as for intervals and limits, both
 * outcomes are covered.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ast/interchange.h"
#include "ast/tree_builders.h"
#include "core/node_builders.h"

namespace trelvane {
namespace {

using namespace ast;
using namespace ast::testing;

// std::get throws when the literal is not a number, so a wrong kind of literal fails the test
// instead of giving an empty text.
std::string number_text(const ExprPtr& node) { return std::get<Literal::Number>(node->as<Literal>().v).value; }

TEST(NodeBuilders, NumberLiteralsInDecimal) {
  EXPECT_EQ(number_text(make_number_literal(0)), "0");
  EXPECT_EQ(number_text(make_number_literal(-42)), "-42");
  // The smallest int64 has no positive counterpart in the type, so writing it by negating first
  // would overflow.
  EXPECT_EQ(number_text(make_number_literal(std::numeric_limits<std::int64_t>::min())), "-9223372036854775808");
  EXPECT_EQ(number_text(make_number_literal(std::numeric_limits<std::int64_t>::max())), "9223372036854775807");
}

TEST(NodeBuilders, ColumnsAndIdentifiersKeepTheirTexts) {
  // A dot in the text does not split it: this is one column named "a.b" with no table.
  auto dotted = make_column("a.b");
  EXPECT_EQ(dotted->as<Column>().name, ident("a.b"));
  EXPECT_FALSE(dotted->as<Column>().table);
  auto qualified = make_qualified_column("t", "c");
  EXPECT_EQ(qualified->as<Column>().table, ident("t"));
  EXPECT_EQ(qualified->as<Column>().name, ident("c"));
  EXPECT_TRUE(make_quoted_identifier("Order").quoted);
  EXPECT_EQ(month_identifier_expr()->as<Identifier>(), ident("month"));
  EXPECT_EQ(make_function_expr("coalesce", {})->as<Function>().name, "coalesce");
}

TEST(NodeBuilders, InAndNotInDifferOnlyInTheFlag) {
  std::vector<ExprPtr> list;
  list.push_back(number("1"));
  auto in = make_in(column("x"), list);
  auto not_in = make_not_in(column("x"), list);
  EXPECT_FALSE(in->as<In>().not_);
  EXPECT_TRUE(not_in->as<In>().not_);
  EXPECT_FALSE(not_in->as<In>().global);
  // With the flag cleared the whole nodes must be equal, so a difference in any other compared
  // field would show up here.
  not_in->as<In>().not_ = false;
  EXPECT_EQ(*in, *not_in);
}

TEST(NodeBuilders, IntervalOrOneDay) {
  auto given = column("step");
  // The address is noted before the pointer is moved away, to show that a given interval comes
  // back as the same node.
  auto* raw = given.get();
  EXPECT_EQ(interval_or_one_day(std::move(given)).get(), raw);
  // A null step stands for INTERVAL '1' DAY. The amount is a string literal and not a number, and
  // the encoded texts are compared so that such a difference shows.
  auto day = interval_or_one_day(nullptr);
  EXPECT_EQ(compact_text(encode_expression(*day)), compact_text(encode_expression(*[] {
              Interval i;
              i.this_ = make_node(Kind::Literal, Literal{Literal::String{"1"}});
              i.unit = IntervalUnitSpec{IntervalUnitSpec::Simple{IntervalUnit::Day, false}};
              return make_node(Kind::Interval, std::move(i));
            }())));
}

// A plain limit of 10 comes back as the bare literal. A percent flag or a comment has no place on
// that literal, so either one keeps the Limit node.
TEST(NodeBuilders, LimitNodeOnlyWithPercentOrComments) {
  auto bare = limit_node_or_value(Limit{number("10"), false, {}});
  EXPECT_EQ(bare->kind(), Kind::Literal);
  auto percent = limit_node_or_value(Limit{number("10"), true, {}});
  ASSERT_EQ(percent->kind(), Kind::Limit);
  EXPECT_TRUE(percent->as<Limit>().percent);
  EXPECT_EQ(limit_node_or_value(Limit{number("10"), false, {"c"}})->kind(), Kind::Limit);
}

TEST(NodeBuilders, WindowFunctionOwnsACopyOfTheWindow) {
  Over over;
  over.partition_by.push_back(column("p"));
  auto w = make_window_function(over, make_function_expr("f", {}));
  EXPECT_EQ(w->as<WindowFunction>().over, over);
  // Emptying the original after the call shows that the node does not refer to the caller's
  // window, which may change or go away.
  over.partition_by.clear();
  EXPECT_EQ(w->as<WindowFunction>().over.partition_by.size(), 1u);
}

TEST(NodeBuilders, CreateSchemaHasOneNamePart) {
  auto schema = make_create_schema("db");
  ASSERT_EQ(schema.name.size(), 1u);
  EXPECT_EQ(schema.name[0], ident("db"));
  EXPECT_FALSE(schema.if_not_exists);
}

}  // namespace
}  // namespace trelvane
