/*
 * Checks the questions asked about a node as a whole: whether it is a statement, which type was
 * inferred for it, and which dialect it came from. It also covers the helpers that act on a node's
 * kind, by adding parentheses or spreading a lone array argument. Several of these look through
 * wrappers such as aliases and annotations, but not all through the same ones, so the wrappers are
 * tested function by function.
 */
#include <gtest/gtest.h>

#include "ast/tree_builders.h"
#include "core/node_builders.h"
#include "core/node_classification.h"

namespace trelvane {
namespace {

using namespace ast;
using namespace ast::testing;

// Paren has a payload of its own; any other kind passed here gets an Annotated payload, so the
// helper fits only these two kinds.
ExprPtr wrap(Kind kind, ExprPtr inner) {
  if (kind == Kind::Paren) return make_node(kind, Paren{std::move(inner), {}});
  return make_node(kind, Annotated{std::move(inner), {}});
}

ExprPtr select_node() { return make_node(Kind::Select, Select{}); }

DataType int_type() { return DataType{DataType::Int{}}; }

// Aliases and annotations are looked through, even nested, so the answer is that of the innermost
// node. Parentheses are not: a select inside them does not count as a statement.
TEST(NodeClassification, StatementKinds) {
  EXPECT_TRUE(is_statement_kind(*select_node()));
  EXPECT_TRUE(is_statement_kind(*make_alias(select_node(), "q")));
  EXPECT_TRUE(is_statement_kind(*wrap(Kind::Annotated, make_alias(select_node(), "q"))));
  EXPECT_FALSE(is_statement_kind(*make_alias(column("c"), "q")));
  EXPECT_FALSE(is_statement_kind(*wrap(Kind::Paren, select_node())));
  EXPECT_FALSE(is_statement_kind(*binary(Kind::Add, number("1"), number("1"))));
}

TEST(NodeClassification, InferredTypeSlots) {
  Cast cast;
  cast.this_ = column("x");
  cast.inferred_type = int_type();
  auto paren = wrap(Kind::Paren, make_node(Kind::Cast, std::move(cast)));
  // A null result means that no type is known, so this check has to come before the pointer is
  // followed.
  ASSERT_NE(inferred_type_of(*paren), nullptr);
  EXPECT_EQ(*inferred_type_of(*paren), int_type());
  EXPECT_EQ(inferred_type_of(*number("1")), nullptr);

  auto lit = number("1");
  // A literal has no slot for a type, so the call leaves it equal to a fresh one and reports
  // nothing.
  set_inferred_type(*lit, int_type());
  EXPECT_EQ(*lit, *number("1"));

  // Setting looks through the annotation as reading looks through parentheses: the type lands on
  // the column inside.
  auto col = wrap(Kind::Annotated, column("c"));
  set_inferred_type(*col, int_type());
  EXPECT_EQ(col->as<Annotated>().this_->as<Column>().inferred_type, int_type());

  // int64 carries the field in its record but is not a kind with a slot.
  UnaryFunc f;
  f.this_ = column("c");
  auto int64 = make_node(Kind::Int64, std::move(f));
  set_inferred_type(*int64, int_type());
  EXPECT_EQ(inferred_type_of(*int64), nullptr);
  EXPECT_FALSE(int64->as<UnaryFunc>().inferred_type);
}

// Where the dialect is found depends on the kind: in the optional options of a regular expression,
// in the target type of a cast, or in a field of a function call. No options, or an ordinary
// target type such as int, gives no dialect.
TEST(NodeClassification, SourceDialects) {
  EXPECT_EQ(source_dialect_of(*make_node(Kind::RegexpLike, RegexpFunc{})), std::nullopt);
  RegexpFunc with_options;
  with_options.options.emplace().source_dialect = DialectType::Snowflake;
  EXPECT_EQ(source_dialect_of(*make_node(Kind::RegexpLike, std::move(with_options))), DialectType::Snowflake);

  Cast to_int;
  to_int.to = int_type();
  EXPECT_EQ(source_dialect_of(*make_node(Kind::Cast, std::move(to_int))), std::nullopt);
  Cast to_hana;
  to_hana.to = DataType{DataType::Hana{}};
  EXPECT_EQ(source_dialect_of(*make_node(Kind::Cast, std::move(to_hana))), DialectType::HANA);

  Function f;
  f.source_dialect = DialectType::BigQuery;
  EXPECT_EQ(source_dialect_of(*make_node(Kind::Function, std::move(f))), DialectType::BigQuery);
  // json_value shares its record with json_query but records no dialect.
  JsonExtractFunc json;
  json.source_dialect = DialectType::MySQL;
  EXPECT_EQ(source_dialect_of(*make_node(Kind::JsonQuery, JsonExtractFunc(json))), DialectType::MySQL);
  EXPECT_EQ(source_dialect_of(*make_node(Kind::JsonValue, std::move(json))), std::nullopt);
}

// A select is marked only if the source is HANA and the select itself calls for it. Here a lock
// does, while an empty select stays unmarked, as does the locked one under another dialect or
// none.
TEST(NodeClassification, HanaSelectMarking) {
  Select plain;
  EXPECT_EQ(select_source_dialect(DialectType::HANA, plain), std::nullopt);
  Select locked;
  locked.locks.push_back(Lock{true, {}, {}, {}, {}});
  EXPECT_EQ(select_source_dialect(DialectType::HANA, locked), DialectType::HANA);
  EXPECT_EQ(select_source_dialect(DialectType::PostgreSQL, locked), std::nullopt);
  EXPECT_EQ(select_source_dialect(std::nullopt, locked), std::nullopt);
}

// Columns and calls stay bare while an operator is wrapped. The predicate version is narrower: a
// comparison stays bare and IN is wrapped.
TEST(NodeClassification, Parenthesize) {
  EXPECT_EQ(parenthesize_compound(column("c"))->kind(), Kind::Column);
  EXPECT_EQ(parenthesize_compound(make_function_expr("f", {}))->kind(), Kind::Function);
  auto wrapped = parenthesize_compound(binary(Kind::Add, column("a"), column("b")));
  ASSERT_EQ(wrapped->kind(), Kind::Paren);
  EXPECT_EQ(wrapped->as<Paren>().this_->kind(), Kind::Add);
  EXPECT_EQ(parenthesize_predicate(binary(Kind::Eq, column("a"), column("b")))->kind(), Kind::Eq);
  EXPECT_EQ(parenthesize_predicate(make_in(column("a"), {}))->kind(), Kind::Paren);
  // Something already in parentheses is not wrapped twice; otherwise the inner node would be
  // another Paren.
  EXPECT_EQ(parenthesize_predicate(wrap(Kind::Paren, make_in(column("a"), {})))->as<Paren>().this_->kind(), Kind::In);
}

// ARRAY(ARRAY(1, 2)) is the case meant: a sole argument that is itself an array is replaced by its
// two items.
TEST(NodeClassification, UnwrapSingleArrayArgument) {
  auto array_of = [](std::vector<ExprPtr> items) {
    ArrayConstructor a;
    a.expressions = std::move(items);
    return make_node(Kind::ArrayFunc, std::move(a));
  };
  std::vector<ExprPtr> one;
  one.push_back(array_of({}));
  one[0]->as<ArrayConstructor>().expressions.push_back(number("1"));
  one[0]->as<ArrayConstructor>().expressions.push_back(number("2"));
  auto spread = unwrap_single_array_argument(one, nullptr, nullptr);
  ASSERT_EQ(spread.size(), 2u);
  EXPECT_EQ(*spread[1], *number("2"));

  // With a query present the same argument is left whole, so one array remains instead of two
  // numbers.
  auto with_query = unwrap_single_array_argument(one, select_node(), nullptr);
  ASSERT_EQ(with_query.size(), 1u);
  EXPECT_EQ(with_query[0]->kind(), Kind::ArrayFunc);
  std::vector<ExprPtr> two = one;
  two.push_back(number("3"));
  // The array and the 3 remain as two arguments; spreading the array here would give three.
  EXPECT_EQ(unwrap_single_array_argument(two, nullptr, nullptr).size(), 2u);
}

TEST(NodeClassification, PublicName) {
  EXPECT_TRUE(is_public_name(ident("PUBLIC")));
  EXPECT_TRUE(is_public_name(ident("Public")));
  // The whole name has to match, apart from case; a longer name that starts with it does not.
  EXPECT_FALSE(is_public_name(ident("public_")));
}

}  // namespace
}  // namespace trelvane
