#include "normalization/types/float_casts.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/date_formats.h"
#include "normalization/integer_text.h"
#include "normalization/types/duckdb_decimal_widths.h"
#include "normalization/numeric_class.h"
#include "normalization/tsql_date_arithmetic.h"
#include "normalization/type_tests.h"
#include "transpile/string_literals.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::normalization::types {

using namespace ast;
using DT = DataType;

namespace {

// REAL and FLOAT8 spelled as custom names become the built-in types they stand for.
void name_float_type(DataType& type) {
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  if (!custom || custom->name.empty()) return;
  const std::string upper = ascii_uppercase(custom->name);
  if (upper == "FLOAT4" || upper == "REAL") type = DataType{DT::Float{std::nullopt, std::nullopt, true}};
  if (upper == "FLOAT8" || upper == "DOUBLE PRECISION") type = DataType{DT::Double{}};
}

}  // namespace

bool is_float_type(const DataType& type) {
  if (std::holds_alternative<DT::Float>(type.v) || std::holds_alternative<DT::Double>(type.v)) return true;
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  return custom && name_in(ascii_uppercase(custom->name), {"REAL", "FLOAT4", "FLOAT8", "DOUBLE PRECISION"});
}

namespace {

// How a dialect's cast to an integer type cuts a fraction, and for a rounding dialect the
// call that truncates instead. Unknown dialects are left as written.
enum class FractionCut : std::uint8_t { Unknown, Truncates, RoundsTrunc, RoundsTruncateDigits, RoundsTruncate };

constexpr auto kFractionCuts = [] {
  using D = DialectType;
  std::array<FractionCut, kDialectCount> cuts{};
  for (D d : {D::TSQL, D::Fabric, D::SQLite, D::Hive, D::Spark, D::Databricks, D::ClickHouse})
    cuts[static_cast<std::size_t>(d)] = FractionCut::Truncates;
  for (D d : {D::PostgreSQL, D::CockroachDB, D::Redshift, D::Materialize, D::RisingWave, D::Snowflake, D::BigQuery,
              D::DuckDB, D::Oracle})
    cuts[static_cast<std::size_t>(d)] = FractionCut::RoundsTrunc;
  for (D d : {D::MySQL, D::SingleStore, D::TiDB}) cuts[static_cast<std::size_t>(d)] = FractionCut::RoundsTruncateDigits;
  for (D d : {D::Trino, D::Presto, D::Athena}) cuts[static_cast<std::size_t>(d)] = FractionCut::RoundsTruncate;
  return cuts;
}();

FractionCut fraction_cut(DialectType d) { return kFractionCuts[static_cast<std::size_t>(d)]; }

bool is_integer_type(const DataType& type) { return numeric_class_of_type(type) == NumericClass::Integer; }

bool no_digits(const Expression* digits) { return !digits || number_literal_text(*digits) == "0"; }

// A value already cut to a whole number: ROUND, TRUNC, FLOOR or CEIL without digits, a COUNT.
bool is_whole_number_call(const Expression& e) {
  switch (e.kind()) {
    case Kind::Round: return no_digits(e.as<RoundFunc>().decimals.get());
    case Kind::TruncFunc: return no_digits(e.as<TruncateFunc>().decimals.get());
    case Kind::Floor: return !e.as<FloorFunc>().scale;
    case Kind::Ceil: return !e.as<CeilFunc>().decimals;
    case Kind::Count: return true;
    case Kind::Function: {
      // T-SQL's ROUND(x, 0, 1) truncates.
      const auto& args = e.as<Function>().args;
      return !args.empty() && (args.size() == 1 || no_digits(args[1].get())) &&
             is_call_named_any(e, {"ROUND", "TRUNC", "TRUNCATE", "FLOOR", "CEIL", "CEILING"});
    }
    default: return false;
  }
}

// Text, booleans, NULL and date values are parsed or converted by a cast, never cut.
bool is_not_a_number(const Expression& e) {
  switch (e.kind()) {
    case Kind::Null: case Kind::Boolean: case Kind::And: case Kind::Or: case Kind::Not: case Kind::Eq:
    case Kind::Neq: case Kind::Lt: case Kind::Lte: case Kind::Gt: case Kind::Gte: case Kind::Like: case Kind::In:
    case Kind::Between: case Kind::Is: case Kind::Exists: return true;
    default: break;
  }
  if (is_literal_of<Literal::String>(e)) return true;
  const DataType* type = is_cast_like(e) ? &e.as<Cast>().to : inferred_type_of(e);
  return type && !std::holds_alternative<DT::Unknown>(type->v) && !is_float_type(*type) &&
         numeric_class_of_type(*type) == NumericClass::Unknown;
}

bool may_hold_fraction(const Expression* operand) {
  // A text is read by the cast, never cut: TRUNC takes no text.
  if (!operand || is_whole_number_call(*operand) || is_not_a_number(*operand) || is_text_operand(*operand) ||
      functions::formats_digits_alone(*operand))
    return false;
  return numeric_class_of(*operand) != NumericClass::Integer;
}

// A value known to be a number: of a fractional type, or computed by arithmetic (a text there is
// read as a number or refused alike).
bool holds_fraction_type(const Expression& operand) {
  switch (operand.kind()) {
    case Kind::Add: case Kind::Sub: case Kind::Mul: case Kind::Div: case Kind::Mod: case Kind::Neg: return true;
    default: break;
  }
  const NumericClass c = numeric_class_of(operand);
  return c == NumericClass::Float || c == NumericClass::Decimal;
}

ExprPtr truncation_in(FractionCut cut, ExprPtr x) {
  if (cut == FractionCut::RoundsTrunc) return functions::fn("TRUNC", std::move(x));
  if (cut == FractionCut::RoundsTruncate) return functions::fn("TRUNCATE", std::move(x));
  return functions::fn("TRUNCATE", std::move(x), make_number_text("0"));
}

}  // namespace

namespace {

// PostgreSQL, MySQL and DuckDB cast a float's tie to the even integer (2.5 to 2) and a decimal's
// away from zero, as these dialects cut both: a float from them is cut as a decimal there
// (DuckDB's ROUND takes the tie away from zero).
constexpr DialectSet kTiesAwayFromZero{DialectType::BigQuery, DialectType::Oracle, DialectType::Snowflake};
constexpr DialectSet kEvenFloatTieTargets = kPostgresDescendants | kMySqlFamily | DialectSet{DialectType::DuckDB};

// The value a rounding (to places or none) or, with `signs`, a sign is taken of.
ExprPtr* rounded_or_signed_slot(Expression& e, bool signs = true) {
  switch (e.kind()) {
    case Kind::Ceil: return &e.as<CeilFunc>().this_;
    case Kind::Floor: return &e.as<FloorFunc>().this_;
    case Kind::Round: return &e.as<RoundFunc>().this_;
    case Kind::TruncFunc: return &e.as<TruncateFunc>().this_;
    case Kind::Abs: return signs ? &e.as<UnaryFunc>().this_ : nullptr;
    case Kind::Neg: return signs ? &e.as<UnaryOp>().this_ : nullptr;
    default: return nullptr;
  }
}

const Expression* rounded_or_signed_value(const Expression& e) {
  const ExprPtr* slot = rounded_or_signed_slot(const_cast<Expression&>(e));
  return slot ? slot->get() : nullptr;
}

// A quotient, an average or a median, or a choice, a rounding, a sign, a SUM, MIN or MAX (of a
// window too) or a sum, difference or product that may give one: Snowflake's are exact NUMBERs
// and BigQuery's FLOAT64s, whose ties their casts take away from zero, where DuckDB's is a
// double, and PostgreSQL's median too (DIV0 is a CASE of its quotient).
bool quotient_or_average(const Expression& e) {
  constexpr KindSet kKeepers{Kind::Ceil, Kind::Floor, Kind::Round, Kind::TruncFunc, Kind::Abs, Kind::Neg};
  std::vector<const Expression*> stack{&e};
  while (!stack.empty()) {
    const Expression* x = without_parens(stack.back());
    stack.pop_back();
    if (!x) continue;
    if (x->kind() == Kind::Div || x->kind() == Kind::Avg || x->kind() == Kind::Median ||
        x->kind() == Kind::PercentileCont || is_call_named_any(*x, {"DIV0", "DIV0NULL"}))
      return true;
    if (x->kind() == Kind::Case) {
      for (const auto& when : x->as<Case>().whens) stack.push_back(std::get<1>(when).get());
      stack.push_back(x->as<Case>().else_.get());
    } else if (x->kind() == Kind::IfFunc) {
      stack.push_back(x->as<IfFunc>().true_value.get());
      stack.push_back(x->as<IfFunc>().false_value.get());
    } else if (x->kind() == Kind::Add || x->kind() == Kind::Sub || x->kind() == Kind::Mul) {
      stack.push_back(x->as<BinaryOp>().left.get());
      stack.push_back(x->as<BinaryOp>().right.get());
    } else if (x->kind() == Kind::Sum || x->kind() == Kind::Min || x->kind() == Kind::Max) {
      stack.push_back(x->as<AggFunc>().this_.get());
    } else if (x->kind() == Kind::WindowFunction) {
      // A value of another row (FIRST_VALUE, LAG and its default) is one of the value's.
      const std::vector<const Expression*> chosen = chosen_values(*x);
      if (chosen.empty()) stack.push_back(x->as<WindowFunction>().this_.get());
      stack.insert(stack.end(), chosen.begin(), chosen.end());
    } else if (x->kind() == Kind::Nvl) {
      // Oracle's NVL, before it is written as a COALESCE.
      stack.push_back(x->as<BinaryFunc>().this_.get());
      stack.push_back(x->as<BinaryFunc>().expression.get());
    } else if (x->kind() == Kind::Greatest || x->kind() == Kind::Least || x->kind() == Kind::Coalesce) {
      for (const ExprPtr& chosen : x->as<VarArgFunc>().expressions) stack.push_back(chosen.get());
    } else if (kKeepers.contains(x->kind())) {
      stack.push_back(rounded_or_signed_value(*x));
    } else if (is_call_named_any(*x, {"CEIL", "CEILING", "FLOOR", "ROUND", "TRUNC", "GREATEST", "LEAST", "ABS",
                                      "NULLIF"})) {
      // PostgreSQL's NULLIF(2.5, i / 3) is of the type both share, a double there.
      for (const ExprPtr& arg : x->as<Function>().args) stack.push_back(arg.get());
    }
  }
  return false;
}

// A value that is a number wherever the query runs, in BigQuery and Snowflake: of a numeric
// type the text shows, ABS's, SIGN's or a negation's, SUM's or AVG's, arithmetic with a
// fraction beside it, or a choice (COALESCE, IF, CASE, GREATEST, NULLIF, MIN, a window's pick)
// one of whose values is one, as its type is the values' supertype, a number's. Every number's
// cast to an integer there takes a tie away from zero, a FLOAT64's and a FLOAT's too.
bool known_number(const Expression* start) {
  std::vector<const Expression*> stack{start};
  while (!stack.empty()) {
    const Expression* e = without_parens(stack.back());
    stack.pop_back();
    if (!e || e->kind() == Kind::Null) continue;
    const NumericClass c = numeric_class_of(*e);
    if (c != NumericClass::Unknown) return true;
    switch (e->kind()) {
      case Kind::Abs: case Kind::Sign: case Kind::Neg: case Kind::Sum: case Kind::Avg: return true;
      case Kind::Add: case Kind::Sub: case Kind::Mul: case Kind::Div: case Kind::Mod: {
        const auto& op = e->as<BinaryOp>();
        const auto fraction = [](const ExprPtr& x) {
          const NumericClass k = x ? numeric_class_of(*x) : NumericClass::Unknown;
          return k == NumericClass::Float || k == NumericClass::Decimal;
        };
        if (fraction(op.left) || fraction(op.right)) return true;
        continue;
      }
      case Kind::WindowFunction:
        if (const Expression* call = e->as<WindowFunction>().this_.get();
            call && (call->kind() == Kind::Sum || call->kind() == Kind::Avg))
          return true;
        break;
      case Kind::NullIf: stack.push_back(e->as<BinaryFunc>().expression.get()); break;
      default:
        if (is_call_named_any(*e, {"ABS", "SIGN"})) return true;
        if (is_function_named(*e, "NULLIF") && e->as<Function>().args.size() == 2)
          stack.push_back(e->as<Function>().args[1].get());
        break;
    }
    std::ranges::copy(chosen_values(*e), std::back_inserter(stack));
  }
  return false;
}

// PostgreSQL's NULLIF is of the type both operands share, a double's beside a double column,
// where the sources' NULLIF(2.5, f) is the decimal 2.5: such a NULLIF among the values a
// value is of, under signs, ABS and choices.
bool postgres_nullif_double(const Expression* start) {
  std::vector<const Expression*> stack{start};
  while (!stack.empty()) {
    const Expression* e = without_parens(stack.back());
    stack.pop_back();
    if (!e) continue;
    if (nullif_beside_unknown(*e, true)) return true;
    if (e->kind() == Kind::Abs) stack.push_back(e->as<UnaryFunc>().this_.get());
    if (e->kind() == Kind::Neg) stack.push_back(e->as<UnaryOp>().this_.get());
    std::ranges::copy(chosen_values(*e), std::back_inserter(stack));
  }
  return false;
}

// Such a number the target may hold as a double, whose tie its cast takes to the even integer:
// one not known to be exact there.
bool number_maybe_double(const Expression& operand, DialectType target) {
  const NumericClass c = numeric_class_of(operand);
  const bool exact = (c == NumericClass::Decimal || c == NumericClass::Integer) &&
                     !(target == DialectType::PostgreSQL && postgres_nullif_double(&operand));
  return !exact && may_hold_fraction(&operand) && known_number(&operand);
}

bool float_ties_cut_as_numeric(const Cast& cast, DialectType source, DialectType target) {
  if (!kTiesAwayFromZero.contains(source) || !kEvenFloatTieTargets.contains(target) || !is_integer_type(cast.to))
    return false;
  const Expression* operand = without_parens(cast.this_.get());
  if (!operand) return false;
  const bool numbers_tie_away = source == DialectType::Snowflake || source == DialectType::BigQuery;
  if (numbers_tie_away && quotient_or_average(*operand)) return true;
  if (target == DialectType::PostgreSQL && nullif_beside_unknown(*operand)) return true;
  if (numbers_tie_away && number_maybe_double(*operand, target)) return true;
  const NumericClass c = numeric_class_of(*operand);
  // Oracle's NUMBER is exact wherever its text does not say BINARY_DOUBLE: its
  // powers and day counts are doubles on the targets unless shown to be decimals, DuckDB's
  // quotients and averages of decimals too (a column keeps the decimal type of its NUMBER).
  if (source == DialectType::Oracle && may_hold_fraction(operand) && operand->kind() != Kind::Column)
    return c != NumericClass::Decimal || (target == DialectType::DuckDB && quotient_or_average(*operand));
  return c == NumericClass::Float;
}

ExprPtr float_cut_away_from_zero(ExprPtr x, DialectType target) {
  if (target == DialectType::DuckDB) return functions::fn("ROUND", std::move(x));
  // MySQL's bare DECIMAL has no places and ten digits: a BIGINT's nineteen are kept.
  if (kMySqlFamily.contains(target)) return make_cast(std::move(x), DataType{DT::Decimal{65, 0}});
  // PostgreSQL's NUMERIC of a double keeps fifteen digits (-24.499999999999996 is -24.5 there):
  // its text, the shortest that reads back as the double, is the double's own side of a tie.
  if (target == DialectType::PostgreSQL &&
      (holds_source_float(x.get(), false) || numeric_class_of(*x) == NumericClass::Unknown ||
       postgres_nullif_double(x.get())))
    x = make_cast(std::move(x), DataType{DT::Text{}});
  return make_cast(std::move(x), DataType{DT::Decimal{}});
}

// BigQuery's cast to an integer of a value whose type the text does not show: a FLOAT64's tie
// goes away from zero, where these targets take a float's to the even integer.
bool float_tie_of_unknown_type(const Cast& cast, DialectType source, DialectType target) {
  if (source != DialectType::BigQuery || !kEvenFloatTieTargets.contains(target) || !is_integer_type(cast.to))
    return false;
  const Expression* operand = without_parens(cast.this_.get());
  return may_hold_fraction(operand) && numeric_class_of(*operand) == NumericClass::Unknown &&
         !is_text_operand(*operand);
}

// 2.5E0 or -2.5E0.
bool is_exponent_literal(const Expression& e) {
  const Expression* value = &e;
  while (value && value->kind() == Kind::Neg) value = value->as<UnaryOp>().this_.get();
  const auto text = value ? number_literal_text(*value) : std::nullopt;
  return text && text->find_first_of("eE") != std::string_view::npos;
}

// MySQL and PostgreSQL round a float's tie to the even integer, in ROUND and in a cast, and
// DuckDB in a cast (its ROUND takes it away from zero); the ROUND of SQLite and T-SQL takes it
// away from zero.
constexpr DialectSet kEvenFloatTies{DialectType::MySQL, DialectType::TiDB, DialectType::PostgreSQL};
constexpr DialectSet kEvenFloatCastTies = kEvenFloatTies | DialectSet{DialectType::DuckDB};
constexpr DialectSet kRoundsTiesAway{DialectType::SQLite, DialectType::TSQL, DialectType::Fabric};

using C = NumericClass;

// Integers and decimals together are exact; a float beside either makes a float.
C joined_class(C a, C b) {
  if (a == C::Float || b == C::Float) return C::Float;
  if (a == C::Unknown || b == C::Unknown) return C::Unknown;
  return a == C::Integer && b == C::Integer ? C::Integer : C::Decimal;
}

}  // namespace

