// Casts and data types carried to the target: casts unwrapped, retyped or replaced by the
// parse and rounding calls that keep their meaning, and type names mapped onto built-ins.
#include "normalization/types/type_actions.h"

#include <algorithm>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/names.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "core/timestamp_places.h"
#include "dialects/transform_notes.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/date_formats.h"
#include "normalization/temporal/builders.h"
#include "normalization/types/clickhouse_timestamp_digits.h"
#include "normalization/types/float_casts.h"
#include "normalization/types/type_names.h"
#include "transpile/string_literals.h"

namespace trelvane::normalization::types {
namespace {

using namespace ast;
using functions::fn;
using DT = DataType;
using D = DialectType;
using Executed = Result<ExprPtr>;

DataType date_type() { return DataType{DT::Date{}}; }

// Epoch date plus a TIME value: a timestamp the target can truncate.
ExprPtr time_on_epoch_date(ExprPtr time) {
  return make_binary(Kind::Add, make_cast(functions::str("1970-01-01"), date_type()), std::move(time));
}

// The action's change to the cast's target type; the node stays a cast.
template <DataType (*Retype)(DataType, const NormalizationContext&)>
Executed retype_cast(ExprPtr node, const NormalizationContext& context) {
  if (!is_cast_like(*node)) return node;
  auto& cast = node->as<Cast>();
  cast.to = Retype(std::move(cast.to), context);
  return node;
}

template <DataType (*Retype)(DataType, const NormalizationContext&)>
Executed retype_data_type(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::DataType) return node;
  auto& type = node->as<DataType>();
  type = Retype(std::move(type), context);
  return node;
}

// A bare DATETIME keeps whole seconds in the MySQL family, so the source's fraction is kept
// as DATETIME(p), six digits at most, more noted; BigQuery's and StarRocks' DATETIME keep
// microseconds.
DataType to_datetime(DataType type, const NormalizationContext& context) {
  if (context.target == D::BigQuery || context.target == D::StarRocks) return functions::custom_type("DATETIME");
  const auto& timestamp = std::get<DT::Timestamp>(type.v);
  const std::uint32_t digits = std::min(timestamp.precision.value_or(kTrinoFamily.contains(context.source) ? 3 : 6), 6u);
  if (digits < timestamp.precision.value_or(0)) dialects::note_unsupported("a timestamp's digits of the second beyond the sixth");
  return functions::custom_type(digits == 0 ? "DATETIME" : "DATETIME(" + std::to_string(digits) + ")");
}
DataType to_timestamp(DataType, const NormalizationContext&) { return DataType{DT::Timestamp{}}; }
DataType to_text(DataType type, const NormalizationContext&) {
  const auto* fixed = std::get_if<DT::Char>(&type.v);
  if (fixed && fixed->length) return DataType{DT::VarChar{fixed->length, false}};
  return DataType{DT::Text{}};
}
DataType to_string_types(DataType type, const NormalizationContext&) { return char_types_to_string(std::move(type)); }
DataType to_timestamp_ntz(DataType type, const NormalizationContext&) {
  const auto* ts = std::get_if<DT::Timestamp>(&type.v);
  return ts && !ts->timezone ? functions::custom_type("TIMESTAMP_NTZ") : std::move(type);
}
DataType with_default_decimal_precision(DataType type, const NormalizationContext&) {
  const auto* decimal = std::get_if<DT::Decimal>(&type.v);
  return decimal && !decimal->precision ? DataType{DT::Decimal{18, 3}} : std::move(type);
}
DataType float_to_custom_float(DataType type, const NormalizationContext&) {
  return std::holds_alternative<DT::Float>(type.v) ? functions::custom_type("FLOAT") : std::move(type);
}
// BigQuery's own type names as shared types.
DataType source_type_name(DataType type, const NormalizationContext&) {
  return normalize_bigquery_type_name(std::move(type));
}
// A column of seven places holds what the target's type of six at most rounds.
DataType tsql_type_name(DataType type, const NormalizationContext& context) {
  if (context.column_type && tsql_seven_places(type) && timestamp_places(context.target).most < 7)
    dialects::note_unsupported("a T-SQL column's seventh place of the second, which the target's type drops,");
  if (context.column_type) type = tsql_column_text_type(std::move(type));
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  const bool bare_numeric = custom && ascii_iequals(custom->name, "NUMERIC");
  type = normalize_tsql_type_name(std::move(type), context.target);
  // The bare NUMERIC is DECIMAL(18, 0); SQLite's cast rounds to its places by a step of its own,
  // its column is written with them as every source's of fixed places is.
  if (bare_numeric && (context.target != D::SQLite || context.column_type))
    type = bare_decimal_with_places(std::move(type), context.source, context.target);
  return type;
}
DataType numeric_width(DataType type, const NormalizationContext& context) {
  return numeric_width_in_tree(type, context.source).value_or(std::move(type));
}
constexpr DialectSet kUnsigned64Targets{D::MySQL, D::SingleStore, D::TiDB, D::DuckDB, D::ClickHouse};
// Elsewhere UNSIGNED is BIGINT, which keeps a negative value (MySQL's wraps) and cannot hold
// one above 2^63 - 1.
Executed mysql_integer_type(ExprPtr node, const NormalizationContext& context) {
  auto& type = node->as<DataType>();
  type = normalize_mysql_type_name(std::move(type));
  if (!std::holds_alternative<DT::UInt64>(type.v) || kUnsigned64Targets.contains(context.target)) return node;
  if (auto noted = note_unkept(context, "an unsigned 64-bit integer cast"); !noted)
    return std::unexpected(std::move(noted.error()));
  type = DataType{DT::BigInt{}};
  return node;
}
// A type, or the column types of a CREATE TABLE, in the source's own names.
// T-SQL's and Fabric's plain DATETIME2 and TIME keep seven and six places, where a MySQL
// value of the plain type rounds them away.
DataType mysql_whole_seconds(DataType type, const NormalizationContext& context) {
  const bool widened = (context.target == D::TSQL || context.target == D::Fabric) && whole_second_time_type(type, context.source);
  return widened ? with_whole_seconds(std::move(type)) : std::move(type);
}
// A bare DECIMAL has fixed places in the MySQL family (DECIMAL(10, 0)), DuckDB (DECIMAL(18, 3))
// and T-SQL (DECIMAL(18, 0)), where the target's bare one would hold other values: they are
// written out.
DataType source_decimal_width(DataType type, const NormalizationContext& context) {
  return bare_decimal_with_places(std::move(type), context.source, context.target);
}
DataType mysql_source_type(DataType type, const NormalizationContext& context) {
  return source_decimal_width(mysql_whole_seconds(std::move(type), context), context);
}
DataType other_source_type(DataType type, const NormalizationContext& context) {
  if (context.source == D::SQLite) return sqlite_numeric_column_type(std::move(type), context.target);
  type = source_decimal_width(std::move(type), context);
  return context.source == D::DuckDB ? std::move(type) : source_type_name(std::move(type), context);
}
Executed source_type_names(ExprPtr node, const NormalizationContext& context) {
  if (kSignedCastSources.contains(context.source)) {
    if (node->kind() == Kind::CreateTable) {
      for (ColumnDef& column : node->as<CreateTable>().columns)
        column.data_type = mysql_source_type(std::move(column.data_type), context);
      return node;
    }
    if (node->kind() != Kind::DataType) return node;
    node->as<DataType>() = mysql_source_type(std::move(node->as<DataType>()), context);
    return mysql_integer_type(std::move(node), context);
  }
  if (kPostgresDescendants.contains(context.source)) {
    if (node->kind() != Kind::DataType) return node;
    DataType& type = node->as<DataType>();
    // A column of any scale has no DECIMAL of the target that holds it.
    if (const auto* decimal = std::get_if<DT::Decimal>(&type.v); context.column_type && decimal && !decimal->precision &&
                                                                 !decimal->scale &&
                                                                 any_scale_decimal_leaves(context.source, context.target))
      if (auto noted = note_unkept(context, "a PostgreSQL column's NUMERIC without precision, which keeps any scale,"); !noted)
        return std::unexpected(std::move(noted.error()));
    type = normalize_postgres_type_name(std::move(type));
    // Redshift's bare NUMERIC column is NUMERIC(18, 0).
    if (context.column_type) type = bare_decimal_with_places(std::move(type), context.source, context.target);
    return node;
  }
  if (node->kind() != Kind::CreateTable) return retype_data_type<other_source_type>(std::move(node), context);
  for (ColumnDef& column : node->as<CreateTable>().columns)
    column.data_type = other_source_type(std::move(column.data_type), context);
  return node;
}
// Oracle's VARCHAR2, and its DATE (a date and time of day) where the target has no TIMESTAMP(0).
DataType oracle_type_name(DataType type, const NormalizationContext& context) {
  const auto* oracle = std::get_if<DT::Oracle>(&type.v);
  if (!oracle) return varchar2_to_varchar(std::move(type));
  if (!std::holds_alternative<OracleDataType::Date>(oracle->oracle_type.v)) return type;
  return context.target == D::BigQuery ? functions::custom_type("DATETIME") : DataType{DT::Timestamp{}};
}
// A type, or the Oracle-typed columns of a CREATE TABLE, in the target's names.
Executed oracle_type_names(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::CreateTable) return retype_data_type<oracle_type_name>(std::move(node), context);
  for (ColumnDef& column : node->as<CreateTable>().columns)
    if (std::holds_alternative<DT::Oracle>(column.data_type.v))
      column.data_type = oracle_type_name(std::move(column.data_type), context);
  return node;
}

