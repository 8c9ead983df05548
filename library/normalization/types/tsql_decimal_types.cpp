#include "normalization/types/tsql_decimal_types.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "core/compound_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "normalization/functions/builders.h"
#include "normalization/numeric_class.h"

namespace trelvane::normalization::types {

using namespace ast;

namespace {

constexpr std::uint32_t kWidest = 38;
// Deeper than this a value's type is taken not to show.
constexpr int kDepth = 48;

// T-SQL's type of a number: a DECIMAL(p, s), an integer (beside a decimal an INT is a
// DECIMAL(10, 0), a BIGINT a DECIMAL(19, 0)) or a FLOAT.
struct Number {
  enum class Class : std::uint8_t { Exact, Integer, Float };
  Class of = Class::Exact;
  std::uint32_t precision = 0;
  std::uint32_t scale = 0;

  std::uint32_t whole() const { return precision - scale; }
};

constexpr Number exact(std::uint32_t precision, std::uint32_t scale) { return {Number::Class::Exact, precision, scale}; }
constexpr Number integer(std::uint32_t precision) { return {Number::Class::Integer, precision, 0}; }
constexpr Number kFloat{Number::Class::Float, 0, 0};

// The types taken in turn by the values whose types do not show (a column's): an INT, a FLOAT
// and DECIMALs of the widths tables hold. All take the same one: values side by side are taken
// to be alike (ISNULL(a, b) of two columns keeps every place), as tables mostly hold them.
constexpr std::array kGuesses{integer(10), kFloat, exact(12, 2), exact(10, 0), exact(18, 4)};

// Whether a value's type was guessed, and the guess of the round.
class Guesses {
 public:
  Number of() {
    guessed_ = true;
    return kGuesses[round_];
  }
  bool guessed() const { return guessed_; }
  void start(std::size_t round) { round_ = round; }

