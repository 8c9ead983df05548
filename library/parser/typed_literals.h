// Operands that begin with a prefix or a type word: @x and @(..) (absolute value), Oracle
// PRIOR, typed literals such as INET '10.0.0.1' and, in the generic dialect, INT 5.
#pragma once

#include "parser/parser.h"

namespace trelvane::parser {

// @ and PRIOR forms, complete (no :: suffixes follow them). Null: none stands here, nothing
// consumed.
Result<ExprPtr> parse_prefix_operand(Parser& p);
// A type word followed by its literal, before the :: suffixes. Null: none stands here,
// nothing consumed.
Result<ExprPtr> parse_typed_literal(Parser& p);

}  // namespace trelvane::parser
