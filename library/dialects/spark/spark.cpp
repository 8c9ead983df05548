/*
 * Turns one syntax node at a time into the form Spark accepts, by looking up its kind in one table
 * and, for a generic function call, its name in a second. Handlers take the node or call over and
 * move its parts into the result. Call handlers return null to decline, and the ones written here
 * do so before moving anything out, so the call is still whole. Column types in CREATE and ALTER
 * statements and cast types go through two separate mappings. Many handlers are built so that
 * their own output passes through again unchanged.
 */
#include "dialects/format_calls.h"
#include "dialects/spark/spark.h"

#include <string>
#include <utility>

#include "core/compound_builders.h"
#include "core/text_case.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "dialects/date_steps.h"
#include "dialects/json_path_text.h"
#include "dialects/transform_notes.h"
#include "dialects/regexp_substr_forms.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_rules.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;

bool is_string_literal(const ast::Expression& node) { return is_literal_of<ast::Literal::String>(node); }

// ---- calls ----

ExprPtr struct_call(ast::Function& call, const CallRow&) {
  // Numbering starts at 1, and arguments that already have an alias are kept, so STRUCT(5) becomes
  // STRUCT(5 AS col1) and stays that way on a second pass.
  return make_function_expr("STRUCT", alias_struct_fields(std::move(call.args), 1));
}

// DATE_ADD(d, n) adds days; DATEADD(unit, n, d) is Spark's own spelling of TIMESTAMPADD.
ExprPtr dateadd_of_days(ast::Function& call, const CallRow&) {
  // The argument count tells the two forms apart: three arguments are the unit-first form and stay
  // as written, while DATEADD(d, 7) becomes DATE_ADD(d, 7).
  if (call.args.size() == 3) return nullptr;
  return make_function_expr("DATE_ADD", std::move(call.args));
}

// Drops a format that only repeats the default: TO_DATE(s, 'yyyy-MM-dd') becomes TO_DATE(s). The
// text is compared exactly, case included, and a format that is not a string literal is kept
// because its value is unknown here. The size test must come first, since args[1] exists only
// after it.
ExprPtr to_date_default_format(ast::Function& call, const CallRow&) {
  if (call.args.size() != 2 || !is_string_literal(*call.args[1]) || string_literal_value(*call.args[1]) != "yyyy-MM-dd")
    return nullptr;
  call.args.pop_back();
  return make_function_expr("TO_DATE", std::move(call.args));
}

// TO_ARRAY of an array constructor is the array itself; of a NULL it stays NULL.
ExprPtr to_array(ast::Function& call, const CallRow&) {
  if (call.args.size() != 1) return nullptr;
  ExprPtr& value = call.args[0];
  if (value->kind() == Kind::ArrayFunc)
    return make_function_expr("ARRAY", std::move(value->as<ast::ArrayConstructor>().expressions));
  // Any other value x becomes IF(x IS NULL, NULL, ARRAY(x)). The value appears twice in that
  // result, so the test gets a copy, made before the arguments are moved into ARRAY.
  ast::IsNull test;
  test.this_ = copy_node(*value);
  ast::IfFunc choice;
  choice.condition = make_node(Kind::IsNull, std::move(test));
  choice.true_value = make_null();
  choice.false_value = make_function_expr("ARRAY", std::move(call.args));
  choice.original_name = "IF";
  return make_node(Kind::IfFunc, std::move(choice));
}

// One argument is Spark 4's own PARSE_JSON.
ExprPtr parse_json(ast::Function& call, const CallRow&) {
  if (call.args.size() == 1) return nullptr;
  return make_function_expr("FROM_JSON", std::move(call.args));
}

// Writes out both delimiters, pairs first and then key from value: STR_TO_MAP(s) becomes
// STR_TO_MAP(s, ',', ':'). A call that already names a delimiter is left alone, which also keeps
// the three-argument result stable.
ExprPtr str_to_map(ast::Function& call, const CallRow&) {
  if (call.args.size() != 1) return nullptr;
  call.args.push_back(make_string_literal(","));
  call.args.push_back(make_string_literal(":"));
  return make_function_expr("STR_TO_MAP", std::move(call.args));
}

ExprPtr uuid_string(ast::Function& call, const CallRow&) {
  return make_function_expr(call.args.empty() ? "UUID" : "UUID_STRING", std::move(call.args));
}

