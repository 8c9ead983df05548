/*
 * Rewrites conditions in place until each is a predicate, for dialects without boolean values.
 * ensure_booleans_in_query hands the walker three things that must agree: the kinds that hold
 * conditions, a read-only test whether such a node has anything to change, and the repair itself.
 * ensure_boolean_condition rewrites one expression, and needs_repair repeats its case analysis
 * without touching the tree. A condition already repaired comes through both as it is, so a second
 * run changes nothing.
 */
#include "transforms/boolean_conditions.h"

#include <algorithm>
#include <string_view>

#include "core/compound_builders.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "traversal/rewrite_walk.h"
#include "transforms/statement_passes.h"

namespace trelvane::transforms {
namespace {

using namespace ast;

// Boolean literals are absent, so is_boolean_predicate answers false for TRUE. A kind added here
// is kept as it stands in a condition instead of being compared with 0.
constexpr KindSet kPredicateKinds{
    Kind::And,      Kind::Or,         Kind::Eq,          Kind::Neq,    Kind::Lt,     Kind::Lte,      Kind::Gt,
    Kind::Gte,      Kind::Like,       Kind::ILike,       Kind::Not,    Kind::In,     Kind::Between,  Kind::IsNull,
    Kind::IsTrue,   Kind::IsFalse,    Kind::Is,          Kind::Exists, Kind::RegexpLike, Kind::RegexpILike, Kind::StartsWith,
    Kind::NullSafeEq, Kind::NullSafeNeq, Kind::Glob,     Kind::SimilarTo, Kind::Any, Kind::All,      Kind::EqualNull,
    Kind::IsJson,
};

// Calls read by name that are conditions themselves (Oracle's condition functions).
constexpr std::string_view kConditionCalls[] = {"JSON_EXISTS", "JSON_TEXTCONTAINS", "LNNVL", "XMLEXISTS"};

}  // namespace

bool is_condition_call(const Expression& node) noexcept {
  if (node.kind() != Kind::Function) return false;
  const std::string_view name = node.as<Function>().name;
  return std::ranges::any_of(kConditionCalls, [&](std::string_view call) { return ascii_iequals(name, call); });
}

const KindSet& predicate_kinds() noexcept { return kPredicateKinds; }

namespace {

ExprPtr one_compared(Kind kind) { return make_paren(make_binary(kind, make_number_literal(1), make_number_literal(1))); }

void repair(ExprPtr& slot) {
  // An absent clause or ON is an empty slot and stays empty; ensure_boolean_condition itself needs
  // a node to read.
  if (slot) slot = ensure_boolean_condition(std::move(slot));
}

// Each query part's own conditions; the walk that calls it reaches the nested ones.
ExprPtr repair_conditions(ExprPtr node) {
  switch (node->kind()) {
    case Kind::Select: {
      auto& s = node->as<Select>();
      // PREWHERE holds its expression directly, while WHERE, HAVING and QUALIFY wrap theirs in a
      // record that must be tested before this_ is read.
      repair(s.prewhere);
      if (s.where_clause) repair(s.where_clause->this_);
      if (s.having) repair(s.having->this_);
      if (s.qualify) repair(s.qualify->this_);
      ensure_booleans_in_joins(s.joins);
      break;
    }
    case Kind::JoinedTable: ensure_booleans_in_joins(node->as<JoinedTable>().joins); break;
    case Kind::Update: {
      auto& u = node->as<Update>();
      if (u.where_clause) repair(u.where_clause->this_);
      ensure_booleans_in_joins(u.table_joins);
      ensure_booleans_in_joins(u.from_joins);
      break;
    }
    case Kind::Delete: {
      auto& d = node->as<Delete>();
      if (d.where_clause) repair(d.where_clause->this_);
      ensure_booleans_in_joins(d.joins);
      break;
    }
    case Kind::Case: {
      auto& c = node->as<Case>();
      ensure_booleans_in_case_pairs(c.whens, static_cast<bool>(c.operand));
      break;
    }
    default: break;
  }
  // Only slots below the node were changed. The node keeps its kind, on which
  // ensure_booleans_in_query relies when it unwraps the walker's result.
  return node;
}

// A condition that `ensure_boolean_condition` would change.
bool needs_repair(const Expression* e) {
  if (!e) return false;
  // The cases mirror ensure_boolean_condition and must change along with it: a repair missing here
  // would leave its condition as it was. For a AND b = 1 the left column is no predicate, so the
  // answer is true without a look at the right side.
  return with_stack_growth([&] {
    switch (e->kind()) {
      case Kind::And:
      case Kind::Or: return needs_repair(e->as<BinaryOp>().left.get()) || needs_repair(e->as<BinaryOp>().right.get());
      case Kind::Not: return needs_repair(e->as<UnaryOp>().this_.get());
      case Kind::Paren: return needs_repair(e->as<Paren>().this_.get());
      case Kind::Annotated: return needs_repair(e->as<Annotated>().this_.get());
      case Kind::Boolean: return true;
      default: return !is_boolean_predicate(*e);
    }
  });
}

bool joins_need_repair(const std::vector<Join>& joins) {
  for (const Join& j : joins)
    if (needs_repair(j.on.get()) || needs_repair(j.match_condition.get())) return true;
  return false;
}

// A query part with a condition to repair.
bool holds_condition_to_repair(const Expression& node) {
  switch (node.kind()) {
    case Kind::Select: {
      const auto& s = node.as<Select>();
      return needs_repair(s.prewhere.get()) || (s.where_clause && needs_repair(s.where_clause->this_.get())) ||
             (s.having && needs_repair(s.having->this_.get())) || (s.qualify && needs_repair(s.qualify->this_.get())) ||
             joins_need_repair(s.joins);
    }
    case Kind::JoinedTable: return joins_need_repair(node.as<JoinedTable>().joins);
    case Kind::Update: {
      const auto& u = node.as<Update>();
      return (u.where_clause && needs_repair(u.where_clause->this_.get())) || joins_need_repair(u.table_joins) ||
             joins_need_repair(u.from_joins);
    }
    case Kind::Delete: {
      const auto& d = node.as<Delete>();
      return (d.where_clause && needs_repair(d.where_clause->this_.get())) || joins_need_repair(d.joins);
    }
    case Kind::Case: {
      const auto& c = node.as<Case>();
      if (c.operand) return false;
      for (const auto& pair : c.whens)
        if (needs_repair(std::get<0>(pair).get())) return true;
      return false;
    }
    default: return false;
  }
}

}  // namespace

bool is_boolean_predicate(const Expression& node) noexcept {
  // ((a = 1)) is judged by its = node and gives true, while (TRUE) and (a) give false.
  const Expression* inner = without_parens_and_comments(&node);
  return inner && (kPredicateKinds.contains(inner->kind()) || is_condition_call(*inner));
}

ExprPtr ensure_boolean_condition(ExprPtr expression) {
  // The recursion goes as deep as the condition nests, and a long AND chain can nest once per
  // term, hence the stack growth.
  return with_stack_growth([&]() -> ExprPtr {
    switch (expression->kind()) {
      case Kind::And:
      case Kind::Or: {
        auto& op = expression->as<BinaryOp>();
        op.left = ensure_boolean_condition(std::move(op.left));
        op.right = ensure_boolean_condition(std::move(op.right));
        // The lambda captures expression by reference, so a plain return would not move it; the
        // std::move is needed.
        return std::move(expression);
      }
      case Kind::Not: repair(expression->as<UnaryOp>().this_); return std::move(expression);
      case Kind::Paren: repair(expression->as<Paren>().this_); return std::move(expression);
      case Kind::Annotated: repair(expression->as<Annotated>().this_); return std::move(expression);
      case Kind::Boolean:
        return expression->as<BooleanLiteral>().value_ ? one_compared(Kind::Eq)
                                                        : make_paren(make_binary(Kind::Eq, make_number_literal(1),
                                                                                 make_number_literal(0)));
      default:
        // The operands of a comparison are values, not conditions, so a predicate is kept without
        // looking inside it.
        if (is_boolean_predicate(*expression)) return std::move(expression);
        // A bare column flag becomes flag <> 0. For a NULL flag this is still unknown, so WHERE
        // drops the row as before.
        return make_binary(Kind::Neq, std::move(expression), make_number_literal(0));
    }
  });
}

ExprPtr ensure_booleans_in_query(ExprPtr tree) {
  // These kinds must match the cases of both holds_condition_to_repair and repair_conditions; a
  // kind added to one alone would not be repaired.
  constexpr KindSet kConditionHolders{Kind::Select, Kind::JoinedTable, Kind::Update, Kind::Delete, Kind::Case};
  Result<ExprPtr> result = traversal::walk_if(std::move(tree), kConditionHolders, holds_condition_to_repair, repair_conditions);
  // The repair cannot fail; only the walker's kind checks could, and it keeps every kind.
  return std::move(*result);
}

void ensure_booleans_in_joins(std::vector<Join>& joins) {
  for (Join& join : joins) {
    repair(join.on);
    repair(join.match_condition);
  }
}

void ensure_booleans_in_case_pairs(std::vector<std::tuple<ExprPtr, ExprPtr>>& pairs, bool has_operand) {
  // In CASE x WHEN 1 THEN ... the 1 is compared with x; turning it into 1 <> 0 would change the
  // test.
  if (has_operand) return;
  for (auto& pair : pairs) repair(std::get<0>(pair));
}

Result<ExprPtr> ensure_bools(ExprPtr statement) { return ensure_booleans_in_query(std::move(statement)); }

}  // namespace trelvane::transforms
