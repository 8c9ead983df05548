#include "transpile/bigquery_weeks.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using D = DialectType;

constexpr std::array<std::string_view, 7> kWeekdays{"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY",
                                                    "SATURDAY"};

// The day the weeks begin on, Sunday 0; none for a modifier that names no weekday.
std::optional<int> week_start(const DateTimeField& field) {
  if (std::holds_alternative<DateTimeField::Week>(field.v)) return 0;
  const auto* modified = std::get_if<DateTimeField::WeekWithModifier>(&field.v);
  if (!modified) return std::nullopt;
  const std::string day = ascii_uppercase(modified->value);
  for (std::size_t i = 0; i < kWeekdays.size(); ++i)
    if (day == kWeekdays[i]) return static_cast<int>(i);
  return std::nullopt;
}

ExprPtr args2(std::string name, ExprPtr a, ExprPtr b) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(a));
  args.push_back(std::move(b));
  return make_function_expr(std::move(name), std::move(args));
}

// (day of year + 6 - days since the week's start) / 7, whole: the weeks begun by that day. The
// day of the week is read as BigQuery's, Sunday 1.
ExprPtr weeks_from_day_numbers(const ExprPtr& x, int start) {
  ExprPtr weekday = make_extract(copy_node(*x), DateTimeField{DateTimeField::DayOfWeek{}});
  ExprPtr day_of_year = make_extract(copy_node(*x), DateTimeField{DateTimeField::DayOfYear{}});
  ExprPtr days;
  if (start == 0) {
    days = make_binary(Kind::Sub, make_binary(Kind::Add, std::move(day_of_year), make_number_text("7")), std::move(weekday));
  } else {
    ExprPtr since = args2("MOD", make_binary(Kind::Add, std::move(weekday), make_number_text(std::to_string(6 - start))),
                          make_number_text("7"));
    days = make_binary(Kind::Sub, make_binary(Kind::Add, std::move(day_of_year), make_number_text("6")), std::move(since));
  }
  std::vector<ExprPtr> floor_args;
  floor_args.push_back(make_binary(Kind::Div, make_paren(std::move(days)), make_number_text("7")));
  return make_cast(make_function_expr("FLOOR", std::move(floor_args)), DataType{DataType::BigInt{}});
}

// DuckDB's STRFTIME %U counts Sunday weeks and %W Monday ones, as BigQuery does.
ExprPtr strftime_weeks(ExprPtr x, int start) {
  return make_cast(args2("STRFTIME", std::move(x), make_string_literal(start == 0 ? "%U" : "%W")), DataType{DataType::BigInt{}});
}

bool mysql_like(D target) {
  return target == D::MySQL || target == D::TiDB || target == D::SingleStore || target == D::Doris || target == D::StarRocks;
}

}  // namespace

ExprPtr bigquery_week_of_year(ExprPtr node, DialectType target) {
  if (node->kind() != Kind::Extract) return node;
  auto& e = node->as<ExtractFunc>();
  const bool week = std::holds_alternative<DateTimeField::Week>(e.field.v) ||
                    std::holds_alternative<DateTimeField::WeekWithModifier>(e.field.v);
  if (!week || !e.this_) return node;
  const std::optional<int> start = week_start(e.field);
  const bool sunday_or_monday = start && *start <= 1;
  // MySQL's WEEK modes 0 and 5 count the weeks begun on a Sunday and on a Monday.
  if (sunday_or_monday && mysql_like(target)) return args2("WEEK", std::move(e.this_), make_number_text(*start ? "5" : "0"));
  if (sunday_or_monday && target == D::DuckDB) return strftime_weeks(std::move(e.this_), *start);
  if (start && (target == D::PostgreSQL || target == D::SQLite)) return weeks_from_day_numbers(e.this_, *start);
  dialects::note_unsupported("BigQuery's WEEK, counted from the year's first day the weeks begin on");
  return node;
}

}  // namespace trelvane::transpile
