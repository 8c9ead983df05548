// HANA's own rewrites when it is the source or the target of a transpile.
#pragma once

#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

// HANA's one-row DUMMY table in statements read as HANA: each reference becomes a one-row
// derived table for the targets known to read it the same way, and refuses the statement
// for the others. Rewrites the node and everything below it in place.
Result<void> check_hana_dummy_references(ast::Expression& node, DialectType target);

// HANA as the target: a count of seconds since 1970 (scaled) is added to the epoch with
// ADD_SECONDS, since its TO_TIMESTAMP parses text; one with a zone or format is noted.
Result<ast::ExprPtr> transform_hana_node(ast::ExprPtr node);
// The kinds of node it may change or note: its bitwise rows' kinds and those it tests for.
const KindSet& hana_transform_kinds();

}  // namespace trelvane::dialects
