// CASE, CAST, TRY_CAST, SAFE_CAST and the :: cast; each reader consumes its own keyword.
#pragma once

#include "parser/core/parser.h"

namespace trelvane::parser {

Result<ExprPtr> parse_case_expression(Parser& p);
Result<ExprPtr> parse_cast_expression(Parser& p);
Result<ExprPtr> parse_try_cast(Parser& p);
Result<ExprPtr> parse_safe_cast(Parser& p);
// "::" and the type after it; the result is a Cast marked as written with "::".
Result<ExprPtr> parse_double_colon_cast(Parser& p, ExprPtr operand);
// ClickHouse lets an operand carry an alias inside call parentheses: x AS y, or a bare y
// before ",", ")", FOR, FROM or AS.
ExprPtr parse_clickhouse_inline_alias(Parser& p, ExprPtr expression);

}  // namespace trelvane::parser