Executed drop_cast(ExprPtr node, const NormalizationContext&) {
  if (!is_cast_like(*node)) return node;
  return std::move(node->as<Cast>().this_);
}

Executed keep_fraction_cut(ExprPtr node, const NormalizationContext& context) {
  if (!is_cast_like(*node)) return node;
  return keep_fraction_cast_rounding(std::move(node), context.source, context.target);
}

// Truncation keeps the truncated value's type; TIME values are truncated on a date.
Executed preserve_truncated_type(ExprPtr node, const NormalizationContext&) {
  if (node->kind() == Kind::Function) {
    auto& args = node->as<Function>().args;
    if (args.size() != 2 || args[1]->kind() != Kind::Cast) return node;
    DataType type = args[1]->as<Cast>().to;
    if (!std::holds_alternative<DT::Time>(type.v)) return make_cast(std::move(node), std::move(type));
    ExprPtr trunc = fn("DATE_TRUNC", std::move(args[0]), time_on_epoch_date(std::move(args[1])));
    return make_cast(std::move(trunc), std::move(type));
  }
  if (node->kind() != Kind::DateTrunc && node->kind() != Kind::TimestampTrunc) return node;
  DateTruncFunc trunc = std::move(node->as<DateTruncFunc>());
  std::optional<DataType> type;
  if (trunc.this_ && trunc.this_->kind() == Kind::Cast) {
    type = trunc.this_->as<Cast>().to;
    if (std::holds_alternative<DT::Time>(type->v)) trunc.this_ = time_on_epoch_date(std::move(trunc.this_));
  }
  ExprPtr result = make_node(Kind::DateTrunc, std::move(trunc));
  return type ? make_cast(std::move(result), std::move(*type)) : std::move(result);
}

