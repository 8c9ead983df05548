// Groups of dialects that rewrites and checks treat alike. Each group is named once here so
// every condition on "the PostgreSQL family" or "the T-SQL family" means the same dialects.
#pragma once

#include <cstdint>
#include <iterator>
#include <initializer_list>
#include <string_view>

#include "core/dialect_type.h"

namespace trelvane {

// A set of dialects as a bit mask.
class DialectSet {
 public:
  constexpr DialectSet(std::initializer_list<DialectType> dialects) {
    for (DialectType d : dialects) bits_ |= std::uint64_t{1} << static_cast<unsigned>(d);
  }
  constexpr bool contains(DialectType d) const noexcept { return (bits_ >> static_cast<unsigned>(d)) & 1u; }
  constexpr DialectSet operator|(DialectSet other) const noexcept { return from_bits(bits_ | other.bits_); }
  constexpr DialectSet without(DialectSet other) const noexcept { return from_bits(bits_ & ~other.bits_); }
  constexpr bool empty() const noexcept { return bits_ == 0; }
  constexpr std::uint64_t bits() const noexcept { return bits_; }
  // Every dialect outside this set.
  constexpr DialectSet others() const noexcept { return from_bits(~bits_ & ((std::uint64_t{1} << kDialectCount) - 1)); }

