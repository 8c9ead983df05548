// IS [NOT] TRUE / FALSE, which T-SQL lacks, as plain predicates over T-SQL's 1 and 0.
#include <utility>

#include "core/compound_builders.h"
#include "core/node_shapes.h"
#include "dialects/tsql/tsql.h"

namespace trelvane::dialects::tsql {

using ast::ExprPtr;
using ast::Kind;

namespace {

// Tells a condition from a value, looking through parentheses and comments. T-SQL cannot compare a
// condition with 1, so rewrite_is_true_false handles the two differently; a kind not listed here
// is taken for a value.
bool is_predicate(const ast::Expression& node) {
  const ast::Expression* e = without_parens_and_comments(&node);
  if (!e) return false;
  switch (e->kind()) {
    case Kind::And: case Kind::Or: case Kind::Eq: case Kind::Neq: case Kind::Lt: case Kind::Lte: case Kind::Gt:
    case Kind::Gte: case Kind::Like: case Kind::ILike: case Kind::Not: case Kind::In: case Kind::Between:
    case Kind::IsNull: case Kind::IsTrue: case Kind::IsFalse: case Kind::Is: case Kind::Exists:
    case Kind::RegexpLike: case Kind::Glob: case Kind::SimilarTo: case Kind::Any: case Kind::All:
    case Kind::EqualNull:
      return true;
    default:
      return false;
  }
}

ExprPtr number(const char* text) { return make_number_text(text); }

ExprPtr is_null(ExprPtr operand) { return ast::make_node(Kind::IsNull, ast::IsNull{std::move(operand), false, false}); }

// CASE WHEN condition THEN 0 ELSE 1 END = 1.
ExprPtr case_is_not(ExprPtr condition) {
  // An unknown condition does not pass WHEN and falls to ELSE 1. With a NULL, (a > 1) IS NOT TRUE
  // therefore holds, as it does when a is 0, where a bare NOT would be unknown.
  CaseBranches branches;
  branches.emplace_back(std::move(condition), number("0"));
  return make_binary(Kind::Eq, make_case(std::move(branches), number("1")), number("1"));
}


}  // namespace

ExprPtr rewrite_is_true_false(ast::IsTrueFalse test, bool value) {
  ExprPtr x = std::move(test.this_);
  if (is_predicate(*x)) {
    if (value) return test.not_ ? case_is_not(std::move(x)) : std::move(x);
    // x IS NOT FALSE is "NOT x is not true", so the same CASE serves it with the condition
    // negated.
    return test.not_ ? case_is_not(make_not(std::move(x))) : make_not(std::move(x));
  }
  if (!test.not_) return make_binary(Kind::Eq, std::move(x), number(value ? "1" : "0"));
  // A comparison with NULL is unknown, so the NULL case needs its own test: x IS NOT TRUE becomes
  // x = 0 OR x IS NULL. The operand is written twice and must be copied before it is moved into
  // the second test.
  ExprPtr other = make_binary(Kind::Eq, copy_node(*x), number(value ? "0" : "1"));
  return make_binary(Kind::Or, std::move(other), is_null(std::move(x)));
}


}  // namespace trelvane::dialects::tsql