Executed cast_first_argument_to_date(ExprPtr node, const NormalizationContext&) {
  if (node->kind() != Kind::Function || node->as<Function>().args.empty()) return node;
  return make_cast(std::move(node->as<Function>().args.front()), date_type());
}

bool is_text_type(const DataType& type) {
  return std::holds_alternative<DT::VarChar>(type.v) || std::holds_alternative<DT::String>(type.v) ||
         std::holds_alternative<DT::Text>(type.v);
}

// CAST(x AS type FORMAT 'model') as the target's parse function.
bool is_date_or_time_type(const DataType& type) {
  if (std::holds_alternative<DT::Date>(type.v) || std::holds_alternative<DT::Time>(type.v) ||
      std::holds_alternative<DT::Timestamp>(type.v))
    return true;
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  return custom && (ascii_istarts_with(custom->name, "date") || ascii_istarts_with(custom->name, "time"));
}

Executed parse_formatted_cast(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::Cast && node->kind() != Kind::SafeCast && node->kind() != Kind::TryCast) return node;
  const bool safe = node->kind() != Kind::Cast;
  auto& cast = node->as<Cast>();
  if (!cast.format || (context.target != D::BigQuery && context.target != D::DuckDB)) return node;
  if (context.target == D::BigQuery && is_text_type(cast.to)) return node;
  // BigQuery's PARSE_* read dates and times alone: a number's format is no timestamp's.
  if (context.target == D::BigQuery && !is_date_or_time_type(cast.to)) {
    dialects::note_unsupported("a formatted CAST to a type other than a text, date or time");
    return node;
  }
  ExprPtr format = std::move(cast.format);
  ExprPtr zone;
  if (format->kind() == Kind::AtTimeZone) {
    zone = std::move(format->as<AtTimeZone>().zone);
    format = std::move(format->as<AtTimeZone>().this_);
  }
  auto translated = [&](std::initializer_list<functions::FormatTable> tables) -> ExprPtr {
    auto text = functions::plain_string_text(format.get());
    if (!text) return std::move(format);
    std::string converted(*text);
    for (const auto& table : tables) converted = functions::convert_format(converted, table);
    return functions::str(std::move(converted));
  };
  if (context.target == D::BigQuery) {
    const bool date = std::holds_alternative<DT::Date>(cast.to.v);
    const char* name = safe ? (date ? "SAFE.PARSE_DATE" : "SAFE.PARSE_TIMESTAMP") : (date ? "PARSE_DATE" : "PARSE_TIMESTAMP");
    ExprPtr call = fn(name, translated({functions::kFormatModelToStrftime}), std::move(cast.this_));
    if (zone) call->as<Function>().args.push_back(std::move(zone));
    return call;
  }
  ExprPtr parse = fn(safe ? "TRY_STRPTIME" : "STRPTIME", std::move(cast.this_),
                     translated({functions::kFormatModelToStrftime, functions::kExpandStrftimeShorthands}));
  return make_cast(std::move(parse), std::move(cast.to));
}

