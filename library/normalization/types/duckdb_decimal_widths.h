// DuckDB gives a CASE, IF, COALESCE, GREATEST or LEAST of exact numbers one DECIMAL type of at most
// 38 digits: the most whole digits of any operand and the most places, but where the two pass 38
// the places give way (a SUM's DECIMAL(38, s) beside 0.05 keeps s places: COALESCE(SUM(2.5),
// 0.05) is 0.1). The other engines keep every operand's places.
#pragma once

#include <cstdint>
#include <optional>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::normalization::types {

// Whether a CASE, COALESCE, GREATEST or LEAST of exact numbers may read apart between the two.
bool decimal_widths_read_apart(DialectType source, DialectType target) noexcept;
// The node, where every operand's DECIMAL type is known from its text (number literals, casts
// to DECIMAL, SUMs, MINs and MAXs of those) and DuckDB gives away places: out of DuckDB each operand of more
// places rounded to DuckDB's; into DuckDB each 38-digit operand cast to the places the source
// keeps (BigQuery's rounding of a NUMERIC cast back to DECIMAL(38, 9), its NUMERIC); a SUM of
// unknown type beside a number of places noted. Changed in place; false.
bool decimal_widths_as_source(ast::ExprPtr& node, DialectType source);
// DuckDB's exact product of values whose type does not show starts from this 1 of 19 whole
// digits, from which DuckDB multiplies in 128 bits: its product is a DECIMAL of up to 38 digits
// and its factors' places together, which a choice beside it is given room for.
ast::ExprPtr duckdb_exact_product_one();

