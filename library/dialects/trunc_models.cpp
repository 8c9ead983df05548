/*
 * Turns the model text of a TRUNC call into a DATE_TRUNC unit through one constant table, and
 * builds the new call around it. The arguments are moved only once a unit is found, so a refused
 * call keeps them. The Sunday step does not use the table: it is plain date arithmetic.
 */
#include "dialects/trunc_models.h"

#include <string>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"

namespace trelvane::dialects {
namespace {

struct TruncModel {
  std::string_view model;
  std::string_view unit;
};
constexpr TruncModel kTruncModels[] = {
    {"YYYY", "year"},     {"SYYYY", "year"},    {"YEAR", "year"},   {"YY", "year"},     {"Y", "year"},
    {"Q", "quarter"},     {"QUARTER", "quarter"}, {"MM", "month"},  {"MON", "month"},   {"MONTH", "month"},
    {"IW", "week"},       {"WEEK", "week"},     {"DD", "day"},      {"DDD", "day"},     {"J", "day"},
    {"DAY", "day"},       {"HH", "hour"},       {"HH12", "hour"},   {"HH24", "hour"},   {"HOUR", "hour"},
    {"MI", "minute"},     {"MINUTE", "minute"},
};

}  // namespace

// The match is exact, so the caller upper-cases first. The view returned points at a constant and
// does not depend on the argument's lifetime.
std::optional<std::string_view> trunc_model_unit(std::string_view upper_model) {
  for (const TruncModel& row : kTruncModels)
    if (row.model == upper_model) return row.unit;
  return std::nullopt;
}

ast::ExprPtr date_trunc_by_model(std::vector<ast::ExprPtr>& args) {
  const auto model = args.size() == 2 ? plain_string_literal_text(*args[1]) : std::nullopt;
  if (!model) return nullptr;
  const std::string upper = ascii_uppercase(*model);
  const auto unit = trunc_model_unit(upper);
  if (!unit) {
    note_unsupported("TRUNC to the date model " + upper);
    return nullptr;
  }
  ast::ExprPtr x = std::move(args[0]);
  if (plain_string_literal_text(*x)) x = make_cast(std::move(x), ast::DataType{ast::DataType::Timestamp{}});
  std::vector<ast::ExprPtr> cut_args;
  cut_args.push_back(make_string_literal(std::string(*unit)));
  cut_args.push_back(std::move(x));
  ast::ExprPtr cut = make_function_expr("DATE_TRUNC", std::move(cut_args));
  // An hour or minute cut keeps its timestamp, since a cast to date would lose the time: 'HH24'
  // gives DATE_TRUNC('hour', x), 'MM' gives CAST(DATE_TRUNC('month', x) AS DATE).
  if (*unit == "hour" || *unit == "minute") return cut;
  return make_cast(std::move(cut), ast::DataType{ast::DataType::Date{}});
}

ast::ExprPtr sunday_week_start(ast::ExprPtr d) {
  using ast::Kind;
  // The date is written twice, so the copy must be taken before `d` is moved below. ISO numbers
  // run from Monday 1 to Sunday 7: a Wednesday goes back 3 % 7 = 3 days, a Sunday 7 % 7 = 0.
  ast::ExprPtr iso = make_unary_func(Kind::DayOfWeekIso, copy_node(*d));
  ast::UnaryOp back;
  // The parentheses keep the minus sign over the whole remainder.
  back.this_ = make_paren(make_binary(Kind::Mod, std::move(iso), make_number_text("7")));
  ast::DateAddFunc add;
  add.this_ = std::move(d);
  add.interval = ast::make_node(Kind::Neg, std::move(back));
  add.unit = ast::IntervalUnit::Day;
  return make_cast(ast::make_node(Kind::DateAdd, std::move(add)), ast::DataType{ast::DataType::Date{}});
}

}  // namespace trelvane::dialects
