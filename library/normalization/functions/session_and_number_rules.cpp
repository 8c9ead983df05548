// The current schema, user, time zone and server version, a new GUID, a division that gives NULL for a zero divisor, a
// random number in a range, POWER and ROUND where their types or modes differ, and a number's
// digits in base 2, 8 or 16.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_rules.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/call_rules.h"
#include "normalization/numeric_class.h"
#include "normalization/types/float_casts.h"
#include "normalization/types/float_places.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;

// SCHEMA_NAME() of T-SQL is the session's schema; with an argument it names the schema of
// an id, which the current-schema forms do not say.
Result<ExprPtr> current_schema_node(Call&) { return make_node(Kind::CurrentSchema, CurrentSchema{}); }
Result<ExprPtr> sqlite_main_schema(Call&) { return str("main"); }
Result<ExprPtr> schema_call(Call&) { return fn("SCHEMA"); }
Result<ExprPtr> schema_name_call(Call&) { return fn("SCHEMA_NAME"); }
// The session's time zone as its IANA name: Spark's and Trino's CURRENT_TIMEZONE() and the TimeZone
// setting of PostgreSQL and DuckDB ('Etc/UTC'); T-SQL's is a Windows display name, which none spells.
constexpr DialectSet kZoneNameSources = kTrinoFamily | DialectSet{D::Spark, D::Databricks};
bool zone_name_source(const Call& c) { return c.n() == 0 && kZoneNameSources.contains(c.source()); }
bool zone_names_differ(const Call& c) { return kTsqlFamily.contains(c.source()) != kTsqlFamily.contains(c.target()); }
Result<ExprPtr> time_zone_setting(Call&) { return fn("CURRENT_SETTING", str("TimeZone")); }
// T-SQL's USER_NAME() is the session's database user, as its CURRENT_USER is.
bool tsql_session_user(const Call& c) { return c.n() == 0 && kTsqlFamily.contains(c.source()); }
Result<ExprPtr> current_user_node(Call&) { return make_node(Kind::CurrentUser, CurrentUser{}); }
// Oracle's SYS_GUID() is 16 bytes, unique: a new UUID's bytes (MariaDB's own SYS_GUID gives its
// 32 hex digits as text, which MySQL lacks).
ExprPtr uuid_digits(ExprPtr uuid) { return fn("REPLACE", std::move(uuid), str("-"), str("")); }
Result<ExprPtr> guid_bytes(Call& c) {
  switch (c.target()) {
    case D::PostgreSQL: return fn("DECODE", uuid_digits(cast_to(fn("GEN_RANDOM_UUID"), DataType{DataType::Text{}})), str("hex"));
    case D::DuckDB: return fn("UNHEX", uuid_digits(cast_to(fn("UUID"), DataType{DataType::Text{}})));
    case D::SQLite: return fn("RANDOMBLOB", num(16));
    default: return fn("UNHEX", uuid_digits(fn("UUID")));
  }
}
// ClickHouse's generateUUIDv7 (its argument only keeps two calls apart) is DuckDB's UUIDV7; the
// others have no time-ordered UUID.
bool clickhouse_uuid_v7(const Call& c) { return c.n() <= 1 && c.source() == D::ClickHouse; }
Result<ExprPtr> uuid_v7_call(Call&) { return fn("UUIDV7"); }
Result<ExprPtr> current_schema_without_parentheses(Call&) {
  ExprPtr call = fn("CURRENT_SCHEMA");
  call->as<Function>().no_parens = true;
  return call;
}

// TRY_DIVIDE(x, y): x / y, NULL when y is 0.
ExprPtr operand(ExprPtr x) {
  const Kind k = x->kind();
  return k == Kind::Literal || k == Kind::Identifier || k == Kind::Column ? std::move(x) : make_paren(std::move(x));
}
Result<ExprPtr> try_divide_for_snowflake(Call& c) {
  IfFunc iff;
  iff.condition = bin(Kind::Neq, operand(c.copy(2)), num(0));
  iff.true_value = bin(Kind::Div, operand(c.take(1)), operand(c.take(2)));
  iff.false_value = make_null();
  iff.original_name = "IFF";
  return make_node(Kind::IfFunc, std::move(iff));
}
Result<ExprPtr> try_divide_for_duckdb(Call& c) {
  ExprPtr divisor_not_zero = bin(Kind::Neq, operand(c.copy(2)), num(0));
  return case_when(std::move(divisor_not_zero), bin(Kind::Div, operand(c.take(1)), operand(c.take(2))), make_null());
}

