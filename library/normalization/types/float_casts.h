// Casts whose meaning differs between engines by type: casts of a fraction to an integer
// (PostgreSQL rounds, T-SQL truncates) and character types where the dialect's string type is STRING.
#pragma once

#include <optional>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::normalization::types {

// FLOAT or DOUBLE, or a custom REAL, FLOAT4, FLOAT8 or DOUBLE PRECISION.
bool is_float_type(const ast::DataType& type);
// A string, a cast to a character type, a value typed as one, or a text function's result.
bool is_text_operand(const ast::Expression& e);
// A value the source holds as a float: a cast to a float type, arithmetic with one, and where
// `exponent_is_float` a literal such as 2.5E0 (PostgreSQL reads it as a NUMERIC), a value
// chosen among such (CASE, COALESCE, NULLIF, MIN, LAG, ...), and ABS, SUM or AVG of one.
bool holds_source_float(const ast::Expression* e, bool exponent_is_float);
// The operand of a cast to SQLite's REAL, as the rules write one around a quotient's dividend
// for SQLite; null for another value.
const ast::Expression* sqlite_real_cast_operand(const ast::Expression& e);
// ClickHouse's and SQLite's literal with a point is a double, and so are arithmetic with one and
// MIN, MAX and SUM of one (over a window too).
bool point_literal_float(const ast::Expression& e);
// A ClickHouse Float64 that no cast shows: such a literal, any quotient (`/` gives a Float64
// of integers too), avg, and SUM, MIN, MAX, ABS, arithmetic or a choice (CASE, COALESCE, ...)
// with one.
bool clickhouse_float(const ast::Expression& e);
// ClickHouse's avg (over a window too, negated too), a Float64 of any argument.
bool clickhouse_average(const ast::Expression& e);
// A cast to an integer type whose operand may hold a fraction, from a dialect whose cast
// truncates it to one that rounds it, or back.
// `lenient`: a TRY_CAST or SAFE_CAST, which gives NULL for a value it cannot convert.
bool is_fraction_cast_across_rounding(const ast::Cast& cast, DialectType source, DialectType target, bool lenient);
// A cast of a text to an integer type between dialects that read a fraction in the text
// otherwise (DuckDB rounds '3.9' to 4, SQLite and MySQL take its leading digits, PostgreSQL
// refuses it), or of a value of unknown type that one of them would read so.
bool is_text_cast_across_reading(const ast::Cast& cast, DialectType source, DialectType target, bool lenient);
// The cast with its operand first cut the way the source's cast cuts it: the target's
// truncation where the source truncates, ROUND(x, 0) where it rounds; a text operand read as
// a decimal number first, then cut so.
ast::ExprPtr keep_fraction_cast_rounding(ast::ExprPtr cast, DialectType source, DialectType target);
// Spark's and Hive's cast of a text to an integer type cuts a decimal number toward zero ('3.9'
// is 3, '1e3' NULL), where T-SQL's TRY_CAST gives NULL for it: the operand, a text or a value
// that may be one, is read as a decimal by a TRY_CAST first, whose cast to the integer T-SQL
// truncates and whose reading refuses an exponent as Spark's does.
void read_hive_text_as_decimal(ast::Cast& cast, DialectType source, DialectType target);

// x cut toward zero and cast to BIGINT, with the target's truncation inside where its cast
// rounds; null where how the target's cast cuts is not known.
ast::ExprPtr integer_cut_toward_zero(ast::ExprPtr x, DialectType target);

