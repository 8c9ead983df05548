#include "normalization/functions/integer_parameters.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <variant>

#include "core/kind_set.h"
#include "core/node_shapes.h"
#include "normalization/functions/builders.h"
#include "traversal/walks.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;
using D = DialectType;

// The argument slots of a call that take an integer: by argument position for a plain call,
// by field for a node of its own.
using Slot = ExprPtr* (*)(Expression& node);
template <class Payload, ExprPtr Payload::*Field>
ExprPtr* field(Expression& node) {
  return &(node.as<Payload>().*Field);
}
template <std::size_t Index>
ExprPtr* argument(Expression& node) {
  auto& args = node.as<Function>().args;
  return Index < args.size() ? &args[Index] : nullptr;
}

struct IntegerParameters {
  Kind kind;
  std::string_view name;  // of a plain call (kind Function)
  std::array<Slot, 6> slots{};
};

// The argument of a call of one.
ExprPtr* only_argument(Expression& node) {
  auto& args = node.as<Function>().args;
  return args.size() == 1 ? &args[0] : nullptr;
}

constexpr Slot kFirst = argument<0>, kSecond = argument<1>, kThird = argument<2>;
constexpr std::array<Slot, 6> kFirstFive{argument<0>, argument<1>, argument<2>, argument<3>, argument<4>};
constexpr std::array<Slot, 6> kFirstSix{argument<0>, argument<1>, argument<2>, argument<3>, argument<4>, argument<5>};

// PostgreSQL's: the parts of a date, the counts of characters and rows, the places of a
// text and of a truncation. Its MAKE_TIME and MAKE_TIMESTAMP take the seconds as a fraction.
constexpr IntegerParameters kPostgres[] = {
    {Kind::Function, "MAKE_DATE", {kFirst, kSecond, kThird}},
    {Kind::Function, "MAKE_TIME", {kFirst, kSecond}},
    {Kind::Function, "MAKE_TIMESTAMP", kFirstFive},
    {Kind::Function, "MAKE_INTERVAL", kFirstSix},
    {Kind::Function, "TO_HEX", {kFirst}},
    {Kind::Function, "FACTORIAL", {kFirst}},
    {Kind::Function, "CHR", {kFirst}},
    {Kind::Function, "SPLIT_PART", {kThird}},
    {Kind::Function, "LPAD", {kSecond}},
    {Kind::Function, "RPAD", {kSecond}},
    {Kind::Function, "LEFT", {kSecond}},
    {Kind::Function, "RIGHT", {kSecond}},
    {Kind::Function, "REPEAT", {kSecond}},
    {Kind::Function, "TIME_FROM_PARTS", {kFirst, kSecond}},
    {Kind::Function, "SUBSTRING", {kSecond, kThird}},
    {Kind::Function, "SUBSTR", {kSecond, kThird}},
    {Kind::Function, "TRUNC", {kSecond}},
    {Kind::Function, "TRUNCATE", {kSecond}},
    {Kind::TruncFunc, {}, {field<TruncateFunc, &TruncateFunc::decimals>}},
    {Kind::StrPosition, {}, {field<StrPosition, &StrPosition::position>}},
    {Kind::MakeDate, {}, {field<MakeDateFunc, &MakeDateFunc::year>, field<MakeDateFunc, &MakeDateFunc::month>,
                          field<MakeDateFunc, &MakeDateFunc::day>}},
    {Kind::MakeTimestamp, {}, {field<MakeTimestampFunc, &MakeTimestampFunc::year>,
                               field<MakeTimestampFunc, &MakeTimestampFunc::month>,
                               field<MakeTimestampFunc, &MakeTimestampFunc::day>,
                               field<MakeTimestampFunc, &MakeTimestampFunc::hour>,
                               field<MakeTimestampFunc, &MakeTimestampFunc::minute>}},
    {Kind::TimeFromParts, {}, {field<TimeFromParts, &TimeFromParts::hour>, field<TimeFromParts, &TimeFromParts::min>}},
    {Kind::Lpad, {}, {field<PadFunc, &PadFunc::length>}},
    {Kind::Rpad, {}, {field<PadFunc, &PadFunc::length>}},
    {Kind::Left, {}, {field<LeftRightFunc, &LeftRightFunc::length>}},
    {Kind::Right, {}, {field<LeftRightFunc, &LeftRightFunc::length>}},
    {Kind::Repeat, {}, {field<RepeatFunc, &RepeatFunc::times>}},
    {Kind::Chr, {}, {field<UnaryFunc, &UnaryFunc::this_>}},
    {Kind::Substring, {}, {field<SubstringFunc, &SubstringFunc::start>, field<SubstringFunc, &SubstringFunc::length>}},
    {Kind::SplitPart, {}, {field<SplitPart, &SplitPart::part_index>}},
    {Kind::Lag, {}, {field<LeadLagFunc, &LeadLagFunc::offset>}},
    {Kind::Lead, {}, {field<LeadLagFunc, &LeadLagFunc::offset>}},
    {Kind::NthValue, {}, {field<NthValueFunc, &NthValueFunc::offset>}},
    {Kind::NTile, {}, {field<NTileFunc, &NTileFunc::num_buckets>}},
    {Kind::BitwiseAndAgg, {}, {field<AggFunc, &AggFunc::this_>}},
    {Kind::BitwiseOrAgg, {}, {field<AggFunc, &AggFunc::this_>}},
    {Kind::BitwiseXorAgg, {}, {field<AggFunc, &AggFunc::this_>}},
    // Its bitwise operators take integers, not a NUMERIC.
    {Kind::BitwiseAnd, {}, {field<BinaryOp, &BinaryOp::left>, field<BinaryOp, &BinaryOp::right>}},
    {Kind::BitwiseOr, {}, {field<BinaryOp, &BinaryOp::left>, field<BinaryOp, &BinaryOp::right>}},
    {Kind::BitwiseXor, {}, {field<BinaryOp, &BinaryOp::left>, field<BinaryOp, &BinaryOp::right>}},
    {Kind::BitwiseLeftShift, {}, {field<BinaryOp, &BinaryOp::left>, field<BinaryOp, &BinaryOp::right>}},
    {Kind::BitwiseRightShift, {}, {field<BinaryOp, &BinaryOp::left>, field<BinaryOp, &BinaryOp::right>}},
    {Kind::BitwiseNot, {}, {field<UnaryOp, &UnaryOp::this_>}},
};