// UNIFORM(low, high[, seed]) for Snowflake, whose third argument is the generator.
Result<ExprPtr> uniform_for_snowflake(Call& c) {
  ExprPtr generator = c.n() == 3 ? fn("RANDOM", c.take(3)) : fn("RANDOM");
  return fn("UNIFORM", c.take(1), c.take(2), std::move(generator));
}
bool uniform_from_elsewhere(const Call& c) { return (c.n() == 2 || c.n() == 3) && c.source() != D::Snowflake; }

// T-SQL's LOG of one argument, as its own transform writes LN, is the natural logarithm.
bool tsql_natural_log(const Call& c) {
  return c.n() == 1 && kTsqlFamily.contains(c.source()) && !kTsqlFamily.contains(c.target());
}
Result<ExprPtr> ln_call(Call& c) { return fn("LN", c.take(1)); }
Result<ExprPtr> log_of_base_two(Call& c) { return fn("LOG", num(2), c.take(1)); }
// PostgreSQL's LOG of a base takes NUMERICs, to which a double does not cast itself: the double
// LOG2 gives, of the exact logarithm.
Result<ExprPtr> postgres_log_of_base_two(Call& c) {
  ExprPtr exact = fn("LOG", num(2), cast_to(c.take(1), DataType{DataType::Decimal{}}));
  return cast_to(std::move(exact), DataType{DataType::Double{}});
}

// PMOD: the remainder moved into the divisor's range when it is negative.
Result<ExprPtr> positive_remainder(Call& c) {
  auto remainder = [&] { return make_paren(bin(Kind::Mod, operand(c.copy(1)), operand(c.copy(2)))); };
  ExprPtr moved = bin(Kind::Mod, make_paren(bin(Kind::Add, remainder(), operand(c.copy(2)))), operand(c.copy(2)));
  return case_when(bin(Kind::Lt, remainder(), num(0)), std::move(moved), remainder());
}

// RINT(x): the whole double nearest x, a tie taken to the even one, as PostgreSQL's ROUND of
// a double and DuckDB's ROUND_EVEN take it.
ExprPtr as_double(Call& c) { return cast_to(c.take(1), DataType{DataType::Double{}}); }
Result<ExprPtr> rint_as_round_of_double(Call& c) { return fn("ROUND", as_double(c)); }
Result<ExprPtr> rint_as_round_even(Call& c) { return fn("ROUND_EVEN", as_double(c), num(0)); }

