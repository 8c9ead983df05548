#include "dialects/postgres/date_diff_expansion.h"

#include <string>
#include <vector>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "dialects/transform_helpers.h"

namespace trelvane::dialects {
namespace {

using namespace ast;
using U = IntervalUnit;

// The named fields where the generator has one, so the text reads back as the same field.
DateTimeField field_named(std::string_view name) {
  if (name == "epoch") return DateTimeField{DateTimeField::Epoch{}};
  if (name == "year") return DateTimeField{DateTimeField::Year{}};
  if (name == "month") return DateTimeField{DateTimeField::Month{}};
  return DateTimeField{DateTimeField::Custom{std::string(name)}};
}

ExprPtr extract(std::string_view field, ExprPtr x) { return make_extract(std::move(x), field_named(field)); }

// The value as a timestamp: a timestamp literal or a cast to one as it stands, anything else
// cast to a plain one.
ExprPtr as_timestamp(const Expression& x) {
  const Expression* value = without_parens(&x);
  if (is_literal_of<Literal::Timestamp>(*value) ||
      (is_cast_like(*value) && std::holds_alternative<DataType::Timestamp>(value->as<Cast>().to.v)))
    return copy_node(x);
  return make_cast(copy_node(x), DataType{DataType::Timestamp{}});
}

// left - right; `moments`: of the values as timestamps, since a DATE minus a DATE is a count of
// days, which has no epoch and no days field (MySQL's TIMESTAMPDIFF takes a DATE at midnight).
ExprPtr subtract_pair(const Expression& left, const Expression& right, bool moments = false) {
  if (moments) return make_binary(Kind::Sub, as_timestamp(left), as_timestamp(right));
  return make_binary(Kind::Sub, copy_node(left), copy_node(right));
}

ExprPtr num(std::uint64_t n) { return number_literal_from_int(n); }

// EXTRACT(epoch FROM left - right) scaled: (operator, factor); `Paren` for none.
struct EpochScale {
  U unit;
  Kind op;
  std::uint64_t factor;
};

constexpr EpochScale kEpochScales[] = {
    {U::Day, Kind::Div, 86400},        {U::Hour, Kind::Div, 3600},          {U::Minute, Kind::Div, 60},
    {U::Second, Kind::Paren, 0},       {U::Millisecond, Kind::Mul, 1000},   {U::Microsecond, Kind::Mul, 1000000},
    {U::Nanosecond, Kind::Mul, 1000000000},
};

ExprPtr calendar_difference(const Expression& left, const Expression& right, U unit, bool moments) {
  auto years = [&] { return extract("year", age_of_pair(left, right)); };
  auto months = [&] { return extract("month", age_of_pair(left, right)); };
  switch (unit) {
    case U::Year: return years();
    case U::Quarter:
      return make_binary(Kind::Add, make_binary(Kind::Mul, years(), num(4)), make_binary(Kind::Div, months(), num(3)));
    case U::Month: return make_binary(Kind::Add, make_binary(Kind::Mul, years(), num(12)), months());
    default: return make_binary(Kind::Div, extract("days", make_paren(subtract_pair(left, right, moments))), num(7));
  }
}

}  // namespace

std::string_view postgres_unit_word(U unit) {
  static constexpr std::string_view kWords[] = {"YEAR",   "QUARTER", "MONTH",       "WEEK",        "DAY",       "HOUR",
                                                "MINUTE", "SECOND",  "MILLISECOND", "MICROSECOND", "NANOSECOND"};
  return kWords[static_cast<std::size_t>(unit)];
}

ExprPtr cast_to_plain_timestamp(ExprPtr x) { return make_cast(std::move(x), DataType{DataType::Timestamp{}}); }
ExprPtr timestamp_of_text(ExprPtr x) {
  return plain_string_literal_text(*x) ? cast_to_plain_timestamp(std::move(x)) : std::move(x);
}
ExprPtr cast_to_bigint(ExprPtr x) { return make_cast(std::move(x), DataType{DataType::BigInt{}}); }

ExprPtr age_of_pair(const Expression& left, const Expression& right) {
  std::vector<ExprPtr> args;
  args.push_back(copy_node(left));
  args.push_back(copy_node(right));
  return make_function_expr("AGE", std::move(args));
}

namespace {

// The difference in the unit, a fraction where the span holds one.
ExprPtr units_between(const Expression& left, const Expression& right, U unit, bool moments = false) {
  for (const EpochScale& scale : kEpochScales) {
    if (scale.unit != unit) continue;
    ExprPtr seconds = extract("epoch", subtract_pair(left, right, moments));
    if (scale.op != Kind::Paren) seconds = make_binary(scale.op, std::move(seconds), num(scale.factor));
    return seconds;
  }
  return calendar_difference(left, right, unit, moments);
}

ExprPtr toward_zero(ExprPtr x) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(x));
  return make_function_expr("TRUNC", std::move(args));
}

}  // namespace

ExprPtr expand_date_diff_by_unit(const Expression& left, const Expression& right, U unit, Counted counted) {
  // The values cut to the unit's start: whole units between them are the boundaries crossed.
  // PostgreSQL cuts to no finer unit than microseconds.
  if (counted == Counted::Boundaries && unit != U::Microsecond && unit != U::Nanosecond) {
    auto cut = [unit](const Expression& x) {
      std::vector<ExprPtr> args;
      args.push_back(make_string_literal(std::string(postgres_unit_word(unit))));
      args.push_back(copy_node(x));
      return make_function_expr("DATE_TRUNC", std::move(args));
    };
    return cast_to_bigint(units_between(*cut(left), *cut(right), unit));
  }
  // A cast to BIGINT rounds; whole units elapsed drop the fraction, forward and back.
  return cast_to_bigint(toward_zero(units_between(left, right, unit, true)));
}

}  // namespace trelvane::dialects
