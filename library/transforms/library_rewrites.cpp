/*
 * Matches expressions with a SELECT's projections, by equal nodes or by output name, so that a
 * clause can be evaluated one query further out and still reach the same value. Name matches go
 * through projection_output_name and names_equal; ordering is then rebuilt by
 * move_ordering_outside and grouped expressions by replace_with_grouped_column. Smaller helpers
 * detect aggregates and windows, build date casts, resolve ordinals and pick out a FLATTEN input.
 * No state is kept between calls: results go into the return value or the caller's arguments.
 */
#include "transforms/library_rewrites.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "parser/functions/function_registry.h"
#include "traversal/rewrite_walk.h"
#include "transpile/shared_predicates.h"

namespace trelvane::transforms {
namespace {

using namespace ast;

// The name a node refers to as an output column: an identifier, or an unqualified column.
std::optional<Identifier> referenced_name(const Expression& node) {
  if (node.kind() == Kind::Identifier) return node.as<Identifier>();
  // A qualified column gives no name here, so t.a can match a projection or key only as an equal
  // node.
  if (node.kind() == Kind::Column && !node.as<Column>().table) return node.as<Column>().name;
  return std::nullopt;
}

std::optional<Identifier> grouped_name(const GroupedColumns& grouped, const Expression& node) {
  const auto reference = referenced_name(node);
  // Expressions and names are parallel lists; the shorter one bounds the loop, so an expression
  // without a name is never looked up.
  const std::size_t projections = std::min(grouped.projections.size(), grouped.names.size());
  for (std::size_t i = 0; i < projections; ++i) {
    const Expression& projection = *grouped.projections[i];
    const Expression& value = projection.kind() == Kind::Alias ? *projection.as<Alias>().this_ : projection;
    // Both tests run on one projection before the next is tried, so the earliest match of either
    // sort wins, and projections win over keys.
    if (node == value) return grouped.names[i];
    if (reference)
      if (auto output = projection_output_name(projection); output && names_equal(*reference, *output))
        return grouped.names[i];
  }
  const std::size_t keys = std::min(grouped.keys.size(), grouped.key_names.size());
  for (std::size_t j = 0; j < keys; ++j)
    if (node == *grouped.keys[j]) return grouped.key_names[j];
  return std::nullopt;
}

ExprPtr column_named(const Identifier& name) {
  Column column;
  column.name = name;
  return make_node(Kind::Column, std::move(column));
}

bool is_aggregate_or_window(const Expression& node) {
  if (node.kind() == Kind::WindowFunction || node.kind() == Kind::Window) return true;
  if (transpile::is_aggregate_function(node)) return true;
  // Calls kept as generic Function nodes are recognised by their registered name, in any letter
  // case.
  return node.kind() == Kind::Function &&
         parser::is_aggregate_function_name(node.as<Function>().name, parser::NameCase::AnyAscii);
}

}  // namespace

bool names_equal(const Identifier& a, const Identifier& b) {
  // One quoted side is enough to make case count: "Total" and total differ, while Total and TOTAL
  // without quotes are equal.
  if (a.quoted || b.quoted) return a.name == b.name;
  return ascii_iequals(a.name, b.name);
}

std::optional<ExprPtr> order_term_over_outputs(const std::vector<ExprPtr>& projections, const Expression& term) {
  // An ordinal is kept as a number, which holds only while the projections keep their positions.
  if (term.kind() == Kind::Literal && std::holds_alternative<Literal::Number>(term.as<Literal>().v))
    return copy_node(term);
  const Identifier* column_name = term.kind() == Kind::Column ? &term.as<Column>().name : nullptr;
  for (const ExprPtr& projection : projections) {
    const auto output = projection_output_name(*projection);
    if (!output) continue;
    const Expression& value = projection->kind() == Kind::Alias ? *projection->as<Alias>().this_ : *projection;
    if (term == value || (column_name && names_equal(*column_name, *output))) return column_named(*output);
  }
  return std::nullopt;
}

// With SELECT a AS x ... ORDER BY a, b, the inner query becomes SELECT a AS x, b AS _o0 and the
// outer one sorts by x, _o0. The outer query's own limit, offset and fetch are overwritten, even
// when there is no ORDER BY.
void move_ordering_outside(Select& inner, Select& outer) {
  outer.limit = std::exchange(inner.limit, std::nullopt);
  outer.offset = std::exchange(inner.offset, std::nullopt);
  outer.fetch = std::exchange(inner.fetch, std::nullopt);
  if (!inner.order_by) return;
  OrderBy order = std::move(*inner.order_by);
  inner.order_by = std::nullopt;
  // Taken before hidden columns are added, so terms are matched with the original outputs only.
  const std::vector<ExprPtr> outputs = inner.expressions;
  std::size_t hidden = 0;
  for (Ordered& term : order.expressions) {
    if (auto output = order_term_over_outputs(outputs, *term.this_)) {
      term.this_ = std::move(*output);
      continue;
    }
    std::string name = "_o" + std::to_string(hidden++);
    // Appending at the end leaves earlier positions unchanged, so ordinal terms still point at
    // their columns.
    inner.expressions.push_back(make_alias(std::move(term.this_), name));
    term.this_ = make_column(std::move(name));
  }
  outer.order_by = std::move(order);
}

bool holds_aggregate_or_window(const Expression& node) { return traversal::any_node(node, is_aggregate_or_window); }

ExprPtr cast_to_date_value(const Expression& e) {
  // The literal's text is cast as a string, so DATE '2024-01-31' becomes CAST('2024-01-31' AS
  // DATE).
  if (is_literal_of<Literal::Date>(e))
    return make_cast(make_string_literal(std::get<Literal::Date>(e.as<Literal>().v).value), DataType{DataType::Date{}});
  if (e.kind() == Kind::Cast && std::holds_alternative<DataType::Date>(e.as<Cast>().to.v)) return copy_node(e);
  return make_cast(copy_node(e), DataType{DataType::Date{}});
}

// The result points into the projections and is valid only as long as they are. With three
// projections, +2 gives the second one's value without its alias, while 0, 4 and 2.0 give null.
const Expression* ordinal_projection(const Expression& e, const std::vector<ExprPtr>& projections) {
  if (e.kind() != Kind::Literal) return nullptr;
  const auto* number = std::get_if<Literal::Number>(&e.as<Literal>().v);
  if (!number) return nullptr;
  std::string_view text = number->value;
  if (text.starts_with('+')) text.remove_prefix(1);
  std::uint64_t position = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), position);
  // Trailing characters, a minus sign and a number too large for 64 bits are all rejected here.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return nullptr;
  if (position < 1 || position > projections.size()) return nullptr;
  const Expression& projection = *projections[position - 1];
  return projection.kind() == Kind::Alias ? projection.as<Alias>().this_.get() : &projection;
}

