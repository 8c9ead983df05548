// Statement passes that name output columns where the target cannot take a column list:
// a CTE's or a derived table's column list moved onto its body's projections, and explicit aliases for the bare
// column projections of derived tables.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

// WITH t(a, b) AS (SELECT x, y ...) as WITH t AS (SELECT x AS a, y AS b ...).
Result<ast::ExprPtr> cte_column_list_to_aliases(ast::ExprPtr statement);

// (SELECT x, y ...) AS t(a, b) as (SELECT x AS a, y AS b ...) AS t, and (VALUES ...) AS t(a, b)
// as (SELECT column1 AS a, column2 AS b FROM (VALUES ...)) AS t, for targets without column
// lists on derived tables. A list the query's projections cannot take is noted and left out.
// The first for targets whose VALUES name no columns (the list of a VALUES source is noted),
// the second for those that name them column1, column2, ...
Result<ast::ExprPtr> derived_column_lists_to_aliases(ast::ExprPtr statement);
Result<ast::ExprPtr> derived_column_lists_to_aliases_over_values(ast::ExprPtr statement);

// CREATE VIEW v (a, b) AS SELECT x, y ... as CREATE VIEW v AS SELECT x AS a, y AS b ..., for
// targets whose views take no column list; a query that cannot take the names is noted.
void view_column_list_to_aliases(ast::Expression& view);

// A VALUES table, (VALUES (1, 'a'), (2, 'b')) AS t(x, y), as (SELECT 1 AS x, 'a' AS y UNION
// ALL SELECT 2, 'b') AS t, for targets that read VALUES only as a statement of its own or
// without column names (MySQL's and MariaDB's), and so a VALUES statement; unnamed columns
// are column1, column2, ...
Result<ast::ExprPtr> values_tables_as_unions(ast::ExprPtr statement);

// Each dialect names the unnamed columns of a VALUES table its own way (DuckDB col0, col1, ...;
// PostgreSQL column1, ...): `target` names them otherwise than `source`, or only spells them out.
bool values_columns_named_apart(DialectType source, DialectType target) noexcept;
// A named VALUES table, (VALUES ...) AS v, VALUES ... AS v or a CTE's VALUES body: the names its
// column list leaves out, as `source` names them, added to the list; with `whole`, an empty list too.
ast::ExprPtr name_values_columns_as_source(ast::ExprPtr node, DialectType source, bool whole);
// The names given in VALUES rows, VALUES ('a' AS name, 1 AS n), which no target reads there: the
// rows of the VALUES tables `node` holds (and of a VALUES table `node` is, named or in a CTE)
// lose them, and the first row's name the table's columns (an unnamed column before a named one
// as `source` names it) where its list does not; an INSERT's rows name no columns. A walk takes
// every node of the statement, then the statement itself, a VALUES statement named _values(...).
void names_of_values_rows(ast::Expression& node, DialectType source);
ast::ExprPtr values_rows_named_as_statement(ast::ExprPtr statement, DialectType source);

// MySQL's VALUES ROW(1, 2), ROW(3, 4), whose rows are read as one ROW call each, as the rows
// (1, 2), (3, 4) they stand for (elsewhere ROW(1, 2) is one value of a row type).
ast::ExprPtr mysql_values_rows_unwrapped(ast::ExprPtr node);

// IN (VALUES (1, 2), (3, 4)), read as a list whose first item is a call of VALUES, as the list
// of rows IN ((1, 2), (3, 4)): MySQL reads VALUES(1, 2) there as the function of an INSERT's new
// row. Other nodes are returned as they are.
ast::ExprPtr values_in_list_as_rows(ast::ExprPtr node);

// In an aliased derived table without a column list and without a star projection, each
// bare column projection c gets the alias c.
Result<ast::ExprPtr> name_derived_table_columns(ast::ExprPtr statement);

}  // namespace trelvane::transforms
