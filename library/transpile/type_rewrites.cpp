#include "transpile/type_rewrites.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/column_definitions.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "dialects/tsql/tsql.h"
#include "normalization/functions/builders.h"
#include "normalization/numeric_class.h"
#include "normalization/types/type_names.h"
#include "transpile/string_literals.h"
#include "traversal/walks.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using DT = DataType;
using normalization::functions::fn;
using normalization::functions::num;

bool is_cast_kind(Kind kind) { return kind == Kind::Cast || kind == Kind::TryCast || kind == Kind::SafeCast; }

void fabric_type(DataType& type) {
  if (std::holds_alternative<DT::Json>(type.v) || std::holds_alternative<DT::JsonB>(type.v)) {
    type = varchar_max_type();
  } else if (auto* decimal = std::get_if<DT::Decimal>(&type.v); decimal && !decimal->precision && !decimal->scale) {
    decimal->precision = 38;
    decimal->scale = 10;
  }
}

}  // namespace

DataType varchar_max_type() { return DataType{DT::Custom{"VARCHAR(MAX)"}}; }

bool is_interval_type(const DataType& type) noexcept {
  if (std::holds_alternative<DT::Interval>(type.v)) return true;
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  if (!custom) return false;
  std::string_view name = custom->name;
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  return ascii_iequals(name, "interval");
}

bool is_interval_cast(const Expression& node) noexcept {
  return is_cast_kind(node.kind()) && is_interval_type(node.as<Cast>().to);
}

ExprPtr interval_cast_to_varchar_max(ExprPtr node) {
  if (!is_interval_cast(*node)) return node;
  auto& cast = node->as<Cast>();
  cast.to = varchar_max_type();
  cast.double_colon_syntax = false;
  return node;
}

ExprPtr fabric_type_fixes(ExprPtr node) {
  switch (node->kind()) {
    case Kind::DataType: fabric_type(node->as<DataType>()); break;
    case Kind::CreateTable:
      for (ColumnDef& column : node->as<CreateTable>().columns) fabric_type(column.data_type);
      break;
    case Kind::ColumnDef: fabric_type(node->as<ColumnDef>().data_type); break;
    default: break;
  }
  return node;
}

ExprPtr sqlite_type_fixes(ExprPtr node) {
  if (node->kind() == Kind::DataType) {
    node->as<DataType>() = sqlite_type_for_postgres(std::move(node->as<DataType>()));
  } else if (node->kind() == Kind::CreateTable) {
    for (ColumnDef& column : node->as<CreateTable>().columns)
      column.data_type = sqlite_type_for_postgres(std::move(column.data_type));
  }
  return node;
}