// A key that is no string gives its value no name.
ExprPtr object_construct(ast::Function& call, const CallRow&) {
  // Arguments are read as key and value pairs, so an empty or odd list is declined before the loop
  // reads args[i + 1]. OBJECT_CONSTRUCT('a', 1, k, 2) becomes STRUCT(1 AS a, 2): the key k is a
  // column, so its value goes in without a name.
  if (call.args.empty() || call.args.size() % 2 != 0) return nullptr;
  std::vector<ExprPtr> fields;
  for (std::size_t i = 0; i < call.args.size(); i += 2) {
    ExprPtr& value = call.args[i + 1];
    fields.push_back(is_string_literal(*call.args[i]) ? make_alias(std::move(value), string_literal_value(*call.args[i]))
                                                      : std::move(value));
  }
  return make_function_expr("STRUCT", std::move(fields));
}

// Gives a bare UNIX_TIMESTAMP() the current timestamp as its argument. A call with arguments is
// declined, so the result is not rewritten again.
ExprPtr unix_timestamp_now(ast::Function& call, const CallRow&) {
  if (!call.args.empty()) return nullptr;
  std::vector<ExprPtr> args;
  args.push_back(current_timestamp_node());
  return make_function_expr("UNIX_TIMESTAMP", std::move(args));
}

// Spark's JSON paths quote a bracketed key with single quotes: ["k"] is written ['k'].
std::string single_quoted_brackets(std::string path) {
  for (std::size_t at = 0; (at = path.find("[\"", at)) != std::string::npos;) {
    const std::size_t close = path.find("\"]", at + 2);
    if (close == std::string::npos) break;
    // A key that itself holds a single quote keeps its double quotes, since single quotes around
    // it would end the key early. When no single quote follows, find returns npos, which is never
    // below close, so the key is converted.
    if (path.find('\'', at + 2) < close) {
      at = close + 2;
      continue;
    }
    path[at + 1] = '\'';
    path[close] = '\'';
    // Goes on behind the closing bracket. For ["k"] at position 0, close is 3, the characters at 1
    // and 3 are replaced, and the search resumes at 5. Each replacement is one character for one,
    // so positions found earlier stay valid.
    at = close + 2;
  }
  return path;
}

// Builds the array first and wraps it, so ARRAY_CONSTRUCT_COMPACT(a, b) becomes
// ARRAY_COMPACT(ARRAY(a, b)).
ExprPtr array_construct_compact(ast::Function& call, const CallRow&) {
  std::vector<ExprPtr> args;
  args.push_back(make_function_expr("ARRAY", std::move(call.args)));
  return make_function_expr("ARRAY_COMPACT", std::move(args));
}

// Spark's TO_CHAR formats numbers with the number models themselves (999D99); a date's model
// becomes DATE_FORMAT's pattern.
ExprPtr to_char_of_date_or_number(ast::Function& call, const CallRow& row) {
  // The number test has to come before the date conversion, which would otherwise take a number
  // model for a date pattern. The call is handed back as a node with its arguments untouched.
  if (call.args.size() >= 2 && is_number_format_model(*call.args[1])) return make_node(Kind::Function, std::move(call));
  return to_char_as_date_format(call, row);
}