const Expression* sqlite_real_cast_operand(const Expression& e) {
  const Expression* value = without_parens(&e);
  const DataType sqlite_real{DT::Float{std::nullopt, std::nullopt, true}};
  return value->kind() == Kind::Cast && value->as<Cast>().to == sqlite_real ? value->as<Cast>().this_.get() : nullptr;
}

namespace {

// Whether one operand has a fraction type: PostgreSQL's and SQLite's / of integers divides
// them as integers, written so on every target.
bool true_quotient(C left, C right) {
  return left == C::Float || left == C::Decimal || right == C::Float || right == C::Decimal;
}

C tie_class(const Expression* e, DialectType reading, DialectType source);

// MySQL's quotient reaches SQLite with its dividend cast to REAL (a cast MySQL's own never
// spell, as a MySQL cast to a float is kept inside it): MySQL reads the dividend within.
const Expression* dividend_as_read(const Expression* dividend, DialectType reading, DialectType source) {
  const Expression* within =
      dividend && reading == source && kMySqlFamily.contains(source) ? sqlite_real_cast_operand(*dividend) : nullptr;
  return within ? within : dividend;
}

// The class of a value chosen among several: a float among numbers makes every engine's
// choice a float (PostgreSQL's NUMERIC beside a double is the double), a text an unknown.
C chosen_tie_class(const std::vector<const Expression*>& chosen, DialectType reading, DialectType source) {
  C c = C::Integer;
  bool any = false;
  for (const Expression* value : chosen) {
    if (without_parens(value)->kind() == Kind::Null) continue;
    if (is_text_operand(*without_parens(value))) return C::Unknown;
    c = joined_class(c, tie_class(value, reading, source));
    any = true;
  }
  return any ? c : C::Unknown;
}

// The class of an aggregate's or a scalar call's value of one argument: DuckDB's AVG is a
// double, the others' of an exact argument a decimal; SUM, ABS and the like keep its class.
C call_tie_class(const Expression& e, DialectType reading, DialectType source) {
  switch (e.kind()) {
    case Kind::Avg: {
      if (reading == DialectType::DuckDB) return C::Float;
      const C c = tie_class(e.as<AggFunc>().this_.get(), reading, source);
      return c == C::Integer ? C::Decimal : c;
    }
    case Kind::Sum: return tie_class(e.as<AggFunc>().this_.get(), reading, source);
    case Kind::Abs: return tie_class(e.as<UnaryFunc>().this_.get(), reading, source);
    case Kind::WindowFunction: return tie_class(e.as<WindowFunction>().this_.get(), reading, source);
    default: return numeric_class_of(e);
  }
}

// The class a dialect gives a value that a cast to an integer cuts, as far as the text tells:
// MySQL, PostgreSQL and DuckDB take a float's tie to the even integer, an exact number's away
// from zero. `reading` is the dialect whose rules class it, `source` the one it was read in.
// MySQL's quotient of exact numbers is exact, DuckDB's any quotient a double; PostgreSQL reads
// 2.5E0 as a NUMERIC.
C tie_class(const Expression* e, DialectType reading, DialectType source) {
  using D = DialectType;
  e = without_parens(e);
  while (e && e->kind() == Kind::Neg) e = without_parens(e->as<UnaryOp>().this_.get());
  if (!e) return C::Unknown;
  return with_stack_growth([&]() -> C {
    switch (e->kind()) {
      case Kind::Add: case Kind::Sub: case Kind::Mul: case Kind::Mod: {
        const auto& op = e->as<BinaryOp>();
        return joined_class(tie_class(op.left.get(), reading, source), tie_class(op.right.get(), reading, source));
      }
      case Kind::Div: {
        const auto& op = e->as<BinaryOp>();
        const C left = tie_class(dividend_as_read(op.left.get(), reading, source), reading, source);
        const C right = tie_class(op.right.get(), reading, source);
        if (reading == D::DuckDB)
          return !DialectSet{D::PostgreSQL, D::SQLite}.contains(source) || true_quotient(left, right) ? C::Float
                                                                                                   : C::Integer;
        const C c = joined_class(left, right);
        return c == C::Integer && reading != D::PostgreSQL ? C::Decimal : c;
      }
      default: break;
    }
    if (is_whole_number_call(*e)) return C::Integer;
    if (is_cast_like(*e)) return numeric_class_of_type(e->as<Cast>().to);
    if (is_exponent_literal(*e)) return reading == D::PostgreSQL ? C::Decimal : C::Float;
    if (const std::vector<const Expression*> chosen = chosen_values(*e); !chosen.empty())
      return chosen_tie_class(chosen, reading, source);
    return call_tie_class(*e, reading, source);
  });
}

// A cast to an integer whose operand the source holds as a float and the target as an exact
// number (a MySQL 2.5E0 on PostgreSQL, DuckDB's quotient or AVG on MySQL or PostgreSQL), whose
// tie they take apart. The operand is made a double on the target.
bool float_cut_as_exact(const Cast& cast, DialectType source, DialectType target) {
  if (!kEvenFloatCastTies.contains(source) || !kEvenFloatCastTies.contains(target) || source == target ||
      !is_integer_type(cast.to))
    return false;
  return tie_class(cast.this_.get(), source, source) == C::Float &&
         tie_class(cast.this_.get(), target, source) != C::Float;
}

// Back: an operand DuckDB holds as a double (its quotient, its AVG) where the source's is exact,
// or of a type the text does not tell, taken for an exact number's as into SQLite. DuckDB's
// ROUND takes the tie away from zero first.
bool exact_cut_as_float(const Cast& cast, DialectType source, DialectType target) {
  if (!kEvenFloatCastTies.contains(source) || target != DialectType::DuckDB || source == target ||
      !is_integer_type(cast.to))
    return false;
  const C from = tie_class(cast.this_.get(), source, source);
  return (from == C::Decimal || from == C::Unknown) && tie_class(cast.this_.get(), target, source) == C::Float;
}

// Only a value the source itself holds as a float is meant (tie_class).
bool float_ties_round_to_even(const Cast& cast, DialectType source, DialectType target) {
  return kEvenFloatCastTies.contains(source) && kRoundsTiesAway.contains(target) &&
         tie_class(cast.this_.get(), source, source) == NumericClass::Float;
}

ExprPtr rounded(ExprPtr x) {
  RoundFunc round;
  round.this_ = std::move(x);
  round.decimals = make_number_text("0");
  return make_node(Kind::Round, std::move(round));
}

// The places of an exact summand: a cast to a DECIMAL, a number literal the source reads as a
// decimal (or an integer literal), or a sum, difference or product of them (NUMERIC '0.05' -
// NUMERIC '2.5' has nine); none for another node, whose type does not show.
std::optional<std::uint32_t> exact_summand_places(const Expression* e, bool exact_literal) {
  e = without_parens(e);
  if (!e) return std::nullopt;
  if (e->kind() == Kind::Neg) return exact_summand_places(e->as<UnaryOp>().this_.get(), exact_literal);
  if (e->kind() == Kind::Add || e->kind() == Kind::Sub || e->kind() == Kind::Mul) {
    const auto& op = e->as<BinaryOp>();
    const auto left = exact_summand_places(op.left.get(), exact_literal);
    const auto right = left ? exact_summand_places(op.right.get(), exact_literal) : std::nullopt;
    if (!right) return std::nullopt;
    return e->kind() == Kind::Mul ? *left + *right : std::max(*left, *right);
  }
  if (const auto text = number_literal_text(*e)) {
    if (text->find_first_of("eE") != std::string_view::npos) return std::nullopt;
    const std::size_t point = text->find('.');
    if (point == std::string_view::npos) return 0;
    return exact_literal ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(text->size() - point - 1)) : std::nullopt;
  }
  if (!is_cast_like(*e)) return std::nullopt;
  const auto* decimal = std::get_if<DT::Decimal>(&e->as<Cast>().to.v);
  return decimal && decimal->scale ? decimal->scale : std::nullopt;
}

// The places of a SUM of exact summands, plain or over a window; none for another node, or for
// more places than a double keeps.
std::optional<std::uint32_t> summed_decimal_places(const Expression& e, bool exact_literal) {
  const Expression* call = without_parens(&e);
  if (call && call->kind() == Kind::WindowFunction) call = call->as<WindowFunction>().this_.get();
  if (!call || call->kind() != Kind::Sum || !call->try_as<AggFunc>()) return std::nullopt;
  const auto places = exact_summand_places(call->as<AggFunc>().this_.get(), exact_literal);
  return places && *places > 0 && *places <= 15 ? places : std::nullopt;
}

// SQLite's ROUND(x) adds a half and cuts, which takes the double just below a half up to 1: a
// value below a half is cut to 0 first. SQLite sums a DECIMAL as REALs, whose sum may fall just
// off its places (0.05 ten times is 0.49999999999999994): it is rounded to them first.
ExprPtr sqlite_rounded(ExprPtr x, bool exact_literal) {
  if (const auto places = summed_decimal_places(*x, exact_literal))
    x = functions::fn("ROUND", std::move(x), make_number_literal(*places));
  const Expression* shown = without_parens(x.get());
  while (shown && shown->kind() == Kind::Neg) shown = without_parens(shown->as<UnaryOp>().this_.get());
  double literal = 0;
  const auto text = shown ? number_literal_text(*shown) : std::nullopt;
  const bool half_or_more = text && std::from_chars(text->data(), text->data() + text->size(), literal).ec ==
                                        std::errc{} && literal >= 0.5;
  if (half_or_more || !dialects::copies_affordably(*x)) return rounded(std::move(x));
  ExprPtr below = make_binary(Kind::Lt, functions::fn("ABS", copy_node(*x)), make_number_text("0.5"));
  return functions::case_when(std::move(below), make_number_text("0"), rounded(std::move(x)));
}

// A tie (a fraction of exactly one half) goes to 2 * ROUND(x / 2), its even neighbour.
ExprPtr rounded_half_to_even(ExprPtr x) {
  ExprPtr whole = make_cast(copy_node(*x), DataType{DT::BigInt{}});
  ExprPtr fraction = functions::fn("ABS", make_binary(Kind::Sub, copy_node(*x), std::move(whole)));
  ExprPtr tie = make_binary(Kind::Eq, std::move(fraction), make_number_text("0.5"));
  ExprPtr half = make_paren(make_binary(Kind::Div, copy_node(*x), make_number_text("2")));
  ExprPtr even = make_binary(Kind::Mul, make_number_text("2"), rounded(std::move(half)));
  return functions::case_when(std::move(tie), std::move(even), rounded(std::move(x)));
}

}  // namespace

namespace {

// A value chosen among floats (a CASE's, a COALESCE's, NULLIF's, MIN's, a LAG's with its default):
// a double in every engine, SQLite's per row as well. NULL choices do not count.
bool chosen_among_floats(const Expression& e, bool exponent_is_float) {
  const std::vector<const Expression*> chosen = chosen_values(e);
  bool any = false;
  for (const Expression* value : chosen) {
    if (without_parens(value)->kind() == Kind::Null) continue;
    if (!with_stack_growth([&] { return holds_source_float(value, exponent_is_float); })) return false;
    any = true;
  }
  return any;
}

// The argument of a call whose value is a float where it is one: ABS, and SUM and AVG as
// aggregates or over a window.
const Expression* float_keeping_argument(const Expression& e) {
  const Expression* call = e.kind() == Kind::WindowFunction ? e.as<WindowFunction>().this_.get() : &e;
  if (!call) return nullptr;
  switch (call->kind()) {
    case Kind::Sum:
    case Kind::Avg: return call->as<AggFunc>().this_.get();
    case Kind::Abs: return call->as<UnaryFunc>().this_.get();
    default: return nullptr;
  }
}

}  // namespace

bool holds_source_float(const Expression* e, bool exponent_is_float) {
  e = without_parens(e);
  while (e && e->kind() == Kind::Neg) e = without_parens(e->as<UnaryOp>().this_.get());
  if (!e) return false;
  switch (e->kind()) {
    case Kind::Add:
    case Kind::Sub:
    case Kind::Mul:
    case Kind::Div:
    case Kind::Mod: {
      const auto& op = e->as<BinaryOp>();
      return with_stack_growth([&] {
        return holds_source_float(op.left.get(), exponent_is_float) || holds_source_float(op.right.get(), exponent_is_float);
      });
    }
    default: break;
  }
  // Calls whose value is a double whatever their argument's type.
  static constexpr KindSet kDoubleCalls{Kind::Cbrt, Kind::Sin,  Kind::Cos,     Kind::Tan,     Kind::Asin, Kind::Acos,
                                        Kind::Atan, Kind::Atan2, Kind::Radians, Kind::Degrees, Kind::Pi,   Kind::Random};
  if (kDoubleCalls.contains(e->kind()) ||
      is_call_named_any(*e, {"CBRT", "SIN", "COS", "TAN", "ASIN", "ACOS", "ATAN", "ATAN2", "RADIANS", "DEGREES", "PI"}))
    return true;
  if (is_cast_like(*e)) return is_float_type(e->as<Cast>().to);
  if (exponent_is_float && is_exponent_literal(*e)) return true;
  if (const Expression* argument = float_keeping_argument(*e))
    return with_stack_growth([&] { return holds_source_float(argument, exponent_is_float); });
  return chosen_among_floats(*e, exponent_is_float);
}

bool clickhouse_average(const Expression& e) {
  const Expression* value = without_parens(&e);
  while (value->kind() == Kind::Neg && value->as<UnaryOp>().this_) value = without_parens(value->as<UnaryOp>().this_.get());
  if (value->kind() == Kind::WindowFunction && value->as<WindowFunction>().this_) value = value->as<WindowFunction>().this_.get();
  return value->kind() == Kind::Avg || is_call_named_any(*value, {"AVG"});
}

