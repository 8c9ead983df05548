#include "normalization/types/float_places.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "core/node_classification.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "normalization/functions/builders.h"
#include "normalization/integer_text.h"
#include "normalization/numeric_class.h"
#include "normalization/types/float_casts.h"
#include "traversal/children.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::normalization::types {

using namespace ast;
using DT = DataType;

namespace {

// How a source gets ROUND or TRUNC of a double:
// DoubleAway: x * 10^d in doubles, rounded half away from zero, and back (DuckDB, Trino);
// DoubleEven: the same, a tie to the even neighbour (ClickHouse);
// DoubleCut: the same, cut toward zero (MySQL's TRUNCATE, DuckDB's and ClickHouse's trunc);
// ShortestAway / ShortestCut: the shortest decimal that reads back as x, rounded half away from
// zero or cut (Spark and Hive read a double as Java's text of it, Trino's TRUNCATE too);
// SqliteWhole: SQLite's whole number, x + 0.5 cut toward zero below 2^52;
// FifteenDigits: SQLite's to places, the double's decimal of fifteen digits rounded half away
// from zero, which PostgreSQL's NUMERIC of a double is and a DECIMAL literal of as many digits;
// Noted: steps no documentation gives or the target has no form for; Kept: the target's own
// reading is the source's, or another rule writes it.
enum class Reading : std::uint8_t {
  Kept, DoubleAway, DoubleEven, DoubleCut, ShortestAway, ShortestCut, SqliteWhole, FifteenDigits, Noted
};

struct SourceReadings {
  DialectType source;
  Reading round_whole;
  Reading round_places;
  Reading trunc_places;
  bool negative_places;  // whether the steps for places left of the point are known
  // Whether a value of unknown type is read as a NUMERIC, as the source's own decimal numbers
  // are cut (Oracle's and Snowflake's NUMBER), to places (PostgreSQL refuses a double there) and
  // by ROUND(x) (a double's tie goes to the even neighbour there; Oracle's ROUND(x) may round a
  // date to its day).
  bool unknown_as_numeric = false;
  bool unknown_whole_as_numeric = false;
};

// MySQL's ROUND has its own rule (float_round_half_even); Spark's TRUNC cuts a date only.
constexpr SourceReadings kReadings[] = {
    {DialectType::DuckDB, Reading::DoubleAway, Reading::DoubleAway, Reading::DoubleCut, true},
    // Trino's ROUND to places left of the point multiplies by 10^-d, itself inexact.
    {DialectType::Trino, Reading::DoubleAway, Reading::DoubleAway, Reading::ShortestCut, false},
    {DialectType::Presto, Reading::DoubleAway, Reading::DoubleAway, Reading::ShortestCut, false},
    {DialectType::Athena, Reading::DoubleAway, Reading::DoubleAway, Reading::ShortestCut, false},
    {DialectType::ClickHouse, Reading::DoubleEven, Reading::DoubleEven, Reading::DoubleCut, true},
    {DialectType::MySQL, Reading::Kept, Reading::Kept, Reading::DoubleCut, true},
    {DialectType::TiDB, Reading::Kept, Reading::Kept, Reading::DoubleCut, true},
    {DialectType::SingleStore, Reading::Kept, Reading::Kept, Reading::DoubleCut, true},
    {DialectType::Spark, Reading::ShortestAway, Reading::ShortestAway, Reading::Kept, true},
    {DialectType::Databricks, Reading::ShortestAway, Reading::ShortestAway, Reading::Kept, true},
    {DialectType::Hive, Reading::ShortestAway, Reading::ShortestAway, Reading::Kept, true},
    {DialectType::SQLite, Reading::SqliteWhole, Reading::FifteenDigits, Reading::Kept, true},
    // BigQuery's, Snowflake's and T-SQL's ROUND of a double takes a tie away from zero,
    // PostgreSQL's and MySQL's to the even neighbour.
    {DialectType::TSQL, Reading::DoubleAway, Reading::Kept, Reading::Kept, true},
    {DialectType::Fabric, Reading::DoubleAway, Reading::Kept, Reading::Kept, true},
    {DialectType::BigQuery, Reading::DoubleAway, Reading::Kept, Reading::Noted, true},
    {DialectType::Snowflake, Reading::DoubleAway, Reading::Kept, Reading::Noted, true, true, true},
    {DialectType::Oracle, Reading::Kept, Reading::Kept, Reading::Kept, true, true},
};

const SourceReadings* readings_of(DialectType source) {
  for (const SourceReadings& r : kReadings)
    if (r.source == source) return &r;
  return nullptr;
}

// The Hive family's quotient of integers, a double there, arithmetic with one, or a value chosen
// among such (MIN's, LAG's ...), a few levels down; with `untyped`, a quotient of values whose
// type does not show too, which the division rule makes a double's.
bool hive_integer_quotient(const Expression* value, bool untyped, int levels = 4) {
  value = value ? without_parens(value) : nullptr;
  while (value && value->kind() == Kind::Neg) value = without_parens(value->as<UnaryOp>().this_.get());
  if (!value || levels == 0) return false;
  if (value->kind() == Kind::Div) {
    const auto& div = value->as<BinaryOp>();
    auto whole = [&](const ExprPtr& e) {
      const NumericClass k = numeric_class_of(*e);
      return k == NumericClass::Integer || (untyped && k == NumericClass::Unknown);
    };
    if (div.left && div.right && whole(div.left) && whole(div.right)) return true;
  }
  if (KindSet{Kind::Add, Kind::Sub, Kind::Mul, Kind::Div}.contains(value->kind())) {
    const auto& op = value->as<BinaryOp>();
    return hive_integer_quotient(op.left.get(), untyped, levels - 1) ||
           hive_integer_quotient(op.right.get(), untyped, levels - 1);
  }
  return std::ranges::any_of(chosen_values(*value),
                             [&](const Expression* e) { return hive_integer_quotient(e, untyped, levels - 1); });
}

// A double of the source: a cast to a float type or arithmetic with one, a literal with an
// exponent, in ClickHouse and SQLite any literal with a point, ClickHouse's quotient and avg and DuckDB's
// quotient.
bool is_source_double(const Expression* value, DialectType source) {
  if (!value) return false;
  if (holds_source_float(value, true)) return true;
  value = without_parens(value);
  // DuckDB's and BigQuery's quotient is a double (a FLOAT64) of any operands.
  if ((source == DialectType::DuckDB || source == DialectType::BigQuery) && value->kind() == Kind::Div) return true;
  // ClickHouse's quotient and avg are Float64s of any argument.
  if (source == DialectType::ClickHouse && clickhouse_float(*value)) return true;
  // BigQuery's FLOAT64 is a type of its own name until normalization.
  if (source == DialectType::BigQuery && is_cast_like(*value)) {
    const auto* custom = std::get_if<DT::Custom>(&value->as<Cast>().to.v);
    return custom && ascii_iequals(custom->name, "FLOAT64");
  }
  return (source == DialectType::ClickHouse || source == DialectType::SQLite) && point_literal_float(*value);
}

ExprPtr scale_of(std::int64_t places) {
  std::string digits = "1";
  digits.append(static_cast<std::size_t>(places < 0 ? -places : places), '0');
  return make_number_text(std::move(digits));
}

ExprPtr as_double(ExprPtr x) { return make_cast(std::move(x), DataType{DT::Double{}}); }
ExprPtr abs_of(const Expression& v) { return functions::fn("ABS", copy_node(v)); }

constexpr KindSet kArithmetic{Kind::Add, Kind::Sub, Kind::Mul, Kind::Div};

bool is_point_literal(const Expression& e) {
  const auto text = number_literal_text(e);
  return text && text->find_first_of(".eE") != std::string_view::npos;
}

// The slots of the values a choice gives (a CASE's results, IF's, COALESCE's, GREATEST's ...,
// a window's within its function) and NULLIF's second operand, whose type its value takes too;
// never a condition.
std::vector<ExprPtr*> chosen_slots(Expression& choice) {
  std::vector<const Expression*> chosen = chosen_values(choice);
  if (choice.kind() == Kind::NullIf) chosen.push_back(choice.as<BinaryFunc>().expression.get());
  if (is_function_named(choice, "NULLIF") && choice.as<Function>().args.size() == 2)
    chosen.push_back(choice.as<Function>().args[1].get());
  std::vector<ExprPtr*> slots;
  const auto visit = [&](auto& self, Expression& node, bool deeper) -> void {
    traversal::for_each_child(node, [&](ExprPtr& child) {
      if (!child) return;
      if (std::ranges::find(chosen, child.get()) != chosen.end()) slots.push_back(&child);
      else if (deeper) self(self, *child, false);
    });
  };
  if (!chosen.empty()) visit(visit, choice, choice.kind() == Kind::WindowFunction);
  return slots;
}

// A LAG or LEAD with a default, over a window.
bool lead_lag_with_default(const Expression& e) {
  const Expression* call = e.kind() == Kind::WindowFunction ? e.as<WindowFunction>().this_.get() : nullptr;
  return call && (call->kind() == Kind::Lag || call->kind() == Kind::Lead) && call->as<LeadLagFunc>().default_;
}

// The point literals a value is of: itself, under parentheses, signs and ABS, among a choice's
// values and, with `arithmetic`, among the operands of + - * /. The Hive family takes the default
// of LAG and LEAD at the value's type (LEAD(2.5, 1, 1.25) is 1.3): such a window with a point
// literal in it stands whole, as a double of its value.
std::vector<ExprPtr*> point_literal_slots(ExprPtr& start, bool arithmetic, bool default_at_value_type = false) {
  std::vector<ExprPtr*> found;
  std::vector<ExprPtr*> pending{&start};
  while (!pending.empty()) {
    ExprPtr& operand = *pending.back();
    pending.pop_back();
    if (!operand) continue;
    switch (operand->kind()) {
      case Kind::Paren: pending.push_back(&operand->as<Paren>().this_); continue;
      case Kind::Neg: pending.push_back(&operand->as<UnaryOp>().this_); continue;
      case Kind::Abs: pending.push_back(&operand->as<UnaryFunc>().this_); continue;
      case Kind::Add: case Kind::Sub: case Kind::Mul: case Kind::Div:
        if (!arithmetic) continue;
        pending.push_back(&operand->as<BinaryOp>().left);
        pending.push_back(&operand->as<BinaryOp>().right);
        continue;
      default: break;
    }
    if (is_point_literal(*operand)) found.push_back(&operand);
    else if (default_at_value_type && lead_lag_with_default(*operand)) {
      if (!point_literal_slots(operand, arithmetic).empty()) found.push_back(&operand);
    } else std::ranges::copy(chosen_slots(*operand), std::back_inserter(pending));
  }
  return found;
}

// + - * / with such a literal as an operand, under signs, ABS and choices.
bool is_point_literal_arithmetic(const Expression& e) {
  if (!kArithmetic.contains(e.kind())) return false;
  auto& op = const_cast<BinaryOp&>(e.as<BinaryOp>());
  return !point_literal_slots(op.left, false).empty() || !point_literal_slots(op.right, false).empty();
}

// BigQuery's arithmetic with such a literal is a FLOAT64 of any other operand, where these
// targets' of their exact literal is exact.
bool arithmetic_apart(DialectType source, DialectType target) {
  return source == DialectType::BigQuery &&
         DialectSet{DialectType::PostgreSQL, DialectType::MySQL, DialectType::DuckDB}.contains(target);
}

// PostgreSQL's roots, powers, exponentials and logarithms of a NUMERIC are NUMERICs.
bool calls_apart(DialectType source, DialectType target) {
  return target == DialectType::PostgreSQL && point_literal_is_double(source);
}

// Each such literal among the node's operands, under signs, ABS, choices and arithmetic, as a double.
void literal_operands_as_doubles(Expression& node, bool default_at_value_type) {
  traversal::for_each_child(node, [&](ExprPtr& child) {
    for (ExprPtr* literal : point_literal_slots(child, true, default_at_value_type)) *literal = as_double(std::move(*literal));
  });
}

}  // namespace

