/*
 * Turns x op ANY or ALL over a written-out list into tests without an array. The operand is first
 * stripped of parentheses and array casts to reach its elements, which then become an IN list, a
 * chain of comparisons or a constant. An operand that yields no elements ends the rewrite, and the
 * caller gets its node back.
 */
#include "dialects/quantified_lists.h"

#include <optional>
#include <utility>
#include <vector>

#include "core/compound_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"

namespace trelvane::dialects {

using ast::ExprPtr;
using ast::Kind;

namespace {

// Indexed by the numeric value of QuantifiedOp, so the order must follow that enum.
constexpr Kind kComparisonOf[] = {Kind::Eq, Kind::Neq, Kind::Lt, Kind::Lte, Kind::Gt, Kind::Gte};

struct Elements {
  std::vector<ExprPtr> list;
  std::optional<ast::DataType> type;
};

std::optional<Elements> quantified_operand_elements(const ast::Expression& node) {
  const ast::Expression* e = &node;
  while (e->kind() == Kind::Paren && e->as<ast::Paren>().this_) e = e->as<ast::Paren>().this_.get();
  switch (e->kind()) {
    case Kind::Array:
      return Elements{e->as<ast::Array>().expressions, std::nullopt};
    case Kind::ArrayFunc:
      return Elements{e->as<ast::ArrayConstructor>().expressions, std::nullopt};
    case Kind::Tuple:
      return Elements{e->as<ast::Tuple>().expressions, std::nullopt};
    case Kind::Cast: case Kind::TryCast: case Kind::SafeCast: {
      const auto& cast = e->as<ast::Cast>();
      const auto* array = std::get_if<ast::DataType::Array>(&cast.to.v);
      if (!array || !cast.this_) return std::nullopt;
      auto inner = with_stack_growth([&] { return quantified_operand_elements(*cast.this_); });
      // A cast of the array becomes a cast of each element: CAST(ARRAY[1, 2] AS BIGINT[]) gives 1
      // and 2 with type BIGINT. In nested casts the outer type replaces the inner.
      if (inner) inner->type = *array->element_type;
      return inner;
    }
    default:
      return std::nullopt;
  }
}

bool is_cast_to(const ast::Expression& node, const ast::DataType& type) {
  return node.kind() == Kind::Cast && node.as<ast::Cast>().to == type;
}

ExprPtr list_tests(const ast::QuantifiedExpr& comparison, bool all) {
  if (!comparison.op || !comparison.subquery || !comparison.this_) return nullptr;
  auto elements = quantified_operand_elements(*comparison.subquery);
  if (!elements) return nullptr;
  if (elements->type)
    for (ExprPtr& element : elements->list)
      if (!is_cast_to(*element, *elements->type)) element = make_cast(std::move(element), *elements->type);
  // Over no elements ANY is false (1 = 0) and ALL is true (1 = 1), even when x is null.
  if (elements->list.empty()) return make_binary(Kind::Eq, make_number_text("1"), make_number_text(all ? "1" : "0"));
  ast::QuantifiedOp op = *comparison.op;
  // Only = ANY and <> ALL match IN and NOT IN; x <> ANY of 1, 2 becomes (x <> 1 OR x <> 2).
  if ((!all && op == ast::QuantifiedOp::Eq) || (all && op == ast::QuantifiedOp::Neq)) {
    ast::In in;
    in.this_ = copy_node(*comparison.this_);
    in.expressions = std::move(elements->list);
    in.not_ = all;
    return ast::make_node(Kind::In, std::move(in));
  }
  std::vector<ExprPtr> tests;
  for (ExprPtr& element : elements->list)
    tests.push_back(make_binary(kComparisonOf[static_cast<std::size_t>(op)], copy_node(*comparison.this_), std::move(element)));
  // The parentheses keep an OR chain whole beside a surrounding AND.
  return make_paren(make_chain(all ? Kind::And : Kind::Or, std::move(tests)));
}

}  // namespace

ExprPtr quantified_list_as_tests(ExprPtr node) {
  if (!node || (node->kind() != Kind::Any && node->kind() != Kind::All)) return node;
  ExprPtr tests = list_tests(node->as<ast::QuantifiedExpr>(), node->kind() == Kind::All);
  return tests ? std::move(tests) : std::move(node);
}

}  // namespace trelvane::dialects