namespace {

// A literal with a point under negation, MIN, MAX and SUM (over a window too) and arithmetic;
// with `clickhouse`, ClickHouse's other Float64s as well: any quotient and avg, ABS of one,
// and a value chosen among others one of which is one (the choice's type is their supertype).
bool literal_or_computed_float(const Expression& e, bool clickhouse) {
  const Expression* v = without_parens(&e);
  for (;;) {
    if (v->kind() == Kind::Neg && v->as<UnaryOp>().this_) v = without_parens(v->as<UnaryOp>().this_.get());
    else if (v->kind() == Kind::WindowFunction && v->as<WindowFunction>().this_) v = v->as<WindowFunction>().this_.get();
    else if ((v->kind() == Kind::Min || v->kind() == Kind::Max || v->kind() == Kind::Sum) && v->as<AggFunc>().this_)
      v = without_parens(v->as<AggFunc>().this_.get());
    else if (clickhouse && v->kind() == Kind::Abs && v->as<UnaryFunc>().this_)
      v = without_parens(v->as<UnaryFunc>().this_.get());
    else break;
  }
  if (clickhouse && (v->kind() == Kind::Div || clickhouse_average(*v))) return true;
  const auto float_in = [&](const Expression* x) {
    return x && with_stack_growth([&] { return literal_or_computed_float(*x, clickhouse); });
  };
  if (v->kind() == Kind::Add || v->kind() == Kind::Sub || v->kind() == Kind::Mul || v->kind() == Kind::Div) {
    const auto& op = v->as<BinaryOp>();
    return float_in(op.left.get()) || float_in(op.right.get());
  }
  if (clickhouse && std::ranges::any_of(chosen_values(*v), float_in)) return true;
  const auto text = number_literal_text(*v);
  return text && text->find('.') != std::string_view::npos;
}

}  // namespace

bool point_literal_float(const Expression& e) { return literal_or_computed_float(e, false); }
bool clickhouse_float(const Expression& e) { return literal_or_computed_float(e, true); }

namespace {

// The same without a cast, which a MySQL source's cast rule would round again: a tie is what
// lies a half from its ROUND.
ExprPtr rint(ExprPtr x) {
  ExprPtr distance = functions::fn("ABS", make_binary(Kind::Sub, copy_node(*x), rounded(copy_node(*x))));
  ExprPtr tie = make_binary(Kind::Eq, std::move(distance), make_number_text("0.5"));
  ExprPtr half = make_paren(make_binary(Kind::Div, copy_node(*x), make_number_text("2")));
  ExprPtr even = make_binary(Kind::Mul, make_number_text("2"), rounded(std::move(half)));
  return functions::case_when(std::move(tie), std::move(even), rounded(std::move(x)));
}

// The value and the places of ROUND(x) or ROUND(x, d), as a node or an unqualified call.
struct RoundParts {
  ExprPtr* value = nullptr;
  const Expression* digits = nullptr;
};
RoundParts round_parts(ExprPtr& node) {
  if (node->kind() == Kind::Round) return {&node->as<RoundFunc>().this_, node->as<RoundFunc>().decimals.get()};
  if (!is_function_named(*node, "ROUND") || !node->as<Function>().qualified_name.empty()) return {};
  auto& args = node->as<Function>().args;
  if (args.empty() || args.size() > 2) return {};
  return {&args[0], args.size() == 2 ? args[1].get() : nullptr};
}

// Places written as a whole number literal, -d included; none places count as 0.
std::optional<std::int64_t> literal_places(const Expression* digits) {
  const bool negated = digits && digits->kind() == Kind::Neg;
  if (negated) digits = without_parens(digits->as<UnaryOp>().this_.get());
  const auto text = !digits ? std::optional<std::string_view>("0") : number_literal_text(*digits);
  auto places = text ? signed_integer_text(*text) : std::nullopt;
  if (places && negated) places = -*places;
  return places;
}

}  // namespace

ExprPtr sqlite_places_below_zero_as_zero(ExprPtr node) {
  auto [value, digits] = round_parts(node);
  if (!value || !digits) return node;
  const auto places = literal_places(digits);
  if (!places) {
    dialects::note_unsupported("SQLite's ROUND to places that are no whole number literal, which it reads as 0 when negative");
    return node;
  }
  if (*places >= 0) return node;
  if (node->kind() == Kind::Round) node->as<RoundFunc>().decimals = make_number_literal(0);
  else node->as<Function>().args[1] = make_number_literal(0);
  return node;
}

ExprPtr sqlite_negative_places_round(ExprPtr node, DialectType source) {
  constexpr std::int64_t kMaxPlaces = 308;  // beyond, a double's 1e-d is no number
  auto [value, digits] = round_parts(node);
  if (!value || !digits) return node;
  const auto places = literal_places(digits);
  if (!places) {
    dialects::note_unsupported("ROUND to places that are no whole number literal, which SQLite reads as 0 when negative");
    return node;
  }
  if (*places >= 0) return node;
  if (*places < -kMaxPlaces) {
    dialects::note_unsupported("ROUND to more than 308 places left of the point");
    return node;
  }
  // x / 10^d to a whole number and back, the divisor a REAL so no integer division cuts it.
  const std::string scale = "1e" + std::to_string(-*places);
  // The Hive family's ROUND of an exact number keeps a whole number's type, not SQLite's REAL.
  const NumericClass exact = rounded_class_in(**value, source);
  const bool whole = kHiveFamily.contains(source) && (exact == NumericClass::Integer || exact == NumericClass::Decimal);
  ExprPtr scaled = make_binary(Kind::Div, std::move(*value), make_number_text(scale));
  ExprPtr back = make_binary(Kind::Mul, rounded(std::move(scaled)), make_number_text(scale));
  return whole ? make_cast(std::move(back), DataType{DT::BigInt{}}) : back;
}

namespace {

// The text of a number literal without an exponent, negated or not, or none.
std::optional<std::string_view> plain_number_text(const Expression& e) {
  const Expression* value = &e;
  while (value && value->kind() == Kind::Neg) value = without_parens(value->as<UnaryOp>().this_.get());
  auto text = value ? number_literal_text(*value) : std::nullopt;
  if (!text || text->find_first_of("eE") != std::string_view::npos) return std::nullopt;
  return text;
}

// The digits of such a literal's whole part, without leading zeros (none for 0.5).
std::optional<std::int64_t> literal_whole_digits(const Expression& e) {
  auto text = plain_number_text(e);
  if (!text) return std::nullopt;
  const std::string_view whole = text->substr(0, text->find('.'));
  return static_cast<std::int64_t>(whole.size() - std::min(whole.find_first_not_of('0'), whole.size()));
}

// The significant digits of such a literal, or none.
std::optional<std::size_t> literal_digits(const Expression& e) {
  auto text = plain_number_text(e);
  if (!text) return std::nullopt;
  std::string digits(*text);
  if (digits.find('.') != std::string::npos) digits.erase(digits.find_last_not_of('0') + 1);
  std::erase(digits, '.');
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  return digits.size();
}

// Whether a type is an exact decimal of more than `digits` digits or of unbounded precision:
// DECIMAL(p, s), T-SQL's own reading of it as the custom NUMERIC(p, s), Oracle's NUMBER(p, s).
bool is_decimal_type_beyond(const DataType& type, std::uint32_t digits) {
  if (const auto* decimal = std::get_if<DT::Decimal>(&type.v)) return !decimal->precision || *decimal->precision > digits;
  if (const auto* custom = std::get_if<DT::Custom>(&type.v)) {
    const std::string name = ascii_uppercase(custom->name);
    const std::size_t open = std::min(name.find('('), name.size());
    if (!name_in(std::string_view(name).substr(0, open), {"NUMERIC", "DECIMAL", "NUMBER"})) return false;
    const std::size_t first = name.find_first_not_of(' ', open + 1);
    std::uint32_t precision = 0;
    const char* end = name.data() + name.size();
    const bool bounded = first < name.size() && std::from_chars(name.data() + first, end, precision).ec == std::errc{};
    return !bounded || precision > digits;
  }
  if (numeric_class_of_type(type) != NumericClass::Decimal) return false;
  const auto* oracle = std::get_if<DT::Oracle>(&type.v);
  const auto* number = oracle ? std::get_if<OracleDataType::Number>(&oracle->oracle_type.v) : nullptr;
  return number && (!number->precision || *number->precision > digits);
}

// An exact decimal that may hold thirteen digits or more: a literal as the source reads it
// (BigQuery's 2.5 is a FLOAT64), or a cast to a decimal type of unknown or such precision.
bool is_long_exact_decimal(const Expression* e, DialectType source) {
  constexpr std::uint32_t kShortDigits = 12;
  e = without_parens(e);
  if (!e) return false;
  if (is_cast_like(*e)) return is_decimal_type_beyond(e->as<Cast>().to, kShortDigits);
  const auto digits = literal_digits(*e);
  return source != DialectType::BigQuery && numeric_class_of(*e) == NumericClass::Decimal && digits &&
         *digits > kShortDigits;
}

}  // namespace

ExprPtr sqlite_decimal_tie_round(ExprPtr node, DialectType source) {
  // SQLite rounds the double nearest a decimal, and a tie such as 2.675 may lie below it. Its
  // ROUND moves a value away from zero first only while its estimate of the digits (the binary
  // exponent counted by thirds) stays below fifteen, which from thirteen digits may fail. One
  // step of the last binary place more moves every tie past its half while the digits to the
  // places are fifteen at most (below 1e(15 - d)); with more it would show in the result, and
  // the double holds no such digits anyway.
  constexpr std::int64_t kDoubleDigits = 15;
  auto [value, digits] = round_parts(node);
  if (!value || !*value || !is_long_exact_decimal(value->get(), source)) return node;
  const auto places = literal_places(digits);
  if (!places || *places < 0 || *places > kDoubleDigits) return node;
  auto nudged = [](ExprPtr x) { return make_binary(Kind::Mul, std::move(x), make_number_text("1.0000000000000002")); };
  if (const auto whole = literal_whole_digits(**value)) {
    if (*whole + *places <= kDoubleDigits) *value = nudged(std::move(*value));
    return node;
  }
  ExprPtr bound = make_number_text("1e" + std::to_string(kDoubleDigits - *places));
  ExprPtr fits = make_binary(Kind::Lt, functions::fn("ABS", copy_node(**value)), std::move(bound));
  ExprPtr plain = copy_node(*node);
  *value = nudged(std::move(*value));
  return functions::case_when(std::move(fits), std::move(node), std::move(plain));
}

// The ROUND of a double takes a tie away from zero on these as well, though a cast need not.
constexpr DialectSet kRoundCallTiesAway{
    DialectType::SQLite, DialectType::TSQL, DialectType::Fabric, DialectType::DuckDB, DialectType::Snowflake, DialectType::BigQuery, DialectType::Spark, DialectType::Databricks,
    DialectType::Hive, DialectType::Trino, DialectType::Presto, DialectType::Athena};

// PostgreSQL's ROUND to places takes only a NUMERIC, whose tie goes away from zero; its
// ROUND(x) of a double takes the tie to the even neighbour, as MySQL's does.
bool mysql_round_on_postgres(DialectType source, DialectType target) {
  return (source == DialectType::MySQL || source == DialectType::TiDB) && target == DialectType::PostgreSQL;
}

bool float_round_ties_differ(DialectType source, DialectType target) {
  // ClickHouse's round takes a float's tie to the even neighbour, a decimal's away from zero.
  const bool even_source =
      kEvenFloatTies.contains(source) || source == DialectType::Oracle || source == DialectType::ClickHouse;
  return (even_source && kRoundCallTiesAway.contains(target)) || mysql_round_on_postgres(source, target) ||
         (source == DialectType::Oracle && kMySqlFamily.contains(target));
}

bool rounds_double_ties_away(DialectType dialect) { return kRoundCallTiesAway.contains(dialect); }

bool point_literal_is_double(DialectType dialect) {
  constexpr DialectSet kPointLiteralDoubles{DialectType::BigQuery, DialectType::ClickHouse, DialectType::Hive,
                                            DialectType::SQLite};
  return kPointLiteralDoubles.contains(dialect);
}

namespace {

bool is_exact(const Expression& e) {
  const NumericClass c = numeric_class_of(e);
  return c == NumericClass::Integer || c == NumericClass::Decimal;
}
bool is_exact_quotient(const Expression& e) {
  const Expression* q = without_parens(&e);
  return q->kind() == Kind::Div && is_exact(*q->as<BinaryOp>().left) && is_exact(*q->as<BinaryOp>().right);
}

// 10^e as a number literal: 100, or 0.01 for e = -2.
ExprPtr power_of_ten(std::int64_t e) {
  const auto zeros = static_cast<std::size_t>(e < 0 ? -e - 1 : e);
  return make_number_text(e < 0 ? "0." + std::string(zeros, '0') + "1" : "1" + std::string(zeros, '0'));
}

// PostgreSQL's NUMERIC of a double holds its decimal digits, which MySQL's ROUND of the double
// to places rounds, a tie to the even neighbour. Every step multiplies NUMERICs, exact, where
// a quotient would be written as a double's.
ExprPtr numeric_round_half_even(ExprPtr x, std::int64_t places) {
  ExprPtr scaled = make_binary(Kind::Mul, make_cast(std::move(x), DataType{DT::Decimal{}}), power_of_ten(places));
  ExprPtr distance = functions::fn("ABS", make_binary(Kind::Sub, copy_node(*scaled), rounded(copy_node(*scaled))));
  ExprPtr tie = make_binary(Kind::Eq, std::move(distance), make_number_text("0.5"));
  ExprPtr half = make_binary(Kind::Mul, copy_node(*scaled), make_number_text("0.5"));
  ExprPtr even = make_binary(Kind::Mul, make_number_text("2"), rounded(std::move(half)));
  ExprPtr whole = functions::case_when(std::move(tie), std::move(even), rounded(std::move(scaled)));
  return make_binary(Kind::Mul, std::move(whole), power_of_ten(-places));
}

// To a whole number PostgreSQL's ROUND of a double is MySQL's; it reads MySQL's 2.5E0 as a
// NUMERIC, made a double there.
ExprPtr whole_double(ExprPtr x) {
  const Expression* e = without_parens(x.get());
  if (!is_cast_like(*e) || !is_float_type(e->as<Cast>().to)) x = make_cast(std::move(x), DataType{DT::Double{}});
  RoundFunc round;
  round.this_ = std::move(x);
  return make_node(Kind::Round, std::move(round));
}

}  // namespace

namespace {

// A value Oracle holds as a binary float: a cast to BINARY_DOUBLE or BINARY_FLOAT, or their
// TO_ calls.
bool is_oracle_binary_float(const Expression* e) {
  e = without_parens(e);
  if (!e) return false;
  if (is_call_named_any(*e, {"TO_BINARY_DOUBLE", "TO_BINARY_FLOAT"})) return true;
  if (!is_cast_like(*e)) return false;
  const auto* oracle = std::get_if<DT::Oracle>(&e->as<Cast>().to.v);
  return oracle && (std::holds_alternative<OracleDataType::BinaryDouble>(oracle->oracle_type.v) ||
                    std::holds_alternative<OracleDataType::BinaryFloat>(oracle->oracle_type.v));
}

}  // namespace

bool sums_exact_quotient(const Expression& value, bool (*exact)(const BinaryOp&)) {
  static constexpr KindSet kSums{Kind::Sum, Kind::Avg, Kind::Add, Kind::Sub, Kind::Mul};
  const auto quotient = [exact](const Expression& e) { return e.kind() == Kind::Div && exact(e.as<BinaryOp>()); };
  return traversal::any_node(value, [&](const Expression& e) {
    return kSums.contains(e.kind()) && traversal::any_node(e, quotient);
  });
}

