#include "normalization/numeric_class.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/prefixed_integers.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "traversal/walks.h"

namespace trelvane::normalization {
namespace {

using namespace ast;
using DT = DataType;
using C = NumericClass;

// The operands of + - * % and / in `numeric_class_of`: a float operand wins; an integer
// pair gives `both_integer`.
C combine_inferred(C b, C d, C both_integer) {
  if (b == C::Float || d == C::Float) return C::Float;
  if (b == C::Unknown || d == C::Unknown) return C::Unknown;
  if (b == C::Decimal || d == C::Decimal) return C::Decimal;
  return both_integer;
}
// In `division_operand_class` an unknown operand wins.
C combine_for_division(C a, C b) {
  if (a == C::Unknown || b == C::Unknown) return C::Unknown;
  if (a == C::Float || b == C::Float) return C::Float;
  if (a == C::Decimal || b == C::Decimal) return C::Decimal;
  return C::Integer;
}

C custom_type_class(std::string_view name) {
  const std::string upper = ascii_uppercase(name);
  if (name_in(upper, {"INT", "INT32", "INT64", "BIGINT", "INTEGER", "SMALLINT"})) return C::Integer;
  if (name_in(upper, {"REAL", "FLOAT", "DOUBLE", "FLOAT4", "FLOAT8", "FLOAT32", "FLOAT64", "DOUBLE PRECISION"}))
    return C::Float;
  if (name_in(upper, {"NUMBER", "NUMERIC", "DECIMAL", "BIGNUMERIC", "BIGDECIMAL"})) return C::Decimal;
  return C::Unknown;
}

// NUMBER(p), NUMBER(p, 0) and a negative scale hold whole numbers only.
C oracle_type_class(const OracleDataType& type) {
  using O = OracleDataType;
  if (const auto* number = std::get_if<O::Number>(&type.v))
    return (number->scale ? *number->scale <= 0 : number->precision.has_value()) ? C::Integer : C::Decimal;
  if (std::holds_alternative<O::Float>(type.v) || std::holds_alternative<O::BinaryFloat>(type.v) ||
      std::holds_alternative<O::BinaryDouble>(type.v))
    return C::Float;
  return C::Unknown;
}

// The sources whose `/` of two integers truncates to an integer; the others' (and the tree's
// reading by default) is a fraction.
constexpr DialectSet kWholeQuotientSources{DialectType::PostgreSQL, DialectType::Redshift, DialectType::Materialize,
                                           DialectType::RisingWave, DialectType::TSQL,     DialectType::Fabric,
                                           DialectType::SQLite,     DialectType::Trino,    DialectType::Presto,
                                           DialectType::Athena,     DialectType::Teradata};

C class_of(const Expression& start, NumericClassMemo* memo, bool whole_quotients);

// The class of a value chosen among others (a CASE's, a COALESCE's, MIN's): theirs where all
// that are not NULL share one. A mixture is unknown, as SQLite's CASE gives each row the type
// of the value it picks.
C chosen_class(const std::vector<const Expression*>& chosen, NumericClassMemo* memo, bool whole_quotients) {
  std::optional<C> shared;
  for (const Expression* value : chosen) {
    if (without_parens(value)->kind() == Kind::Null) continue;
    const C c = class_of(*value, memo, whole_quotients);
    if (c == C::Unknown || (shared && *shared != c)) return C::Unknown;
    shared = c;
  }
  return shared.value_or(C::Unknown);
}

}  // namespace

NumericClass numeric_class_of_type(const DataType& type) noexcept {
  return std::visit(
      []<class V>(const V& v) {
        if constexpr (std::is_same_v<V, DT::Float> || std::is_same_v<V, DT::Double>) return C::Float;
        else if constexpr (std::is_same_v<V, DT::Decimal>) return C::Decimal;
        else if constexpr (std::is_same_v<V, DT::TinyInt> || std::is_same_v<V, DT::SmallInt> ||
                           std::is_same_v<V, DT::Int> || std::is_same_v<V, DT::BigInt> || std::is_same_v<V, DT::Int128> ||
                           std::is_same_v<V, DT::UInt8> || std::is_same_v<V, DT::UInt16> ||
                           std::is_same_v<V, DT::UInt32> || std::is_same_v<V, DT::UInt64> ||
                           std::is_same_v<V, DT::UInt128>)
          return C::Integer;
        else if constexpr (std::is_same_v<V, DT::Nullable>) return numeric_class_of_type(*v.inner);
        else if constexpr (std::is_same_v<V, DT::Custom>) return custom_type_class(v.name);
        else if constexpr (std::is_same_v<V, DT::Oracle>) return oracle_type_class(v.oracle_type);
        else
          return C::Unknown;
      },
      type.v);
}

namespace {

// The value under aliases, parentheses, negation and ABS, each of its operand's type (and, for
// a divisor, NULLIF's first argument), followed without recursion; operands of arithmetic recurse.
const Expression* wrapped_value(const Expression* e, bool through_nullif, NumericClassMemo* memo = nullptr) {
  for (;;) {
    if (memo) memo->read(*e);
    switch (e->kind()) {
      case Kind::Alias: e = e->as<Alias>().this_.get(); continue;
      case Kind::Paren: e = e->as<Paren>().this_.get(); continue;
      case Kind::Neg: e = e->as<UnaryOp>().this_.get(); continue;
      case Kind::Abs:
        if (!e->as<UnaryFunc>().this_) return e;
        e = e->as<UnaryFunc>().this_.get();
        continue;
      case Kind::NullIf:
        if (!through_nullif) return e;
        e = e->as<BinaryFunc>().this_.get();
        continue;
      default: break;
    }
    if (through_nullif && is_function_named(*e, "NULLIF") && e->as<Function>().args.size() == 2) {
      e = e->as<Function>().args.front().get();
      continue;
    }
    return e;
  }
}

}  // namespace

namespace {

// The addresses of the nodes read, in one open-addressed table: told of every node freed, the
// memo asks it for each, and a node-based set would allocate for every node read.
class AddressSet {
 public:
  void insert(const Expression* node) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    if (place(slots_, node)) ++count_;
  }
  bool contains(const Expression* node) const noexcept {
    if (slots_.empty()) return false;
    for (std::size_t i = slot_of(node, slots_.size());; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == node) return true;
      if (!slots_[i]) return false;
    }
  }