bool point_literals_read_apart(DialectType source, DialectType target) {
  return calls_apart(source, target) || arithmetic_apart(source, target);
}

void point_literals_as_doubles(Expression& tree, DialectType source, DialectType target) {
  const bool calls = calls_apart(source, target);
  const bool arithmetic = arithmetic_apart(source, target);
  traversal::change_in_place(
      tree,
      [&](const Expression& e) {
        return (calls && is_double_function(e, false)) || (arithmetic && is_point_literal_arithmetic(e));
      },
      [&](Expression& node) { literal_operands_as_doubles(node, kHiveFamily.contains(source)); });
}

namespace {

// The exact decimal of a double as the target writes it as text: the shortest that reads back
// as the double, on whose side of a tie the double itself lies. PostgreSQL's unbounded DECIMAL
// by name, as a bare one would be read as the source's (DuckDB's has 18 digits, 3 places); MySQL's
// DECIMAL(65, 30) holds a double below 1e30 to the places that matter (above, one is whole).
// DuckDB's DECIMAL has 38 digits and its cast of a text rounds at the scale: 17 places past the
// ones asked keep the side of a tie of any shortest decimal (17 digits at most).
ExprPtr shortest_decimal(ExprPtr x, DialectType target, std::int64_t places = 0) {
  if (target == DialectType::DuckDB)
    return make_cast(make_cast(std::move(x), DataType{DT::Text{}}), DataType{DT::Decimal{38, static_cast<int>(places + 17)}});
  if (target == DialectType::PostgreSQL)
    return make_cast(make_cast(std::move(x), DataType{DT::Text{}}), DataType{DT::Custom{"DECIMAL"}});
  return make_cast(make_cast(std::move(x), DataType{DT::Text{}}), DataType{DT::Decimal{65, 30}});
}

ExprPtr cut_call(ExprPtr v, DialectType target) {
  if (target == DialectType::MySQL) return functions::fn("TRUNCATE", std::move(v), make_number_literal(0));
  return functions::fn("TRUNC", std::move(v));
}

// |v| rounded half away from zero, or to the even neighbour, with v's sign: its whole part and
// one more where the fraction (exact in doubles) is past a half, or a half after an odd one.
ExprPtr rounded_by_fraction(ExprPtr v, bool even) {
  ExprPtr whole = functions::fn("FLOOR", abs_of(*v));
  ExprPtr fraction = make_binary(Kind::Sub, abs_of(*v), copy_node(*whole));
  ExprPtr up = make_binary(Kind::Gte, copy_node(*fraction), make_number_text("0.5"));
  if (even) {
    ExprPtr odd = make_binary(Kind::Eq, make_binary(Kind::Mod, copy_node(*whole), make_number_literal(2)), make_number_literal(1));
    ExprPtr tie = make_binary(Kind::And, make_binary(Kind::Eq, copy_node(*fraction), make_number_text("0.5")), std::move(odd));
    up = make_binary(Kind::Or, make_binary(Kind::Gt, std::move(fraction), make_number_text("0.5")), std::move(tie));
  }
  ExprPtr magnitude = make_binary(Kind::Add, std::move(whole), make_paren(std::move(up)));
  return make_binary(Kind::Mul, functions::fn("SIGN", std::move(v)), make_paren(std::move(magnitude)));
}

// Below which a target's decimal holds a double to the places: MySQL's below 1e30, DuckDB's
// below 10^(21 - d); above, a double's shortest decimal has no digits that far down, and x
// itself is its value.
std::optional<std::string> decimal_bound(std::int64_t places, DialectType target) {
  if (target == DialectType::MySQL) return "1e30";
  if (target == DialectType::DuckDB) return "1e" + std::to_string(21 - places);
  return std::nullopt;
}

// The shortest decimal of x rounded half away from zero or cut to the places, a double again,
// x itself past the target's decimal.
ExprPtr shortest_cut(Reading reading, ExprPtr x, std::int64_t places, DialectType target) {
  const bool round = reading == Reading::ShortestAway;
  const char* name = round ? "ROUND" : target == DialectType::MySQL ? "TRUNCATE" : "TRUNC";
  ExprPtr cut = as_double(functions::fn(name, shortest_decimal(copy_node(*x), target, places), make_number_literal(places)));
  const auto bound = decimal_bound(places, target);
  if (!bound) return cut;
  ExprPtr small = make_binary(Kind::Lt, abs_of(*x), make_number_text(*bound));
  return functions::case_when(std::move(small), std::move(cut), std::move(x));
}

ExprPtr whole(Reading reading, ExprPtr x, DialectType target) {
  const bool postgres = target == DialectType::PostgreSQL;
  switch (reading) {
    case Reading::DoubleAway:
      return postgres ? as_double(functions::fn("ROUND", shortest_decimal(std::move(x), target)))
                      : rounded_by_fraction(std::move(x), false);
    case Reading::ShortestAway: return shortest_cut(Reading::ShortestAway, std::move(x), 0, target);
    case Reading::DoubleEven:
      return target == DialectType::SQLite ? rounded_by_fraction(std::move(x), true) : functions::fn("ROUND", std::move(x));
    case Reading::DoubleCut: return cut_call(std::move(x), target);
    case Reading::ShortestCut: return shortest_cut(Reading::ShortestCut, std::move(x), 0, target);
    case Reading::SqliteWhole: {
      // Past 2^52 a double is whole, and SQLite leaves it so; x + 0.5 there may round up. The
      // value is a REAL, as SQLite's (the choices of a LAG or a CASE with it take its type).
      ExprPtr cut = cut_call(make_binary(Kind::Add, abs_of(*x), make_number_text("0.5")), target);
      ExprPtr small = make_binary(Kind::Lte, abs_of(*x), make_number_text("4503599627370496"));
      ExprPtr rounded = make_binary(Kind::Mul, functions::fn("SIGN", copy_node(*x)), std::move(cut));
      return as_double(functions::case_when(std::move(small), std::move(rounded), std::move(x)));
    }
    case Reading::Kept:
    case Reading::FifteenDigits:
    case Reading::Noted: break;
  }
  return x;
}

ExprPtr to_places(Reading reading, ExprPtr x, std::int64_t places, DialectType target) {
  if (places == 0) return whole(reading, std::move(x), target);
  if (reading == Reading::ShortestAway || reading == Reading::ShortestCut)
    return shortest_cut(reading, std::move(x), places, target);
  // x * 10^d to a whole number and back, each step a double's, as the source's.
  const Kind there = places > 0 ? Kind::Mul : Kind::Div;
  const Kind back = places > 0 ? Kind::Div : Kind::Mul;
  // A double quotient, not one of values the source's division rule does not know.
  ExprPtr scaled = make_binary(there, std::move(x), scale_of(places));
  ExprPtr cut = whole(reading, std::move(scaled), target);
  if (reading != Reading::DoubleAway || target != DialectType::PostgreSQL) cut = as_double(std::move(cut));
  return make_binary(back, std::move(cut), scale_of(places));
}

// What the target writes of a reading: its own ROUND or TRUNC where that is the source's.
// MySQL rounds x * 10^d to the even neighbour and cuts it as ClickHouse and DuckDB do; SQLite's
// cut of places is another rule's, and its ROUND reads a double's decimal.
Reading written_reading(Reading reading, DialectType target, bool whole, bool literal) {
  using R = Reading;
  if (target == DialectType::MySQL && (reading == R::DoubleEven || reading == R::DoubleCut)) return R::Kept;
  if (reading == R::FifteenDigits) return target == DialectType::PostgreSQL || literal ? R::Kept : R::Noted;
  // SQLite's ROUND(x) adds a half and cuts, which 0.49999999999999994 + 0.5 rounds up; to places
  // it reads fifteen digits, where 639.8499999999999 is a tie.
  if (target == DialectType::SQLite && reading == R::ShortestAway) return whole ? R::DoubleAway : R::Noted;
  // DuckDB's ROUND(x) of a double takes its exact tie away from zero; to places it scales in doubles.
  if (target == DialectType::DuckDB) return reading == R::ShortestAway && !whole ? reading : R::Kept;
  if (target == DialectType::SQLite && reading == R::DoubleCut) return R::Kept;
  if (target == DialectType::SQLite && reading == R::ShortestCut) return R::Noted;
  return reading;
}

std::optional<std::int64_t> places_of(const Expression* digits) {
  if (!digits) return 0;
  const bool negated = digits->kind() == Kind::Neg;
  if (negated) digits = without_parens(digits->as<UnaryOp>().this_.get());
  const auto text = number_literal_text(*digits);
  auto places = text ? signed_integer_text(*text) : std::nullopt;
  if (places && negated) places = -*places;
  return places;
}

}  // namespace

