#include "dialects/mysql/mysql_functions.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "core/compound_builders.h"
#include "core/kind_set.h"
#include "core/node_accessors.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/json_path_text.h"
#include "dialects/mysql/mysql.h"
#include "dialects/mysql/mysql_group_concat.h"
#include "dialects/named_rules.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"
#include "dialects/trunc_models.h"
#include "generator/core/writers.h"
#include "normalization/postgres_interval.h"
#include "parser/expressions/date_parts.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::dialects {
namespace {

using namespace ast;
using Args = std::vector<ExprPtr>;

constexpr char kDayOfMonth[] = "DAYOFMONTH";
constexpr char kCeiling[] = "CEILING";
constexpr char kUpper[] = "UPPER";
constexpr char kLower[] = "LOWER";
constexpr char kStrToDate[] = "STR_TO_DATE";
constexpr char kDate[] = "DATE";
constexpr char kTimestamp[] = "TIMESTAMP";
constexpr char kLocate[] = "LOCATE";
constexpr char kSchema[] = "SCHEMA";
constexpr char kDayOfWeek[] = "DAYOFWEEK";
constexpr char kDayOfYear[] = "DAYOFYEAR";
constexpr char kWeekOfYear[] = "WEEKOFYEAR";
constexpr char kMakeTime[] = "MAKETIME";
constexpr char kUnixTimestamp[] = "UNIX_TIMESTAMP";
constexpr char kLength[] = "LENGTH";  // MySQL's LENGTH counts bytes, as DuckDB's STRLEN
constexpr char kFromUnixtime[] = "FROM_UNIXTIME";

// COALESCE rather than IFNULL: the MySQL target reads IFNULL back as COALESCE.
Result<ExprPtr> nvl(ExprPtr n) { return make_var_arg_func(Kind::Coalesce, std::move(args_of(n))); }
Result<ExprPtr> mod(ExprPtr n) {
  Args& a = args_of(n);
  return make_binary(Kind::Mod, std::move(a[0]), std::move(a[1]));
}
// REGEXP(s, p[, flags]) as the match test, which MySQL and MariaDB both write s REGEXP p.
Result<ExprPtr> regexp_test(ExprPtr n) {
  Args& a = args_of(n);
  if (a.size() > 3) return n;
  RegexpFunc r;
  r.this_ = std::move(a[0]);
  r.pattern = std::move(a[1]);
  if (a.size() > 2) r.flags = std::move(a[2]);
  return make_node(Kind::RegexpLike, std::move(r));
}

Result<ExprPtr> instr(ExprPtr n) {
  Args& a = args_of(n);
  std::vector<ExprPtr> args;
  args.push_back(std::move(a[1]));
  args.push_back(std::move(a[0]));
  return make_function_expr("LOCATE", std::move(args));
}
Result<ExprPtr> random(ExprPtr) { return make_node(Kind::Rand, Rand{}); }
// CURTIME(p) keeps a literal p, its places of the second.
Result<ExprPtr> curtime(ExprPtr n) {
  CurrentTime now;
  Args& a = args_of(n);
  if (a.size() == 1)
    if (const auto digits = number_literal_text(*a[0]); digits && digits->size() == 1 && (*digits)[0] <= '6')
      now.precision = static_cast<std::uint32_t>((*digits)[0] - '0');
  return make_node(Kind::CurrentTime, std::move(now));
}

Result<ExprPtr> get_path(ExprPtr n) {
  Args& a = args_of(n);
  JsonExtractFunc extract;
  extract.this_ = std::move(a[0]);
  if (auto text = plain_string_literal_text(*a[1])) extract.path = make_string_literal(to_mysql_json_path(*text));
  else extract.path = std::move(a[1]);
  return make_node(Kind::JsonExtract, std::move(extract));
}

Result<ExprPtr> group_concat(ExprPtr n) { return group_concat_of(std::move(args_of(n))); }
// GROUP_CONCAT's comma-joined text in place of the array.
Result<ExprPtr> array_agg_as_group_concat(ExprPtr n) {
  note_unsupported("ARRAY_AGG");
  return group_concat(std::move(n));
}
// T-SQL's STUFF is MySQL's INSERT, save that INSERT gives NULL for a NULL replacement and the
// text unchanged for a start outside it.
Result<ExprPtr> stuff(ExprPtr n) {
  Args& a = args_of(n);
  if (!stuff_operands_copied(a)) return n;
  Args inserted;
  for (std::size_t i = 0; i < 3; ++i) inserted.push_back(copy_node(*a[i]));
  inserted.push_back(stuff_replacement(std::move(a[3])));
  return stuff_in_range(*a[0], *a[1], *a[2], make_function_expr("INSERT", std::move(inserted)));
}

// The unit word of a DATE_TRUNC argument (a word, a string or a column name), or empty.
std::string unit_word(const Expression& node) {
  const Expression* unit = without_parens(&node);
  if (unit->kind() == Kind::Literal && !plain_string_literal_text(*unit)) return {};
  return ascii_lowercase(node_name_text(*unit));
}

ExprPtr one_arg(std::string_view name, ExprPtr x) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(x));
  return make_function_expr(std::string(name), std::move(args));
}

