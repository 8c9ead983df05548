/*
 * Turns boolean values into forms a dialect without a boolean type can hold: a cast to text
 * becomes a literal or a CASE, and the two comparison functions become operators. The rewrite
 * looks at one node and doesn't descend, handing back unchanged whatever it doesn't match.
 */
#include "transpile/boolean_text.h"

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "transforms/boolean_conditions.h"
#include "traversal/uncommented.h"

namespace trelvane::transpile {
namespace {

using namespace ast;

// Parentheses are looked through and null is false. A cast to boolean counts too, so the outer
// cast in CAST(CAST(x AS BOOLEAN) AS TEXT) is rewritten.
bool is_boolean_valued(const Expression* e) {
  e = without_parens(e);
  if (!e) return false;
  if (e->kind() == Kind::Boolean) return true;
  if (e->kind() == Kind::Cast) return std::holds_alternative<DataType::Boolean>(e->as<Cast>().to.v);
  return transforms::is_boolean_predicate(*e);
}

}  // namespace

ExprPtr predicate_to_values(ExprPtr predicate, ExprPtr if_true, ExprPtr if_false) {
  // The NOT branch's copy writes no comments: the predicate keeps them, once.
  ExprPtr negated = traversal::uncommented_copy(*predicate);
  // NOT binds tighter than AND and OR: without the parentheses, NOT a AND b would mean (NOT a) AND
  // b.
  if (negated->kind() == Kind::And || negated->kind() == Kind::Or) negated = make_paren(std::move(negated));
  CaseBranches branches;
  branches.emplace_back(std::move(predicate), std::move(if_true));
  branches.emplace_back(make_not(std::move(negated)), std::move(if_false));
  // Reached when the predicate is unknown, since its NOT is then unknown too and neither branch
  // matches.
  return make_case(std::move(branches), make_null());
}

ExprPtr boolean_text_and_comparison(ExprPtr node) {
  if (node->kind() == Kind::Cast) {
    auto& cast = node->as<Cast>();
    if (!std::holds_alternative<DataType::Text>(cast.to.v) || !is_boolean_valued(cast.this_.get())) return node;
    if (cast.this_->kind() == Kind::Boolean)
      return make_string_literal(cast.this_->as<BooleanLiteral>().value_ ? "true" : "false");
    return predicate_to_values(std::move(cast.this_), make_string_literal("true"), make_string_literal("false"));
  }
  if (is_function_named_any(*node, {"booleq", "boolne"}) && node->as<Function>().args.size() == 2) {
    auto& call = node->as<Function>();
    BinaryOp comparison;
    comparison.left = std::move(call.args[0]);
    comparison.right = std::move(call.args[1]);
    // The call node is dropped, so its trailing comments move to the comparison.
    comparison.trailing_comments = std::move(call.trailing_comments);
    return make_node(is_function_named(*node, "booleq") ? Kind::Eq : Kind::Neq, std::move(comparison));
  }
  return node;
}

}  // namespace trelvane::transpile