namespace {

// 0.5 * 10^-places as a literal's text: 0.05 for one place, 5 for one left of the point.
std::string half_unit(std::int64_t places) {
  const auto zeros = static_cast<std::size_t>(places < 0 ? -places - 1 : places);
  return places < 0 ? "5" + std::string(zeros, '0') : "0." + std::string(zeros, '0') + "5";
}

// An exact v to the places with a tie to the even neighbour: the target's ROUND takes a tie
// away from zero, so one whose value cut toward zero is even is cut instead.
ExprPtr exact_half_even(const Expression& v, std::int64_t places, DialectType target) {
  ExprPtr rounded = functions::fn("ROUND", copy_node(v), make_number_literal(places));
  ExprPtr cut = functions::fn(target == DialectType::MySQL ? "TRUNCATE" : "TRUNC", copy_node(v), make_number_literal(places));
  ExprPtr off = functions::fn("ABS", make_binary(Kind::Sub, copy_node(*rounded), copy_node(v)));
  ExprPtr tie = make_binary(Kind::Eq, std::move(off), make_number_text(half_unit(places)));
  // Of the magnitude: MariaDB's -12.00 % 2 is a -0.00 that is no 0.
  ExprPtr units = places == 0 ? abs_of(*cut) : make_binary(places > 0 ? Kind::Mul : Kind::Div, abs_of(*cut), scale_of(places));
  ExprPtr even = make_binary(Kind::Eq, make_binary(Kind::Mod, make_paren(std::move(units)), make_number_literal(2)),
                             make_number_literal(0));
  return functions::case_when(make_binary(Kind::And, std::move(tie), std::move(even)), std::move(cut), std::move(rounded));
}

}  // namespace

