// The collection rewrites, one function per action; collection_actions.cpp places each at its
// action value. None fails; a node of a kind a rewrite does not accept comes back unchanged.
#pragma once

#include "ast/expression.h"
#include "core/dialect_families.h"
#include "core/sql_error.h"
#include "normalization/context.h"

namespace trelvane::normalization::collections {

using ast::ExprPtr;
using Rewrite = Result<ExprPtr>;
using Ctx = NormalizationContext;

// Targets with no function that yields a series of numbers: a series call written there fails
// (a recursive query could count, but not inside an expression).
inline constexpr DialectSet kTargetsWithoutSeries{
    DialectType::MySQL,  DialectType::SQLite, DialectType::Oracle, DialectType::Teradata, DialectType::SingleStore,
    DialectType::TiDB,   DialectType::Doris,  DialectType::StarRocks, DialectType::Druid, DialectType::Solr,
    DialectType::Tableau, DialectType::Drill, DialectType::Exasol, DialectType::Vertica, DialectType::HANA};

Rewrite array_generate_range_to_series(ExprPtr node, const Ctx& context);
Rewrite generate_series_for_target(ExprPtr node, const Ctx& context);
// DuckDB's GENERATE_SERIES or RANGE call outside FROM, one list, for a target whose
// GENERATE_SERIES yields rows (PostgreSQL's family).
Rewrite duckdb_series_as_array(ExprPtr call, const Ctx& context);
// DuckDB's RANGE as the GENERATE_SERIES of the same values, whose stop is in the series.
Rewrite duckdb_range_as_series(ExprPtr call, const Ctx& context);
inline constexpr DialectSet kRowSeriesTargets{DialectType::PostgreSQL, DialectType::CockroachDB,
                                              DialectType::Materialize, DialectType::RisingWave};
Rewrite array_length_for_target(ExprPtr node, const Ctx& context);
Rewrite array_call_to_constructor(ExprPtr node, const Ctx& context);
Rewrite element_at_for_target(ExprPtr node, const Ctx& context);
// Arrays counted from 0 (the Hive family's, Snowflake's, BigQuery's bare index, Redshift's SUPER
// navigation) and from 1.
inline constexpr DialectSet kZeroBasedArrays{DialectType::Spark,     DialectType::Databricks, DialectType::Hive,
                                             DialectType::Snowflake, DialectType::BigQuery,   DialectType::Redshift};
inline constexpr DialectSet kOneBasedArrays{DialectType::PostgreSQL, DialectType::CockroachDB,
                                            DialectType::Materialize, DialectType::RisingWave, DialectType::DuckDB,
                                            DialectType::Trino, DialectType::Presto, DialectType::Athena,
                                            DialectType::ClickHouse};
// DuckDB and ClickHouse count a negative index from the end.
inline constexpr DialectSet kIndexFromTheEnd{DialectType::DuckDB, DialectType::ClickHouse};
// The Trino family's subscript fails past an array's end and for a map's missing key; BigQuery's
// fails past the end and ClickHouse's gives the element type's default. The others give NULL,
// as the Trino family's ELEMENT_AT does.
inline constexpr DialectSet kNullPastTheEnd =
    (kTrinoFamily | DialectSet{DialectType::BigQuery, DialectType::ClickHouse}).others();
// Whether a subscript's operand is known to be a map or a JSON document, whose subscript is a
// key or a position no count of array positions moves.
bool subscripted_by_key(const ast::Expression* operand);
// PostgreSQL subscripts a JSONB document, not a JSON one: a subscripted parse or cast to JSON
// there is made one to JSONB.
void subscriptable_json_for_target(ast::Expression& subscript, DialectType target);
// PostgreSQL counts a negative position into a JSON document from the end, the others give NULL:
// a negative or computed one between it and another dialect is noted.
void note_json_position_from_the_end(const ast::Expression& subscript, DialectType source, DialectType target);
// A literal index moved by one between the two counts; a computed or negative one noted.
Rewrite subscript_for_array_base(ExprPtr node, const Ctx& context);
Rewrite array_literal_to_array_call(ExprPtr node, const Ctx& context);
Rewrite array_contains_for_target(ExprPtr node, const Ctx& context);
Rewrite map_from_arrays_to_map_call(ExprPtr node, const Ctx& context);
Rewrite array_size_call_to_repeated_count(ExprPtr node, const Ctx& context);
Rewrite array_reverse_to_clickhouse(ExprPtr node, const Ctx& context);
Rewrite array_size_to_repeated_count(ExprPtr node, const Ctx& context);
Rewrite swap_array_position_operands(ExprPtr node, const Ctx& context);
Rewrite array_distinct_to_clickhouse(ExprPtr node, const Ctx& context);
Rewrite array_position_to_zero_based(ExprPtr node, const Ctx& context);
Rewrite array_contains_keeping_null(ExprPtr node, const Ctx& context);
Rewrite array_position_zero_where_missing(ExprPtr node, const Ctx& context);
// DuckDB's membership is FALSE for a value missing beside a NULL element, its position NULL
// where missing and found for a NULL value: as the Spark and Trino families write them, whose
// membership is NULL there and whose position is 0 and finds no NULL.
inline constexpr DialectSet kThreeValuedMembershipTargets{
    DialectType::Hive, DialectType::Spark, DialectType::Databricks, DialectType::Trino,
    DialectType::Presto, DialectType::Athena, DialectType::Dune};
inline constexpr DialectSet kZeroPositionTargets{DialectType::Spark, DialectType::Databricks, DialectType::Trino,
                                                 DialectType::Presto, DialectType::Athena, DialectType::Dune};
ExprPtr duckdb_membership_for_target(ExprPtr array, ExprPtr value, DialectType target);
ExprPtr duckdb_position_for_target(ExprPtr array, ExprPtr value);
Rewrite array_distinct_in_order(ExprPtr node, const Ctx& context);

// Records.
Rewrite struct_literal_to_row(ExprPtr node, const Ctx& context);
Rewrite struct_call_to_row_or_object_literal(ExprPtr node, const Ctx& context);
Rewrite array_select_as_struct_to_object_aggregate(ExprPtr node, const Ctx& context);
// ARRAY(SELECT [AS VALUE] x ...) as a subquery aggregating x (for Snowflake); nothing for
// another query.
std::optional<Rewrite> array_of_values_to_aggregate(ExprPtr& query, const Ctx& context);

// Emulated with higher-order list functions and CASE.
Rewrite array_sum_for_target(ExprPtr node, const Ctx& context);
Rewrite array_remove_for_target(ExprPtr node, const Ctx& context);
Rewrite array_any_for_target(ExprPtr node, const Ctx& context);
Rewrite array_except_for_target(ExprPtr node, const Ctx& context);
Rewrite array_distinct_keeping_null(ExprPtr node, const Ctx& context);
Rewrite array_contains_null_aware(ExprPtr node, const Ctx& context);

// Row sources: UNNEST(array) [WITH ORDINALITY] [AS alias], and source AS alias(columns...).
ExprPtr unnest_of(ExprPtr array, bool with_ordinality = false, std::optional<std::string> alias = std::nullopt);
ExprPtr aliased_source(ExprPtr source, std::string alias, std::vector<std::string> columns);

// The elements of a whose running count in a compares with their count in b by `keep` (Gt:
// the multiset difference, Lte: the multiset intersection), NULL matching NULL.
ExprPtr multiset_filter(const ast::Expression& a, const ast::Expression& b, ast::Kind keep);

}  // namespace trelvane::normalization::collections