Executed cast_to_try_cast(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::Cast && node->kind() != Kind::TryCast) return node;
  Cast cast = std::move(node->as<Cast>());
  const auto* ts = std::get_if<DT::Timestamp>(&cast.to.v);
  if (context.target == D::DuckDB && (context.source == D::Spark || context.source == D::Databricks) && ts &&
      !ts->timezone)
    cast.to = functions::custom_type("TIMESTAMPTZ");
  if ((context.target == D::Spark || context.target == D::Databricks) && kHiveFamily.contains(context.source) &&
      contains_char_type(cast.to))
    cast.to = char_types_to_string(std::move(cast.to));
  read_hive_text_as_decimal(cast, context.source, context.target);
  return make_node(Kind::TryCast, std::move(cast));
}

// A bitwise aggregate of a fraction rounds it to an integer first.
ExprPtr round_bitwise_aggregate_argument(ExprPtr x) {
  if (!x || x->kind() != Kind::Cast) return x;
  const DataType& type = x->as<Cast>().to;
  const DataType integer{DT::Int{}};
  if (std::holds_alternative<DT::Decimal>(type.v)) return make_cast(std::move(x), integer);
  std::optional<DataType> inner;
  if (const auto* f = std::get_if<DT::Float>(&type.v)) inner = DataType{DT::Float{f->precision, f->scale, true}};
  else if (std::holds_alternative<DT::Double>(type.v) || std::holds_alternative<DT::Custom>(type.v)) inner = type;
  if (!inner) return x;
  ExprPtr operand = std::move(x->as<Cast>().this_);
  return make_cast(fn("ROUND", make_cast(std::move(operand), std::move(*inner))), integer);
}

