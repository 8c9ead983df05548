// Types and fragments the operator rewrites share.
#pragma once

#include <cstdint>

#include <string_view>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::normalization::operators {

ast::DataType double_type();
ast::DataType real_type();
ast::DataType integer_type();
ast::DataType varchar_type();

// The dividend cast to the target's float where its `/` truncates integers, so that the
// quotient is a fraction there too; otherwise x as it is.
ast::ExprPtr fraction_dividend(ast::ExprPtr x, DialectType target);

// x in parentheses unless it is a literal, an identifier or a column.
ast::ExprPtr parenthesized_unless_simple(ast::ExprPtr x);

// A string literal, a concatenation, a cast to a character type or a column typed as one.
bool yields_string(const ast::Expression& x);
// CAST(x AS TEXT) unless x already yields a string.
ast::ExprPtr cast_to_text_unless_string(ast::ExprPtr x);

// a || b written as the `d_pipe` node.
ast::ExprPtr pipe(ast::ExprPtr a, ast::ExprPtr b);
// a || b || ... left-deep over the parts (at least one).
ast::ExprPtr pipe_chain(std::vector<ast::ExprPtr> parts);

// T-SQL adds texts with +: a sum of two texts, or with a text no number, date or money value
// can be read from, is a concatenation; any other sum stays numeric.
bool tsql_text_addition_as_concat(ast::ExprPtr& node);
// T-SQL's comparison of texts (=, <>, <, >, IN a list) ignores trailing blanks: each side that
// is no literal without them is written without them, where the query shows both are texts.
// The node is left in the walk (false).
bool tsql_text_comparison_without_trailing_blanks(ast::ExprPtr& node);
// Notes arithmetic of Spark or Hive with an operand that is a text holding no number; the node
// is left as it is.
bool hive_text_arithmetic_noted(ast::ExprPtr& node);

// MySQL's and SQLite's truth values in arithmetic, in SUM, AVG, MIN and MAX and cast to a number,
// cast to INT; MySQL's texts in sums, differences, products and remainders cast to DOUBLE (a
// quotient's are cast by the division rewrite), or beside an interval to DATE or TIMESTAMP;
// MySQL's XOR operands cast to BOOLEAN. The node is left in the walk (false): its own rewrites follow.
bool truth_values_as_numbers(ast::ExprPtr& node);
bool texts_as_numbers_or_dates(ast::ExprPtr& node);
bool xor_operands_as_truth_values(ast::ExprPtr& node);
// A text literal read as a number by ABS, CEIL, FLOOR, SIGN or ROUND of SQLite or MySQL: cast to
// DOUBLE; one that is no number, and SQLite's ROUND of a text, noted (false).
bool numeric_call_text_as_number(ast::ExprPtr& node, bool sqlite_source);
// MySQL's conditions (of WHERE, HAVING, ON, IF, CASE WHEN, AND, OR and NOT) that are no truth
// values, cast to BOOLEAN: a number is true unless 0 (false, left in the walk).
bool conditions_as_truth_values(ast::ExprPtr& node);
// A comparison of a number with a truth value (cast to INT) or with a text literal, also in IN
// and BETWEEN, GREATEST and LEAST: PostgreSQL and DuckDB take no truth value for a number and
// read the text as the number's own type, MySQL compares the text as a DOUBLE, SQLite orders every text after every
// number. The node is left in the walk (false).
bool compared_truth_values_as_numbers(ast::ExprPtr& node);
enum class TextComparison : std::uint8_t {
  MysqlFailingCasts,  // MySQL's reading for a target whose cast fails on a text that is no number (noted)
  MysqlLeadingNumber, // MySQL's reading for SQLite, whose cast reads a text's leading number
  AsNumbersType,      // the number's own type, for SQLite
  AsExactNumber,      // the number's own type, for MySQL: BIGINT for an integer's digits, else DECIMAL(65, 30)
};
// In GREATEST and LEAST of the readings taking the number's own type, a text literal beside a
// column of unknown type is read as a number where it spells one (an untyped literal takes the
// column's type), noted where it does not; into SQLite, whose literal takes no column's type,
// as the number or the text by the type of the value the column holds (TYPEOF), noted where the
// source's GREATEST skips NULLs (`nulls_skipped`): SQLite shows no type of a NULL column.
bool compared_texts_as_numbers(ast::ExprPtr& node, TextComparison reading, bool nulls_skipped);
// SQLite orders every text after every number where it applies no type to either (a text
// literal beside a number literal, arithmetic or a call): such a comparison's value, NULL with
// the number; a text in an IN list of such a number, or a number in a text's, never matches.
// Whether the node was rebuilt.
bool sqlite_texts_after_numbers(ast::ExprPtr& node);

