// A VALUES list standing as a query (alone, as a branch of a set operation, or in the
// SELECT * FROM (VALUES ...) AS _values wrapper) turned into a query every target reads:
// SELECT * FROM (VALUES ...) AS _v(column1, column2, ...).
#pragma once

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::normalization {

// The VALUES queries found through set operations and annotations, bare or wrapped, each
// replaced by `values_to_select`; other queries are not searched.
ast::ExprPtr rewrite_values_sources(ast::ExprPtr expression);

// Exactly SELECT * FROM <values> AS _values, every other field empty.
bool is_values_wrapper_select(const ast::Select& select);

// SELECT * FROM (<values>) AS _v(<its column aliases, or column1 ... columnN>).
ast::ExprPtr values_to_select(ast::Values values);

}  // namespace trelvane::normalization
