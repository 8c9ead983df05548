// Structural keys and the normal form, checked on trees the parser makes.
#include <gtest/gtest.h>

#include "optimizer/normal_form.h"
#include "optimizer/structural_key.h"
#include "parser/core/parse_entry.h"

namespace trelvane::optimizer {
namespace {

// Most callers dereference the result at once, so their input must parse: a failure returns null.
ast::ExprPtr parse(std::string_view sql) {
  auto parsed = parse_one_statement(sql, DialectType::Generic);
  EXPECT_TRUE(parsed.has_value()) << (parsed ? "" : parsed.error().message);
  return parsed ? std::move(*parsed) : ast::ExprPtr();
}

TEST(StructuralKey, IgnoresPositionsButNotQuotesOrComments) {
  // The leading spaces move the position of a and change nothing else.
  EXPECT_EQ(structural_key(*parse("a")), structural_key(*parse("   a")));
  EXPECT_NE(structural_key(*parse("a")), structural_key(*parse("\"a\"")));
  EXPECT_NE(structural_key(*parse("a")), structural_key(*parse("a /* note */")));
  EXPECT_EQ(structural_key(*parse("f(x, 1)")).find("span"), std::string::npos);
}

TEST(NormalForm, DistanceAndDistribution) {
  ast::ExprPtr tree = parse("(a AND b) OR c");
  // Distributing gives (a OR c) AND (b OR c), which holds four operands where the input held
  // three, in line with a distance of 1. The input below that is already in the form gives 0.
  EXPECT_EQ(normalization_distance(*tree, false, 128), 1);
  auto cnf = normalize_to_cnf(std::move(tree), false, 128);
  ASSERT_TRUE(cnf.has_value());
  EXPECT_EQ((*cnf)->kind(), ast::Kind::And);
  EXPECT_FALSE(needs_cnf_rewrite(**cnf));
  EXPECT_EQ(normalization_distance(*parse("a AND (b OR c)"), false, 128), 0);
  // Forty ORed ANDs have 2^40 clauses: only counted, and reported as over the limit.
  std::string wide = "(a0 AND b0)";
  // Each pair doubles the clause count, since a clause takes either a or b from it.
  for (int i = 1; i < 40; ++i) wide += " OR (a" + std::to_string(i) + " AND b" + std::to_string(i) + ")";
  // 129 is the limit plus one, which stands for "too many" and not for a real distance.
  EXPECT_EQ(normalization_distance(*parse(wide), false, 128), 129);
  // Distribution returns an error carrying the limit instead of building the clauses.
  auto refused = distribute_to_normal_form(*parse(wide), false, 128);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().limit, 128);
}

}  // namespace
}  // namespace trelvane::optimizer
