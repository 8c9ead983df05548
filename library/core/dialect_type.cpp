/*
 * Maps dialect ids to names and user-given names back to ids. Ids index two name tables directly,
 * while lookups by name binary-search a third table, built and sorted at compile time from the
 * canonical names and the aliases. find_dialect_name does the search and reports a miss as an
 * empty optional; parse_dialect_name wraps it and turns the miss into an error.
 */
#include "core/dialect_type.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/text_case.h"

namespace trelvane {
namespace {

using enum DialectType;

// Indexed by the numeric DialectType, so the order must follow the enumeration: TSQL is 12 and
// entry 12 is "tsql". A swapped pair would still compile and misname both dialects.
constexpr std::string_view kCanonicalNames[kDialectCount] = {
    "generic",     "postgresql", "mysql",  "bigquery",   "snowflake",   "duckdb",     "sqlite",      "hive",
    "spark",       "trino",      "presto", "redshift",   "tsql",        "oracle",     "clickhouse",  "databricks",
    "athena",      "teradata",   "doris",  "starrocks",  "materialize", "risingwave", "singlestore", "cockroachdb",
    "tidb",        "druid",      "solr",   "tableau",    "dune",        "fabric",     "drill",       "dremio",
    "exasol",      "datafusion", "hana",   "vertica",
};

constexpr std::string_view kVariantNames[kDialectCount] = {
    "Generic",     "PostgreSQL", "MySQL",  "BigQuery",   "Snowflake",   "DuckDB",     "SQLite",      "Hive",
    "Spark",       "Trino",      "Presto", "Redshift",   "TSQL",        "Oracle",     "ClickHouse",  "Databricks",
    "Athena",      "Teradata",   "Doris",  "StarRocks",  "Materialize", "RisingWave", "SingleStore", "CockroachDB",
    "TiDB",        "Druid",      "Solr",   "Tableau",    "Dune",        "Fabric",     "Drill",       "Dremio",
    "Exasol",      "DataFusion", "HANA",   "Vertica",
};

using NameEntry = std::pair<std::string_view, DialectType>;

// Every accepted lower-case name (36 canonical names and the ten aliases), sorted by name.
constexpr auto kAcceptedNames = [] {
  std::array<NameEntry, kDialectCount + 10> names{};
  for (std::size_t i = 0; i < kDialectCount; ++i) names[i] = {kCanonicalNames[i], static_cast<DialectType>(i)};
  constexpr NameEntry aliases[10] = {
      {"postgres", PostgreSQL},      {"spark2", Spark},          {"mssql", TSQL},
      {"sqlserver", TSQL},           {"memsql", SingleStore},    {"cockroach", CockroachDB},
      {"arrow-datafusion", DataFusion}, {"arrow_datafusion", DataFusion}, {"saphana", HANA},
      {"sap_hana", HANA},
  };
  std::ranges::copy(aliases, names.begin() + kDialectCount);
  // The lower_bound in find_dialect_name relies on this order.
  std::ranges::sort(names, {}, &NameEntry::first);
  return names;
}();

// No accepted name is longer than this, so longer input is unknown without folding it.
constexpr std::size_t kLongestName = 16;
// find_dialect_name folds into a buffer of this size, so a longer alias needs a larger constant;
// "arrow-datafusion" already fills all 16 characters.
static_assert(std::ranges::all_of(kAcceptedNames, [](const NameEntry& e) { return e.first.size() <= kLongestName; }));

}  // namespace

std::string_view dialect_name(DialectType d) noexcept {
  auto i = static_cast<std::size_t>(d);
  // An id cast from an arbitrary byte may lie past the tables; it gives an empty name instead of
  // reading beyond them.
  return i < kDialectCount ? kCanonicalNames[i] : std::string_view{};
}

// The first letter alone decides, so Athena gives "an athena"; an id out of range has no name and
// gives just "a ".
std::string dialect_name_with_article(DialectType d) {
  const std::string_view name = dialect_name(d);
  const bool vowel = !name.empty() && std::string_view("aeiou").find(name.front()) != std::string_view::npos;
  return (vowel ? "an " : "a ") + std::string(name);
}

std::string_view dialect_variant_name(DialectType d) noexcept {
  auto i = static_cast<std::size_t>(d);
  return i < kDialectCount ? kVariantNames[i] : std::string_view{};
}

std::optional<DialectType> find_dialect_name(std::string_view name) noexcept {
  if (name.empty()) return Generic;
  if (name.size() > kLongestName) return std::nullopt;
  char folded[kLongestName];
  std::ranges::transform(name, folded, ascii_lower);
  std::string_view key(folded, name.size());
  auto it = std::ranges::lower_bound(kAcceptedNames, key, {}, &NameEntry::first);
  // lower_bound stops at the first name not less than the key, so an unknown name can still land
  // on an entry: "pg" stops at "postgres" and is rejected by the comparison.
  if (it == kAcceptedNames.end() || it->first != key) return std::nullopt;
  return it->second;
}

Result<DialectType> parse_dialect_name(std::string_view name) {
  if (auto d = find_dialect_name(name)) return *d;
  return std::unexpected(SqlError::parse("Unknown dialect: " + std::string(name)));
}

}  // namespace trelvane
