#include "dialects/mysql/mysql_functions.h"

#include <charconv>
#include <string>
#include <vector>

#include "core/compound_builders.h"
#include "core/node_accessors.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/json_path_text.h"
#include "dialects/mysql/mysql.h"
#include "dialects/mysql/mysql_group_concat.h"
#include "dialects/named_rules.h"
#include "dialects/transform_helpers.h"

namespace trelvane::dialects {
namespace {

using namespace ast;
using Args = std::vector<ExprPtr>;

constexpr char kDayOfMonth[] = "DAYOFMONTH";
constexpr char kCeiling[] = "CEILING";
constexpr char kInsert[] = "INSERT";
constexpr char kUpper[] = "UPPER";
constexpr char kLower[] = "LOWER";
constexpr char kTruncate[] = "TRUNCATE";
constexpr char kRegexpLike[] = "REGEXP_LIKE";
constexpr char kStrToDate[] = "STR_TO_DATE";
constexpr char kLocate[] = "LOCATE";
constexpr char kSchema[] = "SCHEMA";
constexpr char kDayOfWeek[] = "DAYOFWEEK";
constexpr char kDayOfYear[] = "DAYOFYEAR";
constexpr char kWeekOfYear[] = "WEEKOFYEAR";
constexpr char kMakeTime[] = "MAKETIME";
constexpr char kUnixTimestamp[] = "UNIX_TIMESTAMP";
constexpr char kByteLength[] = "LENGTH";
constexpr char kFromUnixtime[] = "FROM_UNIXTIME";

// COALESCE rather than IFNULL: the MySQL target reads IFNULL back as COALESCE.
Result<ExprPtr> nvl(ExprPtr n) { return make_var_arg_func(Kind::Coalesce, std::move(args_of(n))); }
Result<ExprPtr> mod(ExprPtr n) {
  Args& a = args_of(n);
  return make_binary(Kind::Mod, std::move(a[0]), std::move(a[1]));
}
Result<ExprPtr> instr(ExprPtr n) {
  Args& a = args_of(n);
  std::vector<ExprPtr> args;
  args.push_back(std::move(a[1]));
  args.push_back(std::move(a[0]));
  return make_function_expr("LOCATE", std::move(args));
}
Result<ExprPtr> random(ExprPtr) { return make_node(Kind::Rand, Rand{}); }
Result<ExprPtr> curtime(ExprPtr) { return make_node(Kind::CurrentTime, CurrentTime{}); }

Result<ExprPtr> get_path(ExprPtr n) {
  Args& a = args_of(n);
  JsonExtractFunc extract;
  extract.this_ = std::move(a[0]);
  if (auto text = plain_string_literal_text(*a[1])) extract.path = make_string_literal(to_mysql_json_path(*text));
  else extract.path = std::move(a[1]);
  return make_node(Kind::JsonExtract, std::move(extract));
}

Result<ExprPtr> group_concat(ExprPtr n) { return group_concat_of(std::move(args_of(n))); }

// MySQL has no DATE_TRUNC: DATE(x) keeps the day, and a DATE_FORMAT that zeroes the finer
// fields, read back as a DATETIME or DATE, keeps the other units.
struct TruncatedUnit {
  std::string_view unit;
  std::string_view format;
  bool keeps_time;
};

constexpr TruncatedUnit kTruncatedUnits[] = {
    {"second", "%Y-%m-%d %T", true}, {"minute", "%Y-%m-%d %H:%i:00", true},
    {"hour", "%Y-%m-%d %H:00:00", true},   {"month", "%Y-%m-01", false},
    {"year", "%Y-01-01", false},
};

Result<ExprPtr> date_trunc(ExprPtr n) {
  Args& a = args_of(n);
  const Expression* unit = without_parens(a[0].get());
  std::string_view word = node_name_text(*unit);
  if (unit->kind() == Kind::Literal && !plain_string_literal_text(*unit)) word = {};
  std::vector<ExprPtr> args;
  if (ascii_iequals(word, "day")) {
    args.push_back(std::move(a[1]));
    return make_function_expr("DATE", std::move(args));
  }
  for (const TruncatedUnit& row : kTruncatedUnits) {
    if (!ascii_iequals(word, row.unit)) continue;
    args.push_back(std::move(a[1]));
    args.push_back(make_string_literal(std::string(row.format)));
    return make_cast(make_function_expr("DATE_FORMAT", std::move(args)),
                     row.keeps_time ? DataType{DataType::Timestamp{}} : DataType{DataType::Date{}});
  }
  return n;
}

Result<ExprPtr> parse_json(ExprPtr n) { return std::move(args_of(n)[0]); }

Result<ExprPtr> date_format(ExprPtr n) {
  Args& a = args_of(n);
  auto text = plain_string_literal_text(*a[1]);
  if (!text) return n;
  std::string shorter = shorten_mysql_time_format(*text);
  if (shorter != *text) a[1] = make_string_literal(std::move(shorter));
  return n;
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

Result<ExprPtr> current_timestamp(ExprPtr n) {
  Args& a = args_of(n);
  CurrentTimestamp now;
  if (!a.empty())
    if (auto digits = number_literal_text(*a[0])) {
      std::uint32_t value = 0;
      auto [end, error] = std::from_chars(digits->data(), digits->data() + digits->size(), value);
      if (error == std::errc() && end == digits->data() + digits->size()) now.precision = value;
    }
  return make_node(Kind::CurrentTimestamp, std::move(now));
}

Result<ExprPtr> json_extract_path_text(ExprPtr n) {
  std::vector<ExprPtr> args;
  args.push_back(make_function_expr("JSON_EXTRACT", std::move(args_of(n))));
  return make_function_expr("JSON_UNQUOTE", std::move(args));
}

constexpr NamedRule kRules[] = {
    exactly("NVL", 2, nvl),
    at_least("DAY", 0, rename<kDayOfMonth>),
    exactly("MOD", 2, mod),
    exactly("CEIL", 1, rename<kCeiling>),
    exactly("STUFF", 4, rename<kInsert>),
    exactly("STRLEN", 1, rename<kByteLength>),
    exactly("TO_TIMESTAMP_SECONDS", 1, rename<kFromUnixtime>),
    exactly("INSTR", 2, instr),
    at_least("UCASE", 0, rename<kUpper>),
    at_least("LCASE", 0, rename<kLower>),
    at_least("TRUNC", 0, rename<kTruncate>),
    at_least("RANDOM", 0, random),
    at_least("REGEXP", 2, rename<kRegexpLike>),
    at_least("TO_DATE", 0, rename<kStrToDate>),
    at_least("CURTIME", 0, curtime),
    exactly("POSITION", 2, rename<kLocate>),
    at_least("DATABASE", 0, rename<kSchema>),
    exactly("GET_PATH", 2, get_path),
    exactly("ARRAY_AGG", 1, group_concat),
    at_least("STRING_AGG", 1, group_concat),
    at_least("DATE_TRUNC", 2, date_trunc),
    exactly("PARSE_JSON", 1, parse_json),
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
    at_least("TIME_STR_TO_UNIX", 0, rename<kUnixTimestamp>),
    at_least("TIME_STR_TO_TIME", 1, time_str_to_time),
    at_least("CURRENT_TIMESTAMP", 0, current_timestamp),
    at_least("JSON_EXTRACT_PATH_TEXT", 2, json_extract_path_text),
};

}  // namespace

std::string shorten_mysql_time_format(std::string_view format) {
  std::string text(format);
  for (std::string_view long_form : {"%H:%i:%s", "%H:%i:%S"})
    for (std::size_t at = text.find(long_form); at != std::string::npos; at = text.find(long_form, at + 2))
      text.replace(at, long_form.size(), "%T");
  return text;
}

Result<ExprPtr> rewrite_mysql_function(ExprPtr call) {
  static const NamedRules rules(kRules);
  return apply_named_rules(rules, std::move(call));
}

}  // namespace trelvane::dialects