// DuckDB's INTEGER parameters: a character's code, a padded length, a factorial, the places
// of a rounding and the size of a quantile's sample.
constexpr IntegerParameters kDuckDb[] = {
    {Kind::Function, "CHR", {kFirst}},
    {Kind::Function, "LPAD", {kSecond}},
    {Kind::Function, "RPAD", {kSecond}},
    {Kind::Function, "FACTORIAL", {kFirst}},
    {Kind::Function, "ROUND_EVEN", {kSecond}},
    {Kind::Function, "BROUND", {kSecond}},
    {Kind::Function, "ROUNDBANKERS", {kSecond}},
    {Kind::Function, "TRUNC", {kSecond}},
    {Kind::Function, "TRUNCATE", {kSecond}},
    {Kind::Function, "UNICODECHR", {kFirst}},
    // Its MAKE_DATE of one argument counts days since 1970 as an INTEGER.
    {Kind::Function, "MAKE_DATE", {only_argument}},
    {Kind::Function, "RESERVOIR_QUANTILE", {kThird}},
    {Kind::Chr, {}, {field<UnaryFunc, &UnaryFunc::this_>}},
    {Kind::Lpad, {}, {field<PadFunc, &PadFunc::length>}},
    {Kind::Rpad, {}, {field<PadFunc, &PadFunc::length>}},
    {Kind::Round, {}, {field<RoundFunc, &RoundFunc::decimals>}},
    {Kind::TruncFunc, {}, {field<TruncateFunc, &TruncateFunc::decimals>}},
    {Kind::Ceil, {}, {field<CeilFunc, &CeilFunc::decimals>}},
    {Kind::Floor, {}, {field<FloorFunc, &FloorFunc::scale>}},
};

std::span<const IntegerParameters> parameters_of(D target) noexcept {
  switch (target) {
    case D::PostgreSQL: return kPostgres;
    case D::DuckDB: return kDuckDb;
    default: return {};
  }
}

