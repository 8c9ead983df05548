/*
 * Assembles the settings and transforms that make up a dialect, either built in or registered by a
 * caller. Built-in ones come from one table of transforms, expanded on first use into arrays
 * indexed by dialect; registered ones live in a process-wide map behind a lock and fall back on
 * their base dialect for what they leave out. Resolving a name tries the built-in names first,
 * then the map, and returns a dialect by value. Callers that need no copy of their own can share a
 * built-in instance that is made once and kept.
 */
#include "dialects/dialect.h"

#include <array>
#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "dialects/athena/athena.h"
#include "dialects/bigquery/bigquery.h"
#include "dialects/clickhouse/clickhouse.h"
#include "dialects/databricks/databricks.h"
#include "dialects/datafusion/datafusion.h"
#include "dialects/dremio/dremio.h"
#include "dialects/drill/drill.h"
#include "dialects/druid/druid.h"
#include "dialects/hana/hana.h"
#include "dialects/solr/solr.h"
#include "dialects/tableau/tableau.h"
#include "dialects/teradata/teradata.h"
#include "dialects/duckdb/duckdb_transform.h"
#include "dialects/exasol/exasol.h"
#include "dialects/fabric/fabric.h"
#include "dialects/hive/hive.h"
#include "dialects/mysql/mysql.h"
#include "dialects/mysql/mysql_family.h"
#include "dialects/mysql/singlestore.h"
#include "dialects/oracle/oracle.h"
#include "dialects/postgres/postgres.h"
#include "dialects/postgres/postgres_family.h"
#include "dialects/postgres/postgres_functions.h"
#include "dialects/presto/presto.h"
#include "dialects/redshift/redshift.h"
#include "dialects/snowflake/snowflake_transform.h"
#include "dialects/spark/spark.h"
#include "dialects/sqlite/sqlite.h"
#include "dialects/trino/trino.h"
#include "dialects/tsql/tsql.h"
#include "dialects/vertica/vertica.h"
#include "generator/core/generator_config.h"
#include "tokens/tokenizer_config.h"

