// The output columns of a query, in order, without tracing them: named, unnamed and
// wildcard entries with their 0-based ordinals, as far as stars let them be known.
#include <algorithm>

#include "lineage/context.h"
#include "semantic/output_names.h"

namespace trelvane::lineage {

using K = ast::Kind;

// Stops at the first node that is not Annotated, or at an Annotated that wraps nothing, which is
// then returned itself.
const ast::Expression& through_annotations(const ast::Expression& node) {
  const ast::Expression* current = &node;
  while (current->kind() == K::Annotated && current->as<ast::Annotated>().this_)
    current = current->as<ast::Annotated>().this_.get();
  return *current;
}

// Looks at the outer node alone: `a + b AS c` gives c, while a bare `a + b` gives none and becomes
// an Unnamed entry in list_projection_outputs.
std::optional<std::string> projection_output_name(const ast::Expression& projection) {
  const ast::Expression& node = unannotated(projection);
  switch (node.kind()) {
    case K::Identifier: return std::string(node.as<ast::Identifier>().name);
    case K::Column: return std::string(node.as<ast::Column>().name.name);
    case K::Alias: return std::string(node.as<ast::Alias>().alias.name);
    case K::Star: return "*";
    default: return std::nullopt;
  }
}

// Reads the flag from the same identifier that projection_output_name takes the name from; the two
// must stay in step.
bool projection_output_quoted(const ast::Expression& projection) {
  const ast::Expression& node = unannotated(projection);
  switch (node.kind()) {
    case K::Identifier: return node.as<ast::Identifier>().quoted;
    case K::Column: return node.as<ast::Column>().name.quoted;
    case K::Alias: return node.as<ast::Alias>().alias.quoted;
    default: return false;
  }
}

// Ordinals are known up to and including the first star. `SELECT a, t.*, b` gives a at ordinal 0,
// a wildcard at ordinal 1 and b without an ordinal, their projection indexes being 0, 1 and 2.
std::vector<OutputColumn> list_projection_outputs(const ast::Select& select) {
  std::vector<OutputColumn> out;
  out.reserve(select.expressions.size());
  std::uint64_t ordinal = 0;
  bool known = true;
  auto add = [&](const ast::Expression* named, std::size_t projection) {
    std::optional<std::string> name = named ? projection_output_name(*named) : std::nullopt;
    const auto kind = name ? OutputColumn::Kind::Named : OutputColumn::Kind::Unnamed;
    out.push_back({kind, std::move(name), known ? std::optional(ordinal) : std::nullopt, projection,
                   named && projection_output_quoted(*named)});
    if (known) ++ordinal;
  };
  for (std::size_t i = 0; i < select.expressions.size(); ++i) {
    // An empty slot takes no ordinal, but the projection index still counts it.
    if (!select.expressions[i]) continue;
    const ast::Expression& node = unannotated(*select.expressions[i]);
    if (is_star_projection(node)) {
      const auto& table = node.kind() == K::Star ? node.as<ast::Star>().table : node.as<ast::Column>().table;
      // A wildcard carries the star's qualifier as its name, or none for a bare star; its ordinal
      // is where the star's first column would land.
      out.push_back({OutputColumn::Kind::Wildcard, table ? std::optional(std::string(table->name)) : std::nullopt,
                     known ? std::optional(ordinal) : std::nullopt, i});
      known = false;
      continue;
    }
    // One projection with several output names gives an entry per name, each with its own ordinal
    // and all with the same projection index. With an empty name list it falls through to a single
    // unnamed output.
    if (node.kind() == K::Aliases && !node.as<ast::Aliases>().expressions.empty()) {
      for (const ast::ExprPtr& name : node.as<ast::Aliases>().expressions) add(name.get(), i);
      continue;
    }
    add(&node, i);
  }
  return out;
}

bool has_wildcard(const std::vector<OutputColumn>& outputs) {
  return std::any_of(outputs.begin(), outputs.end(),
                     [](const OutputColumn& c) { return c.kind == OutputColumn::Kind::Wildcard; });
}

const ast::Select* leftmost_select(const ast::Expression& query) {
  const ast::Expression* node = &query;
  while (node) {
    switch (node->kind()) {
      case K::Select: return &node->as<ast::Select>();
      case K::Subquery: node = node->as<ast::Subquery>().this_.get(); break;
      case K::Cte: node = node->as<ast::Cte>().this_.get(); break;
      case K::Paren: node = node->as<ast::Paren>().this_.get(); break;
      case K::Union:
      case K::Intersect:
      // The left operand is followed because a set operation matched by position takes its output
      // names from there.
      case K::Except: node = semantic::visit_set_operation(*node, [](const auto& op) { return op.left.get(); }); break;
      default: return nullptr;
    }
  }
  return nullptr;
}

Result<OutputColumnList> list_output_columns(const ast::Expression& prepared, DialectType dialect) {
  // Operations that match columns by name must be settled first: their outputs are not simply
  // those of the leftmost SELECT, and operands that cannot be aligned make the whole call fail.
  auto alignment = semantic::set_operation_name_alignment(prepared, dialect);
  if (const auto* error = std::get_if<semantic::NameAlignedSetOpError>(&alignment))
    return std::unexpected(ErrorHandle(SqlError::invalid_input(semantic::format_set_op_alignment_error(*error))));
  OutputColumnList list;
  if (const auto* aligned = std::get_if<std::vector<semantic::AlignedOutputColumn>>(&alignment)) {
    for (std::size_t i = 0; i < aligned->size(); ++i)
      list.columns.push_back(
          {OutputColumn::Kind::Named, std::string((*aligned)[i].name.name), i, 0, (*aligned)[i].name.quoted});
    return list;
  }
  const ast::Select* select = leftmost_select(prepared);
  if (!select)
    return std::unexpected(ErrorHandle(SqlError::invalid_input("output_columns requires a SELECT or set-operation query")));
  list.columns = list_projection_outputs(*select);
  // A single wildcard makes the list incomplete, since the number of columns behind it is unknown
  // and later positions shift with it.
  list.ordinal_complete = !has_wildcard(list.columns);
  return list;
}

}  // namespace trelvane::lineage