namespace {

// The targets with unsigned integers up to 128 bits, and those with them up to 64 bits (Doris
// and StarRocks have none).
constexpr DialectSet kUnsigned128Targets{DialectType::ClickHouse, DialectType::DuckDB};
constexpr DialectSet kSigned128Targets{DialectType::ClickHouse, DialectType::DuckDB, DialectType::StarRocks,
                                      DialectType::Doris};
constexpr DialectSet kUnsigned64Targets{DialectType::ClickHouse, DialectType::DuckDB, DialectType::MySQL,
                                        DialectType::SingleStore, DialectType::TiDB};
// The targets whose decimals hold 39 digits, all of UInt128's.
constexpr DialectSet kWideDecimalTargets{DialectType::Generic,     DialectType::PostgreSQL, DialectType::CockroachDB,
                                         DialectType::Materialize, DialectType::MySQL,      DialectType::SingleStore,
                                         DialectType::TiDB,        DialectType::Vertica,    DialectType::SQLite};

// The next wider signed type holds every value of an unsigned one; DECIMAL(20, 0) UInt64's and
// DECIMAL(39, 0) UInt128's, which is noted where the target's decimals are narrower. Elements,
// map keys and values and tuple fields are widened too.
DataType widened_unsigned(DataType type, DialectType target) {
  if (auto* nullable = std::get_if<DT::Nullable>(&type.v)) {
    *nullable->inner = widened_unsigned(std::move(*nullable->inner), target);
    return type;
  }
  if (auto* array = std::get_if<DT::Array>(&type.v)) {
    *array->element_type = widened_unsigned(std::move(*array->element_type), target);
    return type;
  }
  if (auto* map = std::get_if<DT::Map>(&type.v)) {
    *map->key_type = widened_unsigned(std::move(*map->key_type), target);
    *map->value_type = widened_unsigned(std::move(*map->value_type), target);
    return type;
  }
  if (auto* tuple = std::get_if<DT::Struct>(&type.v)) {
    for (StructField& field : tuple->fields) field.data_type = widened_unsigned(std::move(field.data_type), target);
    return type;
  }
  if (std::holds_alternative<DT::UInt128>(type.v) && !kUnsigned128Targets.contains(target)) {
    if (!kWideDecimalTargets.contains(target)) dialects::note_unsupported("an unsigned 128-bit integer type");
    return DataType{DT::Decimal{39, 0}};
  }
  // HUGEINT's 39 digits, where the target has no 128-bit integer.
  if (std::holds_alternative<DT::Int128>(type.v) && !kSigned128Targets.contains(target)) {
    if (!kWideDecimalTargets.contains(target)) dialects::note_unsupported("a 128-bit integer type");
    return DataType{DT::Decimal{39, 0}};
  }
  if (kUnsigned64Targets.contains(target)) return type;
  if (std::holds_alternative<DT::UInt8>(type.v)) return DataType{DT::SmallInt{}};
  if (std::holds_alternative<DT::UInt16>(type.v)) return DataType{DT::Int{}};
  if (std::holds_alternative<DT::UInt32>(type.v)) return DataType{DT::BigInt{}};
  if (std::holds_alternative<DT::UInt64>(type.v)) return DataType{DT::Decimal{20, 0}};
  return type;
}

}  // namespace

ExprPtr unsigned_types_widened(ExprPtr node, DialectType source, DialectType target) {
  if (is_cast_like(*node)) {
    Cast& cast = node->as<Cast>();
    DataType widened = widened_unsigned(cast.to, target);
    if (widened == cast.to) return node;
    // ClickHouse wraps a negative value into the unsigned range and DuckDB refuses it; the
    // wider type keeps it.
    if (cast.this_ && cast.this_->kind() == Kind::Neg)
      dialects::note_unsupported(source == DialectType::ClickHouse ? "a ClickHouse unsigned cast of a negative value"
                                                                   : "an unsigned cast of a negative value");
    cast.to = std::move(widened);
  } else {
    for_each_column_type(*node, [&](DataType& type) { type = widened_unsigned(std::move(type), target); });
  }
  return node;
}

