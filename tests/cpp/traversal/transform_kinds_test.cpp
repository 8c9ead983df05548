/*
 * Checks, for a table of dialects, that each node transform agrees with the set of kinds published
 * for it. The single test runs every transform over sample nodes of the kinds its set leaves out
 * and expects them back unchanged, without an error. A dialect is covered only through its row in
 * the table, so a new transform needs a row here. When a rule is added for a further kind, the
 * kind has to join the dialect's set, or this test reports the change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_samples.h"
#include "dialects/athena/athena.h"
#include "dialects/bigquery/bigquery.h"
#include "dialects/clickhouse/clickhouse.h"
#include "dialects/databricks/databricks.h"
#include "dialects/datafusion/datafusion.h"
#include "dialects/dremio/dremio.h"
#include "dialects/drill/drill.h"
#include "dialects/druid/druid.h"
#include "dialects/duckdb/duckdb_transform.h"
#include "dialects/exasol/exasol.h"
#include "dialects/fabric/fabric.h"
#include "dialects/hana/hana.h"
#include "dialects/hive/hive.h"
#include "dialects/mysql/mysql.h"
#include "dialects/mysql/mysql_family.h"
#include "dialects/mysql/singlestore.h"
#include "dialects/oracle/oracle.h"
#include "dialects/postgres/postgres.h"
#include "dialects/postgres/postgres_family.h"
#include "dialects/presto/presto.h"
#include "dialects/redshift/redshift.h"
#include "dialects/snowflake/snowflake_transform.h"
#include "dialects/solr/solr.h"
#include "dialects/spark/spark.h"
#include "dialects/sqlite/sqlite.h"
#include "dialects/tableau/tableau.h"
#include "dialects/teradata/teradata.h"
#include "dialects/trino/trino.h"
#include "dialects/vertica/vertica.h"
#include "dialects/tsql/tsql.h"
#include "traversal/walks.h"

namespace trelvane {
namespace {

// Ties a transform to the set of kinds it claims to act on. Both are plain function pointers, so
// the table can be a compile-time constant and a row holds no state of its own.
struct KindedTransform {
  // Used only in failure messages, to tell which row went wrong.
  const char* name;
  Result<ast::ExprPtr> (*transform)(ast::ExprPtr);
  const KindSet& (*kinds)();
};

// Each row must pair a transform with the set its walk really uses. Rows may share a set: tidb and
// doris have different transforms but one set, so a kind that only one of them acts on must still
// be in it.
constexpr KindedTransform kTransforms[] = {
    {"spark", dialects::transform_spark_node, dialects::spark_transform_kinds},
    {"duckdb", duckdb::transform_duckdb_node, duckdb::duckdb_transform_kinds},
    {"postgres", dialects::transform_postgres_node, dialects::postgres_transform_kinds},
    {"risingwave", dialects::transform_risingwave_node, dialects::risingwave_transform_kinds},
    {"cockroachdb", dialects::transform_cockroachdb_node, dialects::cockroachdb_transform_kinds},
    {"mysql", dialects::transform_mysql_node, dialects::mysql_transform_kinds},
    {"tidb", dialects::transform_tidb_node, dialects::tidb_doris_transform_kinds},
    {"doris", dialects::transform_doris_node, dialects::tidb_doris_transform_kinds},
    {"starrocks", dialects::transform_starrocks_node, dialects::starrocks_transform_kinds},
    {"singlestore", dialects::transform_singlestore_node, dialects::singlestore_transform_kinds},
    {"vertica", dialects::transform_vertica_node, dialects::vertica_transform_kinds},
    {"hana", dialects::transform_hana_node, dialects::hana_transform_kinds},
    {"sqlite", dialects::transform_sqlite_node, dialects::sqlite_transform_kinds},
    {"oracle", dialects::transform_oracle_node, dialects::oracle_transform_kinds},
    {"clickhouse", dialects::transform_clickhouse_node, dialects::clickhouse_transform_kinds},
    {"snowflake", dialects::snowflake::transform_snowflake_node, dialects::snowflake::snowflake_transform_kinds},
    {"bigquery", dialects::transform_bigquery_node, dialects::bigquery_transform_kinds},
    {"presto", dialects::transform_presto_node, dialects::presto_transform_kinds},
    {"trino", dialects::transform_trino_node, dialects::trino_transform_kinds},
    {"athena", dialects::transform_athena_node, dialects::athena_transform_kinds},
    {"redshift", dialects::transform_redshift_node, dialects::redshift_transform_kinds},
    {"databricks", dialects::transform_databricks_node, dialects::databricks_transform_kinds},
    {"hive", dialects::transform_hive_node, dialects::hive_transform_kinds},
    {"teradata", dialects::transform_teradata_node, dialects::teradata_transform_kinds},
    {"exasol", dialects::transform_exasol_node, dialects::exasol_transform_kinds},
    {"druid", dialects::transform_druid_node, dialects::druid_transform_kinds},
    {"dremio", dialects::transform_dremio_node, dialects::dremio_transform_kinds},
    {"drill", dialects::transform_drill_node, dialects::drill_transform_kinds},
    {"datafusion", dialects::transform_datafusion_node, dialects::datafusion_transform_kinds},
    {"tableau", dialects::transform_tableau_node, dialects::tableau_transform_kinds},
    {"solr", dialects::transform_solr_node, dialects::solr_transform_kinds},
    {"tsql", dialects::tsql::transform_tsql_node, dialects::tsql::tsql_transform_kinds},
    {"fabric", dialects::fabric::transform_fabric_node, dialects::fabric::fabric_transform_kinds},
};

// The expression walk hands a kinded transform only nodes of the kinds it names: a rule for a
// kind left out of them would never run. Inside a walk where no boolean has come out (T-SQL's
// transform acts on every node once one has), every sample of every other kind comes back as
// it went.
TEST(KindedTransforms, LeaveEveryKindTheyDoNotNameAsItCame) {
  for (const KindedTransform& row : kTransforms) {
    // Bound by reference, so the set has to outlive the call that returns it.
    const KindSet& named = row.kinds();
    for (std::size_t k = 0; k < ast::kKindCount; ++k) {
      // The cast relies on the kinds being numbered without gaps from 0 up to kKindCount - 1.
      const auto kind = static_cast<ast::Kind>(k);
      // A named kind may be changed or refused by its transform, so nothing can be expected of it
      // here.
      if (named.contains(kind)) continue;
      // One sample per kind would miss rules that depend on what a node holds, so each kind is
      // tried with every filling the sample builder offers.
      for (std::size_t choice = 0; choice < traversal::testing::kSampleChoices; ++choice) {
        traversal::testing::SampleFiller filler{choice};
        ast::ExprPtr sample = traversal::testing::make_sample(kind, filler);
        // Taken before the move below, which gives sample away; it serves both the comparison and
        // the failure messages.
        const ast::ExprPtr before = sample;
        // Opened anew for each sample and alive until the end of the iteration, so the question
        // about booleans below is still asked inside the walk.
        traversal::CountedWalk walk;
        Result<ast::ExprPtr> after = row.transform(std::move(sample));
        // An assertion that ends the test, because the next line reads the value of after, which
        // an error does not have. The two checks that follow let the loop go on and report further
        // rows.
        ASSERT_TRUE(after) << row.name << ": " << before->kind_key();
        EXPECT_TRUE(*after == before) << row.name << " changed " << before->kind_key();
        // Asked for every dialect, not just tsql: a sample of an unnamed kind must not set off the
        // state that makes T-SQL's transform act on all nodes.
        EXPECT_FALSE(dialects::tsql::booleans_out_in_walk()) << row.name << ": " << before->kind_key();
      }
    }
  }
}

}  // namespace
}  // namespace trelvane
