// Functions that only some dialects have: a call of one read from a dialect that has it is
// written by its name, and a target that lacks it (or has the name for another function) fails
// on it or gives another value. Such a call is noted. Only targets whose functions are known
// well are noted, so that no valid SQL is warned about.
#pragma once

#include <optional>
#include <string_view>

#include "ast/expression.h"
#include "core/dialect_families.h"
#include "core/dialect_type.h"
#include "core/kind_set.h"

namespace trelvane {

// The targets the rows of this table may note.
inline constexpr DialectSet kSourceOnlyNotedTargets{
    DialectType::SQLite,  DialectType::PostgreSQL, DialectType::MySQL,     DialectType::TSQL,
    DialectType::Fabric,  DialectType::Oracle,     DialectType::BigQuery,  DialectType::Snowflake,
    DialectType::Trino,   DialectType::Presto,     DialectType::Athena,    DialectType::Spark,
    DialectType::Databricks, DialectType::Hive,    DialectType::DuckDB,    DialectType::Redshift};

// The kinds of the nodes the rows match.
inline constexpr KindSet kSourceOnlyKinds{ast::Kind::Function, ast::Kind::AggregateFunction, ast::Kind::Glob,
                                          ast::Kind::Contains, ast::Kind::First, ast::Kind::Last,
                                          ast::Kind::JSONArrayAgg, ast::Kind::Typeof, ast::Kind::Skewness,
                                          ast::Kind::RegexpILike};

// The name of the function `node` calls when it was read from `source` and `target` lacks it.
std::optional<std::string_view> source_only_function_lacked_by(const ast::Expression& node, DialectType source,
                                                               DialectType target) noexcept;

}  // namespace trelvane
