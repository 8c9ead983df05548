#include "transpile/dialect_transform.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "ast/ast_records.h"
#include "ast/nodes_freed.h"
#include "core/node_accessors.h"
#include "core/node_classification.h"
#include "core/stack_growth.h"
#include "dialects/expression_walk.h"
#include "dialects/athena/athena.h"
#include "dialects/bigquery/bigquery.h"
#include "dialects/clickhouse/clickhouse.h"
#include "dialects/databricks/databricks.h"
#include "dialects/datafusion/datafusion.h"
#include "dialects/dremio/dremio.h"
#include "dialects/drill/drill.h"
#include "dialects/duckdb/duckdb_transform.h"
#include "dialects/druid/druid.h"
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
#include "traversal/rewrite_walk.h"
#include "transforms/statement_passes.h"
#include "transpile/grouping_and_like.h"

namespace trelvane::transpile {
namespace {

using namespace transforms;
using ast::ExprPtr;
using D = DialectType;

// PostgreSQL: a CREATE FUNCTION without a body writes its SET options with "=".
Result<ExprPtr> postgres_function_set_options(ExprPtr statement) {
  if (statement->kind() != ast::Kind::CreateFunction) return statement;
  auto& create = statement->as<ast::CreateFunction>();
  if (create.body) return statement;
  for (ast::FunctionSetOption& option : create.set_options)
    if (auto* value = std::get_if<ast::FunctionSetValue::Value>(&option.value_.v)) value->use_to = false;
  return statement;
}

// T-SQL and Fabric CTEs take no MATERIALIZED hint; most statements have none to clear.
bool with_is_materialized(const ast::With& with) {
  for (const ast::Cte& cte : with.ctes)
    if (cte.materialized) return true;
  return false;
}

bool holds_materialized_cte(const ast::Expression& node) {
  if (node.kind() == ast::Kind::With) return with_is_materialized(node.as<ast::With>());
  if (node.kind() == ast::Kind::Cte) return node.as<ast::Cte>().materialized.has_value();
  const auto* with = node_with_clause(node);
  return with && *with && with_is_materialized(**with);
}

constexpr KindSet kCteHolderKinds{ast::Kind::Select, ast::Kind::Union,  ast::Kind::Intersect,   ast::Kind::Except,
                                   ast::Kind::Pivot,  ast::Kind::Insert, ast::Kind::Update,      ast::Kind::Delete,
                                   ast::Kind::CreateTable, ast::Kind::With, ast::Kind::Cte};
constexpr KindSet kSelectKind{ast::Kind::Select};

// The queries of the tree a chain is at, as its census lists them, kept while no node is built
// or freed: the chain's passes over queries then share one scan of the census.
const std::vector<const ast::Expression*>& queries_in(const ast::Expression& root) {
  struct Kept {
    const ast::Expression* root = nullptr;
    std::uint64_t built = 0;
    std::uint64_t freed = 0;
    std::vector<const ast::Expression*> queries;
  };
  thread_local Kept kept;
  if (kept.root == &root && kept.built == ast::nodes_built && kept.freed == ast::nodes_freed) return kept.queries;
  kept.queries.clear();
  traversal::any_node_of(root, kSelectKind, [&](const ast::Expression& query) {
    kept.queries.push_back(&query);
    return false;
  });
  kept.root = &root;
  kept.built = ast::nodes_built;
  kept.freed = ast::nodes_freed;
  return kept.queries;
}

template <class Test>
bool any_query(const ast::Expression& root, Test&& test) {
  return std::ranges::any_of(queries_in(root), [&](const ast::Expression* query) { return test(*query); });
}

// The walk of a rewrite of queries, when some query passes `acts_on`.
template <class Test, class Rewrite>
Result<ExprPtr> walk_queries_if(ExprPtr s, Test&& acts_on, Rewrite&& rewrite) {
  if (!s || !any_query(*s, acts_on)) return s;
  return traversal::walk(std::move(s), std::forward<Rewrite>(rewrite));
}

Result<ExprPtr> clear_cte_materialization(ExprPtr s) {
  return traversal::walk_if(std::move(s), kCteHolderKinds, holds_materialized_cte, drop_cte_materialization);
}

// QUALIFY filters the SELECT it ends wherever that one stands: in a branch of a set operation
// or in a subquery as well as at the top.
bool qualifies(const ast::Expression& node) { return node.as<ast::Select>().qualify.has_value(); }

Result<ExprPtr> qualify_as_subqueries(ExprPtr s) {
  return walk_queries_if(std::move(s), qualifies, rewrite_qualify_as_subquery);
}

Result<ExprPtr> statement_qualify_as_subqueries(ExprPtr s);

template <class SetOperation>
Result<ExprPtr> branches_qualify_as_subqueries(ExprPtr s) {
  auto& operation = s->as<SetOperation>();
  for (ExprPtr* branch : {&operation.left, &operation.right}) {
    Result<ExprPtr> rewritten = statement_qualify_as_subqueries(std::move(*branch));
    if (!rewritten) return rewritten;
    *branch = std::move(*rewritten);
  }
  return s;
}

// Redshift reads QUALIFY in a subquery: only the statement's own SELECTs, each branch of a set
// operation among them, are rewritten.
Result<ExprPtr> statement_qualify_as_subqueries(ExprPtr s) {
  return with_stack_growth([&]() -> Result<ExprPtr> {
    switch (s->kind()) {
      case ast::Kind::Union: return branches_qualify_as_subqueries<ast::Union>(std::move(s));
      case ast::Kind::Intersect: return branches_qualify_as_subqueries<ast::Intersect>(std::move(s));
      case ast::Kind::Except: return branches_qualify_as_subqueries<ast::Except>(std::move(s));
      default: return rewrite_qualify_as_subquery(std::move(s));
    }
  });
}

Result<ExprPtr> group_by_items(ExprPtr s) {
  return walk_queries_if(std::move(s), groups_rows, rewrite_group_by_items);
}

// T-SQL reads a grouping set only as a flat list, and no GROUPING SETS inside another.
Result<ExprPtr> plain_grouping_sets(ExprPtr s) {
  return walk_queries_if(std::move(s), groups_by_constructs, normalize_group_by_grouping_sets);
}

// Most statements have no derived table without a name: the census spares the walk.
Result<ExprPtr> name_unaliased(ExprPtr s) {
  if (!s || !any_query(*s, holds_unaliased_derived_table)) return s;
  return walk_with<name_unaliased_derived_tables>(std::move(s));
}

// A SELECT that is the one query of its tree holds no WITH below it to hoist: the census of
// its queries tells so, where the hoisting would search every nested place. (For a chain
// whose earlier passes took that census; a chain without one hoists at once.)
Result<ExprPtr> nested_ctes_hoisted(ExprPtr s) {
  if (s && s->kind() == ast::Kind::Select && queries_in(*s).size() == 1) return s;
  return hoist_nested_ctes(std::move(s));
}

bool joins_fully(const ast::Expression& node) {
  return std::ranges::any_of(node.as<ast::Select>().joins,
                             [](const ast::Join& join) { return join.kind == ast::JoinKind::Full; });
}

Result<ExprPtr> full_outer_joins(ExprPtr s) {
  if (!s || !any_query(*s, joins_fully)) return s;
  return walk_with<emulate_full_outer_join>(std::move(s));
}

constexpr KindSet kQuantifiedKinds{ast::Kind::In, ast::Kind::Any, ast::Kind::All};

Result<ExprPtr> limited_quantified_queries(ExprPtr s) {
  return traversal::walk_if(std::move(s), kQuantifiedKinds, holds_limited_quantified_query,
                            derive_limited_quantified_query);
}

Result<ExprPtr> mysql_rollup(ExprPtr s) {
  return walk_queries_if(std::move(s), groups_by_lone_rollup, rollup_as_with_rollup);
}

// Only MySQL's family, T-SQL, Hive's family and ClickHouse read GROUP BY a WITH ROLLUP.
Result<ExprPtr> trailing_rollup(ExprPtr s) {
  return walk_queries_if(std::move(s), groups_with_trailing_modifier, trailing_modifier_as_construct);
}

template <D Dialect>
Result<ExprPtr> group_by_distinct(ExprPtr s) {
  return walk_queries_if(std::move(s), groups_distinct_rows,
                            [](ExprPtr n) { return expand_group_by_distinct(std::move(n), Dialect); });
}

// T-SQL's GROUP BY: its items, its grouping sets, its DISTINCT, in that order. A statement
// none of the three acts on is told by one scan of its queries, not three.
bool regroups_for_tsql(const ast::Expression& node) noexcept {
  return groups_rows(node) || groups_by_constructs(node) || groups_distinct_rows(node);
}

template <D Dialect>
Result<ExprPtr> tsql_group_by(ExprPtr s) {
  if (!s || !any_query(*s, regroups_for_tsql)) return s;
  Result<ExprPtr> items = group_by_items(std::move(s));
  Result<ExprPtr> sets = items ? plain_grouping_sets(std::move(*items)) : std::move(items);
  return sets ? group_by_distinct<Dialect>(std::move(*sets)) : sets;
}

template <D Dialect>
Result<ExprPtr> explode_for(ExprPtr s) {
  return explode_to_unnest(std::move(s), Dialect);
}

bool distinct_on(const ast::Expression& node) { return node.as<ast::Select>().distinct_on.has_value(); }

Result<ExprPtr> starrocks_distinct_on(ExprPtr s) {
  return walk_queries_if(std::move(s), distinct_on,
                            [](ExprPtr n) { return eliminate_distinct_on(std::move(n), 0, D::StarRocks); });
}

// The chain of each dialect; a dialect without a row has none.
struct Chain {
  D dialect;
  std::span<const StatementPass> passes;
};

constexpr StatementPass kPostgres[] = {qualify_as_subqueries, semi_anti_joins_to_exists,
                                       walk_with_kinds<rewrite_unnest_generate_series, ast::Kind::GenerateSeries>, postgres_function_set_options,
                                       name_unaliased, trailing_rollup};
constexpr StatementPass kMySQL[] = {qualify_as_subqueries,  full_outer_joins,
                                    semi_anti_joins_to_exists,    date_series_to_recursive_cte,
                                    mysql_rollup,                 name_unaliased,
                                    limited_quantified_queries,   values_tables_as_unions};
// BigQuery, Oracle, Hive and ClickHouse read no VALUES table: its rows are a union of selects.
constexpr StatementPass kBigQuery[] = {values_tables_as_unions, semi_anti_joins_to_exists, cte_column_list_to_aliases,
                                       derived_column_lists_to_aliases, explode_for<D::BigQuery>, trailing_rollup};
constexpr StatementPass kSQLite[] = {qualify_as_subqueries, derived_column_lists_to_aliases_over_values};
constexpr StatementPass kSnowflake[] = {semi_anti_joins_to_exists, inline_named_windows, flatten_exploded_projections,
                                        trailing_rollup};
constexpr StatementPass kDuckDB[] = {rewrite_posexplode_for_duckdb, duckdb_like_any_all_passes, trailing_rollup};
constexpr StatementPass kOracle[] = {qualify_as_subqueries, trailing_rollup, values_tables_as_unions};
constexpr StatementPass kHive[] = {qualify_as_subqueries, nested_ctes_hoisted, values_tables_as_unions};
constexpr StatementPass kSpark[] = {qualify_as_subqueries, name_anonymous_derived_tables, unwrap_parenthesized_values,
                                    nested_ctes_hoisted};
constexpr StatementPass kTrino[] = {qualify_as_subqueries, explode_for<D::Trino>, trailing_rollup};
constexpr StatementPass kAthena[] = {qualify_as_subqueries, trailing_rollup};
constexpr StatementPass kPresto[] = {qualify_as_subqueries, inline_named_windows, explode_for<D::Presto>,
                                     trailing_rollup};
constexpr StatementPass kRedshift[] = {statement_qualify_as_subqueries, inline_named_windows,
                                       date_series_to_recursive_cte, trailing_rollup};
constexpr StatementPass kTSQL[] = {qualify_as_subqueries,       semi_anti_joins_to_exists,
                                   tsql_group_by<D::TSQL>,
                                   ensure_bools,                        date_series_to_recursive_cte,
                                   clear_cte_materialization, nested_ctes_hoisted,
                                   name_unaliased, name_derived_table_columns};
constexpr StatementPass kClickHouse[] = {move_trailing_order_limit_to_union, values_tables_as_unions};
constexpr StatementPass kDatabricks[] = {name_anonymous_derived_tables, unwrap_parenthesized_values, hoist_nested_ctes};
constexpr StatementPass kStarRocks[] = {qualify_as_subqueries, expand_between_in_delete, starrocks_distinct_on,
                                        date_series_to_recursive_cte};
constexpr StatementPass kFabric[] = {tsql_group_by<D::Fabric>, ensure_bools,
                                     clear_cte_materialization, nested_ctes_hoisted,
                                     name_unaliased};
constexpr StatementPass kVertica[] = {qualify_as_subqueries, semi_anti_joins_to_exists, trailing_rollup};
// The standard's ROLLUP (...) alone.
constexpr StatementPass kStandardRollup[] = {trailing_rollup};

constexpr Chain kChains[] = {
    {D::PostgreSQL, kPostgres}, {D::MySQL, kMySQL},           {D::BigQuery, kBigQuery},   {D::Snowflake, kSnowflake},
    {D::DuckDB, kDuckDB},       {D::SQLite, kSQLite},    {D::Hive, kHive},           {D::Spark, kSpark},
    {D::Trino, kTrino},         {D::Presto, kPresto},         {D::Redshift, kRedshift},   {D::TSQL, kTSQL},
    {D::Oracle, kOracle},  {D::ClickHouse, kClickHouse}, {D::Databricks, kDatabricks}, {D::StarRocks, kStarRocks},
    {D::Fabric, kFabric},       {D::Vertica, kVertica},       {D::Athena, kAthena},       {D::Dune, kAthena},
    {D::Exasol, kStandardRollup}, {D::HANA, kStandardRollup}, {D::Teradata, kStandardRollup},
    {D::Dremio, kStandardRollup}, {D::Drill, kStandardRollup}, {D::Druid, kStandardRollup},
    {D::DataFusion, kStandardRollup},
};

// The built-in per-node transforms that act on nodes of a few kinds only: the walk offers
// them just those nodes (and records of those kinds), and a tree without any is not walked.
// One that `widened` says has come to act on every node is offered the rest of the walk.
using Plain = Result<ExprPtr> (*)(ExprPtr);
struct KindedTransform {
  Plain transform;
  const KindSet& (*kinds)();
  bool (*widened)() = nullptr;
};
constexpr KindedTransform kKindedTransforms[] = {
    {dialects::transform_spark_node, dialects::spark_transform_kinds},
    {duckdb::transform_duckdb_node, duckdb::duckdb_transform_kinds},
    {dialects::transform_postgres_node, dialects::postgres_transform_kinds},
    {dialects::transform_risingwave_node, dialects::risingwave_transform_kinds},
    {dialects::transform_cockroachdb_node, dialects::cockroachdb_transform_kinds},
    {dialects::transform_mysql_node, dialects::mysql_transform_kinds},
    {dialects::transform_tidb_node, dialects::tidb_doris_transform_kinds},
    {dialects::transform_doris_node, dialects::tidb_doris_transform_kinds},
    {dialects::transform_starrocks_node, dialects::starrocks_transform_kinds},
    {dialects::transform_singlestore_node, dialects::singlestore_transform_kinds},
    {dialects::transform_vertica_node, dialects::vertica_transform_kinds},
    {dialects::transform_hana_node, dialects::hana_transform_kinds},
    {dialects::transform_sqlite_node, dialects::sqlite_transform_kinds},
    {dialects::transform_oracle_node, dialects::oracle_transform_kinds},
    {dialects::transform_clickhouse_node, dialects::clickhouse_transform_kinds},
    {dialects::snowflake::transform_snowflake_node, dialects::snowflake::snowflake_transform_kinds},
    {dialects::transform_bigquery_node, dialects::bigquery_transform_kinds},
    {dialects::transform_presto_node, dialects::presto_transform_kinds},
    {dialects::transform_trino_node, dialects::trino_transform_kinds},
    {dialects::transform_athena_node, dialects::athena_transform_kinds},
    {dialects::transform_redshift_node, dialects::redshift_transform_kinds},
    {dialects::transform_databricks_node, dialects::databricks_transform_kinds},
    {dialects::transform_hive_node, dialects::hive_transform_kinds},
    {dialects::transform_teradata_node, dialects::teradata_transform_kinds},
    {dialects::transform_exasol_node, dialects::exasol_transform_kinds},
    {dialects::transform_druid_node, dialects::druid_transform_kinds},
    {dialects::transform_dremio_node, dialects::dremio_transform_kinds},
    {dialects::transform_drill_node, dialects::drill_transform_kinds},
    {dialects::transform_datafusion_node, dialects::datafusion_transform_kinds},
    {dialects::transform_tableau_node, dialects::tableau_transform_kinds},
    {dialects::transform_solr_node, dialects::solr_transform_kinds},
    {dialects::tsql::transform_tsql_node, dialects::tsql::tsql_transform_kinds, dialects::tsql::booleans_out_in_walk},
    {dialects::fabric::transform_fabric_node, dialects::fabric::fabric_transform_kinds,
     dialects::tsql::booleans_out_in_walk},
};

const KindedTransform* kinded_transform(const Plain* transform) {
  if (!transform) return nullptr;
  for (const KindedTransform& row : kKindedTransforms)
    if (row.transform == *transform) return &row;
  return nullptr;
}

std::span<const StatementPass> chain_of(D dialect) {
  for (const Chain& chain : kChains)
    if (chain.dialect == dialect) return chain.passes;
  return {};
}

}  // namespace

Result<ExprPtr> run_statement_chain(DialectType dialect, ExprPtr statement) {
  for (StatementPass pass : chain_of(dialect)) {
    Result<ExprPtr> next = pass(std::move(statement));
    if (!next) return next;
    statement = std::move(*next);
  }
  return statement;
}

Result<ExprPtr> apply_dialect_transform(const Dialect& dialect, ExprPtr statement, const ComplexityGuardOptions& limits,
                                        DialectRole role, std::uint64_t nodes_bound) {
  if (auto checked = check_ast_limits_for_generation(*statement, limits, nodes_bound); !checked)
    return std::unexpected(std::move(checked.error()));
  Result<ExprPtr> chained = dialect.statement_transform ? (*dialect.statement_transform)(std::move(statement))
                                                        : run_statement_chain(dialect.dialect_type, std::move(statement));
  const NodeTransform& transform =
      role == DialectRole::Source && dialect.source_transform ? dialect.source_transform : dialect.transform;
  if (!chained || is_identity_transform(transform)) return chained;
  // Nodes that record the dialect they were read in, and schema-qualified calls of user
  // functions, keep their form; their children are still transformed. The built-in transforms
  // are plain functions, called without the wrapper on every node.
  const Plain* plain = transform.target<Plain>();
  auto step = [&](ExprPtr node) -> Result<ExprPtr> {
    if (source_dialect_of(*node)) return node;
    if (node->kind() == ast::Kind::Function && !node->as<ast::Function>().qualified_name.empty()) return node;
    return plain ? (*plain)(std::move(node)) : transform(std::move(node));
  };
  if (!dialect.transforms_expressions_only) return traversal::walk(std::move(*chained), step);
  if (const KindedTransform* kinded = kinded_transform(plain)) {
    const KindSet& kinds = kinded->kinds();
    if (!*chained) return chained;
    // A tree without a node the transform acts on is left as it is. Nearly every statement
    // holds a SELECT: for a transform of SELECTs the scan that tells so would spare nothing.
    if (!kinds.contains(ast::Kind::Select) && !traversal::tree_may_hold(**chained, dialects::kinds_offering(kinds)))
      return chained;
    return dialects::walk_expressions_of(std::move(*chained), kinds, step, kinded->widened);
  }
  return dialects::walk_expressions(std::move(*chained), step);
}

}  // namespace trelvane::transpile
