/*
 * Rewrites syntax tree nodes into the functions and forms Redshift takes, and turns Redshift's own
 * spellings of types and casts into the shared nodes when it is the source. Nodes written for
 * Redshift go through a table keyed by kind, whose Function and AggregateFunction rows lead on to
 * two tables keyed by name. Handlers in those receive their row, so one handler can serve several
 * names through the row's target and count. Call handlers return null for argument shapes they do
 * not rewrite, and report what Redshift cannot express through note_unsupported.
 */
#include "dialects/redshift/redshift.h"

#include <charconv>
#include <optional>
#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "core/text_words.h"
#include "dialects/date_steps.h"
#include "dialects/format_calls.h"
#include "dialects/transform_notes.h"
#include "dialects/string_aggregates.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_rules.h"
#include "generator/temporal/format_models.h"
#include "parser/core/parse_entry.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;
using T = ast::DataType;

ExprPtr fresh(std::string_view name, std::vector<ExprPtr> args) { return make_function_expr(std::string(name), std::move(args)); }

// DATEADD takes its unit as a bare word, as in DATEADD(day, 1, d), so it is built as an identifier
// and not as a string literal.
ExprPtr unit_identifier(std::string_view word) { return make_node(Kind::Identifier, make_identifier(std::string(word))); }

// ---- calls ----

ExprPtr nvl_call(ast::Function& call, const CallRow&) {
  return call.args.size() >= 2 ? coalesce_node(std::move(call.args)) : nullptr;
}

ExprPtr getdate_call(ast::Function&, const CallRow&) { return fresh("GETDATE", {}); }

ExprPtr random_call(ast::Function& call, const CallRow&) {
  if (!call.args.empty()) note_unsupported("RAND with a seed");
  return make_node(Kind::Random, ast::Random{});
}

// CHARINDEX(substring, string) has no start position.
ExprPtr charindex_call(ast::Function& call, const CallRow& row) {
  // A row count of 2 (STRPOS, POSITION) accepts exactly two arguments. Without it (INSTR, LOCATE)
  // further arguments are noted and then cut off by the resize below.
  if (call.args.size() < 2 || (row.count == 2 && call.args.size() != 2)) return nullptr;
  if (call.args.size() > 2) note_unsupported(upper_name(call.name) + " with a start position");
  // INSTR and STRPOS name the string first: INSTR('abc', 'b') becomes CHARINDEX('b', 'abc').
  // LOCATE and POSITION already have the substring first.
  if (row.target == "SWAP") std::swap(call.args[0], call.args[1]);
  call.args.resize(2);
  return fresh("CHARINDEX", std::move(call.args));
}

ExprPtr regexp_like_call(ast::Function& call, const CallRow&) {
  // A third argument, such as match flags, leaves the call as it is.
  if (call.args.size() != 2) return nullptr;
  ast::RegexpFunc like;
  like.this_ = std::move(call.args[0]);
  like.pattern = std::move(call.args[1]);
  return make_node(Kind::RegexpLike, std::move(like));
}

ExprPtr listagg_call(ast::Function& call, const CallRow& row) {
  if (call.args.empty() || call.args.size() > 2) return nullptr;
  ast::ListAggFunc list;
  list.this_ = std::move(call.args[0]);
  // The row's target is the separator when the call names none: a comma for GROUP_CONCAT, the
  // empty string for STRING_AGG.
  list.separator = call.args.size() == 2 ? std::move(call.args[1]) : make_string_literal(std::string(row.target));
  return make_node(Kind::ListAgg, std::move(list));
}

// DATEADD(unit, amount, date) as Redshift takes it; MySQL's DATE_ADD(d, INTERVAL n unit) and
// DATE_ADD(d, n) name the same step, DATE_SUB the step back.
ExprPtr dateadd_call(ast::Function& call, const CallRow& row) {
  const bool subtract = row.target == "SUB";
  // Three arguments are taken as unit, amount, date already, so a new name is enough. A
  // three-argument DATE_SUB must not leave here, because renaming alone would turn the step back
  // into a step forward.
  if (call.args.size() == 3 && !subtract) return fresh("DATEADD", std::move(call.args));
  std::optional<DateStep> step = read_date_step(call, subtract);
  if (!step) return nullptr;
  std::vector<ExprPtr> args;
  args.push_back(unit_identifier(unit_word(step->unit)));
  args.push_back(std::move(step->amount));
  args.push_back(std::move(step->date));
  return fresh("DATEADD", std::move(args));
}