// T-SQL's POWER is of its base's type: of an integer an integer, cut toward zero (POWER(2, -1) is
// 0), where the others' is a double. A whole exponent that is not negative gives the same number
// either way; a base whose type is not known is noted.
// A decimal base's POWER keeps the base's places: kept where the exact power needs no more
// (2.0 to the -1 is 0.5), which a literal base and a whole exponent show; noted elsewhere.
bool tsql_power_may_cut(const Call& c) {
  if (c.n() != 2 || !kTsqlFamily.contains(c.source()) || kTsqlFamily.contains(c.target())) return false;
  const auto exponent = integer_value(c.arg(2));
  return !(exponent && *exponent >= 0) || numeric_class_of(*c.arg(1)) == NumericClass::Decimal;
}
// How often `factor` divides m, which is left divided by it that often.
int divided_out(std::uint64_t& m, std::uint64_t factor) {
  int times = 0;
  for (; m != 0 && m % factor == 0; m /= factor) ++times;
  return times;
}
// Whether m / 10^s to the power e has at most s places: m^e / 10^(s e) keeps s places where
// 10^(s (e - 1)) divides m^e; 10^(s (k + 1)) / m^k for e = -k where m^k divides it.
bool power_fits_places(std::uint64_t m, int s, std::int64_t e) {
  if (e == 0 || e == 1) return true;
  std::uint64_t rest = m;
  const int twos = divided_out(rest, 2), fives = divided_out(rest, 5);
  if (e > 0) return std::min(twos, fives) * e >= s * (e - 1);
  const std::int64_t k = -e;
  return rest == 1 && twos * k <= s * (k + 1) && fives * k <= s * (k + 1);
}
// The base's digits as one whole number and its places, for a decimal literal.
std::optional<std::pair<std::uint64_t, int>> decimal_literal_digits(const Expression& base) {
  const Expression* inner = without_parens(&base);
  if (inner->kind() == Kind::Neg) inner = without_parens(inner->as<UnaryOp>().this_.get());
  const auto text = number_literal_text(*inner);
  if (!text) return std::nullopt;
  const std::size_t point = text->find('.');
  if (point == std::string_view::npos || text->find_first_of("eE") != std::string_view::npos) return std::nullopt;
  std::uint64_t m = 0;
  for (char ch : *text) {
    if (ch == '.') continue;
    if (ch < '0' || ch > '9' || m > (UINT64_MAX - 9) / 10) return std::nullopt;
    m = m * 10 + static_cast<std::uint64_t>(ch - '0');
  }
  return std::pair{m, static_cast<int>(text->size() - point - 1)};
}
bool decimal_power_keeps_places(const Expression& base, const Expression* exponent) {
  const auto e = integer_value(exponent);
  if (e && (*e == 0 || *e == 1)) return true;
  const auto digits = decimal_literal_digits(base);
  return e && digits && *e > -64 && *e < 64 && power_fits_places(digits->first, digits->second, *e);
}
Result<ExprPtr> tsql_power_of_its_base_type(Call& c) {
  const NumericClass base = numeric_class_of(*c.arg(1));
  if (base == NumericClass::Decimal && !decimal_power_keeps_places(*c.arg(1), c.arg(2)))
    return unkept(c.context, "T-SQL's POWER of a decimal, kept to the base's places,", fn("POWER", c.take(1), c.take(2)));
  ExprPtr power = fn("POWER", c.take(1), c.take(2));
  if (base == NumericClass::Float || base == NumericClass::Decimal) return power;
  if (base == NumericClass::Unknown) return unkept(c.context, "T-SQL's POWER of a base of unknown type", std::move(power));
  if (ExprPtr cut = types::integer_cut_toward_zero(copy_node(*power), c.target())) return cut;
  return unkept(c.context, "T-SQL's POWER of an integer, cut to an integer", std::move(power));
}

// Snowflake's ROUND(x, d, mode), the mode in any case: a tie away from zero (the others' ROUND
// of an exact number) or to the even neighbour (the Hive family's BROUND, DuckDB's ROUND_EVEN);
// BigQuery spells the modes its own way. A mode no target form keeps is noted.
enum class RoundMode : std::uint8_t { HalfToEven, HalfAwayFromZero, Other };
RoundMode round_mode(const Call& c) {
  const auto mode = plain_string_text(c.arg(3));
  const std::string upper = mode ? ascii_uppercase(*mode) : "";
  if (upper == "HALF_TO_EVEN" || upper == "ROUND_HALF_EVEN") return RoundMode::HalfToEven;
  if (upper == "HALF_AWAY_FROM_ZERO" || upper == "ROUND_HALF_AWAY_FROM_ZERO") return RoundMode::HalfAwayFromZero;
  return RoundMode::Other;
}
Result<ExprPtr> mode_kept_noted(Call& c) {
  return unkept(c.context, "ROUND with a rounding mode", fn("ROUND", c.take(1), c.take(2), c.take(3)));
}
bool snowflake_round_mode(const Call& c) { return c.n() == 3 && c.source() == D::Snowflake; }

}  // namespace

Result<ExprPtr> round_mode_for_target(Call& c) {
  const RoundMode mode = round_mode(c);
  const NumericClass k = numeric_class_of(*c.arg(1));
  // BigQuery takes a mode for a NUMERIC or BIGNUMERIC only.
  const bool exact = k == NumericClass::Decimal || k == NumericClass::Integer || c.source() == D::BigQuery;
  if (mode == RoundMode::HalfAwayFromZero && exact) return fn("ROUND", c.take(1), c.take(2));
  if (mode == RoundMode::HalfToEven && kHiveFamily.contains(c.target())) return fn("BROUND", c.take(1), c.take(2));
  if (mode == RoundMode::HalfToEven && c.target() == D::DuckDB) return fn("ROUND_EVEN", c.take(1), c.take(2));
  return mode_kept_noted(c);
}