 private:
  static std::size_t slot_of(const Expression* node, std::size_t size) noexcept {
    return (reinterpret_cast<std::uintptr_t>(node) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & (size - 1);
  }
  // True when `node` was not there yet.
  static bool place(std::vector<const Expression*>& slots, const Expression* node) noexcept {
    for (std::size_t i = slot_of(node, slots.size());; i = (i + 1) & (slots.size() - 1)) {
      if (slots[i] == node) return false;
      if (!slots[i]) {
        slots[i] = node;
        return true;
      }
    }
  }
  void grow() {
    std::vector<const Expression*> bigger(slots_.empty() ? 64 : slots_.size() * 2, nullptr);
    for (const Expression* node : slots_)
      if (node) place(bigger, node);
    slots_ = std::move(bigger);
  }

  std::vector<const Expression*> slots_;
  std::size_t count_ = 0;
};

}  // namespace

struct NumericClassMemo::Maps {
  struct Entry {
    Kind kind;
    const Expression* left;
    const Expression* right;
    NumericClass value;
  };
  std::unordered_map<const Expression*, Entry> entries;
  AddressSet read;
};

NumericClassMemo::NumericClassMemo() noexcept = default;
NumericClassMemo::~NumericClassMemo() = default;

std::optional<NumericClass> NumericClassMemo::find(const Expression& node) const {
  if (!maps_) return std::nullopt;
  const auto found = maps_->entries.find(&node);
  if (found == maps_->entries.end()) return std::nullopt;
  const Maps::Entry& entry = found->second;
  const auto& op = node.as<BinaryOp>();
  if (entry.kind != node.kind() || entry.left != op.left.get() || entry.right != op.right.get()) return std::nullopt;
  return entry.value;
}