// Each row holds the upper-case name of the incoming call, the handler that builds its replacement
// and, where the handler needs them, a text such as the new name and a count. Names with the same
// handler differ only in that row data.
constexpr CallRow kSparkCalls[] = {
    {"DATE_SUB", interval_arithmetic},
    {"GET_PATH", get_path_call},
    {"UNNEST", rename_with_count, "EXPLODE", 1},
    {"FORMAT", rename_call, "FORMAT_STRING"},
    {"TO_CHAR", to_char_of_date_or_number},
    {"STRFTIME", to_char_as_date_format},
    {"DATEADD", dateadd_of_days},
    {"DATE_ADD", interval_arithmetic},
    {"DATEDIFF", rename_call, "DATEDIFF"},
    {"DATE_DIFF", rename_call, "DATEDIFF"},
    {"BIT_GET", rename_with_count, "GETBIT", 2},
    {"DATEPART", rename_call, "EXTRACT"},
    {"ENDSWITH", rename_call, "ENDSWITH"},
    {"ENDS_WITH", rename_call, "ENDSWITH"},
    {"STARTSWITH", rename_call, "STARTSWITH"},
    {"STARTS_WITH", rename_call, "STARTSWITH"},
    {"ARRAY_AGG", rename_call, "COLLECT_LIST"},
    {"CARDINALITY", rename_call, "SIZE"},
    {"ARRAY_LENGTH", rename_call, "SIZE"},
    {"RLIKE", rename_call, "RLIKE"},
    {"REGEXP_LIKE", rename_call, "RLIKE"},
    {"ARRAY_SLICE", rename_call, "SLICE"},
    {"LOGICAL_AND", rename_call, "BOOL_AND"},
    {"JSON_EXTRACT", rename_call, "GET_JSON_OBJECT"},
    {"JSON_EXTRACT_SCALAR", rename_call, "GET_JSON_OBJECT"},
    {"VARIANCE_POP", rename_with_count, "VAR_POP", 1},
    {"WEEK_OF_YEAR", rename_call, "WEEKOFYEAR"},
    {"DAYOFWEEK_ISO", rename_call, "DAYOFWEEK"},
    {"GENERATE_SERIES", rename_call, "SEQUENCE"},
    {"ARRAY_TO_STRING", rename_call, "ARRAY_JOIN"},
    {"APPROX_DISTINCT", rename_call, "APPROX_COUNT_DISTINCT"},
    {"DATE_FROM_PARTS", rename_call, "MAKE_DATE"},
    {"BITWISE_LEFT_SHIFT", rename_call, "SHIFTLEFT"},
    {"BITWISE_RIGHT_SHIFT", rename_call, "SHIFTRIGHT"},
    {"LISTAGG", rename_with_args, "COLLECT_LIST"},
    {"STRING_AGG", rename_with_args, "COLLECT_LIST"},
    {"GROUP_CONCAT", rename_with_args, "COLLECT_LIST"},
    {"NVL", coalesce_of_pair},
    {"IFNULL", coalesce_of_pair},
    {"ISNULL", coalesce_of_pair},
    {"LEN", length_of_one},
    {"CEIL", ceil_of_one},
    {"CEILING", ceil_of_one},
    {"NOW", current_timestamp_call},
    {"GETDATE", current_timestamp_call},
    {"CURRENT_TIMESTAMP", current_timestamp_call},
    {"CURDATE", current_date_call},
    {"CURRENT_DATE", current_date_call},
    {"RAND", rand_call},
    {"RANDOM", rand_call},
    {"STRPOS", rename_swapped_pair, "LOCATE"},
    {"CHARINDEX", str_position_of_three},
    // ROW names its fields as STRUCT does, so that the result reads back unchanged.
    {"ROW", struct_call},
    {"STRUCT", struct_call},
    {"TO_DATE", to_date_default_format},
    {"TO_ARRAY", to_array},
    {"DATE_PART", date_part_to_extract},
    {"PARSE_JSON", parse_json},
    {"STR_TO_MAP", str_to_map},
    {"UUID_STRING", uuid_string},
    {"NAMED_STRUCT", named_struct_call},
    {"OBJECT_CONSTRUCT", object_construct},
    {"REGEXP_SUBSTR", regexp_substr_in_family, "SPARK"},
    {"UNIX_TIMESTAMP", unix_timestamp_now},
    {"REGEXP_REPLACE", rename_keeping_first, "REGEXP_REPLACE", 4},
    {"ARRAY_CONSTRUCT_COMPACT", array_construct_compact},
};

// ---- nodes ----

ExprPtr cast_with_spark_type(ExprPtr node) {
  auto& cast = node->as<ast::Cast>();
  // The type is mapped while the node is still owned here, because the next line gives the node
  // away and cast refers into it. Plain, TRY and SAFE casts all pass through this handler.
  cast.to = map_spark_data_type(std::move(cast.to));
  return safe_cast_to_try_cast(std::move(node));
}

// $1 is written ${1}.
ExprPtr brace_parameter(ExprPtr node) {
  auto& parameter = node->as<ast::Parameter>();
  if (parameter.style != ast::ParameterStyle::Dollar) return node;
  parameter.style = ast::ParameterStyle::DollarBrace;
  // A numbered parameter has its number copied into the name, so index 1 gives the name "1" for
  // the text between the braces. A parameter without an index keeps the name it has.
  if (parameter.index) parameter.name = std::to_string(*parameter.index);
  return node;
}

ExprPtr spark_aggregate(ExprPtr node) {
  auto& aggregate = node->as<ast::AggregateFunction>();
  if (aggregate.args.empty()) return node;
  const std::string upper = upper_name(aggregate.name);
  if (name_in(upper, {"LISTAGG", "STRING_AGG", "GROUP_CONCAT"}))
    return make_function_expr("COLLECT_LIST", std::move(aggregate.args));
  // These two are renamed in place, so the rest of the aggregate node stays as it was.
  if (upper == "ARRAY_AGG") aggregate.name = "COLLECT_LIST";
  if (upper == "LOGICAL_OR") aggregate.name = "BOOL_OR";
  return node;
}

