// SELECT-list aliases referenced from elsewhere in their query level. Where the dialect lets a
// later SELECT-list item, WHERE, GROUP BY, HAVING or QUALIFY name an alias, the reference
// reads as a column no table provides; the reference checks bind it instead to the aliased
// expression's type, and the binding rewrites it so the type checks see that type.
#include <algorithm>

#include "traversal/children.h"
#include "validation/schema_checks.h"

namespace trelvane::validation {
namespace {

using K = ast::Kind;
using DT = DialectType;

bool in_set(DT d, std::initializer_list<DT> set) { return std::find(set.begin(), set.end(), d) != set.end(); }

bool later_items_see_aliases(DT d) { return in_set(d, {DT::Snowflake, DT::DuckDB, DT::Spark, DT::Redshift, DT::Databricks}); }
bool where_sees_aliases(DT d) { return in_set(d, {DT::Snowflake, DT::DuckDB}); }
bool group_by_sees_aliases(DT d) {
  return in_set(d, {DT::PostgreSQL, DT::MySQL, DT::BigQuery, DT::Snowflake, DT::DuckDB, DT::SQLite, DT::Spark, DT::Redshift,
                    DT::Databricks});
}
bool having_sees_aliases(DT d) {
  return in_set(d, {DT::MySQL, DT::BigQuery, DT::Snowflake, DT::DuckDB, DT::SQLite, DT::Spark, DT::Redshift, DT::Databricks});
}
bool qualify_sees_aliases(DT d) { return in_set(d, {DT::BigQuery, DT::Snowflake, DT::DuckDB, DT::Redshift, DT::Databricks}); }

ast::ExprPtr binding_of(const ast::Column& column, const ast::DataType& type) {
  ast::Identifier id{.name = column.name.name, .quoted = column.name.quoted,
                     .trailing_comments = column.name.trailing_comments, .span = column.name.span};
  ast::ExprPtr identifier = ast::make_node(K::Identifier, std::move(id));
  if (std::holds_alternative<ast::DataType::Unknown>(type.v)) return identifier;
  ast::Cast cast;
  cast.this_ = std::move(identifier);
  cast.to = type;
  return ast::make_node(K::Cast, std::move(cast));
}

const ast::Column* unqualified_column(const ast::Expression& node) {
  if (node.kind() != K::Column) return nullptr;
  const auto& column = node.as<ast::Column>();
  return column.table ? nullptr : &column;
}

}  // namespace

std::optional<SpanKey> span_key(const ast::Column& column) {
  const ast::OptionalSpan& span = column.name.span.has_value() ? column.name.span : column.span;
  if (!span.has_value()) return std::nullopt;
  const ast::Span s = *span;
  return SpanKey{s.start, s.end};
}

void apply_alias_bindings(ast::ExprPtr& tree, const AliasBindingMap& map) {
  if (map.empty() || !tree) return;
  std::vector<ast::ExprPtr*> stack{&tree};
  while (!stack.empty()) {
    ast::ExprPtr& slot = *stack.back();
    stack.pop_back();
    if (const ast::Column* column = unqualified_column(*slot)) {
      if (auto key = span_key(*column)) {
        if (auto bound = map.find(*key); bound != map.end()) {
          slot = binding_of(*column, bound->second);
          continue;
        }
      }
    }
    const std::size_t first = stack.size();
    traversal::for_each_child(*slot, [&](ast::ExprPtr& child) {
      if (child) stack.push_back(&child);
    });
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
  }
}

AliasClauses alias_clauses(DialectType d) {
  return {.later_items = later_items_see_aliases(d), .where = where_sees_aliases(d), .group_by = group_by_sees_aliases(d),
          .having = having_sees_aliases(d), .qualify = qualify_sees_aliases(d)};
}

}  // namespace trelvane::validation