// DuckDB and SQLite divide decimals as doubles: a sum or product of Oracle's quotients of
// NUMBERs, rounded, cut or cast to a whole number there, may land on the other side of a tie or
// of a whole number ((DATE - DATE) * -3 of 1463/24 days is -182.87499.. in Oracle and the double
// -182.875000..01); a lone quotient's double is the nearest to it, which keeps a tie. Sums equal
// in Oracle may be doubles a last place apart, so as a key or compared they part (5/3 + 2/3 and
// 8/3 + -1/3 are both 2.33..34 in Oracle).
void note_oracle_quotient_as_double(const Expression& value, DialectType source, DialectType target, QuotientUse use) {
  if (source != DialectType::Oracle || (target != DialectType::DuckDB && target != DialectType::SQLite)) return;
  const auto number_quotient = [](const BinaryOp& op) {
    return !is_oracle_binary_float(op.left.get()) && !is_oracle_binary_float(op.right.get());
  };
  if (!sums_exact_quotient(value, number_quotient)) return;
  dialects::note_unsupported(std::string("a sum or product of Oracle's exact quotients ") +
                             (use == QuotientUse::Compared  ? "taken as a key or compared for equality"
                              : use == QuotientUse::Bounded ? "held against a bound by < or >"
                                                            : "rounded to a whole number or to places") +
                             (target == DialectType::DuckDB ? ", which DuckDB" : ", which SQLite") + " divides as doubles,");
}

void note_oracle_quotient_keys(const Expression& node, DialectType source, DialectType target) {
  const auto noted = [&](const ExprPtr& key) {
    if (key) note_oracle_quotient_as_double(*key, source, target, QuotientUse::Compared);
  };
  static constexpr KindSet kOrders{Kind::Lt, Kind::Gt, Kind::Lte, Kind::Gte};
  if (kOrders.contains(node.kind())) {
    // Held against a bound, Oracle's sum lands beside it where the double may land on it
    // ((2.5 / 3) * 3 < 2.5 is true there, of 2.4999...).
    for (const ExprPtr* side : {&node.as<BinaryOp>().left, &node.as<BinaryOp>().right})
      if (*side) note_oracle_quotient_as_double(**side, source, target, QuotientUse::Bounded);
  } else if (node.kind() == Kind::Eq || node.kind() == Kind::Neq) {
    noted(node.as<BinaryOp>().left);
    noted(node.as<BinaryOp>().right);
  } else if (node.kind() == Kind::NullIf) {
    // NULLIF(a, b) is NULL where a = b.
    noted(node.as<BinaryFunc>().this_);
    noted(node.as<BinaryFunc>().expression);
  } else if (is_function_named(node, "NULLIF")) {
    std::ranges::for_each(node.as<Function>().args, noted);
  } else if (node.kind() == Kind::In) {
    noted(node.as<In>().this_);
    std::ranges::for_each(node.as<In>().expressions, noted);
  } else if (node.kind() == Kind::WindowFunction) {
    const Over& over = node.as<WindowFunction>().over;
    std::ranges::for_each(over.partition_by, noted);
    for (const Ordered& key : over.order_by) noted(key.this_);
  } else if (node.kind() == Kind::Select && node.as<Select>().group_by) {
    std::ranges::for_each(node.as<Select>().group_by->expressions, noted);
  }
}

namespace {

// Oracle's ROUND of a binary float takes a tie to the even neighbour, of a NUMBER away from zero:
// only a value known to be the former is rounded so, and to a whole number only (Oracle does
// not say how it rounds a binary float to places).
ExprPtr oracle_binary_float_round(ExprPtr node, ExprPtr& value, const Expression* digits, DialectType target) {
  if (!is_oracle_binary_float(value.get())) return node;
  if (literal_places(digits) != 0) {
    dialects::note_unsupported("Oracle's ROUND of a BINARY_DOUBLE to places");
    return node;
  }
  return target == DialectType::DuckDB ? functions::fn("ROUND_EVEN", std::move(value), make_number_literal(0))
                                       : rint(std::move(value));
}

}  // namespace

namespace {

constexpr std::int64_t kSignificantDigits = 38;

// TO_CHAR(x, kThirtyEightDigitsFormat)'s x; none for another value.
const Expression* thirty_eight_digits_text_operand(const Expression& text) {
  if (!is_function_named(text, "TO_CHAR")) return nullptr;
  const auto& args = text.as<Function>().args;
  if (args.size() != 2 || !args[0] || functions::plain_string_text(args[1].get()) != kThirtyEightDigitsFormat) return nullptr;
  return args[0].get();
}

// MySQL's ROUND(x, 38 - LENGTH(CAST(FLOOR(ABS(x)) AS CHAR)))'s x; none for another value.
const Expression* thirty_eight_places_round_operand(const Expression& round) {
  if (!is_function_named(round, "ROUND") || round.as<Function>().args.size() != 2) return nullptr;
  const auto& args = round.as<Function>().args;
  const Expression* places = args[1] ? without_parens(args[1].get()) : nullptr;
  if (!args[0] || !places || places->kind() != Kind::Sub || !places->as<BinaryOp>().left) return nullptr;
  const auto digits = functions::integer_value(places->as<BinaryOp>().left.get());
  const Expression* length = places->as<BinaryOp>().right.get();
  if (!digits || *digits != kSignificantDigits || !length || !is_function_named(*length, "LENGTH")) return nullptr;
  return args[0].get();
}

}  // namespace

const Expression* thirty_eight_digits_operand(const Expression& e) {
  const Expression* v = without_parens(&e);
  if (const Expression* rounded = thirty_eight_places_round_operand(*v)) return rounded;
  if (v->kind() != Kind::Cast || !v->as<Cast>().this_) return nullptr;
  const auto* decimal = std::get_if<DataType::Decimal>(&v->as<Cast>().to.v);
  if (!decimal || decimal->precision) return nullptr;
  return thirty_eight_digits_text_operand(*without_parens(v->as<Cast>().this_.get()));
}

ExprPtr rounded_at_thirty_eight_digits(ExprPtr x, DialectType target) {
  if (target == DialectType::PostgreSQL)
    return make_cast(functions::fn("TO_CHAR", std::move(x), make_string_literal(std::string(kThirtyEightDigitsFormat))),
                     DataType{DataType::Decimal{}});
  auto whole_digits = functions::fn(
      "LENGTH", make_cast(functions::fn("FLOOR", functions::fn("ABS", copy_node(*x))), DataType{DataType::Text{}}));
  auto places = make_binary(Kind::Sub, make_number_literal(kSignificantDigits), std::move(whole_digits));
  return functions::fn("ROUND", std::move(x), std::move(places));
}

std::optional<LiteralDigits> literal_product_digits(const Expression& e) {
  const Expression* v = without_parens(&e);
  if (v->kind() == Kind::Neg) v = without_parens(v->as<UnaryOp>().this_.get());
  if (v->kind() == Kind::Mul) {
    const auto& op = v->as<BinaryOp>();
    if (!op.left || !op.right) return std::nullopt;
    const auto left = with_stack_growth([&] { return literal_product_digits(*op.left); });
    const auto right = left ? with_stack_growth([&] { return literal_product_digits(*op.right); }) : std::nullopt;
    if (!right) return std::nullopt;
    return LiteralDigits{left->digits + right->digits, left->places + right->places};
  }
  // A literal cast to a DECIMAL that holds it (DuckDB's widened first factor) is that literal,
  // a product rounded at 38 significant digits has no more digits than it.
  if (const Expression* rounded = thirty_eight_digits_operand(*v))
    return with_stack_growth([&] { return literal_product_digits(*rounded); });
  if (v->kind() == Kind::Cast && v->as<Cast>().this_) {
    const auto* decimal = std::get_if<DataType::Decimal>(&v->as<Cast>().to.v);
    const auto literal =
        decimal ? with_stack_growth([&] { return literal_product_digits(*v->as<Cast>().this_); }) : std::nullopt;
    if (!literal || !decimal->precision || !decimal->scale) return std::nullopt;
    const auto places = static_cast<int>(*decimal->scale), whole = static_cast<int>(*decimal->precision) - places;
    return places >= literal->places && whole >= literal->digits - literal->places ? literal : std::nullopt;
  }
  // A power to a whole exponent is as its product, which it is written as where it fits.
  if (is_call_named_any(*v, {"POWER", "POW"}) && v->as<Function>().args.size() == 2) {
    const auto& args = v->as<Function>().args;
    constexpr std::int64_t kMostFactors = 64;
    const auto factors = args[1] && is_whole_number_literal(*args[1]) ? functions::integer_value(args[1].get()) : std::nullopt;
    if (!args[0] || !factors || *factors < 1 || *factors > kMostFactors) return std::nullopt;
    const auto base = with_stack_growth([&] { return literal_product_digits(*args[0]); });
    if (!base) return std::nullopt;
    const int times = static_cast<int>(*factors);
    return LiteralDigits{base->digits * times, base->places * times};
  }
  const auto text = number_literal_text(*v);
  if (!text || numeric_class_of(*v) != NumericClass::Decimal || text->find_first_of("eE") != std::string_view::npos)
    return std::nullopt;
  const std::size_t point = text->find('.');
  const auto digits = std::ranges::count_if(*text, [](char ch) { return ch >= '0' && ch <= '9'; });
  const auto places = point == std::string_view::npos ? 0 : text->size() - point - 1;
  return LiteralDigits{static_cast<int>(digits), static_cast<int>(places)};
}

namespace {

// The operand of a negation or ABS, of the value's magnitude; none for another value.
const Expression* unsigned_operand(const Expression& e) {
  if (e.kind() == Kind::Neg) return e.as<UnaryOp>().this_.get();
  return e.kind() == Kind::Abs ? e.as<UnaryFunc>().this_.get() : nullptr;
}

// The widest exact product a target's DECIMAL holds: MySQL's 65 digits with 30 places,
// DuckDB's 38 with up to 38 places, PostgreSQL's NUMERIC 131072 whole digits and 16383 places,
// whose digits no column's power can pass: there a column's power may have up to 64 factors,
// and a base may be the product (rounded or not) an inner power was written as.
struct ProductLimits {
  std::int64_t digits;
  std::int64_t places;
  std::int64_t column_factors = 3;
  bool products = false;
};
std::optional<ProductLimits> exact_product_limits(DialectType target) {
  switch (target) {
    case DialectType::MySQL: return ProductLimits{65, 30};
    case DialectType::DuckDB: return ProductLimits{38, 38};
    case DialectType::PostgreSQL: return ProductLimits{131072 + 16383, 16383, 64, true};
    default: return std::nullopt;
  }
}

// The exact DECIMAL 1 a written product starts with (widest_first_factor).
bool widened_one(const Expression& e) {
  return e.kind() == Kind::Cast && std::holds_alternative<DataType::Decimal>(e.as<Cast>().to.v) && e.as<Cast>().this_ &&
         is_whole_number_literal(*without_parens(e.as<Cast>().this_.get()));
}

// A base whose power the target multiplies exactly, `factors` times (see below): a product of
// literals to any whole exponent its DECIMAL holds, another only squared or cubed (negated or an
// ABS too), or to as many factors as the limits take.
bool exact_base(const Expression& e, std::int64_t factors, ProductLimits limits) {
  const Expression* v = without_parens(&e);
  if (const auto shape = literal_product_digits(*v))
    return shape->digits * factors <= limits.digits && shape->places * factors <= limits.places;
  if (factors > limits.column_factors) return false;
  if (const Expression* magnitude = unsigned_operand(*v))
    return with_stack_growth([&] { return exact_base(*magnitude, factors, limits); });
  if (v->kind() == Kind::Neg || v->kind() == Kind::Abs) return false;
  if (v->kind() == Kind::Column) return numeric_class_of(*v) == NumericClass::Unknown;
  if (v->kind() == Kind::Null || is_whole_number_literal(*v)) return true;
  if (limits.products) {
    if (const Expression* rounded = thirty_eight_digits_operand(*v))
      return with_stack_growth([&] { return exact_base(*rounded, factors, limits); });
    if (widened_one(*v)) return true;
    if (v->kind() == Kind::Mul) {
      const auto& op = v->as<BinaryOp>();
      return op.left && op.right && with_stack_growth([&] {
               return exact_base(*op.left, factors, limits) && exact_base(*op.right, factors, limits);
             });
    }
  }
  const std::vector<const Expression*> chosen = chosen_values(*v);
  return !chosen.empty() && std::ranges::all_of(chosen, [&](const Expression* value) {
    return with_stack_growth([&] { return exact_base(*value, factors, limits); });
  });
}

// The product copies its base once a factor: a power of a power of a power ... is kept to
// kMostWrittenNodes nodes, which the walk and the text of a nest of them could not bear.
constexpr std::size_t kMostWrittenNodes = 1024;
bool within_written_product(const Expression& base, std::int64_t factors) {
  if (literal_product_digits(base)) return true;
  std::size_t nodes = 0;
  traversal::PreOrderWalk walk(base);
  while (walk.next())
    if (++nodes * static_cast<std::size_t>(factors) > kMostWrittenNodes) return false;
  return true;
}

// The power's whole exponent of 2 or more and its base; none for another call.
std::optional<std::pair<std::int64_t, const Expression*>> whole_power(const Expression& power) {
  if (!is_call_named_any(power, {"POWER", "POW"})) return std::nullopt;
  const auto& args = power.as<Function>().args;
  if (args.size() != 2 || !args[0] || !args[1]) return std::nullopt;
  const auto exponent = is_whole_number_literal(*args[1]) ? functions::integer_value(args[1].get()) : std::nullopt;
  if (!exponent || *exponent < 2) return std::nullopt;
  return std::pair{*exponent, args[0].get()};
}

}  // namespace

bool oracle_power_past_written_product(const Expression& power, DialectType target) {
  const auto limits = exact_product_limits(target);
  const auto parts = limits ? whole_power(power) : std::nullopt;
  return parts && exact_base(*parts->second, parts->first, *limits) && !within_written_product(*parts->second, parts->first);
}

bool oracle_power_of_inner_product(const Expression& power, DialectType target) {
  auto limits = exact_product_limits(target);
  const auto parts = limits && !limits->products ? whole_power(power) : std::nullopt;
  if (!parts || exact_base(*parts->second, parts->first, *limits)) return false;
  limits->products = true;
  return exact_base(*parts->second, parts->first, *limits);
}

bool oracle_power_past_exact_product(const Expression& power, DialectType target) {
  const auto limits = exact_product_limits(target);
  const auto shape = limits && is_call_named_any(power, {"POWER", "POW"}) ? literal_product_digits(power) : std::nullopt;
  return shape && (shape->digits > limits->digits || shape->places > limits->places);
}

std::optional<int> oracle_power_as_exact_product(const Expression& power, DialectType target) {
  const auto limits = exact_product_limits(target);
  const auto parts = limits ? whole_power(power) : std::nullopt;
  if (!parts) return std::nullopt;
  const auto& [exponent, base_node] = *parts;
  const Expression& base = *base_node;
  // An integer's stays a double, which BIGINT's product could overflow (MySQL's CEIL and FLOOR
  // are BIGINTs too); a choice's conditions are written again with it.
  if (numeric_class_of(base) == NumericClass::Integer || numeric_class_of(base) == NumericClass::Float) return std::nullopt;
  // The rounding text of an inner power's product gives its value again.
  const auto draws_another = [](const Expression& e) {
    return may_draw_another_value(e) && !thirty_eight_digits_text_operand(e);
  };
  if (traversal::any_node(base, draws_another)) return std::nullopt;
  if (!exact_base(base, exponent, *limits) || !within_written_product(base, exponent)) return std::nullopt;
  return static_cast<int>(exponent);
}