namespace {

// TIMESTAMPLTZ, or TIMESTAMPLTZ(p), as the zoned timestamp; any other name is left.
DataType session_timestamp_type(DataType type) {
  if (auto* array = std::get_if<DT::Array>(&type.v)) {
    *array->element_type = session_timestamp_type(std::move(*array->element_type));
    return type;
  }
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  if (!custom || !ascii_istarts_with(custom->name, "TIMESTAMPLTZ")) return type;
  const std::string_view suffix = std::string_view(custom->name).substr(12);
  if (suffix.empty()) return DataType{DT::Timestamp{std::nullopt, true}};
  if (suffix.size() < 3 || suffix.size() > 4 || suffix.front() != '(' || suffix.back() != ')') return type;
  std::uint32_t precision = 0;
  for (char c : suffix.substr(1, suffix.size() - 2)) {
    if (c < '0' || c > '9') return type;
    precision = precision * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return DataType{DT::Timestamp{precision, true}};
}

// The node with `rewrite` applied to the type it is, casts to or gives its columns.
ExprPtr with_types_rewritten(ExprPtr node, DataType (*rewrite)(DataType)) {
  if (node->kind() == Kind::DataType) {
    node->as<DataType>() = rewrite(std::move(node->as<DataType>()));
  } else if (is_cast_like(*node)) {
    Cast& cast = node->as<Cast>();
    cast.to = rewrite(std::move(cast.to));
  } else {
    for_each_column_type(*node, [&](DataType& type) { type = rewrite(std::move(type)); });
  }
  return node;
}

// Whether `test` holds for the type the node is, casts to or gives one of its columns.
bool holds_type_where(const Expression& node, bool (*test)(const DataType&)) {
  if (node.kind() == Kind::DataType) return test(node.as<DataType>());
  if (is_cast_like(node)) return test(node.as<Cast>().to);
  bool found = false;
  for_each_column_type(const_cast<Expression&>(node), [&](DataType& type) { found = found || test(type); });
  return found;
}

bool is_session_timestamp(const DataType& type) {
  if (const auto* array = std::get_if<DT::Array>(&type.v)) return is_session_timestamp(*array->element_type);
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  return custom && ascii_istarts_with(custom->name, "TIMESTAMPLTZ");
}

bool is_zoned_time(const DataType& type) {
  if (const auto* array = std::get_if<DT::Array>(&type.v)) return is_zoned_time(*array->element_type);
  const auto* time = std::get_if<DT::Time>(&type.v);
  return time && time->timezone;
}

}  // namespace

ExprPtr session_timestamp_as_zoned(ExprPtr node) { return with_types_rewritten(std::move(node), session_timestamp_type); }

bool holds_session_timestamp_type(const Expression& node) { return holds_type_where(node, is_session_timestamp); }

bool holds_zoned_time_type(const Expression& node) { return holds_type_where(node, is_zoned_time); }

namespace {

// A time of day with a time zone as the plain time of the same precision, noted: the target
// has no type that keeps the offset.
DataType zoned_time_as_plain(DataType type) {
  if (auto* array = std::get_if<DT::Array>(&type.v)) {
    *array->element_type = zoned_time_as_plain(std::move(*array->element_type));
    return type;
  }
  auto* time = std::get_if<DT::Time>(&type.v);
  if (!time || !time->timezone) return type;
  dialects::note_unsupported("a time of day with a time zone");
  time->timezone = false;
  return type;
}

}  // namespace

ExprPtr zoned_time_without_zone(ExprPtr node) { return with_types_rewritten(std::move(node), zoned_time_as_plain); }

namespace {

// MEDIUMINT, or MEDIUMINT(n) of a display width.
bool is_mediumint(const DataType& type) {
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  if (!custom) return false;
  const std::string_view name = custom->name;
  if (name.size() < 9 || !ascii_iequals(name.substr(0, 9), "MEDIUMINT")) return false;
  const std::string_view width = name.substr(9);
  if (width.empty()) return true;
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  return width.size() > 2 && width.front() == '(' && width.back() == ')' &&
         std::ranges::all_of(width.substr(1, width.size() - 2), is_digit);
}

// The unsigned type of an integer column marked UNSIGNED (its display width aside); MEDIUMINT's
// 24 bits fit UInt32's range.
std::optional<DataType> unsigned_type_of(const DataType& type) {
  if (std::holds_alternative<DT::TinyInt>(type.v)) return DataType{DT::UInt8{}};
  if (std::holds_alternative<DT::SmallInt>(type.v)) return DataType{DT::UInt16{}};
  if (std::holds_alternative<DT::Int>(type.v)) return DataType{DT::UInt32{}};
  if (std::holds_alternative<DT::BigInt>(type.v)) return DataType{DT::UInt64{}};
  if (is_mediumint(type)) return DataType{DT::Int{}};
  return std::nullopt;
}

bool is_fractional_number_type(const DataType& type) {
  return std::holds_alternative<DT::Decimal>(type.v) || std::holds_alternative<DT::Float>(type.v) ||
         std::holds_alternative<DT::Double>(type.v);
}

}  // namespace

ExprPtr unsigned_columns_as_types(ExprPtr node, DialectType target) {
  for_each_column_definition(*node, [&](ColumnDef& column) {
    if (!column.unsigned_) return;
    auto type = unsigned_type_of(column.data_type);
    // A decimal or float column marked UNSIGNED only refuses negative values: its type holds them all.
    if (!type && !is_fractional_number_type(column.data_type)) return;
    column.unsigned_ = false;
    if (type) column.data_type = widened_unsigned(std::move(*type), target);
    // Doris and StarRocks read MySQL's UNSIGNED but have none: the wider type takes negatives too.
    if (kMySqlFamily.contains(target)) dialects::note_unsupported("an UNSIGNED column's refusal of negative values");
  });
  return node;
}

ExprPtr mediumint_columns_as_int(ExprPtr node) {
  for_each_column_definition(*node, [](ColumnDef& column) {
    if (is_mediumint(column.data_type)) column.data_type = DataType{DT::Int{}};
  });
  return node;
}

DataType sqlite_type_for_postgres(DataType type) {
  if (std::holds_alternative<DT::Bit>(type.v) || std::holds_alternative<DT::VarBit>(type.v)) return DataType{DT::Int{}};
  const auto* timestamp = std::get_if<DT::Timestamp>(&type.v);
  const auto* time = std::get_if<DT::Time>(&type.v);
  if (is_character_type(type) || std::holds_alternative<DT::Json>(type.v) || std::holds_alternative<DT::JsonB>(type.v) ||
      std::holds_alternative<DT::Uuid>(type.v) || (timestamp && timestamp->timezone) || (time && time->timezone))
    return DataType{DT::Text{}};
  return type;
}

// SQLite and DuckDB keep no length: a cast to a text of at most n characters (MySQL's CHAR(n),
// anyone's VARCHAR(n)) cuts the text with SUBSTR.
ExprPtr bounded_text_cast(ExprPtr node, bool char_is_unpadded) {
  if (!is_cast_like(*node)) return node;
  Cast& cast = node->as<Cast>();
  auto* varchar = std::get_if<DT::VarChar>(&cast.to.v);
  auto* fixed = char_is_unpadded ? std::get_if<DT::Char>(&cast.to.v) : nullptr;
  std::optional<std::uint32_t> length = varchar ? varchar->length : fixed ? fixed->length : std::nullopt;
  // NVARCHAR(n), and NCHAR(n) where CHAR pads nothing, kept by their names.
  if (const auto national = national_text_length(cast.to); national && (!national->fixed || char_is_unpadded))
    length = national->length;
  if (!length) return node;
  cast.to = DataType{DT::Text{}};
  // The node, not a call: the writer spells it as the target reads it back.
  SubstringFunc cut;
  cut.this_ = std::move(node);
  cut.start = num(1);
  cut.length = num(*length);
  return make_node(Kind::Substring, std::move(cut));
}

ExprPtr tsql_cast_text_length(ExprPtr node, bool national_as_plain) {
  if (!is_cast_like(*node)) return node;
  Cast& cast = node->as<Cast>();
  cast.to = normalization::types::tsql_cast_text_type(std::move(cast.to), national_as_plain);
  return node;
}

namespace {

// The length of a cast to PostgreSQL's blank-padded CHAR(n); a bare CHAR holds one character.
std::optional<std::uint32_t> padded_char_length(const Expression& node) {
  if (!is_cast_like(node) || !node.as<Cast>().this_) return std::nullopt;
  const auto* fixed = std::get_if<DT::Char>(&node.as<Cast>().to.v);
  return fixed ? std::optional<std::uint32_t>(fixed->length.value_or(1)) : std::nullopt;
}

// SUBSTR(CAST(x AS TEXT) || 'n blanks', 1, n), the padded value, or, as text reads it with its
// trailing blanks gone, RTRIM(SUBSTR(CAST(x AS TEXT), 1, n)).
ExprPtr char_cast_as_text(ExprPtr cast, std::uint32_t length, bool padded) {
  cast->as<Cast>().to = DataType{DT::Text{}};
  if (padded) {
    cast = make_dpipe(std::move(cast), make_string_literal(std::string(length, ' ')));
  }
  ExprPtr cut = fn("SUBSTR", std::move(cast), num(1), num(length));
  return padded ? std::move(cut) : fn("RTRIM", std::move(cut));
}

// A literal compared with a CHAR(n) is one too: its trailing blanks do not count.
void trim_compared_literal(ExprPtr& literal) {
  const auto text = plain_string_literal_text(*literal);
  if (!text) return;
  const std::size_t end = text->find_last_not_of(' ');
  literal = make_string_literal(std::string(text->substr(0, end == std::string_view::npos ? 0 : end + 1)));
}

}  // namespace

bool is_postgres_char_cast(const Expression& node) { return padded_char_length(node).has_value(); }

namespace {

// The value of a projection item, under its alias.
const Expression* projected_value(const Expression& item) {
  return item.kind() == Kind::Alias && item.as<Alias>().this_ ? item.as<Alias>().this_.get() : &item;
}
// The query of an IN whose one value is a CHAR(n).
bool is_char_query(const Expression* query) {
  if (!query || query->kind() != Kind::Select) return false;
  const auto& items = query->as<Select>().expressions;
  return items.size() == 1 && items.front() && padded_char_length(*projected_value(*items.front()));
}

}  // namespace

bool compares_postgres_char(const Expression& node) {
  const auto is_char = [](const ExprPtr& e) { return e && padded_char_length(*e); };
  switch (node.kind()) {
    case Kind::Eq: case Kind::Neq: case Kind::Lt: case Kind::Lte: case Kind::Gt: case Kind::Gte: {
      const auto& op = node.as<BinaryOp>();
      return op.left && op.right && (is_char(op.left) || is_char(op.right));
    }
    case Kind::In: return is_char(node.as<In>().this_) || is_char_query(node.as<In>().query.get());
    case Kind::Between: return is_char(node.as<Between>().this_);
    default: return false;
  }
}

namespace {

// COALESCE and its kin take their type from all their arguments, CASE from all its results: a
// CHAR(n) among them keeps its blanks only when every other one is a CHAR too.
bool chooses_among_char(const Expression& value) {
  const auto is_char = [](const Expression* e) { return e && padded_char_length(*e); };
  if (value.kind() == Kind::Case) {
    const Case& choice = value.as<Case>();
    return is_char(choice.else_.get()) ||
           std::ranges::any_of(choice.whens, [&](const auto& when) { return is_char(std::get<1>(when).get()); });
  }
  constexpr KindSet kChoices{Kind::Coalesce, Kind::NullIf, Kind::Nullif, Kind::Greatest, Kind::Least};
  if (!kChoices.contains(value.kind()) && !is_call_named_any(value, {"COALESCE", "NULLIF", "GREATEST", "LEAST"}))
    return false;
  return std::ranges::any_of(traversal::direct_children(value), is_char);
}
bool projects_char(const Expression& select, bool returned) {
  return std::ranges::any_of(select.as<Select>().expressions, [&](const ExprPtr& item) {
    const Expression* value = item ? projected_value(*item) : nullptr;
    return value && ((!returned && padded_char_length(*value)) || chooses_among_char(*value));
  });
}

// The queries of IN, EXISTS, ANY and ALL, and their set operations' branches: their values are
// compared, where a CHAR(n)'s trailing blanks do not count, and never returned.
void add_compared_query(const Expression* query, std::vector<const Expression*>& compared) {
  if (!query) return;
  compared.push_back(query);
  const auto add_branches = [&](const auto& set_operation) {
    add_compared_query(set_operation.left.get(), compared);
    add_compared_query(set_operation.right.get(), compared);
  };
  switch (query->kind()) {
    case Kind::Subquery: return add_compared_query(query->as<Subquery>().this_.get(), compared);
    case Kind::Union: return add_branches(query->as<Union>());
    case Kind::Intersect: return add_branches(query->as<Intersect>());
    case Kind::Except: return add_branches(query->as<Except>());
    default: return;
  }
}
std::vector<const Expression*> compared_queries(const Expression& statement) {
  std::vector<const Expression*> compared;
  traversal::any_node_of(statement, KindSet{Kind::In, Kind::Exists, Kind::Any, Kind::All}, [&](const Expression& e) {
    const Expression* query = e.kind() == Kind::In       ? e.as<In>().query.get()
                              : e.kind() == Kind::Exists ? e.as<Exists>().this_.get()
                                                         : e.as<QuantifiedExpr>().subquery.get();
    add_compared_query(query, compared);
    return false;
  });
  return compared;
}

}  // namespace

bool loses_postgres_char_padding(const Expression& statement) {
  const std::vector<const Expression*> compared = compared_queries(statement);
  return traversal::any_node_of(statement, KindSet{Kind::Select}, [&](const Expression& select) {
    return std::ranges::find(compared, &select) == compared.end() && projects_char(select, &select == &statement);
  });
}

ExprPtr postgres_char_projections(ExprPtr node) {
  if (node->kind() != Kind::Select) return node;
  for (ExprPtr& item : node->as<Select>().expressions) {
    if (!item) continue;
    ExprPtr& value = item->kind() == Kind::Alias && item->as<Alias>().this_ ? item->as<Alias>().this_ : item;
    if (const auto length = padded_char_length(*value)) value = char_cast_as_text(std::move(value), *length, true);
  }
  return node;
}

ExprPtr postgres_char_comparison(ExprPtr node) {
  if (!compares_postgres_char(*node)) return node;
  switch (node->kind()) {
    case Kind::In: {
      auto& in = node->as<In>();
      if (is_char_query(in.query.get())) trim_compared_literal(in.this_);
      if (in.this_ && padded_char_length(*in.this_))
        for (ExprPtr& value : in.expressions)
          if (value) trim_compared_literal(value);
      return node;
    }
    case Kind::Between: {
      auto& between = node->as<Between>();
      if (between.low) trim_compared_literal(between.low);
      if (between.high) trim_compared_literal(between.high);
      return node;
    }
    default: {
      auto& op = node->as<BinaryOp>();
      if (padded_char_length(*op.left)) trim_compared_literal(op.right);
      if (padded_char_length(*op.right)) trim_compared_literal(op.left);
      return node;
    }
  }
}

ExprPtr postgres_char_cast(ExprPtr node) {
  const auto length = padded_char_length(*node);
  return length ? char_cast_as_text(std::move(node), *length, false) : node;
}

namespace {
// T-SQL's bare CHAR in a cast holds 30 characters.
std::optional<std::uint32_t> tsql_char_length(const Expression& node) {
  if (!padded_char_length(node)) return std::nullopt;
  return std::get<DT::Char>(node.as<Cast>().to.v).length.value_or(30);
}
void trim_tsql_char(ExprPtr& operand) {
  if (!operand) return;
  if (const auto length = tsql_char_length(*operand)) operand = char_cast_as_text(std::move(operand), *length, false);
}
}  // namespace

ExprPtr tsql_char_comparison(ExprPtr node) {
  if (!compares_postgres_char(*node)) return node;
  node = postgres_char_comparison(std::move(node));
  switch (node->kind()) {
    case Kind::In: trim_tsql_char(node->as<In>().this_); break;
    case Kind::Between: trim_tsql_char(node->as<Between>().this_); break;
    default:
      trim_tsql_char(node->as<BinaryOp>().left);
      trim_tsql_char(node->as<BinaryOp>().right);
      break;
  }
  return node;
}

ExprPtr tsql_char_cast(ExprPtr node) {
  const auto length = tsql_char_length(*node);
  return length ? char_cast_as_text(std::move(node), *length, true) : node;
}

ExprPtr oracle_cast_text_length(ExprPtr node) {
  if (!is_cast_like(*node)) return node;
  Cast& cast = node->as<Cast>();
  const auto* oracle = std::get_if<DT::Oracle>(&cast.to.v);
  const auto* text = oracle ? std::get_if<OracleDataType::Character>(&oracle->oracle_type.v) : nullptr;
  if (!text) return node;
  using K = OracleCharacterKind;
  if (text->kind == K::Char || text->kind == K::NChar) cast.to = DataType{DT::Char{text->length.value_or(1)}};
  else if (text->length) cast.to = DataType{DT::VarChar{*text->length, false}};
  return node;
}

bool compares_oracle_char_with_other_text(const Expression& node) {
  if (!compares_postgres_char(node)) return false;
  const auto padded_alike = [](const ExprPtr& e) {
    return e && (padded_char_length(*e) || plain_string_literal_text(*e) || e->kind() == Kind::Null);
  };
  switch (node.kind()) {
    case Kind::In: {
      const auto& in = node.as<In>();
      return in.query || !std::ranges::all_of(in.expressions, padded_alike);
    }
    case Kind::Between: {
      const auto& between = node.as<Between>();
      return !padded_alike(between.low) || !padded_alike(between.high);
    }
    default: {
      const auto& op = node.as<BinaryOp>();
      return !padded_alike(op.left) || !padded_alike(op.right);
    }
  }
}

// SQLite keeps no scale either: a cast to DECIMAL(p, s), or Oracle's NUMBER(p, s), rounds to
// s places first, a tie away from zero as those casts do. DECIMAL(p) has the scale 0, and so
// has a bare DECIMAL where the source gives it a default precision (MySQL, T-SQL, Oracle). A
// whole number needs no rounding.
ExprPtr sqlite_scaled_decimal_cast(ExprPtr node, std::optional<std::uint32_t> bare_scale) {
  if (node->kind() != Kind::Cast) return node;
  Cast& cast = node->as<Cast>();
  auto scale_of = [&](std::optional<std::uint32_t> precision, std::optional<std::uint32_t> scale) {
    return scale ? scale : precision ? std::optional<std::uint32_t>(0) : bare_scale;
  };
  std::optional<std::uint32_t> scale;
  if (const auto* decimal = std::get_if<DT::Decimal>(&cast.to.v)) scale = scale_of(decimal->precision, decimal->scale);
  // T-SQL's own reading spells its DECIMAL(p, s) as the custom NUMERIC(p, s).
  if (const auto* custom = std::get_if<DT::Custom>(&cast.to.v)) {
    const dialects::tsql::TypeParameters parts = dialects::tsql::split_type_parameters(custom->name);
    if (name_in(ascii_uppercase(parts.base), {"NUMERIC", "DECIMAL"})) scale = scale_of(parts.first, parts.second);
  }
  if (const auto* oracle = std::get_if<DT::Oracle>(&cast.to.v)) {
    if (const auto* number = std::get_if<OracleDataType::Number>(&oracle->oracle_type.v); number && number->scale >= 0)
      scale = static_cast<std::uint32_t>(number->scale.value_or(0));
    else if (number && number->precision && !number->scale)
      scale = 0;
  }
  if (!scale || !cast.this_ || normalization::numeric_class_of(*cast.this_) == normalization::NumericClass::Integer)
    return node;
  RoundFunc round;
  round.this_ = std::move(cast.this_);
  round.decimals = num(*scale);
  cast.this_ = make_node(Kind::Round, std::move(round));
  return node;
}

}  // namespace trelvane::transpile
