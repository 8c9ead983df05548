// Null placement of sort keys, window frames, XOR, comparisons with ANY of an array,
// parameter markers and the || operator.
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "normalization/functions/builders.h"
#include "normalization/operators/operator_builders.h"
#include "normalization/operators/operator_rules.h"

namespace trelvane::normalization::operators {

using namespace ast;
using D = DialectType;
using functions::fn;

namespace {

// Where a dialect puts NULLs for a key without NULLS FIRST/LAST: true when first.
bool default_nulls_first(D dialect, bool desc) {
  if (DialectSet{D::PostgreSQL, D::Snowflake, D::Redshift, D::Oracle}.contains(dialect)) return desc;
  if (DialectSet{D::DuckDB, D::Trino, D::Presto, D::ClickHouse, D::Athena, D::Drill, D::Dremio, D::Exasol,
                 D::DataFusion}
          .contains(dialect))
    return false;
  return !desc;
}

// Dropping an explicit NULLS clause that the target's default contradicts moves the NULLs:
// a strict call refuses, otherwise the nearest form is written.
Result<void> check_cleared_placement(const Ordered& key, const Ctx& context) {
  if (!context.strict || !key.nulls_first || *key.nulls_first == default_nulls_first(context.target, key.desc))
    return {};
  const std::string feature = std::string(*key.nulls_first ? "NULLS FIRST" : "NULLS LAST") + " on " +
                              (key.desc ? "a descending" : "an ascending") + " sort key";
  return std::unexpected(SqlError::unsupported(feature, dialect_name_string(context.target)));
}

Rewrite cleared(ExprPtr node, const Ctx& context) {
  auto& key = node->as<Ordered>();
  if (auto checked = check_cleared_placement(key, context); !checked) return std::unexpected(checked.error());
  key.nulls_first.reset();
  return node;
}

ExprPtr xor_of(const Expression& a, const Expression& b) {
  ExprPtr left = make_paren(make_binary(Kind::And, copy_node(a), make_paren(make_not(copy_node(b)))));
  ExprPtr right = make_paren(make_binary(Kind::And, make_paren(make_not(copy_node(a))), copy_node(b)));
  return make_binary(Kind::Or, std::move(left), std::move(right));
}

constexpr Kind kComparisonKinds[] = {Kind::Eq, Kind::Neq, Kind::Lt, Kind::Lte, Kind::Gt, Kind::Gte};

}  // namespace

Rewrite explicit_null_ordering(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::Ordered) return node;
  auto& key = node->as<Ordered>();
  const bool source_first = default_nulls_first(context.source, key.desc);
  if (context.target == D::Vertica || source_first != default_nulls_first(context.target, key.desc))
    key.nulls_first = source_first;
  return node;
}

Rewrite xor_expansion(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::Xor) return node;
  auto& x = node->as<Xor>();
  std::vector<ExprPtr> operands;
  if (x.this_) operands.push_back(std::move(x.this_));
  if (x.expression) operands.push_back(std::move(x.expression));
  for (ExprPtr& e : x.expressions) operands.push_back(std::move(e));
  if (context.target == D::Snowflake && operands.size() == 2)
    return fn("BOOLXOR", std::move(operands[0]), std::move(operands[1]));
  if (operands.empty()) return make_boolean(false);
  ExprPtr acc = std::move(operands[0]);
  for (std::size_t i = 1; i < operands.size(); ++i) acc = xor_of(*acc, *operands[i]);
  return acc;
}

// Only a named parameter has an @ form; a numbered one ($1) would be written as a bare "@".
Rewrite at_parameter_style(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::Parameter) return node;
  auto& p = node->as<Parameter>();
  if (!p.name || p.name->empty()) {
    if (context.strict)
      return std::unexpected(SqlError::unsupported("positional parameters", dialect_name_string(context.target)));
    return node;
  }
  p.style = ParameterStyle::At;
  return node;
}

Rewrite any_to_exists_lambda(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::Any || !node->as<QuantifiedExpr>().op) return node;
  auto& q = node->as<QuantifiedExpr>();
  LambdaExpr lambda;
  lambda.parameters.push_back(make_identifier("x"));
  lambda.body = make_binary(kComparisonKinds[static_cast<std::size_t>(*q.op)], std::move(q.this_),
                            make_node(Kind::Identifier, make_identifier("x")));
  return fn("EXISTS", std::move(q.subquery), make_node(Kind::Lambda, std::move(lambda)));
}

Rewrite drop_respect_nulls(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::WindowFunction) return node;
  Expression* call = node->as<WindowFunction>().this_.get();
  if (call && (call->kind() == Kind::FirstValue || call->kind() == Kind::LastValue) &&
      call->as<ValueFunc>().ignore_nulls == false)
    call->as<ValueFunc>().ignore_nulls.reset();
  return node;
}

Rewrite clear_nulls_first(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::Ordered) return node;
  return cleared(std::move(node), context);
}

Rewrite clear_window_nulls_first(ExprPtr node, const Ctx& context) {
  if (node->kind() == Kind::Ordered) return clear_nulls_first(std::move(node), context);
  if (node->kind() != Kind::WindowFunction) return node;
  auto& keys = node->as<WindowFunction>().over.order_by;
  for (const Ordered& key : keys)
    if (auto checked = check_cleared_placement(key, context); !checked) return std::unexpected(checked.error());
  for (Ordered& key : keys) key.nulls_first.reset();
  return node;
}

Rewrite concat_operator_to_function(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::Concat) return node;
  auto& c = node->as<BinaryOp>();
  return fn("CONCAT", make_cast(std::move(c.left), varchar_type()), make_cast(std::move(c.right), varchar_type()));
}

Rewrite concat_operands_to_text(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::Concat) return node;
  auto& c = node->as<BinaryOp>();
  c.left = cast_to_text_unless_string(std::move(c.left));
  c.right = cast_to_text_unless_string(std::move(c.right));
  return node;
}

Rewrite drop_window_frame(ExprPtr node, const Ctx&) {
  if (node->kind() == Kind::WindowFunction) node->as<WindowFunction>().over.frame.reset();
  return node;
}

Rewrite full_window_frame(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::WindowFunction) return node;
  WindowFrame frame;
  frame.kind = WindowFrameKind::Rows;
  frame.start.v = WindowFrameBound::UnboundedPreceding{};
  frame.end = WindowFrameBound{WindowFrameBound::UnboundedFollowing{}};
  node->as<WindowFunction>().over.frame = std::move(frame);
  return node;
}

}  // namespace trelvane::normalization::operators
