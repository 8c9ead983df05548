// INTERVAL values: INTERVAL 'text' [unit [TO unit]], INTERVAL expression unit, units that are
// expressions, and runs of intervals that add up.
#pragma once

#include "parser/core/parser.h"

namespace trelvane::parser {

// A null result is no match: the cursor is back where the call began (INTERVAL is then a name).
// With `expect_keyword` the cursor stands on INTERVAL, otherwise on the amount.
Result<ExprPtr> parse_interval(Parser& p, bool expect_keyword);
// parse_interval under one depth-guard level with stack growth.
Result<ExprPtr> parse_interval_guarded(Parser& p, bool expect_keyword);
// A token that, right after INTERVAL, makes INTERVAL a name (INTERVAL IS NULL, INTERVAL AND x).
bool is_interval_name_follower(tokens::TokenType type) noexcept;
// The current token begins a call, a niladic function value or a CAST.
bool is_current_niladic_function(const Parser& p) noexcept;

// The generic reader's split of an interval text without a unit: '-1.5 hours' is the amount
// '-1.5' in hours; none for anything else, which stays one text.
struct SplitAmount {
  std::string number;
  ast::IntervalUnitSpec unit;
};
std::optional<SplitAmount> split_unit_from_string(std::string_view raw);

}  // namespace trelvane::parser
