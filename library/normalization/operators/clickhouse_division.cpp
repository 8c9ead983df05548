// Division carried to ClickHouse, whose `/` always yields a Float64: integer operands get
// intDiv, and a strict call refuses what ClickHouse would compute differently.
#include <charconv>
#include <cmath>
#include <limits>

#include "core/compound_builders.h"
#include "core/dialect_type.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "normalization/integer_text.h"
#include "normalization/numeric_class.h"
#include "normalization/operators/operator_builders.h"
#include "normalization/operators/operator_rules.h"

namespace trelvane::normalization::operators {

using namespace ast;
using D = DialectType;

namespace {

// TINYINT < SMALLINT < INT < BIGINT.
enum class IntWidth : std::uint8_t { TinyInt, SmallInt, Int, BigInt };

// Inverse of width_of_type for the four plain widths. The return after the switch is reached just
// when w holds a value outside the enumerators, and INT then serves as the fallback.
DataType integer_data_type(IntWidth w) {
  switch (w) {
    case IntWidth::TinyInt: return DataType{DataType::TinyInt{}};
    case IntWidth::SmallInt: return DataType{DataType::SmallInt{}};
    case IntWidth::Int: return integer_type();
    case IntWidth::BigInt: return DataType{DataType::BigInt{}};
  }
  return integer_type();
}

// Gives the signed integer width a type names, looking through Nullable at any depth, so a
// nullable BIGINT counts as BIGINT. A type held as a custom name is matched whole and without
// regard to case: "int8" is TinyInt here, while a name with a length or prefix attached gives no
// width.
std::optional<IntWidth> width_of_type(const DataType& t) {
  if (const auto* n = std::get_if<DataType::Nullable>(&t.v)) return width_of_type(*n->inner);
  if (std::holds_alternative<DataType::TinyInt>(t.v)) return IntWidth::TinyInt;
  if (std::holds_alternative<DataType::SmallInt>(t.v)) return IntWidth::SmallInt;
  if (std::holds_alternative<DataType::Int>(t.v)) return IntWidth::Int;
  if (std::holds_alternative<DataType::BigInt>(t.v)) return IntWidth::BigInt;
  const auto* custom = std::get_if<DataType::Custom>(&t.v);
  if (!custom) return std::nullopt;
  struct Named {
    std::string_view name;
    IntWidth width;
  };
  static constexpr Named kNames[] = {{"TINYINT", IntWidth::TinyInt},   {"INT8", IntWidth::TinyInt},
                                     {"SMALLINT", IntWidth::SmallInt}, {"INT16", IntWidth::SmallInt},
                                     {"INT", IntWidth::Int},           {"INTEGER", IntWidth::Int},
                                     {"INT32", IntWidth::Int},         {"BIGINT", IntWidth::BigInt},
                                     {"INT64", IntWidth::BigInt}};
  for (const Named& n : kNames)
    if (ascii_iequals(custom->name, n.name)) return n.width;
  return std::nullopt;
}

// The three kinds share the Cast payload: callers go on to read the node with as<Cast>() after
// this test.
bool is_cast_kind(Kind k) { return k == Kind::Cast || k == Kind::TryCast || k == Kind::SafeCast; }

// Finds the width an operand has in the source dialect, or nothing when it can't be told.
// clickhouse_division adds casts only when both operands yield a width, so an empty result means
// "leave the operand as written", not an error.
std::optional<IntWidth> integer_division_width(const Expression& e, D source) {
  switch (e.kind()) {
    case Kind::Literal: {
      auto text = number_literal_text(e);
      if (!text || text->find_first_of(".eE") != std::string_view::npos) return std::nullopt;
      auto v = signed_integer_text(*text);
      if (!v) return std::nullopt;
      // The literal's size picks its type: 2147483647 is INT, 2147483648 is BIGINT. T-SQL types
      // the larger constant as numeric instead, so it gets no width there. A minus held in a Neg
      // node is not part of this text, so Neg over 2147483648 is BIGINT as well.
      if (*v >= std::numeric_limits<std::int32_t>::min() && *v <= std::numeric_limits<std::int32_t>::max())
        return IntWidth::Int;
      return source == D::TSQL ? std::nullopt : std::optional(IntWidth::BigInt);
    }
    case Kind::Alias: return e.as<Alias>().this_ ? integer_division_width(*e.as<Alias>().this_, source) : std::nullopt;
    case Kind::Paren: return e.as<Paren>().this_ ? integer_division_width(*e.as<Paren>().this_, source) : std::nullopt;
    case Kind::Neg: return e.as<UnaryOp>().this_ ? integer_division_width(*e.as<UnaryOp>().this_, source) : std::nullopt;
    case Kind::Add:
    case Kind::Sub:
    case Kind::Mul:
    case Kind::Mod: {
      const auto& op = e.as<BinaryOp>();
      auto l = op.left ? integer_division_width(*op.left, source) : std::nullopt;
      auto r = op.right ? integer_division_width(*op.right, source) : std::nullopt;
      // One operand of unknown width makes the whole expression unknown. Otherwise the wider
      // operand decides, as SMALLINT + BIGINT gives BIGINT, and the result is not widened for sums
      // or products that might outgrow it.
      if (!l || !r) return std::nullopt;
      return std::max(*l, *r);
    }
    default: break;
  }
  // A cast answers by the type it casts to, whatever it wraps; any other node left here depends on
  // the type inferred for it earlier, if there is one.
  if (is_cast_kind(e.kind())) return width_of_type(e.as<Cast>().to);
  const DataType* inferred = inferred_type_of(e);
  return inferred ? width_of_type(*inferred) : std::nullopt;
}

// Skips the cast when the operand is already a plain Cast of that width. A TryCast or SafeCast of
// the same width still gets wrapped.
ExprPtr cast_to_integer_type(ExprPtr e, IntWidth w) {
  if (e->kind() == Kind::Cast && width_of_type(e->as<Cast>().to) == w) return e;
  return make_cast(std::move(e), integer_data_type(w));
}

// 0 zero, 1 finite non-zero (with its value), 2 not finite, 3 no numeric constant.
struct Constant {
  int cls = 3;
  // Meaningful for class 1 alone; callers must look at cls first.
  double value = 0;
};

Constant numeric_constant_value(const Expression& e) {
  switch (e.kind()) {
    case Kind::Alias: return e.as<Alias>().this_ ? numeric_constant_value(*e.as<Alias>().this_) : Constant{};
    case Kind::Paren: return e.as<Paren>().this_ ? numeric_constant_value(*e.as<Paren>().this_) : Constant{};
    case Kind::Neg: {
      if (!e.as<UnaryOp>().this_) return {};
      Constant c = numeric_constant_value(*e.as<UnaryOp>().this_);
      c.value = -c.value;
      return c;
    }
    default: break;
  }
  if (is_cast_kind(e.kind())) return e.as<Cast>().this_ ? numeric_constant_value(*e.as<Cast>().this_) : Constant{};
  // Hex digits count as a constant when there are 1 to 32 of them and nothing else; "00" is class
  // 0.
  if (is_literal_of<Literal::HexNumber>(e)) {
    const std::string& hex = std::get<Literal::HexNumber>(e.as<Literal>().v).value;
    if (hex.empty() || hex.size() > 32 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return {};
    return hex.find_first_not_of('0') == std::string::npos ? Constant{0, 0} : Constant{1, 1};
  }
  auto text = number_literal_text(e);
  if (!text) return {};
  std::string_view t = *text;
  while (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
  // The sign was taken off first because from_chars accepts no leading plus; it is put back at the
  // end from the first character of the full text, so "-2.5" parses as 2.5 and returns -2.5.
  double value = 0;
  auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (end != t.data() + t.size() || (error != std::errc{} && error != std::errc::result_out_of_range)) return {};
  // This error covers values too small as well as too large for a double: 1e-400 lands in class 2
  // beside 1e400, and float_division_is_finite turns both down.
  if (error == std::errc::result_out_of_range) return {2, value};
  const std::string_view mantissa = t.substr(0, t.find_first_of("eE"));
  // Zero is recognised from the digits before any exponent, so "0.00e5" is class 0.
  if (mantissa.find_first_not_of("0.") == std::string_view::npos) return {0, 0};
  return {std::isfinite(value) ? 1 : 2, text->front() == '-' ? -value : value};
}

// True only when the quotient is provably finite from constants: 1 / 4 passes, while 1 / 0, 1e308
// / 0.1 (over the double range) and anything involving a column fail. A zero dividend needs no
// division once the divisor is known to be finite and non-zero.
bool float_division_is_finite(const Expression& x, const Expression& y) {
  const Constant dividend = numeric_constant_value(x);
  const Constant divisor = numeric_constant_value(y);
  if (divisor.cls != 1) return false;
  if (dividend.cls == 0) return true;
  return dividend.cls == 1 && std::isfinite(dividend.value / divisor.value);
}

// The float width the source wrote, kept so that ClickHouse computes in the same width.
void preserve_float_cast_width(Expression& e, D source) {
  // Walks down through parentheses, aliases and negations to the operand proper; what is found
  // there is edited in place, so the wrappers stay. Operands that are not casts are left alone.
  Expression* cur = &e;
  while (true) {
    if (cur->kind() == Kind::Paren && cur->as<Paren>().this_) cur = cur->as<Paren>().this_.get();
    else if (cur->kind() == Kind::Alias && cur->as<Alias>().this_) cur = cur->as<Alias>().this_.get();
    else if (cur->kind() == Kind::Neg && cur->as<UnaryOp>().this_) cur = cur->as<UnaryOp>().this_.get();
    else break;
  }
  if (!is_cast_kind(cur->kind())) return;
  // Moves to the innermost type, so a Nullable wrapper survives the replacement below.
  DataType* to = &cur->as<Cast>().to;
  while (auto* n = std::get_if<DataType::Nullable>(&to->v)) to = &*n->inner;
  // PostgreSQL's plain FLOAT is double precision too; keeping it FLOAT would compute in Float32.
  const bool float_is_double = source == D::PostgreSQL || source == D::Redshift || source == D::TSQL;
  // The REAL spelling is tested first: it stays single precision even for sources whose plain
  // FLOAT is double.
  if (const auto* f = std::get_if<DataType::Float>(&to->v)) {
    *to = f->real_spelling ? real_type() : float_is_double ? double_type() : DataType{DataType::Float{}};
  } else if (std::holds_alternative<DataType::Double>(to->v)) {
    *to = double_type();
  } else if (const auto* custom = std::get_if<DataType::Custom>(&to->v)) {
    // n refers into the type that the branches overwrite, so it must not be read after an
    // assignment to *to.
    const std::string& n = custom->name;
    if (ascii_iequals(n, "REAL") || ascii_iequals(n, "FLOAT4") || ascii_iequals(n, "FLOAT32")) *to = real_type();
    else if (ascii_iequals(n, "DOUBLE") || ascii_iequals(n, "FLOAT8") || ascii_iequals(n, "FLOAT64") ||
             ascii_iequals(n, "DOUBLE PRECISION"))
      *to = double_type();
    else if (ascii_iequals(n, "FLOAT") && float_is_double)
      *to = double_type();
  }
}

// Puts the source dialect's name in front of the reason, which is why the reasons below begin in
// lower case, as the rest of a phrase.
Rewrite refuse(const Ctx& context, std::string_view what) {
  const std::string feature = std::string(dialect_name(context.source)) + " " + std::string(what);
  return std::unexpected(SqlError::unsupported(feature, dialect_name_string(context.target)));
}

constexpr std::string_view kDecimal =
    "decimal division precision, scale, rounding, and overflow semantics cannot be preserved for ClickHouse";
constexpr std::string_view kUnresolved = "division with unresolved operand types cannot be preserved for ClickHouse";
constexpr std::string_view kFloat =
    "floating-point division may error on zero or overflow, while ClickHouse returns a non-finite Float64 value";

}  // namespace

// Takes a node with a BinaryOp payload whose operands are both set, as they are dereferenced
// unchecked. Integer pairs become intDiv whether or not the call is strict; everything else keeps
// its `/` or, in a strict call, may be refused.
Rewrite clickhouse_division(ExprPtr node, const Ctx& context) {
  auto& d = node->as<BinaryOp>();
  const NumericClass l = division_operand_class(*d.left);
  const NumericClass r = division_operand_class(*d.right);
  using C = NumericClass;
  if (l == C::Integer && r == C::Integer) {
    // Both sides truncate: intDiv keeps the source's integer quotient. Casts to the wider
    // width keep its overflow behaviour where both widths are known.
    auto lw = integer_division_width(*d.left, context.source);
    // Both widths have to be read before the operands are moved into the new node.
    auto rw = integer_division_width(*d.right, context.source);
    BinaryFunc q;
    if (lw && rw) {
      // For a SMALLINT column divided by 2, the widths are SmallInt and Int, so both sides are
      // cast to INT and the quotient is typed INT.
      const IntWidth w = std::max(*lw, *rw);
      q.this_ = cast_to_integer_type(std::move(d.left), w);
      q.expression = cast_to_integer_type(std::move(d.right), w);
      q.inferred_type = integer_data_type(w);
    } else {
      // With a width missing, the operands go over uncast and the quotient carries no inferred
      // type.
      q.this_ = std::move(d.left);
      q.expression = std::move(d.right);
    }
    return make_node(Kind::IntDiv, std::move(q));
  }
  if (!context.strict) return node;
  // Tested ahead of the float case, so an unknown operand beside a float is refused as unresolved.
  if (l == C::Unknown || r == C::Unknown) return refuse(context, kUnresolved);
  const bool float_check = r == C::Float || l == C::Float;
  // One float operand is enough to go on; a decimal paired with an integer or another decimal
  // stops here.
  if (!float_check) return refuse(context, kDecimal);
  if (!float_division_is_finite(*d.left, *d.right)) return refuse(context, kFloat);
  // Runs after the last refusal and changes only cast types inside the operands, so the same node
  // is returned with its `/` intact.
  preserve_float_cast_width(*d.left, context.source);
  preserve_float_cast_width(*d.right, context.source);
  return node;
}

}  // namespace trelvane::normalization::operators