namespace {

// MySQL's POWER, SQRT, EXP and logarithms give a double whatever their argument's type
// (PostgreSQL's a NUMERIC of a NUMERIC): such a call, ABS, SUM or AVG of one, or arithmetic
// with one. `oracle_powers`: Oracle's square or cube that MySQL multiplies exactly is none.
bool mysql_double_call(const Expression& e, bool oracle_powers = false) {
  const Expression* v = without_parens(&e);
  while (const Expression* argument = float_keeping_argument(*v)) v = without_parens(argument);
  static constexpr KindSet kArithmetic{Kind::Add, Kind::Sub, Kind::Mul, Kind::Div, Kind::Mod};
  if (kArithmetic.contains(v->kind())) {
    const auto& op = v->as<BinaryOp>();
    return with_stack_growth([&] {
      return (op.left && mysql_double_call(*op.left, oracle_powers)) ||
             (op.right && mysql_double_call(*op.right, oracle_powers));
    });
  }
  static constexpr KindSet kDoubles{Kind::Sqrt, Kind::Exp, Kind::Ln, Kind::Log};
  if (oracle_powers && oracle_power_as_exact_product(*v, DialectType::MySQL)) return false;
  return kDoubles.contains(v->kind()) || is_call_named_any(*v, {"POWER", "POW", "LOG10", "LOG2"});
}

// At most how many whole digits a value of literals has: a literal's own, a product's the sum
// of its factors', a sum's one more than its widest term's, a power's to a whole exponent that
// many times its base's; none where a column or another call may hold any.
std::optional<std::int64_t> whole_digits_at_most(const Expression& e) {
  const Expression* v = without_parens(&e);
  if (const Expression* magnitude = unsigned_operand(*v))
    return with_stack_growth([&] { return whole_digits_at_most(*magnitude); });
  if (v->kind() == Kind::Neg || v->kind() == Kind::Abs) return std::nullopt;
  if (const auto shape = literal_product_digits(*v)) return std::max(1, shape->digits - shape->places);
  const bool sum = v->kind() == Kind::Add || v->kind() == Kind::Sub;
  if (sum || v->kind() == Kind::Mul) {
    const auto& op = v->as<BinaryOp>();
    if (!op.left || !op.right) return std::nullopt;
    const auto left = with_stack_growth([&] { return whole_digits_at_most(*op.left); });
    const auto right = left ? with_stack_growth([&] { return whole_digits_at_most(*op.right); }) : std::nullopt;
    if (!right) return std::nullopt;
    return sum ? std::max(*left, *right) + 1 : *left + *right;
  }
  if (!is_call_named_any(*v, {"POWER", "POW"}) || v->as<Function>().args.size() != 2) return std::nullopt;
  const auto& args = v->as<Function>().args;
  const auto exponent = args[1] ? functions::integer_value(args[1].get()) : std::nullopt;
  if (!args[0] || !exponent || *exponent < 0 || *exponent > 1000) return std::nullopt;
  const auto base = with_stack_growth([&] { return whole_digits_at_most(*args[0]); });
  return base ? std::optional<std::int64_t>(*base * std::max<std::int64_t>(*exponent, 1)) : std::nullopt;
}

// An Oracle NUMBER that MySQL computes as a double, whose ROUND takes a tie to the even
// neighbour: a power, root, exponential or logarithm (mysql_double_call), a MONTHS_BETWEEN, a
// day count of DATE - DATE (or its form by then, a quotient by 86400E0), a variance or deviation,
// or a choice or sum among them (LEAST(n, MONTHS_BETWEEN(d, e))).
bool oracle_number_as_mysql_double(const Expression& value) {
  if (is_oracle_binary_float(&value)) return false;
  static constexpr KindSet kDoubles{Kind::MonthsBetween, Kind::Variance,   Kind::VarSamp,   Kind::VarPop,
                                    Kind::Stddev,        Kind::StddevSamp, Kind::StddevPop};
  return traversal::any_node(value, [](const Expression& e) {
    if (mysql_double_call(e, true) || kDoubles.contains(e.kind())) return true;
    if (e.kind() == Kind::Div && e.as<BinaryOp>().right && is_exponent_literal(*without_parens(e.as<BinaryOp>().right.get())))
      return true;
    if (e.kind() != Kind::Sub) return false;
    const auto& op = e.as<BinaryOp>();
    const auto dated = [](const ExprPtr& x) { return x && temporal_class_of(*x) != TemporalClass::Unknown; };
    return dated(op.left) && dated(op.right);
  });
}

}  // namespace

namespace {

// The terms of a sum or difference, through parentheses and signs (a few levels down).
void additive_terms(const Expression* e, std::vector<const Expression*>& terms, int levels) {
  e = e ? without_parens(e) : nullptr;
  if (e && e->kind() == Kind::Neg) e = without_parens(e->as<UnaryOp>().this_.get());
  if (!e) return;
  if (levels == 0 || (e->kind() != Kind::Add && e->kind() != Kind::Sub)) {
    terms.push_back(e);
    return;
  }
  additive_terms(e->as<BinaryOp>().left.get(), terms, levels - 1);
  additive_terms(e->as<BinaryOp>().right.get(), terms, levels - 1);
}

}  // namespace

void note_oracle_quotient_cancelled(const Expression& sum, DialectType source, DialectType target) {
  if (source != DialectType::Oracle || (target != DialectType::DuckDB && target != DialectType::SQLite)) return;
  std::vector<const Expression*> terms;
  additive_terms(&sum, terms, 16);
  const auto quotient = [](const Expression* e) {
    if (e->kind() != Kind::Div) return false;
    const auto& op = e->as<BinaryOp>();
    return !is_oracle_binary_float(op.left.get()) && !is_oracle_binary_float(op.right.get());
  };
  // A literal of nine whole digits or fewer moves a double by less than its millionth.
  const auto may_be_large = [](const Expression* e) {
    const auto text = number_literal_text(*e);
    if (text && text->find_first_of("eE") == std::string_view::npos) return std::min(text->find('.'), text->size()) > 9;
    const auto digits = whole_digits_at_most(*e);
    return !digits || *digits > 9;
  };
  const auto large = std::ranges::count_if(terms, [&](const Expression* e) { return !quotient(e) && may_be_large(e); });
  if (large < 2 || !std::ranges::any_of(terms, quotient)) return;
  dialects::note_unsupported(std::string("Oracle's exact quotient in a sum beside values that may be much larger, which ") +
                             (target == DialectType::DuckDB ? "DuckDB" : "SQLite") + " divides as doubles,");
}

namespace {

// 1 / n as a decimal literal's text where n, a whole number literal's, has no prime factors but
// 2 and 5 (1/8 is 0.125), or but 2 where `twos_only` (1/8 is a double too); none otherwise.
// n = 2^a 5^b makes 1/n = 2^(k-a) 5^(k-b) / 10^k.
std::optional<std::string> exact_reciprocal(std::string_view digits, bool twos_only) {
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size() || n < 2) return std::nullopt;
  int twos = 0, fives = 0;
  for (; n % 2 == 0; n /= 2) ++twos;
  for (; n % 5 == 0; n /= 5) ++fives;
  constexpr int kMostPlaces = 18;  // the reciprocal's digits stay within 64 bits
  if (n != 1 || twos > kMostPlaces || fives > kMostPlaces || (twos_only && fives > 0)) return std::nullopt;
  const int places = std::max(twos, fives);
  std::uint64_t m = 1;
  for (int i = twos; i < places; ++i) m *= 2;
  for (int i = fives; i < places; ++i) m *= 5;
  const std::string shown = std::to_string(m);
  return "0." + std::string(static_cast<std::size_t>(places) - shown.size(), '0') + shown;
}

// A quotient by such a literal (or its negation) as the product by its reciprocal, which DuckDB
// multiplies as decimals; none for any other value. A dividend whose type does not show (a
// column: Oracle's NUMBER or BINARY_DOUBLE) takes only a power of two's: 1/5 is no double,
// and a double times 0.2 may be a last place off the double's quotient by 5.
ExprPtr quotient_as_exact_product(ExprPtr& value) {
  // The parentheses around the quotient go with it: the product stands in their place.
  Expression* q = value.get();
  while (q->kind() == Kind::Paren) q = q->as<Paren>().this_.get();
  if (q->kind() != Kind::Div || !is_exact(*q->as<BinaryOp>().right)) return nullptr;
  auto& op = q->as<BinaryOp>();
  const NumericClass dividend = numeric_class_of(*op.left);
  if (dividend == NumericClass::Float) return nullptr;
  const bool negative = op.right->kind() == Kind::Neg;
  const Expression* divisor = negative ? without_parens(op.right->as<UnaryOp>().this_.get()) : op.right.get();
  const auto digits = divisor && is_whole_number_literal(*divisor) ? number_literal_text(*divisor) : std::nullopt;
  const auto reciprocal = digits ? exact_reciprocal(*digits, dividend == NumericClass::Unknown) : std::nullopt;
  if (!reciprocal) return nullptr;
  ExprPtr factor = make_number_text(*reciprocal);
  if (negative) {
    UnaryOp neg;
    neg.this_ = std::move(factor);
    factor = make_node(Kind::Neg, std::move(neg));
  }
  return make_binary(Kind::Mul, std::move(op.left), std::move(factor));
}

}  // namespace

namespace {

// The value a ROUND, FLOOR, CEIL or TRUNC takes, or a cast to an exact number converts, the
// places of its result (where they show) and whether it rounds there (its tie lies a place
// further) or is `directed` (FLOOR and CEIL to no places, whose result each whole number decides).
struct CutValue {
  ExprPtr* value = nullptr;
  std::optional<std::int64_t> places;
  bool rounds = false;
  bool directed = false;
};

// The places a cast to an exact number rounds to: none for a NUMBER or NUMERIC of any.
std::optional<std::int64_t> cast_places(const DataType& type) {
  if (numeric_class_of_type(type) == NumericClass::Integer) return 0;
  const auto bounded = [](const auto& t) -> std::optional<std::int64_t> {
    if (!t.precision && !t.scale) return std::nullopt;
    return t.scale.value_or(0);
  };
  if (const auto* decimal = std::get_if<DT::Decimal>(&type.v)) return bounded(*decimal);
  const auto* oracle = std::get_if<DT::Oracle>(&type.v);
  const auto* number = oracle ? std::get_if<OracleDataType::Number>(&oracle->oracle_type.v) : nullptr;
  return number ? bounded(*number) : std::nullopt;
}

CutValue rounded_or_cut(ExprPtr& node) {
  if (auto [value, digits] = round_parts(node); value) return {value, literal_places(digits), true};
  Expression& e = *node;
  if (is_function_named_any(e, {"FLOOR", "CEIL", "CEILING"}) && !e.as<Function>().args.empty())
    return {&e.as<Function>().args.front(), 0, false, e.as<Function>().args.size() == 1};
  if (is_function_named(e, "TRUNC") && !e.as<Function>().args.empty()) {
    auto& args = e.as<Function>().args;
    return {&args.front(), args.size() <= 2 ? literal_places(args.size() == 2 ? args[1].get() : nullptr) : std::nullopt};
  }
  switch (e.kind()) {
    case Kind::Cast: {
      const NumericClass to = numeric_class_of_type(e.as<Cast>().to);
      if (to != NumericClass::Decimal && to != NumericClass::Integer) return {};
      return {&e.as<Cast>().this_, cast_places(e.as<Cast>().to), true};
    }
    case Kind::Floor: return {&e.as<FloorFunc>().this_, 0, false, !e.as<FloorFunc>().scale};
    case Kind::Ceil: return {&e.as<CeilFunc>().this_, 0, false, !e.as<CeilFunc>().decimals};
    case Kind::TruncFunc: return {&e.as<TruncateFunc>().this_, literal_places(e.as<TruncateFunc>().decimals.get())};
    default: return {};
  }
}

// PostgreSQL's and Redshift's quotient of integers cuts: of theirs only a decimal's is exact.
bool of_exact_quotient(const Expression& value, DialectType source) {
  const Expression* q = without_parens(&value);
  if (q->kind() != Kind::Div || !q->as<BinaryOp>().left || !q->as<BinaryOp>().right) return false;
  const auto& op = q->as<BinaryOp>();
  if (source == DialectType::Oracle) return true;
  return numeric_class_of(*op.left) == NumericClass::Decimal || numeric_class_of(*op.right) == NumericClass::Decimal;
}

// A quotient by an integer decides a rounding or cut to a whole number where it is a whole number
// or a half, whose dividend (of any type) DuckDB's double holds exactly, and so the quotient.
bool decided_where_doubles_are_exact(const Expression& value, const CutValue& cut) {
  return cut.places == 0 && numeric_class_of(*without_parens(&value)->as<BinaryOp>().right) == NumericClass::Integer;
}

// Otherwise, a cut or rounding to places or by a divisor that may have a fraction is decided where
// the operands' doubles may be inexact (TRUNC(n / 3, 1) of 0.3 is 0.1 in Oracle, 0.0 in DuckDB).
void note_oracle_quotient_cut(const Expression& value) {
  const auto& op = without_parens(&value)->as<BinaryOp>();
  if (numeric_class_of(*op.left) == NumericClass::Float || numeric_class_of(*op.right) == NumericClass::Float) return;
  dialects::note_unsupported("Oracle's exact quotient rounded or cut to places or by a divisor that may have a "
                             "fraction, of operands whose types do not show or pass DuckDB's integer division, which "
                             "DuckDB divides as doubles,");
}

}  // namespace

bool exact_quotient_rounded_in_duckdb(ExprPtr& node, DialectType source) {
  const CutValue cut = rounded_or_cut(node);
  if (!cut.value || !*cut.value || !of_exact_quotient(**cut.value, source)) return false;
  constexpr std::int64_t kMostPlaces = 38;
  const std::int64_t decided = cut.places.value_or(kMostPlaces) + (cut.rounds ? 1 : 0);
  // Redshift's quotient of decimals keeps four places at least (more of a wider divisor), which it
  // does not say it cuts or rounds: a result decided within them is the exact quotient's.
  constexpr std::int64_t kRedshiftPlaces = 4;
  if (source == DialectType::Redshift && decided > kRedshiftPlaces) return false;
  if (ExprPtr product = quotient_as_exact_product(*cut.value)) {
    *cut.value = std::move(product);
    return false;
  }
  if (decided_where_doubles_are_exact(**cut.value, cut)) return false;
  const auto places = static_cast<std::uint32_t>(std::clamp<std::int64_t>(decided, 0, kMostPlaces));
  if ((cut.places || cut.directed) && quotient_cut_exactly_in_duckdb(*cut.value, places, cut.directed)) return false;
  if (source == DialectType::Oracle) note_oracle_quotient_cut(**cut.value);
  return false;
}

namespace {

void oracle_assigned_quotient(ExprPtr& value, DialectType source, DialectType target) {
  if (!value) return;
  if (target == DialectType::DuckDB)
    if (ExprPtr product = quotient_as_exact_product(value)) {
      value = std::move(product);
      return;
    }
  note_oracle_quotient_as_double(*value, source, target);
}

bool is_word(const ExprPtr& e, std::string_view word) {
  return e && e->kind() == Kind::Var && ascii_iequals(e->as<Var>().this_, word);
}

}  // namespace

