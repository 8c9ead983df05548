// The places of the second a dialect's timestamp keeps when its type names none, the most its
// type names, and whether it names them at all: one table for the rewrites that note places a
// target drops and the writers that name them.
#pragma once

#include <cstdint>
#include <optional>

#include "core/dialect_families.h"
#include "core/dialect_type.h"

namespace trelvane {

struct TimestampPlaces {
  std::uint32_t plain;
  std::uint32_t most;
  bool named;
};

// ClickHouse's DateTime and the MySQL family's DATETIME keep none, the Trino family's and
// Exasol's TIMESTAMP three, T-SQL's DATETIME2 and HANA's seven, Hive's and Snowflake's nine;
// SQLite's text keeps any. Presto's, Athena's and the Drill family's keep milliseconds.
constexpr TimestampPlaces timestamp_places(DialectType dialect) {
  using D = DialectType;
  struct Row {
    DialectSet dialects;
    TimestampPlaces places;
  };
  constexpr Row kRows[] = {
      {{D::ClickHouse}, {0, 9, true}},
      {{D::MySQL, D::TiDB, D::SingleStore, D::Doris}, {0, 6, true}},
      {{D::Trino, D::Dune}, {3, 12, true}},
      {{D::Exasol}, {3, 9, true}},
      {{D::Presto, D::Athena, D::Drill, D::Dremio, D::Druid, D::Solr}, {3, 3, false}},
      {{D::Oracle}, {6, 9, true}},
      {{D::TSQL}, {7, 7, true}},
      {{D::HANA}, {7, 7, false}},
      {{D::Snowflake}, {9, 9, true}},
      {{D::Hive, D::SQLite}, {9, 9, false}},
      {{D::Spark, D::Databricks, D::BigQuery, D::StarRocks, D::DuckDB}, {6, 6, false}},
  };
  for (const Row& row : kRows)
    if (row.dialects.contains(dialect)) return row.places;
  return {6, 6, true};
}

// The same for a bare TIME: the MySQL family's and HANA's keep whole seconds, the Trino
// family's milliseconds, T-SQL's seven places, Snowflake's nine. None for the dialects whose
// TIME is another type, holds any places or is not theirs.
constexpr std::optional<TimestampPlaces> time_places(DialectType dialect) {
  using D = DialectType;
  struct Row {
    DialectSet dialects;
    TimestampPlaces places;
  };
  constexpr Row kRows[] = {
      {{D::MySQL, D::TiDB, D::SingleStore}, {0, 6, true}},
      {{D::HANA}, {0, 0, false}},
      {{D::Trino, D::Dune}, {3, 12, true}},
      {{D::Presto, D::Athena}, {3, 3, true}},
      {{D::TSQL}, {7, 7, true}},
      {{D::Snowflake}, {9, 9, true}},
      {{D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave, D::CockroachDB, D::Teradata, D::Vertica},
       {6, 6, true}},
      {{D::DuckDB, D::BigQuery}, {6, 6, false}},
  };
  for (const Row& row : kRows)
    if (row.dialects.contains(dialect)) return row.places;
  return std::nullopt;
}

// The sources whose timestamps read without places are not the table's: T-SQL's and Fabric's
// rules give their types the places themselves, SQLite's texts have any, the generic
// dialect's none of its own.
inline constexpr DialectSet kOwnTimestampPlaces{DialectType::TSQL, DialectType::Fabric, DialectType::SQLite,
                                                DialectType::Generic};

}  // namespace trelvane