ExprPtr spark_function(ExprPtr node) { return rewrite_spark_function(std::move(node->as<ast::Function>())); }

// A struct built for Spark (from BigQuery's STRUCT, say) names its unnamed fields as Spark's
// STRUCT call does, so that reading the output back names nothing more.
ExprPtr name_struct_fields(ExprPtr node) {
  auto& fields = node->as<ast::Struct>().fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    auto& [name, value] = fields[i];
    // A field that has a name keeps it, and a star cannot take one because it stands for several
    // columns. Both still count towards the position, so in STRUCT(1 AS a, 2) the second field
    // becomes col2.
    if (name || value->kind() == Kind::Star) continue;
    if (value->kind() == Kind::Alias) {
      // An alias is unpacked into the field's own name. The name is read before value is replaced,
      // because the alias node that holds it goes away with that assignment.
      name = value->as<ast::Alias>().alias.name;
      value = std::move(value->as<ast::Alias>().this_);
    } else if (value->kind() == Kind::Column && !value->as<ast::Column>().table) {
      name = value->as<ast::Column>().name.name;
    } else {
      name = "col" + std::to_string(i + 1);
    }
  }
  return node;
}

// Spark's DATE_ADD(d, n) takes days: a typed addition becomes d + INTERVAL 'n' UNIT; for an
// amount that is no number, DATE_ADD(d, n) of days and DATE_ADD(UNIT, n, d), Spark's
// TIMESTAMPADD, of other units (the forms Spark's calls read back as).
ExprPtr spark_date_step(ExprPtr node) {
  auto& add = node->as<ast::DateAddFunc>();
  // The interval form is tried first. Only when it yields null do the lines below build a call,
  // and a step that lacks its date or its amount is returned unchanged.
  if (ExprPtr interval = date_step_as_interval(node->kind(), add, true)) return interval;
  if (!add.this_ || !add.interval) return node;
  // Both calls built below only add, so a subtraction is carried by the sign of the amount: taking
  // n days from d becomes DATE_ADD(d, -n). This must happen before either call is built, as both
  // take the amount from add.
  if (node->kind() == Kind::DateSub) add.interval = negated_amount(std::move(add.interval));
  if (add.unit != ast::IntervalUnit::Day) return unit_first_date_add("DATE_ADD", add);
  std::vector<ExprPtr> args;
  args.push_back(std::move(add.this_));
  args.push_back(std::move(add.interval));
  return make_function_expr("DATE_ADD", std::move(args));
}

// Spark's other names for its integers: BYTE is TINYINT, SHORT SMALLINT and LONG BIGINT.
struct IntegerName {
  std::string_view name;
  ast::DataType (*type)();
};
constexpr IntegerName kIntegerNames[] = {
    {"BYTE", [] { return ast::DataType{ast::DataType::TinyInt{}}; }},
    {"SHORT", [] { return ast::DataType{ast::DataType::SmallInt{}}; }},
    {"LONG", [] { return ast::DataType{ast::DataType::BigInt{}}; }},
};

// Works from the outside in: struct fields, array elements and map keys and values are mapped by
// recursion, so an ARRAY of LONG becomes an ARRAY of BIGINT. The names are matched as custom
// types, in any letter case, and a custom type with another name comes back unchanged.
ast::DataType spark_column_type(ast::DataType type) {
  using T = ast::DataType;
  if (auto* s = std::get_if<T::Struct>(&type.v))
    for (ast::StructField& field : s->fields) field.data_type = spark_column_type(std::move(field.data_type));
  if (auto* a = std::get_if<T::Array>(&type.v)) *a->element_type = spark_column_type(std::move(*a->element_type));
  if (auto* m = std::get_if<T::Map>(&type.v)) {
    *m->key_type = spark_column_type(std::move(*m->key_type));
    *m->value_type = spark_column_type(std::move(*m->value_type));
  }
  const auto* custom = std::get_if<T::Custom>(&type.v);
  if (!custom) return type;
  const std::string upper = ascii_uppercase(custom->name);
  for (const IntegerName& row : kIntegerNames)
    if (row.name == upper) return row.type();
  return type;
}

}  // namespace

// Stands outside the unnamed namespace, which is closed and reopened around it, so it can be
// called from other source files as well as from the table below.
ExprPtr spark_column_types(ExprPtr node) {
  retype_statement_columns(*node, spark_column_type);
  return node;
}