namespace {

void oracle_updated_quotients(Update& update, DialectType source, DialectType target) {
  for (auto& [column, value] : update.set) oracle_assigned_quotient(value, source, target);
}

void oracle_merged_quotients(Merge& merge, DialectType source, DialectType target) {
  if (!merge.whens || merge.whens->kind() != Kind::Whens) return;
  for (ExprPtr& when : merge.whens->as<Whens>().expressions) {
    if (!when || when->kind() != Kind::When) continue;
    ExprPtr& then = when->as<When>().then;
    if (!then || then->kind() != Kind::Tuple) continue;
    // UPDATE and the tuple of its assignments, or INSERT, its columns and the tuple of its values.
    auto& parts = then->as<Tuple>().expressions;
    if (parts.size() < 2 || !parts.back() || parts.back()->kind() != Kind::Tuple) continue;
    const bool update = is_word(parts[0], "UPDATE");
    if (!update && !is_word(parts[0], "INSERT")) continue;
    for (ExprPtr& value : parts.back()->as<Tuple>().expressions) {
      if (!update) oracle_assigned_quotient(value, source, target);
      else if (value && value->kind() == Kind::Eq) oracle_assigned_quotient(value->as<BinaryOp>().right, source, target);
    }
  }
}

// The values a query gives an INSERT: its select list's, of each branch of a set operation.
void selected_quotients(ExprPtr& query, DialectType source, DialectType target) {
  if (!query) return;
  switch (query->kind()) {
    case Kind::Paren: return selected_quotients(query->as<Paren>().this_, source, target);
    case Kind::Subquery: return selected_quotients(query->as<Subquery>().this_, source, target);
    case Kind::Union:
      selected_quotients(query->as<Union>().left, source, target);
      return selected_quotients(query->as<Union>().right, source, target);
    case Kind::Select:
      for (ExprPtr& value : query->as<Select>().expressions)
        oracle_assigned_quotient(value && value->kind() == Kind::Alias ? value->as<Alias>().this_ : value, source, target);
      return;
    default: return;
  }
}

void oracle_inserted_quotients(Insert& insert, DialectType source, DialectType target) {
  for (auto& row : insert.values)
    for (ExprPtr& value : row) oracle_assigned_quotient(value, source, target);
  selected_quotients(insert.query, source, target);
}

}  // namespace

void oracle_assigned_quotients(Expression& statement, DialectType source, DialectType target) {
  switch (statement.kind()) {
    case Kind::Update: oracle_updated_quotients(statement.as<Update>(), source, target); break;
    case Kind::Merge: oracle_merged_quotients(statement.as<Merge>(), source, target); break;
    case Kind::Insert: oracle_inserted_quotients(statement.as<Insert>(), source, target); break;
    default: break;
  }
}

ExprPtr float_round_half_even(ExprPtr node, DialectType source, DialectType target) {
  constexpr std::int64_t kMaxPlaces = 15;  // a double holds no more digits
  auto [value, digits] = round_parts(node);
  if (source == DialectType::Oracle && value && *value && kMySqlFamily.contains(target)) {
    // A power past MySQL's DECIMAL is noted as such where it is read.
    if (!oracle_number_as_mysql_double(**value) || oracle_power_past_exact_product(**value, target)) return node;
    // The cast takes a tie away from zero but holds 35 whole digits, past which it clips (and
    // MySQL's double keeps 17 of Oracle's exact digits): a value that may pass them is noted.
    constexpr std::int64_t kMysqlWholeDigits = 65 - 30;
    if (const auto whole = whole_digits_at_most(**value); whole && *whole > kMysqlWholeDigits) {
      dialects::note_unsupported("Oracle's exact power of more whole digits than MySQL's DECIMAL holds");
      return node;
    }
    *value = make_cast(std::move(*value), DataType{DT::Decimal{65, 30}});
    return node;
  }
  if (source == DialectType::Oracle && value && *value) note_oracle_quotient_as_double(**value, source, target);
  if (source == DialectType::Oracle)
    return value && *value ? oracle_binary_float_round(std::move(node), *value, digits, target) : std::move(node);
  // PostgreSQL has no ROUND of a float to places: a ROUND with places rounds a NUMERIC.
  const bool mysql = source != DialectType::PostgreSQL;
  const bool postgres_target = mysql_round_on_postgres(source, target);
  if (!value || !*value || (!mysql && digits)) return node;
  // A value of unknown type is left to the target's ROUND, noted: as an integer or a decimal
  // it rounds alike, as a float its tie goes to the even neighbour, which only the type tells.
  // PostgreSQL's ROUND to places takes only a NUMERIC, but its ROUND(x) takes a double as well.
  // There MySQL's ROUND(x) of either rounds alike, and its ROUND(x, d) of a double is refused
  // when run: neither gives another value, so neither is noted.
  if (!holds_source_float(value->get(), mysql) && !(mysql && mysql_double_call(**value)) &&
      !(source == DialectType::ClickHouse && clickhouse_float(**value))) {
    // MySQL's quotient of exact numbers is exact, but written as a double's on PostgreSQL,
    // whose ROUND(x) would take its tie to the even neighbour.
    if (postgres_target && !digits && is_exact_quotient(**value)) *value = make_cast(std::move(*value), DataType{DT::Decimal{}});
    if (!postgres_target && numeric_class_of(**value) == NumericClass::Unknown)
      dialects::note_unsupported(source == DialectType::ClickHouse
                                     ? "ClickHouse's round of a value that may be a float, whose tie it takes to the even neighbour,"
                                 : mysql ? "MySQL ROUND of a value that may be a float, whose tie it takes to the even neighbour,"
                                         : "PostgreSQL ROUND of a value that may be a double, whose tie it takes to the even neighbour,");
    return node;
  }
  // Into SQLite the rule for places writes ClickHouse's steps of the doubles it knows, exact at
  // every tie (SQLite's ROUND(0.49999999999999994) is 1).
  if (source == DialectType::ClickHouse && target == DialectType::SQLite &&
      (holds_source_float(value->get(), true) || clickhouse_float(**value)))
    return node;
  const auto places = literal_places(digits);
  if (!places || *places > kMaxPlaces || *places < -kMaxPlaces) {
    dialects::note_unsupported("MySQL ROUND of a float to places that are no whole number literal within 15");
    return node;
  }
  if (postgres_target)
    return *places == 0 ? whole_double(std::move(*value)) : numeric_round_half_even(std::move(*value), *places);
  const auto even = [&](ExprPtr x) {
    return target == DialectType::DuckDB ? functions::fn("ROUND_EVEN", std::move(x), make_number_literal(0))
                                         : rint(std::move(x));
  };
  if (*places == 0) return even(std::move(*value));
  std::int64_t scale = 1;
  for (std::int64_t i = 0; i < (*places < 0 ? -*places : *places); ++i) scale *= 10;
  // x * 10^d to a whole number, then back: MySQL's steps, each a double's operation.
  const Kind there = *places > 0 ? Kind::Mul : Kind::Div;
  const Kind back = *places > 0 ? Kind::Div : Kind::Mul;
  ExprPtr scaled = make_binary(there, std::move(*value), make_number_text(std::to_string(scale)));
  return make_binary(back, even(std::move(scaled)), make_number_text(std::to_string(scale)));
}

ExprPtr integer_cut_toward_zero(ExprPtr x, DialectType target) {
  const FractionCut cut = fraction_cut(target);
  if (cut == FractionCut::Unknown) return nullptr;
  if (cut != FractionCut::Truncates) x = truncation_in(cut, std::move(x));
  return make_cast(std::move(x), DataType{DT::BigInt{}});
}

bool is_fraction_cast_across_rounding(const Cast& cast, DialectType source, DialectType target, bool lenient) {
  if (float_ties_cut_as_numeric(cast, source, target) || float_cut_as_exact(cast, source, target) ||
      exact_cut_as_float(cast, source, target) || float_tie_of_unknown_type(cast, source, target))
    return true;
  const FractionCut from = fraction_cut(source);
  const FractionCut to = fraction_cut(target);
  if (from == FractionCut::Unknown || to == FractionCut::Unknown) return false;
  if ((from == FractionCut::Truncates) == (to == FractionCut::Truncates)) return false;
  if (!is_integer_type(cast.to)) return false;
  const Expression* operand = without_parens(cast.this_.get());
  if (!may_hold_fraction(operand)) return false;
  // A cast that gives NULL for what it cannot convert is rounded only where its value is known
  // to be a number: ROUND would read a text as one ('2.7' is NULL to BigQuery's SAFE_CAST). A
  // plain cast refuses such a text in the rounding dialects, so only numbers reach it.
  return from == FractionCut::Truncates || !lenient || holds_fraction_type(*operand);
}

namespace {

// How a dialect's cast of a text to an integer type reads a fraction: DuckDB, Snowflake and
// Oracle round the number the text spells ('3.9' is 4), SQLite and the MySQL family take its
// leading digits (3, and 1 of '1e3'), Hive and Spark cut a decimal number toward zero (3, and
// NULL for any text that is none), the others refuse a text that spells no integer.
enum class TextCut : std::uint8_t { Unknown, Rounds, LeadingDigits, Truncates, Refuses };

constexpr auto kTextCuts = [] {
  using D = DialectType;
  std::array<TextCut, kDialectCount> cuts{};
  for (D d : {D::DuckDB, D::Snowflake, D::Oracle}) cuts[static_cast<std::size_t>(d)] = TextCut::Rounds;
  for (D d : {D::SQLite, D::MySQL, D::SingleStore, D::TiDB}) cuts[static_cast<std::size_t>(d)] = TextCut::LeadingDigits;
  for (D d : {D::Hive, D::Spark}) cuts[static_cast<std::size_t>(d)] = TextCut::Truncates;
  for (D d : {D::PostgreSQL, D::CockroachDB, D::Redshift, D::Materialize, D::RisingWave, D::BigQuery, D::Trino,
              D::Presto, D::Athena, D::TSQL, D::Fabric, D::ClickHouse})
    cuts[static_cast<std::size_t>(d)] = TextCut::Refuses;
  return cuts;
}();

// Leading digits and a cut toward zero read the fraction of a number's text alike.
TextCut text_cut(DialectType d) {
  const TextCut cut = kTextCuts[static_cast<std::size_t>(d)];
  return cut == TextCut::Truncates ? TextCut::LeadingDigits : cut;
}

bool reads_fraction(TextCut cut) { return cut == TextCut::Rounds || cut == TextCut::LeadingDigits; }

// A text, or a value chosen among values one of which is a text (COALESCE('abc', s), MAX(x)
// over a window of texts): PostgreSQL and DuckDB type such a choice as the text, or refuse it.
bool chooses_text(const Expression& e) {
  if (is_text_operand(e)) return true;
  const std::vector<const Expression*> chosen = chosen_values(e);
  return std::ranges::any_of(chosen, [](const Expression* value) {
    return with_stack_growth([&] { return chooses_text(*without_parens(value)); });
  });
}

// A value whose type only a schema or the call's definition tells: a column, a parameter, a
// query's value, a call of no known kind, or a conditional or MIN or MAX of such values and
// texts (as a join of texts guarded against NULL parts is). ROUND gives a number of any value.
bool may_be_text(const Expression& e) {
  constexpr KindSet kUntyped{Kind::Column, Kind::Parameter, Kind::Placeholder, Kind::Subquery, Kind::Function};
  // The values of nested conditionals are walked with a list of their own, not the native stack.
  std::vector<const Expression*> results{&e};
  while (!results.empty()) {
    const Expression* x = without_parens(results.back());
    results.pop_back();
    if (std::vector<const Expression*> chosen = chosen_values(*x); !chosen.empty()) {
      results.insert(results.end(), chosen.begin(), chosen.end());
      continue;
    }
    const bool untyped = kUntyped.contains(x->kind()) && !inferred_type_of(*x) && !is_function_named(*x, "ROUND");
    const bool text = x->kind() == Kind::Null ? x != &e : is_text_operand(*x) || untyped;
    if (!text) return false;
  }
  return true;
}

// Blanks, a sign and digits, with `point` a point and more digits after them: what every
// engine's number type reads alike.
bool spells_number(std::string_view text, bool point) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  const std::size_t dot = point ? text.find('.') : std::string_view::npos;
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  auto digits = [](std::string_view d) { return std::ranges::all_of(d, [](char c) { return c >= '0' && c <= '9'; }); };
  return !(whole.empty() && fraction.empty()) && digits(whole) && digits(fraction);
}

// The places after the point of the decimal type a text is read as where the target's has a
// bound: nineteen keep every 64-bit integer beside them in 38 digits.
constexpr std::size_t kTextScale = 19;
// SQLite reads a text with a point as a double: fifteen digits are read back exactly.
constexpr std::size_t kSqliteDigits = 15;

// Targets whose NUMERIC holds any text's digits, so that reading it rounds nothing.
constexpr DialectSet kExactNumeric{DialectType::PostgreSQL, DialectType::CockroachDB, DialectType::Materialize,
                                   DialectType::RisingWave};

// Whether the target's decimal reading of a number's text keeps every digit that the source's
// cut looks at: a text rounded once to the type's places and again to an integer may land
// otherwise ('2.4999999995' at nine places is 2.5, then 3).
bool number_text_carried(std::string_view text, DialectType target) {
  if (kExactNumeric.contains(target)) return true;
  const std::size_t dot = text.find('.');
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (target != DialectType::SQLite) return static_cast<std::size_t>(std::ranges::count_if(fraction, digit)) <= kTextScale;
  const std::size_t first = text.find_first_of("123456789");
  if (first == std::string_view::npos) return true;
  return static_cast<std::size_t>(std::ranges::count_if(text.substr(first), digit)) <= kSqliteDigits;
}

// Read: the text read as a number and cut as the source cuts it; ReadNoted: so, with a note,
// for the texts of a value not known that the target reads otherwise; Note: a note alone;
// Leading: the literal's leading digits written as the number they are.
// Spelled: the source's reading of the text written out by the target's pattern calls.
// Digits: a text's leading digits taken by the target's pattern calls; ByType: those of a
// value of unknown type that the target tells is a text, a number cut as the source cuts it.
// Null: a literal the source's lenient cast gives NULL for, written as the NULL it is.
// Rounded: a literal a rounding source's lenient cast reads, written as the integer it gives.
// Whole: a whole number's text between blanks that the Hive family reads, written as its integer.
// Plain: a text DuckDB reads as a number that the source's lenient cast gives NULL for (an
// underscore between digits, a hexadecimal prefix) is NULL, others are cast as they are.
enum class TextStep : std::uint8_t { None, Read, ReadNoted, Note, Leading, Spelled, Digits, ByType, Null, Zero, Rounded, Whole, Plain };

// Targets whose pattern calls take a text's leading digits as SQLite's and MySQL's casts do;
// each tells a value's type where it runs (type_test_of).
constexpr DialectSet kLeadingDigitsByPattern{DialectType::DuckDB, DialectType::PostgreSQL};

// The number SQLite's and MySQL's cast reads from a text that spells none: the digits after
// blanks and a sign (0 without any), where no point or exponent follows them, which the two
// may read apart, and where they fit in 64 bits.
std::optional<std::int64_t> leading_integer(std::string_view text) {
  constexpr std::size_t kMaxDigits = 18;
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  const bool negative = text[i] == '-';
  if (text[i] == '+' || text[i] == '-') ++i;
  const std::size_t first = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i - first > kMaxDigits || (i < text.size() && (text[i] == '.' || text[i] == 'e' || text[i] == 'E')))
    return std::nullopt;
  std::int64_t value = 0;
  std::from_chars(text.data() + first, text.data() + i, value);
  return negative ? -value : value;
}

// Whether one dialect reads a text that spells no number as NULL (Spark, Hive) and the other
// as its leading digits (0 for 'abc'), with no error on either side.
bool garbage_read_apart(DialectType source, DialectType target) {
  const TextCut from = kTextCuts[static_cast<std::size_t>(source)];
  const TextCut to = kTextCuts[static_cast<std::size_t>(target)];
  return (from == TextCut::Truncates && to == TextCut::LeadingDigits) ||
         (from == TextCut::LeadingDigits && to == TextCut::Truncates);
}