bool is_percent_format(const ast::Expression& node) {
  const auto text = plain_string_literal_text(node);
  return text && text->find('%') != std::string_view::npos;
}

// STRFTIME takes (format, value) in SQLite and (value, format) elsewhere: the literal with
// directives is the format.
ExprPtr strftime_call(ast::Function& call, const CallRow&) {
  if (call.args.size() < 2) return nullptr;
  call.args.resize(2);
  // STRFTIME('%Y', d) is turned into d, '%Y'. When both arguments or neither hold a percent sign,
  // nothing tells them apart and the written order stands.
  if (is_percent_format(*call.args[0]) && !is_percent_format(*call.args[1])) std::swap(call.args[0], call.args[1]);
  return format_call_converted(call, "TO_CHAR", PercentFormat::Strftime, gen::convert_format_to_postgres,
                               gen::directive_without_postgres_form);
}

ExprPtr date_format_call(ast::Function& call, const CallRow&) {
  // MySQL's directives are not strftime's: %i is minutes here, and %M is the month name where
  // strftime has minutes. Hence the separate PercentFormat value and the separate check for
  // directives that PostgreSQL's format cannot express.
  return format_call_converted(call, "TO_CHAR", PercentFormat::Mysql, gen::convert_format_to_postgres,
                               gen::mysql_directive_without_postgres_form);
}

// Accepts ASCII letters, digits and underscore only, so a segment such as a[0], "a" or * makes the
// whole path unusable as a key list.
bool is_plain_key(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key)
    if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

// '$.a.b' as the keys 'a', 'b'; absent for paths with subscripts, quoted keys or wildcards.
std::optional<std::vector<std::string>> path_keys(std::string_view path) {
  if (!path.starts_with("$")) return std::nullopt;
  path.remove_prefix(1);
  std::vector<std::string> keys;
  // For $.a.b the rest is .a.b, which gives the key a and leaves .b, which gives b and leaves
  // nothing. The remainder keeps its dot because each round starts by checking for one. A trailing
  // dot, as in $.a., produces an empty key and so no result.
  while (!path.empty()) {
    if (path.front() != '.') return std::nullopt;
    path.remove_prefix(1);
    const std::size_t end = path.find('.');
    const std::string_view key = path.substr(0, end);
    if (!is_plain_key(key)) return std::nullopt;
    keys.emplace_back(key);
    path = end == std::string_view::npos ? std::string_view() : path.substr(end);
  }
  return keys;
}

// JSON_EXTRACT_PATH_TEXT(json, key, ...) takes the path as one argument per key.
ExprPtr json_path_text_call(ast::Function& call, const CallRow& row) {
  if (call.args.size() < 2 || (row.count == 2 && call.args.size() != 2)) return nullptr;
  // With three or more arguments the keys are already separate, so only the name changes.
  if (call.args.size() != 2) return fresh("JSON_EXTRACT_PATH_TEXT", std::move(call.args));
  const auto path = plain_string_literal_text(*call.args[1]);
  const auto keys = path ? path_keys(*path) : std::nullopt;
  // The path $ alone parses to an empty list, but the function needs at least one key, so it is
  // treated like a path that could not be split. The return comes before anything is moved out of
  // the call.
  if (!keys || keys->empty()) {
    note_unsupported(upper_name(call.name) + " with a path that is not a list of keys");
    return nullptr;
  }
  std::vector<ExprPtr> args;
  args.push_back(std::move(call.args[0]));
  for (const std::string& key : *keys) args.push_back(make_string_literal(key));
  return fresh("JSON_EXTRACT_PATH_TEXT", std::move(args));
}

ExprPtr convert_timezone_call(ast::Function& call, const CallRow&) {
  if (call.args.size() != 2) return nullptr;
  // CONVERT_TIMEZONE('Asia/Tokyo', ts) becomes CONVERT_TIMEZONE('UTC', 'Asia/Tokyo', ts).
  call.args.insert(call.args.begin(), make_string_literal("UTC"));
  return fresh("CONVERT_TIMEZONE", std::move(call.args));
}

