// The ranking and value window functions, each with a node of its own, and Teradata's
// TRANSLATE ... USING. Each reader starts just after the call's "(".
#pragma once

#include <string_view>

#include "parser/core/parser.h"

namespace trelvane::parser {

// ROW_NUMBER, RANK, DENSE_RANK, PERCENT_RANK, CUME_DIST, NTILE, LEAD, LAG, FIRST_VALUE,
// LAST_VALUE and NTH_VALUE, chosen by the canonical name. OVER is left for the call suffixes.
Result<ExprPtr> parse_window_family_function(Parser& p, std::string_view name, std::string_view upper,
                                             std::string_view canonical);
// TRANSLATE(value USING conversion [WITH ERROR]), or the plain call of the list form.
Result<ExprPtr> parse_teradata_translate(Parser& p, std::string_view name);

}  // namespace trelvane::parser
