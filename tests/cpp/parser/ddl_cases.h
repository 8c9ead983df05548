// Dialect shorthands the DDL case tables add to those of parse_cases.h.
#pragma once

#include "parse_cases.h"
#include "tree_only_cases.h"

namespace trelvane::parser::testing {

// These constants fill the dialect field of the static constexpr case tables, so they have to be
// constexpr themselves. Being inline, each names one object in every test file that includes the
// header, such as RS for Redshift.
inline constexpr DialectType DBX = DialectType::Databricks;
inline constexpr DialectType DF = DialectType::DataFusion;
inline constexpr DialectType DORIS = DialectType::Doris;
inline constexpr DialectType LITE = DialectType::SQLite;
inline constexpr DialectType PRESTO = DialectType::Presto;
inline constexpr DialectType RS = DialectType::Redshift;
inline constexpr DialectType S2 = DialectType::SingleStore;
inline constexpr DialectType TIDB = DialectType::TiDB;
inline constexpr DialectType TRINO = DialectType::Trino;

}  // namespace trelvane::parser::testing
