// UPDATE and DELETE of one table joined to others, as each family writes them: T-SQL names the
// updated table by its alias in a FROM that holds it (UPDATE o SET ... FROM orders o JOIN ...),
// T-SQL and MySQL name the deleted one before FROM (DELETE o FROM orders o JOIN ...), MySQL
// joins in the head (UPDATE t a JOIN u b ON ... SET a.x = ...). PostgreSQL, DuckDB and SQLite
// name the table once and list the others after FROM or USING, their join conditions in WHERE.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

// The three forms above as UPDATE t AS a SET x = ... FROM u AS b WHERE ... and DELETE FROM t AS
// a USING u AS b WHERE ...; one that names several tables to change or joins the changed
// table by an outer join is noted and kept.
Result<ast::ExprPtr> joined_dml_as_from_and_using(ast::ExprPtr statement);

// T-SQL's UPDATE o SET ... FROM orders o JOIN ... as MySQL's UPDATE orders AS o JOIN ... SET o.x = ...
Result<ast::ExprPtr> tsql_update_from_as_mysql_joins(ast::ExprPtr statement);

// DELETE t FROM u WHERE t.i = u.k, whose FROM does not name t, as DELETE FROM t USING u ...
// (MySQL's FROM must name the deleted table); any other DELETE is kept.
Result<ast::ExprPtr> delete_of_table_from_does_not_name_as_using(ast::ExprPtr statement);

}  // namespace trelvane::transforms
