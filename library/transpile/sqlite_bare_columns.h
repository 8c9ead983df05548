// SQLite lets an aggregate query name columns outside its GROUP BY (a bare column) and takes
// their value from one row of each group; other engines refuse such a query.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::transpile {

// Every SELECT of a SQLite statement that aggregates, for `target`: each bare column of its list, HAVING and
// ORDER BY becomes an aggregate of one of the group's values (ANY_VALUE, or MIN where the
// target has no such aggregate), a bare column item keeping its name, and the query is noted:
// the value is one row's in SQLite too, but not always the row the target picks (beside a
// MIN or MAX, SQLite takes the row of that extreme). An unqualified column of a nested query
// is its own FROM's only where that FROM shows it, or where no enclosing FROM may: else it is
// left alone and noted, as the column may be the enclosing query's.
void sqlite_bare_columns_as_aggregates(ast::Expression& statement, DialectType target);

}  // namespace trelvane::transpile
