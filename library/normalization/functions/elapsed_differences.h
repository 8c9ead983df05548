// Whole units elapsed between two values (MySQL's TIMESTAMPDIFF, Spark's and StarRocks'
// differences) on targets whose differences count the unit boundaries crossed instead.
#pragma once

#include <string_view>

#include "ast/expression.h"
#include "core/dialect_families.h"
#include "core/sql_error.h"
#include "normalization/context.h"

namespace trelvane::normalization::functions {

// Targets whose DATEDIFF (DuckDB: DATE_DIFF, BigQuery: DATETIME_DIFF) counts boundaries:
// 2024-01-31 to 2024-02-01 is one month there and none elapsed.
inline constexpr DialectSet kBoundaryCountingTargets{DialectType::Snowflake, DialectType::TSQL, DialectType::Fabric,
                                                     DialectType::Redshift, DialectType::DuckDB, DialectType::BigQuery};

// Sources whose TIMESTAMPDIFF counts whole units elapsed.
inline constexpr DialectSet kElapsedTimestampDiffSources{DialectType::MySQL,     DialectType::TiDB,
                                                         DialectType::SingleStore, DialectType::Doris,
                                                         DialectType::StarRocks, DialectType::Spark,
                                                         DialectType::Databricks};

// Targets with a TIMESTAMPDIFF of whole units elapsed, or a rewrite of their own for it
// (PostgreSQL's, SQLite's rules; Vertica refuses it); the others have no function of its meaning.
inline constexpr DialectSet kTimestampDiffKeepers{
    DialectType::MySQL,  DialectType::TiDB,       DialectType::SingleStore, DialectType::Doris,
    DialectType::StarRocks, DialectType::Spark,   DialectType::Databricks,  DialectType::PostgreSQL,
    DialectType::SQLite, DialectType::Vertica,    DialectType::Drill,       DialectType::Druid,
    DialectType::Dremio, DialectType::Generic};

// The whole `unit`s (upper case, spelled out) elapsed from start to end, truncated toward zero,
// on one of kBoundaryCountingTargets; a unit without a form is noted and its boundaries kept.
Result<ast::ExprPtr> elapsed_units_on_boundary_target(std::string_view unit, ast::ExprPtr start, ast::ExprPtr end,
                                                      const NormalizationContext& context);

}  // namespace trelvane::normalization::functions
