// The normalization steps that surround the node dispatcher and belong to their own
// families: the PostgreSQL interval rewrite that takes nodes no action was planned for, the
// Vertica-source rewrites, and the checks whose bodies are not written yet (those pass what
// they are given on unchanged, so the entry and the dispatcher already call them in their
// final places).
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/kind_set.h"
#include "core/sql_error.h"
#include "dialects/hana/hana.h"
#include "normalization/context.h"

namespace trelvane::normalization {

// Date arithmetic for T-SQL and Fabric targets, then the last-resort rewrites of any node no
// action was planned for. Interval arithmetic a target cannot write and nothing spelled out
// is refused here.
Result<ast::ExprPtr> rewrite_postgres_interval_arithmetic(ast::ExprPtr node, const NormalizationContext& context);
// The kinds that rewrite may change or refuse on `target`.
KindSet postgres_interval_arithmetic_kinds(DialectType target);

// Vertica source, another target: the rewrite of one node before the other phases.
Result<ast::ExprPtr> normalize_vertica_source_node(ast::ExprPtr node, DialectType target);
// The kinds that rewrite acts on.
KindSet vertica_source_kinds();

// The transform stage's Vertica walks: ordering items of a Vertica statement for another
// target (NULLS AUTO refused), and BigQuery COUNTIF for a Vertica target.
Result<ast::ExprPtr> normalize_vertica_ordering(ast::ExprPtr node, DialectType target);
Result<ast::ExprPtr> bigquery_countif_for_vertica(ast::ExprPtr node);

// A cast built from a PostgreSQL function-style cast (INT4(x)) as T-SQL and Fabric write it.
inline ast::ExprPtr tsql_cast_for_target(ast::ExprPtr cast) { return cast; }

// HANA source, another target: references to the DUMMY table checked (and rewritten) in place.
using dialects::check_hana_dummy_references;

}  // namespace trelvane::normalization
