#include "core/dialect_type.h"

namespace trelvane {

std::string_view dialect_name(DialectType d) noexcept {
  static constexpr std::string_view names[kDialectCount] = {
      "generic",     "postgresql", "mysql",  "bigquery",    "snowflake",  "duckdb",     "sqlite",     "hive",
      "spark",       "trino",      "presto", "redshift",    "tsql",       "oracle",     "clickhouse", "databricks",
      "athena",      "teradata",   "doris",  "starrocks",   "materialize", "risingwave", "singlestore",
      "cockroachdb", "tidb",       "druid",  "solr",        "tableau",    "dune",       "fabric",     "drill",
      "dremio",      "exasol",     "datafusion", "hana",    "vertica",
  };
  auto i = static_cast<std::size_t>(d);
  return i < kDialectCount ? names[i] : std::string_view{};
}

}  // namespace trelvane
