#include "dialects/clickhouse/shared_types.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "core/column_definitions.h"
#include "core/compound_builders.h"
#include "core/text_case.h"
#include "core/text_words.h"
#include "dialects/transform_helpers.h"

namespace trelvane::dialects {
namespace {

using DT = ast::DataType;

struct NumberType {
  std::string_view name;  // upper case
  DT type;
};

// The reader keeps the signed and float names as written (the unsigned ones it reads as shared
// types), and names inside LowCardinality(...) stay text.
const NumberType kNumberTypes[] = {
    {"INT8", DT{DT::TinyInt{}}},    {"INT16", DT{DT::SmallInt{}}},
    {"INT32", DT{DT::Int{}}},       {"INT64", DT{DT::BigInt{}}},
    {"FLOAT32", DT{DT::Float{std::nullopt, std::nullopt, true}}},
    {"FLOAT64", DT{DT::Double{}}},  {"UINT8", DT{DT::UInt8{}}},
    {"UINT16", DT{DT::UInt16{}}},   {"UINT32", DT{DT::UInt32{}}},
    {"UINT64", DT{DT::UInt64{}}},
};

const NumberType* number_type(std::string_view upper) {
  for (const NumberType& row : kNumberTypes)
    if (row.name == upper) return &row;
  return nullptr;
}

// The other names ClickHouse registers for its numbers: BYTE is Int8, SINGLE Float32, SET and
// BIT UInt64 (a number, not a bit string).
const NumberType kNumberAliases[] = {
    {"BYTE", DT{DT::TinyInt{}}},
    {"INT1", DT{DT::TinyInt{}}},
    {"MEDIUMINT", DT{DT::Int{}}},
    {"SIGNED", DT{DT::BigInt{}}},
    {"UNSIGNED", DT{DT::UInt64{}}},
    {"SINGLE", DT{DT::Float{std::nullopt, std::nullopt, true}}},
    {"SET", DT{DT::UInt64{}}},
};

// Every text name ClickHouse registers is String: bytes of any length, the length written
// ignored, nothing padded.
constexpr std::string_view kTextNames[] = {"NCHAR", "NVARCHAR", "NVARCHAR2", "VARCHAR2", "CLOB", "TINYTEXT",
                                           "MEDIUMTEXT", "LONGTEXT", "NATIONAL CHARACTER", "NATIONAL CHAR"};

bool text_name(std::string_view upper) {
  const std::string_view head = ascii_trimmed(upper.substr(0, upper.find('(')));
  return std::ranges::find(kTextNames, head) != std::end(kTextNames);
}

// DecimalN(S) is Decimal(P, S) of the precision its width holds.
struct DecimalWidth {
  std::string_view head;  // upper case, with its parenthesis
  std::uint32_t precision;
};
constexpr DecimalWidth kDecimalWidths[] = {
    {"DECIMAL32(", 9}, {"DECIMAL64(", 18}, {"DECIMAL128(", 38}, {"DECIMAL256(", 76}};

std::optional<DT> sized_decimal(std::string_view upper) {
  for (const DecimalWidth& width : kDecimalWidths) {
    if (!upper.starts_with(width.head) || !upper.ends_with(")")) continue;
    const std::string_view digits = ascii_trimmed(upper.substr(width.head.size(), upper.size() - width.head.size() - 1));
    std::uint32_t scale = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), scale);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || scale > width.precision)
      return std::nullopt;
    return DT{DT::Decimal{.precision = width.precision, .scale = scale}};
  }
  return std::nullopt;
}

// toInt32(x) is CAST(x AS Int32): a fraction is cut toward zero, a text is read as a number.
ExprPtr conversion_cast(ast::Function& call, const CallRow& row) {
  if (call.args.size() != 1) return nullptr;
  const NumberType* type = number_type(row.target);
  if (!type) return nullptr;
  return make_cast(std::move(call.args[0]), type->type);
}

constexpr CallRow kConversionCalls[] = {
    {"TOINT8", conversion_cast, "INT8"},       {"TOINT16", conversion_cast, "INT16"},
    {"TOINT32", conversion_cast, "INT32"},     {"TOINT64", conversion_cast, "INT64"},
    {"TOUINT8", conversion_cast, "UINT8"},     {"TOUINT16", conversion_cast, "UINT16"},
    {"TOUINT32", conversion_cast, "UINT32"},   {"TOUINT64", conversion_cast, "UINT64"},
    {"TOFLOAT32", conversion_cast, "FLOAT32"}, {"TOFLOAT64", conversion_cast, "FLOAT64"},
};

// The type text of `head` ... ")" in a kept name, as String in LowCardinality(String).
std::optional<std::string_view> wrapped_text(std::string_view name, std::string_view head) {
  if (name.size() <= head.size() + 1 || !ascii_iequals(name.substr(0, head.size()), head) || name.back() != ')')
    return std::nullopt;
  name = name.substr(head.size(), name.size() - head.size() - 1);
  while (!name.empty() && is_ascii_space(name.front())) name.remove_prefix(1);
  while (!name.empty() && is_ascii_space(name.back())) name.remove_suffix(1);
  return name;
}

