// Collection literals in argument positions: [a, b], [start:end:step], [x FOR x IN list IF c]
// and {a, b}.
#pragma once

#include "parser/core/parser.h"

namespace trelvane::parser {

// On "[" or "{": the literal through its closing token. Null: neither stands here, nothing
// consumed.
Result<ExprPtr> parse_bracket_or_brace_literal(Parser& p);
// On the - of [a:-:2], which leaves the slice's end open (the list's end, whichever way the
// step goes): consumed, and true.
bool consume_open_slice_end(Parser& p) noexcept;
// From a slice's first colon on; without a colon the start comes back unchanged.
Result<ExprPtr> parse_slice_rest(Parser& p, ExprPtr start);

}  // namespace trelvane::parser
