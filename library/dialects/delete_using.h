// DELETE ... USING for targets whose DELETE has no such clause (SQLite) or reads it otherwise
// (MySQL, where USING lists the deleted table too).
#pragma once

#include "ast/expression.h"

namespace trelvane::ast {
struct Delete;
}

namespace trelvane::dialects {

// Whether the USING list names the deleted table itself, as MySQL's must.
bool using_lists_deleted_table(const ast::Delete& d);
// The rows some row of the USING tables joins under the condition are those for which
// EXISTS (SELECT 1 FROM the tables WHERE the condition): a Delete so rewritten. One with joins,
// RETURNING, OUTPUT, LIMIT or ORDER BY beside its USING, or a derived table there, is noted.
// A USING list naming the deleted table (MySQL's form) stays where the target reads it so;
// elsewhere that entry is the outer table.
ast::ExprPtr delete_using_as_exists(ast::ExprPtr node, bool reads_listed_table);
// For targets whose USING names the other sources only (PostgreSQL): MySQL's entry for the
// deleted table is dropped, as there it would be a second copy of the table, joined to nothing.
ast::ExprPtr delete_using_without_deleted_table(ast::ExprPtr node);

}  // namespace trelvane::dialects