// The digits and places of a decimal literal (12345678.90 has 10 and 2), negated too, or of a
// product or power to a whole exponent of such, whose exact value has their sums; none for
// another value.
struct LiteralDigits {
  int digits = 0;
  int places = 0;
};
std::optional<LiteralDigits> literal_product_digits(const ast::Expression& e);
// PostgreSQL's TO_CHAR format of a number's 38 significant digits, whose text cast back to
// NUMERIC is the number rounded as Oracle's NUMBER is.
inline constexpr std::string_view kThirtyEightDigitsFormat = "9.9999999999999999999999999999999999999EEEE";
// x rounded half away from zero at its 38th significant digit, as Oracle's NUMBER is:
// PostgreSQL's text of its exponent form cast back (CAST(TO_CHAR(x, kThirtyEightDigitsFormat)
// AS DECIMAL)), MySQL's ROUND(x, 38 - LENGTH(CAST(FLOOR(ABS(x)) AS CHAR))), to places from its
// whole digits, which its DECIMAL of at most 30 places needs for a value of 1 or more only.
ast::ExprPtr rounded_at_thirty_eight_digits(ast::ExprPtr x, DialectType target);
// The number such a form rounds: x; none for another value.
const ast::Expression* thirty_eight_digits_operand(const ast::Expression& e);
// Oracle's POWER of a NUMBER to a whole exponent is exact, which the target's product of as many
// factors is where the base is a product of decimal literals whose power its DECIMAL holds
// (MySQL's 65 digits with 30 places, DuckDB's 38, PostgreSQL's NUMERIC far more), or, squared
// or cubed, a column (an exact NUMBER) or a choice among such that draws no other value when
// written again (NVL(n, 2.5), a CASE, GREATEST, MAX, LAG ...): the number of factors, none
// otherwise or on another target. In PostgreSQL such a base may have up to 64 factors, and be the
// product (rounded or not) that an inner power was written as.
std::optional<int> oracle_power_as_exact_product(const ast::Expression& power, DialectType target);
// Whether the power is of decimal literals whose exact value has more digits or places than the
// target's DECIMAL holds (12345678.9 to the fifth, 45 digits, in DuckDB), which its double cuts.
bool oracle_power_past_exact_product(const ast::Expression& power, DialectType target);
// Whether the power is exact in the target but its product, which copies the base once a
// factor, would be too large to write (a power of a power of a power ... of a column).
bool oracle_power_past_written_product(const ast::Expression& power, DialectType target);
// Whether the power is of a product of a column (or of the one an inner power was written as)
// in a target whose DECIMAL may not hold its digits (MySQL's 65 with 30 places: 12345678.9 to the
// eighth has 65 whole digits; DuckDB's 38), where its POWER is a double's.
bool oracle_power_of_inner_product(const ast::Expression& power, DialectType target);

// Whether the source rounds a float's tie to the even neighbour and the target's ROUND takes
// it away from zero, or rounds only a NUMERIC to places (PostgreSQL, for MySQL and TiDB).
bool float_round_ties_differ(DialectType source, DialectType target);
// Whether the dialect's ROUND takes a double's tie away from zero.
bool rounds_double_ties_away(DialectType dialect);
// Whether the dialect reads a number literal with a point (2.5) as a double.
bool point_literal_is_double(DialectType dialect);
// Such a source's ROUND of a float (MySQL's to d places, PostgreSQL's to a whole number) as
// x * 10^d rounded with a tie to the even neighbour and scaled back; places that are no whole
// number literal are noted. Any other ROUND is left as it is.
ast::ExprPtr float_round_half_even(ast::ExprPtr round, DialectType source, DialectType target);
// Whether `value` holds a sum or product (SUM, AVG, + - *) of a quotient `exact` tells the
// source keeps exact: rounded or cut, its double may land on the other side of a tie or a
// whole number.
bool sums_exact_quotient(const ast::Expression& value, bool (*exact)(const ast::BinaryOp&));
// A sum of Oracle's exact quotients in `value`, rounded or cut to places (or, as `use` says,
// taken as a key, compared for equality or held against a bound by < or >), noted into the
// targets that divide them as doubles.
enum class QuotientUse { Rounded, Compared, Bounded };
void note_oracle_quotient_as_double(const ast::Expression& value, DialectType source, DialectType target,
                                    QuotientUse use = QuotientUse::Rounded);
