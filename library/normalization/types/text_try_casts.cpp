#include "normalization/types/text_try_casts.h"

#include <cstdint>
#include <limits>
#include <optional>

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

// T-SQL's integer types, TINYINT unsigned. SQLite's cast of a text past 64 bits is held to
// them, which a test of the range cannot tell from the bound: its BIGINT is left.
std::optional<IntegerRange> tsql_integer_range(const DataType& type, D target) {
  if (std::holds_alternative<DT::TinyInt>(type.v) || std::holds_alternative<DT::UInt8>(type.v)) return IntegerRange{0, 255};
  if (std::holds_alternative<DT::SmallInt>(type.v)) return IntegerRange{-32768, 32767};
  if (std::holds_alternative<DT::Int>(type.v)) return IntegerRange{-2147483648LL, 2147483647LL};
  if (std::holds_alternative<DT::BigInt>(type.v) && target != D::SQLite)
    return IntegerRange{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
  return std::nullopt;
}

ExprPtr regexp_like(ExprPtr text, std::string pattern) {
  RegexpFunc test;
  test.this_ = std::move(text);
  test.pattern = str(std::move(pattern));
  return make_node(Kind::RegexpLike, std::move(test));
}

// Whether the text, trimmed, is a sign and digits: a regular expression where the target has
// one (MySQL's $ would pass a last newline), SQLite's GLOB of its first, last and other characters.
ExprPtr spells_signed_digits(const Expression& text, D target) {
  if (target == D::PostgreSQL || target == D::DuckDB) return regexp_like(copy_node(text), "^[-+]?[0-9]+$");
  if (target == D::MySQL) return regexp_like(copy_node(text), "^[-+]?[0-9]+\\z");
  ExprPtr first = bin(Kind::Glob, copy_node(text), str("[-+0-9]*"));
  ExprPtr last = bin(Kind::Glob, copy_node(text), str("*[0-9]"));
  ExprPtr rest = make_not(bin(Kind::Glob, fn("SUBSTR", copy_node(text), num(2)), str("*[^0-9]*")));
  return bin(Kind::And, bin(Kind::And, std::move(first), std::move(last)), std::move(rest));
}

// The trimmed text as an exact number the range is tested on: PostgreSQL's NUMERIC, MySQL's
// DECIMAL of 65 digits, SQLite's integer (held to 64 bits, past any range tested there).
ExprPtr exact_number(ExprPtr text, D target) {
  if (target == D::SQLite) return cast_to(std::move(text), DataType{DT::BigInt{}});
  if (target == D::MySQL) return cast_to(std::move(text), DataType{DT::Decimal{65u, 0u}});
  return cast_to(std::move(text), DataType{DT::Decimal{}});
}

// The trimmed digits cast to the type where they are within its range, else NULL.
ExprPtr within_range(const Expression& trimmed, const DataType& type, IntegerRange range, D target) {
  ExprPtr above = bin(Kind::Gte, exact_number(copy_node(trimmed), target), num(range.low));
  ExprPtr below = bin(Kind::Lte, exact_number(copy_node(trimmed), target), num(range.high));
  return case_when(bin(Kind::And, std::move(above), std::move(below)), cast_to(copy_node(trimmed), type), nullptr);
}

}  // namespace

bool tsql_text_try_cast_guarded(ExprPtr& node, DialectType target) {
  if (target != D::PostgreSQL && target != D::MySQL && target != D::SQLite && target != D::DuckDB) return false;
  const auto& cast = node->as<Cast>();
  const Expression* operand = cast.this_ ? without_parens(cast.this_.get()) : nullptr;
  const auto range = tsql_integer_range(cast.to, target);
  if (!range || !operand || !is_text_operand(*operand) || !dialects::repeats_its_value(*operand)) return false;
  ExprPtr trimmed = fn("TRIM", copy_node(*operand));
  // DuckDB's TRY_CAST of the digits gives NULL past the range already.
  ExprPtr value = target == D::DuckDB ? nullptr : within_range(*trimmed, cast.to, *range, target);
  if (!value) value = functions::try_cast_to(copy_node(*trimmed), cast.to);
  CaseBranches branches;
  branches.emplace_back(bin(Kind::Eq, copy_node(*trimmed), str("")), num(0));
  branches.emplace_back(spells_signed_digits(*trimmed, target), std::move(value));
  node = make_case(std::move(branches), nullptr);
  return true;
}

}  // namespace trelvane::normalization::types
