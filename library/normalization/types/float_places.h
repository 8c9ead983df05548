// ROUND and TRUNC of a double to places as each source computes them, for PostgreSQL (whose
// two-argument forms take a NUMERIC only and whose ROUND of a double takes a tie to the even
// neighbour), MySQL (which rounds x * 10^d to the even neighbour) and SQLite.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::normalization::types {

// Whether some ROUND or TRUNC of a double from the source reaches the target otherwise.
bool float_places_read_apart(DialectType source, DialectType target);
// The call, when its operand is a double of the source, written as the source's steps; places
// that are no whole number literal within 15, and a source whose steps are not known, are
// noted. Any other call is left as it is.
ast::ExprPtr float_places_for_target(ast::ExprPtr call, DialectType source, DialectType target);
// Spark's ROUND(ROUND(x, a), b) with literal places b >= a is the inner ROUND, of its value and
// type; any other call is left as it is.
ast::ExprPtr spark_round_of_coarser_round(ast::ExprPtr call);

}  // namespace trelvane::normalization::types
