// IS [NOT] TRUE / FALSE and comparisons with ANY or ALL of a list, which T-SQL lacks, as
// plain predicates over T-SQL's 1 and 0.
#include <utility>

#include "core/compound_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "dialects/tsql/tsql.h"

namespace trelvane::dialects::tsql {

using ast::ExprPtr;
using ast::Kind;

namespace {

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
  CaseBranches branches;
  branches.emplace_back(std::move(condition), number("0"));
  return make_binary(Kind::Eq, make_case(std::move(branches), number("1")), number("1"));
}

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

}  // namespace

ExprPtr rewrite_is_true_false(ast::IsTrueFalse test, bool value) {
  ExprPtr x = std::move(test.this_);
  if (is_predicate(*x)) {
    if (value) return test.not_ ? case_is_not(std::move(x)) : std::move(x);
    return test.not_ ? case_is_not(make_not(std::move(x))) : make_not(std::move(x));
  }
  if (!test.not_) return make_binary(Kind::Eq, std::move(x), number(value ? "1" : "0"));
  ExprPtr other = make_binary(Kind::Eq, copy_node(*x), number(value ? "0" : "1"));
  return make_binary(Kind::Or, std::move(other), is_null(std::move(x)));
}

ExprPtr rewrite_quantified_comparison(const ast::QuantifiedExpr& comparison, bool all) {
  if (!comparison.op || !comparison.subquery || !comparison.this_) return nullptr;
  auto elements = quantified_operand_elements(*comparison.subquery);
  if (!elements) return nullptr;
  if (elements->type)
    for (ExprPtr& element : elements->list)
      if (!is_cast_to(*element, *elements->type)) element = make_cast(std::move(element), *elements->type);
  if (elements->list.empty()) return make_binary(Kind::Eq, number("1"), number(all ? "1" : "0"));
  ast::QuantifiedOp op = *comparison.op;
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
  return make_paren(make_chain(all ? Kind::And : Kind::Or, std::move(tests)));
}

}  // namespace trelvane::dialects::tsql