// DuckDB and Spark cast a number literal given as LAG's or LEAD's default to the value's type,
// rounding its places away from zero (LAG(0.5, 1, 1.25) gives 1.3, LAG(n, 1, 0.5) of an integer
// 1) and writing the value's places (2.50 of a DECIMAL(12, 2)): the literal so rounded or
// padded where the value's places are known; false where they are not and the literal has a
// fraction, which may then read apart. Changed in place.
bool lag_default_at_value_places(ast::Expression& call);
// A default cast to a DECIMAL of no more whole digits and places than DuckDB's type of LAG's or
// LEAD's value (T-SQL's default taken at the value's type), which DuckDB's cast keeps as it is.
bool default_within_value_places(const ast::Expression& call);
// Spark casts LAG's and LEAD's default to the value's type, a fraction cut for an integer's: a
// number literal so written (rounded or padded to a decimal's places, cut for an integer's),
// another default beside a number literal or a cast to DECIMAL cast to its places (rounded
// where `by_round`: SQLite's cast keeps every place). DuckDB casts so too, but rounds for an
// integer and may type a call or a quotient otherwise: `into_duckdb`, a default beside such a
// value, or of another expression beside one that is no decimal the text shows, reads apart.
// False where the default may read apart. Changed in place.
bool spark_default_at_value_type(ast::Expression& call, bool into_duckdb, bool by_round);
// Spark's CEIL and FLOOR to no places are a BIGINT of a double or an integer and a DECIMAL of no
// places of a DECIMAL, at which a number literal given as LAG's or LEAD's default beside one is
// taken: the literal so written (2.5 cut to 2, rounded to 3), as the source's types show it
// before the targets' casts are written (a double's quotient is then one of a cast like Spark's
// `/` of a column). Changed in place.
void lag_default_at_spark_whole_part(ast::Expression& call);
// Spark's and Hive's cast of a BIGINT to INT, SMALLINT or TINYINT keeps its low bits outside
// ANSI mode (CAST(2147483648 AS INT) is -2147483648), where the targets' casts fail or keep the
// BIGINT: of a value the source's types show as a BIGINT (CAST(FLOOR(x) AS INT) of a double),
// the low bits taken by remainders; a double's cast to INT is held at the range's nearest end.
// Another node as it is.
ast::ExprPtr hive_bigint_narrowed_by_bits(ast::ExprPtr node);
// Into DuckDB, the other way: the value as a choice beside a number literal default of places
// or whole digits the value is not known to hold, or a double's (CASE WHEN FALSE THEN 0.5 ELSE x
// END), whose type holds both.
// Changed in place.
void lag_value_at_default_places(ast::Expression& call);
// DuckDB's and SQLite's AVG of a DECIMAL is a double (AVG(0.05) is 0.049999999999999996, which
// ROUND takes to 0.0 and = holds apart from 0.05), the others' an exact number: where the places
// are known from the text, the average cast to a DECIMAL of them, six at least (rounded to them
// where `by_round`: SQLite's cast keeps the double). Whether it was.
bool average_at_exact_places(ast::ExprPtr& node, bool by_round);
// Snowflake's quotient of exact numbers is exact to max(s, min(s + 6, 12)) places of the
// dividend's s, DuckDB's and SQLite's a double, PostgreSQL's of sixteen digits or more: the quotient (of /, DIV0 or DIV0NULL) cast to a
// DECIMAL of those (rounded to them in SQLite) where the dividend's places and the divisor's
// exact type show, noted where the divisor's type does not. Whether it was rewritten.
bool quotient_at_snowflake_places(ast::ExprPtr& node, DialectType target);
// Spark's quotient of exact numbers (one a DECIMAL) is a DECIMAL of max(6, s1 + p2 + 1) places,
// an integer literal taking the digits it has (2 is a DECIMAL(1, 0)), fewer where the whole
// digits pass 38; the others' is a double or an exact number of their own places: the quotient
// cast to a DECIMAL of Spark's places, where both operands' types show; under `real_dividend`
// (SQLite, whose DECIMAL is an integer where it can be) the dividend cast to a REAL as well.
// Whether it was cast.
bool quotient_at_spark_places(ast::ExprPtr& node, bool real_dividend);
// T-SQL's quotient of exact numbers (one a DECIMAL) is a DECIMAL of Spark's places (an integer
// literal an INT, DECIMAL(10, 0)) cut to them, DuckDB's a double: the operands scaled to
// integers, their integer quotient at those places, where both operands' types show and the
// scaled dividend fits 38 digits; noted where they do not. Whether it was rewritten.
bool quotient_at_tsql_places_in_duckdb(ast::ExprPtr& node);
// The exact quotient of exact numbers whose types show, in place of `value` (a quotient under
// parentheses): cut toward zero at `places` places (at more where the dividend has more), or,
// `directed`, at enough that a quotient that is no whole number is cut to none, as DuckDB's
// integer division of the operands scaled to HUGEINTs. A ROUND to d places of the quotient cut at
// d + 1 is the exact quotient's: a tie is exact there, and a cut keeps a value on its side of
// one. Whether it was written (not where a type does not show or the scaled dividend passes 38
// digits).
bool quotient_cut_exactly_in_duckdb(ast::ExprPtr& value, std::uint32_t places, bool directed);
// Trino's quotient of exact numbers (one a DECIMAL) is a DECIMAL of the operands' most places,
// rounded to them half away from zero (2.5 / 3 is 0.8); the others keep more: where both types
// show, the quotient cast to Trino's DECIMAL, in DuckDB of its exact value cut a place past
// them, in MySQL where the divisor has no more places than the dividend and four digits at most
// (MySQL rounds to four places past the dividend's); noted where it does not and where Trino's
// DECIMAL passes 38 digits, and in SQLite, whose quotient is a double. Whether it was cast.
bool quotient_at_trino_places(ast::ExprPtr& node, DialectType target);
// Spark's text of a quotient whose operands' types do not show: a DECIMAL's keeps its places'
// zeros (-0.625000), a double's not; noted, of the cast as the source reads it.
void note_spark_quotient_text(const ast::Cast& cast);
// Spark's and Hive's CEIL and FLOOR to no places are whole numbers (a BIGINT of a double, a
// DECIMAL(p, 0) of a decimal), DuckDB's of a double a double and SQLite's of anything a REAL,
// whose text has a fraction (-1.0), DuckDB's of an integer a double too and PostgreSQL's of a
// double -0 for what rounds up to 0, MySQL's of a double a double: cast to a BIGINT where the
// value may be one of those (`decimal_too` for SQLite, `integer_too` for DuckDB). A double's past
// the range is the nearest end (`saturate` where the target's cast fails there or keeps it).
// Whether it was.
bool whole_part_as_integer(ast::ExprPtr& node, bool decimal_too, bool integer_too, bool saturate);
// SQLite adds a SUM of decimals in doubles (ten 0.10 are 0.9999999999999999), whose FLOOR, CEIL,
// TRUNC (to a whole number or to literal places) or integer cast the error may carry past the cut:
// the sum of a decimal of places that show, a cut to places written for SQLite among them, is
// rounded to them first, as the exact sum has no more. Out of a source whose decimal results
// are exact (exact_decimal_results) a ROUND to d places of a quotient of a DECIMAL is such a
// decimal too, and so is a ROUND to d places of Snowflake's exact quotient. Changed in place.
bool summed_decimal_at_its_places(ast::ExprPtr& node, DialectType source);
// A comparison (or NULLIF) of such a SUM, whose doubles' error makes it unequal to the exact
// sum (ten 0.05 are not 0.5), rounds the sum to its places first. Changed in place.
bool compared_sums_at_their_places(ast::ExprPtr& node, DialectType source);
// The places an exact value written for SQLite has where they show: a decimal's, an integer's
// (none), a sum's of such values, a ROUND's to literal places of such a value, of its AVG (the
// source's AVG of a decimal is one of places of its own) or of a quotient the source keeps exact
// (a DECIMAL's by a DECIMAL or an integer), a cut's to literal places written for SQLite. SQLite
// holds the value as a double near it, whose scaling by a power of ten may fall short of a whole
// number (0.57 * 100 is 56.99999999999999).
std::optional<std::uint32_t> sqlite_exact_places(const ast::Expression& value, DialectType source);
// A source whose number literals with a point are exact (ClickHouse's and BigQuery's are
// doubles, as SQLite's are).
bool exact_point_literals(DialectType source) noexcept;
// x * 10^k, the step of SQLite's cut of x to k > 0 places: rounded to the places the exact
// product has where x's show and the source's are exact, so that the cut falls where the
// source's does.
ast::ExprPtr sqlite_scaled_by_places(ast::ExprPtr x, std::uint32_t k, DialectType source);
// The Hive family's quotient of a DECIMAL is a DECIMAL of places of its own, and its FLOOR and
// CEIL of one a DECIMAL of no places, which its rules read (LEAD's default beside one is taken
// at it): into SQLite such a FLOOR or CEIL of a decimal literal stays a call.
bool exact_decimal_results(DialectType source) noexcept;
// The Hive family keeps exact a quotient of decimals, which is written as a double's where the
// operands' types do not show (DuckDB divides decimals so): a sum or product of such quotients,
// rounded, cut or cast to an integer, may land on the other side of a tie or a whole number (a
// running SUM of ROUND(n / 2, 1) is -0.5000000000000004 in DuckDB, whose ROUND_EVEN then gives
// -1): noted.
void note_summed_unknown_quotient(ast::Expression& node);
// Their ROUND of an exact number to no places (or to places left of the point) is a
// DECIMAL(p, 0) or the integer's type too, SQLite's a REAL (1.0): cast to a BIGINT. Whether it was.
bool exact_rounded_as_integer(ast::ExprPtr& node);

}  // namespace trelvane::normalization::types