 private:
  static constexpr DialectSet from_bits(std::uint64_t bits) noexcept {
    DialectSet set{};
    set.bits_ = bits;
    return set;
  }
  std::uint64_t bits_ = 0;
};

// The dialects whose LIMIT takes a number (or a parameter), never an expression: their writers
// fold a constant count into its number, their readers refuse any other.
inline constexpr DialectSet kNumberRowCountDialects{DialectType::MySQL,  DialectType::BigQuery,  DialectType::Snowflake,
                                                    DialectType::Trino,  DialectType::Presto,    DialectType::StarRocks,
                                                    DialectType::Dremio};

// The dialects the transpile stage's checks and passes call the PostgreSQL family.
inline constexpr DialectSet kPostgresFamily{DialectType::PostgreSQL, DialectType::CockroachDB};
// T-SQL and Microsoft Fabric, which share T-SQL's syntax and its missing boolean type.
inline constexpr DialectSet kTsqlFamily{DialectType::TSQL, DialectType::Fabric};
// Every dialect derived from PostgreSQL, as the normalization rules group them.
inline constexpr DialectSet kPostgresDescendants{DialectType::PostgreSQL, DialectType::Redshift,
                                                 DialectType::Materialize, DialectType::RisingWave,
                                                 DialectType::CockroachDB};
// Where USER is reserved for the current user's name: the word alone is no column there.
inline constexpr DialectSet kBareUserDialects =
    kPostgresDescendants | kTsqlFamily | DialectSet{DialectType::Oracle, DialectType::Teradata};
// The dialects whose ARRAY_PREPEND takes the element first and the array second; the node
// holds the array in `this` and the element in `expression`, as Snowflake's and Spark's order.
inline constexpr DialectSet kElementFirstPrepend = kPostgresDescendants | DialectSet{DialectType::DuckDB};
inline constexpr DialectSet kTrinoFamily{DialectType::Trino, DialectType::Presto, DialectType::Athena};
// The targets whose FETCH takes no WITH TIES (Snowflake's ends only in ONLY).
inline constexpr DialectSet kNoFetchWithTies{
    DialectType::MySQL,  DialectType::SingleStore, DialectType::TiDB,      DialectType::BigQuery, DialectType::DuckDB,
    DialectType::SQLite, DialectType::Hive,        DialectType::Spark,     DialectType::Databricks, DialectType::Doris,
    DialectType::StarRocks, DialectType::Snowflake, DialectType::HANA,     DialectType::Vertica,  DialectType::Exasol,
    DialectType::Solr,   DialectType::Tableau,     DialectType::Dremio,    DialectType::Drill,    DialectType::DataFusion};
// The targets whose JSON extraction, an arrow or a call, takes a JSON path ($.a[1]) where
// PostgreSQL's takes keys and positions; of these, only SQLite's and DuckDB's arrows also take
// a bare key.
inline constexpr DialectSet kJsonPathTargets{
    DialectType::SQLite,  DialectType::DuckDB,     DialectType::MySQL,    DialectType::TiDB,   DialectType::Trino,
    DialectType::Presto,  DialectType::Athena,     DialectType::Dune,     DialectType::BigQuery, DialectType::Snowflake,
    DialectType::Hive,    DialectType::Spark,      DialectType::Databricks, DialectType::StarRocks, DialectType::Oracle,
    DialectType::HANA,    DialectType::Druid,      DialectType::Exasol,   DialectType::Teradata, DialectType::Doris};
// The targets without JSON_EXTRACT_SCALAR and its arrows, whose JSON extraction is written as
// their own calls (JSON_VALUE and JSON_QUERY, JSON_UNQUOTE(JSON_EXTRACT(...)), ...) or noted.
inline constexpr DialectSet kJsonPathCallTargets{
    DialectType::Oracle, DialectType::HANA,  DialectType::Druid, DialectType::Exasol,  DialectType::Teradata,
    DialectType::Doris,  DialectType::MySQL, DialectType::TiDB,  DialectType::Vertica, DialectType::Dremio,
    DialectType::Drill,  DialectType::Solr,  DialectType::Tableau, DialectType::DataFusion};
inline constexpr DialectSet kHiveFamily{DialectType::Hive, DialectType::Spark, DialectType::Databricks};
// The dialects whose DATE_TRUNC gives a timestamp, of a DATE too.
inline constexpr DialectSet kTimestampTruncSources{DialectType::PostgreSQL, DialectType::DuckDB, DialectType::Redshift,
                                                   DialectType::Hive,       DialectType::Spark,  DialectType::Databricks};
// Redshift has no JSON extraction: its path function gives a string's text without the quotes
// a JSON value keeps, noted wherever an extraction as JSON is written as that call.
inline constexpr std::string_view kRedshiftStringAsJson = "a JSON string extracted as JSON with its quotes";
// The dialects whose EXTRACT(WEEK) and DATE_PART(week) count ISO weeks (from Monday, week 1
// holding January 4).
inline constexpr DialectSet kIsoWeekDialects{DialectType::PostgreSQL, DialectType::Redshift,    DialectType::DuckDB,
                                             DialectType::Materialize, DialectType::RisingWave, DialectType::Trino,
                                             DialectType::Presto,      DialectType::Athena};
// MySQL and the dialects that read its INTERVAL amounts as it does, and count WEEK and YEARWEEK
// by its modes.
inline constexpr DialectSet kMySqlFamily{DialectType::MySQL, DialectType::SingleStore, DialectType::TiDB,
                                         DialectType::Doris, DialectType::StarRocks};
// The dialects that read MySQL's select modifiers (HIGH_PRIORITY, SQL_NO_CACHE, STRAIGHT_JOIN
// and the rest) after SELECT.
inline constexpr DialectSet kSelectModifierDialects = kMySqlFamily;
// The dialects whose unquoted DUAL is a built-in table of one row.
inline constexpr DialectSet kDualTableDialects{DialectType::Oracle,      DialectType::MySQL, DialectType::SingleStore,
                                               DialectType::TiDB,        DialectType::Doris, DialectType::StarRocks};
// The dialects whose GREATEST and LEAST skip NULL arguments (NULL when all are); the others
// that have them give NULL for any NULL argument.
inline constexpr DialectSet kNullSkippingGreatest{
    DialectType::PostgreSQL, DialectType::DuckDB, DialectType::ClickHouse, DialectType::Spark,
    DialectType::Databricks, DialectType::TSQL,   DialectType::Fabric,     DialectType::Redshift};
// The dialects whose window frames are ROWS and RANGE only, and those with no EXCLUDE in a frame.
inline constexpr DialectSet kWithoutGroupsFrames{
    DialectType::MySQL, DialectType::TSQL, DialectType::Fabric,   DialectType::BigQuery,   DialectType::Snowflake,
    DialectType::Spark, DialectType::Databricks, DialectType::Hive, DialectType::Redshift, DialectType::ClickHouse};
inline constexpr DialectSet kWithoutFrameExclusion =
    kWithoutGroupsFrames | DialectSet{DialectType::Trino, DialectType::Presto, DialectType::Athena};

// The dialects without MERGE.
inline constexpr DialectSet kWithoutMerge = kMySqlFamily | DialectSet{DialectType::SQLite, DialectType::ClickHouse};

// The dialect whose statements a dialect shares: its variants read the statements it keeps as
// text and run the statements of its session, client and storage.
inline constexpr DialectType kStatementFamilies[] = {
    DialectType::Generic,    DialectType::PostgreSQL, DialectType::MySQL,      DialectType::BigQuery,
    DialectType::Snowflake,  DialectType::DuckDB,     DialectType::SQLite,     DialectType::Hive,
    DialectType::Hive,       DialectType::Trino,      DialectType::Trino,      DialectType::PostgreSQL,
    DialectType::TSQL,       DialectType::Oracle,     DialectType::ClickHouse, DialectType::Hive,
    DialectType::Trino,      DialectType::Teradata,   DialectType::MySQL,      DialectType::MySQL,
    DialectType::PostgreSQL, DialectType::PostgreSQL, DialectType::MySQL,      DialectType::PostgreSQL,
    DialectType::MySQL,      DialectType::Druid,      DialectType::Solr,       DialectType::Tableau,
    DialectType::Trino,      DialectType::TSQL,       DialectType::Drill,      DialectType::Dremio,
    DialectType::Exasol,     DialectType::DataFusion, DialectType::HANA,       DialectType::Vertica};
static_assert(std::size(kStatementFamilies) == static_cast<std::size_t>(DialectType::Vertica) + 1);
static_assert(kStatementFamilies[static_cast<std::size_t>(DialectType::Fabric)] == DialectType::TSQL);
static_assert(kStatementFamilies[static_cast<std::size_t>(DialectType::CockroachDB)] == DialectType::PostgreSQL);
constexpr DialectType statement_family(DialectType d) noexcept { return kStatementFamilies[static_cast<std::size_t>(d)]; }

}  // namespace trelvane
