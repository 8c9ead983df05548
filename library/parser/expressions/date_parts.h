// Unit and date-part words: the one interval-unit vocabulary shared by INTERVAL literals and
// the date functions, the EXTRACT field reader, and the repairs that turn a unit argument that
// parsed as a column into the word it names.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "parser/core/parser.h"

namespace trelvane::parser {

// Full names, abbreviations of several dialects, and one trailing S dropped: " days " is Day.
std::optional<ast::IntervalUnit> parse_interval_unit_name(std::string_view word);
// Exact lookup of an upper-case word, without the plural rule.
std::optional<ast::IntervalUnit> interval_unit_from_abbreviation(std::string_view upper) noexcept;
// A unit's full name, singular or plural (DAY, DAYS), of an upper-case word.
std::optional<ast::IntervalUnit> interval_unit_full_name(std::string_view upper) noexcept;
// "YEAR" ... "NANOSECOND".
std::string_view interval_unit_canonical_name(ast::IntervalUnit unit) noexcept;
// Whether the written unit word is one of the plural spellings (DAYS, HRS, MSECS, ...).
bool is_plural_interval_unit_word(std::string_view word);

// The name of a bare word: an Identifier, an unqualified Column or a Var.
std::optional<std::string_view> bare_word_name(const ast::Expression& e) noexcept;

// The field token of EXTRACT, with WEEK(modifier).
Result<ast::DateTimeField> parse_date_field_token(Parser& p);
// T-SQL/Fabric date-part abbreviations of a bare word become a Var of the canonical name.
ExprPtr canonical_date_part_var(ExprPtr expression);
// The unit an argument names: a bare word, a string, or a string cast to a character type.
std::optional<ast::IntervalUnit> interval_unit_from_expression(const ast::Expression& expression);
// Turns the unit argument of the dialect's date functions into a Var (DATEADD(day, ...)).
void unit_argument_to_var(const Parser& p, std::string_view function_name, std::vector<ExprPtr>& arguments);
// A bare word becomes a Var; a call keeps its name and converts its first argument.
ExprPtr expression_to_name_path(ExprPtr expression);

}  // namespace trelvane::parser
