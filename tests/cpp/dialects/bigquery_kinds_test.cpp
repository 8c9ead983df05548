// Kinds no BigQuery reader builds from other dialects' text, as BigQuery's transform writes them.
#include <gtest/gtest.h>

#include "ast/tree_builders.h"
#include "core/node_builders.h"
#include "dialects/bigquery/bigquery.h"
#include "generator/core/generator.h"
#include "generator/core/generator_config.h"

namespace trelvane {
namespace {

using namespace ast;
using namespace ast::testing;

std::string bigquery_text(ExprPtr node) {
  auto out = dialects::transform_bigquery_node(std::move(node));
  if (!out) return out.error().display();
  gen::Generator g(builtin_generator_config(DialectType::BigQuery));
  auto text = gen::generate_sql_text(g, **out);
  return text ? *text : text.error().display();
}

ExprPtr split(std::string delimiter) {
  SplitFunc s;
  s.this_ = column("s");
  s.delimiter = make_string_literal(std::move(delimiter));
  return make_node(Kind::Split, std::move(s));
}

// BigQuery splits by '' into characters: the separator is kept, not made its default ','.
TEST(BigqueryKinds, ASplitKeepsItsSeparatorAnEmptyOneToo) {
  EXPECT_EQ(bigquery_text(split("")), "SPLIT(s, '')");
  EXPECT_EQ(bigquery_text(split(" ")), "SPLIT(s, ' ')");
}

}  // namespace
}  // namespace trelvane
