#include "dialects/teradata/teradata.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "core/text_words.h"
#include "dialects/bitwise_calls.h"
#include "dialects/date_steps.h"
#include "dialects/format_calls.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_rules.h"
#include "generator/core/writers.h"
#include "generator/temporal/format_models.h"
#include "normalization/functions/date_formats.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;
using T = ast::DataType;
namespace nf = normalization::functions;

ExprPtr fresh(std::string_view name, std::vector<ExprPtr> args) { return make_function_expr(std::string(name), std::move(args)); }

// Longer tokens first: HH24 before HH, SSSSSS before SS, YYYY before YY.
constexpr nf::FormatStep kTeradataToStrftime[] = {
    {"YYYY", "%Y"}, {"Y4", "%Y"}, {"YY", "%y"},   {"MMMM", "%B"}, {"MMM", "%b"},   {"MM", "%m"},  {"M4", "%B"},
    {"M3", "%b"},   {"EEEE", "%A"}, {"EEE", "%a"}, {"EE", "%a"},  {"E4", "%A"},    {"E3", "%a"},  {"DDD", "%j"},
    {"DD", "%d"},   {"D3", "%j"},   {"HH24", "%H"}, {"HH", "%H"}, {"SSSSSS", "%f"}, {"SS", "%S"}, {"MI", "%M"},
};

// A cast by a format alone (CAST(d AS FORMAT 'YYYY-MM-DD')) keeps the value and sets the form
// its text takes: cast to text, a date's model (no digit placeholders 9 or Z) is its formatted
// text.
ExprPtr format_only_as_text(ExprPtr node) {
  auto& outer = node->as<ast::Cast>();
  if (outer.format || !gen::is_string_data_type(outer.to) || !outer.this_ || outer.this_->kind() != Kind::Cast) return node;
  auto& inner = outer.this_->as<ast::Cast>();
  const auto format = inner.format ? plain_string_literal_text(*inner.format) : std::nullopt;
  if (!format || !std::holds_alternative<T::Unknown>(inner.to.v) || format->find_first_of("9Zz") != std::string_view::npos)
    return node;
  // As TO_CHAR of the model Teradata's TO_CHAR reads, which each target writes in its own notation.
  ExprPtr model = make_string_literal(gen::oracle_format_model(teradata_format_to_strftime(*format)));
  std::vector<ExprPtr> args;
  args.push_back(std::move(inner.this_));
  args.push_back(std::move(model));
  outer.this_ = fresh("TO_CHAR", std::move(args));
  return node;
}

// CAST(x AS DATE FORMAT 'YYYY-MM-DD') reads the text by the format.
ExprPtr formatted_cast(ExprPtr node) {
  auto& cast = node->as<ast::Cast>();
  if (!cast.format) return format_only_as_text(std::move(node));
  const auto format = plain_string_literal_text(*cast.format);
  const bool date = std::holds_alternative<T::Date>(cast.to.v);
  if (!format || (!date && !std::holds_alternative<T::Timestamp>(cast.to.v))) return node;
  std::string strftime = teradata_format_to_strftime(*format);
  if (date) {
    ast::StrToDate parse;
    parse.this_ = std::move(cast.this_);
    parse.format = std::move(strftime);
    return make_node(Kind::StrToDate, std::move(parse));
  }
  ast::StrToTime parse;
  parse.this_ = std::move(cast.this_);
  parse.format = std::move(strftime);
  return make_node(Kind::StrToTime, std::move(parse));
}

// ---- calls ----

ExprPtr random_call(ast::Function& call, const CallRow&) {
  if (!call.args.empty()) note_unsupported("RAND with a seed");
  return make_node(Kind::Random, ast::Random{});
}

ExprPtr length_call(ast::Function& call, const CallRow&) {
  return call.args.size() == 1 ? unary_func_node(Kind::Length, std::move(call.args[0])) : nullptr;
}

// INSTR(string, substring[, start]): LOCATE and CHARINDEX name the substring first.
ExprPtr instr_call(ast::Function& call, const CallRow& row) {
  if (call.args.size() < 2) return nullptr;
  if (row.target == "SWAP") std::swap(call.args[0], call.args[1]);
  return fresh("INSTR", std::move(call.args));
}

// STRFTIME takes (format, value) in SQLite and (value, format) elsewhere; TO_CHAR takes the
// value first and a Teradata format.
ExprPtr strftime_call(ast::Function& call, const CallRow&) {
  if (call.args.size() < 2) return nullptr;
  call.args.resize(2);
  const auto first = plain_string_literal_text(*call.args[0]);
  if (first && first->find('%') != std::string_view::npos) std::swap(call.args[0], call.args[1]);
  return format_call_converted(call, "TO_CHAR", PercentFormat::Strftime, gen::convert_format_to_teradata,
                               gen::directive_without_teradata_form);
}

ExprPtr date_format_call(ast::Function& call, const CallRow&) {
  return format_call_converted(call, "TO_CHAR", PercentFormat::Mysql, gen::convert_format_to_teradata,
                               gen::double_quote_without_model_form);
}