namespace trelvane {
namespace {

// Besides doing nothing, this function's address serves as a marker that is_identity_transform
// looks for.
Result<ast::ExprPtr> identity(ast::ExprPtr node) { return node; }

// Lookups take the lock shared and registration takes it exclusively, so readers do not block one
// another. Entries are held by shared pointer so that one can be replaced while a reader still
// uses it.
struct Registry {
  std::shared_mutex lock;
  std::unordered_map<std::string, std::shared_ptr<const CustomDialect>> entries;
};

Registry& registry() {
  static Registry r;
  return r;
}

std::shared_ptr<const CustomDialect> find_custom(std::string_view name) {
  auto& r = registry();
  std::shared_lock guard(r.lock);
  // The key is compared exactly, so the case of a custom name matters. The pointer is copied while
  // the lock is held, which keeps the entry alive after the lock is released.
  auto it = r.entries.find(std::string(name));
  return it == r.entries.end() ? nullptr : it->second;
}

Dialect custom_dialect(const CustomDialect& entry) {
  Dialect d;
  d.tokenizer_config = entry.tokenizer_config;
  // The dialect owns its generator settings, so a caller's copy-on-change never touches the entry.
  d.generator_config = std::make_shared<const GeneratorConfig>(*entry.generator_config);
  // An entry's own transform serves both as source and as target. Without one, each side takes the
  // base dialect's transform for that side, and these may differ.
  d.transform = entry.transform ? *entry.transform : builtin_transform(entry.base);
  d.source_transform = entry.transform ? *entry.transform : builtin_source_transform(entry.base);
  d.statement_transform = entry.statement_transform;
  d.dialect_type = entry.base;
  return d;
}

// The per-node transform of each built-in dialect; a dialect without a row keeps the identity.
// As the source a dialect runs its source transform, by default the same one. A transform
// that spells typed nodes as its dialect's own calls runs only for the target (identity as
// the source): on the source side it would hide those nodes from the normalization.
struct TransformRow {
  DialectType dialect;
  Result<ast::ExprPtr> (*transform)(ast::ExprPtr);
  // Null means the row names no separate source transform; the source table then holds an empty
  // function for that dialect.
  Result<ast::ExprPtr> (*source_transform)(ast::ExprPtr) = nullptr;
};
// Rows are found by their dialect value, not by position, so their order is free as long as a
// dialect appears once. Dialects may share a function, as Dune does with Trino and Materialize
// with RisingWave.
constexpr TransformRow kTransforms[] = {
    {DialectType::Generic, identity},
    {DialectType::Snowflake, dialects::snowflake::transform_snowflake_node,
     dialects::snowflake::transform_snowflake_source_node},
    {DialectType::TSQL, dialects::tsql::transform_tsql_node, dialects::tsql::transform_tsql_source_node},
    {DialectType::Fabric, dialects::fabric::transform_fabric_node, dialects::fabric::transform_fabric_source_node},
    {DialectType::PostgreSQL, dialects::transform_postgres_node, dialects::transform_postgres_source_node},
    {DialectType::MySQL, dialects::transform_mysql_node, dialects::transform_mysql_family_source_node},
    {DialectType::SQLite, dialects::transform_sqlite_node, identity},
    {DialectType::RisingWave, dialects::transform_risingwave_node, identity},
    {DialectType::Materialize, dialects::transform_risingwave_node, identity},
    {DialectType::CockroachDB, dialects::transform_cockroachdb_node, identity},
    {DialectType::TiDB, dialects::transform_tidb_node, dialects::transform_mysql_family_source_node},
    {DialectType::Doris, dialects::transform_doris_node, dialects::transform_mysql_family_source_node},
    {DialectType::SingleStore, dialects::transform_singlestore_node, dialects::transform_mysql_family_source_node},
    {DialectType::StarRocks, dialects::transform_starrocks_node, dialects::transform_mysql_family_source_node},
    {DialectType::BigQuery, dialects::transform_bigquery_node, dialects::transform_bigquery_source_node},
    {DialectType::Spark, dialects::transform_spark_node},
    {DialectType::Databricks, dialects::transform_databricks_node},
    {DialectType::Hive, dialects::transform_hive_node, dialects::transform_hive_source_node},
    {DialectType::Presto, dialects::transform_presto_node},
    {DialectType::Trino, dialects::transform_trino_node},
    {DialectType::Dune, dialects::transform_trino_node},
    {DialectType::Athena, dialects::transform_athena_node},
    {DialectType::DuckDB, duckdb::transform_duckdb_node, duckdb::transform_duckdb_source_node},
    {DialectType::Vertica, dialects::transform_vertica_node, identity},
    {DialectType::Redshift, dialects::transform_redshift_node, dialects::transform_redshift_source_node},
    {DialectType::Teradata, dialects::transform_teradata_node, dialects::transform_teradata_source_node},
    {DialectType::Oracle, dialects::transform_oracle_node, dialects::transform_oracle_source_node},
    {DialectType::Exasol, dialects::transform_exasol_node, identity},
    {DialectType::Drill, dialects::transform_drill_node, dialects::transform_drill_source_node},
    {DialectType::Druid, dialects::transform_druid_node, identity},
    {DialectType::Solr, dialects::transform_solr_node, identity},
    {DialectType::DataFusion, dialects::transform_datafusion_node, identity},
    {DialectType::Dremio, dialects::transform_dremio_node, identity},
    {DialectType::Tableau, dialects::transform_tableau_node, identity},
    {DialectType::ClickHouse, dialects::transform_clickhouse_node, dialects::transform_clickhouse_source_node},
    {DialectType::HANA, dialects::transform_hana_node, identity},
};

}  // namespace

const NodeTransform& builtin_transform(DialectType dialect) {
  static const auto table = [] {
    std::array<NodeTransform, kDialectCount> transforms;
    // Filling first gives a dialect without a row a callable transform, so callers need not test
    // for an empty one here.
    transforms.fill(NodeTransform(identity));
    for (const TransformRow& row : kTransforms) transforms[static_cast<std::size_t>(row.dialect)] = row.transform;
    return transforms;
  }();
  // The index is not checked, so the value must lie below kDialectCount. The reference is to a
  // static table and stays valid after the call.
  return table[static_cast<std::size_t>(dialect)];
}

const NodeTransform& builtin_source_transform(DialectType dialect) {
  static const auto table = [] {
    std::array<NodeTransform, kDialectCount> transforms;
    // Unlike the target table, this one is not filled first. An empty function stands for "no
    // separate source transform" and must be told apart from identity, which means that the source
    // side does nothing.
    for (const TransformRow& row : kTransforms)
      if (row.source_transform) transforms[static_cast<std::size_t>(row.dialect)] = row.source_transform;
    return transforms;
  }();
  return table[static_cast<std::size_t>(dialect)];
}

bool is_identity_transform(const NodeTransform& transform) {
  using Plain = Result<ast::ExprPtr> (*)(ast::ExprPtr);
  // This recognises only the plain function pointer, as stored from the table. An identity wrapped
  // in a lambda, or an empty function, gives false.
  const Plain* target = transform.target<Plain>();
  return target && *target == identity;
}

Dialect builtin_dialect(DialectType dialect) {
  Dialect d;
  d.tokenizer_config = tokens::builtin_tokenizer_config(dialect);
  d.generator_config = builtin_generator_config(dialect);
  d.transform = builtin_transform(dialect);
  d.source_transform = builtin_source_transform(dialect);
  d.transforms_expressions_only = true;
  // Athena alone gets a provider that picks its configuration by statement; the others use the
  // fixed configurations set above.
  if (dialect == DialectType::Athena) d.config_provider = athena_config_for_statement;
  d.dialect_type = dialect;
  return d;
}

const Dialect& shared_builtin_dialect(DialectType type) {
  // Never destroyed: a daemon thread may still be parsing with one while the process exits.
  static std::array<std::once_flag, kDialectCount> once;
  static std::array<std::atomic<const Dialect*>, kDialectCount> dialects{};
  const auto i = static_cast<std::size_t>(type);
  // Once the instance exists, this load is the whole cost of a call. The acquire pairs with the
  // release store below, so a thread that sees the pointer also sees the finished dialect.
  if (const Dialect* built = dialects[i].load(std::memory_order_acquire)) return *built;
  // There is one flag per dialect, so building one does not hold up threads asking for another. If
  // construction throws, the flag stays unset and the next caller tries again.
  std::call_once(once[i], [&] { dialects[i].store(new Dialect(builtin_dialect(type)), std::memory_order_release); });
  return *dialects[i].load(std::memory_order_acquire);
}

Result<Dialect> resolve_dialect(std::string_view name) {
  // Because built-in names are tried first, a custom entry registered under one of them is not
  // reached through this function.
  if (auto id = find_dialect_name(name)) return builtin_dialect(*id);
  if (auto entry = find_custom(name)) return custom_dialect(*entry);
  return std::unexpected(SqlError::invalid_input("Unknown dialect: " + std::string(name)));
}

void register_custom_dialect(std::string name, std::shared_ptr<const CustomDialect> entry) {
  auto& r = registry();
  std::unique_lock guard(r.lock);
  // Registering a name again replaces its entry, while a reader that already holds the old one
  // keeps it. A null entry is stored too, but resolve_dialect then reports the name as unknown.
  r.entries.insert_or_assign(std::move(name), std::move(entry));
}

}  // namespace trelvane
