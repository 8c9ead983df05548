/*
 * Rewrites expression nodes into the forms Databricks uses. transform_databricks_node picks a
 * rewrite by node kind from kDatabricksKinds; a plain function call goes on through
 * databricks_function to rewrite_databricks_function, which picks a handler by name from
 * kDatabricksCalls. LISTAGG and its kin may arrive as a plain call or as an aggregate node, and
 * both ways end in joined_list. The handlers here move arguments out of the call they are given,
 * and where one of them itself declines with null it does so before moving any, so the call is
 * still whole.
 */
#include "dialects/databricks/databricks.h"

#include <cctype>
#include <charconv>
#include <string>
#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/date_steps.h"
#include "dialects/unit_argument.h"
#include "dialects/spark/spark.h"
#include "dialects/regexp_substr_forms.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;

// Expression pointers cannot be copied into an initializer list, so they are moved in one by one.
// A null third argument is left out, which lets the same helper build lists of two and of three.
std::vector<ExprPtr> list_of(ExprPtr a, ExprPtr b, ExprPtr c = nullptr) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(a));
  args.push_back(std::move(b));
  if (c) args.push_back(std::move(c));
  return args;
}

ExprPtr day_word() { return make_node(Kind::Identifier, make_identifier("DAY")); }

// ARRAY_JOIN(COLLECT_LIST(a1)[, separator]); the separator is the last argument.
ExprPtr joined_list(std::vector<ExprPtr> args) {
  // The list must not be empty, as front() is read unchecked; both callers test for that first.
  // The moved-out slot still counts in size(), so the later test for two arguments keeps it from
  // being taken as the separator.
  std::vector<ExprPtr> collected;
  collected.push_back(std::move(args.front()));
  std::vector<ExprPtr> joined;
  joined.push_back(make_function_expr("COLLECT_LIST", std::move(collected)));
  if (args.size() >= 2) joined.push_back(std::move(args.back()));
  return make_function_expr("ARRAY_JOIN", std::move(joined));
}

// ---- calls ----

// Databricks reads CURRENT_DATE and CURRENT_TIMESTAMP of no argument only: one given is noted.
ExprPtr current_without_args(ast::Function& call, const CallRow& row) {
  if (!call.args.empty()) {
    note_unsupported(upper_name(call.name) + " with an argument");
    return nullptr;
  }
  // CURRENT_TIMESTAMP's row names no target, so it falls to the second branch.
  return row.target == "DATE" ? current_date_call(call, row) : current_timestamp_call(call, row);
}

ExprPtr list_aggregate_call(ast::Function& call, const CallRow&) {
  return call.args.empty() ? nullptr : joined_list(std::move(call.args));
}

ExprPtr normalized_call(std::string name, std::vector<ExprPtr> args) {
  return make_function_expr(std::move(name), normalize_unit_argument(std::move(args)));
}

// DATEADD(week, ...) keeps its name; every other unit is written DATE_ADD.
ExprPtr dateadd_call(ast::Function& call, const CallRow&) {
  // Two arguments hold no unit, so they keep their order and skip the unit handling.
  if (call.args.size() == 2) return make_function_expr("DATE_ADD", std::move(call.args));
  std::vector<ExprPtr> args = normalize_unit_argument(std::move(call.args));
  // The test runs on the normalized list, where a unit counts only as an Identifier node; the
  // empty check guards a call without arguments.
  const bool week = !args.empty() && args[0]->kind() == Kind::Identifier &&
                    ascii_iequals(args[0]->as<ast::Identifier>().name, "week");
  return make_function_expr(week ? "DATEADD" : "DATE_ADD", std::move(args));
}

// DATE_ADD(d, n) stays for a literal or negated amount; any other amount takes the unit form.
ExprPtr date_add_call(ast::Function& call, const CallRow& row) {
  // Interval arithmetic has the first say; only when it gives null do the forms below apply.
  if (ExprPtr arithmetic = interval_arithmetic(call, row)) return arithmetic;
  if (call.args.size() != 2) return normalized_call("DATE_ADD", std::move(call.args));
  const ExprPtr& amount = call.args[1];
  // DATE_ADD(d, 5) keeps its two arguments, while DATE_ADD(d, n) goes on to become DATE_ADD(DAY,
  // n, d).
  if (number_literal_text(*amount) || amount->kind() == Kind::Neg)
    return make_function_expr("DATE_ADD", std::move(call.args));
  // Spelled as DATEADD(DAY, ...) reads back: DATE_ADD, so the result is stable.
  return make_function_expr("DATE_ADD", list_of(day_word(), std::move(call.args[1]), std::move(call.args[0])));
}

