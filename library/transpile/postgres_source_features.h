// PostgreSQL and CockroachDB constructs that survive the transform stage without a faithful
// form in the target: the last group of the target compatibility check.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "transpile/notes.h"
#include "transpile/postgres_tsql_checks.h"

namespace trelvane::transpile {

// Notes the features of one node; `grouping_tuples` holds the tuples listed inside grouping
// constructs (filled for T-SQL and Fabric targets only), which are no row values.
void note_postgres_source_features(const ast::Expression& node, DialectType source, DialectType target,
                                   const NodeIdentities& grouping_tuples, UnsupportedNotes& notes);

}  // namespace trelvane::transpile
