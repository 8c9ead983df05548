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

// The clauses a query level reads its sources in, each in one walk: its projections, WHERE,
// GROUP BY items, HAVING, QUALIFY, ORDER BY items and join conditions. The queries nested in
// them are qualified with `nested` as they are met; with `expand_aliases`, an unqualified
// reference to a projection alias before it (to any, past the projections) becomes the aliased
// expression in parentheses, or under GROUP BY a literal's position, unless outside ORDER BY
// a source provides the name; and then every column is qualified against the scope,
// correlated ones against the enclosing scopes, struct field references resolved on the way.
// Fails with "Unknown table: x", "Unknown column: x" or "Ambiguous column: x" (the last two
// pass with `allow_unresolved`); a nested query's error comes first.
// Where `nested`'s options leave bare columns as written, they are not looked at.
QualifyStatus qualify_level_clauses(ast::Select& select, const ScopeResolution& at, const QualifyContext& nested,
                                    bool expand_aliases, bool allow_unresolved);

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

}  // namespace trelvane::optimizer