ExprPtr datediff_call(ast::Function& call, const CallRow&) {
  if (call.args.size() != 2) return normalized_call("DATEDIFF", std::move(call.args));
  // The two-argument form takes the end date first and the unit form takes the start first, so the
  // pair is swapped: DATEDIFF(a, b) becomes DATEDIFF(DAY, b, a).
  return make_function_expr("DATEDIFF", list_of(day_word(), std::move(call.args[1]), std::move(call.args[0])));
}

ExprPtr date_diff_call(ast::Function& call, const CallRow&) { return normalized_call("DATEDIFF", std::move(call.args)); }

// The generator's seed becomes UNIFORM's own; an unseeded generator is left out.
ExprPtr uniform_call(ast::Function& call, const CallRow&) {
  if (call.args.size() != 3) return nullptr;
  // The generator is taken out before pop_back destroys its slot, leaving the two bounds to which
  // a seed may be added. UNIFORM(1, 10, RANDOM(7)) becomes UNIFORM(1, 10, 7), and UNIFORM(1, 10,
  // RANDOM()) becomes UNIFORM(1, 10).
  ExprPtr generator = std::move(call.args[2]);
  call.args.pop_back();
  if (generator->kind() == Kind::Function && upper_name(generator->as<ast::Function>().name) == "RANDOM") {
    auto& random = generator->as<ast::Function>();
    if (random.args.size() == 1) call.args.push_back(std::move(random.args[0]));
  } else if (generator->kind() == Kind::Rand) {
    if (ExprPtr& seed = generator->as<ast::Rand>().seed) call.args.push_back(std::move(seed));
  } else {
    // Anything that is not a random call is passed on as the seed itself.
    call.args.push_back(std::move(generator));
  }
  return make_function_expr("UNIFORM", std::move(call.args));
}

// CONTAINS of two lowered strings is a string test; otherwise an array membership.
ExprPtr contains_call(ast::Function& call, const CallRow&) {
  if (call.args.size() != 2) return nullptr;
  // Both sides must be lowered for the string reading; with only one, as in CONTAINS(LOWER(a), b),
  // the call still becomes ARRAY_CONTAINS.
  if (call.args[0]->kind() == Kind::Lower && call.args[1]->kind() == Kind::Lower) return nullptr;
  return make_function_expr("ARRAY_CONTAINS", std::move(call.args));
}

ExprPtr strftime_call(ast::Function& call, const CallRow&) {
  if (call.args.size() < 2) return nullptr;
  // The format comes second in DATE_FORMAT, so STRFTIME(a, b) becomes DATE_FORMAT(b, a).
  return make_function_expr("DATE_FORMAT", list_of(std::move(call.args[1]), std::move(call.args[0])));
}

// Takes the path after "$." and accepts a single key only: a-b gives true, a_b gives false, and
// a.b-c gives false because its dot makes it a path of several steps. The cast to unsigned char is
// needed because isalnum is undefined for negative values.
bool needs_bracket_key(std::string_view rest) {
  if (rest.empty() || rest.find_first_of(".[") != std::string_view::npos) return false;
  for (char c : rest)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return true;
  return false;
}

// A single key with characters a dotted path cannot hold is written $["key"].
ExprPtr get_json_object_call(ast::Function& call, const CallRow&) {
  if (call.args.size() != 2) return nullptr;
  if (auto path = plain_string_literal_text(*call.args[1]); path && path->starts_with("$.") &&
                                                             needs_bracket_key(path->substr(2))) {
    // '$.a-b' becomes '$["a-b"]'. A double quote within the key gets a backslash, or it would end
    // the key early.
    std::string key = "$[\"";
    for (char c : path->substr(2)) key += c == '"' ? std::string("\\\"") : std::string(1, c);
    call.args[1] = make_string_literal(key + "\"]");
  }
  return make_function_expr("GET_JSON_OBJECT", std::move(call.args));
}

bool is_timestamp_cast(const ast::Expression& node) {
  return node.kind() == Kind::Cast && std::holds_alternative<ast::DataType::Timestamp>(node.as<ast::Cast>().to.v);
}

ExprPtr from_utc_timestamp_call(ast::Function& call, const CallRow&) {
  if (call.args.size() < 2) return nullptr;
  // An argument that is already a cast to a timestamp is left alone, so applying the rule to its
  // own output adds no second cast.
  if (!is_timestamp_cast(*call.args[0]))
    call.args[0] = make_cast(std::move(call.args[0]), ast::DataType{ast::DataType::Timestamp{}});
  return make_function_expr("FROM_UTC_TIMESTAMP", std::move(call.args));
}

