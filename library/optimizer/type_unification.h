// The common type of two data types in a dialect: the type a set operation's column takes
// when its branches disagree. Dialects are grouped into families, most rules are chosen by
// family, some by the dialect itself; both types are first put into the dialect's canonical
// form so that spellings the dialect treats alike (INT64 and BIGINT) compare equal.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ast/ast_records.h"
#include "core/dialect_type.h"

namespace trelvane::optimizer {

enum class TypeFamily : std::uint8_t {
  Generic, Postgres, Mysql, Bigquery, Snowflake, Duckdb, Sqlite, Hive, Spark, Databricks, Presto, Redshift, Tsql,
  Oracle, Clickhouse, Teradata, Datafusion, Restricted,
};

TypeFamily type_family(DialectType dialect) noexcept;

// The type an untyped text value takes in the dialect.
ast::DataType dialect_text_type(DialectType dialect);

ast::DataType canonical_type_for_dialect(const ast::DataType& type, DialectType dialect);

// None when the two have no common type; past nesting depth 64 nothing has one.
std::optional<ast::DataType> common_supertype(const ast::DataType& left, const ast::DataType& right,
                                              DialectType dialect, unsigned depth);

bool type_contains_unknown(const ast::DataType& type);
ast::DataType make_nullable_type(ast::DataType type);

struct IntegerWidth {
  unsigned bits;
  bool is_unsigned;
};
std::optional<IntegerWidth> integer_type_width(const ast::DataType& type);
bool is_numeric_type(const ast::DataType& type);
bool is_decimal_like_type(const ast::DataType& type);

std::optional<ast::DataType> common_string_type(const ast::DataType& left, const ast::DataType& right,
                                                DialectType dialect);
std::optional<ast::DataType> common_decimal_type(const ast::DataType& left, const ast::DataType& right,
                                                 DialectType dialect);
std::optional<ast::DataType> common_temporal_type(const ast::DataType& left, const ast::DataType& right,
                                                  DialectType dialect);

ast::DataType make_array_type(ast::DataType element, std::optional<std::uint32_t> left_dimension,
                              std::optional<std::uint32_t> right_dimension);
ast::DataType make_list_type(ast::DataType element);

const ast::StructField* find_name_ignore_case(std::span<const ast::StructField> fields, std::string_view name);
const ast::StructField* find_name_exact(std::span<const ast::StructField> fields, std::string_view name);
void append_unmatched_struct_fields(std::vector<ast::StructField>& result, std::span<const ast::StructField> right,
                                    std::span<const ast::StructField> left);

}  // namespace trelvane::optimizer
