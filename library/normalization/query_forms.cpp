#include "normalization/query_forms.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/compound_builders.h"
#include "core/node_shapes.h"
#include "dialects/transform_notes.h"

namespace trelvane::normalization {
namespace {

using namespace ast;
using D = DialectType;

constexpr DialectSet kAnyOverArrayTargets{D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave};

// The values of a written-out tuple or array on the right of IN; null for any other operand.
std::vector<ExprPtr>* written_out_values(Expression& operand) {
  switch (operand.kind()) {
    case Kind::Array: return &operand.as<Array>().expressions;
    case Kind::ArrayFunc: return &operand.as<ArrayConstructor>().expressions;
    case Kind::Function:
      return is_function_named(operand, "ARRAY") ? &operand.as<Function>().args : nullptr;
    default: return nullptr;
  }
}

}  // namespace

bool index_hints_dropped(ExprPtr& node, const NormalizationContext&) {
  auto& hints = node->as<TableRef>().hints;
  const auto is_index_hint = [](const ExprPtr& hint) { return hint && hint->kind() == Kind::IndexTableHint; };
  if (std::ranges::none_of(hints, is_index_hint)) return false;
  erase_if(hints, is_index_hint);
  return false;
}

bool clickhouse_in_forms(ExprPtr& node, const NormalizationContext&) {
  auto& in = node->as<In>();
  in.global = false;
  if (in.is_field && in.expressions.size() == 1 && in.expressions.front() &&
      is_function_named(*in.expressions.front(), "TUPLE") && !in.expressions.front()->as<Function>().args.empty()) {
    std::vector<ExprPtr> values = std::move(in.expressions.front()->as<Function>().args);
    in.expressions = std::move(values);
    in.is_field = false;
  }
  return false;
}

bool in_over_an_array(ExprPtr& node, const NormalizationContext& context) {
  auto& in = node->as<In>();
  if (!in.is_field || in.expressions.size() != 1 || !in.expressions.front()) return false;
  Expression& operand = *in.expressions.front();
  // The writer gives a tuple or a parenthesized operand as the list it reads back as.
  if (operand.kind() == Kind::Tuple || operand.kind() == Kind::Paren) return false;
  // DuckDB reads the others' value after IN as a list to look in, ClickHouse's as a table;
  // ClickHouse's writer gives a written-out array as its list.
  const bool clickhouse_source = context.source == D::ClickHouse;
  if (context.target == D::DuckDB && !clickhouse_source) return false;
  std::vector<ExprPtr>* values = written_out_values(operand);
  if (context.target == D::ClickHouse && values) return false;
  if (values && !values->empty()) {
    std::vector<ExprPtr> list = std::move(*values);
    in.expressions = std::move(list);
    in.is_field = false;
    return false;
  }
  if (!clickhouse_source && context.target == D::BigQuery) {
    in.unnest = std::move(in.expressions.front());
    in.expressions.clear();
    in.is_field = false;
    return false;
  }
  if (!clickhouse_source && kAnyOverArrayTargets.contains(context.target)) {
    QuantifiedExpr any;
    any.this_ = std::move(in.this_);
    any.subquery = std::move(in.expressions.front());
    any.op = QuantifiedOp::Eq;
    ExprPtr test = make_node(Kind::Any, std::move(any));
    node = in.not_ ? make_not(std::move(test)) : std::move(test);
    return true;
  }
  dialects::note_unsupported(clickhouse_source ? "ClickHouse's IN of a value without parentheses"
                                                             : "IN over an array value");
  return false;
}

bool prewhere_into_where(ExprPtr& node, const NormalizationContext&) {
  auto& select = node->as<Select>();
  if (!select.prewhere) return false;
  ExprPtr prewhere = std::move(select.prewhere);
  if (select.where_clause && select.where_clause->this_)
    select.where_clause->this_ = make_binary(Kind::And, std::move(prewhere), std::move(select.where_clause->this_));
  else
    select.where_clause = Where{std::move(prewhere)};
  return false;
}

}  // namespace trelvane::normalization
