// Small T-SQL expressions that stand in for functions T-SQL lacks, and readers of literal
// arguments.
#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "core/stack_growth.h"
#include "dialects/transform_helpers.h"
#include "dialects/truth_aggregates.h"
#include "dialects/tsql/tsql.h"
#include "transpile/postgres_text_functions.h"

namespace trelvane::dialects::tsql {

using ast::ExprPtr;
using ast::Kind;

namespace {

ast::DataType custom(std::string name) { return ast::DataType{ast::DataType::Custom{std::move(name)}}; }

ExprPtr number(std::uint64_t value) { return make_number_text(std::to_string(value)); }

// CONVERT in style 2 writes the hex digits A to F in capitals, so LOWER has to wrap the finished
// text.
ExprPtr lower_convert_with_style(ExprPtr value, ast::DataType type) {
  return make_unary_func(Kind::Lower, convert_with_style(std::move(type), std::move(value)));
}

bool is_cast_kind(Kind kind) noexcept { return kind == Kind::Cast || kind == Kind::TryCast || kind == Kind::SafeCast; }

bool is_text_data_type(const ast::DataType& type) noexcept {
  return std::holds_alternative<ast::DataType::Char>(type.v) || std::holds_alternative<ast::DataType::VarChar>(type.v) ||
         std::holds_alternative<ast::DataType::String>(type.v) || std::holds_alternative<ast::DataType::Text>(type.v) ||
         std::holds_alternative<ast::DataType::TextWithLength>(type.v);
}

// The largest signed 64-bit integer divided by one million.
constexpr double kMaxSeconds = 9223372036854.775;

// Empty text, trailing characters, a negative or non-finite value and one above kMaxSeconds all
// give none, which sends time_from_parts to its computed form.
std::optional<SecondsParts> number_seconds(std::string_view text) {
  // strtod needs a terminated string, which a view does not promise, and `end` must reach the end
  // of this copy for the whole text to count as a number.
  std::string owned(text);
  char* end = nullptr;
  double value = std::strtod(owned.c_str(), &end);
  if (owned.empty() || end != owned.c_str() + owned.size() || !std::isfinite(value)) return std::nullopt;
  if (value < 0 || value > kMaxSeconds) return std::nullopt;
  // Rounding to microseconds comes before the split so that a carry reaches the seconds: 1.9999999
  // becomes 2000000 and then 2 and 0, while 12.5 becomes 12 and 500000.
  auto micros = static_cast<std::uint64_t>(std::llround(value * 1000000.0));
  return SecondsParts{micros / 1000000, micros % 1000000};
}

}  // namespace

ExprPtr getdate_call() { return make_function_expr("GETDATE", {}); }

ExprPtr current_date_time_cast(ast::DataType type) { return make_cast(getdate_call(), std::move(type)); }

// CONVERT takes the type first, then the value, then the style. Style 2 turns bytes into hex text
// without the 0x prefix.
ExprPtr convert_with_style(ast::DataType type, ExprPtr value) {
  std::vector<ExprPtr> args;
  args.push_back(ast::make_node(Kind::DataType, std::move(type)));
  args.push_back(std::move(value));
  args.push_back(number(2));
  return make_function_expr("CONVERT", std::move(args));
}

// `hex_digits` is the VARCHAR length and must be two per byte: the 16 bytes of an MD5 digest need
// 32.
ExprPtr lower_hex_of(ExprPtr bytes, std::uint32_t hex_digits) {
  return lower_convert_with_style(std::move(bytes), ast::DataType{ast::DataType::VarChar{hex_digits, false}});
}

ExprPtr hex_digest(std::string_view algorithm, std::uint32_t hex_digits, ExprPtr value) {
  std::vector<ExprPtr> args;
  args.push_back(make_string_literal(std::string(algorithm)));
  args.push_back(std::move(value));
  return lower_hex_of(make_function_expr("HASHBYTES", std::move(args)), hex_digits);
}

ExprPtr md5_hex(ExprPtr value) { return hex_digest("MD5", 32, std::move(value)); }

// The value becomes bytes first, because style 2 means hex only when one side of the CONVERT is
// binary.
ExprPtr lower_hex_text(ExprPtr value) {
  return lower_convert_with_style(make_cast(std::move(value), custom("VARBINARY(MAX)")), ast::DataType{ast::DataType::Text{}});
}

// Built from the inside out. A 4-byte integer 255 has the hex text 000000ff, and LTRIM strips the
// leading zeros to leave ff. ISNULL supplies '0' where NULLIF yields NULL.
ExprPtr to_hex_trimmed(ExprPtr value) {
  std::vector<ExprPtr> ltrim;
  ltrim.push_back(lower_hex_text(std::move(value)));
  ltrim.push_back(make_string_literal("0"));
  std::vector<ExprPtr> nullif;
  nullif.push_back(make_function_expr("LTRIM", std::move(ltrim)));
  nullif.push_back(make_string_literal(""));
  std::vector<ExprPtr> isnull;
  isnull.push_back(make_function_expr("NULLIF", std::move(nullif)));
  isnull.push_back(make_string_literal("0"));
  return make_function_expr("ISNULL", std::move(isnull));
}

// The cast to BIT stays outside the aggregate, since MIN and MAX in T-SQL do not take BIT
// operands.
ExprPtr bool_aggregate_to_bit(ExprPtr value, ExprPtr filter, std::string_view aggregate) {
  return make_cast(truth_aggregate_of_numbers(std::move(value), std::move(filter), aggregate), custom("BIT"));
}

// TIMEFROMPARTS wants whole seconds, a fraction and the number of digits that fraction counts in.
// A literal is split here: 12.5 gives 12, 500000, 6, and 12 gives 12, 0, 0. `seconds` must not be
// null.
ExprPtr time_from_parts(ExprPtr hours, ExprPtr minutes, ExprPtr seconds) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(hours));
  args.push_back(std::move(minutes));
  if (auto parts = seconds_literal_parts(*seconds)) {
    args.push_back(number(parts->whole));
    args.push_back(number(parts->micros));
    args.push_back(number(parts->micros != 0 ? 6 : 0));
  } else {
    // Other seconds are split by the server. ROUND comes before the cast because a cast to BIGINT
    // would cut the fraction off instead of rounding it.
    std::vector<ExprPtr> round;
    round.push_back(make_binary(Kind::Mul, std::move(seconds), number(1000000)));
    round.push_back(number(0));
    ExprPtr total = make_cast(make_function_expr("ROUND", std::move(round)), ast::DataType{ast::DataType::BigInt{}});
    // Both the quotient and the remainder need the total, and a node has one owner, so the first
    // use takes a copy and the second moves the original.
    args.push_back(make_binary(Kind::Div, copy_node(*total), number(1000000)));
    args.push_back(make_binary(Kind::Mod, std::move(total), number(1000000)));
    args.push_back(number(6));
  }
  return make_function_expr("TIMEFROMPARTS", std::move(args));
}