// To no places a tie is found alike in an exact value and a double: PostgreSQL rounds the half
// of a tie (exact), as its ROUND of a double or of a NUMERIC with no tie does.
ExprPtr postgres_half_even_of_either(const Expression& x) {
  ExprPtr fraction = abs_of(*make_binary(Kind::Sub, copy_node(x), functions::fn("TRUNC", copy_node(x))));
  ExprPtr tie = make_binary(Kind::Eq, std::move(fraction), make_number_text("0.5"));
  ExprPtr half = functions::fn("ROUND", make_binary(Kind::Div, copy_node(x), make_number_literal(2)));
  ExprPtr even = make_binary(Kind::Mul, make_number_literal(2), std::move(half));
  return functions::case_when(std::move(tie), std::move(even), functions::fn("ROUND", copy_node(x)));
}

ExprPtr half_even_for_target(const Expression& x, std::int64_t places, DialectType source, DialectType target) {
  const NumericClass k = rounded_class_in(x, source);
  if (k == NumericClass::Integer && places >= 0) return copy_node(x);
  if (k == NumericClass::Unknown && places == 0 && target == DialectType::PostgreSQL && dialects::copies_affordably(x))
    return postgres_half_even_of_either(x);
  if (k == NumericClass::Unknown || places < -30 || places > 30 || !dialects::repeats_its_value(x)) return nullptr;
  // SQLite holds a decimal as a double: to no places its tie is exact, to others its digits are not.
  if (target == DialectType::SQLite) return places == 0 ? rounded_by_fraction(copy_node(x), true) : nullptr;
  if (k != NumericClass::Float) return exact_half_even(x, places, target);
  // A double's tie at no places is its shortest decimal's, which PostgreSQL's and MySQL's ROUND
  // of a double takes to the even neighbour.
  if (places == 0) return functions::fn("ROUND", copy_node(x));
  ExprPtr decimal = shortest_decimal(copy_node(x), target);
  ExprPtr even = as_double(exact_half_even(*decimal, places, target));
  if (target != DialectType::MySQL) return even;
  ExprPtr small = make_binary(Kind::Lt, abs_of(x), make_number_text("1e30"));
  return functions::case_when(std::move(small), std::move(even), copy_node(x));
}

