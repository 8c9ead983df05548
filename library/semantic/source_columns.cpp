/*
 * Works out which columns a FROM item, CTE or other source offers to the query that reads it, each
 * with its name, a quoted flag and, where one is known, a pointer to the expression behind it.
 * compute_source_columns picks which description of a source to use, compute_node_columns
 * dispatches on the node kind, and the routines for queries, set operations, VALUES and pivots
 * call one another for nested nodes. Errors arise only in set_operation_source_columns; on the
 * other paths columns that can't be worked out give an empty list. The origin pointers lead into
 * the syntax tree, so the tree must outlive the lists and stay unchanged.
 */
#include "semantic/source_columns.h"

#include <algorithm>

#include "core/stack_growth.h"
#include "core/text_case.h"
#include "dialects/dialect.h"
#include "generator/core/generate_entries.h"
#include "semantic/names.h"
#include "semantic/output_names.h"

namespace trelvane::semantic {
namespace {

using K = ast::Kind;

bool is_set_operation(K kind) { return kind == K::Union || kind == K::Intersect || kind == K::Except; }

// Call this only after is_set_operation holds: visit_set_operation treats each kind other than
// INTERSECT and EXCEPT as a UNION. The result is null when the left operand is missing.
const ast::Expression* set_operation_left(const ast::Expression& node) {
  return visit_set_operation(node, [](const auto& op) { return op.left.get(); });
}

// These columns come from a written name list alone, so they have no origin; a caller that knows
// the matching expressions fills it in afterwards.
SourceColumns named(const std::vector<ast::Identifier>& identifiers) {
  SourceColumns columns;
  columns.reserve(identifiers.size());
  for (const ast::Identifier& id : identifiers) columns.push_back({id.name, nullptr, id.quoted});
  return columns;
}

SourceColumns from_outputs(OutputColumns outputs) {
  SourceColumns columns;
  columns.reserve(outputs.size());
  for (OutputColumn& output : outputs)
    columns.push_back({std::move(output.name.name), output.origin, output.name.quoted});
  return columns;
}

SourceColumns from_aligned(std::vector<AlignedOutputColumn> aligned) {
  SourceColumns columns;
  columns.reserve(aligned.size());
  for (AlignedOutputColumn& column : aligned)
    columns.push_back({std::move(column.name.name), column.origin, column.name.quoted});
  return columns;
}

// A star stands for columns that were not expanded, so a list holding one is incomplete. The pivot
// functions then give up, as they can't tell which names the star would contribute.
bool is_open(const SourceColumns& columns) {
  return std::any_of(columns.begin(), columns.end(), [](const SourceColumn& c) { return c.name == "*"; });
}

// The input names a PIVOT or UNPIVOT keeps: those whose column form is not consumed.
SourceColumns kept_inputs(SourceColumns input, const TextSet& consumed, DialectType dialect) {
  // The set holds normalized names, so each input name must be normalized the same way before the
  // lookup; comparing the raw spelling could keep a column that the pivot uses up. The columns
  // that stay keep their own spelling and order.
  std::erase_if(input, [&](const SourceColumn& c) { return consumed.contains(normalize_identifier_name(c.name, dialect, false)); });
  return input;
}

void insert_column_forms(TextSet& set, DialectType dialect, const std::vector<ast::ExprPtr>& expressions) {
  for (const ast::ExprPtr& e : expressions)
    if (e) insert_normalized_column_names(set, dialect, *e);
}

// Output order is the kept input columns, then the columns the pivot adds, then the positional
// aliases over both. With input region, quarter, amount, where quarter and amount are consumed and
// the generated names are Q1 and Q2, the result is region, Q1, Q2.
SourceColumns pivot_columns(const SourceContext& context, const ast::Pivot& pivot) {
  SourceColumns input = pivot.this_ ? source_columns_or_empty(context, *pivot.this_) : SourceColumns{};
  if (is_open(input)) return {};
  SourceColumns out;
  if (!pivot.unpivot) {
    TextSet consumed = pivot_consumed_columns(context.dialect, pivot);
    std::vector<std::string> generated = pivot_generated_columns(pivot);
    // With nothing consumed or nothing generated the shape of the result can't be told, so no
    // names are given instead of passing the input through as if it were the output.
    if (consumed.empty() || generated.empty()) return {};
    out = kept_inputs(std::move(input), consumed, context.dialect);
    for (std::string& name : generated) out.push_back({std::move(name)});
  } else {
    TextSet excluded;
    insert_column_forms(excluded, context.dialect, pivot.expressions);
    out = kept_inputs(std::move(input), excluded, context.dialect);
    // The INTO part names the columns that the unpivot adds: its main name first, then the others
    // in written order. Entries without a usable name are skipped.
    if (pivot.into && pivot.into->kind() == K::UnpivotColumns) {
      const auto& into = pivot.into->as<ast::UnpivotColumns>();
      if (into.this_)
        if (auto name = pivot_value_name_text(*into.this_)) out.push_back({std::move(*name)});
      for (const ast::ExprPtr& e : into.expressions)
        if (auto name = e ? pivot_value_name_text(*e) : std::nullopt) out.push_back({std::move(*name)});
    }
  }
  // Aliases go by position over the whole list, so they must be applied after the last column is
  // added; earlier, they could reach only the kept inputs.
  apply_column_aliases(out, pivot.alias_columns);
  return out;
}

// The listed columns disappear from the input and are replaced by the name column, the value
// column and any extra value columns, in that order. Unpivoting jan and feb out of id, jan, feb
// leaves id followed by those new columns.
SourceColumns unpivot_columns(const SourceContext& context, const ast::Unpivot& unpivot) {
  SourceColumns input = unpivot.this_ ? source_columns_or_empty(context, *unpivot.this_) : SourceColumns{};
  if (is_open(input)) return {};
  TextSet excluded;
  insert_column_forms(excluded, context.dialect, unpivot.columns);
  SourceColumns out = kept_inputs(std::move(input), excluded, context.dialect);
  out.push_back({unpivot.name_column.name, nullptr, unpivot.name_column.quoted});
  out.push_back({unpivot.value_column.name, nullptr, unpivot.value_column.quoted});
  for (const ast::Identifier& id : unpivot.extra_value_columns) out.push_back({id.name, nullptr, id.quoted});
  apply_column_aliases(out, unpivot.alias_columns);
  return out;
}

// Looks only in the schema; a CTE of the same name has to be tried by the caller first, as
// source_columns_or_empty does. A table the schema doesn't hold gives an empty list, not an error.
// Schema columns have no expression in the statement, hence the null origin.
SourceColumns table_columns(const SourceContext& context, const ast::TableRef& table) {
  const IndexedTable* found = context.schema.find_table(table);
  SourceColumns columns;
  if (!found) return columns;
  columns.reserve(found->column_names.size());
  for (const std::string& name : found->column_names) columns.push_back({name, nullptr, true});
  return columns;
}

std::optional<std::string> literal_value_text(const ast::Literal& literal) {
  return std::visit([](const auto& v) -> std::string {
    if constexpr (std::is_same_v<std::decay_t<decltype(v.value)>, std::string>) {
      return v.value;
    } else {
      return std::get<0>(*v.value);
    }
  }, literal.v);
}

}  // namespace

// Keeps order and duplicates, and a star stays in the list as "*".
std::vector<std::string> column_names(const SourceColumns& columns) {
  std::vector<std::string> names;
  names.reserve(columns.size());
  for (const SourceColumn& c : columns) names.push_back(c.name);
  return names;
}

// Renames by position and leaves the origins alone. Surplus aliases are ignored and columns beyond
// the last alias keep their names: a, b, c with aliases x, y becomes x, y, c. An empty list stays
// empty, so aliases alone never make unknown columns known.
void apply_column_aliases(SourceColumns& columns, const std::vector<ast::Identifier>& aliases) {
  for (std::size_t i = 0; i < aliases.size() && i < columns.size(); ++i) {
    columns[i].name = aliases[i].name;
    columns[i].quoted = aliases[i].quoted;
  }
}

// Expressions without a name of their own are left out, so an index in the result need not be the
// index in the SELECT list: SELECT a, b + 1, c AS d gives a and d. Each origin is the address of
// the item's slot in the SELECT list, so that list must not be resized while the result is in use.
// The items must not be null.
SourceColumns select_projection_names(const ast::Select& select) {
  SourceColumns names;
  names.reserve(select.expressions.size());
  for (const ast::ExprPtr& item : select.expressions) {
    switch (item->kind()) {
      case K::Identifier: names.push_back({item->as<ast::Identifier>().name, &item, item->as<ast::Identifier>().quoted}); break;
      case K::Column: names.push_back({item->as<ast::Column>().name.name, &item, item->as<ast::Column>().name.quoted}); break;
      case K::Alias: names.push_back({item->as<ast::Alias>().alias.name, &item, item->as<ast::Alias>().alias.quoted}); break;
      case K::Star: names.push_back({"*", &item}); break;
      default: break;
    }
  }
  return names;
}

SourceColumns values_source_columns(DialectType dialect, const ast::Values& values) {
  // The width and the origins are taken from the first row only; without rows there is no first
  // row and no origin.
  const std::vector<ast::ExprPtr>* first = values.expressions.empty() ? nullptr : &values.expressions.front().expressions;
  SourceColumns names;
  // These two dialects name unaliased VALUES columns by position, counting from 1. In PostgreSQL,
  // VALUES (1, 2) AS t(a) first gives column1, column2 and then, with the alias applied, a,
  // column2.
  if (dialect == DialectType::PostgreSQL || dialect == DialectType::Snowflake) {
    const std::string_view base = dialect == DialectType::PostgreSQL ? "column" : "COLUMN";
    const std::size_t n = first ? first->size() : 0;
    for (std::size_t i = 0; i < n; ++i) names.push_back({std::string(base) + std::to_string(i + 1), &(*first)[i]});
    apply_column_aliases(names, values.column_aliases);
    return names;
  }
  // In the other dialects only the alias list supplies names, so VALUES without one gives no
  // columns. Aliases beyond the width of the first row stay in the list with a null origin.
  names = named(values.column_aliases);
  for (std::size_t i = 0; first && i < names.size() && i < first->size(); ++i) names[i].origin = &(*first)[i];
  return names;
}

SourceColumns unnest_columns(const ast::UnnestFunc& unnest) {
  SourceColumns names;
  if (unnest.alias) names.push_back({unnest.alias->name, nullptr, unnest.alias->quoted});
  if (unnest.offset_alias) names.push_back({unnest.offset_alias->name, nullptr, unnest.offset_alias->quoted});
  return names;
}

// Without a column list the alias itself names the single column, so UNNEST(x) AS t offers a
// column t.
SourceColumns unnest_alias_columns(const ast::Alias& alias) {
  if (!alias.column_aliases.empty()) return named(alias.column_aliases);
  return {{alias.alias.name, nullptr, alias.alias.quoted}};
}

// An explicit column list wins over whatever the inner item would offer. Otherwise the names
// depend on the inner item, and a kind that isn't handled here gives an empty list.
SourceColumns lateral_columns(const ast::Lateral& lateral) {
  if (!lateral.column_aliases.empty()) {
    SourceColumns names;
    for (const std::string& name : lateral.column_aliases) names.push_back({name});
    return names;
  }
  const ast::Expression* inner = lateral.this_.get();
  if (!inner) return {};
  if (inner->kind() == K::Alias && inner->as<ast::Alias>().this_ && inner->as<ast::Alias>().this_->kind() == K::Unnest)
    return unnest_alias_columns(inner->as<ast::Alias>());
  // FLATTEN has a fixed set of output columns, so they are listed in order without looking at its
  // arguments. The function name matches in any ASCII case.
  if (inner->kind() == K::Function && ascii_iequals(inner->as<ast::Function>().name, "flatten"))
    return {{"seq"}, {"key"}, {"path"}, {"index"}, {"value"}, {"this"}};
  if (inner->kind() == K::Unnest) return unnest_columns(inner->as<ast::UnnestFunc>());
  return {};
}

// Asks query_outputs first and falls back on the shape of the node only when that gives no column
// list. The fallback takes a set operation's names from its left operand and reports no error;
// set_operation_source_columns is the variant that does.
SourceColumns query_source_columns(DialectType dialect, const ast::Expression& start) {
  const ast::Expression* node = &start;
  while (true) {
    auto outputs = query_outputs(*node, dialect);
    if (auto* list = std::get_if<OutputColumns>(&outputs)) return from_outputs(std::move(*list));
    // Subqueries and aliases recurse instead of moving `node` on, because their column aliases
    // have to be applied after the inner names are known. The stack growth lets deep nesting
    // recurse without exhausting the stack.
    auto relabelled = [&](const ast::ExprPtr& inner, const std::vector<ast::Identifier>& aliases) {
      if (!inner) return SourceColumns{};
      SourceColumns names = with_stack_growth([&] { return query_source_columns(dialect, *inner); });
      apply_column_aliases(names, aliases);
      return names;
    };
    switch (node->kind()) {
      case K::Select: return select_projection_names(node->as<ast::Select>());
      case K::Subquery: return relabelled(node->as<ast::Subquery>().this_, node->as<ast::Subquery>().column_aliases);
      case K::Values: return values_source_columns(dialect, node->as<ast::Values>());
      case K::Alias: return relabelled(node->as<ast::Alias>().this_, node->as<ast::Alias>().column_aliases);
      case K::Union:
      case K::Intersect:
      case K::Except: node = set_operation_left(*node); break;
      case K::Paren: node = node->as<ast::Paren>().this_.get(); break;
      default: return {};
    }
    // A set operation without a left operand or empty parentheses leaves `node` null, which must
    // be caught before the next round dereferences it.
    if (!node) return {};
  }
}

SourceColumnsResult set_operation_source_columns(DialectType dialect, const ast::Expression& start) {
  const ast::Expression* node = &start;
  while (node) {
    if (is_set_operation(node->kind())) {
      // Alignment has three outcomes: an error ends the search, an aligned list is the answer, and
      // anything else falls through to the left operand, whose names then stand for the whole
      // operation. A long left-nested chain is followed by this loop, not by recursion, and each
      // level is checked for alignment in turn.
      SetOpAlignment alignment = set_operation_name_alignment(*node, dialect);
      if (auto* error = std::get_if<NameAlignedSetOpError>(&alignment))
        return std::unexpected(
            ResolverError{ResolverError::Kind::SetOperationAlignment, format_set_op_alignment_error(*error)});
      if (auto* aligned = std::get_if<std::vector<AlignedOutputColumn>>(&alignment))
        return from_aligned(std::move(*aligned));
      node = set_operation_left(*node);
      continue;
    }
    switch (node->kind()) {
      case K::Select: return select_projection_names(node->as<ast::Select>());
      case K::Subquery: {
        const ast::Expression* inner = node->as<ast::Subquery>().this_.get();
        // A set operation inside the subquery goes back through this loop so that its alignment
        // errors reach the caller; query_source_columns would have no way to return them.
        if (inner && is_set_operation(inner->kind())) {
          node = inner;
          continue;
        }
        return inner ? query_source_columns(dialect, *inner) : SourceColumns{};
      }
      case K::Alias: {
        const auto& alias = node->as<ast::Alias>();
        if (!alias.this_) return SourceColumns{};
        auto names = with_stack_growth([&] { return set_operation_source_columns(dialect, *alias.this_); });
        if (names) apply_column_aliases(*names, alias.column_aliases);
        return names;
      }
      case K::Paren: node = node->as<ast::Paren>().this_.get(); continue;
      default:
        return std::unexpected(ResolverError{ResolverError::Kind::UnsupportedQuery, std::string(node->kind_name())});
    }
  }
  // Reached when a left operand or the content of parentheses is null. This is an error, whereas
  // an alias or subquery with nothing inside succeeds with an empty list.
  return std::unexpected(ResolverError{ResolverError::Kind::UnsupportedQuery, "null"});
}

// Kinds that offer no columns give an empty list, so a caller can't tell them from a source whose
// columns are unknown. An error can come only from a set operation, reached directly or through
// aliases and parentheses; one inside a subquery goes through query_source_columns and gives names
// or an empty list.
SourceColumnsResult compute_node_columns(const SourceContext& context, const ast::Expression& node) {
  switch (node.kind()) {
    case K::Table: return table_columns(context, node.as<ast::TableRef>());
    case K::Select: return select_projection_names(node.as<ast::Select>());
    case K::Union:
    case K::Intersect:
    case K::Except: return set_operation_source_columns(context.dialect, node);
    case K::Subquery: {
      const auto& subquery = node.as<ast::Subquery>();
      if (!subquery.this_) return SourceColumns{};
      SourceColumns names = query_source_columns(context.dialect, *subquery.this_);
      apply_column_aliases(names, subquery.column_aliases);
      return names;
    }
    case K::Pivot: return pivot_columns(context, node.as<ast::Pivot>());
    case K::Unpivot: return unpivot_columns(context, node.as<ast::Unpivot>());
    case K::Values: return values_source_columns(context.dialect, node.as<ast::Values>());
    case K::Alias: {
      const auto& alias = node.as<ast::Alias>();
      if (!alias.this_) return SourceColumns{};
      // This must come before the general alias case: there the alias's column list would only
      // rename what UNNEST names itself, and the alias name would not become a column.
      if (alias.this_->kind() == K::Unnest) return unnest_alias_columns(alias);
      auto names = with_stack_growth([&] { return compute_node_columns(context, *alias.this_); });
      if (names) apply_column_aliases(*names, alias.column_aliases);
      return names;
    }
    case K::LateralView: return named(node.as<ast::LateralView>().column_aliases);
    case K::Unnest: return unnest_columns(node.as<ast::UnnestFunc>());
    case K::Paren:
      if (!node.as<ast::Paren>().this_) return SourceColumns{};
      return with_stack_growth([&] { return compute_node_columns(context, *node.as<ast::Paren>().this_); });
    case K::Lateral: return lateral_columns(node.as<ast::Lateral>());
    default: return SourceColumns{};
  }
}

SourceColumns cte_source_columns(DialectType dialect, const ast::Cte& cte) {
  // A CTE's own column list names its outputs; else its query does.
  SourceColumns body = cte.this_ ? query_source_columns(dialect, *cte.this_) : SourceColumns{};
  // Unlike apply_column_aliases, the CTE's list replaces the names of the body outright. WITH c(a,
  // b) offers a and b even when nothing is known about the body, and c(a) over a two-column body
  // offers only a. The body then serves only to supply origins by position.
  if (cte.columns.empty()) return body;
  SourceColumns names = named(cte.columns);
  for (std::size_t i = 0; i < names.size() && i < body.size(); ++i) names[i].origin = body[i].origin;
  return names;
}

SourceColumnsResult compute_source_columns(const SourceContext& context, const ScopeSource& source) {
  // The order matters, as a source may have several of these fields set. Columns already worked
  // out are shared by the scopes that read the source, so they come first and are copied, not
  // moved.
  if (source.columns) return *source.columns;
  if (source.cte) return cte_source_columns(context.dialect, *source.cte);
  if (source.lateral_view) return named(source.lateral_view->column_aliases);
  if (!source.expression) return SourceColumns{};
  return compute_node_columns(context, *source.expression);
}

// Supplies the input of a pivot. It differs from compute_node_columns in that an unqualified table
// name is tried as a CTE first, and in that errors become an empty list.
SourceColumns source_columns_or_empty(const SourceContext& context, const ast::Expression& start) {
  const ast::Expression* node = &start;
  while (node->kind() == K::Paren) {
    node = node->as<ast::Paren>().this_.get();
    if (!node) return {};
  }
  switch (node->kind()) {
    case K::Table: {
      const auto& table = node->as<ast::TableRef>();
      // Only a bare name may mean a CTE, and it then hides a schema table of the same name. With a
      // schema or catalog the lookup goes straight to the schema.
      if (!table.schema && !table.catalog) {
        if (const ScopeSource* cte = context.scope.cte_sources.find(table.name.name)) {
          auto names = compute_source_columns(context, *cte);
          return names ? std::move(*names) : SourceColumns{};
        }
      }
      return table_columns(context, table);
    }
    case K::Union:
    case K::Intersect:
    case K::Except: {
      auto names = set_operation_source_columns(context.dialect, *node);
      return names ? std::move(*names) : SourceColumns{};
    }
    case K::Alias: {
      const auto& alias = node->as<ast::Alias>();
      if (!alias.this_) return {};
      if (alias.this_->kind() == K::Unnest) return unnest_alias_columns(alias);
      SourceColumns names = with_stack_growth([&] { return source_columns_or_empty(context, *alias.this_); });
      apply_column_aliases(names, alias.column_aliases);
      return names;
    }
    case K::Pivot:
    // A pivot used as the input of another one contributes no names, so the outer one has only the
    // columns it adds itself.
    case K::Unpivot: return {};
    default: {
      auto names = compute_node_columns(context, *node);
      return names ? std::move(*names) : SourceColumns{};
    }
  }
}

// Collects from all three lists, whichever of them supplies the aggregations, because a column
// used in any of them does not survive into the output.
TextSet pivot_consumed_columns(DialectType dialect, const ast::Pivot& pivot) {
  TextSet consumed;
  insert_column_forms(consumed, dialect, pivot.fields);
  insert_column_forms(consumed, dialect, pivot.expressions);
  insert_column_forms(consumed, dialect, pivot.using_);
  return consumed;
}

// The name a pivot value lends to its output column, or nothing if the node has no simple name.
// Qualifiers are dropped, an alias wins over the value it covers, and a tuple is named after its
// first item alone.
std::optional<std::string> pivot_value_name_text(const ast::Expression& node) {
  switch (node.kind()) {
    case K::Literal: return literal_value_text(node.as<ast::Literal>());
    case K::Identifier: return node.as<ast::Identifier>().name;
    case K::Column: return node.as<ast::Column>().name.name;
    case K::Alias: return node.as<ast::Alias>().alias.name;
    case K::PivotAlias: {
      const ast::Expression* alias = node.as<ast::PivotAlias>().alias.get();
      return alias ? with_stack_growth([&] { return pivot_value_name_text(*alias); }) : std::nullopt;
    }
    case K::Tuple: {
      const auto& items = node.as<ast::Tuple>().expressions;
      if (items.empty() || !items.front()) return std::nullopt;
      return with_stack_growth([&] { return pivot_value_name_text(*items.front()); });
    }
    case K::Var: return node.as<ast::Var>().this_;
    default: return std::nullopt;
  }
}

// Builds one name for each pair of IN value and aggregation, with the value in the outer loop.
// Values Q1 and Q2 with SUM(x) AS s and MAX(x) AS m give Q1_s, Q1_m, Q2_s, Q2_m. A single
// aggregation without alias adds no suffix, which leaves Q1 and Q2.
std::vector<std::string> pivot_generated_columns(const ast::Pivot& pivot) {
  std::vector<std::string> values;
  for (const ast::ExprPtr& field : pivot.fields) {
    if (!field || field->kind() != K::In) continue;
    for (const ast::ExprPtr& element : field->as<ast::In>().expressions)
      if (auto name = element ? pivot_value_name_text(*element) : std::nullopt) values.push_back(std::move(*name));
  }
  // A USING list takes the place of the pivot's expressions as the aggregations; the two are never
  // combined.
  const std::vector<ast::ExprPtr>& aggregations = !pivot.using_.empty() ? pivot.using_ : pivot.expressions;
  std::vector<std::string> names;
  if (aggregations.empty()) return names;
  // An unaliased aggregation among several is told apart by its SQL text.
  std::vector<std::optional<std::string>> suffixes;
  for (const ast::ExprPtr& a : aggregations) {
    if (a && a->kind() == K::Alias) {
      suffixes.push_back(a->as<ast::Alias>().alias.name);
    } else if (aggregations.size() >= 2 && a) {
      auto text = generate_with_dialect(builtin_dialect(DialectType::Generic), *a);
      // If the SQL text can't be generated, the suffix is left out and the column has the bare
      // value as its name.
      suffixes.push_back(text ? std::optional(unicode_lower(*text)) : std::nullopt);
    } else {
      suffixes.push_back(std::nullopt);
    }
  }
  for (const std::string& value : values)
    for (const auto& suffix : suffixes) names.push_back(suffix ? value + "_" + *suffix : value);
  return names;
}

}  // namespace trelvane::semantic
