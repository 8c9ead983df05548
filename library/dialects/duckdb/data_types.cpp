// Type names of other dialects, and built-in variants that DuckDB spells differently.
#include <span>
#include <string_view>

#include "core/node_builders.h"
#include "core/text_case.h"
#include "dialects/duckdb/duckdb_transform.h"
#include "dialects/transform_helpers.h"
#include "semantic/names.h"

namespace trelvane::duckdb {
namespace {

using ast::DataType;

// A row of the name tables below. Names are written in upper case, because the lookup compares
// them exactly.
struct NamedType {
  std::string_view name;
  DataType type;
};

// The precision stays unset, unlike the TIMESTAMP_S, _MS and _NS rows further down, which fix it
// at 0, 3 and 9.
DataType timestamp(bool timezone) { return DataType{DataType::Timestamp{.precision = {}, .timezone = timezone}}; }

// The digits count bits here: UINT8 is the one-byte type, while the signed INT8 in the next table
// is the eight-byte one.
const NamedType kUnsigned[] = {
    {"UINT8", DataType{DataType::UInt8{}}},     {"UTINYINT", DataType{DataType::UInt8{}}},
    {"UINT16", DataType{DataType::UInt16{}}},   {"USMALLINT", DataType{DataType::UInt16{}}},
    {"UINT32", DataType{DataType::UInt32{}}},   {"UINTEGER", DataType{DataType::UInt32{}}},
    {"UINT64", DataType{DataType::UInt64{}}},   {"UBIGINT", DataType{DataType::UInt64{}}},
    {"UINT128", DataType{DataType::UInt128{}}}, {"UHUGEINT", DataType{DataType::UInt128{}}},
};

// INT1, INT4 and INT8 count bytes, but INT16, INT32, INT64 and INT128 count bits, so INT8 and
// INT64 are the same BigInt.
const NamedType kOthers[] = {
    {"INT1", DataType{DataType::TinyInt{}}},
    {"INT16", DataType{DataType::SmallInt{}}},
    {"INT4", DataType{DataType::Int{}}},
    {"INT32", DataType{DataType::Int{}}},
    {"SIGNED", DataType{DataType::Int{}}},
    {"INT8", DataType{DataType::BigInt{}}},
    {"INT64", DataType{DataType::BigInt{}}},
    {"INT128", DataType{DataType::Int128{}}},
    {"HUGEINT", DataType{DataType::Int128{}}},
    {"LOGICAL", DataType{DataType::Boolean{}}},
    {"BPCHAR", DataType{DataType::Text{}}},
    {"CHAR VARYING", DataType{DataType::Text{}}},
    {"CHARACTER VARYING", DataType{DataType::Text{}}},
    {"FLOAT4", DataType{DataType::Custom{.name = "REAL"}}},
    {"DECFLOAT", DataType{DataType::Decimal{.precision = 38, .scale = 5}}},
    {"TIMESTAMPTZ", timestamp(true)},
    {"TIMESTAMP_TZ", timestamp(true)},
    {"TIMESTAMPLTZ", timestamp(true)},
    {"TIMESTAMP_LTZ", timestamp(true)},
    {"TIMESTAMPNTZ", timestamp(false)},
    {"TIMESTAMP_NTZ", timestamp(false)},
    {"TIMESTAMP_US", timestamp(false)},
};

// Returns a pointer into the table, which lives as long as the process, or null when no row has
// the name. The caller's name has to be in upper case already.
const DataType* find_type(std::span<const NamedType> table, std::string_view name) {
  for (const NamedType& row : table)
    if (row.name == name) return &row.type;
  return nullptr;
}

// Looks a custom type up by its upper-cased name, first among the unsigned names and then among
// the others. The upper-cased copy serves only the search: a name found in neither table comes
// back with its own spelling, so a user-defined type keeps its case.
DataType mapped_custom(DataType type) {
  const std::string upper = semantic::unicode_upper(std::get<DataType::Custom>(type.v).name);
  const DataType* found = find_type(kUnsigned, ascii_uppercase(upper));
  if (!found) found = find_type(kOthers, upper);
  return found ? *found : std::move(type);
}

// Maps a type from any dialect to the one DuckDB writes. BINARY(16) keeps its length as VarBinary,
// while Blob becomes VarBinary with none. A type with no rule is returned as it came.
DataType mapped(DataType type) {
  if (auto* f = std::get_if<DataType::Float>(&type.v)) {
    // The type stays Float; only the flag for its spelling is set.
    f->real_spelling = true;
    return type;
  }
  if (auto* binary = std::get_if<DataType::Binary>(&type.v)) return DataType{DataType::VarBinary{.length = binary->length}};
  if (std::holds_alternative<DataType::Blob>(type.v)) return DataType{DataType::VarBinary{}};
  if (std::holds_alternative<DataType::JsonB>(type.v)) return DataType{DataType::Json{}};
  if (std::holds_alternative<DataType::Custom>(type.v)) return mapped_custom(std::move(type));
  return type;
}

// Names DuckDB reads that another dialect may mean otherwise (MySQL's LONG is a text), read
// as DuckDB's in its own statements only.
const NamedType kSourceNames[] = {
    {"SHORT", DataType{DataType::SmallInt{}}},
    {"LONG", DataType{DataType::BigInt{}}},
    {"STRING", DataType{DataType::Text{}}},
    {"BITSTRING", DataType{DataType::Bit{}}},
    {"DATETIME", timestamp(false)},
    {"TIMESTAMP_S", DataType{DataType::Timestamp{.precision = 0, .timezone = false}}},
    {"TIMESTAMP_MS", DataType{DataType::Timestamp{.precision = 3, .timezone = false}}},
    {"TIMESTAMP_NS", DataType{DataType::Timestamp{.precision = 9, .timezone = false}}},
};

// A column's type as what DuckDB holds in it: a text of any length (VARCHAR(n) and CHAR(n)
// keep none, and CHAR pads nothing), and its other names as the types they stand for.
DataType duckdb_column_type(DataType type) {
  // Settled here because the general mapping below has no rule for these text types and would keep
  // their lengths: VARCHAR(10) becomes plain Text.
  if (std::holds_alternative<DataType::Char>(type.v) || std::holds_alternative<DataType::VarChar>(type.v) ||
      std::holds_alternative<DataType::String>(type.v) || std::holds_alternative<DataType::TextWithLength>(type.v))
    return DataType{DataType::Text{}};
  if (const auto* custom = std::get_if<DataType::Custom>(&type.v)) {
    const std::string upper = ascii_uppercase(custom->name);
    // DuckDB's own names are tried before the general mapping. LONG ends here as BigInt, while
    // HUGEINT finds no row and gets its Int128 from the mapping.
    if (const DataType* found = find_type(kSourceNames, upper)) return *found;
    // NCHAR and NCHAR(n), which the reader keeps by name, are CHAR: a text of any length.
    if (upper == "NCHAR" || upper.starts_with("NCHAR(")) return DataType{DataType::Text{}};
  }
  return mapped(std::move(type));
}

}  // namespace

// Retypes the columns inside the given statement with DuckDB's own reading of the names, so it
// suits only statements written in DuckDB.
void duckdb_column_types(ast::Expression& statement) { dialects::retype_statement_columns(statement, duckdb_column_type); }

// Uses the general mapping alone: a custom type named LONG stays LONG here, since its meaning
// depends on the source dialect.
ast::ExprPtr transform_duckdb_data_type(DataType type) { return ast::make_node(ast::Kind::DataType, mapped(std::move(type))); }

// Turns the operand of a cast from an empty struct to a map into a MAP() call. The other
// expressions, including a cast of a struct with fields, are returned unchanged.
ast::ExprPtr cast_empty_struct_to_map(ast::ExprPtr e) {
  if (e->kind() != ast::Kind::Cast) return e;
  auto& cast = e->as<ast::Cast>();
  // The kind is tested before the operand is read as a struct; the order of these conditions
  // matters.
  if (!std::holds_alternative<DataType::Map>(cast.to.v) || cast.this_->kind() != ast::Kind::Struct ||
      !cast.this_->as<ast::Struct>().fields.empty())
    return e;
  // Only the operand is replaced. The cast stays around it, since MAP() by itself doesn't carry
  // the key and value types.
  cast.this_ = make_function_expr("MAP", {});
  return e;
}

}  // namespace trelvane::duckdb
