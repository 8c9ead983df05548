// Small node builders that several dialects' per-node transforms share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/compound_builders.h"

namespace trelvane::dialects {

// Each column type a DDL statement names (CREATE TABLE's columns; the columns ALTER TABLE adds
// or modifies and the types it changes columns to), as `retype` gives it; then each of those
// columns through `column`, where given.
using Retype = ast::DataType (*)(ast::DataType);
using ColumnStep = void (*)(ast::ColumnDef&);
void retype_statement_columns(ast::Expression& statement, Retype retype, ColumnStep column = nullptr);

// A JSON extraction written with an arrow operator, in parentheses so that the operator keeps
// its operands inside a larger expression; every other node unchanged.
ast::ExprPtr parenthesize_marked_json_extract(ast::ExprPtr node);

// A random UUID (version 4) as its text, for SQLite and the MySQL family, which have no call
// of one (MySQL's UUID() is of version 1): random bytes in hex digits grouped 8-4-4-4-12, the
// version digit 4 and the variant digit one of 8, 9, a and b.
ast::ExprPtr random_uuid_text(DialectType target);

// The decimal digits of the value, as a number literal.
ast::ExprPtr number_literal_from_int(std::uint64_t value);

// The seconds since 1970 a UNIX_TO_TIME node converts (its value divided by 10^scale), or null
// when the node also carries a zone, a format or a target type, which no plain call keeps.
ast::ExprPtr unix_seconds(ast::UnixToTime& node);
// NAME(seconds since 1970) for a UNIX_TO_TIME node (TO_TIMESTAMP, FROM_UNIXTIME, ...); the
// node unchanged when `unix_seconds` gives none.
ast::ExprPtr epoch_seconds_call(ast::ExprPtr node, std::string name);

// A zone written as the string 'UTC' or 'Etc/UTC'.
bool is_utc_zone_literal(const ast::Expression* zone);

// For a target with no conversion from a count since 1970: the node, noted.
ast::ExprPtr noted_epoch_conversion(ast::ExprPtr node);

// INTERVAL x DAY.
ast::ExprPtr interval_days(ast::ExprPtr x);

ast::ExprPtr make_unary_func(ast::Kind kind, ast::ExprPtr x);
ast::ExprPtr make_var_arg_func(ast::Kind kind, std::vector<ast::ExprPtr> expressions);
ast::ExprPtr make_agg_func(ast::Kind kind, ast::ExprPtr value, ast::ExprPtr filter, bool distinct);
// COUNT(CASE WHEN condition THEN 1 END) with the counting aggregate's DISTINCT and FILTER.
ast::ExprPtr conditional_count(ast::ExprPtr condition, ast::ExprPtr filter, bool distinct);
// A match found anywhere in the text as REGEXP_INSTR(text, pattern) > 0, with 1, 1, 0 and the
// flags after them where there are some: the position is 0 where the pattern is nowhere and
// NULL for NULL, for targets whose own test matches the whole text or is missing.
ast::ExprPtr match_position_test(ast::ExprPtr text, ast::ExprPtr pattern, std::optional<std::string> flags);
// The same of a REGEXP_LIKE or a case-insensitive match node; none where its flags have letters
// other than `letters` (the target's own that mean the same), or it keeps a source's own form.
ast::ExprPtr match_as_position_test(ast::ExprPtr& node, std::string_view letters);
// COUNT_IF as that count, for targets without it.
ast::ExprPtr count_if_as_count(ast::ExprPtr node);
// APPROX_COUNT_DISTINCT as the exact count, for targets without an estimate: within any bound.
ast::ExprPtr approx_count_distinct_as_count(ast::ExprPtr node);
// How a target's text tests compare: MariaDB's default collation ignores case and trailing
// spaces, so there the part is compared as bytes, as the sources' tests compare it.
enum class TextMatch : std::uint8_t { Collated, Bytes };
// CONTAINS(text, part) as the part's position past 0, for targets without the test (an empty
// part is at 1, a NULL gives NULL).
ast::ExprPtr contains_as_position(ast::ExprPtr node, TextMatch match = TextMatch::Collated);
// STARTS_WITH(text, prefix) as the prefix's first position being 1 (an empty one is at 1).
ast::ExprPtr starts_with_as_position(ast::ExprPtr node, TextMatch match = TextMatch::Collated);
// ENDS_WITH(text, suffix) as the text's tail of the suffix's length being the suffix.
ast::ExprPtr ends_with_as_substring(ast::ExprPtr node, TextMatch match = TextMatch::Collated);
// ANY_VALUE as MAX, for targets without it: both skip NULLs, and any value of the group will do.
ast::ExprPtr any_value_as_max(ast::ExprPtr node);

// T-SQL's STUFF deletes without inserting when its replacement is NULL: the replacement as the
// empty text then (a string literal as it is), for targets whose concatenation gives NULL.
ast::ExprPtr stuff_replacement(ast::ExprPtr replacement);
// STUFF is NULL for a start outside the text or a negative length: CASE WHEN start >= 1 AND
// start <= LENGTH(text) AND length >= 0 THEN `stuffed` END, over copies of the three (without
// the tests a literal passes).
ast::ExprPtr stuff_in_range(const ast::Expression& text, const ast::Expression& start, const ast::Expression& length,
                            ast::ExprPtr stuffed);
// Whether STUFF's text, start and length, which its rewrites write several times, may be: each
// gives one value and is small. Where one may not, the call is kept and noted.
bool stuff_operands_copied(const std::vector<ast::ExprPtr>& args);
// T-SQL's STUFF(s, start, length, r) over its four arguments, for targets whose OVERLAY puts r
// in place of length characters from start: the OVERLAY within the range STUFF takes.
ast::ExprPtr stuff_as_overlay(std::vector<ast::ExprPtr>& args);

// OVERLAY(s PLACING r FROM i [FOR n]) for targets without it: the text before i, r, and the
// text from i + n (n the length of r where absent), read by the target's `substring` call, its
// start held at 1 by `at_least_one` where n may be negative. An operand written twice that
// may draw another value is noted.
using AtLeastOne = ast::ExprPtr (*)(ast::ExprPtr);
std::vector<ast::ExprPtr> overlay_parts(ast::OverlayFunc overlay, std::string_view substring, AtLeastOne at_least_one);
// x held at 1 by GREATEST(x, 1), by MAX(x, 1), or by a CASE where GREATEST skips a NULL.
ast::ExprPtr greatest_with_one(ast::ExprPtr x);
ast::ExprPtr max_with_one(ast::ExprPtr x);
ast::ExprPtr case_with_one(ast::ExprPtr x);

// The 1-based position of `substring` in `string` searching from `start`, 0 when absent, for
// targets whose POSITION has no start: CASE WHEN POSITION(sub IN SUBSTRING(s FROM start)) = 0
// THEN 0 ELSE POSITION(...) + start - 1 END.
ast::ExprPtr position_from_start(ast::ExprPtr string, ast::ExprPtr substring, ast::ExprPtr start);

// The argument list built from the given nodes, absent ones left out.
template <class... A>
std::vector<ast::ExprPtr> present_args(A&&... args) {
  std::vector<ast::ExprPtr> list;
  (((args) ? list.push_back(std::forward<A>(args)) : void()), ...);
  return list;
}

// A date-time field as its lower-case word (year, month, ..., weekwithmodifier("monday")).
std::string datetime_field_text(const ast::DateTimeField& field);

// Snowflake's SEQ1 to SEQ8, `bytes` wide (signed when asked with 1): the query's row numbers
// from 0, wrapped to the width of the integer.
ast::ExprPtr snowflake_sequence(std::size_t bytes, bool is_signed);

// The last ROWCOUNT => n of Snowflake's GENERATOR call, copied; none for another node.
ast::ExprPtr generator_row_count(const ast::Expression& call);

}  // namespace trelvane::dialects
