#include <gtest/gtest.h>

#include "ast/tree_builders.h"
#include "normalization/json/json_rules.h"

namespace trelvane::normalization::json {
namespace {

using ast::Kind;
using D = DialectType;

ExprPtr extraction(Kind kind, bool arrow) {
  ast::JsonExtractFunc f;
  f.this_ = ast::testing::column("j");
  f.path = ast::testing::column("p");
  f.arrow_syntax = arrow;
  return ast::make_node(kind, std::move(f));
}

struct Case {
  Kind kind;
  bool arrow;
  D source;
  bool null_for_objects;
};

// JSON_VALUE gives NULL for an object, MySQL's as the standard's; JSON_EXTRACT_SCALAR only in
// the Trino family and BigQuery, and never as an arrow (->> gives an object's text).
TEST(ScalarNullForObjects, FollowsTheSourceAndTheForm) {
  const Case cases[] = {
      {Kind::JsonValue, false, D::Trino, true},          {Kind::JsonValue, false, D::MySQL, true},
      {Kind::JsonExtractScalar, false, D::Trino, true},  {Kind::JsonExtractScalar, false, D::BigQuery, true},
      {Kind::JsonExtractScalar, true, D::Trino, false},  {Kind::JsonExtractScalar, false, D::MySQL, false},
      {Kind::JsonExtract, false, D::Trino, false},       {Kind::JsonQuery, false, D::BigQuery, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scalar_null_for_objects(*extraction(c.kind, c.arrow), c.source), c.null_for_objects)
        << static_cast<int>(c.kind) << " from " << static_cast<int>(c.source);
  }
}

// Asked of a node that is no extraction, it answers rather than reading another payload.
TEST(ScalarNullForObjects, IsFalseForANodeThatIsNoExtraction) {
  EXPECT_FALSE(scalar_null_for_objects(*ast::testing::column("j"), D::Trino));
}

}  // namespace
}  // namespace trelvane::normalization::json