void NumericClassMemo::keep(const Expression& node, NumericClass value) {
  read(node);
  const auto& op = node.as<BinaryOp>();
  maps_->entries.insert_or_assign(&node, Maps::Entry{node.kind(), op.left.get(), op.right.get(), value});
}

void NumericClassMemo::read(const Expression& node) {
  watch();
  if (!maps_) maps_ = std::make_unique<Maps>();
  maps_->read.insert(&node);
}

void NumericClassMemo::freed(const Expression& node) noexcept {
  if (maps_ && maps_->read.contains(&node)) maps_.reset();
}

bool truncating_division_source(DialectType source) noexcept { return kWholeQuotientSources.contains(source); }

NumericClass numeric_class_of(const Expression& start) { return class_of(start, nullptr, false); }

NumericClass numeric_class_of(const Expression& start, NumericClassMemo* memo) { return class_of(start, memo, false); }

NumericClass numeric_class_in(const Expression& start, DialectType source) {
  return class_of(start, nullptr, truncating_division_source(source));
}

bool double_quotient_in(const BinaryOp& quotient, DialectType source) {
  constexpr std::size_t kMostNodes = 64;
  const auto small_double = [source](const ExprPtr& operand) {
    if (!operand) return false;
    traversal::PreOrderWalk nodes(*operand);
    for (std::size_t seen = 0; nodes.next();)
      if (++seen > kMostNodes) return false;
    return numeric_class_in(*operand, source) == NumericClass::Float;
  };
  return small_double(quotient.left) || small_double(quotient.right);
}

namespace {

// The argument of FLOOR, CEIL, TRUNC or SIGN (SIGN's set in `sign`), as a node or as a call.
const Expression* rounding_argument(const Expression& e, bool& sign) {
  sign = e.kind() == Kind::Sign || is_function_named(e, "SIGN");
  switch (e.kind()) {
    case Kind::Floor: return e.as<FloorFunc>().scale ? nullptr : e.as<FloorFunc>().this_.get();
    case Kind::Ceil: return e.as<CeilFunc>().decimals ? nullptr : e.as<CeilFunc>().this_.get();
    case Kind::TruncFunc: return e.as<TruncateFunc>().decimals ? nullptr : e.as<TruncateFunc>().this_.get();
    case Kind::Sign: return e.as<UnaryFunc>().this_.get();
    default: break;
  }
  if (!sign && !is_function_named_any(e, {"FLOOR", "CEIL", "CEILING", "TRUNC"})) return nullptr;
  const auto& f = e.as<Function>();
  return f.args.size() == 1 ? f.args.front().get() : nullptr;
}

// The argument of CEIL or FLOOR to no places.
const Expression* ceil_or_floor_argument(const Expression& e) {
  bool sign = false;
  const Expression* argument = rounding_argument(e, sign);
  return argument && !sign && e.kind() != Kind::TruncFunc && !is_function_named(e, "TRUNC") ? argument : nullptr;
}

}  // namespace

NumericClass rounded_class_in(const Expression& start, DialectType source) {
  const Expression* e = without_parens(&start);
  while (kHiveFamily.contains(source) && e) {
    if (e->kind() == Kind::Round) e = without_parens(e->as<RoundFunc>().this_.get());
    else if (is_function_named_any(*e, {"ROUND", "BROUND"}) && e->as<Function>().qualified_name.empty() &&
             !e->as<Function>().args.empty() && e->as<Function>().args.size() <= 2)
      e = without_parens(e->as<Function>().args.front().get());
    // Their CEIL and FLOOR are whole numbers: a DECIMAL(p, 0) of a decimal, a BIGINT of another.
    else if (const Expression* argument = ceil_or_floor_argument(*e))
      return numeric_class_of(*argument) == C::Decimal ? C::Decimal : C::Integer;
    else break;
  }
  return e ? numeric_class_of(*e) : NumericClass::Unknown;
}