// Targets that read a text Spark and Hive cut toward zero otherwise, with no error: Snowflake's
// and Oracle's TRUNC read '1e3' as 1000 (NULL at the source), and so may Redshift's, which
// converts a character value to a number where one is asked for; ClickHouse's
// accurateCastOrNull and BigQuery's SAFE_CAST give NULL for '3.9' (3 at the source).
constexpr DialectSet kReadHiveTextApart{DialectType::ClickHouse, DialectType::BigQuery, DialectType::Snowflake,
                                        DialectType::Oracle, DialectType::Redshift};

bool hive_text_read_apart(DialectType source, DialectType target) {
  return kTextCuts[static_cast<std::size_t>(source)] == TextCut::Truncates && kReadHiveTextApart.contains(target);
}

// BigQuery's, DuckDB's and the Trino family's pattern calls spell Spark's and Hive's reading of
// a text out; a value of unknown type stays noted, as the pattern calls take no number.
constexpr DialectSet kSpellHiveText{DialectType::BigQuery, DialectType::DuckDB, DialectType::Trino, DialectType::Presto,
                                    DialectType::Athena};

bool hive_text_spelled(DialectType source, DialectType target) {
  return kTextCuts[static_cast<std::size_t>(source)] == TextCut::Truncates && kSpellHiveText.contains(target);
}

// The text the pattern's group takes: a text that matches not is NULL to BigQuery's and the
// Trino family's REGEXP_EXTRACT, '' to DuckDB's (which no match of the group is), and the group
// is named by its number in both.
ExprPtr hive_number_text(ExprPtr text, DialectType target) {
  ExprPtr pattern = make_string_literal(R"(^[\x00-\x20\x7f]*([+-]?(?:[0-9]+\.?|\.)[0-9]*)[\x00-\x20\x7f]*$)");
  if (target == DialectType::BigQuery) return functions::fn("REGEXP_EXTRACT", std::move(text), std::move(pattern));
  ExprPtr group = functions::fn("REGEXP_EXTRACT", std::move(text), std::move(pattern), make_number_literal(1));
  if (target != DialectType::DuckDB) return group;
  return functions::fn("NULLIF", std::move(group), make_string_literal(""));
}

// Spark and Hive read blanks and control characters around a sign, digits, a point and more
// digits (one side of the point may be bare: '5.', '.5', '.' is 0) and cut the number toward
// zero, NULL for any other text or past the type's range. The pattern takes that text (NULL
// for any other), a bare point's whole part is 0 ('-.5' is 0), the fraction is cut off, and the
// target's lenient cast reads the digits left, NULL past the type's range. No replacement names
// a group, as the Trino family writes that otherwise.
ExprPtr hive_integer_text_spelled(ExprPtr node, DialectType target) {
  auto& cast = node->as<Cast>();
  // BigQuery's one integer type is 64 bits wide.
  if (target == DialectType::BigQuery && !std::holds_alternative<DT::BigInt>(cast.to.v))
    dialects::note_unsupported("a cast of a text to an integer narrower than 64 bits, which the source gives NULL past its range,");
  ExprPtr text = hive_number_text(std::move(cast.this_), target);
  text = functions::fn("REGEXP_REPLACE", std::move(text), make_string_literal(R"(^[+-]?\.)"), make_string_literal("0."));
  text = functions::fn("REGEXP_REPLACE", std::move(text), make_string_literal(R"(\.[0-9]*$)"), make_string_literal(""));
  cast.this_ = std::move(text);
  return make_node(target == DialectType::BigQuery ? Kind::SafeCast : Kind::TryCast, std::move(cast));
}

// A number with a point or an exponent, which a dialect that reads only integers refuses.
bool spells_fraction_or_exponent(std::string_view text) {
  const std::size_t e = text.find_first_of("eE");
  if (e == std::string_view::npos) return spells_number(text, true) && !spells_number(text, false);
  const std::string_view exponent = text.substr(e + 1);
  return spells_number(text.substr(0, e), true) && spells_number(exponent, false);
}

// The step of a lenient cast (TRY_CAST, SAFE_CAST) of a source that reads only a text that
// spells an integer, NULL for any other, on a target whose cast reads a fraction's text ('3.5'
// is 4 or 3 there): a literal it refuses is the NULL it gives, any other text is noted.
// T-SQL reads a text of blanks alone ('') as the integer 0.
bool blank_text(std::string_view text) { return text.find_first_not_of(" \t\n\r") == std::string_view::npos; }

TextStep integer_text_step(const Expression& operand, DialectType source) {
  if (is_text_operand(operand)) {
    const auto literal = transpile::string_literal_text(operand);
    if (!literal) return TextStep::Note;
    if (kTsqlFamily.contains(source) && blank_text(*literal)) return TextStep::Zero;
    return spells_fraction_or_exponent(*literal) ? TextStep::Null : TextStep::None;
  }
  return may_be_text(operand) ? TextStep::Note : TextStep::None;
}

// Targets whose TRUNC (TRUNCATE) takes no text: a lenient cast of a value that may be one is
// read as a number before it is cut.
constexpr DialectSet kTruncTakesNoText{DialectType::DuckDB, DialectType::Trino, DialectType::Presto, DialectType::Athena};

bool text_read_as_decimal(const Cast& cast, DialectType source, DialectType target, bool lenient) {
  const Expression* operand = without_parens(cast.this_.get());
  return lenient && kTruncTakesNoText.contains(target) && operand && !holds_fraction_type(*operand) &&
         !is_text_operand(*operand) && may_be_text(*operand) && fraction_cut(source) == FractionCut::Truncates &&
         is_fraction_cast_across_rounding(cast, source, target, lenient);
}

// A decimal's text rounded half away from zero (or a whole number's text) to an integer within
// the type's 32 or 64 bits, as its text ('-2.5' is '-3').
std::optional<std::string> integer_text_of(std::string_view text, const DataType& to, bool rounds) {
  const int bits = std::holds_alternative<DT::Int>(to.v) ? 32 : std::holds_alternative<DT::BigInt>(to.v) ? 64 : 0;
  const auto value = bits ? integer_text_within(text, bits, rounds) : std::nullopt;
  return value ? std::optional{std::to_string(*value)} : std::nullopt;
}
std::optional<std::string> rounded_integer_text(std::string_view text, const DataType& to) {
  return integer_text_of(text, to, true);
}

// The Hive family reads a text between blanks and control characters, which it trims.
std::string_view hive_trimmed(std::string_view text) {
  const auto kept = [](char c) { return static_cast<unsigned char>(c) > 0x20 && c != 0x7f; };
  while (!text.empty() && !kept(text.front())) text.remove_prefix(1);
  while (!text.empty() && !kept(text.back())) text.remove_suffix(1);
  return text;
}
std::optional<std::string> hive_whole_text(std::string_view text, const DataType& to) {
  return integer_text_of(hive_trimmed(text), to, false);
}

// A lenient cast of a literal text to an integer where the source's reading of it is certain:
// NULL for a text without a digit ('x'), and for a fraction's or an exponent's where the source
// reads only an integer's (Trino's '1.5'); a rounding source's decimal text as the integer it
// rounds to (Snowflake's '1.5' is 2); T-SQL's blanks as 0; the Hive family's blanks as NULL and
// a whole number between blanks as its integer (Spark's ' 7 ' is 7). The targets then need no
// TRY_CAST.
TextStep lenient_literal_step(const Cast& cast, std::string_view literal, DialectType source) {
  const TextCut own = kTextCuts[static_cast<std::size_t>(source)];
  if (kHiveFamily.contains(source)) {
    if (hive_trimmed(literal).find_first_of("0123456789") == std::string_view::npos) return TextStep::Null;
    return hive_whole_text(literal, cast.to) ? TextStep::Whole : TextStep::None;
  }
  if (kTsqlFamily.contains(source) && blank_text(literal)) return TextStep::Zero;
  const bool digitless = !blank_text(literal) && literal.find_first_of("0123456789") == std::string_view::npos;
  if (own == TextCut::Refuses) return digitless || spells_fraction_or_exponent(literal) ? TextStep::Null : TextStep::None;
  if (own != TextCut::Rounds) return TextStep::None;
  if (digitless) return TextStep::Null;
  return rounded_integer_text(literal, cast.to) ? TextStep::Rounded : TextStep::None;
}

// A text DuckDB's cast reads as a number where Snowflake reads none: an underscore anywhere, a
// 0x, 0b or 0o prefix after blanks and a sign.
bool duckdb_reads_unread_number(std::string_view text) {
  if (text.find('_') != std::string_view::npos) return true;
  text.remove_prefix(std::min(text.find_first_not_of(" \t\n\r\f\v"), text.size()));
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  return text.size() >= 2 && text[0] == '0' && std::string_view("xXbBoO").find(text[1]) != std::string_view::npos;
}

// What a cast to an integer type needs for its operand's text: read as a number and cut as
// the source cuts, or a note where the text or the operand's type is not known well enough.
TextStep text_cast_step(const Cast& cast, DialectType source, DialectType target, bool lenient) {
  const TextCut from = text_cut(source);
  const TextCut to = text_cut(target);
  const Expression* operand = without_parens(cast.this_.get());
  const TextCut own = kTextCuts[static_cast<std::size_t>(source)];
  if (const auto literal = operand && lenient && source != target && is_integer_type(cast.to)
                               ? plain_string_literal_text(*operand) : std::nullopt)
    if (const TextStep step = lenient_literal_step(cast, *literal, source); step != TextStep::None) return step;
  if (lenient && own == TextCut::Refuses && reads_fraction(to) && operand && is_integer_type(cast.to))
    return integer_text_step(*operand, source);
  // DuckDB reads '1_000' as 1000 to any number type and '0x1F' as 31 to an integer, which
  // Snowflake's TRY_CAST gives NULL for.
  if (lenient && target == DialectType::DuckDB && source == DialectType::Snowflake && operand &&
      numeric_class_of_type(cast.to) != NumericClass::Unknown && (is_text_operand(*operand) || may_be_text(*operand))) {
    if (const auto literal = plain_string_literal_text(*operand))
      return duckdb_reads_unread_number(*literal) ? TextStep::Null : TextStep::None;
    return dialects::copies_affordably(*operand) && dialects::repeats_its_value(*operand) ? TextStep::Plain
                                                                                         : TextStep::Note;
  }
  // A value that may be a text is read as a decimal number before it is cut there ('3.5' is 3,
  // '1e3' 1000).
  if (text_read_as_decimal(cast, source, target, lenient)) return TextStep::Note;
  if (!reads_fraction(from) || to == TextCut::Unknown || !operand || !is_integer_type(cast.to)) return TextStep::None;
  if (functions::formats_digits_alone(*operand)) return TextStep::None;
  const bool garbage_apart = garbage_read_apart(source, target);
  const bool digits_by_pattern = own == TextCut::LeadingDigits && kLeadingDigitsByPattern.contains(target);
  if (is_text_operand(*operand)) {
    const auto literal = transpile::string_literal_text(*operand);
    if (literal && spells_number(*literal, false)) return TextStep::None;
    // SQLite's and MySQL's 0 for 'abc' and 12 for '12abc' are numbers every target writes.
    if (literal && own == TextCut::LeadingDigits && !spells_number(*literal, true) &&
        kTextCuts[static_cast<std::size_t>(target)] != TextCut::LeadingDigits)
      return leading_integer(*literal) ? TextStep::Leading : digits_by_pattern ? TextStep::Digits : TextStep::Note;
    if (!literal && digits_by_pattern) return TextStep::Digits;
    if (!literal && hive_text_spelled(source, target)) return TextStep::Spelled;
    if (!literal && (garbage_apart || hive_text_read_apart(source, target))) return TextStep::Note;
    if (from == to) return TextStep::None;
    if (!literal) return from == TextCut::Rounds && kExactNumeric.contains(target) ? TextStep::Read : TextStep::ReadNoted;
    // SQLite's and MySQL's leading digits of '1e3' are 1, Spark's and Hive's cut gives NULL
    // for it, where a number type reads 1000.
    if (own == TextCut::LeadingDigits && !spells_number(*literal, true)) return TextStep::Note;
    if (own == TextCut::Truncates && literal->find_first_of("eE") != std::string_view::npos) return TextStep::Note;
    return number_text_carried(*literal, target) ? TextStep::Read : TextStep::Note;
  }
  // A choice with a text among its values: the target's planner may fold a constant choice's
  // reading as a number, which fails for a text ('abc'), where the type test would not take it.
  if (digits_by_pattern && chooses_text(*operand)) return TextStep::Digits;
  if (!may_be_text(*operand)) return TextStep::None;
  // The operand is written three times: in the test of its type and in both readings.
  if (digits_by_pattern && !lenient && dialects::copies_affordably(*operand)) return TextStep::ByType;
  // The target's TRUNC takes no text, nor is a value that may draw another one written again.
  if (digits_by_pattern) return TextStep::Note;
  if (garbage_apart || hive_text_read_apart(source, target)) return TextStep::Note;
  // A value that may be a text meets the number rule's ROUND or TRUNC, which read a text as
  // a number where the target's cast does not refuse it; SQLite's and MySQL's leading digits of
  // one too large to copy are noted where the target's TRUNC takes no text.
  TextCut reading = to;
  if (to != TextCut::Refuses && is_fraction_cast_across_rounding(cast, source, target, lenient)) {
    if (own == TextCut::LeadingDigits && kTruncTakesNoText.contains(target)) return TextStep::Note;
    reading = fraction_cut(source) == FractionCut::Truncates ? TextCut::LeadingDigits : TextCut::Rounds;
  }
  return reads_fraction(reading) && reading != from ? TextStep::Note : TextStep::None;
}

// The text's leading digits after blanks and a sign, as a text DuckDB's cast reads: the sign,
// a 0 (for a text without digits) and the digits ('  -12abc' is '-012', '1e3' '01').
ExprPtr leading_digits_by_pattern(ExprPtr node) {
  auto& cast = node->as<Cast>();
  cast.this_ = functions::fn("REGEXP_REPLACE", std::move(cast.this_), make_string_literal(R"(^\s*([+-]?)([0-9]*).*$)"),
                             make_string_literal(R"(\10\2)"), make_string_literal("s"));
  return node;
}

}  // namespace

DataType text_number_type(DialectType target) {
  if (kExactNumeric.contains(target) || target == DialectType::SQLite) return DataType{DT::Decimal{}};
  return DataType{DT::Decimal{38, static_cast<std::uint32_t>(kTextScale)}};
}

namespace {

// The power of ten after an exponent mark ('1e3', '2.5E-2'); 0 where there is none, nothing
// where the exponent is no integer of a few digits.
std::optional<int> text_exponent(std::string_view& spelled) {
  const std::size_t mark = spelled.find_first_of("eE");
  if (mark == std::string_view::npos) return 0;
  std::string_view power = spelled.substr(mark + 1);
  spelled = spelled.substr(0, mark);
  if (power.starts_with('+')) power.remove_prefix(1);
  int exponent = 0;
  const auto [end, error] = std::from_chars(power.data(), power.data() + power.size(), exponent);
  if (power.empty() || error != std::errc{} || end != power.data() + power.size() || exponent < -38 || exponent > 38)
    return std::nullopt;
  return exponent;
}

}  // namespace

