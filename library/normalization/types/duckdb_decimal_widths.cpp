#include "normalization/types/duckdb_decimal_widths.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "normalization/functions/builders.h"
#include "normalization/numeric_class.h"
#include "normalization/types/float_casts.h"
#include "normalization/value_texts.h"
#include "traversal/rewrite_walk.h"
#include "traversal/walks.h"

namespace trelvane::normalization::types {

using namespace ast;
using D = DialectType;

namespace {

constexpr std::uint32_t kWidest = 38;

// A DECIMAL type as DuckDB gives it: whole digits and places.
struct Places {
  std::uint32_t whole = 0;
  std::uint32_t places = 0;
  bool widest = false;  // 38 digits, as a SUM of exact numbers is
  bool integer = false;  // an INTEGER or a BIGINT, not a DECIMAL
};

// The type of a number literal: none for a double (an exponent), INTEGER or BIGINT for digits.
std::optional<Places> literal_places(std::string_view text) {
  if (text.find_first_of("eE") != std::string_view::npos) return std::nullopt;
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return Places{text.size() > 9 ? 19u : 10u, 0, false, true};
  return Places{static_cast<std::uint32_t>(point), static_cast<std::uint32_t>(text.size() - point - 1)};
}

std::optional<Places> places_of(const Expression* e);

// NULLIF(a, b) is CASE WHEN a = b THEN NULL ELSE a END, of a's type: a, or null for another node.
const Expression* nullif_first(const Expression& e) {
  if (e.kind() == Kind::NullIf) return e.as<BinaryFunc>().this_.get();
  if (is_function_named(e, "NULLIF") && e.as<Function>().args.size() == 2) return e.as<Function>().args[0].get();
  return nullptr;
}

// A SUM of exact numbers is DECIMAL(38, s) of its operand's places; of integers a HUGEINT,
// which DuckDB widens without giving away places.
std::optional<Places> sum_places(const Expression& sum) {
  auto summed = places_of(sum.as<AggFunc>().this_.get());
  if (!summed || summed->integer) return std::nullopt;
  return Places{kWidest - summed->places, summed->places, true};
}

const Expression* sum_of(const Expression& e) {
  const Expression* call = e.kind() == Kind::WindowFunction ? e.as<WindowFunction>().this_.get() : &e;
  const auto* agg = call ? call->try_as<AggFunc>() : nullptr;
  return call && call->kind() == Kind::Sum && agg ? call : nullptr;
}

// The argument of FLOOR, CEIL, TRUNC or ROUND to no places, of a DECIMAL a DECIMAL of as many
// digits and none of them places (CEIL(0.05) is a DECIMAL(3, 0)).
const Expression* whole_part_argument(const Expression& e) {
  switch (e.kind()) {
    case Kind::Floor: return e.as<FloorFunc>().scale ? nullptr : e.as<FloorFunc>().this_.get();
    case Kind::Ceil: return e.as<CeilFunc>().decimals ? nullptr : e.as<CeilFunc>().this_.get();
    case Kind::TruncFunc: return e.as<TruncateFunc>().decimals ? nullptr : e.as<TruncateFunc>().this_.get();
    case Kind::Round: return e.as<RoundFunc>().decimals ? nullptr : e.as<RoundFunc>().this_.get();
    default: break;
  }
  if (!is_function_named_any(e, {"FLOOR", "CEIL", "CEILING", "TRUNC", "ROUND"})) return nullptr;
  const auto& args = e.as<Function>().args;
  return args.size() == 1 ? args.front().get() : nullptr;
}

// The argument and the places, written as an integer, of ROUND or TRUNC to places.
struct PlacesRounding {
  const Expression* argument = nullptr;
  std::int64_t places = 0;
};

std::optional<PlacesRounding> rounding_to_places(const Expression& e) {
  PlacesRounding found;
  const Expression* places = nullptr;
  if (e.kind() == Kind::Round) {
    found.argument = e.as<RoundFunc>().this_.get();
    places = e.as<RoundFunc>().decimals.get();
  } else if (e.kind() == Kind::TruncFunc) {
    found.argument = e.as<TruncateFunc>().this_.get();
    places = e.as<TruncateFunc>().decimals.get();
  } else if (is_function_named_any(e, {"ROUND", "TRUNC"}) && e.as<Function>().args.size() == 2) {
    found.argument = e.as<Function>().args[0].get();
    places = e.as<Function>().args[1].get();
  }
  if (!found.argument || !places) return std::nullopt;
  const bool negative = places->kind() == Kind::Neg;
  if (negative) places = without_parens(places->as<UnaryOp>().this_.get());
  const auto text = places ? number_literal_text(*places) : std::nullopt;
  if (!text || text->empty() || text->size() > 2 || text->find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  const std::int64_t digits = std::stoll(std::string(*text));
  found.places = negative ? -digits : digits;
  return found;
}

// The operands whose type is the node's: a CASE's, an IF's, an NVL2's and a DECODE's results, the
// others' arguments.
std::vector<ExprPtr*> operands(Expression& node) {
  std::vector<ExprPtr*> found;
  if (node.kind() == Kind::IfFunc) {
    auto& i = node.as<IfFunc>();
    for (ExprPtr* value : {&i.true_value, &i.false_value})
      if (*value) found.push_back(value);
  } else if (node.kind() == Kind::Case) {
    auto& c = node.as<Case>();
    for (auto& when : c.whens) found.push_back(&std::get<1>(when));
    if (c.else_) found.push_back(&c.else_);
  } else if (node.kind() == Kind::Nvl2) {
    auto& n = node.as<Nvl2Func>();
    for (ExprPtr* value : {&n.true_value, &n.false_value})
      if (*value) found.push_back(value);
  } else if (node.kind() == Kind::Nvl) {
    auto& n = node.as<BinaryFunc>();
    for (ExprPtr* value : {&n.this_, &n.expression})
      if (*value) found.push_back(value);
  } else if (is_function_named(node, "DECODE")) {
    // DECODE(x, search, result, ..., default): the results and the default.
    auto& args = node.as<Function>().args;
    for (std::size_t i = 2; i < args.size(); i += 2) found.push_back(&args[i]);
    if (args.size() % 2 == 0) found.push_back(&args.back());
  } else if (node.kind() == Kind::Function) {
    for (ExprPtr& e : node.as<Function>().args) found.push_back(&e);
  } else {
    for (ExprPtr& e : node.as<VarArgFunc>().expressions) found.push_back(&e);
  }
  return found;
}

bool combines(const Expression& e) {
  const Kind k = e.kind();
  return k == Kind::Case || k == Kind::IfFunc || k == Kind::Coalesce || k == Kind::Greatest || k == Kind::Least ||
         k == Kind::Nvl || k == Kind::Nvl2 || is_function_named_any(e, {"GREATEST", "LEAST"}) ||
         (is_function_named(e, "DECODE") && e.as<Function>().args.size() >= 3);
}

// The operands' most whole digits and places together (NULLs take none), and the places DuckDB
// keeps of them. A choice among integers only is an integer (its SUM a BIGINT, not a DECIMAL).
struct Combined {
  Places most;
  std::uint32_t kept = 0;
};

std::optional<Combined> combined(std::span<ExprPtr* const> items) {
  Places most{0, 0, false, true};
  bool any = false;
  for (ExprPtr* item : items) {
    if (!*item) return std::nullopt;
    if ((*item)->kind() == Kind::Null) continue;
    auto p = places_of(item->get());
    if (!p) return std::nullopt;
    most = Places{std::max(most.whole, p->whole), std::max(most.places, p->places), most.widest || p->widest,
                  most.integer && p->integer};
    any = true;
  }
  if (!any) return std::nullopt;
  return Combined{most, std::min(most.places, kWidest - std::min(most.whole, kWidest))};
}

// DuckDB's sum or difference of DECIMALs has a whole digit more than the wider and the most
// places, its product both operands' digits and places; an integer beside one is a DECIMAL of
// its digits, and beside an integer the wider integer (7 * 0 is an INTEGER, as Snowflake's
// DIV0(7, 0) is written). The whole digits give way past 38 (DECIMAL(38, 6) * 1 is one).
std::optional<Places> arithmetic_places(const BinaryOp& op, Kind kind) {
  const auto left = places_of(op.left.get()), right = places_of(op.right.get());
  if (!left || !right) return std::nullopt;
  if (left->integer && right->integer) return Places{std::max(left->whole, right->whole), 0, false, true};
  const Places p = kind == Kind::Mul ? Places{left->whole + right->whole, left->places + right->places}
                                     : Places{std::max(left->whole, right->whole) + 1, std::max(left->places, right->places)};
  if (p.places > kWidest) return std::nullopt;
  const std::uint32_t whole = std::min(p.whole, kWidest - p.places);
  return Places{whole, p.places, whole + p.places == kWidest};
}

// Oracle's NUMBER(p, s), a DECIMAL(p, s) in DuckDB, where 0 <= s <= p.
std::optional<Places> oracle_number_places(const DataType& type) {
  const auto* oracle = std::get_if<DataType::Oracle>(&type.v);
  const auto* number = oracle ? std::get_if<OracleDataType::Number>(&oracle->oracle_type.v) : nullptr;
  if (!number || !number->precision || *number->precision > kWidest) return std::nullopt;
  const std::int32_t places = number->scale.value_or(0);
  if (places < 0 || static_cast<std::uint32_t>(places) > *number->precision) return std::nullopt;
  return Places{*number->precision - static_cast<std::uint32_t>(places), static_cast<std::uint32_t>(places)};
}

std::optional<Places> places_of(const Expression* e) {
  if (!e) return std::nullopt;
  switch (e->kind()) {
    case Kind::Paren: return places_of(e->as<Paren>().this_.get());
    case Kind::Neg: return places_of(e->as<UnaryOp>().this_.get());
    // ABS keeps its argument's type.
    case Kind::Abs: return places_of(e->as<UnaryFunc>().this_.get());
    case Kind::Cast:
    case Kind::TryCast: {
      const auto* decimal = std::get_if<DataType::Decimal>(&e->as<Cast>().to.v);
      if (!decimal) return oracle_number_places(e->as<Cast>().to);
      const std::uint32_t precision = decimal->precision.value_or(18);
      const std::uint32_t places = decimal->scale.value_or(decimal->precision ? 0 : 3);
      if (places > precision) return std::nullopt;
      return Places{precision - places, places, precision == kWidest};
    }
    default: break;
  }
  if (const Expression* sum = sum_of(*e)) return sum_places(*sum);
  if (const Expression* first = nullif_first(*e)) return places_of(first);
  // MIN, MAX, ANY_VALUE, MODE, FIRST and LAST pick one of their argument's values, of its type;
  // MEDIAN of a DECIMAL is of its type too, of an integer a double.
  static constexpr KindSet kValuePicks{Kind::Min, Kind::Max, Kind::AnyValue, Kind::Mode, Kind::First, Kind::Last};
  const auto* aggregate = e->try_as<AggFunc>();
  if (aggregate && kValuePicks.contains(e->kind())) return places_of(aggregate->this_.get());
  if (aggregate && e->kind() == Kind::Median) {
    auto p = places_of(aggregate->this_.get());
    return p && !p->integer ? p : std::nullopt;
  }
  if (const Expression* argument = whole_part_argument(*e)) {
    auto p = places_of(argument);
    if (!p || p->integer) return p;
    return Places{p->whole + p->places, 0, p->whole + p->places == kWidest};
  }
  // ROUND(DECIMAL(w, s), d) and TRUNC keep the width, of d places at most s (none below zero).
  if (const auto rounding = rounding_to_places(*e)) {
    auto p = places_of(rounding->argument);
    if (!p || p->integer) return p;
    const auto kept = static_cast<std::uint32_t>(std::clamp<std::int64_t>(rounding->places, 0, p->places));
    return Places{p->whole + p->places - kept, kept, p->whole + p->places == kWidest};
  }
  if (e->kind() == Kind::Add || e->kind() == Kind::Sub || e->kind() == Kind::Mul) return arithmetic_places(e->as<BinaryOp>(), e->kind());
  if (combines(*e)) {
    auto items = operands(const_cast<Expression&>(*e));
    auto together = combined(items);
    if (!together) return std::nullopt;
    return Places{together->most.whole, together->kept, together->most.widest, together->most.integer};
  }
  auto text = number_literal_text(*e);
  return text ? literal_places(*text) : std::nullopt;
}

ExprPtr rounded(ExprPtr value, std::uint32_t places) {
  return functions::fn("ROUND", std::move(value), make_number_literal(places));
}

ExprPtr widened(ExprPtr value, std::uint32_t places) {
  return make_cast(std::move(value), DataType{DataType::Decimal{kWidest, places}});
}

constexpr std::uint32_t kProductOneWhole = 19;

// The first factor of an exact product of values whose type does not show: `value` (1, or 0 for
// a zero of the product's places) of 19 whole digits and `places` places.
ExprPtr product_factor(std::string_view value, std::uint32_t places) {
  return make_cast(make_number_text(std::string(value)),
                   DataType{DataType::Decimal{kProductOneWhole + places, places}});
}

// A number's digits (no sign) rounded away from zero to `places` after the point.
std::string rounded_digits(std::string_view text, std::uint32_t places) {
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos || text.size() - point - 1 <= places) return std::string(text);
  std::string digits = std::string(text.substr(0, point)) + std::string(text.substr(point + 1, places));
  if (text[point + 1 + places] >= '5') {
    std::size_t at = digits.size();
    while (at > 0 && digits[at - 1] == '9') digits[--at] = '0';
    if (at == 0) digits.insert(digits.begin(), '1');
    else ++digits[at - 1];
  }
  if (places > 0) digits.insert(digits.size() - places, ".");
  return digits;
}

// The slot of the number literal under parentheses and negation.
ExprPtr* number_literal_under_sign(ExprPtr& e) {
  ExprPtr* slot = &e;
  while (*slot && ((*slot)->kind() == Kind::Paren || (*slot)->kind() == Kind::Neg))
    slot = (*slot)->kind() == Kind::Paren ? &(*slot)->as<Paren>().this_ : &(*slot)->as<UnaryOp>().this_;
  return *slot && number_literal_text(**slot) ? slot : nullptr;
}

}  // namespace

ExprPtr duckdb_exact_product_one() { return product_factor("1", 0); }

bool lag_default_at_value_places(Expression& call) {
  auto& f = call.as<LeadLagFunc>();
  ExprPtr* fallback = number_literal_under_sign(f.default_);
  if (!fallback) return true;
  const std::string text(*number_literal_text(**fallback));
  const auto own = literal_places(text);
  if (!own) return true;
  std::optional<std::uint32_t> places;
  if (auto value = places_of(f.this_.get())) places = value->places;
  else if (numeric_class_of(*f.this_) == NumericClass::Integer) places = 0;
  else if (numeric_class_of(*f.this_) == NumericClass::Float) return true;
  // A double's default, or one without a fraction, keeps its value at any exact type.
  if (!places) return own->places == 0 || text.find_first_not_of('0', text.find('.') + 1) == std::string::npos;
  if (*places < own->places) *fallback = make_number_text(rounded_digits(text, *places));
  // Its text has the value's places (2.50 beside a DECIMAL(12, 2)).
  if (*places > own->places)
    *fallback = make_number_text(text + (own->places == 0 ? "." : "") + std::string(*places - own->places, '0'));
  return true;
}

bool default_within_value_places(const Expression& call) {
  const auto& f = call.as<LeadLagFunc>();
  const Expression* fallback = f.default_ ? without_parens(f.default_.get()) : nullptr;
  if (!fallback || fallback->kind() != Kind::Cast || !std::holds_alternative<DataType::Decimal>(fallback->as<Cast>().to.v))
    return false;
  const auto own = places_of(fallback), value = places_of(f.this_.get());
  return own && value && !value->integer && own->places <= value->places && own->whole <= value->whole;
}

namespace {

NumericClass shown_class(const Expression& e, int levels, bool as_read = false);
// `as_read`: of the tree as the source reads it, where a cast to a double is the user's.
bool holds_unknown_quotient(const Expression* e, int levels, bool as_read = false);
const Expression* saturated_cast(const Expression& e);

// A number literal or a cast to DECIMAL, whose places are Spark's as the text shows them.
bool shows_decimal_type(const Expression* e) {
  const Expression* value = e ? without_parens(e) : nullptr;
  while (value && value->kind() == Kind::Neg) value = without_parens(value->as<UnaryOp>().this_.get());
  if (!value) return false;
  if (number_literal_text(*value)) return true;
  return KindSet{Kind::Cast, Kind::TryCast}.contains(value->kind()) &&
         std::holds_alternative<DataType::Decimal>(value->as<Cast>().to.v);
}

// Spark's class of CEIL or FLOOR the target holds in an integer cast (held to the range or
// not): a BIGINT of a double or an integer, a DECIMAL of no places of a DECIMAL, and of a value
// whose type does not show either.
const Expression* cut_whole_part_argument(const Expression& e) {
  const Expression* value = without_parens(&e);
  if (const Expression* held = saturated_cast(*value)) value = held;
  if (value->kind() != Kind::Cast || numeric_class_of_type(value->as<Cast>().to) != NumericClass::Integer)
    return nullptr;
  const Expression* cut = without_parens(value->as<Cast>().this_.get());
  return cut && KindSet{Kind::Ceil, Kind::Floor}.contains(cut->kind()) ? whole_part_argument(*cut) : nullptr;
}

// The class of the argument of such a whole part, as the target's tree shows it.
std::optional<NumericClass> whole_part_cast_class(const Expression& e) {
  const Expression* whole = cut_whole_part_argument(e);
  if (!whole) return std::nullopt;
  // Spark's CEIL of a CEIL is of the inner one's type (a DECIMAL of a DECIMAL), which the
  // target's integer cast of the inner one does not show.
  while (const Expression* inner = cut_whole_part_argument(*whole)) whole = inner;
  // Spark's quotient of values whose types do not show is a DECIMAL where they are, though the
  // target divides them as doubles (n / -4 is CAST(n AS DOUBLE PRECISION) / NULLIF(-4, 0)).
  if (holds_unknown_quotient(whole, 8)) return NumericClass::Unknown;
  return numeric_class_of(*whole);
}

// Spark's class of CEIL or FLOOR to no places as the source's types show it: a BIGINT of a
// double or an integer, a DECIMAL of no places of a DECIMAL; of CEIL or FLOOR the inner one's,
// of ROUND or BROUND (to any places) its argument's.
std::optional<NumericClass> spark_whole_part_class(const Expression& e) {
  const Expression* argument = nullptr;
  for (const Expression* value = without_parens(&e); value && KindSet{Kind::Ceil, Kind::Floor}.contains(value->kind());
       value = without_parens(argument))
    if (!(argument = whole_part_argument(*value))) return std::nullopt;
  if (!argument) return std::nullopt;
  const NumericClass c = rounded_class_in(*argument, DialectType::Spark);
  return c == NumericClass::Float ? NumericClass::Integer : c;
}

}  // namespace

void lag_default_at_spark_whole_part(Expression& call) {
  auto& f = call.as<LeadLagFunc>();
  ExprPtr* literal = f.this_ && f.default_ ? number_literal_under_sign(f.default_) : nullptr;
  if (!literal) return;
  const std::string text(*number_literal_text(**literal));
  const std::size_t point = text.find('.');
  if (point == std::string::npos || text.find_first_not_of('0', point + 1) == std::string::npos ||
      text.find_first_of("eE") != std::string::npos)
    return;
  const auto whole = spark_whole_part_class(*f.this_);
  if (!whole || (*whole != NumericClass::Integer && *whole != NumericClass::Decimal)) return;
  // A BIGINT's cast cuts the fraction, a DECIMAL's rounds it half away from zero.
  std::string digits = *whole == NumericClass::Integer ? text.substr(0, point) : rounded_digits(text, 0);
  *literal = make_number_text(digits.empty() ? "0" : std::move(digits));
}

namespace {

// The bits of the integer types a Hive-family cast narrows a BIGINT to.
std::optional<int> narrowed_integer_bits(const DataType& type) {
  if (std::holds_alternative<DataType::Int>(type.v)) return 32;
  if (std::holds_alternative<DataType::SmallInt>(type.v)) return 16;
  if (std::holds_alternative<DataType::TinyInt>(type.v)) return 8;
  return std::nullopt;
}

// A BIGINT as the source's types show it: a cast to one, CEIL or FLOOR of a double or an integer.
bool shows_hive_bigint(const Expression& e) {
  const Expression* value = without_parens(&e);
  if (KindSet{Kind::Cast, Kind::TryCast}.contains(value->kind()))
    return std::holds_alternative<DataType::BigInt>(value->as<Cast>().to.v);
  return spark_whole_part_class(*value) == NumericClass::Integer;
}

// A double as the source's types show it: a root, power, exponential or logarithm (of any
// argument there), a cast to a double, a float literal.
bool shows_hive_double(const Expression& e) {
  const Expression* value = without_parens(&e);
  return is_double_function(*value, true) || numeric_class_of(*value) == NumericClass::Float;
}

}  // namespace

ExprPtr hive_bigint_narrowed_by_bits(ExprPtr node) {
  if (node->kind() != Kind::Cast || !node->as<Cast>().this_) return node;
  auto& cast = node->as<Cast>();
  const auto bits = narrowed_integer_bits(cast.to);
  // A double past INT's range is held at its nearest end, where the targets' casts fail or keep
  // the value; NULL stays NULL.
  if (bits == 32 && shows_hive_double(*cast.this_)) {
    const ExprPtr value = make_paren(std::move(cast.this_));
    CaseBranches ends;
    ends.emplace_back(make_binary(Kind::Gt, ExprPtr(value), make_number_text("2147483647")), make_number_text("2147483647"));
    ends.emplace_back(make_binary(Kind::Lt, ExprPtr(value), make_number_text("-2147483648")), make_number_text("-2147483648"));
    cast.this_ = make_case(std::move(ends), ExprPtr(value));
    return node;
  }
  if (!bits || !shows_hive_bigint(*cast.this_)) return node;
  // ((x % 2^b) + 2^b + 2^(b-1)) % 2^b - 2^(b-1): the low b bits, of either sign, in range.
  const std::int64_t whole = std::int64_t{1} << *bits, half = whole / 2;
  ExprPtr low = make_binary(Kind::Mod, make_paren(std::move(cast.this_)), make_number_text(std::to_string(whole)));
  ExprPtr lifted = make_paren(make_binary(Kind::Add, std::move(low), make_number_text(std::to_string(whole + half))));
  cast.this_ = make_binary(Kind::Sub, make_binary(Kind::Mod, std::move(lifted), make_number_text(std::to_string(whole))),
                           make_number_text(std::to_string(half)));
  return node;
}

bool spark_default_at_value_type(Expression& call, bool into_duckdb, bool by_round) {
  auto& f = call.as<LeadLagFunc>();
  const NumericClass value_class = shown_class(*f.this_, 3), default_class = shown_class(*f.default_, 3);
  const auto value = places_of(f.this_.get());
  const bool integer = value && value->integer;
  if (ExprPtr* literal = number_literal_under_sign(f.default_)) {
    const std::string text(*number_literal_text(**literal));
    const std::size_t point = text.find('.');
    const bool fraction = point != std::string::npos && text.find_first_not_of('0', point + 1) != std::string::npos;
    const bool exponent = text.find_first_of("eE") != std::string::npos;
    // Spark cuts a fraction cast to an integer, which DuckDB rounds; an integer cast of CEIL or
    // FLOOR of a value whose type does not show is a DECIMAL in Spark where that value is one.
    // Beside one whose type the source shows the default is written at it already
    // (lag_default_at_spark_whole_part): a fraction left is beside one that may be either.
    const auto cast_class = fraction ? whole_part_cast_class(*f.this_) : std::nullopt;
    if (cast_class && *cast_class != NumericClass::Decimal) return false;
    if (integer && fraction) {
      if (into_duckdb || value_class != NumericClass::Integer || exponent) return false;
      *literal = make_number_text(text.substr(0, point));
      return true;
    }
    // DuckDB's quotient of such values may be a double.
    if (into_duckdb) return !fraction || !holds_unknown_quotient(f.this_.get(), 8);
    return lag_default_at_value_places(call);
  }
  if (value && !integer && shows_decimal_type(f.this_.get())) {
    const auto own = places_of(f.default_.get());
    if (into_duckdb || (own && !own->integer && own->places == value->places)) return true;
    f.default_ = by_round ? functions::fn("ROUND", std::move(f.default_), functions::num(value->places))
                          : make_cast(std::move(f.default_), DataType{DataType::Decimal{kWidest, value->places}});
    return true;
  }
  // Of one class, or of none the text shows on either side, the types are taken as alike; not
  // into DuckDB, whose types of calls may be others than Spark's (SIGN's, BROUND's).
  return !into_duckdb && value_class == default_class && value_class != NumericClass::Decimal;
}

void lag_value_at_default_places(Expression& call) {
  auto& f = call.as<LeadLagFunc>();
  ExprPtr* fallback = number_literal_under_sign(f.default_);
  if (!fallback || !f.this_) return;
  const std::string_view text = *number_literal_text(**fallback);
  if (numeric_class_of(*f.this_) == NumericClass::Float) return;
  const auto own = literal_places(text);
  const auto value = places_of(f.this_.get());
  // A double's default (1e5) fails at a DECIMAL value's type or cuts an integer's fraction; a
  // default of more whole digits than the value's DECIMAL holds fails (LEAD(2.5, 1, 100)).
  const std::size_t point = std::min(text.find('.'), text.size());
  const std::size_t whole = point - std::min(text.find_first_not_of('0'), point);
  const bool fits = own && (!value || value->integer || whole <= value->whole);
  const bool whole_value = own && (own->places == 0 || text.find_first_not_of('0', point + 1) == std::string_view::npos);
  if (fits && (whole_value || (value && value->places >= own->places))) return;
  // Beside a value of 38 digits a choice keeps none of the default's places: the value is
  // widened to them.
  if (own && value && value->widest && !value->integer && value->places < own->places) {
    f.this_ = widened(std::move(f.this_), own->places);
    return;
  }
  f.this_ = functions::case_when(make_boolean(false), copy_node(*f.default_), std::move(f.this_));
}

bool average_at_exact_places(ExprPtr& node, bool by_round) {
  const auto value = places_of(node->as<AggFunc>().this_.get());
  if (!value || value->integer) return false;
  const std::uint32_t places = std::max<std::uint32_t>(value->places, 6);
  node = by_round ? rounded(std::move(node), places) : widened(std::move(node), places);
  return true;
}

namespace {

// Whether a quotient by the divisor, a number literal 2^a * 5^b, ends within the places the
// target's exact quotient adds to its dividend's (MySQL's four, PostgreSQL's six of Snowflake's
// at least), where Snowflake's ends too: n / 8 is the same number there whatever n's type.
// SQLite's REAL divided by 2^a is exact as well; DuckDB's exact DECIMAL is made a double.
bool quotient_ends_within(const Expression& divisor, DialectType target) {
  const std::uint32_t kept = kMySqlFamily.contains(target) ? 4 : target == D::PostgreSQL || target == D::SQLite ? 6 : 0;
  auto value = functions::integer_value(&divisor);
  if (!value || *value == 0 || *value == std::numeric_limits<std::int64_t>::min()) return false;
  std::int64_t rest = *value < 0 ? -*value : *value;
  std::uint32_t twos = 0, fives = 0;
  for (; rest % 2 == 0; rest /= 2) ++twos;
  for (; rest % 5 == 0; rest /= 5) ++fives;
  return rest == 1 && std::max(twos, fives) <= kept && (fives == 0 || target != D::SQLite);
}

// The places of a quotient's dividend: an integer of a call, a cast or a COUNT has none.
std::optional<Places> dividend_places(const Expression& dividend) {
  if (auto places = places_of(&dividend)) return places;
  if (division_operand_class(dividend) == NumericClass::Integer) return Places{19, 0, false, true};
  return std::nullopt;
}

// The places of Snowflake's quotient of a dividend of `places`: six more, at most twelve.
std::uint32_t snowflake_quotient_places(std::uint32_t places) {
  return std::max(places, std::min<std::uint32_t>(places + 6, 12));
}

}  // namespace

bool quotient_at_snowflake_places(ExprPtr& node, DialectType target) {
  const Expression* dividend = nullptr;
  const Expression* divisor = nullptr;
  if (node->kind() == Kind::Div) {
    dividend = node->as<BinaryOp>().left.get();
    divisor = node->as<BinaryOp>().right.get();
  } else if (is_function_named_any(*node, {"DIV0", "DIV0NULL"}) && node->as<Function>().args.size() == 2) {
    dividend = node->as<Function>().args[0].get();
    divisor = node->as<Function>().args[1].get();
  }
  const auto places = dividend && divisor ? dividend_places(*dividend) : std::nullopt;
  if (!places) {
    // Snowflake's quotient of a dividend of unknown type is exact to places of its own unless it
    // is a FLOAT: DuckDB's and SQLite's is a double, MySQL's of four places more than the
    // dividend's, PostgreSQL's of twenty. By a zero literal DIV0 takes no quotient.
    const bool floats = dividend && divisor &&
                        (numeric_class_of(*dividend) == NumericClass::Float || numeric_class_of(*divisor) == NumericClass::Float);
    if (dividend && divisor && !floats && functions::integer_value(divisor) != 0 && !quotient_ends_within(*divisor, target))
      dialects::note_unsupported(target == D::DuckDB   ? "Snowflake's exact quotient of a value of unknown type (a double in DuckDB)"
                                 : target == D::SQLite ? "Snowflake's exact quotient of a value of unknown type (a double in SQLite)"
                                                       : "Snowflake's quotient of a value of unknown type, exact to places of its own,");
    return false;
  }
  // A divisor whose type does not show may be a FLOAT, whose quotient is a float; PostgreSQL's
  // quotient by a NUMBER has more places than Snowflake's.
  const NumericClass divisor_class = division_operand_class(*divisor);
  if (divisor_class != NumericClass::Integer && !places_of(divisor)) {
    if (divisor_class == NumericClass::Unknown)
      dialects::note_unsupported("Snowflake's exact quotient by a value of unknown type (a double where it is a FLOAT)");
    return false;
  }
  const std::uint32_t kept = snowflake_quotient_places(places->places);
  // MySQL's quotient has div_precision_increment places past its dividend's: a dividend of the
  // kept places has them all before the cast rounds. PostgreSQL's of integers is an integer's.
  if (kMySqlFamily.contains(target) || target == D::PostgreSQL) {
    ExprPtr& left = node->kind() == Kind::Div ? node->as<BinaryOp>().left : node->as<Function>().args[0];
    left = widened(std::move(left), kept);
  }
  if (target != D::SQLite) {
    node = widened(std::move(node), kept);
    return true;
  }
  // SQLite's exact numbers are doubles (a cast to DECIMAL may keep an integer): the quotient of a
  // REAL, rounded to the places.
  ExprPtr& left = node->as<BinaryOp>().left;
  left = make_cast(std::move(left), DataType{DataType::Double{}});
  node = rounded(std::move(node), kept);
  return true;
}

namespace {

// A number literal's digits, as Spark's literal of a DECIMAL or of the fewest digits counts
// them (0.05 has one, 10 two).
std::optional<std::uint32_t> literal_digits(const Expression& e) {
  const Expression* value = without_parens(&e);
  while (value && value->kind() == Kind::Neg) value = without_parens(value->as<UnaryOp>().this_.get());
  const auto text = value ? number_literal_text(*value) : std::nullopt;
  if (!text || text->find_first_of("eE") != std::string_view::npos) return std::nullopt;
  std::string digits;
  for (char c : *text)
    if (c != '.') digits += c;
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? 1u : static_cast<std::uint32_t>(digits.size() - first);
}

// Spark's DECIMAL of an operand: a literal's own digits, an INT's 10 and a BIGINT's 19. A
// divisor kept from zero (NULLIF(d, 0)) is the divisor's.
std::optional<Places> spark_decimal_of(const Expression& e) {
  if (is_function_named_any(e, {"NULLIF"}) && e.as<Function>().args.size() == 2 && e.as<Function>().args[0])
    return spark_decimal_of(*e.as<Function>().args[0]);
  auto places = places_of(&e);
  if (!places) return std::nullopt;
  // A choice among integers (COALESCE(7, 0)) is an integer, which places_of gives no places.
  places->integer = places->integer || numeric_class_of(e) == NumericClass::Integer;
  if (const auto digits = literal_digits(e))
    return Places{*digits - std::min(*digits, places->places), places->places, false, places->integer};
  return places;
}

// Spark's and T-SQL's DECIMAL of a quotient: p1 - s1 + s2 whole digits and max(6, s1 + p2 + 1)
// places, the places giving way where the two pass 38 (six kept from 32 whole digits on).
struct QuotientType {
  std::uint32_t whole = 0;
  std::uint32_t places = 0;
  bool reduced = false;
};

QuotientType decimal_quotient_type(const Places& dividend, const Places& divisor) {
  QuotientType q{dividend.whole + divisor.places,
                 std::max<std::uint32_t>(6, dividend.places + divisor.whole + divisor.places + 1)};
  q.reduced = q.whole + q.places > kWidest;
  if (q.reduced) q.places = std::max(kWidest - std::min(q.whole, kWidest), std::min<std::uint32_t>(q.places, 6));
  return q;
}

// A whole digit at least: DuckDB writes a DECIMAL(6, 6) without the zero before its point.
DataType quotient_decimal(const QuotientType& q) {
  return DataType{DataType::Decimal{std::min(kWidest, std::max(q.whole, 1u) + q.places), q.places}};
}

}  // namespace

bool quotient_at_spark_places(ExprPtr& node, bool real_dividend) {
  auto& div = node->as<BinaryOp>();
  const auto dividend = div.left ? spark_decimal_of(*div.left) : std::nullopt;
  const auto divisor = div.right ? spark_decimal_of(*div.right) : std::nullopt;
  // Two integers divide as doubles.
  if (!dividend || !divisor || (dividend->integer && divisor->integer)) return false;
  const QuotientType q = decimal_quotient_type(*dividend, *divisor);
  if (real_dividend) div.left = make_cast(std::move(div.left), DataType{DataType::Float{std::nullopt, std::nullopt, true}});
  node = make_cast(std::move(node), quotient_decimal(q));
  return true;
}

namespace {

// T-SQL's DECIMAL of a quotient's operand, where its text shows it: an integer literal is an INT
// (DECIMAL(10, 0)), a decimal literal of its own digits, a cast of its type (a bare DECIMAL is
// DECIMAL(18, 0)), COUNT an INT, a SUM of a DECIMAL(38, s), MIN and MAX of their argument's (over
// a window too).
std::optional<Places> tsql_decimal_of(const Expression& e) {
  const Expression* value = without_parens(&e);
  while (value && (value->kind() == Kind::Neg || value->kind() == Kind::Abs))
    value = without_parens(value->kind() == Kind::Neg ? value->as<UnaryOp>().this_.get() : value->as<UnaryFunc>().this_.get());
  if (!value) return std::nullopt;
  if (is_function_named_any(*value, {"NULLIF"}) && value->as<Function>().args.size() == 2 && value->as<Function>().args[0])
    return tsql_decimal_of(*value->as<Function>().args[0]);
  // A window's value is its aggregate's.
  if (value->kind() == Kind::WindowFunction) value = value->as<WindowFunction>().this_.get();
  if (!value) return std::nullopt;
  if (value->kind() == Kind::Count) return Places{10, 0, false, true};
  if (KindSet{Kind::Sum, Kind::Min, Kind::Max}.contains(value->kind()) && value->try_as<AggFunc>()) {
    const Expression* argument = value->as<AggFunc>().this_.get();
    auto p = argument ? tsql_decimal_of(*argument) : std::nullopt;
    if (!p || value->kind() != Kind::Sum) return p;
    return p->integer ? std::nullopt : std::optional<Places>(Places{kWidest - p->places, p->places, true});
  }
  if (value->kind() == Kind::Cast) {
    const DataType& to = value->as<Cast>().to;
    if (const auto* decimal = std::get_if<DataType::Decimal>(&to.v)) {
      const std::uint32_t precision = decimal->precision.value_or(18), places = decimal->scale.value_or(0);
      return places > precision ? std::nullopt : std::optional<Places>(Places{precision - places, places});
    }
    if (std::holds_alternative<DataType::TinyInt>(to.v)) return Places{3, 0, false, true};
    if (std::holds_alternative<DataType::SmallInt>(to.v)) return Places{5, 0, false, true};
    if (std::holds_alternative<DataType::Int>(to.v)) return Places{10, 0, false, true};
    if (std::holds_alternative<DataType::BigInt>(to.v)) return Places{19, 0, false, true};
    return std::nullopt;
  }
  const auto text = number_literal_text(*value);
  const auto digits = text ? literal_digits(*value) : std::nullopt;
  if (!digits) return std::nullopt;
  if (text->find('.') == std::string_view::npos) return Places{std::max(10u, *digits), 0, false, true};
  return spark_decimal_of(*value);
}

// 10^n as a number literal, and 10^-n written with its places.
ExprPtr power_of_ten(std::uint32_t n) { return make_number_text("1" + std::string(n, '0')); }
ExprPtr tenth_power(std::uint32_t n) { return make_number_text("0." + std::string(n - 1, '0') + "1"); }

// An operand times 10^n as a HUGEINT: exact where the operand has n places or fewer. An integer
// is widened first (an INT times 10^13 overflows), a decimal multiplied as one.
ExprPtr scaled_integer(ExprPtr operand, std::uint32_t n, bool integer) {
  auto huge = [](ExprPtr e) { return make_cast(std::move(e), functions::custom_type("HUGEINT")); };
  if (n == 0) return huge(std::move(operand));
  if (integer) return make_binary(Kind::Mul, huge(std::move(operand)), power_of_ten(n));
  return huge(make_binary(Kind::Mul, std::move(operand), power_of_ten(n)));
}

// The quotient cut toward zero at `places` places, as the integer quotient of the dividend
// scaled to them and the divisor's places and the divisor scaled to its own: exact where the
// dividend has no more places than `places` and the divisor's together.
ExprPtr scaled_quotient(BinaryOp& div, const Places& dividend, const Places& divisor, std::uint32_t places) {
  BinaryFunc digits;
  digits.this_ = scaled_integer(std::move(div.left), places + divisor.places, dividend.integer);
  digits.expression = divisor.integer ? std::move(div.right) : scaled_integer(std::move(div.right), divisor.places, false);
  ExprPtr whole = make_node(Kind::IntDiv, std::move(digits));
  return places == 0 ? whole : make_binary(Kind::Mul, std::move(whole), tenth_power(places));
}

}  // namespace

bool quotient_cut_exactly_in_duckdb(ExprPtr& value, std::uint32_t places, bool directed) {
  Expression* q = value.get();
  while (q && q->kind() == Kind::Paren) q = q->as<Paren>().this_.get();
  if (!q || q->kind() != Kind::Div) return false;
  auto& div = q->as<BinaryOp>();
  const auto dividend = places_of(div.left.get()), divisor = places_of(div.right.get());
  if (!dividend || !divisor) return false;
  // A quotient that is no whole number lies at least 1/D from each, D its denominator of as many
  // digits as the divisor and the places the dividend has past the divisor's.
  const std::uint32_t past = dividend->places > divisor->places ? dividend->places - divisor->places : 0;
  const std::uint32_t cut = std::max(directed ? divisor->whole + divisor->places + past : places, past);
  if (dividend->whole + dividend->places + cut + divisor->places > kWidest) return false;
  // Of a HUGEINT's 38 digits, DuckDB's product is narrowed to the quotient's own, which a divisor
  // of so many places multiplies by at most their power of ten: a choice beside it keeps its
  // places (COALESCE(n, ROUND(1.25 / 3, 1)) of a DECIMAL(10, 2) is 3.75, not 3.8).
  const std::uint32_t whole = dividend->whole + divisor->places;
  value = make_cast(scaled_quotient(div, *dividend, *divisor, cut), DataType{DataType::Decimal{std::max(whole, 1u) + cut, cut}});
  return true;
}

namespace {

// Beside a decimal a value whose type does not show is rounded to the greater of their places,
// which the target cannot tell: none of an integer's (7 / 2.5 is 2.8, 1 / 3.0 is 0.3), two of
// a DECIMAL(10, 2)'s, and a double's quotient is not rounded.
void note_unknown_beside_decimal(const BinaryOp& div, const std::optional<Places>& dividend,
                                 const std::optional<Places>& divisor) {
  const std::optional<Places>& known = dividend ? dividend : divisor;
  const Expression* other = dividend ? div.right.get() : div.left.get();
  if (!known || known->integer || !other || without_parens(other)->kind() == Kind::Null) return;
  if (numeric_class_in(*other, D::Trino) == NumericClass::Unknown)
    dialects::note_unsupported("Trino's quotient of a decimal and a value whose type does not show, rounded to the "
                               "places of both,");
}

}  // namespace

bool quotient_at_trino_places(ExprPtr& node, DialectType target) {
  auto& div = node->as<BinaryOp>();
  const auto dividend = places_of(div.left.get()), divisor = places_of(div.right.get());
  if (!dividend || !divisor) {
    note_unknown_beside_decimal(div, dividend, divisor);
    return false;
  }
  if (dividend->integer && divisor->integer) return false;
  // Trino's DECIMAL of the quotient: max(s1, s2) places of p1 + s2 + max(0, s2 - s1) digits.
  const std::uint32_t places = std::max(dividend->places, divisor->places);
  const std::uint32_t digits = dividend->whole + dividend->places + divisor->places + (places - dividend->places);
  // MySQL rounds its quotient to four places past the dividend's, which makes no tie at them of
  // one of a divisor of four digits or fewer (its quotient lies 1/(2d) from one at least).
  const std::uint32_t divisor_digits = literal_digits(*div.right).value_or(divisor->whole + divisor->places);
  const bool mysql_rounds_apart = divisor->places <= dividend->places && divisor_digits <= 4;
  if (digits > kWidest || target == D::SQLite || (kMySqlFamily.contains(target) && !mysql_rounds_apart)) {
    dialects::note_unsupported("Trino's quotient of decimals, rounded to its operands' places,");
    return false;
  }
  const DataType type{DataType::Decimal{std::max(digits - places, 1u) + places, places}};
  // DuckDB's double may miss the tie the exact quotient lands on, which a cut a place further keeps.
  if (target == D::DuckDB && !quotient_cut_exactly_in_duckdb(node, places + 1, false)) {
    dialects::note_unsupported("Trino's quotient of decimals wider than DuckDB's integer division holds");
    return false;
  }
  node = make_cast(std::move(node), type);
  return true;
}

bool quotient_at_tsql_places_in_duckdb(ExprPtr& node) {
  auto& div = node->as<BinaryOp>();
  if (!div.left || !div.right) return false;
  const NumericClass left = division_operand_class(*div.left), right = division_operand_class(*div.right);
  if (left == NumericClass::Float || right == NumericClass::Float) return false;
  if (left != NumericClass::Decimal && right != NumericClass::Decimal) return false;
  const auto dividend = tsql_decimal_of(*div.left), divisor = tsql_decimal_of(*div.right);
  if (!dividend || !divisor) {
    dialects::note_unsupported("T-SQL's exact quotient of a decimal whose type does not show (a double in DuckDB)");
    return false;
  }
  // The dividend scaled to the quotient's places and the divisor's, and the divisor to its own,
  // as integers: their integer quotient is the quotient's digits, cut as T-SQL cuts them. Where
  // the scaled dividend may pass 38 digits (and where T-SQL gives places away and rounds) no
  // integer holds it.
  const QuotientType q = decimal_quotient_type(*dividend, *divisor);
  const std::uint32_t scale = q.places + divisor->places;
  if (q.reduced || dividend->whole + dividend->places + scale > kWidest) {
    dialects::note_unsupported("T-SQL's exact quotient of decimals wider than DuckDB's integer division holds");
    return false;
  }
  node = make_cast(scaled_quotient(div, *dividend, *divisor, q.places), quotient_decimal(q));
  return true;
}

namespace {

ExprPtr bigint_of(ExprPtr value) { return make_cast(std::move(value), DataType{DataType::BigInt{}}); }

// Spark's and Hive's BIGINT of a double's whole part is Java's: past the range the nearest end.
ExprPtr saturated_bigint(ExprPtr whole) {
  constexpr std::string_view kMax = "9223372036854775807", kMin = "-9223372036854775808";
  CaseBranches ends;
  ends.emplace_back(make_binary(Kind::Gte, copy_node(*whole), make_number_text(std::string(kMax))),
                    bigint_of(make_number_text(std::string(kMax))));
  ends.emplace_back(make_binary(Kind::Lte, copy_node(*whole), make_number_text(std::string(kMin))),
                    bigint_of(make_number_text(std::string(kMin))));
  return make_case(std::move(ends), bigint_of(std::move(whole)));
}

// The integer cast a saturated whole part ends in.
const Expression* saturated_cast(const Expression& e) {
  if (e.kind() != Kind::Case || e.as<Case>().whens.size() != 2 || !e.as<Case>().else_) return nullptr;
  const Expression* otherwise = e.as<Case>().else_.get();
  return otherwise->kind() == Kind::Cast ? otherwise : nullptr;
}

// The class an operand shows: a float cast of a value whose type does not show (as Spark's `/`
// of such values is written) shows none either.
// An integer cast of FLOOR or CEIL of such a value (as Spark's of a double is written, held to
// the range or not), whose Spark type is a DECIMAL's for a DECIMAL, shows none either.
NumericClass shown_class(const Expression& e, int levels, bool as_read) {
  const Expression* value = without_parens(&e);
  if (const Expression* cast = value ? saturated_cast(*value) : nullptr) return shown_class(*cast, levels, as_read);
  const Expression* cast = value && value->kind() == Kind::Cast ? without_parens(value->as<Cast>().this_.get()) : nullptr;
  if (!cast || levels == 0) return numeric_class_of(e);
  const NumericClass to = numeric_class_of_type(value->as<Cast>().to);
  // The targets' division casts a column whose type does not show to a double.
  if (!as_read && to == NumericClass::Float && shown_class(*cast, levels - 1) == NumericClass::Unknown)
    return NumericClass::Unknown;
  const Expression* whole = to == NumericClass::Integer ? whole_part_argument(*cast) : nullptr;
  if (whole && KindSet{Kind::Ceil, Kind::Floor}.contains(cast->kind()) && numeric_class_of(*whole) == NumericClass::Unknown)
    return NumericClass::Unknown;
  return numeric_class_of(e);
}

}  // namespace

namespace {

// A DECIMAL whose places show; as the source reads it, a quotient of two such too (the targets
// write its cast to Spark's places).
bool shows_spark_decimal(const Expression& e, bool as_read) {
  const Expression* value = without_parens(&e);
  if (!as_read || value->kind() != Kind::Div) return spark_decimal_of(e).has_value();
  const auto& inner = value->as<BinaryOp>();
  return inner.left && inner.right && spark_decimal_of(*inner.left) && spark_decimal_of(*inner.right);
}

bool unknown_quotient(const BinaryOp& div, bool as_read = false) {
  if (!div.left || !div.right) return false;
  const NumericClass left = shown_class(*div.left, 3, as_read), right = shown_class(*div.right, 3, as_read);
  if (left == NumericClass::Float || right == NumericClass::Float) return false;
  return !(left == NumericClass::Integer && right == NumericClass::Integer) &&
         !(shows_spark_decimal(*div.left, as_read) && shows_spark_decimal(*div.right, as_read));
}

// A quotient of values whose types do not show, or one under what keeps its type (parentheses,
// a sign, ABS, ROUND, a cast to a double, + - *, SUM, MIN and MAX of a window too, a value chosen
// among others or taken from another row), a few levels down.
bool holds_unknown_quotient(const Expression* e, int levels, bool as_read) {
  if (!e || levels == 0) return false;
  auto chosen = [&] {
    return std::ranges::any_of(chosen_values(*e), [&](const Expression* value) { return holds_unknown_quotient(value, levels - 1, as_read); });
  };
  switch (e->kind()) {
    // SUM's value, or LAG's taken from another row.
    case Kind::WindowFunction: return holds_unknown_quotient(e->as<WindowFunction>().this_.get(), levels - 1, as_read) || chosen();
    case Kind::Sum:
    case Kind::Min:
    case Kind::Max: return holds_unknown_quotient(e->as<AggFunc>().this_.get(), levels - 1, as_read);
    // A quotient of such a quotient is a DECIMAL of it, or a double.
    case Kind::Div:
      return unknown_quotient(e->as<BinaryOp>(), as_read) || holds_unknown_quotient(e->as<BinaryOp>().left.get(), levels - 1, as_read) ||
             holds_unknown_quotient(e->as<BinaryOp>().right.get(), levels - 1, as_read);
    case Kind::Paren: return holds_unknown_quotient(e->as<Paren>().this_.get(), levels - 1, as_read);
    case Kind::Neg: return holds_unknown_quotient(e->as<UnaryOp>().this_.get(), levels - 1, as_read);
    case Kind::Abs: return holds_unknown_quotient(e->as<UnaryFunc>().this_.get(), levels - 1, as_read);
    case Kind::Round: return holds_unknown_quotient(e->as<RoundFunc>().this_.get(), levels - 1, as_read);
    // MySQL's rounding of a double to places holds it cast to one, in a CASE.
    case Kind::Cast:
      return numeric_class_of_type(e->as<Cast>().to) == NumericClass::Float &&
             holds_unknown_quotient(e->as<Cast>().this_.get(), levels - 1, as_read);
    case Kind::Add:
    case Kind::Sub:
    case Kind::Mul:
      return holds_unknown_quotient(e->as<BinaryOp>().left.get(), levels - 1, as_read) ||
             holds_unknown_quotient(e->as<BinaryOp>().right.get(), levels - 1, as_read);
    default:
      if (is_function_named_any(*e, {"ROUND", "BROUND"}))
        return !e->as<Function>().args.empty() && holds_unknown_quotient(e->as<Function>().args.front().get(), levels - 1, as_read);
      return chosen();
  }
}

}  // namespace

void note_spark_quotient_text(const Cast& cast) {
  // The text of a cast to a double is a double's.
  const Expression* value = cast.this_ ? without_parens(cast.this_.get()) : nullptr;
  if (!value || (value->kind() == Kind::Cast && numeric_class_of_type(value->as<Cast>().to) == NumericClass::Float))
    return;
  if (!is_text_type(cast.to) || !holds_unknown_quotient(value, 8, true)) return;
  dialects::note_unsupported("Spark's text of a quotient of values whose types do not show, a decimal's with its "
                             "places' zeros,");
}

namespace {

// No places, 0 or a negative whole number literal: ROUND to them is a whole number.
bool rounds_to_whole(const Expression* places) {
  if (!places) return true;
  const Expression* e = without_parens(places);
  const bool negated = e->kind() == Kind::Neg && e->as<UnaryOp>().this_;
  if (negated) e = without_parens(e->as<UnaryOp>().this_.get());
  const auto written = number_literal_text(*e);
  if (!written || written->empty() || !std::ranges::all_of(*written, [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  return negated || *written == "0";
}

}  // namespace

bool exact_rounded_as_integer(ExprPtr& node) {
  if (!is_function_named_any(*node, {"ROUND"})) return false;
  const auto& args = node->as<Function>().args;
  if (args.empty() || args.size() > 2) return false;
  const NumericClass c = args[0] ? numeric_class_of(*args[0]) : NumericClass::Unknown;
  if (!rounds_to_whole(args.size() == 2 ? args[1].get() : nullptr) ||
      (c != NumericClass::Decimal && c != NumericClass::Integer))
    return false;
  if (const auto p = places_of(args[0].get()); p && p->whole > 18) return false;
  node = make_cast(std::move(node), DataType{DataType::BigInt{}});
  return true;
}

namespace {

// At most how many whole digits a sum or product of plain random draws, in [0, 1), and number
// literals has; nothing for any other value.
std::optional<std::uint32_t> whole_digits_bound(const Expression& e) {
  const Expression* v = without_parens(&e);
  if (v->kind() == Kind::Rand) return v->as<Rand>().lower || v->as<Rand>().upper ? std::nullopt : std::optional{1u};
  if (v->kind() == Kind::Neg) return v->as<UnaryOp>().this_ ? whole_digits_bound(*v->as<UnaryOp>().this_) : std::nullopt;
  if (const auto digits = literal_digits(*v)) return digits;
  // A cast to a decimal keeps the whole digits it can hold.
  if (v->kind() == Kind::Cast && v->as<Cast>().this_ && numeric_class_of_type(v->as<Cast>().to) == NumericClass::Decimal)
    return whole_digits_bound(*v->as<Cast>().this_);
  if (!KindSet{Kind::Add, Kind::Sub, Kind::Mul}.contains(v->kind())) return std::nullopt;
  const auto& op = v->as<BinaryOp>();
  const auto left = op.left ? whole_digits_bound(*op.left) : std::nullopt;
  const auto right = op.right ? whole_digits_bound(*op.right) : std::nullopt;
  if (!left || !right) return std::nullopt;
  return v->kind() == Kind::Mul ? *left + *right : std::max(*left, *right) + 1;
}

}  // namespace

bool whole_part_as_integer(ExprPtr& node, bool decimal_too, bool integer_too, bool saturate) {
  const Expression* argument = whole_part_argument(*node);
  if (!argument || (node->kind() != Kind::Ceil && node->kind() != Kind::Floor)) return false;
  const NumericClass c = numeric_class_of(*argument);
  if ((c == NumericClass::Integer && !integer_too) || (c == NumericClass::Decimal && !decimal_too)) return false;
  // A decimal past a BIGINT's digits keeps its type.
  if (const auto places = places_of(argument); places && places->whole > 18) return false;
  // One written several times must give the same value each time (a cast past the range fails).
  const bool may_be_double = c == NumericClass::Float || c == NumericClass::Unknown;
  const bool held = saturate && may_be_double && dialects::copies_affordably(*node);
  // Without the hold a double past the range fails the cast where the source gives the nearest end.
  const auto bound = whole_digits_bound(*argument);
  if (saturate && may_be_double && !held && (!bound || *bound > 18))
    dialects::note_unsupported("the Hive family's BIGINT of FLOOR or CEIL, held to the range, of a value that may "
                               "draw another value or is too large to write three times");
  node = held ? saturated_bigint(std::move(node)) : bigint_of(std::move(node));
  return true;
}

namespace {

// No places, or places written as a whole number literal (negative left of the point).
bool whole_number_places(const ExprPtr& places) {
  if (!places) return true;
  const Expression* shown = without_parens(places.get());
  if (shown && shown->kind() == Kind::Neg) shown = without_parens(shown->as<UnaryOp>().this_.get());
  return shown && functions::integer_value(shown).has_value();
}

// The argument FLOOR, CEIL or TRUNC cuts, to a whole number or to literal places (Oracle's
// TRUNC(x, 1), written for SQLite as a cut of x * 10), T-SQL's ROUND(x, d, 1) as that TRUNC
// (`tsql_round`), or an integer cast cuts toward zero.
ExprPtr* cut_argument(Expression& e, bool tsql_round) {
  if (e.kind() == Kind::Cast && numeric_class_of_type(e.as<Cast>().to) == NumericClass::Integer)
    return &e.as<Cast>().this_;
  if (tsql_round && is_function_named(e, "ROUND") && tsql_round_cuts(e.as<Function>()).value_or(false))
    return whole_number_places(e.as<Function>().args[1]) ? &e.as<Function>().args.front() : nullptr;
  if (is_function_named_any(e, {"FLOOR", "CEIL", "CEILING", "TRUNC"})) {
    auto& args = e.as<Function>().args;
    return args.size() == 1 || (args.size() == 2 && whole_number_places(args[1])) ? &args.front() : nullptr;
  }
  switch (e.kind()) {
    case Kind::Floor: return whole_number_places(e.as<FloorFunc>().scale) ? &e.as<FloorFunc>().this_ : nullptr;
    case Kind::Ceil: return whole_number_places(e.as<CeilFunc>().decimals) ? &e.as<CeilFunc>().this_ : nullptr;
    case Kind::TruncFunc: return whole_number_places(e.as<TruncateFunc>().decimals) ? &e.as<TruncateFunc>().this_ : nullptr;
    default: return nullptr;
  }
}

// The places of a cut to k places as it is written for SQLite, whose TRUNC, FLOOR and CEIL take
// none: the whole part of x * 10^k over the double 10^k (TRUNC(x * 10) / 10.0 has one), or a
// NULLIF of one, of its first operand's type (Teradata's NULLIFZERO).
std::optional<std::uint32_t> cut_to_places_for_sqlite(const Expression* value) {
  if (const Expression* first = value ? nullif_first(*without_parens(value)) : nullptr)
    return cut_to_places_for_sqlite(first);
  const Expression* div = value ? without_parens(value) : nullptr;
  if (!div || div->kind() != Kind::Div) return std::nullopt;
  const auto& op = div->as<BinaryOp>();
  const auto factor = op.right ? number_literal_text(*op.right) : std::nullopt;
  if (!op.left || !is_function_named_any(*op.left, {"TRUNC", "FLOOR", "CEIL"}) || op.left->as<Function>().args.size() != 1 ||
      !factor || factor->size() < 4 || !factor->starts_with('1') || !factor->ends_with(".0"))
    return std::nullopt;
  const std::string_view zeros = factor->substr(1, factor->size() - 3);
  if (zeros.find_first_not_of('0') != std::string_view::npos) return std::nullopt;
  return static_cast<std::uint32_t>(zeros.size());
}

// SQLite's CAST AS DECIMAL names no places: it stands for an unbounded NUMBER.
bool unbounded_decimal(const Expression& e) {
  if (!KindSet{Kind::Cast, Kind::TryCast}.contains(e.kind())) return false;
  const auto* decimal = std::get_if<DataType::Decimal>(&e.as<Cast>().to.v);
  return decimal && !decimal->precision && !decimal->scale;
}

// The places of an operand of a sum: a decimal's, an integer's (none), a cut's as it is written
// for SQLite, or of a sum, difference or product of such operands (2.50 - TRUNC(1.25, 1) has two).
// An unbounded NUMBER has the places of the number text it is made of; of another value they do
// not show (`unbounded` is set).
std::optional<std::uint32_t> operand_places(const Expression* value, bool& unbounded) {
  const Expression* e = value ? without_parens(value) : nullptr;
  if (!e) return std::nullopt;
  if (KindSet{Kind::Add, Kind::Sub, Kind::Mul}.contains(e->kind())) {
    const auto left = operand_places(e->as<BinaryOp>().left.get(), unbounded);
    const auto right = left ? operand_places(e->as<BinaryOp>().right.get(), unbounded) : std::nullopt;
    if (!right) return std::nullopt;
    return e->kind() == Kind::Mul ? *left + *right : std::max(*left, *right);
  }
  if (e->kind() == Kind::Neg) return operand_places(e->as<UnaryOp>().this_.get(), unbounded);
  if (unbounded_decimal(*e)) {
    const Expression* of = e->as<Cast>().this_.get();
    const auto text = of ? plain_string_literal_text(*without_parens(of)) : std::nullopt;
    const bool number = text && !text->empty() && text->find_first_not_of("0123456789.+-") == std::string_view::npos;
    const auto places = number ? literal_places(*text) : std::nullopt;
    unbounded = unbounded || !places;
    return places ? std::optional{places->integer ? 0 : places->places} : std::nullopt;
  }
  if (const auto places = places_of(e)) return places->integer ? 0 : places->places;
  return cut_to_places_for_sqlite(e);
}

// Snowflake's exact quotient as it is written for SQLite (quotient_at_snowflake_places): the
// REAL quotient of a dividend whose places show, rounded to the quotient's places.
bool snowflake_quotient_for_sqlite(const Expression& e) {
  const auto rounding = rounding_to_places(e);
  const Expression* div = rounding ? without_parens(rounding->argument) : nullptr;
  const Expression* dividend = div && div->kind() == Kind::Div ? without_parens(div->as<BinaryOp>().left.get()) : nullptr;
  if (!dividend || dividend->kind() != Kind::Cast || !std::holds_alternative<DataType::Double>(dividend->as<Cast>().to.v) ||
      !dividend->as<Cast>().this_)
    return false;
  const auto places = dividend_places(*dividend->as<Cast>().this_);
  return places && rounding->places == snowflake_quotient_places(places->places);
}

std::optional<std::uint32_t> summed_places(const Expression* value, DialectType source, bool& unbounded);

// T-SQL's and the MySQL family's quotients reach SQLite with the dividend cast to REAL, a cast
// spelled so by no text of theirs: the source reads the dividend within.
const Expression* dividend_as_read(const Expression& dividend, DialectType source) {
  const Expression* within = (kTsqlFamily | kMySqlFamily).contains(source) ? sqlite_real_cast_operand(dividend) : nullptr;
  return within ? within : &dividend;
}

// The sources whose quotient of a DECIMAL is a DECIMAL, exact to its places.
constexpr DialectSet kExactQuotients =
    kHiveFamily | kTsqlFamily | kPostgresDescendants | kMySqlFamily | DialectSet{D::Teradata};

// Such a quotient, of a DECIMAL by a DECIMAL or an integer (two integers divide as doubles in the
// Hive family, as integers in PostgreSQL and T-SQL).
bool exact_decimal_quotient(const Expression& value, DialectType source) {
  const Expression* div = without_parens(&value);
  if (!kExactQuotients.contains(source) || div->kind() != Kind::Div) return false;
  const auto& op = div->as<BinaryOp>();
  const Expression* dividend = op.left ? dividend_as_read(*op.left, source) : nullptr;
  const auto left = dividend ? spark_decimal_of(*dividend) : std::nullopt;
  const auto right = op.right ? spark_decimal_of(*op.right) : std::nullopt;
  return left && right && !(left->integer && right->integer);
}

// A choice's places are the most of its values' (IFF(b, 2.5 / 2, 0.05) has the quotient's
// seven), where each value's show.
std::optional<std::uint32_t> chosen_places(const Expression& choice, DialectType source, bool& unbounded) {
  const std::vector<const Expression*> chosen = chosen_values(choice);
  if (chosen.empty()) return std::nullopt;
  std::optional<std::uint32_t> most;
  for (const Expression* value : chosen) {
    if (without_parens(value)->kind() == Kind::Null) continue;
    const auto places = with_stack_growth([&] { return summed_places(value, source, unbounded); });
    if (!places) return std::nullopt;
    most = std::max(most.value_or(0), *places);
  }
  return most;
}

// The places of a summed decimal: its own, Snowflake's exact quotient's or at most d of ROUND
// or TRUNC to d of one (ROUND(-1 / 8, 1) is a NUMBER of one place there), or at most d of ROUND
// or TRUNC to d of an exact decimal quotient, or the most of a choice's values'.
std::optional<std::uint32_t> summed_places(const Expression* value, DialectType source, bool& unbounded) {
  if (const auto places = operand_places(value, unbounded)) return places;
  if (const auto places = value ? chosen_places(*without_parens(value), source, unbounded) : std::nullopt) return places;
  const auto rounding = value ? rounding_to_places(*value) : std::nullopt;
  const Expression* div = rounding && rounding->places > 0 ? without_parens(rounding->argument) : nullptr;
  if (div && source == D::Snowflake && (snowflake_quotient_for_sqlite(*value) || snowflake_quotient_for_sqlite(*div)))
    return static_cast<std::uint32_t>(rounding->places);
  if (!div || !exact_decimal_quotient(*div, source)) return std::nullopt;
  return static_cast<std::uint32_t>(rounding->places);
}

}  // namespace

bool exact_decimal_results(DialectType source) noexcept { return kHiveFamily.contains(source); }

std::optional<std::uint32_t> sqlite_exact_places(const Expression& value, DialectType source) {
  const Expression* e = without_parens(&value);
  const auto of_operand = [source](const Expression& agg) {
    const Expression* operand = agg.as<AggFunc>().this_.get();
    return operand ? sqlite_exact_places(*operand, source) : std::nullopt;
  };
  if (const Expression* sum = sum_of(*e)) return of_operand(*sum);
  if (const auto rounding = rounding_to_places(*e); rounding && rounding->places >= 0 && rounding->argument) {
    const Expression* rounded = without_parens(rounding->argument);
    const Expression* call = rounded->kind() == Kind::WindowFunction ? rounded->as<WindowFunction>().this_.get() : rounded;
    const bool average = call && call->kind() == Kind::Avg && call->try_as<AggFunc>();
    const bool exact = average ? of_operand(*call).has_value()
                               : sqlite_exact_places(*rounded, source) || exact_decimal_quotient(*rounded, source);
    return exact ? std::optional{static_cast<std::uint32_t>(rounding->places)} : std::nullopt;
  }
  bool unbounded = false;
  return operand_places(e, unbounded);
}

bool exact_point_literals(DialectType source) noexcept {
  return source != D::SQLite && source != D::ClickHouse && source != D::BigQuery;
}

ExprPtr sqlite_scaled_by_places(ExprPtr x, std::uint32_t k, DialectType source) {
  std::optional<std::uint32_t> exact;
  if (exact_point_literals(source)) exact = sqlite_exact_places(*x, source);
  ExprPtr scaled = make_binary(Kind::Mul, std::move(x), power_of_ten(k));
  if (!exact) return scaled;
  const std::uint32_t places = *exact;
  return functions::fn("ROUND", std::move(scaled), make_number_literal(places > k ? places - k : 0));
}

// A ROUND of a sum of Snowflake's exact quotients rounds it at its places first, as a cut does:
// the doubles' sum lands beside a tie the exact one is on.
ExprPtr* summed_argument(Expression& e, DialectType source) {
  if (ExprPtr* cut = cut_argument(e, kTsqlFamily.contains(source))) return cut;
  const bool rounding = source == D::Snowflake && is_function_named(e, "ROUND") && !e.as<Function>().args.empty();
  return rounding ? &e.as<Function>().args.front() : nullptr;
}

namespace {

// A number literal with a point or an exponent outside a cast: a double where the source's
// literals are (BigQuery's, ClickHouse's), whose sum SQLite's doubles add alike.
bool bare_point_literal_in(const Expression& root) {
  std::vector<const Expression*> pending{&root};
  while (!pending.empty()) {
    const Expression* e = pending.back();
    pending.pop_back();
    if (e->kind() == Kind::Cast) continue;
    if (const auto text = number_literal_text(*e)) {
      if (text->find_first_of(".eE") != std::string_view::npos) return true;
      continue;
    }
    for (const Expression* child : traversal::direct_children(*e)) pending.push_back(child);
  }
  return false;
}

// Whether a sum's places are the source's: any where its point literals are exact, else
// where every number of places is a cast's (BigQuery's NUMERIC '0.05').
bool exact_sum_in(const Expression& sum, DialectType source) {
  return exact_point_literals(source) || !bare_point_literal_in(sum);
}

}  // namespace

bool summed_decimal_at_its_places(ExprPtr& node, DialectType source) {
  ExprPtr* slot = summed_argument(*node, source);
  if (!slot || !*slot || !exact_sum_in(**slot, source)) return false;
  const Expression* sum = sum_of(*without_parens(slot->get()));
  bool unbounded = false;
  const auto places =
      sum ? summed_places(sum->as<AggFunc>().this_.get(), source, unbounded) : std::nullopt;
  if (!places && unbounded && exact_point_literals(source))
    dialects::note_unsupported("a cut sum of a NUMBER whose places do not show, which SQLite adds as doubles,");
  if (!places || *places == 0) return false;
  *slot = functions::fn("ROUND", std::move(*slot), make_number_literal(*places));
  return false;
}

namespace {

// A SUM, over a window too, or arithmetic over one (SUM(0.05) - 0.5).
bool holds_sum(const Expression& value) {
  const Expression* e = without_parens(&value);
  if (sum_of(*e)) return true;
  if (e->kind() == Kind::Neg) return e->as<UnaryOp>().this_ && holds_sum(*e->as<UnaryOp>().this_);
  if (!KindSet{Kind::Add, Kind::Sub, Kind::Mul}.contains(e->kind())) return false;
  const auto& op = e->as<BinaryOp>();
  return with_stack_growth([&] { return (op.left && holds_sum(*op.left)) || (op.right && holds_sum(*op.right)); });
}

// Such a sum of a decimal whose places show, and each value beside it, rounded to those places.
void sum_at_its_places(ExprPtr& operand, DialectType source) {
  if (!operand || !holds_sum(*operand) || !exact_sum_in(*operand, source)) return;
  const auto places = sqlite_exact_places(*operand, source);
  if (places && *places > 0) operand = functions::fn("ROUND", std::move(operand), make_number_literal(*places));
}

}  // namespace

namespace {

// DECODE's value and its searches, not their results nor the default.
std::vector<ExprPtr*> decoded_values(std::vector<ExprPtr>& args) {
  std::vector<ExprPtr*> values;
  for (std::size_t i = 0; i < args.size(); i += i == 0 ? 1 : 2)
    if (i == 0 || i + 1 < args.size()) values.push_back(&args[i]);
  return values;
}

// The values a node compares: both of a comparison or NULLIF (NULLIFZERO's with 0, Teradata's
// and Snowflake's), each of BETWEEN, IN's list, a simple CASE's and DECODE's value and searches.
std::vector<ExprPtr*> compared_values(Expression& e) {
  switch (e.kind()) {
    case Kind::NullIf: return {&e.as<BinaryFunc>().this_, &e.as<BinaryFunc>().expression};
    case Kind::Between: return {&e.as<Between>().this_, &e.as<Between>().low, &e.as<Between>().high};
    case Kind::In: {
      std::vector<ExprPtr*> values{&e.as<In>().this_};
      for (ExprPtr& x : e.as<In>().expressions) values.push_back(&x);
      return values;
    }
    case Kind::Case: {
      auto& c = e.as<Case>();
      if (!c.operand) return {};
      std::vector<ExprPtr*> values{&c.operand};
      for (auto& [when, _] : c.whens) values.push_back(&when);
      return values;
    }
    case Kind::Function: {
      if (is_function_named(e, "DECODE")) return decoded_values(e.as<Function>().args);
      if (!is_function_named_any(e, {"NULLIF", "NULLIFZERO"})) return {};
      std::vector<ExprPtr*> values;
      for (ExprPtr& arg : e.as<Function>().args) values.push_back(&arg);
      return values;
    }
    default: return {&e.as<BinaryOp>().left, &e.as<BinaryOp>().right};
  }
}

}  // namespace

bool compared_sums_at_their_places(ExprPtr& node, DialectType source) {
  for (ExprPtr* value : compared_values(*node)) sum_at_its_places(*value, source);
  return false;
}

namespace {

// An integer, a COUNT or a SUM, MIN or MAX of integers, over a window too; cast to a double or
// in NULLIF(x, 0), as the targets' division of them is written.
bool integer_operand(const Expression& e) {
  const Expression* inner = nullptr;
  if (e.kind() == Kind::WindowFunction) inner = e.as<WindowFunction>().this_.get();
  if (e.kind() == Kind::Paren) inner = e.as<Paren>().this_.get();
  if (e.kind() == Kind::Cast && numeric_class_of_type(e.as<Cast>().to) == NumericClass::Float) inner = e.as<Cast>().this_.get();
  if (is_function_named_any(e, {"NULLIF"}) && e.as<Function>().args.size() == 2) inner = e.as<Function>().args[0].get();
  if (inner) return integer_operand(*inner);
  if (KindSet{Kind::Sum, Kind::Min, Kind::Max}.contains(e.kind()))
    return e.as<AggFunc>().this_ && integer_operand(*e.as<AggFunc>().this_);
  return division_operand_class(e) == NumericClass::Integer;
}

// A quotient that is a DECIMAL's in the Hive family where its operands' types do not show, but
// not of integers, whose quotient is a double there too.
bool may_be_decimal_quotient(const BinaryOp& div) {
  return unknown_quotient(div) && !(integer_operand(*div.left) && integer_operand(*div.right));
}

}  // namespace

void note_summed_unknown_quotient(Expression& node) {
  const bool rounding = is_function_named_any(node, {"ROUND", "BROUND"}) && !node.as<Function>().args.empty();
  const ExprPtr* value = rounding ? &node.as<Function>().args.front() : cut_argument(node, false);
  if (value && *value && sums_exact_quotient(**value, may_be_decimal_quotient))
    dialects::note_unsupported("a rounded or cut sum or product of the Hive family's quotients of values whose types do "
                               "not show, exact where they are decimals, divided as doubles,");
}

bool decimal_widths_read_apart(DialectType source, DialectType target) noexcept {
  return source != target && (source == D::DuckDB || target == D::DuckDB);
}

namespace {

// BigQuery's FLOOR, CEIL, TRUNC and ROUND of a NUMERIC are NUMERICs (DECIMAL(38, 9)); DuckDB's
// of a DECIMAL(38, 9) a DECIMAL of 38 digits and fewer places, beside which a choice gives away
// the other operands' places.
constexpr std::uint32_t kNumericPlaces = 9;

// The argument of FLOOR, CEIL, TRUNC or ROUND (to places or none) and the places written, or nulls.
struct Rounding {
  const Expression* argument = nullptr;
  const Expression* places = nullptr;
};

Rounding rounding_of(const Expression& e) {
  switch (e.kind()) {
    case Kind::Floor: return {e.as<FloorFunc>().this_.get(), e.as<FloorFunc>().scale.get()};
    case Kind::Ceil: return {e.as<CeilFunc>().this_.get(), e.as<CeilFunc>().decimals.get()};
    case Kind::TruncFunc: return {e.as<TruncateFunc>().this_.get(), e.as<TruncateFunc>().decimals.get()};
    case Kind::Round: return {e.as<RoundFunc>().this_.get(), e.as<RoundFunc>().decimals.get()};
    default: break;
  }
  if (!is_function_named_any(e, {"FLOOR", "CEIL", "CEILING", "TRUNC", "ROUND"}) || e.as<Function>().args.empty())
    return {};
  const auto& args = e.as<Function>().args;
  return {args.front().get(), args.size() > 1 ? args[1].get() : nullptr};
}

const Expression* rounded_argument(const Expression& e) { return rounding_of(e).argument; }

// A rounding of a number, not a TRUNC to a unit of time (Snowflake's TRUNC(ts, 'DAY')).
bool rounds_a_number(const Expression& e) {
  const Rounding r = rounding_of(e);
  return r.argument && !(r.places && plain_string_literal_text(*without_parens(r.places)));
}

// Whether the value's BigQuery type shows to be NUMERIC: a NUMERIC literal or cast, a rounding
// of one, or a sum, difference or product of one and integers (`unknown_too`: or values whose
// type does not show, taken to be NUMERICs or integers).
bool bigquery_numeric(const Expression* e, bool unknown_too = false) {
  if (!e) return false;
  if (const Expression* argument = rounded_argument(*e)) return bigquery_numeric(argument, unknown_too);
  const auto places = places_of(e);
  if (places) return places->whole == kWidest - kNumericPlaces && places->places == kNumericPlaces;
  switch (e->kind()) {
    case Kind::Paren: return bigquery_numeric(e->as<Paren>().this_.get(), unknown_too);
    case Kind::Neg: return bigquery_numeric(e->as<UnaryOp>().this_.get(), unknown_too);
    case Kind::NullIf: return bigquery_numeric(e->as<BinaryFunc>().this_.get(), unknown_too);
    case Kind::Add: case Kind::Sub: case Kind::Mul: {
      const auto& op = e->as<BinaryOp>();
      auto integer = [&](const Expression* x) {
        const NumericClass c = x ? numeric_class_of(*x) : NumericClass::Float;
        return c == NumericClass::Integer || (unknown_too && c == NumericClass::Unknown);
      };
      const bool left = bigquery_numeric(op.left.get(), unknown_too), right = bigquery_numeric(op.right.get(), unknown_too);
      return (left || right) && (left || integer(op.left.get())) && (right || integer(op.right.get()));
    }
    default: return false;
  }
}

// The value a choice's operand gives: a window's LAG, LEAD, FIRST_VALUE or LAST_VALUE, and a MIN
// or a MAX, picks one of its argument's, of its type.
const Expression* picked_value(const Expression* e) {
  e = without_parens(e);
  if (e && (e->kind() == Kind::Min || e->kind() == Kind::Max) && e->as<AggFunc>().this_)
    return without_parens(e->as<AggFunc>().this_.get());
  if (!e || e->kind() != Kind::WindowFunction || !e->as<WindowFunction>().this_) return e;
  const Expression* call = e->as<WindowFunction>().this_.get();
  if (call->kind() == Kind::Lag || call->kind() == Kind::Lead) return without_parens(call->as<LeadLagFunc>().this_.get());
  if (call->kind() == Kind::FirstValue || call->kind() == Kind::LastValue)
    return without_parens(call->as<ValueFunc>().this_.get());
  return e;
}

// The value under what keeps a NUMERIC's type (a sign, ABS, a SUM) and a pick of one.
const Expression* under_type_keepers(const Expression* e) {
  for (int levels = 0; e && levels < 8; ++levels) {
    e = picked_value(e);
    if (e && e->kind() == Kind::Neg) e = e->as<UnaryOp>().this_.get();
    else if (e && e->kind() == Kind::Abs) e = e->as<UnaryFunc>().this_.get();
    else if (const Expression* sum = e ? sum_of(*e) : nullptr) e = sum->as<AggFunc>().this_.get();
    else return e;
  }
  return e;
}

// A rounding (under a sign, ABS or a SUM) whose argument's BigQuery type is NUMERIC, or a NUMERIC
// beside values whose type does not show (DuckDB's choice of 38 digits would give its places
// away); `unknown` where the argument's type does not show (a NUMERIC's or a FLOAT64's).
bool rounds_a_numeric(const Expression& e, bool& unknown) {
  const Expression* value = under_type_keepers(&e);
  const Expression* argument = value ? rounded_argument(*value) : nullptr;
  if (!argument) return false;
  if (bigquery_numeric(argument, true)) return true;
  unknown = unknown || (numeric_class_of(*argument) != NumericClass::Integer && !places_of(argument));
  return false;
}

// Into DuckDB, a SUM is DECIMAL(38, s) of an exact operand (of one whose type does not show, of
// unknown places), and BigQuery's rounding of a value whose type does not show DECIMAL(38, 0) of
// a NUMERIC, beside which DuckDB gives away the places of a number literal of a fraction, or of
// another operand whose places do not show: noted.
void note_unknown_places_beside_fraction(std::span<ExprPtr* const> items, bool unknown_rounding) {
  bool sum_seen = false, wide = unknown_rounding, placed_sum = false, unknown_sum = false;
  int placed = unknown_rounding ? 1 : 0;
  for (ExprPtr* item : items) {
    if (!*item) continue;
    const Expression* sum = sum_of(*without_parens(item->get()));
    const Expression* value = picked_value(item->get());
    const auto own = places_of(value);
    // Sums beside one another alone are left as they are, but for one of places known beside
    // one of unknown type, whose places may be more or fewer.
    if (sum && (!own || own->widest)) {
      (own ? placed_sum : unknown_sum) = true;
      sum_seen = wide = true;
      continue;
    }
    if (own && own->widest) {
      wide = true;
      ++placed;
      continue;
    }
    if (const ExprPtr* literal = number_literal_under_sign(*item)) {
      const std::string_view text = *number_literal_text(**literal);
      const std::size_t point = text.find('.');
      placed += point != std::string_view::npos && text.find_first_not_of('0', point + 1) != std::string_view::npos &&
                text.find_first_of("eE") == std::string_view::npos;
      continue;
    }
    const bool untyped = !own && value && !rounded_argument(*value) && value->kind() != Kind::Null &&
                         numeric_class_of(*value) == NumericClass::Unknown;
    placed += (own && own->places > 0) || untyped;
  }
  placed += placed_sum && unknown_sum;
  if (!wide || placed + sum_seen < 2) return;
  if (sum_seen)
    dialects::note_unsupported("DuckDB's choice between a SUM of values of unknown type and a number of places, which "
                               "may give those places away");
  else
    dialects::note_unsupported("DuckDB's choice between a rounding of a value of unknown type and a number of places, "
                               "which may give those places away");
}

// The operands whose places a sum, difference or product keeps (among the most, or with the
// others'): both of a sum or a difference (-2.5 - FLOOR(n) has FLOOR(n)'s), the one beside an
// integer or an exact number literal in a product (TRUNC(n) * 0 has TRUNC(n)'s, 0.5 * FLOOR(n)
// one more).
std::vector<ExprPtr*> places_kept_operands(BinaryOp& op, Kind kind) {
  if (kind != Kind::Mul) return {&op.left, &op.right};
  auto fixed = [](ExprPtr& x) {
    const ExprPtr* literal = x ? number_literal_under_sign(x) : nullptr;
    return x && (numeric_class_of(*x) == NumericClass::Integer || (literal && literal_places(*number_literal_text(**literal))));
  };
  if (fixed(op.right) && !fixed(op.left)) return {&op.left};
  if (fixed(op.left) && !fixed(op.right)) return {&op.right};
  return {};
}

// The slots under what keeps its operand's type (a sign, ABS, a SUM, a pick of one, NULLIF's
// first operand, a sum or difference, a product with an integer), none at another node.
std::vector<ExprPtr*> type_kept_slots(Expression& e) {
  switch (e.kind()) {
    case Kind::Add:
    case Kind::Sub:
    case Kind::Mul: return places_kept_operands(e.as<BinaryOp>(), e.kind());
    case Kind::Paren: return {&e.as<Paren>().this_};
    case Kind::Neg: return {&e.as<UnaryOp>().this_};
    case Kind::Abs: return {&e.as<UnaryFunc>().this_};
    case Kind::NullIf: return {&e.as<BinaryFunc>().this_};
    case Kind::WindowFunction: return {&e.as<WindowFunction>().this_};
    case Kind::Lag:
    case Kind::Lead: return {&e.as<LeadLagFunc>().this_};
    case Kind::FirstValue:
    case Kind::LastValue: return {&e.as<ValueFunc>().this_};
    case Kind::Sum:
    case Kind::Min:
    case Kind::Max: return e.try_as<AggFunc>() ? std::vector<ExprPtr*>{&e.as<AggFunc>().this_} : std::vector<ExprPtr*>{};
    default: break;
  }
  if (is_function_named(e, "NULLIF") && e.as<Function>().args.size() == 2) return {&e.as<Function>().args.front()};
  return {};
}

// The operand of a product by a number literal, or of a quotient by one, or null.
const Expression* scaled_by_literal(const Expression& e) {
  if (e.kind() != Kind::Mul && e.kind() != Kind::Div) return nullptr;
  const auto& op = e.as<BinaryOp>();
  if (!op.left || !op.right) return nullptr;
  if (number_literal_text(*without_parens(op.right.get()))) return op.left.get();
  return e.kind() == Kind::Mul && number_literal_text(*without_parens(op.left.get())) ? op.right.get() : nullptr;
}

// The value a rounding cuts, through the roundings under it, scaled by a literal or not: DuckDB's
// CEIL(n, 1) is ROUND(CEIL(n * 10) * 0.1, 1), whose places are those of n * 10, not of
// CEIL(n * 10) * 0.1, and ROUND(CEIL(n), 1) has none of n's.
const Expression* first_rounded_value(const Expression* argument) {
  for (int levels = 0; argument && levels < 8; ++levels) {
    const Expression* value = without_parens(argument);
    const Expression* scaled = scaled_by_literal(*value);
    const Expression* inner = rounded_argument(scaled ? *without_parens(scaled) : *value);
    if (!inner) return argument;
    argument = inner;
  }
  return argument;
}

// The slots of the roundings whose places the item's type follows, under what keeps its
// operand's type, a few levels down.
void roundings_under(ExprPtr* slot, std::vector<ExprPtr*>& found, int levels) {
  if (!*slot || levels == 0) return;
  if (rounded_argument(**slot)) {
    if (rounds_a_number(**slot)) found.push_back(slot);
    return;
  }
  for (ExprPtr* kept : type_kept_slots(**slot)) roundings_under(kept, found, levels - 1);
}

// A zero of the value's type that never takes its value: CASE WHEN FALSE THEN x ELSE 0 END (a
// product by 0 would be NULL beside a NULL factor).
ExprPtr zero_of(const Expression& value) {
  return functions::case_when(make_boolean(false), copy_node(value), make_number_literal(0));
}

// The sum of the terms so far and another (the other alone at first).
ExprPtr plus(ExprPtr sum, ExprPtr term) {
  return sum ? make_binary(Kind::Add, std::move(sum), std::move(term)) : std::move(term);
}

// The value in the slot, added the zeros (DuckDB keeps a sum at its terms' most places).
void add_zeros(ExprPtr& slot, ExprPtr zeros) {
  if (zeros) slot = make_paren(make_binary(Kind::Add, std::move(slot), std::move(zeros)));
}

// DuckDB's rounding of a DECIMAL has fewer places than its argument (CEIL of a DECIMAL(10, 2) is
// a DECIMAL(10, 0)), and a choice of it beside a SUM, of 38 digits, keeps only the whole digits:
// COALESCE(SUM(n), SUM(ROUND(n, -1))) gives 4 for 3.75. Where the other operands' places do not
// all show, the rounding is made a choice that never takes its argument, of the argument's
// places: the source's choice keeps the most places. Beside an argument of 38 digits such a
// choice would give its places away in turn (DuckDB's choice of a DECIMAL(38, 9) and a
// DECIMAL(38, 1) is the latter): the rounding is cast to the argument's places.
// The argument's own roundings (under a SUM, as in ROUND(SUM(TRUNC(n, 0)), 1)) keep the places of
// the values they round in turn; beside a SUM, of 38 digits, the choice would keep the rounding's
// places, and a sum with a zero of the argument's type keeps the argument's.
void rounding_at_argument_places(ExprPtr* slot, int levels = 8) {
  const Expression* argument = first_rounded_value(rounded_argument(**slot));
  if (!argument || !dialects::copies_affordably(*argument)) return;
  const NumericClass c = numeric_class_of(*argument);
  const auto own = places_of(argument), rounded = places_of(slot->get());
  if ((c != NumericClass::Unknown && c != NumericClass::Decimal) || (own && rounded && own->places == rounded->places))
    return;
  if (own && own->widest) {
    *slot = widened(std::move(*slot), own->places);
    return;
  }
  ExprPtr value = copy_node(*argument);
  std::vector<ExprPtr*> inner;
  if (levels > 1) roundings_under(&value, inner, 8);
  for (ExprPtr* under : inner) rounding_at_argument_places(under, levels - 1);
  if (traversal::any_node(*value, [](const Expression& e) { return e.kind() == Kind::Sum; })) {
    add_zeros(*slot, zero_of(*value));
    return;
  }
  *slot = functions::case_when(make_boolean(false), std::move(value), std::move(*slot));
}

// The 1 an exact product of values whose type does not show starts from, under parentheses and
// further factors, or null: such a product's places do not show.
const Expression* exact_product_one(const Expression& e) {
  const Expression* v = &e;
  bool product = false;
  while (v && (v->kind() == Kind::Paren || v->kind() == Kind::Mul)) {
    product = product || v->kind() == Kind::Mul;
    v = v->kind() == Kind::Paren ? v->as<Paren>().this_.get() : v->as<BinaryOp>().left.get();
  }
  if (!product || places_of(&e) || !v || v->kind() != Kind::Cast) return nullptr;
  const auto& cast = v->as<Cast>();
  const auto* decimal = std::get_if<DataType::Decimal>(&cast.to.v);
  const auto one = cast.this_ ? number_literal_text(*cast.this_) : std::nullopt;
  return decimal && decimal->precision == kProductOneWhole && decimal->scale == 0u && one == "1" ? v : nullptr;
}

// The slots of such products under what keeps its operand's type, a few levels down; a rounding
// of one is among the roundings.
void exact_products_under(ExprPtr* slot, std::vector<ExprPtr*>& found, int levels) {
  if (!*slot || levels == 0 || rounded_argument(**slot)) return;
  if (exact_product_one(**slot)) {
    found.push_back(slot);
    return;
  }
  for (ExprPtr* kept : type_kept_slots(**slot)) exact_products_under(kept, found, levels - 1);
}

// The argument of a rounding when it is such a product, or null.
const Expression* rounded_exact_product(const Expression& rounding) {
  const Expression* argument = first_rounded_value(rounded_argument(rounding));
  return argument && exact_product_one(*argument) ? argument : nullptr;
}

// The operands' most places where they show (NULLs and values of unknown type take none).
std::uint32_t most_shown_places(std::span<ExprPtr* const> items) {
  std::uint32_t most = 0;
  for (ExprPtr* item : items)
    if (const auto p = *item ? places_of(item->get()) : std::nullopt) most = std::max(most, p->places);
  return most;
}

// The exact products and roundings under a choice's operands, and what keeps their places.
struct ProductPlaces {
  std::vector<ExprPtr*> roundings, products, rounded, left;
  // The products (of products and of rounded ones), and the operands beside them whose places
  // do not show.
  std::vector<const Expression*> factors, others;
  std::uint32_t places = 0;  // the operands' most places that show
  bool needed = false;       // DuckDB's choice would keep fewer places than some operand's
  bool nests = false;        // an operand holds a window, an aggregate or a query
  bool pads = false;         // the operands are padded, not the products
};

// The operands whose places do not show, not NULL and no doubles (beside which the choice is one).
std::vector<ExprPtr*> unshown_operands(std::span<ExprPtr* const> items) {
  std::vector<ExprPtr*> found;
  for (ExprPtr* item : items)
    if (*item && (*item)->kind() != Kind::Null && !places_of(item->get()) && numeric_class_of(**item) != NumericClass::Float)
      found.push_back(item);
  return found;
}

// Whether the operands whose places do not show can each be added a zero of the others: few
// enough that the copies stay near the query's own size, each small enough to copy.
constexpr std::size_t kMostPadded = 8;

bool paddable(std::span<ExprPtr* const> items) {
  const std::vector<ExprPtr*> unshown = unshown_operands(items);
  return unshown.size() <= kMostPadded &&
         std::ranges::all_of(unshown, [](ExprPtr* item) { return dialects::copies_affordably(**item); });
}

ProductPlaces product_places(std::span<ExprPtr* const> items) {
  ProductPlaces plan;
  for (ExprPtr* item : items) {
    const std::size_t seen = plan.roundings.size() + plan.products.size();
    roundings_under(item, plan.roundings, 8);
    exact_products_under(item, plan.products, 8);
    if (!*item) continue;
    const NumericClass c = numeric_class_of(**item);
    if (plan.roundings.size() + plan.products.size() == seen && (*item)->kind() != Kind::Null && !places_of(item->get()) &&
        (c == NumericClass::Unknown || c == NumericClass::Decimal))
      plan.others.push_back(item->get());
  }
  for (ExprPtr* slot : plan.products) plan.factors.push_back(slot->get());
  for (ExprPtr* slot : plan.roundings) {
    const Expression* argument = rounded_exact_product(**slot);
    (argument ? plan.rounded : plan.left).push_back(slot);
    if (argument) plan.factors.push_back(argument);
  }
  plan.places = most_shown_places(items);
  plan.nests = std::ranges::any_of(items, [](ExprPtr* item) {
    return *item && traversal::any_node(**item, [](const Expression& e) {
      return e.kind() == Kind::WindowFunction || e.kind() == Kind::Select || e.try_as<AggFunc>();
    });
  });
  plan.needed = !plan.factors.empty() &&
                (!plan.rounded.empty() || plan.factors.size() > 1 || plan.places > 0 || !plan.others.empty());
  // Beside a window or an aggregate the zeros go on the operands: under an aggregate they would
  // nest (or stand beside its rows), while a zero of another operand at the operand's own level
  // is valid wherever the choice is.
  plan.pads = plan.nests && plan.needed && paddable(items);
  return plan;
}

// Each operand is added a zero of every operand whose places do not show but itself, and such an
// operand a zero of the most places that show too: DuckDB's sum keeps its terms' most places,
// giving whole digits away past 38, so the choice's operands all have the most places. A SUM of
// n beside a SUM of n * n * n is SUM(n) + CASE WHEN FALSE THEN SUM(n * n * n) ELSE 0 END, and
// SUM(0.05) beside n * n is SUM(0.05) + CASE WHEN FALSE THEN n * n ELSE 0 END.
void operands_at_most_places(std::span<ExprPtr* const> items, std::uint32_t places) {
  const std::vector<ExprPtr*> unshown = unshown_operands(items);
  std::vector<std::pair<ExprPtr*, ExprPtr>> zeros;
  for (ExprPtr* item : items) {
    if (!*item || (*item)->kind() == Kind::Null || numeric_class_of(**item) == NumericClass::Float) continue;
    ExprPtr sum;
    for (ExprPtr* other : unshown)
      if (other != item) sum = plus(std::move(sum), zero_of(**other));
    if (places > 0 && std::ranges::find(unshown, item) != unshown.end())
      sum = plus(std::move(sum), product_factor("0", places));
    zeros.emplace_back(item, std::move(sum));
  }
  for (auto& [item, sum] : zeros) add_zeros(*item, std::move(sum));
}

// The fewest places a value has where some show in it: a sum or difference keeps its terms'
// most, a product adds its factors' (2.5 * 2.5 * 2.5 - n has three at least).
std::uint32_t fewest_places(const Expression* e) {
  e = e ? without_parens(e) : nullptr;
  if (!e) return 0;
  if (const auto own = places_of(e)) return own->places;
  if (e->kind() == Kind::Neg) return fewest_places(e->as<UnaryOp>().this_.get());
  if (!KindSet{Kind::Add, Kind::Sub, Kind::Mul}.contains(e->kind())) return 0;
  const auto& op = e->as<BinaryOp>();
  const auto [left, right] = with_stack_growth([&] { return std::pair{fewest_places(op.left.get()), fewest_places(op.right.get())}; });
  return e->kind() == Kind::Mul ? left + right : std::max(left, right);
}

// SUMs of unknown places beside one another, one of a number of places (SUM(n) beside
// SUM(n * 1.5)): DuckDB's choice of their DECIMALs of 38 digits keeps the fewest places, so
// each is added a zero of the others (noted where they are too many or too large to copy). That SUM is a number's, so the others are too (no
// interval's, to which a zero could not be added).
bool sums_padded_apart(std::span<ExprPtr* const> items, std::uint32_t places) {
  std::size_t sums = 0;
  bool placed = false;
  for (ExprPtr* item : items) {
    if (!*item || (*item)->kind() == Kind::Null) continue;
    const Expression* sum = sum_of(*without_parens(item->get()));
    if (!sum || places_of(item->get()) || numeric_class_of(**item) == NumericClass::Float) return false;
    ++sums;
    placed = placed || fewest_places(sum->as<AggFunc>().this_.get()) > 0;
  }
  if (sums < 2 || !placed) return false;
  if (paddable(items)) operands_at_most_places(items, places);
  else
    dialects::note_unsupported("DuckDB's choice between a SUM of values of unknown type and a number of places, which "
                               "may give those places away");
  return true;
}

// The zeros copy the operands, which may be too large to copy (or draw another value).
void note_uncopied_operands() {
  dialects::note_unsupported("DuckDB's choice beside an exact product of operands too large to write again, which may "
                             "give their places away");
}

// DuckDB's exact product of values whose type does not show (Oracle's square or cube of a
// column) is a DECIMAL of 38 digits where its factors' are wide (the cube of a DECIMAL(8, 2) a
// DECIMAL(38, 6), of an INTEGER a DECIMAL(38, 0)), and its rounding one of the same digits and
// fewer places: beside a value of more places, or one another, DuckDB's choice keeps the
// fewest (NVL(2.5, TRUNC(POWER(n, 3), 0)) gives 3). Each such operand is added a zero of every
// other such product (CASE WHEN FALSE THEN CAST(1 AS DECIMAL(19, 0)) * n * n * n ELSE 0 END),
// of the other operands' most places that show (CAST(0 AS DECIMAL(20, 1))) and of each other
// operand whose places do not show: DuckDB keeps a sum at its terms' most places. Beside a
// window or an aggregate the operands are padded instead. A value of too many whole digits for
// them is DuckDB's error, not another value. The roundings of other values are left.
std::vector<ExprPtr*> exact_products_at_most_places(std::span<ExprPtr* const> items, const ProductPlaces& plan) {
  if (plan.nests) {
    if (!plan.pads && plan.needed) note_uncopied_operands();
    if (!plan.pads) return plan.roundings;
    for (ExprPtr* slot : plan.roundings) rounding_at_argument_places(slot);
    operands_at_most_places(items, plan.places);
    return {};
  }
  auto affordable = [](const Expression* e) { return dialects::copies_affordably(*e); };
  if (!plan.needed) return plan.roundings;
  if (plan.factors.size() + plan.others.size() > kMostPadded || !std::ranges::all_of(plan.factors, affordable) ||
      !std::ranges::all_of(plan.others, affordable)) {
    note_uncopied_operands();
    return plan.roundings;
  }
  // A product keeps its own places; a sum keeps its terms' most.
  auto zeros = [&](const Expression* own) {
    ExprPtr sum;
    for (const Expression* factor : plan.factors)
      if (factor != own) sum = plus(std::move(sum), zero_of(*factor));
    if (plan.places > 0) sum = plus(std::move(sum), product_factor("0", plan.places));
    for (const Expression* other : plan.others) sum = plus(std::move(sum), zero_of(*other));
    return sum;
  };
  for (ExprPtr* slot : plan.products) add_zeros(*slot, zeros(slot->get()));
  for (ExprPtr* slot : plan.rounded) add_zeros(*slot, zeros(nullptr));
  return plan.left;
}

// A rounding of a value whose places do not show, which may be a decimal's.
bool rounds_unknown_places(ExprPtr* item) {
  const Expression* value = *item ? picked_value(item->get()) : nullptr;
  const Expression* argument = value ? rounded_argument(*value) : nullptr;
  const NumericClass c = argument ? numeric_class_of(*argument) : NumericClass::Integer;
  return argument && !places_of(argument) && (c == NumericClass::Unknown || c == NumericClass::Decimal);
}

// A SUM of whole numbers, DECIMAL(38, 0), beside which DuckDB's choice keeps no places.
bool whole_sum(ExprPtr* item) {
  const auto own = *item && sum_of(*without_parens(item->get())) ? places_of(item->get()) : std::nullopt;
  return own && own->widest && own->places == 0;
}

}  // namespace

bool decimal_widths_as_source(ExprPtr& node, DialectType source) {
  if (!combines(*node)) return false;
  auto items = operands(*node);
  bool unknown_rounding = false;
  // A NUMERIC whose DuckDB type does not show (a product of one) is given its 38 digits too.
  if (source == D::BigQuery)
    for (ExprPtr* item : items)
      if (*item && (rounds_a_numeric(**item, unknown_rounding) || (!places_of(item->get()) && bigquery_numeric(item->get()))))
        *item = widened(std::move(*item), kNumericPlaces);
  auto together = combined(items);
  if (!together && source != D::DuckDB) {
    const ProductPlaces plan = items.size() > 1 ? product_places(items) : ProductPlaces{};
    // Operands padded to one another's places give none away.
    const bool padded = plan.pads || (!plan.needed && sums_padded_apart(items, plan.places));
    if (!padded) note_unknown_places_beside_fraction(items, unknown_rounding);
    const bool rounded_unknown = std::ranges::any_of(items, rounds_unknown_places);
    const std::vector<ExprPtr*> roundings = exact_products_at_most_places(items, plan);
    for (ExprPtr* slot : roundings) rounding_at_argument_places(slot);
    // The rounding keeps its argument's places, which a SUM of whole numbers beside it gives away.
    if (rounded_unknown && !plan.pads && std::ranges::any_of(items, whole_sum))
      dialects::note_unsupported("DuckDB's choice between a SUM of whole numbers and a rounding of a value of unknown "
                                 "type, which gives that value's places away");
  }
  if (!together || together->kept == together->most.places) return false;
  for (ExprPtr* item : items) {
    if ((*item)->kind() == Kind::Null) continue;
    const Places own = *places_of(item->get());
    if (source == D::DuckDB && own.places > together->kept)
      *item = rounded(std::move(*item), together->kept);
    else if (source != D::DuckDB && own.widest && own.places < together->most.places) {
      // Widened, a value of more whole digits than the places leave would fail the cast.
      const auto whole = whole_digits_bound(**item);
      if (whole && *whole + together->most.places > kWidest)
        dialects::note_unsupported("DuckDB's choice of one decimal among values whose whole digits and places pass 38,");
      else
        *item = widened(std::move(*item), together->most.places);
    }
  }
  return false;
}

}  // namespace trelvane::normalization::types