// NULL literals where the target types them otherwise than the source (untyped_nulls.cpp).
// A conditional whose every value is NULL, which PostgreSQL makes a text: the NULL.
bool null_conditional_as_null(ast::ExprPtr& node);
// CASE NULL WHEN v, whose NULL PostgreSQL types as a text first: CASE WHEN NULL = v.
bool null_operand_case_as_searched(ast::ExprPtr& node);
// -NULL, NULL op NULL and TRUNC(NULL), whose operator PostgreSQL cannot choose: a NULL number.
bool untyped_null_operands_as_numbers(ast::ExprPtr& node);
// DuckDB's REPEAT(NULL, n), which it types as a BLOB: the NULL as a text.
bool repeated_null_as_text(ast::ExprPtr& node);
// SQLite gives a column of a query in FROM its expression's type: a column's or a cast's, none
// for another. In a SELECT of one such query, its columns of a number of none compared with a
// text literal are compared as that number would be (false).
bool sqlite_query_numbers_beside_texts(ast::ExprPtr& node);

// SQLite's 64-bit integers where an integer literal would be a 32-bit INT: the left operand
// of a shift, and of a sum, difference or product of two literals, cast to BIGINT (false).
bool literals_as_bigint(ast::ExprPtr& node);
// The source's integer division, which truncates whatever its operands, for DuckDB, whose //
// truncates integers alone and divides other numbers as / does: a // b of integers, else
// TRUNC(a // b).
ast::ExprPtr duckdb_truncated_division(ast::ExprPtr int_div);
// A shift whose count the source and the target take apart (PostgreSQL masks it to the
// operand's width, SQLite reverses a negative one, DuckDB fails past the width): a shift of
// literals as the source's value, SQLite's negative count as the other shift, and a count
// that may lie past the width noted: whether it became a value.
bool shift_count_for_target(ast::ExprPtr& node, DialectType source, DialectType target);
// A bitwise result cast to a signed BIGINT for the MySQL family, whose bits are unsigned; a
// right shift of a number that may be negative is noted.
bool bits_as_signed(ast::ExprPtr& node);
// The other way, the MySQL family's unsigned bits for a target of signed integers: literal
// operands become the family's value where the target's differs; operands of unknown sign
// where the result may pass 2^63 or a negative number is shifted are noted.
bool unsigned_bits_for_signed_target(ast::ExprPtr& node, DialectType target);
// The MySQL family's BIT_AND, BIT_OR and BIT_XOR, unsigned and never NULL, for a target of
// signed integers: COALESCE((agg + 2^64) % 2^64, the value over no rows) where the target's
// sum is exact, else noted, as it is where another rewrite of the aggregate is still to come.
// The OVER of such an aggregate then moves onto the aggregate inside.
bool unsigned_bit_aggregate_for_signed_target(ast::ExprPtr& node, DialectType target, bool rewritten_later);
bool window_inside_unsigned_bit_aggregate(ast::ExprPtr& node);
// The other way, a signed source's aggregate for the MySQL family, whose value is unsigned and
// 0 or every bit set over no rows: CASE WHEN COUNT(x) > 0 THEN CAST(agg AS BIGINT) END, a
// window's OVER given to both.
bool signed_bit_aggregate_for_mysql(ast::ExprPtr& node);
bool window_inside_signed_bit_aggregate(ast::ExprPtr& node);
// A source's bitwise calls (Snowflake's BITXOR and its kin, the Trino family's BITWISE_XOR)
// as the operator nodes every target writes as its own operator or call; Snowflake's shifts,
// which it computes in 128 bits, are noted. The node is left in the walk (false).
bool bit_calls_as_operators(ast::ExprPtr& node, DialectType source);

// A number literal whose text is exactly `text`.
bool is_number_text(const ast::Expression* e, std::string_view text);

// Sort keys whose stated NULL placement differs from the target's default get a leading
// CASE WHEN key IS NULL THEN 1 ELSE 0 END key that places the NULLs; every stated placement
// is then cleared.
void place_nulls_with_keys(std::vector<ast::Ordered>& items, DialectType target);

// A set operation's ORDER BY item given as a position whose placement the target writes with a
// leading key over the sort expression, so the position must become the output's name first.
bool set_operation_needs_named_keys(const ast::Expression& set_operation, DialectType target);

// a + b, a - b or a * b of two number literals written with digits and a point, one at least
// with a fraction: exact in decimal arithmetic, not in binary floating point.
bool is_exact_decimal_arithmetic(const ast::Expression& node);
// Whether an operand of arithmetic is MySQL's exact quotient as rewritten for PostgreSQL.
bool holds_mysql_exact_quotient(const ast::Expression& node);

// Whether some ORDER BY item of the window states a placement the target's default differs from.
bool window_placement_needs_key(const ast::WindowFunction& w, DialectType target);
// ... and the window's frame (RANGE with offsets) takes a single sort key, so no key can be added.
bool window_placement_unwritable(const ast::WindowFunction& w, DialectType target);

}  // namespace trelvane::normalization::operators