namespace {

// SUM's argument, over a window too.
const Expression* summed_value(const Expression& e) {
  const Expression* call = e.kind() == Kind::WindowFunction ? e.as<WindowFunction>().this_.get() : &e;
  return call && call->kind() == Kind::Sum ? call->as<AggFunc>().this_.get() : nullptr;
}

// The memo holds the default reading's classes only.
C class_of(const Expression& start, NumericClassMemo* memo, bool whole_quotients) {
  if (whole_quotients) memo = nullptr;
  const Expression* e = wrapped_value(&start, false, memo);
  return with_stack_growth([&]() -> C {
    switch (e->kind()) {
      case Kind::Add:
      case Kind::Sub:
      case Kind::Mul:
      case Kind::Mod:
      case Kind::Div: {
        if (memo)
          if (auto known = memo->find(*e)) return *known;
        const auto& op = e->as<BinaryOp>();
        const C c = combine_inferred(class_of(*op.left, memo, whole_quotients), class_of(*op.right, memo, whole_quotients),
                                     e->kind() == Kind::Div && !whole_quotients ? C::Float : C::Integer);
        if (memo) memo->keep(*e, c);
        return c;
      }
      case Kind::Cast:
      case Kind::TryCast:
      case Kind::SafeCast: return numeric_class_of_type(e->as<Cast>().to);
      // A text's length is a count, a date's year, month or day a whole number.
      case Kind::Length:
      case Kind::Year:
      case Kind::Month:
      case Kind::Day:
      // Bitwise operators of numbers work on whole numbers and give one.
      case Kind::BitwiseAnd:
      case Kind::BitwiseOr:
      case Kind::BitwiseXor:
      case Kind::BitwiseNot:
      case Kind::BitwiseLeftShift:
      case Kind::BitwiseRightShift: return C::Integer;
      default: break;
    }
    // DATEPART and DATEDIFF (DATE_DIFF and TIMESTAMPDIFF too) count whole parts in every dialect
    // that has them.
    if (is_function_named_any(*e, {"DATEPART", "DATEDIFF", "DATE_DIFF", "TIMESTAMPDIFF"})) return C::Integer;
    // DIV of integers is one in every dialect (DuckDB's // of doubles a double).
    if (e->kind() == Kind::IntDiv && e->as<BinaryFunc>().this_ && e->as<BinaryFunc>().expression) {
      const C l = class_of(*e->as<BinaryFunc>().this_, memo, whole_quotients);
      const C r = class_of(*e->as<BinaryFunc>().expression, memo, whole_quotients);
      return l == C::Integer && r == C::Integer ? C::Integer : C::Unknown;
    }
    // MOD not yet made its operator keeps its operands' type, as % does.
    if (e->kind() == Kind::ModFunc && e->as<BinaryFunc>().this_ && e->as<BinaryFunc>().expression)
      return combine_inferred(class_of(*e->as<BinaryFunc>().this_, memo, whole_quotients),
                              class_of(*e->as<BinaryFunc>().expression, memo, whole_quotients), C::Integer);
    if (const std::vector<const Expression*> chosen = chosen_values(*e); !chosen.empty())
      return chosen_class(chosen, memo, whole_quotients);
    // A SUM of decimals is a decimal and of floats a float everywhere; of integers an integer
    // or a decimal (PostgreSQL's of BIGINTs, MySQL's of any), by the engine's rule.
    if (const Expression* summed = summed_value(*e)) {
      const C k = class_of(*summed, memo, whole_quotients);
      return k == C::Decimal || k == C::Float ? k : C::Unknown;
    }
    if (is_literal_of<Literal::HexNumber>(*e)) return C::Integer;
    if (auto text = number_literal_text(*e)) {
      if (prefixed_integer_in_decimal(*text)) return C::Integer;  // PostgreSQL's 0x1E
      if (text->find_first_of("eE") != std::string_view::npos) return C::Float;
      return text->find('.') != std::string_view::npos ? C::Decimal : C::Integer;
    }
    if (const DataType* inferred = inferred_type_of(*e)) return numeric_class_of_type(*inferred);
    return C::Unknown;
  });
}

}  // namespace