Executed round_bitwise_aggregate(ExprPtr node, const NormalizationContext&) {
  const Kind k = node->kind();
  if (k != Kind::BitwiseAndAgg && k != Kind::BitwiseOrAgg && k != Kind::BitwiseXorAgg) return node;
  auto& aggregate = node->as<AggFunc>();
  aggregate.this_ = round_bitwise_aggregate_argument(std::move(aggregate.this_));
  return node;
}

Executed cast_date_part_argument(ExprPtr node, const NormalizationContext& context) {
  const Kind k = node->kind();
  if (k != Kind::Year && k != Kind::Month && k != Kind::Day) return node;
  auto& part = node->as<UnaryFunc>();
  if (kTrinoFamily.contains(context.target))
    part.this_ = make_cast(make_cast(std::move(part.this_), DataType{DT::Timestamp{}}), date_type());
  else
    part.this_ = temporal::cast_string_literal_to_date(std::move(part.this_));
  part.original_name.reset();
  part.inferred_type = {};
  return node;
}

Executed timestamp_function_call(ExprPtr node, const NormalizationContext&) {
  if (!is_cast_like(*node)) return node;
  return fn("TIMESTAMP", std::move(node->as<Cast>().this_));
}

// The places of the second of a TIME, named or as the source's bare TIME keeps them.
std::uint32_t time_places_kept(const DT::Time& time, DialectType source) {
  if (time.precision) return *time.precision;
  const auto places = time_places(source);
  return places ? places->plain : 0;
}
// A time text 'HH:MM:SS.f...' as the source writes the TIME of `places` it is cast to: without
// trailing zeros in PostgreSQL and DuckDB, with all its places elsewhere; none where the
// source would round it or its text has another shape.
bool is_time_of_day_text(std::string_view text) {
  constexpr std::string_view kShape = "00:00:00";
  constexpr int kMost[] = {23, 59, 59};
  if (text.size() < kShape.size() || (text.size() > kShape.size() && text[kShape.size()] != '.')) return false;
  for (std::size_t part = 0; part < 3; ++part) {
    const char tens = text[part * 3], ones = text[part * 3 + 1];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9' || (part < 2 && text[part * 3 + 2] != ':') ||
        (tens - '0') * 10 + (ones - '0') > kMost[part])
      return false;
  }
  return text.find_first_not_of("0123456789", std::min(text.size(), kShape.size() + 1)) == std::string_view::npos;
}
std::optional<std::string> time_text_kept(std::string_view text, std::uint32_t places, DialectType source) {
  constexpr std::size_t kWhole = 8;  // HH:MM:SS
  if (!is_time_of_day_text(text)) return std::nullopt;
  const std::size_t digits = text.size() > kWhole ? text.size() - kWhole - 1 : 0;
  std::string kept(text);
  if (kPostgresDescendants.contains(source) || source == D::DuckDB) {
    if (digits > places) return std::nullopt;
    while (kept.size() > kWhole && (kept.back() == '0' || kept.back() == '.')) kept.pop_back();
    return kept;
  }
  return digits == places ? std::optional(kept) : std::nullopt;
}
// SQLite's TIME of a value with places of the second: a time text of them is that text as the
// source writes it, a text of none SQLite's TIME of it; any other value is noted.
Executed sqlite_time_value(ExprPtr value, std::uint32_t places, const NormalizationContext& context) {
  if (const auto text = transpile::string_literal_text(*without_parens(value.get()))) {
    if (const auto kept = time_text_kept(*text, places, context.source)) return make_string_literal(*kept);
    if (text->find('.') == std::string_view::npos) return fn("TIME", std::move(value));
  }
  if (auto noted = note_unkept(context, "a time's places of the second, which SQLite's TIME drops,"); !noted)
    return std::unexpected(std::move(noted.error()));
  return fn("TIME", std::move(value));
}

