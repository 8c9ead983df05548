// ROUND and TRUNC of a double to places as each source computes them, for PostgreSQL, whose
// two-argument forms take a NUMERIC only and whose ROUND of a double takes a tie to the even
// neighbour.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::normalization::types {

// Whether some ROUND or TRUNC of a double from the source reaches PostgreSQL otherwise.
bool float_places_read_apart(DialectType source, DialectType target);
// The call, when its operand is a double of the source, written as the source's steps; places
// that are no whole number literal within 15, and a source whose steps are not known, are
// noted. Any other call is left as it is.
ast::ExprPtr float_places_for_postgres(ast::ExprPtr call, DialectType source);

}  // namespace trelvane::normalization::types