ExprPtr teradata_date_step(ExprPtr node);

// MySQL's DATE_ADD(d, INTERVAL n unit) and DATE_SUB as the typed step Teradata writes as
// interval arithmetic.
ExprPtr interval_step_call(ast::Function& call, const CallRow& row) {
  ExprPtr step = interval_step_node(call, row.target == "SUB", true);
  return step ? teradata_date_step(std::move(step)) : nullptr;
}

constexpr CallRow kTeradataCalls[] = {
    {"NVL", coalesce_of_pair},
    {"IFNULL", coalesce_of_pair},
    {"ISNULL", coalesce_of_pair},
    {"NOW", current_timestamp_call},
    {"GETDATE", current_timestamp_call},
    {"RAND", random_call},
    {"LEN", length_call},
    {"LENGTH", length_call},
    {"SIZE", rename_with_count, "CARDINALITY", 1},
    {"ARRAY_LENGTH", rename_with_count, "CARDINALITY", 1},
    {"SUBSTR", rename_call, "SUBSTRING"},
    {"STRPOS", instr_call},
    {"LOCATE", instr_call, "SWAP"},
    {"CHARINDEX", instr_call, "SWAP"},
    {"STRFTIME", strftime_call},
    {"DATE_FORMAT", date_format_call},
    {"DATE_ADD", interval_step_call},
    {"DATE_SUB", interval_step_call, "SUB"},
};

ExprPtr teradata_function(ExprPtr node) {
  static const CallTable table{kTeradataCalls};
  return table.apply(std::move(node));
}

constexpr AggregateRow kTeradataAggregates[] = {{"COUNT_IF", aggregate_conditional_count}};

ExprPtr teradata_aggregate(ExprPtr node) {
  static const AggregateTable table{kTeradataAggregates};
  return table.apply(std::move(node));
}

// ---- node kinds ----

ExprPtr count_if_to_count(ExprPtr node) {
  auto& count = node->as<ast::AggFunc>();
  return conditional_count(std::move(count.this_), std::move(count.filter), count.distinct);
}

// Teradata has no DATE_ADD: a typed addition is d + INTERVAL 'n' UNIT. Its intervals hold two
// digits by default, so a literal amount past 99 units, or one that is no literal, is noted.
ExprPtr teradata_date_step(ExprPtr node) {
  auto& add = node->as<ast::DateAddFunc>();
  const auto text = add.interval ? number_literal_text(*add.interval) : std::nullopt;
  const std::int64_t factor = add.unit == ast::IntervalUnit::Quarter ? 3 : add.unit == ast::IntervalUnit::Week ? 7 : 1;
  std::int64_t n = -1;
  if (text && std::from_chars(text->data(), text->data() + text->size(), n).ptr != text->data() + text->size()) n = -1;
  if (n < 0 || n * factor > 99) {
    note_unsupported("date arithmetic by other than a whole literal of 0 to 99 units");
    return node;
  }
  if (ExprPtr interval = date_step_as_interval(node->kind(), add, true)) return interval;
  note_unsupported("date arithmetic in units finer than seconds");
  return node;
}

// Teradata has no REGEXP_LIKE, and its REGEXP_SIMILAR matches the whole text: a match found
// anywhere is a position past 0.
ExprPtr regexp_like_as_position(ExprPtr node) {
  ExprPtr test = match_as_position_test(node, "ic");
  return test ? std::move(test) : std::move(node);
}

// Teradata's session tables are volatile ones, which keep their rows past a commit only when
// told to; a table made from a query names WITH DATA (or WITH NO DATA), the query in parentheses.
// Such tables are MULTISET: a SET table (Teradata's default in its own session mode) drops
// duplicate rows the source keeps.
ExprPtr teradata_table_forms(ExprPtr node) {
  auto& table = node->as<ast::CreateTable>();
  // Snowflake's TRANSIENT has no Teradata form: the table is a plain one.
  if (table.table_modifier && ascii_iequals(*table.table_modifier, "TRANSIENT")) table.table_modifier.reset();
  if (table.table_modifier) return node;
  const bool from_query = table.as_select && !table.with_data;
  if (table.temporary) {
    table.temporary = false;
    table.table_modifier = "MULTISET VOLATILE";
    if (!table.on_commit) table.on_commit = ast::OnCommitAction::PreserveRows;
  } else if (from_query) {
    table.table_modifier = "MULTISET";
  }
  if (from_query) {
    table.with_data = true;
    if (is_query_kind(table.as_select->kind())) table.as_select_parenthesized = true;
  }
  return node;
}