NumericClass division_operand_class(const Expression& start) {
  const Expression* e = wrapped_value(&start, true);
  return with_stack_growth([&]() -> C {
    switch (e->kind()) {
      case Kind::Add:
      case Kind::Sub:
      case Kind::Mul:
      case Kind::Mod:
        return combine_for_division(division_operand_class(*e->as<BinaryOp>().left),
                                    division_operand_class(*e->as<BinaryOp>().right));
      case Kind::Div: return C::Float;
      case Kind::IntDiv:
      case Kind::Count:
      case Kind::CountIf: return C::Integer;
      // A COUNT over a window counts as one over a group does.
      case Kind::WindowFunction: {
        const Expression* call = e->as<WindowFunction>().this_.get();
        if (call && (call->kind() == Kind::Count || call->kind() == Kind::CountIf)) return C::Integer;
        return numeric_class_of(*e);
      }
      default: return numeric_class_of(*e);
    }
  });
}

bool nullif_beside_unknown(const Expression& e, bool float_too) {
  const Expression* value = without_parens(&e);
  // A pick of one value (FIRST_VALUE, LAG, MIN ...) is of its argument's type, and so is a SUM
  // or AVG of one, over a window too (PostgreSQL's of a double is a double).
  const auto through_sums = [](const Expression* v) {
    while (true) {
      const Expression* sum = v->kind() == Kind::WindowFunction && v->as<WindowFunction>().this_
                                  ? without_parens(v->as<WindowFunction>().this_.get())
                                  : v;
      if ((sum->kind() != Kind::Sum && sum->kind() != Kind::Avg) || !sum->as<AggFunc>().this_) return v;
      v = without_parens(sum->as<AggFunc>().this_.get());
    }
  };
  value = through_sums(value);
  std::vector<const Expression*> picked = chosen_values(*value);
  for (; picked.size() == 1 && value->kind() != Kind::NullIf && !is_function_named(*value, "NULLIF");
       picked = chosen_values(*value))
    value = through_sums(without_parens(picked.front()));
  // PostgreSQL's choice of a NUMERIC and a double is a double (COALESCE(-0.5, NULLIF(2.5, f))).
  if (picked.size() > 1)
    return std::ranges::any_of(picked, [float_too](const Expression* v) {
      return with_stack_growth([&] { return nullif_beside_unknown(*v, float_too); });
    });
  const Expression* other = nullptr;
  if (value->kind() == Kind::NullIf) other = value->as<BinaryFunc>().expression.get();
  else if (is_function_named(*value, "NULLIF") && value->as<Function>().args.size() == 2)
    other = value->as<Function>().args[1].get();
  const C k = other ? numeric_class_of(*other) : C::Integer;
  return k == C::Unknown || (float_too && k == C::Float);
}

NumericClass operand_numeric_classes(const Expression& left, const Expression& right) {
  const C l = numeric_class_of(left), r = numeric_class_of(right);
  if (l == C::Float || r == C::Float || (l == C::Integer && r == C::Integer)) return C::Float;
  if (l == C::Unknown || r == C::Unknown) return C::Unknown;
  return C::Decimal;
}

bool is_double_function(const Expression& e, bool log_to_base) {
  if (e.kind() == Kind::Log) return log_to_base || !e.as<LogFunc>().base;
  return KindSet{Kind::Sqrt, Kind::Cbrt, Kind::Power, Kind::Exp, Kind::Ln}.contains(e.kind()) ||
         is_call_named_any(e, {"SQRT", "CBRT", "POWER", "POW", "EXP", "LN", "LOG", "LOG10", "LOG2"});
}