DT custom_shared_type(DT type) {
  const std::string& name = std::get<DT::Custom>(type.v).name;
  for (std::string_view head : {"LOWCARDINALITY(", "NULLABLE("})
    if (auto inner = wrapped_text(name, head)) return clickhouse_shared_type(DT{DT::Custom{std::string(*inner)}});
  const std::string upper = ascii_uppercase(name);
  if (upper == "STRING" || text_name(upper)) return DT{DT::String{}};
  // Date32 is a date of wider years, which the other dialects' dates hold.
  if (upper == "DATE32") return DT{DT::Date{}};
  if (const NumberType* number = number_type(upper)) return number->type;
  for (const NumberType& alias : kNumberAliases)
    if (alias.name == upper) return alias.type;
  return sized_decimal(upper).value_or(std::move(type));
}

}  // namespace

DT clickhouse_shared_type(DT type) {
  if (auto* nullable = std::get_if<DT::Nullable>(&type.v)) return clickhouse_shared_type(std::move(*nullable->inner));
  if (auto* array = std::get_if<DT::Array>(&type.v)) {
    *array->element_type = clickhouse_shared_type(std::move(*array->element_type));
  } else if (auto* map = std::get_if<DT::Map>(&type.v)) {
    *map->key_type = clickhouse_shared_type(std::move(*map->key_type));
    *map->value_type = clickhouse_shared_type(std::move(*map->value_type));
  } else if (auto* tuple = std::get_if<DT::Struct>(&type.v)) {
    for (ast::StructField& field : tuple->fields) field.data_type = clickhouse_shared_type(std::move(field.data_type));
  } else if (std::holds_alternative<DT::Custom>(type.v)) {
    return custom_shared_type(std::move(type));
  } else if (std::holds_alternative<DT::Bit>(type.v)) {
    return DT{DT::UInt64{}};
  } else if (std::holds_alternative<DT::Char>(type.v) || std::holds_alternative<DT::VarChar>(type.v) ||
             std::holds_alternative<DT::TextWithLength>(type.v)) {
    return DT{DT::String{}};
  }
  return type;
}

ExprPtr clickhouse_cast_to_shared_type(ExprPtr node) {
  auto& cast = node->as<ast::Cast>();
  cast.to = clickhouse_shared_type(std::move(cast.to));
  return node;
}

namespace {

// The MySQL names' UNSIGNED is a column's word: TINYINT UNSIGNED is UInt8, and so on up.
DT unsigned_type(const DT& type) {
  if (std::holds_alternative<DT::TinyInt>(type.v)) return DT{DT::UInt8{}};
  if (std::holds_alternative<DT::SmallInt>(type.v)) return DT{DT::UInt16{}};
  if (std::holds_alternative<DT::Int>(type.v)) return DT{DT::UInt32{}};
  if (std::holds_alternative<DT::BigInt>(type.v)) return DT{DT::UInt64{}};
  return type;
}

void unsigned_column(ast::ColumnDef& column) {
  if (!column.unsigned_) return;
  column.data_type = unsigned_type(column.data_type);
  column.unsigned_ = false;
}

// A ClickHouse column is NOT NULL unless its type is Nullable(T) or it says NULL: said so
// before the shared type leaves Nullable out.
bool nullable_type(const DT& type) {
  if (std::holds_alternative<DT::Nullable>(type.v)) return true;
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  return custom && ascii_uppercase(custom->name).starts_with("LOWCARDINALITY(NULLABLE(");
}

void not_null_unless_nullable(ast::ColumnDef& column) {
  if (column.nullable || nullable_type(column.data_type)) return;
  column.nullable = false;
  // A column written in its source order writes the entries that order names only.
  if (!column.constraint_order.empty()) column.constraint_order.push_back(ast::ConstraintType::NotNull);
}

// The columns a statement makes: a MODIFY COLUMN's type is read as a type change, which keeps
// the column's NULL or NOT NULL.
void not_null_unless_nullable_columns(ast::Expression& statement) {
  using Action = ast::AlterTableAction;
  if (statement.kind() == ast::Kind::ColumnDef) not_null_unless_nullable(statement.as<ast::ColumnDef>());
  if (statement.kind() == ast::Kind::CreateTable)
    for (ast::ColumnDef& column : statement.as<ast::CreateTable>().columns) not_null_unless_nullable(column);
  if (statement.kind() != ast::Kind::AlterTable) return;
  for (Action& action : statement.as<ast::AlterTable>().actions) {
    if (auto* add = std::get_if<Action::AddColumn>(&action.v)) not_null_unless_nullable(add->column);
    if (auto* adds = std::get_if<Action::AddColumns>(&action.v))
      for (ast::ColumnDef& column : adds->columns) not_null_unless_nullable(column);
  }
}

}  // namespace

ExprPtr clickhouse_columns_to_shared_types(ExprPtr node) {
  not_null_unless_nullable_columns(*node);
  for_each_column_type(*node, [](ast::DataType& type) { type = clickhouse_shared_type(std::move(type)); });
  if (node->kind() == ast::Kind::ColumnDef) unsigned_column(node->as<ast::ColumnDef>());
  else retype_statement_columns(*node, [](DT type) { return type; }, unsigned_column);
  return node;
}

std::span<const CallRow> clickhouse_conversion_source_calls() { return kConversionCalls; }

}  // namespace trelvane::dialects
