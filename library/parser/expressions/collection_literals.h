// Operands that open with a bracket, a brace or a collection type word: array literals and
// comprehensions, the brace forms (query parameters, maps, ODBC escapes, braced wildcards) and
// the typed constructors ARRAY<T>[...], STRUCT<...>(...) and MAP {...}.
#pragma once

#include "parser/core/parser.h"

namespace trelvane::parser {

// The cursor on "[": [a, [b, c]], [x FOR x IN list IF cond]. Nested brackets cost no stack.
Result<ExprPtr> parse_array_literal(Parser& p);
// The cursor on "{".
Result<ExprPtr> parse_brace_operand(Parser& p);
// ARRAY/STRUCT/MAP followed by "<", or MAP followed by "{"; null (nothing consumed) otherwise.
Result<ExprPtr> parse_type_constructor(Parser& p);

}  // namespace trelvane::parser