// Teradata's byte strings and its two-byte character ones, as the types of the length they
// name: BYTE(n) is fixed, VARBYTE(n) varying; GRAPHIC(n) and VARGRAPHIC(n) count characters. A
// fixed one without a length is of length 1.
struct SizedName {
  std::string_view head;  // upper case
  bool fixed;
  T (*type)(std::uint32_t length);
};
constexpr SizedName kSizedNames[] = {
    {"BYTE", true, [](std::uint32_t n) { return T{T::Binary{n}}; }},
    {"VARBYTE", false, [](std::uint32_t n) { return T{T::VarBinary{n}}; }},
    {"GRAPHIC", true, [](std::uint32_t n) { return T{T::Char{n}}; }},
    {"VARGRAPHIC", false, [](std::uint32_t n) { return T{T::VarChar{n}}; }},
};

// The length of NAME(n), or nullopt where the text is no such name.
std::optional<std::uint32_t> length_of(std::string_view upper, std::string_view head) {
  if (!upper.starts_with(head)) return std::nullopt;
  const std::string_view rest = ascii_trimmed(upper.substr(head.size()));
  if (!rest.starts_with('(') || !rest.ends_with(')')) return std::nullopt;
  const std::string_view digits = ascii_trimmed(rest.substr(1, rest.size() - 2));
  std::uint32_t length = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || length == 0) return std::nullopt;
  return length;
}

// NUMBER(p) and NUMBER(p, s): a decimal of those places.
std::optional<std::pair<std::uint32_t, std::uint32_t>> number_places(std::string_view upper) {
  if (!upper.starts_with("NUMBER(") || !upper.ends_with(')')) return std::nullopt;
  std::string_view inside = upper.substr(7, upper.size() - 8);
  const auto comma = inside.find(',');
  const auto whole = [](std::string_view digits) -> std::optional<std::uint32_t> {
    digits = ascii_trimmed(digits);
    std::uint32_t n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return n;
  };
  const auto precision = whole(inside.substr(0, comma));
  const auto scale = comma == std::string_view::npos ? std::optional<std::uint32_t>(0) : whole(inside.substr(comma + 1));
  if (!precision || !scale) return std::nullopt;
  return std::pair{*precision, *scale};
}

T teradata_column_type(T type) {
  const auto* custom = std::get_if<T::Custom>(&type.v);
  if (!custom) return type;
  const std::string upper = ascii_uppercase(custom->name);
  // Teradata's NUMBER without a precision is a decimal of any scale up to 38 digits, as
  // Oracle's is.
  if (upper == "NUMBER" || upper == "NUMBER(*)") return T{T::Oracle{ast::OracleDataType{ast::OracleDataType::Number{}}}};
  if (auto places = number_places(upper)) return T{T::Decimal{places->first, places->second}};
  for (const SizedName& row : kSizedNames) {
    if (row.fixed && upper == row.head) return row.type(1);
    if (const auto length = length_of(upper, row.head)) return row.type(*length);
  }
  return type;
}

ExprPtr teradata_column_types(ExprPtr node) {
  retype_statement_columns(*node, teradata_column_type);
  return node;
}

constexpr KindRow kTeradataSourceKinds[] = {
    {Kind::Cast, formatted_cast},
    {Kind::CreateTable, teradata_column_types},
    {Kind::AlterTable, teradata_column_types},
};

constexpr KindRow kTeradataKinds[] = {
    {Kind::IntDiv, int_div_truncated<kTruncCall>},
    {Kind::DateAdd, teradata_date_step},
    {Kind::DateSub, teradata_date_step},
    {Kind::IfFunc, conditional_to_case},
    {Kind::Coalesce, coalesce_without_original_name},
    {Kind::IfNull, null_default_to_coalesce},
    {Kind::Nvl, null_default_to_coalesce},
    {Kind::TryCast, safe_cast_to_try_cast},
    {Kind::SafeCast, safe_cast_to_try_cast},
    {Kind::CountIf, count_if_to_count},
    {Kind::RegexpLike, regexp_like_as_position},
    {Kind::RegexpILike, regexp_like_as_position},
    {Kind::Rand, random_without_seed},
    {Kind::Function, teradata_function},
    {Kind::AggregateFunction, teradata_aggregate},
    {Kind::CreateTable, teradata_table_forms},
};

}  // namespace

std::string teradata_format_to_strftime(std::string_view format) { return nf::convert_format(format, kTeradataToStrftime); }

// Teradata spells the bitwise operators as calls.
constexpr BitwiseCalls kTeradataBits{"BITAND", "BITOR", "BITXOR", "BITNOT", "SHIFTLEFT", "SHIFTRIGHT"};
constexpr auto kTeradataBitRows = bitwise_rows<kTeradataBits>();

Result<ExprPtr> transform_teradata_node(ExprPtr node) {
  static const KindTable table{kTeradataSourceKinds, kTeradataKinds, kTeradataBitRows};
  return table.apply(std::move(node));
}

const KindSet& teradata_transform_kinds() {
  static const KindSet kinds = row_kinds({kTeradataSourceKinds, kTeradataKinds, kTeradataBitRows});
  return kinds;
}

Result<ExprPtr> transform_teradata_source_node(ExprPtr node) {
  static const KindTable table{kTeradataSourceKinds};
  return table.apply(std::move(node));
}

}  // namespace trelvane::dialects