bool float_places_read_apart(DialectType source, DialectType target) {
  constexpr DialectSet kTargets{DialectType::PostgreSQL, DialectType::MySQL, DialectType::SQLite};
  // DuckDB's ROUND to places scales a double in doubles: 1.015 is 1.01 there, the Hive family's 1.02.
  if (target == DialectType::DuckDB) return kHiveFamily.contains(source);
  return source != target && kTargets.contains(target) && (readings_of(source) || target == DialectType::PostgreSQL);
}

namespace {

// The value and places of ROUND(x[, d]) (a call or its node) or TRUNC(x[, d]).
struct PlacesCall {
  ExprPtr* value = nullptr;
  const Expression* digits = nullptr;
  bool round = false;
};

// Whether T-SQL's ROUND(x, d, f) rounds (f the number 0) or cuts (any other number).
std::optional<bool> tsql_rounds(const Function& call, DialectType source) {
  if (!kTsqlFamily.contains(source)) return std::nullopt;
  const auto cuts = tsql_round_cuts(call);
  return cuts ? std::optional{!*cuts} : std::nullopt;
}

PlacesCall places_call(ExprPtr& node, DialectType source) {
  if (node->kind() == Kind::Round) return {&node->as<RoundFunc>().this_, node->as<RoundFunc>().decimals.get(), true};
  if (node->kind() != Kind::Function || !node->as<Function>().qualified_name.empty()) return {};
  auto& args = node->as<Function>().args;
  if (const auto rounds = is_function_named(*node, "ROUND") ? tsql_rounds(node->as<Function>(), source) : std::nullopt)
    return {&args[0], without_parens(args[1].get()), *rounds};
  const bool round = is_function_named(*node, "ROUND");
  if ((!round && !is_function_named_any(*node, {"TRUNC", "TRUNCATE"})) || args.empty() || args.size() > 2) return {};
  return {&args[0], args.size() == 2 ? without_parens(args[1].get()) : nullptr, round};
}

}  // namespace