 private:
  bool guessed_ = false;
  std::size_t round_ = 0;
};

std::optional<Number> number_of(const Expression* e, Guesses& guesses, int depth);

// A literal's precision is its digits but the zeros before them, its scale the digits after
// the point (0.05 is a DECIMAL(2, 2)); digits only are an INT or a BIGINT.
std::optional<Number> literal_number(std::string_view text) {
  if (text.find_first_of("eE") != std::string_view::npos) return kFloat;
  const std::size_t point = std::min(text.find('.'), text.size());
  const std::size_t first = std::min(text.find_first_not_of('0'), point);
  const auto whole = static_cast<std::uint32_t>(point - first);
  const auto scale = static_cast<std::uint32_t>(point < text.size() ? text.size() - point - 1 : 0);
  if (point == text.size() && whole <= 18) return integer(whole <= 9 ? 10 : 19);
  if (whole + scale > kWidest) return std::nullopt;
  return exact(std::max(whole + scale, 1u), scale);
}

Number as_exact(Number n) { return n.of == Number::Class::Integer ? exact(n.precision, 0) : n; }

// A product's or quotient's type past 38 digits keeps fewer places: to fit where its whole digits
// are under 32, else 6 at most.
Number capped(std::uint32_t precision, std::uint32_t scale) {
  if (precision <= kWidest) return exact(precision, scale);
  const std::uint32_t whole = precision - scale;
  return exact(kWidest, whole < 32 ? std::min(scale, kWidest - std::min(whole, kWidest)) : std::min(scale, 6u));
}

// A sum's, difference's or choice's: the most places and whole digits (a sum's one more), past 38
// the places giving way.
Number widest_of(Number a, Number b, std::uint32_t carry) {
  const std::uint32_t scale = std::max(a.scale, b.scale), whole = std::max(a.whole(), b.whole());
  return exact(std::min(scale + whole + carry, kWidest), std::min(scale, kWidest - std::min(whole, kWidest)));
}

std::optional<Number> arithmetic(const Expression& e, Guesses& guesses, int depth) {
  const auto& op = e.as<BinaryOp>();
  const auto left = number_of(op.left.get(), guesses, depth), right = number_of(op.right.get(), guesses, depth);
  if (!left || !right) return std::nullopt;
  if (left->of == Number::Class::Float || right->of == Number::Class::Float) return kFloat;
  if (left->of == Number::Class::Integer && right->of == Number::Class::Integer)
    return e.kind() == Kind::Mod ? *left : integer(std::max(left->precision, right->precision));
  const Number a = as_exact(*left), b = as_exact(*right);
  switch (e.kind()) {
    case Kind::Add:
    case Kind::Sub: return widest_of(a, b, 1);
    case Kind::Mul: return capped(a.precision + b.precision + 1, a.scale + b.scale);
    case Kind::Div: {
      const std::uint32_t scale = std::max(6u, a.scale + b.precision + 1);
      return capped(a.whole() + b.scale + scale, scale);
    }
    default: return std::nullopt;
  }
}

// The values a choice may give: a CASE's results, IIF's two, COALESCE's and CHOOSE's operands.
std::vector<ExprPtr*> chosen_slots(Expression& e) {
  std::vector<ExprPtr*> found;
  if (e.kind() == Kind::Case) {
    for (auto& when : e.as<Case>().whens) found.push_back(&std::get<1>(when));
    found.push_back(&e.as<Case>().else_);
  } else if (e.kind() == Kind::IfFunc) {
    found = {&e.as<IfFunc>().true_value, &e.as<IfFunc>().false_value};
  } else if (e.kind() == Kind::Coalesce) {
    for (ExprPtr& value : e.as<VarArgFunc>().expressions) found.push_back(&value);
  } else if (is_function_named(e, "CHOOSE")) {
    auto& args = e.as<Function>().args;
    for (std::size_t i = 1; i < args.size(); ++i) found.push_back(&args[i]);
  }
  std::erase_if(found, [](ExprPtr* slot) { return !*slot || (*slot)->kind() == Kind::Null; });
  return found;
}

std::optional<Number> choice_number(std::span<ExprPtr* const> values, Guesses& guesses, int depth) {
  std::optional<Number> most;
  for (ExprPtr* value : values) {
    const auto n = number_of(value->get(), guesses, depth);
    if (!n) return std::nullopt;
    if (!most || most->of == Number::Class::Float || n->of == Number::Class::Float)
      most = most && most->of == Number::Class::Float ? *most : *n;
    else if (most->of == Number::Class::Integer && n->of == Number::Class::Integer)
      most = integer(std::max(most->precision, n->precision));
    else
      most = widest_of(as_exact(*most), as_exact(*n), 0);
  }
  return most;
}

// The argument of what keeps its argument's type: a sign, ABS, a rounding to places, MIN, MAX,
// NULLIF's and ISNULL's first operand, a window's value and LAG's, LEAD's or FIRST_VALUE's.
const Expression* type_kept_argument(const Expression& e) {
  switch (e.kind()) {
    case Kind::Paren: return e.as<Paren>().this_.get();
    case Kind::Neg: return e.as<UnaryOp>().this_.get();
    case Kind::Abs: return e.as<UnaryFunc>().this_.get();
    case Kind::Round: return e.as<RoundFunc>().this_.get();
    case Kind::TruncFunc: return e.as<TruncateFunc>().this_.get();
    case Kind::NullIf: return e.as<BinaryFunc>().this_.get();
    case Kind::WindowFunction: return e.as<WindowFunction>().this_.get();
    case Kind::Lag:
    case Kind::Lead: return e.as<LeadLagFunc>().this_.get();
    case Kind::FirstValue:
    case Kind::LastValue: return e.as<ValueFunc>().this_.get();
    case Kind::Min:
    case Kind::Max: return e.try_as<AggFunc>() ? e.as<AggFunc>().this_.get() : nullptr;
    default: break;
  }
  // ISNULL is of its first operand's type.
  if (is_function_named_any(e, {"ROUND", "NULLIF", "ISNULL"}) && !e.as<Function>().args.empty())
    return e.as<Function>().args.front().get();
  return nullptr;
}

// FLOOR and CEILING of a DECIMAL(p, s) are DECIMAL(p, 0); SUM is a DECIMAL(38, s), AVG a
// DECIMAL(38, max(s, 6)); of integers and FLOATs each keeps its argument's type.
std::optional<Number> reduced_number(const Expression& e, Guesses& guesses, int depth) {
  const Kind k = e.kind();
  const Expression* argument = nullptr;
  if (k == Kind::Floor && !e.as<FloorFunc>().scale) argument = e.as<FloorFunc>().this_.get();
  else if (k == Kind::Ceil && !e.as<CeilFunc>().decimals) argument = e.as<CeilFunc>().this_.get();
  else if ((k == Kind::Sum || k == Kind::Avg) && e.try_as<AggFunc>()) argument = e.as<AggFunc>().this_.get();
  else if (is_function_named_any(e, {"FLOOR", "CEILING", "CEIL"}) && e.as<Function>().args.size() == 1)
    argument = e.as<Function>().args.front().get();
  if (!argument) return std::nullopt;
  const auto n = number_of(argument, guesses, depth);
  if (!n || n->of != Number::Class::Exact) return n;
  if (k == Kind::Sum) return exact(kWidest, n->scale);
  if (k == Kind::Avg) return exact(kWidest, std::max(n->scale, 6u));
  return exact(n->precision, 0);
}

// A DECIMAL's precision and scale written in its name, as T-SQL's reading spells it
// (NUMERIC(12, 2)): 18 and 0 where left out.
std::optional<Number> named_decimal(std::string_view name) {
  const std::size_t open = name.find('(');
  const std::string_view base = name.substr(0, open);
  if (!ascii_iequals(base, "NUMERIC") && !ascii_iequals(base, "DECIMAL") && !ascii_iequals(base, "DEC"))
    return std::nullopt;
  std::array<std::uint32_t, 2> parts{18, 0};
  std::size_t at = open, part = 0;
  while (at != std::string_view::npos && at + 1 < name.size() && part < parts.size()) {
    const std::size_t digits = name.find_first_of("0123456789", at + 1), end = name.find_first_of(",)", at + 1);
    if (digits == std::string_view::npos || end == std::string_view::npos || digits > end || end - digits > 2)
      return std::nullopt;
    parts[part] = 0;
    for (std::size_t i = digits; i < end && name[i] >= '0' && name[i] <= '9'; ++i) parts[part] = parts[part] * 10 + (name[i] - '0');
    ++part;
    at = name[end] == ',' ? end : std::string_view::npos;
  }
  if (part == 1) parts[1] = 0;
  return parts[1] <= parts[0] && parts[0] <= kWidest ? std::optional{exact(parts[0], parts[1])} : std::nullopt;
}

std::optional<Number> cast_number(const Cast& cast) {
  if (const auto* custom = std::get_if<DataType::Custom>(&cast.to.v))
    if (auto named = named_decimal(custom->name)) return named;
  switch (numeric_class_of_type(cast.to)) {
    case NumericClass::Float: return kFloat;
    case NumericClass::Integer: return integer(std::holds_alternative<DataType::BigInt>(cast.to.v) ? 19 : 10);
    case NumericClass::Decimal: {
      const auto* decimal = std::get_if<DataType::Decimal>(&cast.to.v);
      if (!decimal) return std::nullopt;
      const std::uint32_t precision = decimal->precision.value_or(18), scale = decimal->scale.value_or(0);
      return scale <= precision && precision <= kWidest ? std::optional{exact(precision, scale)} : std::nullopt;
    }
    default: return std::nullopt;
  }
}

std::optional<Number> number_of(const Expression* e, Guesses& guesses, int depth) {
  if (!e || depth == 0) return std::nullopt;
  --depth;
  if (const Expression* argument = type_kept_argument(*e)) return number_of(argument, guesses, depth);
  switch (e->kind()) {
    case Kind::Add:
    case Kind::Sub:
    case Kind::Mul:
    case Kind::Div:
    case Kind::Mod: return arithmetic(*e, guesses, depth);
    case Kind::Cast:
    case Kind::TryCast: return cast_number(e->as<Cast>());
    case Kind::Column: return guesses.of();
    case Kind::Null: return std::nullopt;
    default: break;
  }
  if (auto reduced = reduced_number(*e, guesses, depth)) return reduced;
  if (auto values = chosen_slots(const_cast<Expression&>(*e)); !values.empty()) return choice_number(values, guesses, depth);
  if (const auto text = number_literal_text(*e)) return literal_number(*text);
  if (e->kind() == Kind::Literal) return std::nullopt;
  switch (numeric_class_of(*e)) {
    case NumericClass::Integer: return integer(10);
    case NumericClass::Float: return kFloat;
    case NumericClass::Decimal: return guesses.of();
    case NumericClass::Unknown: break;
  }
  return std::nullopt;
}

// Whether a value of type `n` has places a conversion to `to` cuts: a literal whose digits past
// them are zeros loses nothing.
bool loses_places(const Expression& value, const Number& n, const Number& to) {
  if (n.of != Number::Class::Exact || to.of == Number::Class::Float || n.scale <= to.scale) return false;
  const Expression* shown = &value;
  while (shown->kind() == Kind::Paren || shown->kind() == Kind::Neg)
    shown = shown->kind() == Kind::Paren ? shown->as<Paren>().this_.get() : shown->as<UnaryOp>().this_.get();
  const auto text = shown ? number_literal_text(*shown) : std::nullopt;
  if (!text) return true;
  const std::size_t point = text->find('.');
  return point != std::string_view::npos && text->find_first_not_of('0', point + 1 + to.scale) != std::string_view::npos;
}

DataType type_of(const Number& n) {
  if (n.of == Number::Class::Integer) return n.precision > 10 ? DataType{DataType::BigInt{}} : DataType{DataType::Int{}};
  return DataType{DataType::Decimal{n.precision, n.scale}};
}

// Whether some round of guesses for the values whose types do not show cuts a value's places.
template <class Cuts>
bool some_guess_cuts(Guesses& guesses, Cuts cuts) {
  for (std::size_t round = 1; round < kGuesses.size(); ++round) {
    guesses.start(round);
    if (cuts()) return true;
  }
  return false;
}

}  // namespace

namespace {

void choice_at_its_places(Expression& choice) {
  const auto values = chosen_slots(choice);
  if (values.size() < 2) return;
  Guesses guesses;
  auto cuts = [&]() -> std::optional<std::vector<ExprPtr*>> {
    const auto to = choice_number(values, guesses, kDepth);
    if (!to || to->of != Number::Class::Exact) return std::nullopt;
    std::vector<ExprPtr*> cut;
    for (ExprPtr* value : values)
      if (const auto n = number_of(value->get(), guesses, kDepth); n && loses_places(**value, *n, *to)) cut.push_back(value);
    return cut;
  };
  const auto first = cuts();
  if (guesses.guessed()) {
    if ((first && !first->empty()) || some_guess_cuts(guesses, [&] { const auto c = cuts(); return c && !c->empty(); }))
      dialects::note_unsupported("T-SQL's choice among values whose types do not show, whose places its DECIMAL of "
                                 "38 digits may cut,");
    return;
  }
  if (!first || first->empty()) return;
  const DataType to = type_of(*choice_number(values, guesses, kDepth));
  for (ExprPtr* value : *first) *value = make_cast(std::move(*value), to);
}

// The replacement converted to the first operand's type where both types show and it has places
// that type has not (cast, rounded to a DECIMAL's places, cut toward zero to an integer's); the
// `note` where they do not and they may.
ExprPtr replacement_at_first_type(const Expression& first, ExprPtr replacement, std::string_view note) {
  if (!replacement || replacement->kind() == Kind::Null) return replacement;
  Guesses guesses;
  std::optional<Number> own;
  auto cut_to = [&]() -> std::optional<Number> {
    const auto to = number_of(&first, guesses, kDepth);
    own = number_of(replacement.get(), guesses, kDepth);
    if (!to || !own || to->of == Number::Class::Float) return std::nullopt;
    // An integer's type cuts every place.
    const Number kept = to->of == Number::Class::Integer ? exact(to->precision, 0) : *to;
    return loses_places(*replacement, *own, kept) ? to : std::nullopt;
  };
  const auto to = cut_to();
  if (guesses.guessed()) {
    if (to || some_guess_cuts(guesses, [&] { return cut_to().has_value(); }))
      dialects::note_unsupported(note);
    return replacement;
  }
  if (!to) return replacement;
  // A value of more whole digits than the type holds fails T-SQL's conversion: rounded alone, as
  // the conversion rounds, it stays one the target takes where the source's is in range.
  if (to->of == Number::Class::Exact && own->whole() > to->whole())
    return functions::fn("ROUND", std::move(replacement), functions::num(to->scale));
  return make_cast(std::move(replacement), type_of(*to));
}

}  // namespace

ExprPtr tsql_decimal_types_kept(ExprPtr node) {
  const Kind kind = node->kind();
  if (kind == Kind::Case || kind == Kind::IfFunc || kind == Kind::Coalesce || is_function_named(*node, "CHOOSE")) {
    choice_at_its_places(*node);
  } else if ((kind == Kind::Lag || kind == Kind::Lead) && node->as<LeadLagFunc>().this_) {
    auto& call = node->as<LeadLagFunc>();
    call.default_ = replacement_at_first_type(
        *call.this_, std::move(call.default_),
        "T-SQL's default of LAG and LEAD, of the value's type, whose places it may cut from the default, of values "
        "whose types do not show,");
  } else if (is_function_named(*node, "ISNULL") && node->as<Function>().args.size() == 2 &&
             node->as<Function>().args[0]->kind() != Kind::Literal) {
    // A literal first operand is never NULL: the replacement is never taken.
    auto& args = node->as<Function>().args;
    args[1] = replacement_at_first_type(
        *args[0], std::move(args[1]),
        "T-SQL's ISNULL, of its first operand's type, whose places it may cut from the replacement, of values whose "
        "types do not show,");
  }
  return node;
}

}  // namespace trelvane::normalization::types
