#include "transforms/library_rewrites.h"

#include <algorithm>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"

namespace trelvane::transforms {
namespace {

using namespace ast;

bool names_equal(const Identifier& a, const Identifier& b) {
  if (a.quoted || b.quoted) return a.name == b.name;
  return ascii_iequals(a.name, b.name);
}

// The name a node refers to as an output column: an identifier, or an unqualified column.
std::optional<Identifier> referenced_name(const Expression& node) {
  if (node.kind() == Kind::Identifier) return node.as<Identifier>();
  if (node.kind() == Kind::Column && !node.as<Column>().table) return node.as<Column>().name;
  return std::nullopt;
}

std::optional<Identifier> grouped_name(const GroupedColumns& grouped, const Expression& node) {
  const auto reference = referenced_name(node);
  const std::size_t projections = std::min(grouped.projections.size(), grouped.names.size());
  for (std::size_t i = 0; i < projections; ++i) {
    const Expression& projection = *grouped.projections[i];
    const Expression& value = projection.kind() == Kind::Alias ? *projection.as<Alias>().this_ : projection;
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

}  // namespace

ExprPtr cast_to_date_value(const Expression& e) {
  if (is_literal_of<Literal::Date>(e))
    return make_cast(make_string_literal(std::get<Literal::Date>(e.as<Literal>().v).value), DataType{DataType::Date{}});
  if (e.kind() == Kind::Cast && std::holds_alternative<DataType::Date>(e.as<Cast>().to.v)) return copy_node(e);
  return make_cast(copy_node(e), DataType{DataType::Date{}});
}

std::optional<Identifier> projection_output_name(const Expression& projection) {
  if (projection.kind() == Kind::Alias) return projection.as<Alias>().alias;
  if (projection.kind() == Kind::Column) return projection.as<Column>().name;
  return std::nullopt;
}

ExprPtr replace_with_grouped_column(const GroupedColumns& grouped, ExprPtr node) {
  auto name = grouped_name(grouped, *node);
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
  if (!input && !args.empty()) input = args.front().get();
  if (input && !first_input) first_input = copy_node(*input);
  return node;
}

}  // namespace trelvane::transforms
