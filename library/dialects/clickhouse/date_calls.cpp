/*
 * Turns ClickHouse's date functions into shared forms: dateTrunc and DATE_ADD calls, EXTRACT nodes
 * and arithmetic over them. Each row of kDateCalls pairs a name with a handler and, where one
 * handler serves several names, a target word that tells them apart. A handler either moves the
 * call's arguments into a new node or returns null, which keeps the call as written. It therefore
 * has to finish its checks of argument count and mode before it moves anything out of the call.
 */
#include "dialects/clickhouse/date_calls.h"

#include <string>
#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "dialects/transform_notes.h"

namespace trelvane::dialects {
namespace {

using ast::DateTimeField;
using ast::Kind;

// A time zone argument names the zone the value is read in; the shared forms read it in the
// session's zone.
bool only_value(const ast::Function& call) {
  // A call with no argument is refused without a note; only surplus arguments are reported as a
  // time zone.
  if (call.args.size() == 1) return true;
  if (call.args.size() > 1) note_unsupported(call.name + " with a time zone");
  return false;
}

ExprPtr truncated(std::string_view unit, ExprPtr value) {
  std::vector<ExprPtr> args;
  args.push_back(make_string_literal(std::string(unit)));
  args.push_back(std::move(value));
  return make_function_expr("dateTrunc", std::move(args));
}

ExprPtr step(std::string unit, ExprPtr amount, ExprPtr value) {
  std::vector<ExprPtr> args;
  // The unit goes in as a column so that it is written as a bare word, DATE_ADD(DAY, ...), unlike
  // the quoted unit that truncated gives dateTrunc.
  args.push_back(make_column(std::move(unit)));
  args.push_back(std::move(amount));
  args.push_back(std::move(value));
  return make_function_expr("DATE_ADD", std::move(args));
}

ExprPtr part(DateTimeField field, ExprPtr value) {
  ast::ExtractFunc extract;
  extract.this_ = std::move(value);
  extract.field = std::move(field);
  return make_node(Kind::Extract, std::move(extract));
}

ExprPtr number(std::int64_t value) { return make_number_literal(value); }

// A mode written as a small whole number; none for a computed one.
std::optional<std::int64_t> literal_mode(const ast::Expression& node) {
  auto text = number_literal_text(node);
  // At most two digits and nothing else, so a sign or a decimal point gives no mode and the
  // conversion below can't overflow.
  if (!text || text->empty() || text->size() > 2 || text->find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  return std::stoll(std::string(*text));
}

ExprPtr start_of(ast::Function& call, const CallRow& row) {
  if (!only_value(call)) return nullptr;
  return truncated(row.target, std::move(call.args[0]));
}

// The week's first day by the mode: an odd mode starts it on Monday, as the shared
// truncation does; an even one (the default) on Sunday, the Monday-week of the next day less one day.
ExprPtr start_of_week(ast::Function& call, const CallRow&) {
  if (call.args.size() > 2) note_unsupported(call.name + " with a time zone");
  if (call.args.empty() || call.args.size() > 2) return nullptr;
  // A missing mode counts as 0, while a mode that is no plain literal gives an empty optional and
  // is refused below.
  std::optional<std::int64_t> mode = call.args.size() == 2 ? literal_mode(*call.args[1]) : 0;
  if (!mode || *mode > 9) {
    note_unsupported(call.name + " with a computed mode");
    return nullptr;
  }
  if (*mode % 2 == 1) return truncated("WEEK", std::move(call.args[0]));
  // The shift by a day makes Sunday open the week. Wednesday moves to Thursday, truncates to
  // Monday and steps back to Sunday; a Sunday moves to Monday, stays there and steps back to
  // itself. Without the first step that Sunday would land a week early.
  ExprPtr next_day = step("DAY", number(1), std::move(call.args[0]));
  return step("DAY", number(-1), truncated("WEEK", std::move(next_day)));
}

ExprPtr date_part(ast::Function& call, const CallRow& row) {
  if (!only_value(call)) return nullptr;
  static const std::pair<std::string_view, DateTimeField> kFields[] = {
      {"YEAR", DateTimeField{DateTimeField::Year{}}},       {"QUARTER", DateTimeField{DateTimeField::Quarter{}}},
      {"MONTH", DateTimeField{DateTimeField::Month{}}},     {"DAY", DateTimeField{DateTimeField::Day{}}},
      {"DOY", DateTimeField{DateTimeField::DayOfYear{}}},   {"HOUR", DateTimeField{DateTimeField::Hour{}}},
      {"MINUTE", DateTimeField{DateTimeField::Minute{}}},   {"SECOND", DateTimeField{DateTimeField::Second{}}},
  };
  // The target must match a unit here letter for letter; one that matches none leaves the argument
  // in place and the call as written.
  for (const auto& [unit, field] : kFields)
    if (unit == row.target) return part(field, std::move(call.args[0]));
  return nullptr;
}

// Monday 1 to Sunday 7 by default; the mode moves the first day to Sunday and the count to 0.
ExprPtr day_of_week(ast::Function& call, const CallRow&) {
  if (call.args.size() > 2) note_unsupported(call.name + " with a time zone");
  if (call.args.empty() || call.args.size() > 2) return nullptr;
  std::optional<std::int64_t> mode = call.args.size() == 2 ? literal_mode(*call.args[1]) : 0;
  if (!mode || *mode > 3) {
    note_unsupported(call.name + " with a computed mode");
    return nullptr;
  }
  ast::UnaryFunc iso;
  iso.this_ = std::move(call.args[0]);
  ExprPtr day = make_node(Kind::DayOfWeekIso, std::move(iso));
  // The ISO day runs from Monday 1 to Sunday 7. Mode 1 subtracts one, giving Monday 0 to Sunday 6.
  // Mode 2 takes the remainder by 7, which turns Sunday into 0 and keeps Saturday at 6. Mode 3
  // adds one to that, so Sunday is 1 and Saturday 7. The parentheses keep the arithmetic whole
  // inside a larger expression.
  switch (*mode) {
    case 1: return make_paren(make_binary(Kind::Sub, std::move(day), number(1)));
    case 2: return make_paren(make_binary(Kind::Mod, std::move(day), number(7)));
    case 3: return make_paren(make_binary(Kind::Add, make_paren(make_binary(Kind::Mod, std::move(day), number(7))), number(1)));
    default: return day;
  }
}

// The date as the number YYYYMM or YYYYMMDD.
ExprPtr date_number(ast::Function& call, const CallRow& row) {
  if (!only_value(call)) return nullptr;
  ExprPtr value = std::move(call.args[0]);
  const bool with_day = row.target == "DAY";
  // The parts are weighted so their digits don't overlap: year 2024, month 3 and day 7 give 2024 *
  // 10000 + 3 * 100 + 7 = 20240307, and without the day 2024 * 100 + 3 = 202403.
  ExprPtr year = make_binary(Kind::Mul, part(DateTimeField{DateTimeField::Year{}}, copy_node(*value)),
                             number(with_day ? 10000 : 100));
  // The last part to be built takes the original value and the earlier ones take copies, so the
  // month may take it only when no day follows.
  ExprPtr month_of = with_day ? copy_node(*value) : std::move(value);
  ExprPtr month = part(DateTimeField{DateTimeField::Month{}}, std::move(month_of));
  if (!with_day) return make_paren(make_binary(Kind::Add, std::move(year), std::move(month)));
  ExprPtr sum = make_binary(Kind::Add, std::move(year), make_binary(Kind::Mul, std::move(month), number(100)));
  return make_paren(make_binary(Kind::Add, std::move(sum), part(DateTimeField{DateTimeField::Day{}}, std::move(value))));
}

// Whole seconds: a value with a fraction of a second drops it.
ExprPtr unix_seconds(ast::Function& call, const CallRow&) {
  if (!only_value(call)) return nullptr;
  ast::FloorFunc floor;
  // The epoch part can carry a fraction, so FLOOR makes it whole: 12.7 becomes 12.
  floor.this_ = part(DateTimeField{DateTimeField::Epoch{}}, std::move(call.args[0]));
  return make_node(Kind::Floor, std::move(floor));
}

// The month's last day as a Date, of a Date or a DateTime alike.
ExprPtr last_day_of_month(ast::Function& call, const CallRow&) {
  if (!only_value(call)) return nullptr;
  ast::LastDayFunc last;
  last.this_ = std::move(call.args[0]);
  return make_node(Kind::LastDay, std::move(last));
}

ExprPtr add_units(ast::Function& call, const CallRow& row) {
  if (call.args.size() != 2) return nullptr;
  // ClickHouse puts the value first and the amount second; step takes them the other way round.
  return step(std::string(row.target), std::move(call.args[1]), std::move(call.args[0]));
}

ExprPtr subtract_units(ast::Function& call, const CallRow& row) {
  if (call.args.size() != 2) return nullptr;
  ast::UnaryOp negated;
  // The parentheses make the minus apply to the whole amount: n + 1 becomes -(n + 1), and -3
  // becomes -(-3) instead of two adjacent minus signs, which SQL reads as the start of a comment.
  negated.this_ = make_paren(std::move(call.args[1]));
  return step(std::string(row.target), make_node(Kind::Neg, std::move(negated)), std::move(call.args[0]));
}

// The target is read differently by each handler: start_of quotes it as dateTrunc's unit,
// add_units and subtract_units write it as a bare word, date_part looks it up in its own list (the
// only one to know DOY), and date_number asks only whether it is DAY. TOMONDAY can share start_of
// because the shared WEEK truncation already starts on Monday, whereas TOSTARTOFWEEK has a mode to
// read and needs its own handler.
constexpr CallRow kDateCalls[] = {
    {"TOSTARTOFYEAR", start_of, "YEAR"},
    {"TOSTARTOFQUARTER", start_of, "QUARTER"},
    {"TOSTARTOFMONTH", start_of, "MONTH"},
    {"TOMONDAY", start_of, "WEEK"},
    {"TOSTARTOFWEEK", start_of_week},
    {"TOSTARTOFDAY", start_of, "DAY"},
    {"TOSTARTOFHOUR", start_of, "HOUR"},
    {"TOSTARTOFMINUTE", start_of, "MINUTE"},
    {"TOLASTDAYOFMONTH", last_day_of_month},
    {"TOYEAR", date_part, "YEAR"},
    {"TOQUARTER", date_part, "QUARTER"},
    {"TOMONTH", date_part, "MONTH"},
    {"TODAYOFMONTH", date_part, "DAY"},
    {"TODAYOFYEAR", date_part, "DOY"},
    {"TOHOUR", date_part, "HOUR"},
    {"TOMINUTE", date_part, "MINUTE"},
    {"TOSECOND", date_part, "SECOND"},
    {"TODAYOFWEEK", day_of_week},
    {"TOYYYYMM", date_number, "MONTH"},
    {"TOYYYYMMDD", date_number, "DAY"},
    {"TOUNIXTIMESTAMP", unix_seconds},
    {"ADDYEARS", add_units, "YEAR"},
    {"ADDQUARTERS", add_units, "QUARTER"},
    {"ADDMONTHS", add_units, "MONTH"},
    {"ADDWEEKS", add_units, "WEEK"},
    {"ADDDAYS", add_units, "DAY"},
    {"ADDHOURS", add_units, "HOUR"},
    {"ADDMINUTES", add_units, "MINUTE"},
    {"ADDSECONDS", add_units, "SECOND"},
    {"SUBTRACTYEARS", subtract_units, "YEAR"},
    {"SUBTRACTQUARTERS", subtract_units, "QUARTER"},
    {"SUBTRACTMONTHS", subtract_units, "MONTH"},
    {"SUBTRACTWEEKS", subtract_units, "WEEK"},
    {"SUBTRACTDAYS", subtract_units, "DAY"},
    {"SUBTRACTHOURS", subtract_units, "HOUR"},
    {"SUBTRACTMINUTES", subtract_units, "MINUTE"},
    {"SUBTRACTSECONDS", subtract_units, "SECOND"},
};

}  // namespace

// The span points at a constant array with static storage, so a table built once and kept for the
// whole run may go on referring to it.
std::span<const CallRow> clickhouse_date_source_calls() { return kDateCalls; }

}  // namespace trelvane::dialects
