// Joins and predicates of one engine that other targets lack: SEMI and ANTI joins, a JOIN
// without a condition, ASOF joins and LIKE ANY/ALL over a list of patterns. Each is written in
// a form the target has where one keeps the rows, else kept and noted. The pass runs before
// the normalization, which then carries what it wrote to the target (an ILIKE it spelled out
// becomes LOWER(...) LIKE where the target has no ILIKE).
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"

namespace trelvane::transpile {

// ClickHouse's CAST(x, 'T') as the cast to the type the text names, and its named Tuple types
// as structs, before the source's own transforms read ClickHouse's type names.
Result<ast::ExprPtr> clickhouse_type_forms(ast::ExprPtr statement, DialectType target);

Result<ast::ExprPtr> lacked_join_and_predicate_forms(ast::ExprPtr statement, DialectType source, DialectType target);

}  // namespace trelvane::transpile