// CAST(DATE_FORMAT(x, format) AS type): the value with the smaller fields set to their start.
ExprPtr formatted_start(ExprPtr x, std::string_view format, DataType type) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(x));
  args.push_back(make_string_literal(std::string(format)));
  return make_cast(make_function_expr("DATE_FORMAT", std::move(args)), std::move(type));
}

// DATE(x) minus the days since the week began: WEEKDAY counts from Monday, DAYOFWEEK - 1
// from Sunday.
ExprPtr week_start(ExprPtr x, bool sunday) {
  ExprPtr days = one_arg(sunday ? "DAYOFWEEK" : "WEEKDAY", copy_node(*x));
  if (sunday) days = make_binary(Kind::Sub, std::move(days), make_number_text("1"));
  std::vector<ExprPtr> args;
  args.push_back(one_arg("DATE", std::move(x)));
  args.push_back(make_interval(std::move(days), IntervalUnit::Day));
  return make_function_expr("DATE_SUB", std::move(args));
}

// DATE_TRUNC(unit, x), and BigQuery's DATE_TRUNC(x, unit), TIMESTAMP_TRUNC and DATETIME_TRUNC
// (whose weeks start on Sunday), as MySQL's date functions; a unit without a form here is
// kept and noted.
ExprPtr date_trunc(ExprPtr n) {
  Args& a = args_of(n);
  std::string word = unit_word(*a[0]);
  std::size_t value = 1;
  bool sunday_weeks = !ascii_iequals(n->as<Function>().name, "DATE_TRUNC");
  static constexpr std::string_view kUnits[] = {"year", "quarter", "month", "week", "day", "hour", "minute", "second"};
  auto known = [](std::string_view w) { return std::find(std::begin(kUnits), std::end(kUnits), w) != std::end(kUnits); };
  if (a.size() == 2 && !known(word) && known(unit_word(*a[1]))) {
    word = unit_word(*a[1]);
    value = 0;
    sunday_weeks = true;
  }
  if (a.size() != 2 || !known(word)) {
    note_unsupported("DATE_TRUNC to a unit MySQL has no form for");
    return n;
  }
  ExprPtr x = std::move(a[value]);
  const DataType date{DataType::Date{}};
  const DataType datetime{DataType::Custom{"DATETIME"}};
  if (word == "year") return formatted_start(std::move(x), "%Y-01-01", date);
  if (word == "month") return formatted_start(std::move(x), "%Y-%m-01", date);
  if (word == "day") return one_arg("DATE", std::move(x));
  if (word == "hour") return formatted_start(std::move(x), "%Y-%m-%d %H:00:00", datetime);
  if (word == "minute") return formatted_start(std::move(x), "%Y-%m-%d %H:%i:00", datetime);
  if (word == "second") return formatted_start(std::move(x), "%Y-%m-%d %T", datetime);
  if (word == "week") return week_start(std::move(x), sunday_weeks);
  // quarter: MAKEDATE(YEAR(x), 1) + INTERVAL (QUARTER(x) - 1) QUARTER
  std::vector<ExprPtr> make_date_args;
  make_date_args.push_back(one_arg("YEAR", copy_node(*x)));
  make_date_args.push_back(make_number_text("1"));
  ExprPtr quarters = make_binary(Kind::Sub, one_arg("QUARTER", std::move(x)), make_number_text("1"));
  return make_binary(Kind::Add, make_function_expr("MAKEDATE", std::move(make_date_args)),
                     make_interval(make_paren(std::move(quarters)), IntervalUnit::Quarter));
}