DataType text_number_type(DialectType target, const Expression& text) {
  DataType type = text_number_type(target);
  auto spelled = plain_string_literal_text(text);
  if (!spelled || !std::get<DT::Decimal>(type.v).precision) return type;
  if (spelled->starts_with('-') || spelled->starts_with('+')) spelled->remove_prefix(1);
  std::string_view mantissa = *spelled;
  const auto exponent = text_exponent(mantissa);
  if (!exponent) return type;
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::string_view whole = mantissa.substr(0, point);
  const std::string_view fraction = mantissa.substr(std::min(point + 1, mantissa.size()));
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (whole.empty() && fraction.empty()) return type;
  if (!std::ranges::all_of(whole, digit) || !std::ranges::all_of(fraction, digit)) return type;
  // The exponent moves the point: '1e3' is 1000 of no places, '25e-1' 2.5 of one.
  const std::size_t leading = std::min(whole.find_first_not_of('0'), whole.size());
  const auto whole_digits = std::max<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(whole.size() - leading) + *exponent, 0);
  const auto places = std::max<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(fraction.size()) - *exponent, 0);
  const auto digits = std::max(whole_digits + places, places + 1);
  if (digits > 38) return type;
  return DataType{DT::Decimal{static_cast<std::uint32_t>(digits), static_cast<std::uint32_t>(places)}};
}

namespace {

// A value of unknown type cast to an integer as SQLite and MySQL cast it: a text (which the
// target tells) to its leading digits, a number as the source cuts it. Both readings take
// any type, as they must where the target plans the branch not taken: the number's is read
// from its text, as PostgreSQL's NUMERIC of a double keeps fifteen digits only
// (28.999999999999996 would be 29) and DuckDB's DECIMAL(38, 19) of one misses (1234.0 is
// 1233.99...). The cast stays around the choice, the rules of a cast's
// type after this one reading it as before.
ExprPtr integer_cast_by_type(ExprPtr node, DialectType source, DialectType target) {
  auto& cast = node->as<Cast>();
  ExprPtr value = std::move(cast.this_);
  ExprPtr text = make_cast(copy_node(*value), DataType{DT::Text{}});
  ExprPtr digits = leading_digits_by_pattern(make_cast(std::move(text), cast.to));
  const TypeTest& types = *type_test_of(target);
  ExprPtr test = type_is_one_of(types, copy_node(*value), types.text_types);
  if (fraction_cut(source) == FractionCut::Truncates) {
    ExprPtr text_of_value = make_cast(std::move(value), DataType{DT::Text{}});
    value = truncation_in(fraction_cut(target), make_cast(std::move(text_of_value), text_number_type(target)));
  }
  cast.this_ = functions::case_when(std::move(test), std::move(digits), make_cast(std::move(value), cast.to));
  return node;
}

// A literal's number with no blanks, no '+' and digits on both sides of its point (' 2.5 ' is
// '2.5', '3.' is '3', '.5' is '0.5'): the spelling every decimal type reads alike.
std::string plain_number_text(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\r";
  const std::size_t first = text.find_first_not_of(kBlanks);
  text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
  std::string plain = text.front() == '-' ? "-" : "";
  if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  plain += whole.empty() ? "0" : whole;
  if (!fraction.empty()) plain.append(".").append(fraction);
  return plain;
}

void read_text_as_number(Expression& node, DialectType source, DialectType target) {
  auto& cast = node.as<Cast>();
  const auto literal = transpile::string_literal_text(*without_parens(cast.this_.get()));
  if (literal && spells_number(*literal, true)) cast.this_ = make_string_literal(plain_number_text(*literal));
  ExprPtr number = make_cast(std::move(cast.this_), text_number_type(target));
  // TRY_CAST and SAFE_CAST give NULL for a text that is no number, as the cast around them.
  if (node.kind() != Kind::Cast) number = make_node(node.kind(), std::move(number->as<Cast>()));
  const FractionCut cut = fraction_cut(target);
  if (text_cut(source) == TextCut::Rounds && cut == FractionCut::Truncates) number = rounded(std::move(number));
  if (text_cut(source) == TextCut::LeadingDigits && cut != FractionCut::Truncates)
    number = truncation_in(cut, std::move(number));
  cast.this_ = std::move(number);
}

}  // namespace

bool is_text_operand(const Expression& node) {
  // NULLIF gives its first value, COALESCE, NVL and IFNULL one of the type of their first.
  const Expression* nullif = &node;
  while (true) {
    const bool first_of_two = nullif->kind() == Kind::NullIf || nullif->kind() == Kind::Nvl || nullif->kind() == Kind::IfNull;
    const ExprPtr* first = first_of_two ? &nullif->as<BinaryFunc>().this_
                           : nullif->kind() == Kind::Coalesce && !nullif->as<VarArgFunc>().expressions.empty()
                               ? &nullif->as<VarArgFunc>().expressions.front()
                           : (is_call_named_any(*nullif, {"NULLIF"}) && nullif->as<Function>().args.size() == 2) ||
                                     (is_call_named_any(*nullif, {"COALESCE"}) && !nullif->as<Function>().args.empty())
                               ? &nullif->as<Function>().args[0]
                               : nullptr;
    if (!first || !*first) break;
    nullif = without_parens(first->get());
  }
  const Expression& e = *nullif;
  constexpr KindSet kTextKinds{Kind::Concat, Kind::DPipe,   Kind::ConcatWs, Kind::Substring,         Kind::Upper,
                               Kind::Lower,  Kind::Trim,    Kind::Replace,  Kind::Left,              Kind::Right,
                               Kind::Lpad,   Kind::Rpad,    Kind::Reverse,  Kind::Initcap,           Kind::Repeat,
                               Kind::TimeToStr, Kind::JsonExtractScalar, Kind::JsonType, Kind::ListAgg,
                               Kind::StringAgg, Kind::GroupConcat};
  // Calls that give a text whatever their arguments, as the readers leave them.
  static constexpr std::string_view kTextCalls[] = {
      "STRFTIME", "DATE_FORMAT", "TO_CHAR", "REPLACE", "LTRIM",   "RTRIM",    "BTRIM",      "TRIM",
      "LPAD",     "RPAD",        "REPEAT",  "REVERSE", "LEFT",    "RIGHT",    "SUBSTR",     "SUBSTRING",
      "UPPER",    "LOWER",       "INITCAP", "CONCAT",  "CONCAT_WS", "SPLIT_PART", "TRANSLATE", "PRINTF",
      "CHR",      "MONTHNAME",   "DAYNAME", "JSON_UNQUOTE", "REGEXP_SUBSTR", "REGEXP_EXTRACT", "STRTOK",
      "REGEXP_REPLACE", "SUBSTRING_INDEX"};
  if (kTextKinds.contains(e.kind()) || transpile::string_literal_text(e)) return true;
  // MIN and MAX of a text are that text (aggregates do not nest).
  if ((e.kind() == Kind::Min || e.kind() == Kind::Max) && e.as<AggFunc>().this_)
    return is_text_operand(*without_parens(e.as<AggFunc>().this_.get()));
  if (e.kind() == Kind::Function && e.as<Function>().qualified_name.empty() && is_call_named_any(e, kTextCalls)) return true;
  // A CASE whose results are texts (NULL aside) is one: SQLite's LPAD and RPAD are written so.
  if (e.kind() == Kind::Case) {
    const auto& c = e.as<Case>();
    const auto text_or_null = [](const ExprPtr& v) {
      return !v || v->kind() == Kind::Null || with_stack_growth([&] { return is_text_operand(*without_parens(v.get())); });
    };
    return !c.whens.empty() && text_or_null(c.else_) &&
           std::ranges::all_of(c.whens, [&](const auto& when) { return std::get<1>(when) && text_or_null(std::get<1>(when)); });
  }
  // An element of a list of texts cut from a text (DuckDB's ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(...),
  // 1) that a REGEXP_SUBSTR becomes) is a text.
  if (is_call_named_any(e, {"ARRAY_EXTRACT", "LIST_EXTRACT"}) && !e.as<Function>().args.empty() && e.as<Function>().args[0])
    return is_call_named_any(*without_parens(e.as<Function>().args[0].get()),
                             {"REGEXP_EXTRACT_ALL", "STR_SPLIT", "STRING_SPLIT", "REGEXP_SPLIT_TO_ARRAY"});
  const DataType* type = is_cast_like(e) ? &e.as<Cast>().to : inferred_type_of(e);
  return type && transpile::is_character_type(*type);
}

constexpr std::string_view kRoundedTextNote =
    "a cast to an integer of a text or a value of unknown type, which the source rounds,";
constexpr std::string_view kLeadingDigitsTextNote =
    "a cast to an integer of a text or a value of unknown type, which the source cuts to its leading digits,";
constexpr std::string_view kNullTextNote =
    "a cast to an integer of a text or a value of unknown type, which the source reads as NULL where it spells no "
    "number,";

constexpr std::string_view kIntegerTextNote =
    "a cast to an integer of a text or a value of unknown type, which the source reads as NULL where it spells no "
    "integer,";

constexpr std::string_view kManyPlacesTextNote =
    "a cast to an integer of a text or a value of unknown type, which the source cuts toward zero at any number of "
    "places,";

namespace {

std::string_view text_cast_note(DialectType source, const DataType& to) {
  // Only Snowflake's TRY_CAST into DuckDB meets a text to a fraction's type here.
  if (!is_integer_type(to))
    return "Snowflake's TRY_CAST to a number of a text DuckDB reads more of ('1_000'), of a value that may draw another "
           "value,";
  if (kTextCuts[static_cast<std::size_t>(source)] == TextCut::Truncates) return kNullTextNote;
  if (kTextCuts[static_cast<std::size_t>(source)] == TextCut::Refuses) return kIntegerTextNote;
  return text_cut(source) == TextCut::Rounds ? kRoundedTextNote : kLeadingDigitsTextNote;
}

}  // namespace

namespace {

// NULL for a text with an underscore or a hexadecimal prefix, which DuckDB's cast reads as a
// number (duckdb_reads_unread_number); the cast of the value's text elsewhere.
ExprPtr plain_number_text(ExprPtr node) {
  const Expression& value = *node->as<Cast>().this_;
  ExprPtr text = make_cast(copy_node(value), DataType{DT::Text{}});
  ExprPtr unread = functions::fn("REGEXP_MATCHES", std::move(text), make_string_literal(R"(_|^\s*[+-]?0[xXbBoO])"));
  return functions::case_when(std::move(unread), make_null(), std::move(node));
}

}  // namespace

void read_hive_text_as_decimal(Cast& cast, DialectType source, DialectType target) {
  if (kTextCuts[static_cast<std::size_t>(source)] != TextCut::Truncates || !kTsqlFamily.contains(target) ||
      !is_integer_type(cast.to))
    return;
  // A literal is read where it is planned, as the number it spells or with a note.
  const Expression* operand = without_parens(cast.this_.get());
  if (!operand || transpile::string_literal_text(*operand) || !(is_text_operand(*operand) || may_be_text(*operand)))
    return;
  // Past nineteen places the decimal reading rounds ('2.99999999999999999999' is 3, 2 at the source).
  dialects::note_unsupported(kManyPlacesTextNote);
  ExprPtr number = make_cast(std::move(cast.this_), text_number_type(target));
  cast.this_ = make_node(Kind::TryCast, std::move(number->as<Cast>()));
}

bool is_text_cast_across_reading(const Cast& cast, DialectType source, DialectType target, bool lenient) {
  return text_cast_step(cast, source, target, lenient) != TextStep::None;
}

ExprPtr keep_fraction_cast_rounding(ExprPtr node, DialectType source, DialectType target) {
  auto& cast = node->as<Cast>();
  switch (text_cast_step(cast, source, target, node->kind() != Kind::Cast)) {
    case TextStep::Read: read_text_as_number(*node, source, target); return node;
    case TextStep::ReadNoted:
      dialects::note_unsupported(text_cast_note(source, cast.to));
      read_text_as_number(*node, source, target);
      return node;
    case TextStep::Note: dialects::note_unsupported(text_cast_note(source, cast.to)); break;
    case TextStep::Leading:
      cast.this_ = make_number_literal(*leading_integer(*transpile::string_literal_text(*without_parens(cast.this_.get()))));
      return node;
    case TextStep::Spelled: return hive_integer_text_spelled(std::move(node), target);
    case TextStep::Digits: return leading_digits_by_pattern(std::move(node));
    case TextStep::ByType: return integer_cast_by_type(std::move(node), source, target);
    case TextStep::Null: cast.this_ = make_null(); return node;
    case TextStep::Zero: cast.this_ = make_number_literal(std::int64_t{0}); return node;
    case TextStep::Rounded:
      cast.this_ = make_string_literal(
          *rounded_integer_text(*plain_string_literal_text(*without_parens(cast.this_.get())), cast.to));
      return node;
    case TextStep::Whole:
      cast.this_ = make_string_literal(*hive_whole_text(*plain_string_literal_text(*without_parens(cast.this_.get())), cast.to));
      return node;
    case TextStep::Plain: return plain_number_text(std::move(node));
    case TextStep::None: break;
  }
  if (float_ties_cut_as_numeric(cast, source, target)) {
    note_oracle_quotient_as_double(*cast.this_, source, target);
    cast.this_ = float_cut_away_from_zero(std::move(cast.this_), target);
    return node;
  }
  if (float_tie_of_unknown_type(cast, source, target)) {
    dialects::note_unsupported("BigQuery's cast to an integer of a value of unknown type (a FLOAT64's tie goes away "
                               "from zero)");
    return node;
  }
  if (float_cut_as_exact(cast, source, target)) {
    cast.this_ = make_cast(std::move(cast.this_), DataType{DT::Double{}});
    return node;
  }
  if (exact_cut_as_float(cast, source, target)) {
    cast.this_ = functions::fn("ROUND", std::move(cast.this_));
    return node;
  }
  if (!is_fraction_cast_across_rounding(cast, source, target, node->kind() != Kind::Cast)) return node;
  Expression* operand = cast.this_.get();
  while (operand->kind() == Kind::Paren) operand = operand->as<Paren>().this_.get();
  if (is_cast_like(*operand)) name_float_type(operand->as<Cast>().to);
  if (fraction_cut(source) == FractionCut::Truncates) {
    if (text_read_as_decimal(cast, source, target, node->kind() != Kind::Cast)) {
      ExprPtr number = make_cast(std::move(cast.this_), text_number_type(target));
      cast.this_ = make_node(Kind::TryCast, std::move(number->as<Cast>()));
    }
    cast.this_ = truncation_in(fraction_cut(target), std::move(cast.this_));
    return node;
  }
  const bool even_ties = float_ties_round_to_even(cast, source, target);
  const bool exact_literal =
      !point_literal_is_double(source) && tie_class(cast.this_.get(), source, source) == NumericClass::Decimal;
  cast.this_ = even_ties                         ? rounded_half_to_even(std::move(cast.this_))
               : target == DialectType::SQLite ? sqlite_rounded(std::move(cast.this_), exact_literal)
                                               : rounded(std::move(cast.this_));
  return node;
}

bool contains_char_type(const DataType& type) {
  if (std::holds_alternative<DT::Char>(type.v) || std::holds_alternative<DT::VarChar>(type.v)) return true;
  if (const auto* record = std::get_if<DT::Struct>(&type.v))
    return std::ranges::any_of(record->fields, [](const StructField& f) { return contains_char_type(f.data_type); });
  return false;
}

DataType char_types_to_string(DataType type) {
  if (std::holds_alternative<DT::Char>(type.v) || std::holds_alternative<DT::VarChar>(type.v))
    return DataType{DT::Custom{"STRING"}};
  if (auto* record = std::get_if<DT::Struct>(&type.v))
    for (StructField& field : record->fields) field.data_type = char_types_to_string(std::move(field.data_type));
  return type;
}

}  // namespace trelvane::normalization::types