// Spark's ROUND of a decimal keeps the places it has where more are asked for, and a double
// rounded to a places is its shortest decimal of a places: a second ROUND to as many or more
// changes neither value nor type (ROUND(ROUND(n, 0), 1) is a whole DECIMAL), where PostgreSQL's
// ROUND writes the places asked.
ExprPtr spark_round_of_coarser_round(ExprPtr call) {
  const PlacesCall outer = places_call(call, DialectType::Spark);
  if (!outer.round || !outer.value || !*outer.value) return call;
  const PlacesCall inner = places_call(*outer.value, DialectType::Spark);
  if (!inner.round || !inner.value || !*inner.value) return call;
  const auto asked = places_of(outer.digits);
  const auto kept = places_of(inner.digits);
  return asked && kept && *kept <= *asked ? std::move(*outer.value) : call;
}

namespace {

// PostgreSQL's ROUND and TRUNC to places take a NUMERIC only: a value of unknown type is made
// one, which an integer or a decimal is exactly. A double is then cut or rounded as its decimal
// of fifteen digits is, which is the source's reading only where the source reads such a value
// as a NUMERIC or (SQLite's ROUND) reads a double so; elsewhere that is noted.
void unknown_to_postgres_numeric(const PlacesCall& call, const SourceReadings* readings, DialectType source) {
  // Places written as a number, or ROUND's computed ones: TRUNC(d, 'MM') cuts a date. A quotient
  // is the division rule's, which gives PostgreSQL's a type of its own.
  const bool numbered =
      call.digits ? places_of(call.digits).has_value() || (call.round && !plain_string_literal_text(*call.digits))
                  : call.round && readings && readings->unknown_whole_as_numeric;
  ExprPtr& value = *call.value;
  if (!numbered || without_parens(value.get())->kind() == Kind::Div) return;
  // A double of a source whose steps are not known is cut or rounded so too.
  const NumericClass held = rounded_class_in(*value, source);
  if (held != NumericClass::Unknown && (held != NumericClass::Float || readings)) return;
  const bool as_source = held == NumericClass::Unknown && ((readings && readings->unknown_as_numeric) ||
                                                           (source == DialectType::SQLite && call.round) || !call.digits);
  if (!as_source)
    dialects::note_unsupported(std::string(call.round ? "ROUND" : "TRUNC") +
                               " to places of a value that may be a double, as the source computes it,");
  value = make_cast(std::move(value), DataType{DT::Custom{"DECIMAL"}});
}

}  // namespace

