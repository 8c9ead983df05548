// HANA's one-row DUMMY table in statements read as HANA: each reference becomes a one-row
// derived table for the targets known to read it the same way, and refuses the statement
// for the others. A CTE named DUMMY hides the table from the queries that can see it.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

// Checks (and rewrites in place) the node and everything below it; `shadowed`: a CTE named
// DUMMY is visible here. Deep trees continue on a grown stack.
Result<void> check_hana_dummy_references(ast::Expression& node, bool shadowed, DialectType target);

// HANA as the target: a count of seconds since 1970 (scaled) is added to the epoch with
// ADD_SECONDS, since its TO_TIMESTAMP parses text; one with a zone or format is noted.
Result<ast::ExprPtr> transform_hana_node(ast::ExprPtr node);

}  // namespace trelvane::dialects