// The comparison is exact, so the word must come in upper case, as convert_call passes it. A word
// outside the table gives no type, and the CONVERT is then not made a cast.
std::optional<T> named_type(std::string_view upper) {
  struct TypeName {
    std::string_view name;
    T type;
  };
  static const TypeName kTypes[] = {
      {"INT", T{T::Int{}}},         {"INTEGER", T{T::Int{}}},  {"SMALLINT", T{T::SmallInt{}}},
      {"TINYINT", T{T::TinyInt{}}}, {"BIGINT", T{T::BigInt{}}}, {"REAL", T{T::Float{}}},
      {"FLOAT", T{T::Float{}}},     {"DOUBLE", T{T::Double{}}}, {"DECIMAL", T{T::Decimal{}}},
      {"NUMERIC", T{T::Decimal{}}}, {"BOOL", T{T::Boolean{}}},  {"BOOLEAN", T{T::Boolean{}}},
      {"CHAR", T{T::Char{}}},       {"VARCHAR", T{T::VarChar{}}}, {"TEXT", T{T::Text{}}},
      {"DATE", T{T::Date{}}},       {"TIMESTAMP", T{T::Timestamp{}}},
  };
  for (const TypeName& row : kTypes)
    if (row.name == upper) return row.type;
  return std::nullopt;
}

// CONVERT(type, value) with the type written as a word.
ExprPtr convert_call(ast::Function& call, const CallRow&) {
  if (call.args.size() != 2) return nullptr;
  const ast::Expression& type = *call.args[0];
  std::optional<std::string> word;
  // A bare type word can stand in the tree as an identifier or as a column reference, so both are
  // read. A type with a length, such as VARCHAR(5), is neither and ends the rewrite.
  if (type.kind() == Kind::Identifier) word = upper_name(type.as<ast::Identifier>().name);
  else if (type.kind() == Kind::Column) word = upper_name(type.as<ast::Column>().name.name);
  if (!word) return nullptr;
  std::optional<T> target = named_type(*word);
  if (!target) return nullptr;
  return make_cast(copy_node(*call.args[1]), std::move(*target));
}

// The third and fourth values of a row mean what its handler makes of them: SWAP reorders
// arguments, SUB steps back, a comma is a default separator, and a number is the argument count a
// handler such as charindex_call insists on.
constexpr CallRow kRedshiftCalls[] = {
    {"DATE_PART", word_date_part_call},
    {"DATEPART", word_date_part_call},
    {"NVL", nvl_call},
    {"IFNULL", coalesce_of_pair},
    {"ISNULL", coalesce_of_pair},
    {"NOW", getdate_call},
    {"GETDATE", getdate_call},
    {"RAND", random_call},
    {"LENGTH", rename_with_count, "LEN", 1},
    {"SUBSTR", rename_call, "SUBSTRING"},
    {"INSTR", charindex_call, "SWAP"},
    {"STRPOS", charindex_call, "SWAP", 2},
    {"LOCATE", charindex_call},
    {"POSITION", charindex_call, "", 2},
    {"RLIKE", regexp_like_call},
    {"REGEXP", regexp_like_call},
    {"SPLIT", rename_with_args, "SPLIT_TO_ARRAY"},
    {"STRING_TO_ARRAY", rename_with_args, "SPLIT_TO_ARRAY"},
    {"STRING_AGG", listagg_call, ""},
    {"GROUP_CONCAT", listagg_call, ","},
    {"DATE_ADD", dateadd_call},
    {"DATE_SUB", dateadd_call, "SUB"},
    {"DATE_DIFF", rename_call, "DATEDIFF"},
    {"STRFTIME", strftime_call},
    {"DATE_FORMAT", date_format_call},
    {"FROM_BASE", rename_with_count, "STRTOL", 2},
    {"JSON_EXTRACT", json_path_text_call},
    {"JSON_EXTRACT_SCALAR", json_path_text_call},
    {"GET_JSON_OBJECT", json_path_text_call, "", 2},
    {"CONVERT_TIMEZONE", convert_timezone_call},
    {"CONVERT", convert_call},
};

ExprPtr redshift_function(ExprPtr node) {
  static const CallTable table{kRedshiftCalls};
  return table.apply(std::move(node));
}