Result<ExprPtr> date_trunc_call(ExprPtr n) { return mysql_date_trunc(std::move(n)); }

Result<ExprPtr> zoned_trunc(ExprPtr n) {
  note_unsupported("a truncation in a time zone");
  return n;
}

// TRUNC(x, model) of Oracle, Spark and Snowflake truncates a date to the model's unit; TRUNC(x) and
// TRUNC(x, digits) are MySQL's TRUNCATE(x, digits), no digits being 0.
Result<ExprPtr> trunc_call(ExprPtr n) {
  Args& a = args_of(n);
  const auto model = a.size() == 2 ? plain_string_literal_text(*a[1]) : std::nullopt;
  if (!model) {
    n->as<Function>().name = "TRUNCATE";
    if (a.size() == 1) a.push_back(make_number_text("0"));  // TRUNCATE needs its digits
    return n;
  }
  const std::string upper = ascii_uppercase(*model);
  const auto unit = trunc_model_unit(upper);
  if (!unit) {
    note_unsupported("TRUNC to the date model " + upper);
    return n;
  }
  std::vector<ExprPtr> args;
  args.push_back(make_string_literal(std::string(*unit)));
  args.push_back(std::move(a[0]));
  return date_trunc(make_function_expr("DATE_TRUNC", std::move(args)));
}

Result<ExprPtr> date_format(ExprPtr n) {
  Args& a = args_of(n);
  auto text = plain_string_literal_text(*a[1]);
  if (!text) return n;
  std::string shorter = shorten_mysql_time_format(*text);
  if (shorter != *text) a[1] = make_string_literal(std::move(shorter));
  return n;
}

Result<ExprPtr> null_if(ExprPtr n) {
  Args& a = args_of(n);
  return mysql_null_if(std::move(n), a[0], a[1]);
}

Result<ExprPtr> uuid(ExprPtr) { return make_function_expr("UUID", {}); }

Result<ExprPtr> convert_timezone(ExprPtr n) {
  Args& a = args_of(n);
  std::vector<ExprPtr> args;
  args.push_back(std::move(a[2]));
  args.push_back(std::move(a[0]));
  args.push_back(std::move(a[1]));
  return make_function_expr("CONVERT_TZ", std::move(args));
}

// The digits after the last "." of a literal timestamp choose DATETIME's precision.
std::string datetime_type_for(const Expression& value) {
  auto text = plain_string_literal_text(value);
  if (!text) return "DATETIME";
  const std::size_t dot = text->rfind('.');
  if (dot == std::string_view::npos) return "DATETIME";
  std::size_t digits = 0;
  for (std::size_t i = dot + 1; i < text->size(); ++i)
    if ((static_cast<unsigned char>((*text)[i]) & 0xC0) != 0x80) ++digits;
  if (digits == 0) return "DATETIME";
  return digits <= 3 ? "DATETIME(3)" : "DATETIME(6)";
}

Result<ExprPtr> time_str_to_time(ExprPtr n) {
  Args& a = args_of(n);
  if (a.size() == 1) {
    std::string type = datetime_type_for(*a[0]);
    return make_cast(std::move(a[0]), DataType{DataType::Custom{std::move(type)}});
  }
  std::vector<ExprPtr> args;
  args.push_back(std::move(a[0]));
  return make_function_expr("TIMESTAMP", std::move(args));
}

