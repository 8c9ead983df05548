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
#include "normalization/types/float_casts.h"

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

// T-SQL's integer types (TINYINT unsigned) and DECIMAL or NUMERIC, 18 digits without one.
// SQLite's cast of a text past 64 bits is held to them, which a test of the range cannot tell
// from the bound, and it reads a decimal as a double, exact to fifteen digits: its BIGINT and
// wider decimals are left.
std::optional<NumberShape> tsql_number_shape(const DataType& type, D target) {
  if (std::holds_alternative<DT::TinyInt>(type.v) || std::holds_alternative<DT::UInt8>(type.v)) return IntegerRange{0, 255};
  if (std::holds_alternative<DT::SmallInt>(type.v)) return IntegerRange{-32768, 32767};
  if (std::holds_alternative<DT::Int>(type.v)) return IntegerRange{-2147483648LL, 2147483647LL};
  if (std::holds_alternative<DT::BigInt>(type.v) && target != D::SQLite)
    return IntegerRange{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
  const auto* decimal = std::get_if<DT::Decimal>(&type.v);
  if (!decimal) return std::nullopt;
  const DecimalShape shape{decimal->precision.value_or(18), decimal->scale.value_or(0)};
  if (shape.scale > shape.precision || shape.precision > 38 || (target == D::SQLite && shape.precision > 15))
    return std::nullopt;
  return shape;
}

ExprPtr regexp_like(ExprPtr text, std::string pattern) {
  RegexpFunc test;
  test.this_ = std::move(text);
  test.pattern = str(std::move(pattern));
  return make_node(Kind::RegexpLike, std::move(test));
}

ExprPtr glob(const Expression& text, const char* pattern) { return bin(Kind::Glob, copy_node(text), str(pattern)); }

// Whether the trimmed text is a sign and digits, with `point` a point among or before them: a
// regular expression where the target has one (MySQL's $ would pass a last newline), SQLite's
// GLOB of its first character, its others and its digits.
ExprPtr spells_number(const Expression& text, bool point, D target) {
  const std::string digits = point ? "([0-9]+([.][0-9]*)?|[.][0-9]+)" : "[0-9]+";
  if (target == D::PostgreSQL || target == D::DuckDB) return regexp_like(copy_node(text), "^[-+]?" + digits + "$");
  if (target == D::MySQL) return regexp_like(copy_node(text), "^[-+]?" + digits + "\\z");
  ExprPtr first = glob(text, point ? "[-+0-9.]*" : "[-+0-9]*");
  ExprPtr rest = make_not(bin(Kind::Glob, fn("SUBSTR", copy_node(text), num(2)), str(point ? "*[^0-9.]*" : "*[^0-9]*")));
  ExprPtr test = bin(Kind::And, std::move(first), std::move(rest));
  if (!point) return bin(Kind::And, std::move(test), glob(text, "*[0-9]"));
  return bin(Kind::And, bin(Kind::And, std::move(test), glob(text, "*[0-9]*")), make_not(glob(text, "*.*.*")));
}

// The trimmed text as an exact number its range is tested on: PostgreSQL's NUMERIC, MySQL's
// widest DECIMAL, SQLite's integer (held to 64 bits, past any range tested there).
ExprPtr exact_number(ExprPtr text, bool point, D target) {
  if (target == D::SQLite) return cast_to(std::move(text), DataType{DT::BigInt{}});
  if (target == D::MySQL) return cast_to(std::move(text), DataType{DT::Decimal{65u, point ? 30u : 0u}});
  return cast_to(std::move(text), DataType{DT::Decimal{}});
}

// The trimmed digits cast to the type where they are within its range, else NULL.
ExprPtr integer_within(const Expression& trimmed, const DataType& type, IntegerRange range, D target) {
  ExprPtr above = bin(Kind::Gte, exact_number(copy_node(trimmed), false, target), num(range.low));
  ExprPtr below = bin(Kind::Lte, exact_number(copy_node(trimmed), false, target), num(range.high));
  return case_when(bin(Kind::And, std::move(above), std::move(below)), cast_to(copy_node(trimmed), type), nullptr);
}

// The trimmed number cast to the decimal where, rounded to its places, its whole digits fit
// (T-SQL rounds a text's further places, as the targets' casts do), else NULL. SQLite's cast
// reads the text rounded to the places, as its casts to a decimal are written.
ExprPtr decimal_within(const Expression& trimmed, const DataType& type, DecimalShape shape, D target) {
  auto rounded = [&] {
    ExprPtr number = target == D::SQLite ? copy_node(trimmed) : exact_number(copy_node(trimmed), true, target);
    return fn("ROUND", std::move(number), num(shape.scale));
  };
  ExprPtr bound = make_number_text("1" + std::string(shape.precision - shape.scale, '0'));
  ExprPtr fits = bin(Kind::Lt, fn("ABS", rounded()), std::move(bound));
  return case_when(std::move(fits), cast_to(target == D::SQLite ? rounded() : copy_node(trimmed), type), nullptr);
}

}  // namespace

bool tsql_text_try_cast_guarded(ExprPtr& node, DialectType target) {
  if (target != D::PostgreSQL && target != D::MySQL && target != D::SQLite && target != D::DuckDB) return false;
  const auto& cast = node->as<Cast>();
  const Expression* operand = cast.this_ ? without_parens(cast.this_.get()) : nullptr;
  const auto shape = tsql_number_shape(cast.to, target);
  if (!shape || !operand || !is_text_operand(*operand) || !dialects::repeats_its_value(*operand)) return false;
  const auto* range = std::get_if<IntegerRange>(&*shape);
  ExprPtr trimmed = fn("TRIM", copy_node(*operand));
  // DuckDB's TRY_CAST of the number gives NULL past the range already.
  ExprPtr value = target == D::DuckDB ? functions::try_cast_to(copy_node(*trimmed), cast.to)
                  : range             ? integer_within(*trimmed, cast.to, *range, target)
                                      : decimal_within(*trimmed, cast.to, std::get<DecimalShape>(*shape), target);
  CaseBranches branches;
  // Blanks alone are an integer's 0 (a decimal's error).
  if (range) branches.emplace_back(bin(Kind::Eq, copy_node(*trimmed), str("")), num(0));
  branches.emplace_back(spells_number(*trimmed, !range, target), std::move(value));
  node = make_case(std::move(branches), nullptr);
  return true;
}

}  // namespace trelvane::normalization::types