namespace {

// Both the transform and the published set of kinds are built from these rows, so a new row
// reaches both at once.
constexpr KindRow kSparkKinds[] = {
    {Kind::CreateTable, spark_column_types},
    {Kind::AlterTable, spark_column_types},
    {Kind::DateAdd, spark_date_step},
    {Kind::DateSub, spark_date_step},
    {Kind::Cast, cast_with_spark_type},
    {Kind::TryCast, cast_with_spark_type},
    {Kind::SafeCast, cast_with_spark_type},
    {Kind::Concat, concat_operator_to_call},
    {Kind::IfNull, null_default_to_coalesce},
    {Kind::Nvl, null_default_to_coalesce},
    {Kind::Random, random_to_rand},
    {Kind::Unnest, unnest_to_explode},
    {Kind::Struct, name_struct_fields},
    {Kind::Trim, trim_in_standard_form},
    {Kind::Parameter, brace_parameter},
    {Kind::JSONExtract, colon_path_as_get_json_object},
    {Kind::AggregateFunction, spark_aggregate},
    {Kind::Function, spark_function},
};

}  // namespace

ExprPtr colon_path_as_get_json_object(ExprPtr node) {
  auto& extract = node->as<ast::JSONExtract>();
  // Only the colon form of extraction is rewritten; other extractions pass through whole. The test
  // must precede the move of the path, or the returned node would have lost it.
  if (!extract.variant_extract) return node;
  ExprPtr path = std::move(extract.expression);
  if (is_string_literal(*path)) {
    const std::string text = string_literal_value(*path);
    // A literal path gains the root sign, with a dot unless it opens with a bracket: a.b becomes
    // $.a.b and [0] becomes $[0]. A path that is not a string literal is passed on as it is.
    path = make_string_literal(text.starts_with('[') ? "$" + text : "$." + text);
  }
  return make_get_json_object(std::move(extract.this_), std::move(path));
}

const KindSet& spark_transform_kinds() {
  static constexpr KindSet kinds = kinds_of(kSparkKinds);
  return kinds;
}

ExprPtr get_path_call(ast::Function& call, const CallRow&) {
  if (call.args.size() != 2) return nullptr;
  // A literal path is first turned into a JSON path and then has its bracket quotes changed, in
  // that order, since the second step looks for the brackets in the finished path. A computed path
  // cannot be converted here and is passed on unchanged.
  if (auto path = plain_string_literal_text(*call.args[1]))
    call.args[1] = make_string_literal(single_quoted_brackets(to_spark_get_path_json_path(*path)));
  return make_get_json_object(std::move(call.args[0]), std::move(call.args[1]));
}

std::vector<ExprPtr> alias_struct_fields(std::vector<ExprPtr> args, std::size_t position) {
  for (ExprPtr& arg : args) {
    // The number advances before the skip below, so stars and aliased arguments use up a position
    // too. Starting from 1, the arguments x, t.y and 5 are named x, col2 and col3: only a column
    // without a table gives its own name.
    const std::size_t number = position++;
    if (arg->kind() == Kind::Star || arg->kind() == Kind::Alias) continue;
    std::string name = "col" + std::to_string(number);
    if (arg->kind() == Kind::Column && !arg->as<ast::Column>().table) name = arg->as<ast::Column>().name.name;
    arg = make_alias(std::move(arg), std::move(name));
  }
  return args;
}

// CHAR and VARCHAR without a length become the text type, while VARCHAR(10) keeps its type and its
// limit. Struct fields are mapped in the same way, however deeply structs are nested.
ast::DataType map_spark_data_type(ast::DataType type) {
  using T = ast::DataType;
  const auto string_type = [] { return T{T::Text{}}; };
  if (const auto* c = std::get_if<T::Char>(&type.v); c && !c->length) return string_type();
  if (const auto* v = std::get_if<T::VarChar>(&type.v); v && !v->length) return string_type();
  if (auto* s = std::get_if<T::Struct>(&type.v))
    for (ast::StructField& field : s->fields) field.data_type = map_spark_data_type(std::move(field.data_type));
  return type;
}

ExprPtr rewrite_spark_function(ast::Function call) {
  // The table is built once, on the first call, and shared by later ones; it is const, so lookups
  // do not change it.
  static const CallTable table{kSparkCalls};
  return table.apply(std::move(call));
}

Result<ExprPtr> transform_spark_node(ExprPtr node) {
  static const KindTable table{kSparkKinds};
  return table.apply(std::move(node));
}

}  // namespace trelvane::dialects