namespace {

// ROUND(x) of a value of unknown type from a source whose ROUND takes a tie away from zero as
// its exact numbers' does: PostgreSQL's and MySQL's ROUND of a double take it to the even
// neighbour. PostgreSQL rounds the shortest decimal of a double, exact and of the same side of a
// tie, and its text of an integer or a decimal exactly; MySQL's whole part and fraction are
// exact for every number. Null where another rule is the call's.
ExprPtr unknown_rounded_away(const PlacesCall& call, const SourceReadings* readings, DialectType source,
                             DialectType target) {
  const bool whole = call.round && places_of(call.digits) == 0;
  // Snowflake's value of unknown type is a NUMBER, which PostgreSQL's rule casts.
  const bool postgres = target == DialectType::PostgreSQL;
  if (!whole || !readings || (postgres && readings->unknown_whole_as_numeric) ||
      !types::rounds_double_ties_away(source) || (!postgres && target != DialectType::MySQL))
    return nullptr;
  const Expression& value = **call.value;
  if ((numeric_class_of(value) != NumericClass::Unknown && !(postgres && nullif_beside_unknown(value, true))) ||
      string_kind_literal_text(value))
    return nullptr;
  ExprPtr x = std::move(*call.value);
  if (target == DialectType::MySQL) return rounded_by_fraction(std::move(x), false);
  return functions::fn("ROUND", shortest_decimal(std::move(x), target));
}

// MySQL's ROUND to places of a double takes x * 10^d's tie to the even neighbour; a source that
// reads a value of unknown type as a NUMERIC rounds it as MySQL's DECIMAL. A quotient is the
// division rule's, as PostgreSQL's is.
void unknown_places_noted_for_mysql(const PlacesCall& call, const SourceReadings* readings, DialectType source) {
  if (!call.round || !call.digits || places_of(call.digits) == 0 || !types::rounds_double_ties_away(source) ||
      (readings && readings->unknown_as_numeric) || without_parens(call.value->get())->kind() == Kind::Div ||
      rounded_class_in(**call.value, source) != NumericClass::Unknown)
    return;
  dialects::note_unsupported("ROUND to places of a value that may be a double, as the source computes it,");
}

// SQLite's ROUND to places rounds its value's decimal of fifteen digits half away from zero,
// a REAL again, which PostgreSQL's ROUND of the NUMERIC of any number is; PostgreSQL's ROUND to
// places takes a NUMERIC only (a double, a quotient or a choice with one fails there).
bool sqlite_places_as_numeric(const PlacesCall& call, DialectType source, DialectType target) {
  if (source != DialectType::SQLite || target != DialectType::PostgreSQL || !call.round || !call.digits ||
      places_of(call.digits) == 0 || plain_string_literal_text(*call.digits))
    return false;
  const Expression& value = *without_parens(call.value->get());
  if (number_literal_text(value) || numeric_class_of(value) == NumericClass::Integer) return false;
  *call.value = make_cast(std::move(*call.value), DataType{DT::Custom{"DECIMAL"}});
  return true;
}

}  // namespace