Result<ExprPtr> json_extract_path_text(ExprPtr n) {
  std::vector<ExprPtr> args;
  args.push_back(make_function_expr("JSON_EXTRACT", std::move(args_of(n))));
  return make_function_expr("JSON_UNQUOTE", std::move(args));
}

// The unit boundaries a DATEDIFF counts, as the DATE_FORMAT text that cuts a value down to its
// last boundary: TIMESTAMPDIFF counts whole units elapsed, which between two cut values is
// the number of boundaries crossed.
struct BoundaryFormat {
  IntervalUnit unit;
  const char* format;
};

constexpr BoundaryFormat kBoundaryFormats[] = {
    {IntervalUnit::Year, "%Y-01-01"},
    {IntervalUnit::Month, "%Y-%m-01"},
    {IntervalUnit::Hour, "%Y-%m-%d %H:00:00"},
    {IntervalUnit::Minute, "%Y-%m-%d %H:%i:00"},
    {IntervalUnit::Second, "%Y-%m-%d %T"},
};

ExprPtr cut_to_boundary(ExprPtr value, const char* format) {
  return make_function_expr("DATE_FORMAT", present_args(std::move(value), make_string_literal(format)));
}

// MySQL's DATEDIFF counts day boundaries; another unit is TIMESTAMPDIFF between the values cut
// down to that unit's boundary. A unit without such a cut (a week, a quarter, below a second)
// keeps the node, noted.
ExprPtr date_diff_node(ExprPtr n) {
  auto& diff = n->as<DateDiffFunc>();
  if (!diff.unit || *diff.unit == IntervalUnit::Day)
    return make_function_expr("DATEDIFF", present_args(std::move(diff.this_), std::move(diff.expression)));
  for (const BoundaryFormat& row : kBoundaryFormats) {
    if (row.unit != *diff.unit) continue;
    return make_function_expr("TIMESTAMPDIFF",
                              present_args(make_node(Kind::Var, Var{std::string(gen::interval_unit_name(row.unit))}),
                                           cut_to_boundary(std::move(diff.expression), row.format),
                                           cut_to_boundary(std::move(diff.this_), row.format)));
  }
  note_unsupported("DATEDIFF in this unit");
  return n;
}

constexpr NamedRule kRules[] = {
    exactly("GREATEST", 1, sole_argument),
    exactly("LEAST", 1, sole_argument),
    exactly("DATEDIFF", 3, mysql_unit_datediff),
    exactly("NVL", 2, nvl),
    exactly("STRLEN", 1, rename<kLength>),
    exactly("TO_TIMESTAMP_SECONDS", 1, rename<kFromUnixtime>),
    exactly("DATE_PART", 2, word_date_part_to_extract),
    at_least("DAY", 0, rename<kDayOfMonth>),
    exactly("MOD", 2, mod),
    exactly("CEIL", 1, rename<kCeiling>),
    exactly("STUFF", 4, stuff),
    exactly("INSTR", 2, instr),
    at_least("UCASE", 0, rename<kUpper>),
    at_least("LCASE", 0, rename<kLower>),
    at_least("TRUNC", 0, trunc_call),
    at_least("TRUNCATE", 1, trunc_call),
    at_least("RANDOM", 0, random),
    at_least("REGEXP", 2, regexp_test),
    // STR_TO_DATE needs its format; a date text alone is read by DATE or TIMESTAMP.
    exactly("TO_DATE", 1, rename<kDate>),
    exactly("TO_TIMESTAMP", 1, rename<kTimestamp>),
    at_least("TO_DATE", 0, rename<kStrToDate>),
    at_least("CURTIME", 0, curtime),
    exactly("POSITION", 2, rename<kLocate>),
    at_least("DATABASE", 0, rename<kSchema>),
    exactly("GET_PATH", 2, get_path),
    exactly("ARRAY_AGG", 1, array_agg_as_group_concat),
    at_least("STRING_AGG", 1, group_concat),
    at_least("DATE_TRUNC", 2, date_trunc_call),
    exactly("TIMESTAMP_TRUNC", 2, date_trunc_call),
    exactly("DATETIME_TRUNC", 2, date_trunc_call),
    exactly("TIMESTAMP_TRUNC", 3, zoned_trunc),
    at_least("DATE_FORMAT", 2, date_format),
    at_least("DAY_OF_WEEK", 0, rename<kDayOfWeek>),
    at_least("DAY_OF_YEAR", 0, rename<kDayOfYear>),
    at_least("TO_TIMESTAMP", 0, rename<kStrToDate>),
    at_least("DAY_OF_MONTH", 0, rename<kDayOfMonth>),
    at_least("WEEK_OF_YEAR", 0, rename<kWeekOfYear>),
    at_least("GENERATE_UUID", 0, uuid),
    at_least("GEN_RANDOM_UUID", 0, uuid),
    exactly("TIME_FROM_PARTS", 3, rename<kMakeTime>),
    exactly("CONVERT_TIMEZONE", 3, convert_timezone),
    exactly("NULLIF", 2, null_if),
    at_least("TIME_STR_TO_UNIX", 0, rename<kUnixTimestamp>),
    at_least("TIME_STR_TO_TIME", 1, time_str_to_time),
    at_least("CURRENT_TIMESTAMP", 0, now_call),
    at_least("JSON_EXTRACT_PATH_TEXT", 2, json_extract_path_text),
};