namespace {

Result<ExprPtr> round_mode_for_bigquery(Call& c) {
  const RoundMode mode = round_mode(c);
  if (mode == RoundMode::Other) return mode_kept_noted(c);
  return fn("ROUND", c.take(1), c.take(2), str(mode == RoundMode::HalfToEven ? "ROUND_HALF_EVEN" : "ROUND_HALF_AWAY_FROM_ZERO"));
}

// BIN, OCT and CONV of the MySQL and Hive families read their number as a 64-bit integer, a
// fraction cut toward zero (MySQL reads the digits of its text), and write a negative one as
// its two's complement read unsigned. DuckDB's BIN and HEX write a BIGINT so; its BIN of a
// text or a DOUBLE writes their bits, so other values are made a BIGINT first, through a
// DECIMAL, which reads a number's text too. A text no number starts is an error there, where
// MySQL reads 0 and Spark NULL.
constexpr DialectSet kBaseDigitSources = kMySqlFamily | kHiveFamily;
ExprPtr as_64_bit_integer(ExprPtr x) {
  const NumericClass k = numeric_class_of(*x);
  if (k == NumericClass::Integer) return x;
  if (k != NumericClass::Float && k != NumericClass::Decimal) x = cast_to(std::move(x), DataType{DataType::Decimal{38u, 10u}});
  return cast_to(fn("TRUNC", std::move(x)), DataType{DataType::BigInt{}});
}
// DuckDB's PRINTF writes a negative number's octal digits with a sign: 2^64 + v of a negative v
// is 2^63 + (2^63 + v), '1' and then 21 octal digits, 2^63 + v being v without its sign bit (an
// addition, which DuckDB computes for the other rows too, would overflow on them).
ExprPtr octal_digits(ExprPtr v) {
  ExprPtr low_bits = bin(Kind::BitwiseAnd, copy_node(*v), num_text("9223372036854775807"));
  ExprPtr negative = fn("CONCAT", str("1"), fn("LPAD", fn("PRINTF", str("%o"), std::move(low_bits)), num(21), str("0")));
  ExprPtr below_zero = bin(Kind::Lt, copy_node(*v), num(0));
  return case_when(std::move(below_zero), std::move(negative), fn("PRINTF", str("%o"), std::move(v)));
}
ExprPtr digits_in_base(ExprPtr v, std::int64_t base) {
  if (base == 2) return fn("BIN", std::move(v));
  if (base == 16) return fn("HEX", std::move(v));
  return octal_digits(std::move(v));
}
// The octal digits test the value's sign, so its operand must give one value when repeated.
bool digits_of(const Call& c, std::int64_t base) {
  return kBaseDigitSources.contains(c.source()) && (base != 8 || dialects::repeats_its_value(*c.arg(1)));
}
bool binary_digits_from(const Call& c) { return c.n() == 1 && digits_of(c, 2); }
bool octal_digits_from(const Call& c) { return c.n() == 1 && digits_of(c, 8); }
Result<ExprPtr> bin_for_duckdb(Call& c) { return digits_in_base(as_64_bit_integer(c.take(1)), 2); }
Result<ExprPtr> oct_for_duckdb(Call& c) { return digits_in_base(as_64_bit_integer(c.take(1)), 8); }
// CONV(x, 10, 2 | 8 | 16): the same digits; other bases are kept, and noted.
bool decimal_to_digit_base(const Call& c) {
  if (c.n() != 3 || integer_value(c.arg(2)) != 10) return false;
  const auto to = integer_value(c.arg(3));
  return (to == 2 || to == 8 || to == 16) && digits_of(c, *to);
}
Result<ExprPtr> conv_for_duckdb(Call& c) { return digits_in_base(as_64_bit_integer(c.take(1)), *integer_value(c.arg(3))); }

// PostgreSQL's SIGN gives the sign in its operand's fraction type (a double of an integer or a
// double, a NUMERIC of a NUMERIC); the others' SIGN gives an integer, which they divide as one.
// Another's SIGN into PostgreSQL is reckoned in its operand's type (the inline rewrites).
constexpr DialectSet kIntegerSigns{D::DuckDB, D::MySQL, D::SingleStore, D::TiDB, D::SQLite};
bool postgres_sign(const Call& c) { return c.n() == 1 && c.source() == D::PostgreSQL; }
// SQLite's CAST(... AS DECIMAL) keeps an integer an integer, which it divides as one.
Result<ExprPtr> sign_as_fraction(Call& c) {
  const bool decimal = numeric_class_of(*c.arg(1)) == NumericClass::Decimal && c.target() != D::SQLite;
  return cast_to(fn("SIGN", c.take(1)), decimal ? DataType{DataType::Decimal{}} : DataType{DataType::Double{}});
}
// The Hive family's BROUND(x[, d]) takes a tie to the even neighbour, where the targets' ROUND
// of an exact number takes it away from zero; a form is written where x's type shows.
std::optional<std::int64_t> bround_places(const Call& c) {
  if (c.n() == 1) return 0;
  return c.n() == 2 ? integer_value(c.arg(2)) : std::nullopt;
}
Result<ExprPtr> bround_for_target(Call& c) {
  const auto places = bround_places(c);
  ExprPtr even = places ? types::half_even_for_target(*c.arg(1), *places, c.source(), c.target()) : nullptr;
  return even ? std::move(even) : std::move(c.node);
}
// DuckDB's ROUND_EVEN of a double to places scales it in doubles: 1.015 is 1.01 there, where the
// shortest decimal's tie gives 1.02.
bool bround_of_double_to_places(const Call& c) {
  return kHiveFamily.contains(c.source()) && bround_places(c) != 0 &&
         rounded_class_in(*c.arg(1), c.source()) == NumericClass::Float;
}

// DuckDB's TRY takes no aggregate, window, subquery or volatile call inside it.
bool try_duckdb_refuses(const Call& c) {
  if (c.n() != 1) return false;
  const auto grouped = [](const Expression& e) { return e.kind() == Kind::WindowFunction || kAggregateKinds.contains(e.kind()); };
  return !dialects::repeats_its_value(*c.arg(1)) || traversal::any_node(*c.arg(1), grouped);
}

// The Trino family's TRY(x) is NULL where x fails. Of quotients and remainders of columns and
// numbers, only a zero divisor fails (an overflow takes a sum, a product or a negated column, a
// bad text a cast), and MySQL's and SQLite's division is NULL there, which reaches the top
// through every quotient above it: x itself is the value. A double's quotient by zero is an
// infinity, which they do not give: a quotient's operands are exact numbers, or its divisor a
// number other than zero. A decimal quotient comes cast to its places already, which keeps a NULL.
bool exact_in(const Expression& e, D source) {
  const NumericClass c = numeric_class_in(e, source);
  return c == NumericClass::Integer || c == NumericClass::Decimal;
}
bool may_be_infinite(const Expression& quotient, D source) {
  const auto& op = quotient.as<BinaryOp>();
  return !is_nonzero_number_literal(*op.right) && !(exact_in(*op.left, source) && exact_in(*op.right, source));
}
bool fails_otherwise(const Expression& e, D source) {
  constexpr KindSet kArithmetic{Kind::Mod, Kind::IntDiv, Kind::Paren, Kind::Column, Kind::Identifier};
  switch (e.kind()) {
    case Kind::Literal: return !number_literal_text(e);
    case Kind::Neg: return e.as<UnaryOp>().this_->kind() != Kind::Literal;
    case Kind::Div: return may_be_infinite(e, source);
    case Kind::Cast: {
      const auto& cast = e.as<Cast>();
      return !std::holds_alternative<DataType::Decimal>(cast.to.v) || cast.this_->kind() != Kind::Div;
    }
    default: return !kArithmetic.contains(e.kind());
  }
}
bool trino_try_of_quotients(const Call& c) {
  return c.n() == 1 && kTrinoFamily.contains(c.source()) &&
         !traversal::any_node(*c.arg(1), [&](const Expression& e) { return fails_otherwise(e, c.source()); });
}
// MySQL's strict mode fails a division by zero where an INSERT or UPDATE writes it: each
// divisor there is NULL for a zero instead.
ExprPtr null_for_zero(ExprPtr divisor) {
  if (is_nonzero_number_literal(*divisor)) return divisor;
  BinaryFunc guard;
  guard.this_ = std::move(divisor);
  guard.expression = num(0);
  return make_node(Kind::NullIf, std::move(guard));
}
Result<ExprPtr> divisors_null_for_zero(ExprPtr node) {
  if (node->kind() == Kind::IntDiv) {
    auto& f = node->as<BinaryFunc>();
    f.expression = null_for_zero(std::move(f.expression));
  } else {
    auto& op = node->as<BinaryOp>();
    op.right = null_for_zero(std::move(op.right));
  }
  return node;
}
Result<ExprPtr> tried_value(Call& c) {
  if (c.target() != D::MySQL) return operand(c.take(1));
  auto guarded = traversal::walk(c.take(1), KindSet{Kind::Div, Kind::Mod, Kind::IntDiv}, divisors_null_for_zero);
  if (!guarded) return std::unexpected(guarded.error());
  return operand(std::move(*guarded));
}

constexpr CallRule kRules[] = {
    row("SIGN", kIntegerSigns, postgres_sign, sign_as_fraction),
    row("RINT", {D::PostgreSQL, D::Redshift}, n_is<1>, rint_as_round_of_double),
    row("RINT", {D::DuckDB}, n_is<1>, rint_as_round_even),
    others("LOG", tsql_natural_log, ln_call),
    kept("PMOD", {D::Spark, D::Hive, D::Databricks}),
    others("PMOD", n_is<2>, positive_remainder),
    row("LOG2", {D::PostgreSQL}, n_is<1>, postgres_log_of_base_two),
    row("LOG2", {D::Redshift}, n_is<1>, log_of_base_two),
    row("SCHEMA_NAME", {D::PostgreSQL}, n_is<0>, current_schema_node),
    row("SCHEMA_NAME", {D::SQLite}, n_is<0>, sqlite_main_schema),
    row("SCHEMA_NAME", {D::MySQL, D::SingleStore}, n_is<0>, schema_call),
    row("SYS_GUID", {D::PostgreSQL, D::DuckDB, D::SQLite, D::MySQL}, n_is<0>, guid_bytes),
    row("GENERATEUUIDV7", {D::DuckDB}, clickhouse_uuid_v7, uuid_v7_call),
    kept("USER_NAME", kTsqlFamily),
    others("USER_NAME", tsql_session_user, current_user_node),
    row("CURRENT_SCHEMA", {D::PostgreSQL}, nullptr, current_schema_without_parentheses),
    row("CURRENT_SCHEMA", {D::MySQL, D::Doris, D::StarRocks}, nullptr, schema_call),
    row("CURRENT_SCHEMA", {D::TSQL}, nullptr, schema_name_call),
    row("CURRENT_SCHEMA", {D::SQLite}, nullptr, sqlite_main_schema),
    row("CURRENT_TIMEZONE", {D::PostgreSQL, D::DuckDB}, zone_name_source, time_zone_setting),
    kept_noted_others("CURRENT_TIMEZONE", zone_names_differ, "CURRENT_TIMEZONE, which T-SQL gives as a Windows display name"),
    kept("CURRENT_VERSION", {D::Snowflake, D::Databricks, D::StarRocks}),
    in_place("CURRENT_VERSION", {D::SQLite}, nullptr, "SQLITE_VERSION"),
    in_place_others("CURRENT_VERSION", nullptr, "VERSION"),

    row("TRY", {D::MySQL, D::SQLite}, trino_try_of_quotients, tried_value),
    kept_noted("TRY", {D::DuckDB}, try_duckdb_refuses, "TRY of an aggregate, a window function, a subquery or a volatile call"),
    row("TRY_DIVIDE", {D::Snowflake}, n_is<2>, try_divide_for_snowflake),
    row("TRY_DIVIDE", {D::DuckDB}, n_is<2>, try_divide_for_duckdb),
    rename_others("TRY_DIVIDE", n_is<2>, "TRY_DIVIDE"),
    row("UNIFORM", {D::Snowflake}, uniform_from_elsewhere, uniform_for_snowflake),
    others("POWER", tsql_power_may_cut, tsql_power_of_its_base_type),
    kept("ROUND", {D::Snowflake, D::ClickHouse}, snowflake_round_mode),
    row("ROUND", {D::BigQuery}, snowflake_round_mode, round_mode_for_bigquery),
    others("ROUND", snowflake_round_mode, round_mode_for_target),
    row("BROUND", {D::PostgreSQL, D::MySQL, D::SQLite}, nullptr, bround_for_target),
    kept_noted("BROUND", {D::DuckDB}, bround_of_double_to_places, "BROUND of a double to places, as the source computes it,"),
    row("BIN", {D::DuckDB}, binary_digits_from, bin_for_duckdb),
    row("OCT", {D::DuckDB}, octal_digits_from, oct_for_duckdb),
    row("CONV", {D::DuckDB}, decimal_to_digit_base, conv_for_duckdb),
    // ClickHouse's bin writes whole bytes, leading zeros kept ('00000111' for 7), a text's bytes.
    kept_noted("BIN", {D::ClickHouse}, binary_digits_from, "BIN, which ClickHouse writes in whole bytes"),
};

}  // namespace

std::span<const CallRule> session_and_number_rules() { return kRules; }

}  // namespace trelvane::normalization::functions
