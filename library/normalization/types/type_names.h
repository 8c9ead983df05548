// Data types written with another dialect's names (BigQuery's, T-SQL's, Oracle's VARCHAR2)
// mapped onto the built-in types every generator prints.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "ast/ast_records.h"
#include "core/dialect_families.h"
#include "core/dialect_type.h"

namespace trelvane::normalization::types {

ast::DataType normalize_bigquery_type_name(ast::DataType type);
ast::DataType normalize_tsql_type_name(ast::DataType type, DialectType target);
// Where T-SQL's CHAR(n) is written as a padded text: PostgreSQL's drops its blanks when joined
// or cast, MySQL's and Snowflake's CHAR pad nothing, SQLite and DuckDB keep no length, BigQuery's
// cast and the Hive family's are to a text of any length.
inline constexpr DialectSet kPaddedTsqlCharTargets{
    DialectType::SQLite,    DialectType::DuckDB, DialectType::PostgreSQL, DialectType::MySQL,     DialectType::BigQuery,
    DialectType::Snowflake, DialectType::Hive,   DialectType::Spark,      DialectType::Databricks};
// A T-SQL text type of a cast: 30 characters where it names no length (a column's holds one);
// NCHAR(n) and NVARCHAR(n) as CHAR(n) and VARCHAR(n) when `national_as_plain`, where the
// target's CHAR(n) is written as a padded text and its VARCHAR(n) cut.
ast::DataType tsql_cast_text_type(ast::DataType type, bool national_as_plain);
// A T-SQL column's or variable's text type: one character where it names no length.
ast::DataType tsql_column_text_type(ast::DataType type);
// T-SQL's DATETIME2, DATETIMEOFFSET and TIME of seven places (the default).
bool tsql_seven_places(const ast::DataType& type);
// The places of the second a timestamp read without them holds in the source (Snowflake's
// nine, PostgreSQL's six) past the most the target's keeps, where it names no more (Presto's
// three, Spark's six): the most it keeps. T-SQL's rules note their own; SQLite's text has
// any places.
std::optional<std::uint32_t> source_timestamp_places_dropped(const ast::DataType& type, DialectType source,
                                                             DialectType target);
// The targets whose plain timestamp keeps whole seconds (SQLite's DATETIME() among them).
inline constexpr DialectSet kWholeSecondTimestamps{DialectType::ClickHouse, DialectType::MySQL, DialectType::TiDB,
                                                   DialectType::SingleStore, DialectType::Doris, DialectType::SQLite};
ast::DataType varchar2_to_varchar(ast::DataType type);
// The dialects whose CAST names its 64-bit integers SIGNED and UNSIGNED (also SIGNED INTEGER).
inline constexpr DialectSet kMysqlSources{DialectType::MySQL, DialectType::SingleStore, DialectType::TiDB};
// Doris and StarRocks read those casts too, though neither has an unsigned type to write.
inline constexpr DialectSet kSignedCastSources{DialectType::MySQL, DialectType::SingleStore, DialectType::TiDB,
                                               DialectType::Doris, DialectType::StarRocks};
ast::DataType normalize_mysql_type_name(ast::DataType type);
// DECIMAL (or NUMERIC) written without precision or scale.
inline bool is_bare_decimal(const ast::DataType& type) {
  const auto* decimal = std::get_if<ast::DataType::Decimal>(&type.v);
  return decimal && !decimal->precision && !decimal->scale;
}
// The dialects whose bare DECIMAL has fixed places, and those places (Redshift's NUMERIC's too,
// unlike PostgreSQL's). PostgreSQL's NUMERIC and SQLite's keep any; Oracle's NUMBER, a type of
// its own, does too, where its DECIMAL keeps none; BigQuery's NUMERIC is named by its own rule.
struct FixedBareDecimal {
  DialectSet dialects;
  std::uint32_t precision, scale;
};
inline constexpr FixedBareDecimal kFixedBareDecimals[] = {
    {kMysqlSources, 10, 0},
    {DialectSet{DialectType::DuckDB}, 18, 3},
    {DialectSet{DialectType::TSQL, DialectType::Fabric}, 18, 0},
    {DialectSet{DialectType::Oracle}, 38, 0},
    {DialectSet{DialectType::Redshift}, 18, 0},
    {DialectSet{DialectType::Teradata}, 5, 0},
};
constexpr const FixedBareDecimal* fixed_bare_decimal(DialectType dialect) {
  for (const FixedBareDecimal& row : kFixedBareDecimals)
    if (row.dialects.contains(dialect)) return &row;
  return nullptr;
}
// Whether a bare DECIMAL of `source`, whose places are fixed, is written with them for `target`,
// whose bare one holds other values.
constexpr bool bare_decimal_written_out(DialectType source, DialectType target) {
  const FixedBareDecimal* places = fixed_bare_decimal(source);
  return places && !places->dialects.contains(target);
}
// A bare DECIMAL of `source` with its fixed places written out, wherever it is, column or cast
// (DECIMAL(10, 0) for the MySQL family's, DECIMAL(18, 3) for DuckDB's); any other type as it is.
ast::DataType bare_decimal_with_places(ast::DataType type, DialectType source, DialectType target);
// A TIMESTAMP or TIME read without places from a source whose plain ones keep whole seconds
// (the MySQL family's), which T-SQL's and Fabric's plain types would widen.
bool whole_second_time_type(const ast::DataType& type, DialectType source);
ast::DataType with_whole_seconds(ast::DataType type);
// PostgreSQL's short names (INT2, INT4, INT8, FLOAT4, FLOAT8, BPCHAR) as shared types; a bare
// BPCHAR keeps any length, as a text does.
bool is_postgres_short_type_name(const ast::DataType& type);
ast::DataType normalize_postgres_type_name(ast::DataType type);
// A float or integer type as the width the source's name stands for, in the tree's own names
// (FLOAT single precision, DOUBLE double, INT 32 bits); nothing when the name already says it.
// PostgreSQL's FLOAT is double precision, MySQL's REAL a DOUBLE, FLOAT(p) single up to 24 bits
// of mantissa, every SQLite integer 64 bits, and every SQLite and Teradata float 8 bytes.
std::optional<ast::DataType> numeric_width_in_tree(const ast::DataType& type, DialectType source);
// PostgreSQL's NUMERIC without precision keeps any scale, as these targets' bare DECIMAL does;
// the others' rounds to a fixed one (MySQL's 0, DuckDB's 3, Snowflake's 0, BigQuery's 9).
inline constexpr DialectSet kAnyScaleDecimalSources{DialectType::PostgreSQL, DialectType::CockroachDB,
                                                    DialectType::Materialize, DialectType::RisingWave};
inline constexpr DialectSet kAnyScaleDecimalTargets =
    kAnyScaleDecimalSources | DialectSet{DialectType::SQLite, DialectType::HANA, DialectType::Oracle};
inline bool any_scale_decimal_leaves(DialectType source, DialectType target) {
  return kAnyScaleDecimalSources.contains(source) && !kAnyScaleDecimalTargets.contains(target);
}
// SQLite's NUMERIC column keeps any 64-bit integer and any REAL: where the target's bare DECIMAL
// has a fixed scale, the column takes a DECIMAL holding every such integer and the most places
// (BigQuery's NUMERIC already keeps nine).
inline constexpr DialectSet kSqliteNumericKeptTargets =
    kAnyScaleDecimalTargets | DialectSet{DialectType::Generic, DialectType::BigQuery};
inline bool sqlite_numeric_column_leaves(DialectType source, DialectType target) {
  return source == DialectType::SQLite && !kSqliteNumericKeptTargets.contains(target);
}
ast::DataType sqlite_numeric_column_type(ast::DataType type, DialectType target);
// SQLite's INTEGER PRIMARY KEY (the type spelled so, ascending, alone in the key) is the row
// id, which numbers itself: read before its type becomes another's name, the column is marked
// as numbering itself, which the targets' DDL forms then spell.
void sqlite_row_id_numbered(ast::CreateTable& table);
// The targets that know these names (SQLite reads them by affinity).
inline constexpr DialectSet kPostgresNameTargets{DialectType::PostgreSQL, DialectType::CockroachDB,
                                                 DialectType::Redshift, DialectType::Materialize,
                                                 DialectType::RisingWave, DialectType::DuckDB, DialectType::SQLite};

}  // namespace trelvane::normalization::types
