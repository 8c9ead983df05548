// A LATERAL FLATTEN standing in a Snowflake select list (built by rewrites, not read) becomes
// the position-aligned joins, its projection the element picked where positions match.
#include <gtest/gtest.h>

#include "ast/tree_builders.h"
#include "core/node_builders.h"
#include "generator/core/generator.h"
#include "generator/core/generator_config.h"
#include "transforms/flatten_joins.h"

namespace trelvane {
namespace {

using namespace ast;
using namespace ast::testing;

// Builds LATERAL flatten(input => ...). With no aliases passed the column list stays empty, which
// is the case where the rewrite fills in its own names.
ExprPtr lateral_flatten(ExprPtr input, std::vector<std::string> aliases = {}) {
  NamedArgument arg;
  arg.name = make_identifier("input");
  arg.value_ = std::move(input);
  arg.separator = NamedArgSeparator::DArrow;
  std::vector<ExprPtr> args;
  args.push_back(make_node(Kind::NamedArgument, std::move(arg)));
  Lateral lateral;
  lateral.this_ = make_function_expr("flatten", std::move(args));
  lateral.column_aliases = std::move(aliases);
  return make_node(Kind::Lateral, std::move(lateral));
}

// Puts the projections in a SELECT over a single table t and runs the rewrite on it. The check is
// an EXPECT because gtest's ASSERT macros return without a value and cannot be used in a function
// that returns one.
ExprPtr flattened(std::vector<ExprPtr> projections) {
  Select select;
  select.expressions = std::move(projections);
  std::vector<ExprPtr> from;
  TableRef t;
  t.name = make_identifier("t");
  from.push_back(make_node(Kind::Table, std::move(t)));
  select.from = From{std::move(from)};
  auto out = transforms::flatten_exploded_projections(make_node(Kind::Select, std::move(select)));
  EXPECT_TRUE(out);
  return out ? std::move(*out) : nullptr;
}

std::string snowflake_text(const Expression& tree) {
  gen::Generator g(builtin_generator_config(DialectType::Snowflake));
  auto text = gen::generate_sql_text(g, tree);
  return text ? *text : text.error().display();
}

std::string snowflake_text(std::vector<ExprPtr> projections) { return snowflake_text(*flattened(std::move(projections))); }

// The reference points into the tree, so the tree must outlive it. For a projection that is an
// addition, the left operand is the one looked at.
const std::vector<std::string>& lateral_aliases(const Expression& tree, std::size_t item) {
  const Expression* e = tree.as<Select>().expressions[item].get();
  if (e->kind() == Kind::Add) e = e->as<BinaryOp>().left.get();
  return e->as<Lateral>().column_aliases;
}

TEST(FlattenProjections, ALateralFlattenPicksTheMatchedElement) {
  std::vector<ExprPtr> items;
  items.push_back(lateral_flatten(column("a")));
  ExprPtr tree = flattened(std::move(items));
  EXPECT_EQ(lateral_aliases(*tree, 0), (std::vector<std::string>{"SEQ", "KEY", "PATH", "INDEX", "VALUE", "THIS"}));
  // For an array of 3 elements the generated range is 0 up to but not including (3 - 1) + 1, so
  // _u.pos takes 0, 1 and 2. The first half of the WHERE pairs equal positions. The second covers
  // positions past the array's end: with 2 elements and _u.pos = 2, the row with pos_2 = 1 is
  // kept, and the IFF then yields NULL because the positions differ.
  EXPECT_EQ(snowflake_text(*tree),
            "SELECT LATERAL IFF(_u.pos = _u_2.pos_2, _u_2.entity, NULL) "
            "FROM t CROSS JOIN TABLE(FLATTEN(INPUT => ARRAY_GENERATE_RANGE(0, (GREATEST(ARRAY_SIZE(a)) - 1) + 1))) "
            "AS _u(seq, key, path, index, pos, this) CROSS JOIN TABLE(FLATTEN(INPUT => a)) "
            "AS _u_2(seq, key, path, pos_2, entity, this) "
            "WHERE _u.pos = _u_2.pos_2 OR (_u.pos > (ARRAY_SIZE(a) - 1) AND _u_2.pos_2 = (ARRAY_SIZE(a) - 1))");
}

// Both operands of the addition become an IFF, but the one join added reads a; b's input no longer
// appears in the text. The given alias x is not replaced by the six default names.
TEST(FlattenProjections, ColumnAliasesStayAndOnlyTheFirstFlattenOfAProjectionIsJoined) {
  std::vector<ExprPtr> items;
  items.push_back(binary(Kind::Add, lateral_flatten(column("a"), {"x"}), lateral_flatten(column("b"))));
  ExprPtr tree = flattened(std::move(items));
  EXPECT_EQ(lateral_aliases(*tree, 0), std::vector<std::string>{"x"});
  const std::string text = snowflake_text(*tree);
  EXPECT_NE(text.find("LATERAL IFF(_u.pos = _u_2.pos_2, _u_2.entity, NULL) + LATERAL IFF"), std::string::npos) << text;
  EXPECT_NE(text.find("TABLE(FLATTEN(INPUT => a)) AS _u_2"), std::string::npos) << text;
  EXPECT_EQ(text.find("INPUT => b"), std::string::npos) << text;
}

// Three projections that must add no join: a plain column, a LATERAL over another function, and a
// FLATTEN that has no input argument to expand.
TEST(FlattenProjections, OtherProjectionsAndCallsAreLeftAlone) {
  std::vector<ExprPtr> items;
  items.push_back(column("a"));
  Lateral other;
  other.this_ = make_function_expr("SPLIT_TO_TABLE", {});
  items.push_back(make_node(Kind::Lateral, std::move(other)));
  Lateral bare;
  bare.this_ = make_function_expr("FLATTEN", {});
  items.push_back(make_node(Kind::Lateral, std::move(bare)));
  const std::string text = snowflake_text(std::move(items));
  EXPECT_EQ(text.find("JOIN"), std::string::npos) << text;
}

}  // namespace
}  // namespace trelvane