// 'YYYY-MM-DD HH:MM:SS.f...': an ISO timestamp text with places of the second and no zone.
bool fractional_timestamp_text(std::string_view text) {
  constexpr std::size_t kDot = 19;
  return text.size() > kDot + 1 && text[10] == ' ' && text[kDot] == '.' && is_iso_timestamp_text(text.substr(0, kDot)) &&
         std::ranges::all_of(text.substr(kDot + 1), [](char c) { return c >= '0' && c <= '9'; });
}

// The places of the second a cast to a timestamp keeps: those it names, or the source's bare
// timestamp's (Spark's TIMESTAMP_NTZ six); none for another type.
std::optional<std::uint32_t> timestamp_places_kept(const DataType& to, D source) {
  if (const auto* timestamp = std::get_if<DT::Timestamp>(&to.v); timestamp && !timestamp->timezone)
    return timestamp->precision.value_or(timestamp_places(source).plain);
  const auto* custom = std::get_if<DT::Custom>(&to.v);
  if (custom && (ascii_iequals(custom->name, "TIMESTAMP_NTZ") || ascii_iequals(custom->name, "TIMESTAMPNTZ")))
    return timestamp_places(source).plain;
  return std::nullopt;
}

// A date's or a timestamp's ISO text cast to its type: SQLite's DATE and DATETIME read it as
// every dialect does. They read more (a day past the month's end, a number of days), where a
// TRY_CAST would give NULL.
std::optional<std::string_view> literal_text_of(const Cast& cast) {
  return cast.this_ ? transpile::string_literal_text(*without_parens(cast.this_.get())) : std::nullopt;
}

bool is_date_time_text_of(const Cast& cast) {
  const auto text = literal_text_of(cast);
  if (!text) return false;
  return std::holds_alternative<DT::Date>(cast.to.v) ? is_iso_date_text(*text) : is_iso_timestamp_text(*text);
}

}  // namespace

// SQLite has no date or time type: a cast to one would read the text as a number (2024 for
// '2024-01-31'). Its date functions give the value as text instead; typed literals are
// their text.
Executed sqlite_date_time_value(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() == Kind::Literal) {
    const auto& v = node->as<Literal>().v;
    if (const auto* t = std::get_if<Literal::Timestamp>(&v)) return make_string_literal(t->value);
    if (const auto* t = std::get_if<Literal::Datetime>(&v)) return make_string_literal(t->value);
    if (const auto* t = std::get_if<Literal::Time>(&v)) return make_string_literal(t->value);
    return node;
  }
  if (!is_cast_like(*node)) return node;
  const DataType& to = node->as<Cast>().to;
  // A lenient cast of a date's text that names no day is NULL, where DATE() would move it on.
  if (const auto text = node->kind() != Kind::Cast ? literal_text_of(node->as<Cast>()) : std::nullopt;
      text && std::holds_alternative<DT::Date>(to.v) && names_no_iso_day(*text))
    return make_null();
  if (node->kind() != Kind::Cast && !is_date_time_text_of(node->as<Cast>()))
    if (auto noted = note_unkept(context, "TRY_CAST (CAST does not give NULL for values it cannot convert)"); !noted)
      return std::unexpected(std::move(noted.error()));
  if (const auto digits = clickhouse_datetime64_digits(to)) return sqlite_clickhouse_timestamp(std::move(node), *digits, context);
  if (const auto digits = clickhouse_zoned_timestamp_digits(to))
    return sqlite_clickhouse_timestamp(std::move(node), *digits, context, true);
  // SQLite's DATETIME() keeps no fraction of the second; a text's own places are checked where
  // it is read.
  const auto* timestamp = std::get_if<DT::Timestamp>(&to.v);
  const auto* custom = std::get_if<DT::Custom>(&to.v);
  const bool places = (timestamp && timestamp->precision.value_or(0) > 0) ||
                      (custom && ascii_uppercase(custom->name).starts_with("DATETIME(") && !ascii_iequals(custom->name, "DATETIME(0)"));
  const Expression* value = without_parens(node->as<Cast>().this_.get());
  if (places && value && !transpile::string_literal_text(*value))
    if (auto noted = note_unkept(context, "a timestamp's places of the second, which SQLite's DATETIME drops,"); !noted)
      return std::unexpected(std::move(noted.error()));
  // A timestamp's ISO text with places of the second (and no zone) that the type keeps is its
  // own value there, as a typed literal's is.
  const auto text = value ? transpile::string_literal_text(*value) : std::nullopt;
  if (const auto kept = text ? timestamp_places_kept(to, context.source) : std::nullopt;
      kept && fractional_timestamp_text(*text) && text->size() - 20 <= *kept)
    return make_string_literal(std::string(*text));
  // Its TIME() keeps none either; a time text is its own value, which PostgreSQL writes
  // without trailing zeros.
  if (const auto* time = std::get_if<DT::Time>(&to.v); time && !time->timezone && value)
    if (const auto places = time_places_kept(*time, context.source); places > 0)
      return sqlite_time_value(std::move(node->as<Cast>().this_), places, context);
  const char* function = std::holds_alternative<DT::Date>(to.v) ? "DATE"
                         : std::holds_alternative<DT::Time>(to.v) ? "TIME"
                                                                   : "DATETIME";
  return fn(function, std::move(node->as<Cast>().this_));
}