// The unit word of an unquoted name without qualifier (DAY, month), upper-cased, or nothing.
std::optional<std::string> unit_name(const Expression& node) {
  if (node.kind() == Kind::Var) return ascii_uppercase(node.as<Var>().this_);
  const Identifier* id = node.kind() == Kind::Identifier ? &node.as<Identifier>()
                         : node.kind() == Kind::Column && !node.as<Column>().table ? &node.as<Column>().name
                                                                                    : nullptr;
  if (!id || id->quoted) return std::nullopt;
  return ascii_uppercase(id->name);
}

constexpr std::string_view kTruncUnits[] = {"YEAR", "QUARTER", "MONTH", "WEEK", "DAY", "HOUR", "MINUTE", "SECOND"};

// A DATE_TRUNC unit: a string or a bare name of a unit the family truncates to.
std::optional<std::string> trunc_unit(const Expression& node) {
  std::optional<std::string> text;
  if (auto s = plain_string_literal_text(node)) text = std::string(*s);
  else text = unit_name(node);
  if (!text || std::ranges::find(kTruncUnits, ascii_uppercase(*text)) == std::end(kTruncUnits)) return std::nullopt;
  return text;
}

// DATE_TRUNC with the unit where the target reads it, as a string: Doris's DATE_TRUNC(x, 'unit'),
// StarRocks' and SingleStore's DATE_TRUNC('unit', x). A call whose unit cannot be told from its
// value stays as written.
Result<ExprPtr> date_trunc_unit_placed(ExprPtr n, bool unit_first) {
  Args& a = args_of(n);
  auto first = trunc_unit(*a[0]), second = trunc_unit(*a[1]);
  // A text beside a unit word may be either; only a value that is no text is told apart.
  if (first.has_value() == second.has_value() || (second && plain_string_literal_text(*a[0]))) return n;
  const Expression& placed = unit_first ? *a[0] : *a[1];
  if ((unit_first ? first : second) && plain_string_literal_text(placed)) return n;
  ExprPtr unit = make_string_literal(std::move(first ? *first : *second));
  ExprPtr value = std::move(a[first ? 1 : 0]);
  if (unit_first) return make_function_expr("DATE_TRUNC", present_args(std::move(unit), std::move(value)));
  return make_function_expr("DATE_TRUNC", present_args(std::move(value), std::move(unit)));
}

}  // namespace

std::string shorten_mysql_time_format(std::string_view format) {
  std::string text(format);
  for (std::string_view long_form : {"%H:%i:%s", "%H:%i:%S"})
    for (std::size_t at = text.find(long_form); at != std::string::npos; at = text.find(long_form, at + 2))
      text.replace(at, long_form.size(), "%T");
  return text;
}

