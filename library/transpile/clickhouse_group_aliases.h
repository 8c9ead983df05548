// ClickHouse names a grouping item (GROUP BY x + 1 AS k) and reads the name anywhere in the
// query's own clauses; no other reader takes a name there.
#pragma once

#include "ast/expression.h"

namespace trelvane::transpile {

// A select whose GROUP BY names items: each item loses its name, and each unqualified column
// of that name in the select's own clauses becomes a copy of the item (a bare projection item
// keeps the name as its alias). A name read inside a subquery of a clause is noted as
// unsupported there, and that clause kept as written.
ast::ExprPtr clickhouse_group_aliases_spelled_out(ast::ExprPtr node);

// A call's argument named inside the call (f(x AS y)), which only ClickHouse reads: noted.
void note_clickhouse_argument_aliases(const ast::Expression& statement);

}  // namespace trelvane::transpile