// A part of a date whose value is a whole number wherever it is read: not the seconds, their
// fractions or the epoch, which PostgreSQL counts with a fraction. A sum of such parts and
// integers is one too.
bool whole_part_field(const DateTimeField& field) {
  return !std::holds_alternative<DateTimeField::Second>(field.v) &&
         !std::holds_alternative<DateTimeField::Millisecond>(field.v) &&
         !std::holds_alternative<DateTimeField::Microsecond>(field.v) &&
         !std::holds_alternative<DateTimeField::Epoch>(field.v) &&
         !std::holds_alternative<DateTimeField::Custom>(field.v) &&
         !std::holds_alternative<DateTimeField::Date>(field.v) && !std::holds_alternative<DateTimeField::Time>(field.v);
}

// An integer quotient is whole too: PostgreSQL's DIV gives it as a NUMERIC.
constexpr KindSet kWholeParts{Kind::Year,      Kind::Quarter,    Kind::Month,      Kind::Day,
                              Kind::DayOfMonth, Kind::DayOfWeek, Kind::DayOfWeekIso, Kind::DayOfYear,
                              Kind::WeekOfYear, Kind::Hour,      Kind::Minute,    Kind::IntDiv};

constexpr KindSet kWholeAggregates{Kind::Sum, Kind::Min, Kind::Max};

// Sums of parts are looked into this deep: a deeper one is left as it is, so that no input
// nests the walk past the native stack.
constexpr int kSumDepth = 8;

bool is_whole_date_part(const Expression& node, int depth = kSumDepth);

// A whole part, or an integer literal: `part` is set where it is a part.
bool whole(const ExprPtr& e, bool& part, int depth) {
  if (e && is_whole_date_part(*e, depth)) return part = true;
  return e && integer_value(e.get()).has_value();
}

// A choice among whole parts and integers (a count kept from below 0), or their sum,
// difference or product: one of them a part.
bool is_whole_of_parts(const Expression& node, int depth) {
  if (depth == 0) return false;
  bool part = false;
  if (node.kind() == Kind::Case) {
    const Case& choice = node.as<Case>();
    return whole(choice.else_, part, depth - 1) &&
           std::ranges::all_of(choice.whens, [&](const auto& when) { return whole(std::get<1>(when), part, depth - 1); }) &&
           part;
  }
  if (node.kind() == Kind::Add || node.kind() == Kind::Sub || node.kind() == Kind::Mul) {
    const BinaryOp& op = node.as<BinaryOp>();
    return whole(op.left, part, depth - 1) && whole(op.right, part, depth - 1) && part;
  }
  // A SUM, MIN or MAX of whole values, over a window or not.
  const Expression* call = node.kind() == Kind::WindowFunction ? node.as<WindowFunction>().this_.get() : &node;
  if (call && kWholeAggregates.contains(call->kind()) && call->as<AggFunc>().this_)
    return is_whole_date_part(*call->as<AggFunc>().this_, depth - 1);
  return node.kind() == Kind::Paren && node.as<Paren>().this_ && is_whole_date_part(*node.as<Paren>().this_, depth - 1);
}

// A BIGINT cast holds an integer too: a count another dialect's rewrite cast so, SQLite's
// integer cast of a text.
bool is_whole_date_part(const Expression& node, int depth) {
  if (node.kind() == Kind::Extract) return whole_part_field(node.as<ExtractFunc>().field);
  return kWholeParts.contains(node.kind()) || is_bigint_cast(node) || is_whole_of_parts(node, depth);
}

// The values a COALESCE chooses among, as a call (SQLite's CHAR of a NULL code is its CHAR of
// COALESCE(code, 0)) or a node of its own; none for another value.
std::span<ExprPtr> coalesced(Expression& node) {
  if (node.kind() == Kind::Coalesce) return node.as<VarArgFunc>().expressions;
  if (is_function_named(node, "COALESCE")) return node.as<Function>().args;
  return {};
}

// A whole value as an INT, which keeps its value: a BIGINT cast made an INT one, another cast.
// A bit operator's operand is a BIGINT, as its source's may pass an INT's range (BigQuery's
// SUM of DIVs of INT64s).
void as_int(ExprPtr& value, bool bits) {
  if (is_bigint_cast(*value)) {
    if (!bits) value->as<Cast>().to = DataType{DataType::Int{}};
  } else if (is_whole_date_part(*value)) {
    value = cast_to(std::move(value), bits ? DataType{DataType::BigInt{}} : DataType{DataType::Int{}});
  }
}

