// The output side of a qualified SELECT: stars listed as the columns of their sources, every
// projection named, positional GROUP BY items replaced by the projections they point at; and
// the small helpers the USING rewrite shares with them.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/resolution_errors.h"
#include "core/text_map.h"
#include "semantic/resolver.h"

namespace trelvane::optimizer {

using QualifyStatus = std::expected<void, QualifyColumnsError>;

// Normalized column name -> the tables a USING join makes share it, in join order, each named
// as its FROM item writes it.
using UsingTables = TextMap<std::vector<ast::Identifier>>;

// SEMI and ANTI joins, whose tables add no columns to the output.
bool is_semi_or_anti_join(ast::JoinKind kind) noexcept;

// The name a FROM or JOIN item is selected under: a table's alias or name, a subquery's alias,
// a pivot's alias or input name; nothing for other kinds.
std::optional<std::string> from_item_source_name(const ast::Expression& item);
// FROM items, then JOIN items other than semi and anti joins, each by its name; unnamed items
// are left out, duplicates kept.
std::vector<std::string> selected_source_names(const ast::Select& select);

// The expression under an alias of that name.
ast::ExprPtr alias_with_name(ast::ExprPtr expression, std::string_view name, bool quoted = false);
// A source of the scope, named as its FROM item writes it: quoted where its alias (or its
// table name) is, so that the engine reads the same name.
ast::Identifier source_identifier(const semantic::Scope& scope, std::string_view name);
// Whether the FROM item a source stands for writes its name (the scope's key for it) in quotes.
bool source_name_quoted(const semantic::ScopeSource& source, std::string_view name);
// A source column's name as its source writes it: the quoting of the projection it comes
// from, else quoted where the dialect would read the bare name as another.
ast::Identifier source_column_identifier(const semantic::SourceColumn& column, const semantic::Resolver& resolver);
// table.column from the two names (their texts and quoting only).
ast::ExprPtr qualified_column(const ast::Identifier& table, const ast::Identifier& column);
// COALESCE(t1.c, t2.c, ...) over the listed tables.
ast::ExprPtr coalesce_qualified_columns(const ast::Identifier& column, const std::vector<ast::Identifier>& tables);

bool has_star_projection(const ast::Select& select);

// How the stars of a SELECT are listed, worked out once before its clauses are qualified
// (which leave its stars and sources as they are), for its joins and then its stars to read.
struct StarPlan {
  std::vector<std::string> selected;  // selected_source_names
  // Whether every star can be listed: no star covers a source whose columns are unknown or
  // open, and none carries EXCEPT, REPLACE or RENAME; or the error of a table star naming no
  // selected source.
  std::expected<bool, QualifyColumnsError> listable = true;
};
StarPlan plan_stars(const ast::Select& select, semantic::Resolver& resolver);

// Replaces `*` and `t.*` by the qualified columns of their sources, as planned, each under its
// own name; a USING column is listed once, as the COALESCE over the tables that share it. Fails with "Unknown table: t"
// for a table star naming no selected source. When any covered source's columns are unknown
// the projections stay as they are.
QualifyStatus expand_star_projections(ast::Select& select, semantic::Resolver& resolver, const UsingTables& using_tables,
                                      const StarPlan& plan);

// Every projection that is neither a star nor an alias gets an output name.
void alias_output_columns(ast::Select& select);

// GROUP BY 2 becomes a copy of the second projection; "Unknown output column: 7" past the end.
QualifyStatus expand_positional_group_by(ast::Select& select);

}  // namespace trelvane::optimizer
