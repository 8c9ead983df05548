#include "normalization/types/text_try_casts.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_shapes.h"
#include "dialects/transform_rules.h"
#include "normalization/functions/builders.h"
#include "normalization/integer_text.h"
#include "normalization/types/float_casts.h"
#include "transpile/string_literals.h"

namespace trelvane::normalization::types {
namespace {

using namespace ast;
using functions::bin;
using functions::case_when;
using functions::cast_to;
using functions::fn;
using functions::num;
using functions::str;
using D = DialectType;
using DT = DataType;

struct IntegerRange {
  std::int64_t low;
  std::int64_t high;
};

struct DecimalShape {
  std::uint32_t precision;
  std::uint32_t scale;
};

// What T-SQL reads a text as for the type: an integer of a range or a decimal of a shape.
using NumberShape = std::variant<IntegerRange, DecimalShape>;

constexpr IntegerRange kBigIntRange{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};

// T-SQL's integer types (TINYINT unsigned) and DECIMAL or NUMERIC, 18 digits without one.
// SQLite reads a decimal as a double, exact to fifteen digits: its wider decimals are left.
std::optional<NumberShape> tsql_number_shape(const DataType& type, D target) {
  if (std::holds_alternative<DT::TinyInt>(type.v) || std::holds_alternative<DT::UInt8>(type.v)) return IntegerRange{0, 255};
  if (std::holds_alternative<DT::SmallInt>(type.v)) return IntegerRange{-32768, 32767};
  if (std::holds_alternative<DT::Int>(type.v)) return IntegerRange{-2147483648LL, 2147483647LL};
  if (std::holds_alternative<DT::BigInt>(type.v)) return kBigIntRange;
  const auto* decimal = std::get_if<DT::Decimal>(&type.v);
  if (!decimal) return std::nullopt;
  const DecimalShape shape{decimal->precision.value_or(18), decimal->scale.value_or(0)};
  if (shape.scale > shape.precision || shape.precision > 38 || (target == D::SQLite && shape.precision > 15))
    return std::nullopt;
  return shape;
}

// Snowflake's numbers are NUMBER(p, s): an integer type is NUMBER(38, 0), as is NUMBER alone.
std::optional<DecimalShape> snowflake_number_shape(const DataType& type) {
  if (std::holds_alternative<DT::TinyInt>(type.v) || std::holds_alternative<DT::SmallInt>(type.v) ||
      std::holds_alternative<DT::Int>(type.v) || std::holds_alternative<DT::BigInt>(type.v))
    return DecimalShape{38, 0};
  const auto* decimal = std::get_if<DT::Decimal>(&type.v);
  if (!decimal) return std::nullopt;
  const DecimalShape shape{decimal->precision.value_or(38), decimal->scale.value_or(0)};
  if (shape.scale > shape.precision || shape.precision > 38) return std::nullopt;
  return shape;
}

ExprPtr regexp_like(ExprPtr text, std::string pattern) {
  RegexpFunc test;
  test.this_ = std::move(text);
  test.pattern = str(std::move(pattern));
  return make_node(Kind::RegexpLike, std::move(test));
}

ExprPtr glob(const Expression& text, const char* pattern) { return bin(Kind::Glob, copy_node(text), str(pattern)); }

// Whether the trimmed text is a sign and digits, with `point` a point among or before them and
// with `exponent` an exponent after them: a regular expression where the target has one
// (MySQL's $ would pass a last newline), SQLite's GLOB of its first character, its others and
// its digits (no exponent).
ExprPtr spells_number(const Expression& text, bool point, bool exponent, D target) {
  const std::string digits =
      std::string(point ? "([0-9]+([.][0-9]*)?|[.][0-9]+)" : "[0-9]+") + (exponent ? "([eE][-+]?[0-9]+)?" : "");
  if (target == D::PostgreSQL || target == D::DuckDB) return regexp_like(copy_node(text), "^[-+]?" + digits + "$");
  if (target == D::MySQL) return regexp_like(copy_node(text), "^[-+]?" + digits + "\\z");
  ExprPtr first = glob(text, point ? "[-+0-9.]*" : "[-+0-9]*");
  ExprPtr rest = make_not(bin(Kind::Glob, fn("SUBSTR", copy_node(text), num(2)), str(point ? "*[^0-9.]*" : "*[^0-9]*")));
  ExprPtr test = bin(Kind::And, std::move(first), std::move(rest));
  if (!point) return bin(Kind::And, std::move(test), glob(text, "*[0-9]"));
  return bin(Kind::And, bin(Kind::And, std::move(test), glob(text, "*[0-9]*")), make_not(glob(text, "*.*.*")));
}

// The trimmed text as an exact number its range is tested on: PostgreSQL's NUMERIC, MySQL's
// widest DECIMAL at the places it is rounded to, SQLite's integer (held to 64 bits, past any
// range tested there).
ExprPtr exact_number(ExprPtr text, std::uint32_t places, D target) {
  if (target == D::SQLite) return cast_to(std::move(text), DataType{DT::BigInt{}});
  if (target == D::MySQL) return cast_to(std::move(text), DataType{DT::Decimal{65u, places}});
  return cast_to(std::move(text), DataType{DT::Decimal{}});
}

// Whether a sign and digits are within 64 bits, by their digits past the sign and leading
// zeros: fewer than nineteen, or nineteen up to the bound of the sign, compared as texts.
// SQLite's cast of a text past 64 bits is held to them, which a test of its value cannot tell
// from the bound.
ExprPtr sqlite_digits_within_64_bits(const Expression& trimmed) {
  const auto digits = [&] { return fn("LTRIM", copy_node(trimmed), str("+-0")); };
  ExprPtr bound = case_when(glob(trimmed, "-*"), str("9223372036854775808"), str("9223372036854775807"));
  ExprPtr nineteen = bin(Kind::And, bin(Kind::Eq, fn("LENGTH", digits()), num(19)), bin(Kind::Lte, digits(), std::move(bound)));
  return bin(Kind::Or, bin(Kind::Lt, fn("LENGTH", digits()), num(19)), std::move(nineteen));
}

// The trimmed digits cast to the type where they are within its range, else NULL.
ExprPtr integer_within(const Expression& trimmed, const DataType& type, IntegerRange range, D target) {
  if (target == D::SQLite && range.low == kBigIntRange.low && range.high == kBigIntRange.high)
    return case_when(sqlite_digits_within_64_bits(trimmed), cast_to(copy_node(trimmed), type), nullptr);
  ExprPtr above = bin(Kind::Gte, exact_number(copy_node(trimmed), 0, target), num(range.low));
  ExprPtr below = bin(Kind::Lte, exact_number(copy_node(trimmed), 0, target), num(range.high));
  return case_when(bin(Kind::And, std::move(above), std::move(below)), cast_to(copy_node(trimmed), type), nullptr);
}

// The trimmed number cast to the type where, rounded to the shape's places, its whole digits
// fit (the sources round a text's further places away from zero, as the targets' casts do),
// else NULL. Where the text may hold an exponent, which the targets' integer casts do not read,
// the number read at the places is cast; SQLite's cast reads the text rounded to the places, as
// its casts to a decimal are written.
ExprPtr decimal_within(const Expression& trimmed, const DataType& type, DecimalShape shape, bool exponent, D target) {
  auto rounded = [&] {
    if (target == D::SQLite) return fn("ROUND", copy_node(trimmed), num(shape.scale));
    ExprPtr number = exact_number(copy_node(trimmed), shape.scale, target);
    return target == D::MySQL ? number : fn("ROUND", std::move(number), num(shape.scale));
  };
  ExprPtr bound = make_number_text("1" + std::string(shape.precision - shape.scale, '0'));
  ExprPtr fits = bin(Kind::Lt, fn("ABS", rounded()), std::move(bound));
  ExprPtr value = target == D::SQLite || exponent ? rounded() : copy_node(trimmed);
  return case_when(std::move(fits), cast_to(std::move(value), type), nullptr);
}

// A whole number's own text of at most eighteen digits, to an INT that holds it or a BIGINT,
// which every cast reads alike and is written as a plain cast.
bool read_alike(const Expression& operand, const DataType& type) {
  const auto text = transpile::string_literal_text(operand);
  const auto whole = text && text->size() <= 19 ? signed_integer_text(*text) : std::nullopt;
  if (!whole || *whole <= -1'000'000'000'000'000'000LL || *whole >= 1'000'000'000'000'000'000LL) return false;
  if (std::holds_alternative<DT::BigInt>(type.v)) return true;
  return std::holds_alternative<DT::Int>(type.v) && *whole > -2147483648LL && *whole <= 2147483647LL;
}

// The cast's operand if it is a text read once here and again in the test.
const Expression* text_operand(const Cast& cast) {
  const Expression* operand = cast.this_ ? without_parens(cast.this_.get()) : nullptr;
  return operand && is_text_operand(*operand) && dialects::repeats_its_value(*operand) ? operand : nullptr;
}

}  // namespace

bool snowflake_text_try_cast_guarded(ExprPtr& node, DialectType target) {
  if (target != D::PostgreSQL && target != D::MySQL) return false;
  const auto& cast = node->as<Cast>();
  const Expression* operand = text_operand(cast);
  const auto shape = snowflake_number_shape(cast.to);
  if (!shape || !operand) return false;
  if (read_alike(*operand, cast.to)) return false;
  ExprPtr trimmed = fn("TRIM", copy_node(*operand));
  ExprPtr value = decimal_within(*trimmed, cast.to, *shape, true, target);
  node = case_when(spells_number(*trimmed, true, true, target), std::move(value), nullptr);
  return true;
}

bool tsql_text_try_cast_guarded(ExprPtr& node, DialectType target) {
  if (target != D::PostgreSQL && target != D::MySQL && target != D::SQLite && target != D::DuckDB) return false;
  const auto& cast = node->as<Cast>();
  const Expression* operand = text_operand(cast);
  const auto shape = tsql_number_shape(cast.to, target);
  if (!shape || !operand) return false;
  const auto* range = std::get_if<IntegerRange>(&*shape);
  if (read_alike(*operand, cast.to)) return false;
  ExprPtr trimmed = fn("TRIM", copy_node(*operand));
  // DuckDB's TRY_CAST of the number gives NULL past the range already.
  ExprPtr value = target == D::DuckDB ? functions::try_cast_to(copy_node(*trimmed), cast.to)
                  : range             ? integer_within(*trimmed, cast.to, *range, target)
                                      : decimal_within(*trimmed, cast.to, std::get<DecimalShape>(*shape), false, target);
  CaseBranches branches;
  // Blanks alone are an integer's 0 (a decimal's error).
  if (range) branches.emplace_back(bin(Kind::Eq, copy_node(*trimmed), str("")), num(0));
  branches.emplace_back(spells_number(*trimmed, !range, false, target), std::move(value));
  node = make_case(std::move(branches), nullptr);
  return true;
}

}  // namespace trelvane::normalization::types