ExprPtr listagg_aggregate(ast::AggregateFunction& aggregate, const AggregateRow& row) {
  // The ListAgg node is filled with one value, a separator, DISTINCT and an order. Anything beyond
  // that is noted, and the arguments go out as a plain LISTAGG call.
  if (aggregate.args.size() > 2 || aggregate.filter || aggregate.limit) {
    note_unsupported(aggregate.name + " with several values, FILTER or LIMIT");
    return fresh("LISTAGG", std::move(aggregate.args));
  }
  ast::ListAggFunc list;
  list.this_ = std::move(aggregate.args[0]);
  list.separator = aggregate.args.size() == 2 ? std::move(aggregate.args[1]) : make_string_literal(std::string(row.target));
  list.distinct = aggregate.distinct;
  // The order is set only when there is one, so that a call without ORDER BY leaves the field
  // unset.
  if (!aggregate.order_by.empty()) list.order_by = std::move(aggregate.order_by);
  return make_node(Kind::ListAgg, std::move(list));
}

// GROUP_CONCAT and STRING_AGG also have rows among the plain calls, since the same name can arrive
// as either node kind. A change to a default separator belongs in both tables.
constexpr AggregateRow kRedshiftAggregates[] = {
    {"GROUP_CONCAT", listagg_aggregate, ","},
    {"STRING_AGG", listagg_aggregate, ""},
    {"COUNT_IF", aggregate_conditional_count},
};

ExprPtr redshift_aggregate(ExprPtr node) {
  static const AggregateTable table{kRedshiftAggregates};
  return table.apply(std::move(node));
}

// ---- node kinds ----

ExprPtr top_to_limit(ExprPtr node) {
  auto& select = node->as<ast::Select>();
  // SELECT TOP 5 a becomes SELECT a LIMIT 5. A plain LIMIT cannot express PERCENT or WITH TIES, so
  // those keep their TOP.
  if (!select.top || select.top->percent || select.top->with_ties) return node;
  ast::Limit limit;
  limit.this_ = std::move(select.top->this_);
  select.limit = std::move(limit);
  // The count has been moved into the limit; clearing TOP keeps the row limit from standing in the
  // query twice.
  select.top.reset();
  return node;
}

// CAST has no style: a CONVERT that names one formats its value.
ExprPtr convert_to_cast(ExprPtr node) {
  auto& convert = node->as<ast::ConvertFunc>();
  if (convert.style) note_unsupported("CONVERT with a style");
  return make_cast(std::move(convert.this_), std::move(convert.to));
}

ExprPtr count_if_to_count(ExprPtr node) {
  auto& count = node->as<ast::AggFunc>();
  return conditional_count(std::move(count.this_), std::move(count.filter), count.distinct);
}

// Redshift's two-argument form reads the timestamp as UTC: the source zone is written out.
ExprPtr convert_timezone_from_utc(ExprPtr node) {
  auto& convert = node->as<ast::ConvertTimezone>();
  if (!convert.source_tz) convert.source_tz = make_string_literal("UTC");
  return node;
}

// Reads its node as a DateAddFunc, so the DateSub row has to pass its node through date_sub_as_add
// first.
ExprPtr date_add_call(ExprPtr node) { return unit_first_date_add("DATEADD", node->as<ast::DateAddFunc>()); }

// LEN and LENGTH are one function in Redshift; LEN is what reads back as written.
ExprPtr length_as_len(ExprPtr node) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(node->as<ast::UnaryFunc>().this_));
  return fresh("LEN", std::move(args));
}

ExprPtr time_to_str(ExprPtr node) {
  return time_to_str_call(std::move(node), "TO_CHAR", gen::convert_format_to_postgres, gen::directive_without_postgres_form);
}

// A kind needs a row here to be rewritten for Redshift. The same rows produce the set that
// redshift_transform_kinds returns, so a new row is enough to keep the two in step.
constexpr KindRow kRedshiftKinds[] = {
    {Kind::IntDiv, int_div_truncated<kTruncCall>},
    {Kind::TimeToStr, time_to_str},
    {Kind::IfFunc, conditional_to_case},
    {Kind::Select, top_to_limit},
    {Kind::IfNull, null_default_to_coalesce},
    {Kind::Nvl, null_default_to_coalesce},
    {Kind::TryCast, try_cast_as_cast},
    {Kind::SafeCast, try_cast_as_cast},
    {Kind::Convert, convert_to_cast},
    {Kind::CountIf, count_if_to_count},
    {Kind::DateAdd, date_add_call},
    {Kind::ConvertTimezone, convert_timezone_from_utc},
    {Kind::DateSub, [](ExprPtr node) { return date_add_call(date_sub_as_add(std::move(node))); }},
    {Kind::Rand, random_without_seed},
    {Kind::Length, length_as_len},
    {Kind::StrPosition, position_with_start},
    {Kind::Position, position_with_start},
    {Kind::GroupConcat, string_aggregation_as_listagg},
    {Kind::StringAgg, string_aggregation_as_listagg},
    {Kind::Function, redshift_function},
    {Kind::AggregateFunction, redshift_aggregate},
};

}  // namespace