bool postgres_never_integer(const Expression& start) {
  const Expression* e = wrapped_value(&start, false);
  return with_stack_growth([&] {
    bool sign = false;
    if (rounding_argument(*e, sign) || e->kind() == Kind::Round || is_function_named(*e, "ROUND")) return true;
    // EXTRACT gives a NUMERIC, DATE_PART a double.
    if (e->kind() == Kind::Extract || is_function_named(*e, "DATE_PART")) return true;
    switch (e->kind()) {
      case Kind::Add:
      case Kind::Sub:
      case Kind::Mul:
      case Kind::Mod: {
        const auto& op = e->as<BinaryOp>();
        return (op.left && postgres_never_integer(*op.left)) || (op.right && postgres_never_integer(*op.right));
      }
      // A choice of such a value (a CASE, LAST_VALUE, MIN ...) takes its type.
      default:
        return std::ranges::any_of(chosen_values(*e), [](const Expression* value) { return postgres_never_integer(*value); });
    }
  });
}

bool postgres_numeric_sum(const Expression& start, bool every_integer) {
  const Expression* e = wrapped_value(&start, false);
  if (e->kind() == Kind::Filter) e = e->as<Filter>().this_.get();
  if (e && e->kind() == Kind::WindowFunction) e = e->as<WindowFunction>().this_.get();
  if (!e || e->kind() != Kind::Sum || !e->as<AggFunc>().this_) return false;
  const Expression* summed = without_parens(e->as<AggFunc>().this_.get());
  if (every_integer) return numeric_class_of(*summed) == C::Integer;
  return is_cast_like(*summed) && std::holds_alternative<DataType::BigInt>(summed->as<Cast>().to.v);
}

namespace {

// The argument of SUM, MIN or MAX, as aggregates or over a window: of integers an integer in
// SQLite.
const Expression* integer_keeping_aggregate(const Expression& e) {
  const Expression* call = e.kind() == Kind::WindowFunction ? e.as<WindowFunction>().this_.get() : &e;
  if (!call || (call->kind() != Kind::Sum && call->kind() != Kind::Min && call->kind() != Kind::Max)) return nullptr;
  return call->as<AggFunc>().this_.get();
}

// The value under parentheses, negation and SUM, MIN and MAX.
const Expression* under_aggregates(const Expression& start) {
  const Expression* e = wrapped_value(&start, false);
  while (const Expression* argument = integer_keeping_aggregate(*e)) e = wrapped_value(argument, false);
  return e;
}

}  // namespace

const Expression* sqlite_integer_rounding(const Expression& start, bool& integer) {
  const Expression* e = under_aggregates(start);
  bool sign = false;
  const Expression* argument = rounding_argument(*e, sign);
  if (!argument) return nullptr;
  const C k = sign ? C::Integer : numeric_class_of(*argument);
  integer = k == C::Integer;
  return k == C::Integer || k == C::Unknown ? &start : nullptr;
}

namespace {

// A value SQLite holds as a REAL: a float's or a fraction's, ROUND's whatever its argument,
// and FLOOR's, CEIL's or TRUNC's of a REAL.
bool sqlite_real(const Expression& e) {
  const Expression* v = wrapped_value(&e, false);
  for (bool sign = false;;) {
    const C c = numeric_class_of(*v);
    if (c == C::Float || c == C::Decimal || v->kind() == Kind::Round || is_function_named(*v, "ROUND")) return true;
    const Expression* argument = rounding_argument(*v, sign);
    if (!argument || sign) return false;
    v = wrapped_value(argument, false);
  }
}

}  // namespace

bool sqlite_mixed_choice(const Expression& start) {
  bool real = false, other = false;
  for (const Expression* value : chosen_values(*wrapped_value(&start, false))) {
    if (without_parens(value)->kind() == Kind::Null) continue;
    bool integer = false;
    if (sqlite_integer_rounding(*value, integer)) return true;
    (sqlite_real(*value) ? real : other) = true;
  }
  return real && other;
}

std::optional<bool> tsql_round_cuts(const Function& call) {
  const Expression* flag = call.args.size() == 3 ? without_parens(call.args[2].get()) : nullptr;
  const auto text = flag ? number_literal_text(*flag) : std::nullopt;
  if (!text) return std::nullopt;
  return text->find_first_not_of("0.") != std::string_view::npos;
}

}  // namespace trelvane::normalization
