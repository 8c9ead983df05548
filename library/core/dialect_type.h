#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <optional>
#include <string_view>

#include "core/sql_error.h"

namespace trelvane {

// The built-in dialects, in their fixed order (the one-byte dialect id). Other code compares
// ids by value and selects per-dialect settings by id, so the numbering is part of the contract.
enum class DialectType : std::uint8_t {
  Generic, PostgreSQL, MySQL, BigQuery, Snowflake, DuckDB, SQLite, Hive, Spark, Trino, Presto, Redshift,
  TSQL, Oracle, ClickHouse, Databricks, Athena, Teradata, Doris, StarRocks, Materialize, RisingWave,
  SingleStore, CockroachDB, TiDB, Druid, Solr, Tableau, Dune, Fabric, Drill, Dremio, Exasol, DataFusion,
  HANA, Vertica,
};

inline constexpr std::size_t kDialectCount = 36;

// Lower-case canonical name: "generic", "postgresql", ... Messages that name a dialect
// always write this, never an alias.
std::string_view dialect_name(DialectType d) noexcept;
inline std::string dialect_name_string(DialectType d) { return std::string(dialect_name(d)); }
// The name after its indefinite article, as a note names a construct of the dialect: "a mysql",
// "an oracle".
std::string dialect_name_with_article(DialectType d);

// The enumeration's own name ("PostgreSQL", "TSQL"), shown by debug dumps.
std::string_view dialect_variant_name(DialectType d) noexcept;

// The id of a user-given name: ASCII letters fold to lower case (nothing else folds, nothing
// is trimmed), the ten aliases are accepted and "" is Generic. Absent for any other text.
std::optional<DialectType> find_dialect_name(std::string_view name) noexcept;

// The same, failing with a `Parse` error at position 0: "Unknown dialect: {name}", the name
// exactly as given.
Result<DialectType> parse_dialect_name(std::string_view name);

}  // namespace trelvane
