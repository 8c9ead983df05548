// The one-row tables of the dialects that have one (HANA's DUMMY, Oracle's and MySQL's DUAL) in
// statements read in such a dialect: each reference becomes a one-row derived table for the
// targets that read it the same way. A CTE of the table's name hides it from the queries that
// can see it.
#pragma once

#include <string_view>

#include "ast/expression.h"
#include "core/dialect_families.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

struct OneRowTable {
  std::string_view name;  // in capitals; also found under the schema SYS
  DialectSet mapped_targets;
  // When set, a target outside `mapped_targets`, or a reference with table modifiers, refuses
  // the statement with this feature; otherwise such a reference stays as written.
  std::string_view unmapped_feature;
  // When set, a column qualified by SYS and the table's name refuses the statement.
  std::string_view qualified_column_feature;
};

// Rewrites in place the node and everything below it; deep trees continue on a grown stack.
Result<void> replace_one_row_tables(ast::Expression& node, const OneRowTable& table, DialectType target);

// DUAL of a source that has it, for a target without one like it.
Result<void> replace_dual_tables(ast::Expression& node, DialectType target);

// Between two dialects that have DUAL: the references a CTE named DUAL hides are quoted, since
// the target writes DUAL unquoted as its own table.
Result<void> quote_shadowed_dual_tables(ast::Expression& node, DialectType target);

}  // namespace trelvane::dialects
