// Small tree builders and argument readers shared by the call translation rules. Every node
// built here has default fields: no comments, no span, no inferred type.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/sql_error.h"
#include "normalization/context.h"

namespace trelvane::normalization::functions {

using ast::ExprPtr;
using ast::Kind;

// The families as the call rules name them.
inline constexpr DialectSet kPrestoFamily = kTrinoFamily;
inline constexpr DialectSet kHive = kHiveFamily;

// NAME(args...): a new call with every other field at its default.
template <class... A>
ExprPtr fn(std::string name, A&&... args) {
  std::vector<ExprPtr> list;
  list.reserve(sizeof...(A));
  (list.push_back(std::forward<A>(args)), ...);
  return make_function_expr(std::move(name), std::move(list));
}
inline ExprPtr fn_list(std::string name, std::vector<ExprPtr> args) {
  return make_function_expr(std::move(name), std::move(args));
}

inline ExprPtr str(std::string text) { return make_string_literal(std::move(text)); }
inline ExprPtr num(std::int64_t value) { return make_number_literal(value); }
inline ExprPtr num_text(std::string text) { return make_number_text(std::move(text)); }
inline ExprPtr bin(Kind kind, ExprPtr left, ExprPtr right) { return make_binary(kind, std::move(left), std::move(right)); }
ExprPtr identifier(std::string name);
ExprPtr is_null(ExprPtr operand);
ExprPtr cast_to(ExprPtr operand, ast::DataType type);
ExprPtr try_cast_to(ExprPtr operand, ast::DataType type);
ExprPtr case_when(ExprPtr condition, ExprPtr then, ExprPtr otherwise);
// Whether a $ outside the multi-line mode meets a newline that ends the text in the dialect
// (PCRE's, ICU's and Java's: the Trino family's patterns are Java's), not only the end.
bool dollar_meets_final_newline(DialectType dialect);
// Whether the dialect's patterns have \z for the very end and \Z for the end or before a final
// newline, so that neither reading hangs on what its $ does (Oracle's).
bool spells_both_text_ends(DialectType dialect);
// The anchor at the text's very end in the target's regular expressions: \z where a $ also
// meets a final newline or \z is spelt, $ elsewhere.
std::string_view text_end_anchor(DialectType target);
// A regular expression that matches only the whole text (Snowflake's tests anchor theirs);
// one already anchored so is given back.
ExprPtr whole_text_pattern(ExprPtr pattern, DialectType target);
// `result` where `seconds` is not negative, else NULL: MySQL's FROM_UNIXTIME is NULL before
// 1970, where the other dialects count back from it. A literal known not to be negative needs
// no test.
ExprPtr null_before_epoch(ExprPtr seconds, ExprPtr result);
// The first day of x's week on Snowflake, whose WEEK follows the session's WEEK_START: the
// day counted back by its ISO weekday, which no setting moves, to `first` (Monday 1 ... Sunday
// 7).
ExprPtr snowflake_week_start(ExprPtr x, std::int64_t first);
// The last day of x's month where there is no LAST_DAY: CAST(DATE_TRUNC('MONTH', x) + INTERVAL
// '1 MONTH' - INTERVAL '1 DAY' AS DATE), as PostgreSQL and its descendants write it; of its
// year or quarter by that unit and length ('YEAR', '1 YEAR').
ExprPtr month_end_by_truncation(ExprPtr x, std::string_view unit = "MONTH", std::string_view length = "1 MONTH");
// STRFTIME(CASE WHEN LENGTH(x) > 10 THEN DATETIME's layout ELSE DATE's END, args...): SQLite's
// value written as x is stored, a date text ('2024-01-02') having ten characters, one with a
// time of day more.
ExprPtr sqlite_as_stored(const ExprPtr& x, std::vector<ExprPtr> args);
// Oracle's number of a date's element: TO_NUMBER(TO_CHAR(x, model)) ('Q', 'DDD', 'IW', ...),
// where its EXTRACT has no such field.
ExprPtr oracle_element_number(ExprPtr x, std::string model);
// INTERVAL value UNIT, and INTERVAL 'text' without a unit.
ExprPtr interval(ExprPtr value, ast::IntervalUnit unit);
// A DATE moved by an interval of days or longer on DuckDB, whose DATE + INTERVAL is a
// TIMESTAMP: the step (Add or Sub) cast back to the DATE the source gives.
ExprPtr duckdb_date_step(ast::Kind op, ExprPtr date, ExprPtr step);
// EXTRACT(field FROM x).
ExprPtr extract_field(ast::DateTimeField field, ExprPtr x);
ExprPtr interval_text(std::string text);

ast::DataType timestamp_type();
ast::DataType custom_type(std::string name);
// A string literal cast to TIMESTAMP, else the operand: a date function that reads its date
// from text is written for a target that types an untyped text by the other operand.
ExprPtr text_as_timestamp(ExprPtr operand);
// The current time in UTC, as SQLite's time value 'now' is.
ExprPtr utc_now();

// Argument readers.
bool is_plain_string(const ast::Expression* e);
bool is_number(const ast::Expression* e);
std::optional<std::string_view> plain_string_text(const ast::Expression* e);
// The upper-case name of a unit argument: a word, a column, a string, a `Var`, a string
// cast to a text type, or a call with its first argument (WEEK(MONDAY)); "DAY" for anything
// without a name.
std::string canonical_upper_name(const ast::Expression* e);
// Whether a unit argument is written as a unit word at all (a name, a text of letters, digits
// and underscores, or WEEK of a name), not a value computed per row, which no rule may read as DAY.
bool is_unit_word(const ast::Expression* e);
// CHAR, VARCHAR, TEXT or STRING.
bool is_text_type(const ast::DataType& t);
// Whether a date part argument names its part before the query runs: a word, a column, a call
// (WEEK(MONDAY)), a string or a string cast to a text type. NULL, a number or an expression
// (a part in parentheses included) is only known per row.
bool names_date_part(const ast::Expression& unit);
// T-SQL and Snowflake abbreviations (dd, mm, yy, ...) spelled out; other names unchanged.
std::string_view expand_unit_abbreviation(std::string_view upper);
// The unit a Spark DATE_TRUNC alias names (YY, YYYY, MM, MON, DD; upper-case), which the
// others' read otherwise or not at all; empty for another name.
std::string_view spark_trunc_unit(std::string_view upper);
// Whether an upper-case unit name is a week's (WEEK, WEEKS, W, WK, WW).
bool is_week_unit_name(std::string_view upper);
// Whether an upper-case unit name is one of Snowflake's for its week (WEEK, W, WK, WY, WOY, ...).
bool is_snowflake_week_unit_name(std::string_view upper);
// The unit named by an upper-case full name; none for names that are no unit.
std::optional<ast::IntervalUnit> unit_from_name(std::string_view upper);
std::string_view unit_name(ast::IntervalUnit unit);
// The amount as literal text (a number or string literal, through a minus sign); none for
// any other expression, whose value is only known when the query runs.
std::optional<std::string> literal_amount_text(const ast::Expression* e);
// x in parentheses when it is a sum, difference or product.
ExprPtr parenthesized_arithmetic(ExprPtr x);
// amount * k, folded when the amount is an integer literal.
ExprPtr scaled_amount(ExprPtr amount, std::int64_t k);

// -x.
ExprPtr negated(ExprPtr x);
// A regular-expression predicate built for the target: T-SQL and Fabric have none (and
// PATINDEX reads LIKE wildcards), so there it is noted, or refused in a strict call.
Result<ExprPtr> regexp_predicate_for_target(ExprPtr predicate, const NormalizationContext& context);
// REGEXP_SUBSTR(s, p, ...) written for MySQL, where MariaDB, which stands for it, gives '' for
// no match: NULL there, as the other dialects give. NULLIF of '' where every match takes a
// character other than a space, else the extraction where the text matches; noted where that
// would read a later match, copy an operand that may draw another value, or give Oracle's
// empty match (NULL) as ''.
Result<ExprPtr> null_where_nothing_matched(ExprPtr substr, const NormalizationContext& context);
// (p1, p2, ...) -> body, the parameters unquoted.
ExprPtr lambda_of(std::initializer_list<std::string_view> parameters, ExprPtr body);
// The value of a number literal written as an optional sign and digits within 64 bits, or of
// a negation of one; none for anything else.
std::optional<std::int64_t> integer_value(const ast::Expression* e);
// The elements of an array value: an `Array` or `ArrayFunc` node, or a call named ARRAY;
// null for anything else.
const std::vector<ExprPtr>* array_elements(const ast::Expression* e);
// A new `Array` node over the elements.
ExprPtr array_of(std::vector<ExprPtr> elements);

}  // namespace trelvane::normalization::functions
