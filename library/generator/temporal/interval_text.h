// Interval units and years read out of literal text: '5 days' is the value 5 and the unit Day;
// the year of a date text is tested against the 1 to 9999 range of DATE types.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "ast/expression.h"
#include "ast/ast_records.h"

namespace trelvane::gen {

// The unit a word names (trimmed, any ASCII case): Y, YRS, MINS, MILLISECON ...; none else.
std::optional<ast::IntervalUnit> interval_unit_from_text(std::string_view text);

// '5 days ago' as a string literal 5 and the unit Day; none without a unit word second.
std::optional<std::pair<ast::ExprPtr, ast::IntervalUnit>> split_interval_text(std::string_view text);

// Whether a year text lies outside 1 to 9999: zero, five or more digits, or negative (a
// minus sign, or `negative` set). A text that is no integer is not outside.
bool is_year_text_out_of_range(std::string_view text, bool negative);

}  // namespace trelvane::gen
