#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "core/text_words.h"
#include "dialects/snowflake/date_kinds.h"
#include "dialects/snowflake/external_table.h"
#include "dialects/snowflake/kind_calls.h"
#include "dialects/snowflake/flatten.h"
#include "dialects/snowflake/snowflake_transform.h"

#include "dialects/transform_helpers.h"
#include "dialects/transform_rules.h"
#include "dialects/transform_notes.h"

namespace trelvane::dialects::snowflake {
namespace {

using namespace ast;

// A rule's result can be another rule's input (DATE becomes TO_DATE, which becomes a cast);
// the transform repeats until a round leaves the node's kind and call name as they were.
constexpr int kMaxRounds = 4;

enum class Pass { Source, Target };

struct UnitWord {
  std::string_view accepted;
  std::string_view written;
};

constexpr UnitWord kIntervalUnits[] = {
    {"D", "DAY"},         {"DAY", "DAY"},           {"DAYS", "DAY"},
    {"W", "WEEK"},        {"WEEK", "WEEK"},         {"WEEKS", "WEEK"},
    {"H", "HOUR"},        {"HOUR", "HOUR"},         {"HOURS", "HOUR"},
    {"M", "MINUTE"},      {"MINUTE", "MINUTE"},     {"MINUTES", "MINUTE"},
    {"S", "SECOND"},      {"SECOND", "SECOND"},     {"SECONDS", "SECOND"},
    {"MONTH", "MONTH"},   {"MONTHS", "MONTH"},      {"Q", "QUARTER"},
    {"QUARTER", "QUARTER"}, {"QUARTERS", "QUARTER"}, {"Y", "YEAR"},
    {"YEAR", "YEAR"},     {"YEARS", "YEAR"},        {"MS", "MILLISECOND"},
    {"MILLISECOND", "MILLISECOND"}, {"MILLISECONDS", "MILLISECOND"}, {"US", "MICROSECOND"},
    {"MICROSECOND", "MICROSECOND"}, {"MICROSECONDS", "MICROSECOND"}, {"NS", "NANOSECOND"},
    {"NANOSECOND", "NANOSECOND"},   {"NANOSECONDS", "NANOSECOND"},
};

std::optional<std::string_view> interval_unit_word(std::string_view upper) {
  for (const UnitWord& row : kIntervalUnits)
    if (row.accepted == upper) return row.written;
  return std::nullopt;
}

std::size_t digits_from(std::string_view text, std::size_t at) {
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// '5 days', '1h', ' -2.5 ms ': the number as written and one unit word.
std::optional<std::string> compact_interval_text(std::string_view text) {
  text = ascii_trimmed(text);
  std::size_t end = !text.empty() && text.front() == '-' ? 1 : 0;
  end = digits_from(text, end);
  if (end < text.size() && text[end] == '.') end = digits_from(text, end + 1);
  const std::string_view number = text.substr(0, end);
  if (number.empty() || number == "-") return std::nullopt;
  const std::string_view rest = ascii_trimmed(text.substr(end));
  if (rest.empty()) return std::nullopt;
  for (char c : rest)
    if (!std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
  auto unit = interval_unit_word(ascii_uppercase(rest));
  if (!unit) return std::nullopt;
  return std::string(number) + " " + std::string(*unit);
}

DataType varchar_type() { return DataType{DataType::VarChar{}}; }
DataType number_type() { return DataType{DataType::Decimal{38, 0}}; }
DataType custom_type(std::string name) { return DataType{DataType::Custom{std::move(name)}}; }

std::optional<std::uint32_t> read_u32(std::string_view text) {
  std::uint32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A custom type written NUMBER(p[, s]).
std::optional<DataType> number_with_parameters(std::string_view name) {
  constexpr std::string_view kPrefix = "NUMBER(";
  if (name.size() <= kPrefix.size() || !name.starts_with(kPrefix)) return std::nullopt;
  std::string_view inner = name.substr(kPrefix.size(), name.size() - kPrefix.size() - 1);
  DataType::Decimal decimal;
  const std::size_t comma = inner.find(',');
  decimal.precision = read_u32(ascii_trimmed(inner.substr(0, comma)));
  if (comma != std::string_view::npos) {
    std::string_view second = inner.substr(comma + 1);
    decimal.scale = read_u32(ascii_trimmed(second.substr(0, second.find(','))));
  }
  return DataType{decimal};
}

struct CustomTypeRow {
  std::string_view name;
  DataType (*build)();
};

constexpr CustomTypeRow kCustomTypes[] = {
    {"NCHAR", varchar_type},
    {"STRING", varchar_type},
    {"NVARCHAR", varchar_type},
    {"SQL_VARCHAR", varchar_type},
    {"CHAR VARYING", varchar_type},
    {"NATIONAL CHAR", varchar_type},
    {"NCHAR VARYING", varchar_type},
    {"CHARACTER VARYING", varchar_type},
    {"NATIONAL CHARACTER VARYING", varchar_type},
    {"NESTED", [] { return custom_type("OBJECT"); }},
    {"NUMBER", number_type},
    {"BYTEINT", [] { return DataType{DataType::Int{}}; }},
    {"BIGDECIMAL", [] { return DataType{DataType::Double{}}; }},
    {"SQL_DOUBLE", [] { return DataType{DataType::Double{}}; }},
    {"TIMESTAMP_TZ", [] { return custom_type("TIMESTAMPTZ"); }},
    {"TIMESTAMP_NTZ", [] { return custom_type("TIMESTAMPNTZ"); }},
    {"TIMESTAMP_LTZ", [] { return custom_type("TIMESTAMPLTZ"); }},
};

DataType custom_type_for_snowflake(DataType type) {
  const std::string& name = std::get<DataType::Custom>(type.v).name;
  const std::string upper = ascii_uppercase(name);
  for (const CustomTypeRow& row : kCustomTypes)
    if (row.name == upper) return row.build();
  if (auto decimal = number_with_parameters(name)) return *decimal;
  return type;
}

// Aggregates that Snowflake spells with a kind of their own or under another name.
enum class AggregateTarget { Skewness, LogicalAnd, LogicalOr, Rename };

struct AggregateRow {
  std::string_view name;
  AggregateTarget target;
  std::string_view written;
};

constexpr AggregateRow kAggregates[] = {
    {"SKEW", AggregateTarget::Skewness, "SKEW"},
    {"SKEWNESS", AggregateTarget::Skewness, "SKEW"},
    {"BOOL_AND", AggregateTarget::LogicalAnd, "BOOLAND_AGG"},
    {"LOGICAL_AND", AggregateTarget::LogicalAnd, "BOOLAND_AGG"},
    {"BOOLAND_AGG", AggregateTarget::LogicalAnd, "BOOLAND_AGG"},
    {"BOOL_OR", AggregateTarget::LogicalOr, "BOOLOR_AGG"},
    {"LOGICAL_OR", AggregateTarget::LogicalOr, "BOOLOR_AGG"},
    {"BOOLOR_AGG", AggregateTarget::LogicalOr, "BOOLOR_AGG"},
    {"BIT_AND", AggregateTarget::Rename, "BITAND_AGG"},
    {"BIT_OR", AggregateTarget::Rename, "BITOR_AGG"},
    {"BIT_XOR", AggregateTarget::Rename, "BITXOR_AGG"},
    {"STRING_AGG", AggregateTarget::Rename, "LISTAGG"},
    {"GROUP_CONCAT", AggregateTarget::Rename, "LISTAGG"},
    {"APPROX_DISTINCT", AggregateTarget::Rename, "APPROX_COUNT_DISTINCT"},
};

ExprPtr aggregate_kind(Kind kind, AggregateFunction call, std::string_view name) {
  AggFunc agg;
  agg.this_ = std::move(call.args.front());
  agg.distinct = call.distinct;
  agg.filter = std::move(call.filter);
  agg.name = std::string(name);
  return make_node(kind, std::move(agg));
}

Kind aggregate_node_kind(AggregateTarget target) {
  switch (target) {
    case AggregateTarget::Skewness: return Kind::Skewness;
    case AggregateTarget::LogicalAnd: return Kind::LogicalAnd;
    default: return Kind::LogicalOr;
  }
}

// CAST(x AS GEOMETRY) is TO_GEOMETRY(x); other target types are mapped, and x::T is
// written CAST(x AS T).
ExprPtr rewrite_cast(ExprPtr node, Pass pass) {
  Cast& cast = node->as<Cast>();
  for (auto [is_spatial, name] : {std::pair{std::holds_alternative<DataType::Geometry>(cast.to.v), "TO_GEOMETRY"},
                                  std::pair{std::holds_alternative<DataType::Geography>(cast.to.v), "TO_GEOGRAPHY"}}) {
    if (!is_spatial || pass == Pass::Source) continue;
    std::vector<ExprPtr> args;
    args.push_back(std::move(cast.this_));
    return make_function_expr(name, std::move(args));
  }
  cast.to = transform_snowflake_data_type(std::move(cast.to));
  cast.double_colon_syntax = false;
  cast.inferred_type = {};
  return node;
}

ExprPtr rewrite_try_cast(ExprPtr node) {
  node->as<Cast>().double_colon_syntax = false;
  node->as<Cast>().inferred_type = {};
  return node;
}

ExprPtr rewrite_if(ExprPtr node) {
  IfFunc& f = node->as<IfFunc>();
  if (!f.false_value) f.false_value = make_null();
  f.original_name = "IFF";
  f.inferred_type = {};
  return node;
}

ExprPtr null_replacement_to_coalesce(ExprPtr node) {
  BinaryFunc& f = node->as<BinaryFunc>();
  VarArgFunc coalesce;
  coalesce.expressions.push_back(std::move(f.this_));
  coalesce.expressions.push_back(std::move(f.expression));
  return make_node(Kind::Coalesce, std::move(coalesce));
}

ExprPtr plain_coalesce(ExprPtr node) {
  node->as<VarArgFunc>().original_name.reset();
  return node;
}

// SAFE_CAST is NULL where the conversion fails, as TRY_CAST is; a timestamp target is
// Snowflake's TIMESTAMPTZ.
ExprPtr safe_cast(ExprPtr node) {
  Cast& cast = node->as<Cast>();
  const auto* custom = std::get_if<DataType::Custom>(&cast.to.v);
  if (std::holds_alternative<DataType::Timestamp>(cast.to.v) || (custom && ascii_lowercase(custom->name) == "timestamp"))
    cast.to = custom_type("TIMESTAMPTZ");
  cast.inferred_type = {};
  return make_node(Kind::TryCast, std::move(cast));
}

// x NOT IN (a, b) is NOT (x IN (a, b)); x NOT IN (SELECT ...) is x <> ALL (SELECT ...).
ExprPtr not_in(ExprPtr node) {
  In& in = node->as<In>();
  if (!in.not_) return node;
  if (!in.query) {
    in.not_ = false;
    return make_not(std::move(node));
  }
  QuantifiedExpr all;
  all.this_ = std::move(in.this_);
  all.subquery = make_subquery(std::move(in.query));
  all.op = QuantifiedOp::Neq;
  return make_node(Kind::All, std::move(all));
}

// GROUP_CONCAT and STRING_AGG are LISTAGG, the ordering written WITHIN GROUP.
template <class R>
ExprPtr list_agg(R call) {
  if (call.limit) return make_node(std::is_same_v<R, GroupConcatFunc> ? Kind::GroupConcat : Kind::StringAgg, std::move(call));
  ListAggFunc agg;
  agg.this_ = std::move(call.this_);
  // Both default to a comma, LISTAGG to an empty separator.
  agg.separator = call.separator ? std::move(call.separator) : make_string_literal(",");
  agg.order_by = std::move(call.order_by);
  agg.distinct = call.distinct;
  agg.filter = std::move(call.filter);
  return make_node(Kind::ListAgg, std::move(agg));
}

// Snowflake's integer names are all NUMBER(38, 0), its float names all 8-byte doubles, its
// CHAR(n) a VARCHAR(n), never padded, and its BINARY a VARBINARY: a column read from Snowflake
// holds what they hold, whatever the target's INT, FLOAT4, CHAR or BINARY holds.
constexpr std::string_view kIntegerNames[] = {"BYTEINT"};
constexpr std::string_view kDoubleNames[] = {"FLOAT4", "FLOAT8"};

bool custom_named(const DataType& type, std::span<const std::string_view> names) {
  const auto* custom = std::get_if<DataType::Custom>(&type.v);
  return custom && std::ranges::find(names, ascii_uppercase(custom->name)) != names.end();
}

DataType column_type_read(DataType type) {
  const bool integer = std::holds_alternative<DataType::TinyInt>(type.v) ||
                       std::holds_alternative<DataType::SmallInt>(type.v) ||
                       std::holds_alternative<DataType::Int>(type.v) || std::holds_alternative<DataType::BigInt>(type.v);
  if (integer || custom_named(type, kIntegerNames)) return number_type();
  if (custom_named(type, kDoubleNames)) return DataType{DataType::Double{}};
  if (const auto* fixed = std::get_if<DataType::Char>(&type.v)) return DataType{DataType::VarChar{fixed->length.value_or(1)}};
  if (const auto* bytes = std::get_if<DataType::Binary>(&type.v)) return DataType{DataType::VarBinary{bytes->length}};
  return transform_snowflake_data_type(std::move(type));
}

Retype column_type(Pass pass) { return pass == Pass::Source ? column_type_read : transform_snowflake_data_type; }

// Column types of CREATE TABLE and of ALTER TABLE in Snowflake's names; the defaults and
// computed expressions are reached by the walk itself.
ExprPtr create_table_types(ExprPtr node, Pass pass) {
  retype_statement_columns(*node, column_type(pass));
  CreateTable& create = node->as<CreateTable>();
  // The options of an external table as Snowflake's finished option texts.
  if (pass == Pass::Target && create.table_modifier == "EXTERNAL") {
    for (auto& [key, value] : create.with_properties)
      create.properties.push_back(make_node(Kind::Raw, Raw{format_snowflake_external_table_property(key, value)}));
    create.with_properties.clear();
  }
  return node;
}

ExprPtr alter_table_types(ExprPtr node, Pass pass) {
  retype_statement_columns(*node, column_type(pass));
  return node;
}

// The kinds the switches of `rewrite_once` name; with the date kinds and the kinds written
// as calls, these are all the kinds a rule of the target pass acts on.
constexpr KindSet kRuleKinds{
    Kind::Function, Kind::AggregateFunction, Kind::DataType, Kind::Interval,   Kind::Cast,        Kind::TryCast,
    Kind::IfFunc,   Kind::IfNull,            Kind::Nvl,      Kind::Coalesce,   Kind::CreateTable, Kind::AlterTable,
    Kind::SafeCast, Kind::In,                Kind::GroupConcat, Kind::StringAgg, Kind::VarSamp,   Kind::Unnest,
    Kind::Alias,    Kind::Lateral,           Kind::Select,      Kind::IntDiv,
};

// A node of any other kind leaves the target pass as it came, without a round.
bool target_rules_act_on(Kind kind) {
  static const auto acting = [] {
    std::array<bool, kKindCount> by_kind{};
    for (std::size_t i = 0; i < kKindCount; ++i) {
      const auto kind = static_cast<Kind>(i);
      by_kind[i] = kRuleKinds.contains(kind) || is_snowflake_date_kind(kind) || has_snowflake_kind_call(kind);
    }
    return by_kind;
  }();
  return acting[static_cast<std::size_t>(kind)];
}

// Snowflake's `/` rounds its quotient to six places, so TRUNC of it is the integer quotient
// only for a divisor of at most a million (1999999999 / 1000000000 rounds to 2.000000). A larger
// or unknown divisor divides the multiple of it that the dividend truncates to, written twice
// where both operands give the same value when written twice.
bool divisor_rounds_exactly(const Expression& divisor) {
  const auto text = number_literal_text(divisor);
  std::uint64_t value = 0;
  const char* end = text ? text->data() + text->size() : nullptr;
  return text && std::from_chars(text->data(), end, value).ptr == end && value <= 1000000;
}
ExprPtr integer_division(ExprPtr node) {
  const auto& div = node->as<BinaryFunc>();
  if (!div.this_ || !div.expression || divisor_rounds_exactly(*div.expression)) return int_div_truncated<kTruncCall>(std::move(node));
  if (repeats_its_value(*div.this_) && repeats_its_value(*div.expression)) return int_div_as_exact_multiple(std::move(node));
  note_unsupported("an integer division by a divisor that may pass a million, whose quotient Snowflake rounds to six places");
  return int_div_truncated<kTruncCall>(std::move(node));
}

// One round of the rules; `rewritten` is set when the result may meet another rule.
ExprPtr rewrite_once(ExprPtr node, bool& rewritten, Pass pass) {
  switch (node->kind()) {
    case Kind::Function:
      return transform_snowflake_function(std::move(node->as<Function>()), rewritten, pass == Pass::Target);
    case Kind::AggregateFunction: {
      ExprPtr out = transform_snowflake_aggregate(std::move(node->as<AggregateFunction>()));
      rewritten = out->kind() != Kind::AggregateFunction;
      return out;
    }
    case Kind::DataType: node->as<DataType>() = transform_snowflake_data_type(std::move(node->as<DataType>())); return node;
    case Kind::Interval: return transform_snowflake_interval(std::move(node->as<Interval>()));
    case Kind::Cast: return rewrite_cast(std::move(node), pass);
    case Kind::TryCast: return rewrite_try_cast(std::move(node));
    case Kind::IfFunc: return rewrite_if(std::move(node));
    case Kind::IfNull:
    case Kind::Nvl: return null_replacement_to_coalesce(std::move(node));
    case Kind::Coalesce: return plain_coalesce(std::move(node));
    case Kind::CreateTable: return create_table_types(std::move(node), pass);
    case Kind::AlterTable: return alter_table_types(std::move(node), pass);
    default: break;
  }
  // Kinds that other dialects write their own way keep their kind for them.
  if (pass == Pass::Source) return node;
  switch (node->kind()) {
    case Kind::SafeCast: return safe_cast(std::move(node));
    case Kind::In: return not_in(std::move(node));
    case Kind::GroupConcat: return list_agg(std::move(node->as<GroupConcatFunc>()));
    case Kind::StringAgg: return list_agg(std::move(node->as<StringAggFunc>()));
    case Kind::VarSamp: return make_node(Kind::Variance, std::move(node->as<AggFunc>()));
    case Kind::Unnest: return unnest_to_flatten(std::move(node));
    case Kind::Alias: return aliased_flatten(std::move(node));
    case Kind::Lateral: return lateral_flatten(std::move(node));
    case Kind::Select: return lateral_views_to_flatten(std::move(node));
    case Kind::IntDiv: return integer_division(std::move(node));
    default: break;
  }
  const Kind kind = node->kind();
  ExprPtr out = date_kind_for_snowflake(std::move(node));
  // DATEADD, DATE_PART and TIMESTAMPADD calls meet the call rules next.
  if (out->kind() != kind) {
    rewritten = out->kind() == Kind::Function;
    return out;
  }
  return kind_as_snowflake_call(std::move(out));
}

}  // namespace

ExprPtr transform_snowflake_interval(Interval interval) {
  auto text = interval.this_ ? plain_string_literal_text(*interval.this_) : std::nullopt;
  auto compact = text ? compact_interval_text(*text) : std::nullopt;
  if (!compact) return make_node(Kind::Interval, std::move(interval));
  Interval out;
  out.this_ = make_string_literal(std::move(*compact));
  return make_node(Kind::Interval, std::move(out));
}

namespace {

// A struct of named fields is Snowflake's typed OBJECT of them, which keeps their names and
// types; one with a field it has no place for (no name, a comment, options) is an OBJECT of any keys.
DataType object_of_fields(DataType::Struct st) {
  DataType::Object object;
  for (StructField& field : st.fields) {
    if (field.name.empty() || field.comment || !field.options.empty()) return custom_type("OBJECT");
    object.fields.emplace_back(std::move(field.name), Box<DataType>(std::move(field.data_type)), false);
  }
  if (object.fields.empty()) return custom_type("OBJECT");
  return DataType{std::move(object)};
}

}  // namespace

DataType transform_snowflake_data_type(DataType type) {
  if (std::holds_alternative<DataType::Float>(type.v)) return DataType{DataType::Double{}};
  if (auto* decimal = std::get_if<DataType::Decimal>(&type.v); decimal && !decimal->precision && !decimal->scale)
    return number_type();
  if (std::holds_alternative<DataType::Text>(type.v)) return varchar_type();
  if (auto* st = std::get_if<DataType::Struct>(&type.v)) return object_of_fields(std::move(*st));
  if (std::holds_alternative<DataType::Custom>(type.v)) return custom_type_for_snowflake(std::move(type));
  return type;
}

ExprPtr transform_snowflake_aggregate(AggregateFunction call) {
  const std::string upper = ascii_uppercase(call.name);
  if (upper == "APPROX_TOP_K") {
    if (call.args.size() == 1) call.args.push_back(make_number_literal(1));
    return make_node(Kind::AggregateFunction, std::move(call));
  }
  for (const AggregateRow& row : kAggregates) {
    if (row.name != upper || call.args.empty()) continue;
    if (row.target != AggregateTarget::Rename) return aggregate_kind(aggregate_node_kind(row.target), std::move(call), row.written);
    // The call keeps its DISTINCT, FILTER and ordering: only the name is Snowflake's.
    call.name = std::string(row.written);
    break;
  }
  return make_node(Kind::AggregateFunction, std::move(call));
}

namespace {

Result<ExprPtr> transform_in(ExprPtr node, Pass pass) {
  return with_stack_growth([&]() -> Result<ExprPtr> {
    for (int round = 0; round < kMaxRounds; ++round) {
      bool rewritten = false;
      node = rewrite_once(std::move(node), rewritten, pass);
      if (!rewritten) break;
    }
    return std::move(node);
  });
}

}  // namespace

Result<ExprPtr> transform_snowflake_node(ExprPtr node) {
  if (!target_rules_act_on(node->kind())) return node;
  return transform_in(std::move(node), Pass::Target);
}

const KindSet& snowflake_transform_kinds() {
  static const KindSet kinds = [] {
    KindSet set;
    for (std::size_t k = 0; k < kKindCount; ++k)
      if (target_rules_act_on(static_cast<Kind>(k))) set.add(static_cast<Kind>(k));
    return set;
  }();
  return kinds;
}

Result<ExprPtr> transform_snowflake_source_node(ExprPtr node) { return transform_in(std::move(node), Pass::Source); }

}  // namespace trelvane::dialects::snowflake