// Looks through parentheses and numeric casts for a literal. CAST(12.5 AS DOUBLE) still gives 12
// and 500000, but CAST(12.5 AS INT) gives none, as the cast changes the value.
std::optional<SecondsParts> seconds_literal_parts(const ast::Expression& node) {
  const ast::Expression* e = &node;
  while (e->kind() == Kind::Paren && e->as<ast::Paren>().this_) e = e->as<ast::Paren>().this_.get();
  if (auto text = number_literal_text(*e)) return number_seconds(*text);
  if (!is_cast_kind(e->kind())) return std::nullopt;
  const auto& cast = e->as<ast::Cast>();
  if (!transpile::is_numeric_data_type(cast.to) || !cast.this_) return std::nullopt;
  auto inner = with_stack_growth([&] { return seconds_literal_parts(*cast.this_); });
  // Zero stays zero in every numeric type, so it passes whatever the cast.
  if (inner && inner->whole == 0 && inner->micros == 0) return inner;
  bool floating =
      std::holds_alternative<ast::DataType::Float>(cast.to.v) || std::holds_alternative<ast::DataType::Double>(cast.to.v);
  return floating ? inner : std::nullopt;
}

// The returned view points into the node, so it must be used before that node is moved away or
// destroyed. Casts to text types are looked through, nested ones too.
std::optional<std::string_view> string_literal_text(const ast::Expression& node) {
  if (is_literal_of<ast::Literal::String>(node)) return std::get<ast::Literal::String>(node.as<ast::Literal>().v).value;
  if (!is_cast_kind(node.kind())) return std::nullopt;
  const auto& cast = node.as<ast::Cast>();
  if (!is_text_data_type(cast.to) || !cast.this_) return std::nullopt;
  return with_stack_growth([&] { return string_literal_text(*cast.this_); });
}

bool is_hex_text(std::string_view text) noexcept { return ascii_iequals(text, "hex"); }

// A literal path gets the root it lacks: a.b becomes $.a.b and [0] becomes $[0]. A path that
// starts with $ and one that is not a literal are returned unchanged.
ExprPtr normalized_json_path(ExprPtr path) {
  if (!is_literal_of<ast::Literal::String>(*path)) return path;
  std::string_view text = std::get<ast::Literal::String>(path->as<ast::Literal>().v).value;
  if (text.starts_with('$')) return path;
  return make_string_literal((text.starts_with('[') ? "$" : "$.") + std::string(text));
}

}  // namespace trelvane::dialects::tsql