// MariaDB, which the tests run as MySQL, compares a NULLIF's aggregate over groups with another
// value wrong: NULLIF(COUNT(*), 1.0), NULLIF(SUM(1), 1e0) and NULLIF(COUNT(*), SUM(0)) keep
// every group's first value (a whole number literal is compared right). The CASE it stands for
// is compared right; its first value is written twice, so one too large to copy or drawing
// another value where written again stays a NULLIF.
ExprPtr mysql_null_if(ExprPtr call, ExprPtr& first, ExprPtr& second) {
  if (!first || !second || is_whole_number_literal(*second)) return call;
  const auto aggregate = [](const Expression& e) { return kAggregateKinds.contains(e.kind()); };
  if (!traversal::any_node(*first, aggregate) || !json_value_reads_again_alike(*first)) return call;
  ExprPtr chosen = first;
  CaseBranches branches;
  branches.emplace_back(make_binary(Kind::Eq, std::move(first), std::move(second)), make_null());
  return make_case(std::move(branches), std::move(chosen));
}

Result<ExprPtr> rewrite_mysql_function(ExprPtr call) {
  static const NamedRules rules(kRules);
  return apply_named_rules(rules, std::move(call));
}

ExprPtr mysql_date_diff(ExprPtr node) { return date_diff_node(std::move(node)); }

Result<ExprPtr> mysql_unit_datediff(ExprPtr n) {
  Args& a = args_of(n);
  const auto* word = a[0]->kind() == Kind::Identifier ? &a[0]->as<Identifier>().name
                     : a[0]->kind() == Kind::Column && !a[0]->as<Column>().table ? &a[0]->as<Column>().name.name
                                                                                  : nullptr;
  const std::optional<IntervalUnit> unit = word ? parser::parse_interval_unit_name(*word) : std::nullopt;
  if (!unit) return n;
  // The call's weeks start on Monday (T-SQL's Sunday weeks come shifted by a day); a typed
  // difference may count weeks from another day and keeps its note.
  if (*unit == IntervalUnit::Week)
    return make_function_expr("TIMESTAMPDIFF", present_args(make_node(Kind::Var, Var{"WEEK"}),
                                                            week_start(std::move(a[1]), false),
                                                            week_start(std::move(a[2]), false)));
  DateDiffFunc diff;
  diff.unit = unit;
  diff.expression = std::move(a[1]);
  diff.this_ = std::move(a[2]);
  return date_diff_node(make_node(Kind::DateDiff, std::move(diff)));
}

ExprPtr mysql_date_trunc(ExprPtr node) {
  if (node->kind() == Kind::Function) return date_trunc(std::move(node));
  if (node->kind() != Kind::DateTrunc && node->kind() != Kind::TimestampTrunc) return node;
  auto& t = node->as<DateTruncFunc>();
  // A week of a typed truncation starts on a day its source dialect chose.
  if (std::holds_alternative<DateTimeField::Week>(t.unit.v)) {
    note_unsupported("DATE_TRUNC to weeks starting on a day MySQL does not know");
    return node;
  }
  std::vector<ExprPtr> args;
  args.push_back(make_string_literal(datetime_field_text(t.unit)));
  args.push_back(std::move(t.this_));
  return date_trunc(make_function_expr("DATE_TRUNC", std::move(args)));
}

Result<ExprPtr> bare_unit_word(ExprPtr n) {
  Args& a = args_of(n);
  if (auto word = unit_name(*a[0])) a[0] = make_node(Kind::Var, Var{std::move(*word)});
  return n;
}

Result<ExprPtr> date_trunc_unit_first(ExprPtr n) { return date_trunc_unit_placed(std::move(n), true); }
Result<ExprPtr> date_trunc_unit_last(ExprPtr n) { return date_trunc_unit_placed(std::move(n), false); }

namespace {

// CURRENT_TIMESTAMP and NOW(): the instant of now, which the MySQL family reads as the time of
// day in the session's zone. LOCALTIMESTAMP is that time of day already, counted as written.
bool reads_session_clock(const Expression& x) {
  if (x.kind() == Kind::CurrentTimestamp) return true;
  return is_function_named_any(x, {"NOW", "CURRENT_TIMESTAMP"}) && call_arguments(x).size() <= 1;
}

}  // namespace