ExprPtr float_places_for_target(ExprPtr call, DialectType source, DialectType target) {
  constexpr std::int64_t kMaxPlaces = 15;  // a double holds no more digits
  const SourceReadings* readings = readings_of(source);
  const PlacesCall places_call_of = places_call(call, source);
  const auto [value, digits, round] = places_call_of;
  if (!value || !*value) return call;
  if (sqlite_places_as_numeric(places_call_of, source, target)) return as_double(std::move(call));
  // SQLite rounds every value as a double, which takes a tie away from zero; the target's ROUND
  // of a value of unknown type may be of a double, which PostgreSQL and MySQL take to the even
  // one, and so may a choice with a decimal (NULLIF(-2.5, f) is a double there).
  const NumericClass held = numeric_class_of(**value);
  const bool sqlite_whole = source == DialectType::SQLite && round && places_of(digits) == 0 &&
                            (held == NumericClass::Unknown ||
                             (held == NumericClass::Decimal && !number_literal_text(*without_parens(value->get())))) &&
                            !string_kind_literal_text(**value) &&
                            (target == DialectType::PostgreSQL || target == DialectType::MySQL);
  // The Hive family's quotient of integers under MIN or LAG, which PostgreSQL rounds to places
  // as a NUMERIC only and MySQL to the even neighbour (of columns too, divided as doubles there);
  // SQLite's ROUND reads its digits so.
  const bool hive_double = kHiveFamily.contains(source) && target != DialectType::SQLite &&
                           hive_integer_quotient(value->get(), target == DialectType::MySQL);
  // A value the source computes as a double that no cast shows (Spark's SUM of 7 / 2), which
  // PostgreSQL's ROUND to places refuses and MySQL's takes to the even neighbour; a bare quotient
  // is the division rule's, and SQLite's own ROUND reads the double as those sources do.
  // The Hive family's roots, powers, exponentials and logarithms are doubles of any argument.
  const Expression* bare = without_parens(value->get());
  const bool computed_double = readings && target != DialectType::SQLite && bare->kind() != Kind::Div &&
                               (rounded_class_in(**value, source) == NumericClass::Float ||
                                (kHiveFamily.contains(source) && is_double_function(*bare, true)));
  if (!readings || !(sqlite_whole || hive_double || computed_double || is_source_double(value->get(), source))) {
    if (ExprPtr rounded = unknown_rounded_away(places_call_of, readings, source, target)) return rounded;
    if (target == DialectType::PostgreSQL) unknown_to_postgres_numeric(places_call_of, readings, source);
    if (target == DialectType::MySQL) unknown_places_noted_for_mysql(places_call_of, readings, source);
    return call;
  }
  const auto places = places_of(digits);
  // A literal is a double at the source, a DECIMAL at the target; PostgreSQL's and SQLite's
  // own readings of it are the source's, and MySQL's of SQLite's fifteen digits.
  const Expression* written = without_parens(value->get());
  if (written->kind() == Kind::Neg && written->as<UnaryOp>().this_) written = without_parens(written->as<UnaryOp>().this_.get());
  // So is MIN or MAX of one, or arithmetic with one: a double at the source that the target does not know as one.
  // PostgreSQL's NULLIF of one beside a double is a double (NULLIF(2.5, 2.5 * 0) once BigQuery's
  // arithmetic is written as a double's), and beside a value of unknown type may be one.
  const bool literal = number_literal_text(*written).has_value() ||
                       (numeric_class_of(*written) != NumericClass::Float &&
                        !(target == DialectType::PostgreSQL && nullif_beside_unknown(*written, true)));
  const Reading source_reading =
      !round ? readings->trunc_places : places == 0 ? readings->round_whole : readings->round_places;
  Reading reading = written_reading(source_reading, target, places == 0, literal);
  // These sources' ROUND to places takes a double's tie away from zero, MySQL's to the even
  // neighbour: MySQL gets the shortest decimal rounded.
  if (reading == Reading::Kept && round && places != 0 && target == DialectType::MySQL &&
      types::rounds_double_ties_away(source))
    reading = Reading::ShortestAway;
  if (reading == Reading::Kept || (!round && !digits)) {
    if (literal && target == DialectType::MySQL && source_reading != Reading::FifteenDigits)
      *value = as_double(std::move(*value));
    return call;
  }
  if (reading == Reading::Noted) {
    dialects::note_unsupported(std::string(round ? "ROUND" : "TRUNC") + " of a double to places, as the source computes it,");
    return call;
  }
  if (!places || *places > kMaxPlaces || *places < -kMaxPlaces || (*places < 0 && !readings->negative_places)) {
    dialects::note_unsupported(std::string(round ? "ROUND" : "TRUNC") +
                               " of a double to places that are no whole number literal within 15 (or, from the Trino "
                               "family, left of the point),");
    return call;
  }
  ExprPtr x = std::move(*value);
  if (literal) x = as_double(std::move(x));
  return to_places(reading, std::move(x), *places, target);
}

}  // namespace trelvane::normalization::types
