// Table qualification: every table reference of a query gets the default database and catalog
// it lacks, unaliased tables and subqueries get aliases, and on request every table and
// subquery alias is replaced by a generated one, with the column qualifiers that used the old
// names rewritten. Later steps can then name every source of every query level.
#pragma once

#include <optional>
#include <string>

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::optimizer {

struct QualifyTablesOptions {
  std::optional<std::string> db;       // schema given to tables that have none
  std::optional<std::string> catalog;  // catalog given to tables that have a schema but no catalog
  std::optional<DialectType> dialect;  // selects how new names are cased and names compare
  bool canonicalize_table_aliases = false;
  bool alias_unaliased_tables = true;
  bool alias_unaliased_subqueries = true;
  std::string alias_prefix = "_";  // an empty prefix counts as "_"
  // A column written s.t.a or c.s.t.a whose table s.t or c.s.t has no alias becomes t.a, as the
  // table is visible under its bare name: later steps then see the table's column.
  bool table_paths_to_names = false;
  // The CTE bodies of a set operation's WITH are qualified as those of a SELECT's.
  bool set_operation_ctes = false;
  // The queries nested in a SELECT's expressions (a scalar subquery, IN, EXISTS) are qualified too.
  bool expression_subqueries = false;
  // SELECT * FROM (x UNION y) becomes x UNION y.
  bool normalize_set_operation_subqueries = true;
};

// The tree with its tables qualified. A root that is neither a SELECT nor a set operation
// comes back unchanged. Never fails; deep nesting continues on grown stack segments.
ast::ExprPtr qualify_tables_in_tree(ast::ExprPtr tree, const QualifyTablesOptions& options);

}  // namespace trelvane::optimizer