std::optional<Identifier> projection_output_name(const Expression& projection) {
  if (projection.kind() == Kind::Alias) return projection.as<Alias>().alias;
  if (projection.kind() == Kind::Column) return projection.as<Column>().name;
  return std::nullopt;
}

ExprPtr replace_with_grouped_column(const GroupedColumns& grouped, ExprPtr node) {
  auto name = grouped_name(grouped, *node);
  // A node that matches nothing goes back unchanged, so this can be applied to every node of a
  // tree.
  if (!name) return node;
  Column column;
  column.name = std::move(*name);
  column.table = grouped.qualifier;
  return make_node(Kind::Column, std::move(column));
}

ExprPtr record_flatten_input(std::optional<ExprPtr>& first_input, ExprPtr node) {
  if (node->kind() != Kind::Lateral) return node;
  const Expression* call = node->as<Lateral>().this_.get();
  if (!call || !is_function_named(*call, "flatten")) return node;
  const auto& args = call->as<Function>().args;
  const Expression* input = nullptr;
  for (const ExprPtr& arg : args)
    if (arg->kind() == Kind::NamedArgument && ascii_iequals(arg->as<NamedArgument>().name.name, "input")) {
      input = arg->as<NamedArgument>().value_.get();
      break;
    }
  // A named input wins wherever it stands among the arguments; otherwise the first argument is
  // taken.
  if (!input && !args.empty()) input = args.front().get();
  // Later calls leave a recorded input alone, so the first FLATTEN visited decides.
  if (input && !first_input) first_input = copy_node(*input);
  return node;
}

}  // namespace trelvane::transforms
