// Dispatch of named calls to DuckDB's rules by the upper-cased name, through a table built
// once per process.
#include <string>
#include <unordered_map>

#include "dialects/duckdb/duckdb_transform.h"
#include "dialects/duckdb/function_rows.h"
#include "core/compound_builders.h"
#include "core/node_shapes.h"
#include "semantic/names.h"

namespace trelvane::duckdb {
namespace {

using RowIndex = std::unordered_map<std::string_view, Result<ast::ExprPtr> (*)(ast::Function&)>;

const RowIndex& row_index() {
  static const RowIndex index = [] {
    RowIndex rows;
    for (const FunctionRow& row : duckdb_function_rows()) rows.emplace(row.name, row.rule);
    return rows;
  }();
  return index;
}

// The calls whose argument at `position` is a date, in DuckDB's names.
struct DateArgument {
  std::string_view name;
  std::size_t position;
};
constexpr DateArgument kDateArguments[] = {
    {"YEAR", 0},      {"QUARTER", 0},   {"MONTH", 0},     {"DAY", 0},       {"DAYOFMONTH", 0}, {"DAYOFYEAR", 0},
    {"DAYOFWEEK", 0}, {"ISODOW", 0},    {"WEEKOFYEAR", 0}, {"WEEK", 0},     {"YEARWEEK", 0},   {"ISOYEAR", 0},
    {"HOUR", 0},      {"MINUTE", 0},    {"SECOND", 0},    {"DAYNAME", 0},   {"MONTHNAME", 0},  {"LAST_DAY", 0},
    {"NEXT_DAY", 0},  {"PREVIOUS_DAY", 0}, {"EPOCH", 0},  {"DATE_PART", 1}, {"DATE_TRUNC", 1},
};

// STRFTIME takes its format first or second: a literal without a % before one is the date.
bool strftime_date_first(std::string_view upper_name, const std::vector<ast::ExprPtr>& args) {
  if (upper_name != "STRFTIME" || args.size() != 2 || !args[0] || !args[1]) return false;
  const auto date = plain_string_literal_text(*args[0]);
  return date && date->find('%') == std::string_view::npos && plain_string_literal_text(*args[1]);
}

}  // namespace

void timestamp_of_text(ast::ExprPtr& x) {
  if (x && plain_string_literal_text(*x)) x = make_cast(std::move(x), ast::DataType{ast::DataType::Timestamp{}});
}

void cast_date_literal(std::string_view upper_name, std::vector<ast::ExprPtr>& args) {
  if (strftime_date_first(upper_name, args)) timestamp_of_text(args[0]);
  for (const DateArgument& row : kDateArguments)
    if (row.name == upper_name && row.position < args.size()) return timestamp_of_text(args[row.position]);
}

Result<ast::ExprPtr> transform_duckdb_function(ast::Function call) {
  const std::string key = semantic::unicode_upper(call.name);
  cast_date_literal(key, call.args);
  const auto found = row_index().find(key);
  if (found != row_index().end()) {
    Result<ast::ExprPtr> rewritten = found->second(call);
    if (!rewritten || *rewritten) return rewritten;
  }
  return ast::make_node(ast::Kind::Function, std::move(call));
}

}  // namespace trelvane::duckdb
