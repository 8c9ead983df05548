// The rewrites column qualification runs within one query scope: each walks an expression
// without entering the queries nested in it (those are scopes of their own), iteratively, so
// the depth of the expression costs heap, not stack.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/text_map.h"
#include "optimizer/qualify_columns.h"
#include "optimizer/star_expansion.h"
#include "semantic/resolver.h"
#include "semantic/schema_index.h"
#include "semantic/scope.h"

namespace trelvane::optimizer {

// Every query inside the expression (the expression itself when it is one) is qualified by
// qualify_columns_guarded with the context; the rest keeps its shape.
QualifyResult qualify_columns_in_scope(ast::ExprPtr expression, const QualifyContext& context);
// The same for every direct child of a node, in order; the first error ends it.
QualifyStatus qualify_children_in_scope(ast::Expression& node, const QualifyContext& context);

// What the column references of one query resolve against.
struct ScopeResolution {
  const semantic::Scope& scope;
  semantic::Resolver& resolver;
  const semantic::SchemaIndex& schema;  // for the resolvers over the enclosing scopes
  bool infer_unknown_source = false;
  const EnclosingScope* enclosing = nullptr;
};

// Qualifies the column references of the expression against the scope, searching the
// enclosing scopes for correlated ones. Fails with "Unknown table: x", "Unknown column: x" or
// "Ambiguous column: x" (the last two pass with `allow_unresolved`), and then leaves the
// expression's references as they were. With `resolve_struct_fields`, each qualified column
// is first given to the struct field resolution below, in the same walk.
QualifyStatus qualify_columns_in_expression(ast::ExprPtr& expression, const ScopeResolution& at, bool allow_unresolved,
                                           bool resolve_struct_fields = false);

// A projection alias: the aliased expression, where the projection holds it (copied only for
// a reference replaced, not for every alias), and its 1-based position in the projections.
struct AliasTarget {
  const ast::ExprPtr* expression = nullptr;
  std::int64_t position = 0;
};
// Projection aliases by name, a later alias of a name replacing the earlier one. A SELECT has
// a few, looked up in order without a node allocated for each; past a dozen an index finds
// them. The names are viewed where the projections hold them.
class AliasMap {
 public:
  const AliasTarget* find(std::string_view name) const;
  void insert_or_assign(std::string_view name, AliasTarget target);
  bool empty() const noexcept { return entries_.empty(); }

 private:
  static constexpr std::size_t kIndexed = 12;
  std::vector<std::pair<std::string_view, AliasTarget>> entries_;
  TextMap<std::size_t> positions_;
};

// An unqualified reference to an alias of the map becomes the aliased expression in
// parentheses, or with `literal_to_number` and a literal there, the alias's position. With
// `inputs`, a name that a source of that resolver provides stays a column reference. The
// aliased expressions must lie outside `expression`.
void expand_alias_references(ast::ExprPtr& expression, const AliasMap& aliases, bool literal_to_number,
                             semantic::Resolver* inputs = nullptr);

// An unqualified reference to a USING column becomes the COALESCE over the tables sharing it.
void expand_using_column_references(ast::ExprPtr& expression, const UsingTables& using_tables, DialectType dialect);

// x.y, where x names no source but a column of source t, becomes the field y of t.x.
QualifyStatus resolve_struct_field_references(ast::ExprPtr& expression, const ScopeResolution& at);

// Whether a scope around the query has a source of that name.
bool enclosing_has_source(const EnclosingScope* enclosing, std::string_view name, const semantic::Resolver& resolver);

// Calls f(ast::ExprPtr&) on each expression slot of a SELECT's WHERE, GROUP BY items, HAVING,
// QUALIFY and ORDER BY items, in that order.
template <class F>
void for_each_select_clause(ast::Select& select, F&& f) {
  if (select.where_clause && select.where_clause->this_) f(select.where_clause->this_);
  if (select.group_by)
    for (ast::ExprPtr& item : select.group_by->expressions)
      if (item) f(item);
  if (select.having && select.having->this_) f(select.having->this_);
  if (select.qualify && select.qualify->this_) f(select.qualify->this_);
  if (select.order_by)
    for (ast::Ordered& item : select.order_by->expressions)
      if (item.this_) f(item.this_);
}

// The same, after the projections and before, for each join, its table and its ON condition.
template <class F>
void for_each_select_expression(ast::Select& select, F&& f) {
  for (ast::ExprPtr& projection : select.expressions) f(projection);
  for_each_select_clause(select, f);
  for (ast::Join& join : select.joins) {
    f(join.this_);
    f(join.on);
  }
}

}  // namespace trelvane::optimizer