ExprPtr mysql_epoch_micros(ExprPtr t) {
  if (reads_session_clock(*t)) t = make_function_expr("UTC_TIMESTAMP", present_args(make_number_text("6")));
  return make_function_expr("TIMESTAMPDIFF", present_args(make_node(Kind::Var, Var{"MICROSECOND"}),
                                                          make_string_literal("1970-01-01 00:00:00"), std::move(t)));
}

ExprPtr mysql_exact_units(ExprPtr count, unsigned places) {
  std::string factor = "0.";
  factor.append(places - 1, '0');
  factor += '1';
  return make_binary(Kind::Mul, std::move(count), make_number_text(factor));
}

ExprPtr mysql_epoch_seconds(ExprPtr x, bool whole, DialectType target) {
  if (!whole)
    if (ExprPtr stepped = normalization::stepped_difference_seconds(
            x, [&](ExprPtr d) { return mysql_epoch_seconds(std::move(d), false, target); }))
      return stepped;
  if (BinaryOp* between = moment_difference(*x); between && !whole)
    return make_paren(make_binary(Kind::Sub, mysql_epoch_seconds(std::move(between->left), false, target),
                                  mysql_epoch_seconds(std::move(between->right), false, target)));
  // The seconds counted to the session's time of day are off by its offset: UNIX_TIMESTAMP()
  // counts them to now, in whole seconds (all Doris and StarRocks read of the time), and the UTC
  // time of day keeps the fraction where MySQL, TiDB and SingleStore have one.
  if (reads_session_clock(*x)) {
    if (whole || target == DialectType::Doris || target == DialectType::StarRocks)
      return make_function_expr("UNIX_TIMESTAMP", {});
    x = make_function_expr("UTC_TIMESTAMP", present_args(make_number_text("6")));
  }
  // TIMESTAMPDIFF's seconds are cut toward zero, which before 1970 is not the count: it is
  // taken from the exact microseconds, floored where whole.
  if (target != DialectType::Doris && target != DialectType::StarRocks) {
    ExprPtr seconds = mysql_exact_units(mysql_epoch_micros(std::move(x)), 6);
    if (!whole) return seconds;
    return make_cast(make_function_expr("FLOOR", present_args(std::move(seconds))), DataType{DataType::BigInt{}});
  }
  ExprPtr micros;
  if (!whole) {
    ExtractFunc e;
    e.this_ = copy_node(*x);
    e.field = DateTimeField{DateTimeField::Microsecond{}};
    micros = make_node(Kind::Extract, std::move(e));
  }
  ExprPtr seconds = make_function_expr("TIMESTAMPDIFF", present_args(make_node(Kind::Var, Var{"SECOND"}),
                                                                     make_string_literal("1970-01-01 00:00:00"), std::move(x)));
  if (whole) return seconds;
  return make_binary(Kind::Add, std::move(seconds), mysql_exact_units(std::move(micros), 6));
}

ExprPtr mysql_time_of_epoch(ExprPtr node) {
  ExprPtr seconds = unix_seconds(node->as<UnixToTime>());
  if (!seconds) return node;
  ExprPtr epoch = make_function_expr("FROM_UNIXTIME", present_args(make_number_text("0")));
  ExprPtr counted_on = make_binary(Kind::Add, std::move(epoch), make_interval(copy_node(*seconds), IntervalUnit::Second));
  ExprPtr own = make_function_expr("FROM_UNIXTIME", present_args(std::move(seconds)));
  return make_function_expr("COALESCE", present_args(std::move(own), std::move(counted_on)));
}

ExprPtr mysql_epoch_extract(ExprPtr node, DialectType target) {
  auto& e = node->as<ExtractFunc>();
  if (!std::holds_alternative<DateTimeField::Epoch>(e.field.v)) return node;
  return mysql_epoch_seconds(std::move(e.this_), false, target);
}

}  // namespace trelvane::dialects