// An argument in an integer parameter: a whole value, or a COALESCE of whole values and
// integers, each value of which is made an INT (a BIGINT for a bit operator).
void whole_argument_as_int(ExprPtr& argument, bool bits) {
  std::span<ExprPtr> choices = coalesced(*argument);
  const bool of_integers = !choices.empty() && std::ranges::all_of(choices, [](const ExprPtr& choice) {
    return choice && (integer_value(choice.get()).has_value() || is_whole_date_part(*choice));
  });
  if (!of_integers) return as_int(argument, bits);
  for (ExprPtr& choice : choices)
    if (!integer_value(choice.get())) as_int(choice, bits);
}

// The operators whose operands take a BIGINT as well as an INT.
constexpr KindSet kBitOperands{Kind::BitwiseAnd, Kind::BitwiseOr, Kind::BitwiseXor, Kind::BitwiseNot};
constexpr KindSet kBitOperators{Kind::BitwiseAnd,       Kind::BitwiseOr,         Kind::BitwiseXor,
                                Kind::BitwiseNot,       Kind::BitwiseLeftShift, Kind::BitwiseRightShift};

// A value that is no whole part itself but holds one, whose NUMERIC may reach the value
// (LAG of a part, a CASE choosing one, a SUM of such): an operand of a bitwise operator, which
// the source takes as an integer only, is kept by a cast to BIGINT.
bool holds_whole_part(const Expression& value) {
  if (is_bigint_cast(value) || value.kind() == Kind::Cast) return false;
  static constexpr KindSet kParts = [] {
    KindSet parts = kWholeParts;
    parts.add(Kind::Extract);
    return parts;
  }();
  return traversal::any_node_of(value, kParts, [](const Expression& node) {
    return node.kind() != Kind::Extract || whole_part_field(node.as<ExtractFunc>().field);
  });
}

bool holds_bigint(const Expression& value) {
  return traversal::any_node_of(value, KindSet{Kind::Cast}, [](const Expression& node) { return is_bigint_cast(node); });
}

const IntegerParameters* parameters_for(const Expression& node, std::span<const IntegerParameters> table) {
  for (const IntegerParameters& row : table)
    if (row.kind == node.kind() && (row.kind != Kind::Function || is_function_named(node, row.name))) return &row;
  return nullptr;
}

}  // namespace

bool has_integer_parameters(DialectType target) noexcept { return !parameters_of(target).empty(); }

const KindSet& integer_parameter_kinds(DialectType target) noexcept {
  static const auto kinds_of = [] {
    std::array<KindSet, kDialectCount> table{};
    for (std::size_t d = 0; d < kDialectCount; ++d)
      for (const IntegerParameters& row : parameters_of(static_cast<D>(d))) table[d].add(row.kind);
    return table;
  }();
  return kinds_of[static_cast<std::size_t>(target)];
}

bool takes_integer_parameters(const Expression& node, DialectType target) noexcept {
  return integer_parameter_kinds(target).contains(node.kind()) && parameters_for(node, parameters_of(target));
}

ExprPtr with_integer_date_parts(ExprPtr node, DialectType target) {
  if (!node || !integer_parameter_kinds(target).contains(node->kind())) return node;
  const IntegerParameters* row = parameters_for(*node, parameters_of(target));
  if (!row) return node;
  for (Slot slot : row->slots) {
    ExprPtr* argument = slot ? slot(*node) : nullptr;
    if (!argument || !*argument) continue;
    // A bitwise operand that holds a BIGINT (a cast to one, in parentheses or in a product too)
    // keeps its 64 bits; a count may narrow to an INT.
    if (kBitOperands.contains(node->kind()) && holds_bigint(**argument)) {
      if (!is_bigint_cast(*without_parens(argument->get())))
        *argument = cast_to(std::move(*argument), DataType{DataType::BigInt{}});
      continue;
    }
    if (!kBitOperators.contains(node->kind()) || !is_bigint_cast(**argument))
      whole_argument_as_int(*argument, kBitOperands.contains(node->kind()));
    if (kBitOperands.contains(node->kind()) && holds_whole_part(**argument))
      *argument = cast_to(std::move(*argument), DataType{DataType::BigInt{}});
  }
  return node;
}

}  // namespace trelvane::normalization::functions