// The keys of a window, a GROUP BY's and the operands of an equality (=, <>, NULLIF, IN) or an
// order (<, >, <=, >=), each a value whose ties Oracle's exact quotients decide: noted as above.
void note_oracle_quotient_keys(const ast::Expression& node, DialectType source, DialectType target);
// DuckDB's and SQLite's double of a quotient summed beside a much larger value keeps 17 digits
// of the sum, where Oracle's keeps 38: taken apart again ((n / 3 + POWER(n, 3)) - POWER(n, 3))
// the sum leaves the quotient's digits behind. A sum of a quotient and two or more terms that
// may be large (but literals of nine whole digits or fewer), into DuckDB and SQLite, noted.
void note_oracle_quotient_cancelled(const ast::Expression& sum, DialectType source, DialectType target);
// A value an UPDATE, a MERGE's UPDATE SET or INSERT or an INSERT's VALUES assigns is rounded to
// its column's places, which the text does not show: a sum of Oracle's quotients is noted, a lone
// quotient by a literal of no prime factors but 2 and 5 (but 2, of a dividend whose type does not
// show) becomes the exact product by its reciprocal (1.275 of 2.55 / 2 is no double).
void oracle_assigned_quotients(ast::Expression& statement, DialectType source, DialectType target);
// DuckDB divides decimals as doubles, whose ROUND, cut or cast may miss the tie or the cut
// Oracle's, PostgreSQL's or Redshift's exact quotient lands on (ROUND(2.55 / 2, 2) is 1.28 there,
// 1.27 in DuckDB; TRUNC(0.30 / 3, 1) 0.1 and 0.0): the value of one that is a quotient by a
// literal of no prime factors but 2 and 5 becomes the exact product by its reciprocal, by another
// divisor of operands whose types show the exact quotient cut where it decides the result
// (quotient_cut_exactly_in_duckdb); Oracle's of operands whose types do not show is noted. A
// quotient by an integer rounded or cut to a whole number is left to the double, exact where it
// decides. PostgreSQL's and Redshift's quotients of integers cut: of theirs only a decimal's.
// Changed in place.
bool exact_quotient_rounded_in_duckdb(ast::ExprPtr& node, DialectType source);
// SQLite's ROUND(x, -d) as ROUND(x, 0), which it is there; places that are no whole number
// literal are noted. Any other ROUND is left as it is.
ast::ExprPtr sqlite_places_below_zero_as_zero(ast::ExprPtr round);
// ROUND(x, -d) as ROUND(x / 10^d) * 10^d, as SQLite's ROUND reads negative places as 0; places
// that are no whole number literal are noted; the Hive family's of an exact number is cast to
// the integer it is there. Any other ROUND is left as it is.
ast::ExprPtr sqlite_negative_places_round(ast::ExprPtr round, DialectType source);
// ROUND(x, d) of an exact decimal of many digits, whose tie SQLite's ROUND of a double may miss,
// with x moved one binary place away from zero. Any other ROUND is left as it is.
ast::ExprPtr sqlite_decimal_tie_round(ast::ExprPtr round, DialectType source);

// CHAR or VARCHAR, also as a field of a STRUCT at any depth.
bool contains_char_type(const ast::DataType& type);
// A number type that holds a text's digits: PostgreSQL's unbounded NUMERIC, SQLite's numeric
// affinity, elsewhere nineteen places beside the 64-bit integers.
ast::DataType text_number_type(DialectType target);
// That of a text literal spelling a plain number, of an exponent too: a DECIMAL of its own
// digits where the target's has a fixed scale ('-3.5' is a DECIMAL(2, 1), '1e3' a DECIMAL(4, 0),
// leaving a sum beside it all its whole digits).
ast::DataType text_number_type(DialectType target, const ast::Expression& text);
// CHAR and VARCHAR (in STRUCT fields too) as the custom type STRING.
ast::DataType char_types_to_string(ast::DataType type);

}  // namespace trelvane::normalization::types
