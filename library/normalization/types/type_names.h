// Data types written with another dialect's names (BigQuery's, T-SQL's, Oracle's VARCHAR2)
// mapped onto the built-in types every generator prints.
#pragma once

#include "ast/ast_records.h"
#include "core/dialect_families.h"
#include "core/dialect_type.h"

namespace trelvane::normalization::types {

ast::DataType normalize_bigquery_type_name(ast::DataType type, DialectType target);
ast::DataType normalize_tsql_type_name(ast::DataType type, DialectType target);
// ClickHouse's one text type, String (TEXT and the sized types read as it), also inside
// Nullable, as the shared text type every target writes its own way; LowCardinality(T), a
// storage hint with T's values, as T.
ast::DataType normalize_clickhouse_type_name(ast::DataType type);
ast::DataType varchar2_to_varchar(ast::DataType type);
// The dialects whose CAST names its 64-bit integers SIGNED and UNSIGNED (also SIGNED INTEGER).
inline constexpr DialectSet kMysqlSources{DialectType::MySQL, DialectType::SingleStore, DialectType::TiDB};
ast::DataType normalize_mysql_type_name(ast::DataType type);

}  // namespace trelvane::normalization::types
