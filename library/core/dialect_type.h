#pragma once

#include <cstdint>
#include <string_view>

namespace trelvane {

// The built-in dialects, in their fixed order (the one-byte dialect id).
enum class DialectType : std::uint8_t {
  Generic, PostgreSQL, MySQL, BigQuery, Snowflake, DuckDB, SQLite, Hive, Spark, Trino, Presto, Redshift,
  TSQL, Oracle, ClickHouse, Databricks, Athena, Teradata, Doris, StarRocks, Materialize, RisingWave,
  SingleStore, CockroachDB, TiDB, Druid, Solr, Tableau, Dune, Fabric, Drill, Dremio, Exasol, DataFusion,
  HANA, Vertica,
};

inline constexpr std::size_t kDialectCount = 36;

// Lower-case canonical name: "generic", "postgresql", ...
std::string_view dialect_name(DialectType d) noexcept;

}  // namespace trelvane