constexpr CallRow kDatabricksCalls[] = {
    {"GET_PATH", get_path_call},
    {"NVL", coalesce_of_pair},
    {"IFNULL", coalesce_of_pair},
    {"ISNULL", coalesce_of_pair},
    {"ROW", rename_call, "STRUCT"},
    {"NOW", current_timestamp_call},
    {"GETDATE", current_timestamp_call},
    {"LEN", length_of_one},
    {"RANDOM", rand_call},
    {"SUBSTR", rename_call, "SUBSTRING"},
    {"STRPOS", rename_swapped_pair, "LOCATE"},
    {"REGEXP", rename_with_count, "RLIKE", 2},
    {"CURDATE", current_date_call},
    {"CURRENT_DATE", current_without_args, "DATE"},
    {"CURRENT_TIMESTAMP", current_without_args},
    {"LISTAGG", list_aggregate_call},
    {"STRING_AGG", list_aggregate_call},
    {"GROUP_CONCAT", list_aggregate_call},
    {"DATEADD", dateadd_call},
    {"UNIFORM", uniform_call},
    {"BIT_GET", rename_with_count, "GETBIT", 2},
    {"POSITION", rename_with_count, "LOCATE", 2},
    {"CONTAINS", contains_call},
    {"STRFTIME", strftime_call},
    {"DATE_ADD", date_add_call},
    {"DATE_SUB", interval_arithmetic},
    {"DATEDIFF", datediff_call},
    {"DATE_DIFF", date_diff_call},
    {"ARRAY_AGG", rename_with_args, "COLLECT_LIST"},
    {"CHARINDEX", str_position_of_three},
    {"CARDINALITY", rename_with_count, "SIZE", 1},
    {"ARRAY_LENGTH", rename_with_count, "SIZE", 1},
    {"NAMED_STRUCT", named_struct_call},
    {"REGEXP_SUBSTR", regexp_substr_in_family, "SPARK"},
    {"GET_JSON_OBJECT", get_json_object_call},
    {"GENERATE_SERIES", rename_with_args, "SEQUENCE"},
    {"FROM_UTC_TIMESTAMP", from_utc_timestamp_call},
};

// ---- nodes ----

std::optional<ast::DataType> typed_literal_type(const ast::Expression& node) {
  using T = ast::DataType;
  if (is_literal_of<ast::Literal::Date>(node)) return T{T::Date{}};
  if (is_literal_of<ast::Literal::Time>(node)) return T{T::Time{}};
  if (is_literal_of<ast::Literal::Timestamp>(node)) return T{T::Timestamp{}};
  return std::nullopt;
}

// Requires a Literal node. The visitor must compile for each literal alternative, so one whose
// value cannot make a string yields empty text; typed_literal_cast calls this only after
// typed_literal_type has found a date, time or timestamp.
std::string typed_literal_text(const ast::Expression& node) {
  return std::visit(
      [](const auto& value) -> std::string {
        if constexpr (requires { std::string(value.value); })
          return std::string(value.value);
        else
          return {};
      },
      node.as<ast::Literal>().v);
}

// CAST(DATE 'x' AS t) reads CAST(CAST('x' AS DATE) AS t): the literal keeps its own type
// and the result keeps the asked one.
ExprPtr typed_literal_cast(ExprPtr node) {
  auto& cast = node->as<ast::Cast>();
  std::optional<ast::DataType> literal_type = typed_literal_type(*cast.this_);
  // Any other operand leaves the cast untouched, which also stops the rewrite from repeating: the
  // inner cast it builds holds a plain string.
  if (!literal_type) return node;
  // The text is copied out of the literal here, before the old cast is dropped with its operand.
  ExprPtr inner = make_cast(make_string_literal(typed_literal_text(*cast.this_)), std::move(*literal_type));
  ast::Cast outer;
  outer.this_ = std::move(inner);
  outer.to = std::move(cast.to);
  outer.trailing_comments = std::move(cast.trailing_comments);
  return make_node(Kind::Cast, std::move(outer));
}

// Indexed by the numeric value of ast::IntervalUnit in date_add_node, so the words must stand in
// the order of that enumeration; a unit added there needs its word at the same place here.
constexpr std::string_view kUnitWords[] = {"YEAR", "QUARTER", "MONTH", "WEEK", "DAY", "HOUR",
                                           "MINUTE", "SECOND", "MILLISECOND", "MICROSECOND", "NANOSECOND"};

