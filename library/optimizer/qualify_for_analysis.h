// The qualification that validation against a schema, query analysis and lineage run before
// they look at a statement: tables keep the names the user wrote, unaliased subqueries get
// generated aliases and a column written s.t.a names the table t; then every column gets its
// source, stars are listed and alias references replaced, references that cannot be resolved
// passing as written.
#pragma once

#include <optional>

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "optimizer/qualify_columns.h"
#include "optimizer/schema_lookup.h"

namespace trelvane::optimizer {

// Without a dialect, the schema's. The error is column qualification's, untranslated: each
// caller words its own message around it. With `outputs_only`, only the projections have their
// bare columns qualified (BareColumns::InOutputs). With `parts_marked`, the caller has read the
// date parts written as words already (mark_date_part_words), and the tree is not searched again.
QualifyResult qualify_for_analysis(ast::ExprPtr statement, const SchemaIndexLookup& schema,
                                   std::optional<DialectType> dialect = std::nullopt, bool outputs_only = false,
                                   bool parts_marked = false);

// Date parts written as words (DATE_TRUNC(ts, MINUTE)) are read as words, never as columns.
// Without a schema, analysis and lineage take the statement in the same form qualification
// starts from: date parts read as words, a derived table without alias named as qualification
// names it (a source of its scope like one with an alias), s.t.a the column of t. Only a
// statement that `needs_analysis_form` changes.
bool needs_analysis_form(const ast::Expression& query);
ast::ExprPtr analysis_form(ast::ExprPtr statement, std::optional<DialectType> dialect);

}  // namespace trelvane::optimizer
