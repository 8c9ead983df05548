// DuckDB's COLUMNS(...) and ClickHouse's: select list items that stand for the columns whose
// names match a pattern, pass a test or are listed.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::transpile {

// Notes each matcher the target cannot expand: DuckDB's and ClickHouse's COLUMNS('pattern') are
// alike; DuckDB's test of the names, list of them and *COLUMNS(...) its own, as ClickHouse's
// COLUMNS(a, b).
void note_column_matchers(const ast::Expression& statement, DialectType source, DialectType target);

}  // namespace trelvane::transpile