Result<ExprPtr> transform_redshift_node(ExprPtr node) {
  // Built on the first call and reused for every later node.
  static const KindTable table{kRedshiftKinds};
  return table.apply(std::move(node));
}

const KindSet& redshift_transform_kinds() {
  static const KindSet kinds = row_kinds({kRedshiftKinds});
  return kinds;
}

namespace {

// The text of a type read as a name or a call of integers (VARCHAR(5), DECIMAL(10, 2)).
std::optional<std::string> written_type(const ast::Expression& type) {
  if (type.kind() == Kind::Column) return type.as<ast::Column>().name.name;
  if (type.kind() == Kind::Identifier) return type.as<ast::Identifier>().name;
  if (type.kind() != Kind::Function) return std::nullopt;
  const auto& call = type.as<ast::Function>();
  std::string text = call.name + "(";
  for (std::size_t i = 0; i < call.args.size(); ++i) {
    // An argument that is absent or not a number literal means this is no type with a length, so
    // the caller leaves the CONVERT alone.
    const auto digits = call.args[i] ? number_literal_text(*call.args[i]) : std::nullopt;
    if (!digits) return std::nullopt;
    text += (i ? ", " : "") + std::string(*digits);
  }
  return text + ")";
}

// Redshift's VARBYTE(n) is bytes of up to n, VARBINARY's other name.
T redshift_type(T type) {
  const auto* custom = std::get_if<T::Custom>(&type.v);
  // Only a type held as Custom, by its name, is looked at, and the prefix matches in either case.
  // The 7 below is the length of VARBYTE.
  if (!custom || !ascii_istarts_with(custom->name, "VARBYTE")) return type;
  const std::string_view rest = ascii_trimmed(std::string_view(custom->name).substr(7));
  if (rest.empty()) return T{T::VarBinary{}};
  // A longer name that merely starts the same way, such as VARBYTES, leaves S as the rest and
  // keeps its type.
  if (!rest.starts_with('(') || !rest.ends_with(')')) return type;
  const std::string_view digits = ascii_trimmed(rest.substr(1, rest.size() - 2));
  std::uint32_t length = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
  // VARBYTE(16) leaves the digits 16 and becomes VARBINARY of 16. from_chars stops at the first
  // character that is no digit, so the end check turns down 16x, and the error check turns down
  // 4294967296, which does not fit 32 bits. Either way the type stays as written.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return type;
  return T{T::VarBinary{length}};
}

}  // namespace

Result<ExprPtr> transform_redshift_source_node(ExprPtr node) {
  // Column types sit inside these statements and not in nodes of their own, so redshift_type is
  // handed over to be applied to the columns.
  if (node->kind() == Kind::CreateTable || node->kind() == Kind::AlterTable) {
    retype_statement_columns(*node, redshift_type);
    return node;
  }
  if (node->kind() == Kind::Cast) {
    node->as<ast::Cast>().to = redshift_type(std::move(node->as<ast::Cast>().to));
    return node;
  }
  // CONVERT(type, value) is Redshift's cast; PostgreSQL's CONVERT recodes bytes, MySQL's reads
  // the type second.
  if (!is_function_named(*node, "CONVERT") || node->as<ast::Function>().args.size() != 2) return node;
  auto& args = node->as<ast::Function>().args;
  const auto text = args[0] ? written_type(*args[0]) : std::nullopt;
  if (!text || !args[1]) return node;
  // The type goes through the type parser as text: CONVERT(DECIMAL(10, 2), x) is read as
  // DECIMAL(10, 2) and becomes CAST(x AS DECIMAL(10, 2)). The value is moved out only after the
  // parse succeeds, so a name that is no type returns the call intact.
  auto type = parse_data_type(*text, DialectType::Redshift);
  if (!type) return node;
  return make_cast(std::move(args[1]), std::move(*type));
}

}  // namespace trelvane::dialects