ExprPtr date_add_node(ExprPtr node) {
  auto& add = node->as<ast::DateAddFunc>();
  // Days take the two-argument form with the date first, as in DATE_ADD(d, 5); other units are
  // named and put the date last, as in DATE_ADD(MONTH, 5, d).
  if (add.unit == ast::IntervalUnit::Day)
    return make_function_expr("DATE_ADD", list_of(std::move(add.this_), std::move(add.interval)));
  ExprPtr unit = make_node(Kind::Identifier, make_identifier(std::string(kUnitWords[static_cast<std::size_t>(add.unit)])));
  return make_function_expr("DATE_ADD", list_of(std::move(unit), std::move(add.interval), std::move(add.this_)));
}

// An integer given as a string is subtracted as a number.
ExprPtr integer_string_as_number(ExprPtr amount) {
  auto text = plain_string_literal_text(*amount);
  if (!text || text->empty()) return amount;
  std::string_view digits = *text;
  // from_chars reads a minus sign but rejects a plus, so the plus is skipped for the check.
  if (digits.front() == '+') digits.remove_prefix(1);
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole text must be one integer that fits 64 bits: '5' becomes the number 5, while '1.5',
  // '5 days' and an out-of-range value stay strings.
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return amount;
  return make_number_text(std::string(*text));
}

// The negated amount added, in the unit of the subtraction.
ExprPtr date_sub_node(ExprPtr node) {
  auto& sub = node->as<ast::DateAddFunc>();
  // The string is turned into a number before the negation, so that '5' is negated as 5. The
  // result then goes through date_add_node, which keeps the choice between the day form and the
  // unit form in one place.
  sub.interval = negated_amount(integer_string_as_number(std::move(sub.interval)));
  return date_add_node(make_node(Kind::DateAdd, std::move(sub)));
}

ExprPtr databricks_aggregate(ExprPtr node) {
  auto& aggregate = node->as<ast::AggregateFunction>();
  // Must come first, since joined_list reads the first argument unchecked.
  if (aggregate.args.empty()) return node;
  const std::string upper = upper_name(aggregate.name);
  if (name_in(upper, {"LISTAGG", "STRING_AGG", "GROUP_CONCAT"})) return joined_list(std::move(aggregate.args));
  if (upper == "ARRAY_AGG") return make_function_expr("COLLECT_LIST", std::move(aggregate.args));
  if (upper != "APPROX_DISTINCT") return node;
  // This one stays an aggregate node, so DISTINCT and FILTER are carried over along with the
  // arguments.
  ast::AggregateFunction renamed;
  renamed.name = "APPROX_COUNT_DISTINCT";
  renamed.args = std::move(aggregate.args);
  renamed.distinct = aggregate.distinct;
  renamed.filter = std::move(aggregate.filter);
  return make_node(Kind::AggregateFunction, std::move(renamed));
}

ExprPtr databricks_function(ExprPtr node) { return rewrite_databricks_function(std::move(node->as<ast::Function>())); }

// Feeds both the dispatch in transform_databricks_node and the set from
// databricks_transform_kinds, so a new row here reaches both.
constexpr KindRow kDatabricksKinds[] = {
    {Kind::CreateTable, spark_column_types},
    {Kind::AlterTable, spark_column_types},
    {Kind::Cast, typed_literal_cast},
    {Kind::TryCast, safe_cast_to_try_cast},
    {Kind::SafeCast, safe_cast_to_try_cast},
    {Kind::Concat, concat_operator_to_call},
    {Kind::IfNull, null_default_to_coalesce},
    {Kind::Nvl, null_default_to_coalesce},
    {Kind::Random, random_to_rand},
    {Kind::Unnest, unnest_to_explode},
    {Kind::DateAdd, date_add_node},
    {Kind::DateSub, date_sub_node},
    {Kind::AggregateFunction, databricks_aggregate},
    {Kind::Function, databricks_function},
};

}  // namespace

ExprPtr rewrite_databricks_function(ast::Function call) {
  // Built once, on the first call, and shared by later ones; C++ makes this initialization of a
  // local static thread-safe.
  static const CallTable table{kDatabricksCalls};
  return table.apply(std::move(call));
}

Result<ExprPtr> transform_databricks_node(ExprPtr node) {
  static const KindTable table{kDatabricksKinds};
  return table.apply(std::move(node));
}

const KindSet& databricks_transform_kinds() {
  // Being static, the set outlives the call, which the returned reference depends on.
  static const KindSet kinds = row_kinds({kDatabricksKinds});
  return kinds;
}

}  // namespace trelvane::dialects
