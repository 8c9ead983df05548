// Null placement of sort keys, window frames, XOR, comparisons with ANY of an array,
// parameter markers and the || operator.
#include <algorithm>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "generator/queries/query_rewrites.h"
#include "normalization/functions/builders.h"
#include "normalization/operators/operator_builders.h"
#include "normalization/operators/operator_rules.h"
#include "traversal/uncommented.h"

namespace trelvane::normalization::operators {

using namespace ast;
using D = DialectType;
using functions::fn;

bool default_nulls_first(D dialect, bool desc) {
  if (DialectSet{D::PostgreSQL, D::Snowflake, D::Redshift, D::Oracle}.contains(dialect)) return desc;
  if (DialectSet{D::DuckDB, D::Trino, D::Presto, D::ClickHouse, D::Athena, D::Drill, D::Dremio, D::Exasol,
                 D::DataFusion}
          .contains(dialect))
    return false;
  return !desc;
}

namespace {

std::string placement_feature(const Ordered& key) {
  return std::string(*key.nulls_first ? "NULLS FIRST" : "NULLS LAST") + " on " +
         (key.desc ? "a descending" : "an ascending") + " sort key";
}

bool restates_default(const Ordered& key, D target) {
  return !key.nulls_first || *key.nulls_first == default_nulls_first(target, key.desc);
}

// Dropping an explicit NULLS clause that the target's default contradicts moves the NULLs:
// noted, and refused when strict.
Result<void> check_cleared_placement(const Ordered& key, const Ctx& context) {
  if (restates_default(key, context.target)) return {};
  return note_unkept(context, placement_feature(key));
}

// The writers of these targets put a leading CASE key before a placement they cannot spell.
constexpr DialectSet kEmulatedPlacement{D::MySQL, D::TSQL, D::Fabric};

// A RANGE frame measured in offsets takes a single sort key, so no placement key can join it.
bool single_key_frame(const WindowFunction& w) {
  const auto& frame = w.over.frame;
  if (!frame || frame->kind != WindowFrameKind::Range) return false;
  auto offset = [](const WindowFrameBound& b) {
    return std::holds_alternative<WindowFrameBound::Preceding>(b.v) ||
           std::holds_alternative<WindowFrameBound::Following>(b.v);
  };
  return offset(frame->start) || (frame->end && offset(*frame->end));
}

template <class SetOperation>
std::pair<const Expression*, OrderBy*> set_operation_parts(Expression& node) {
  auto& s = node.as<SetOperation>();
  return {s.left.get(), s.order_by ? &*s.order_by : nullptr};
}

// The first branch and the ORDER BY of a UNION, INTERSECT or EXCEPT.
std::pair<const Expression*, OrderBy*> set_operation_order(Expression& node) {
  switch (node.kind()) {
    case Kind::Union: return set_operation_parts<Union>(node);
    case Kind::Intersect: return set_operation_parts<Intersect>(node);
    case Kind::Except: return set_operation_parts<Except>(node);
    default: return {nullptr, nullptr};
  }
}

bool positional_emulated_key(const Ordered& o, D target) {
  return kEmulatedPlacement.contains(target) && !restates_default(o, target) && o.this_ &&
         gen::position_number(*o.this_);
}

}  // namespace

bool set_operation_needs_named_keys(const Expression& set_operation, D target) {
  auto [left, order] = set_operation_order(const_cast<Expression&>(set_operation));
  return left && order &&
         std::ranges::any_of(order->expressions, [&](const Ordered& o) { return positional_emulated_key(o, target); });
}

Rewrite name_positional_sort_keys(ExprPtr node, const Ctx& context) {
  auto [left, order] = set_operation_order(*node);
  if (!left || !order) return node;
  for (Ordered& o : order->expressions) {
    if (!positional_emulated_key(o, context.target)) continue;
    const std::uint64_t n = *gen::position_number(*o.this_);
    if (n == 0) continue;
    if (auto name = gen::query_output_name(*left, n - 1)) {
      Column column;
      column.name = std::move(*name);
      o.this_ = make_node(Kind::Column, std::move(column));
    }
  }
  return node;
}

bool window_placement_needs_key(const WindowFunction& w, D target) {
  return std::ranges::any_of(w.over.order_by, [&](const Ordered& o) { return !restates_default(o, target); });
}

bool window_placement_unwritable(const WindowFunction& w, D target) {
  return single_key_frame(w) && window_placement_needs_key(w, target);
}

void place_nulls_with_keys(std::vector<Ordered>& items, D target) {
  std::vector<Ordered> rebuilt;
  rebuilt.reserve(items.size());
  for (Ordered& item : items) {
    if (!restates_default(item, target) && item.this_) {
      Ordered key;
      // The key it sorts after keeps the comments; this one repeats it without them.
      key.this_ = functions::case_when(functions::is_null(traversal::uncommented_copy(*item.this_)), functions::num(1),
                                      functions::num(0));
      key.desc = *item.nulls_first;
      rebuilt.push_back(std::move(key));
    }
    item.nulls_first.reset();
    rebuilt.push_back(std::move(item));
  }
  items = std::move(rebuilt);
}

namespace {

Rewrite cleared(ExprPtr node, const Ctx& context) {
  auto& key = node->as<Ordered>();
  if (auto checked = check_cleared_placement(key, context); !checked) return std::unexpected(checked.error());
  key.nulls_first.reset();
  return node;
}

// NOT over an earlier XOR's OR needs the OR in parentheses, or NOT negates its first half.
ExprPtr negated(const Expression& e) { return make_paren(make_not(parenthesize_compound(copy_node(e)))); }
ExprPtr xor_of(const Expression& a, const Expression& b) {
  ExprPtr left = make_paren(make_binary(Kind::And, copy_node(a), negated(b)));
  ExprPtr right = make_paren(make_binary(Kind::And, negated(a), copy_node(b)));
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

// RESPECT NULLS is the default the target reads without the words it lacks.
Rewrite drop_respect_nulls(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::WindowFunction) return node;
  if (std::optional<bool>* treatment = window_null_treatment(node->as<WindowFunction>().this_.get());
      treatment && *treatment == false)
    treatment->reset();
  return node;
}

// A placement the target's writer emulates stays for it; one that only restates the default goes.
Rewrite clear_nulls_first(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::Ordered) return node;
  if (kEmulatedPlacement.contains(context.target) && !restates_default(node->as<Ordered>(), context.target))
    return node;
  return cleared(std::move(node), context);
}

// The window's own ORDER BY takes no NULLS clause: a placement the default contradicts becomes
// a leading CASE key, unless the frame allows one key only.
Rewrite clear_window_nulls_first(ExprPtr node, const Ctx& context) {
  if (node->kind() == Kind::Ordered) return cleared(std::move(node), context);
  if (node->kind() != Kind::WindowFunction) return node;
  auto& w = node->as<WindowFunction>();
  if (!single_key_frame(w)) {
    place_nulls_with_keys(w.over.order_by, context.target);
    return node;
  }
  for (const Ordered& key : w.over.order_by)
    if (auto checked = check_cleared_placement(key, context); !checked) return std::unexpected(checked.error());
  for (Ordered& key : w.over.order_by) key.nulls_first.reset();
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