namespace {

Executed clickhouse_timestamp_digits(ExprPtr node, const NormalizationContext& context) {
  if (!is_cast_like(*node)) return node;
  const auto digits = clickhouse_digits_widened(node->as<Cast>().to, context.target);
  if (!digits) return node;
  return cut_to_clickhouse_digits(std::move(node), *digits, context);
}

// The source's places of the second past the most the target's timestamp keeps, and Oracle's
// cast to DATE, which rounds them away, in the target's rounding.
Executed timestamp_places_dropped(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() == Kind::Cast) return temporal::rounded_to_whole_seconds(context.target, std::move(node->as<Cast>().this_));
  if (node->kind() != Kind::DataType) return node;
  const auto most = source_timestamp_places_dropped(node->as<DataType>(), context.source, context.target);
  if (!most) return node;
  const char* past = *most == 3 ? "the third" : *most == 6 ? "the sixth" : "the seventh";
  if (auto noted = note_unkept(context, std::string("a timestamp's places of the second past ") + past); !noted)
    return std::unexpected(std::move(noted.error()));
  return node;
}

constexpr std::array<ActionExecutor, kTypeActionCount> kExecutors = {
    drop_cast,                                   // 0
    keep_fraction_cut,                           // 1
    retype_cast<to_datetime>,                    // 2
    preserve_truncated_type,                     // 3
    cast_first_argument_to_date,                 // 4
    source_type_names,                           // 5
    parse_formatted_cast,                        // 6
    retype_data_type<tsql_type_name>,            // 7
    cast_to_try_cast,                            // 8
    retype_cast<to_timestamp>,                   // 9
    round_bitwise_aggregate,                     // 10
    retype_cast<to_timestamp_ntz>,               // 11
    retype_data_type<float_to_custom_float>,     // 12
    retype_cast<with_default_decimal_precision>, // 13
    cast_date_part_argument,                     // 14
    retype_cast<to_text>,                        // 15
    retype_cast<to_string_types>,                // 16
    oracle_type_names,                           // 17
    timestamp_function_call,                     // 18
    sqlite_date_time_value,                      // 19
    clickhouse_timestamp_digits,                 // 20
    retype_data_type<numeric_width>,             // 21
    timestamp_places_dropped,                    // 22
};

}  // namespace

const std::array<ActionExecutor, kTypeActionCount>& type_executors() { return kExecutors; }

}  // namespace trelvane::normalization::types
