// Data types a target cannot store, replaced: INTERVAL casts for T-SQL and Fabric, JSON and
// unbounded NUMERIC for Fabric, PostgreSQL column types for SQLite.
#pragma once

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/kind_set.h"

namespace trelvane::transpile {

// INTERVAL, or a custom type named interval (blanks and letter case aside).
bool is_interval_type(const ast::DataType& type) noexcept;

// CAST(x AS INTERVAL) as CAST(x AS VARCHAR(MAX)).
ast::ExprPtr interval_cast_to_varchar_max(ast::ExprPtr node);
bool is_interval_cast(const ast::Expression& node) noexcept;
// JSON and JSONB as VARCHAR(MAX), NUMERIC without precision as DECIMAL(38, 10).
ast::ExprPtr fabric_type_fixes(ast::ExprPtr node);
// ClickHouse's and DuckDB's UInt8 to UInt128 in casts and columns, for a target without unsigned
// integers that wide: the next wider signed type (DECIMAL(20, 0) for UInt64, DECIMAL(39, 0) for
// UInt128); a negative value cast is noted.
ast::ExprPtr unsigned_types_widened(ast::ExprPtr node, DialectType source, DialectType target);
// An instant shown in the session's time zone (TIMESTAMP_LTZ and TIMESTAMP WITH LOCAL TIME
// ZONE) as the zoned timestamp, of the same precision, in casts, data_type nodes and column
// definitions: for a target whose zoned timestamp is such an instant, which the target's own
// rewrites of zoned timestamps then reach.
ast::ExprPtr session_timestamp_as_zoned(ast::ExprPtr node);
// TIME WITH TIME ZONE as TIME, noted, in casts, data_type nodes and columns: for a target
// without a zoned time of day.
ast::ExprPtr zoned_time_without_zone(ast::ExprPtr node);
// The nodes those two rewrite, and whether a node holds a type they change: most statements
// hold none, and are not rewritten.
inline constexpr KindSet kTypeHoldingKinds{ast::Kind::DataType, ast::Kind::Cast,  ast::Kind::TryCast, ast::Kind::SafeCast,
                                           ast::Kind::ColumnDef, ast::Kind::CreateTable, ast::Kind::AlterTable};
bool holds_session_timestamp_type(const ast::Expression& node);
bool holds_zoned_time_type(const ast::Expression& node);
// The MySQL family's UNSIGNED integer columns as unsigned types (ClickHouse's UInt8 to
// UInt64), widened as above for a target without them; a decimal or float column loses the word.
ast::ExprPtr unsigned_columns_as_types(ast::ExprPtr node, DialectType target);
// The MySQL family's MEDIUMINT columns as INT, which holds their 24 bits, for a target without
// MEDIUMINT (an UNSIGNED one stays unsigned, for a target that reads the word).
ast::ExprPtr mediumint_columns_as_int(ast::ExprPtr node);
// The types of data_type nodes and of CREATE TABLE columns as SQLite's.
ast::ExprPtr sqlite_type_fixes(ast::ExprPtr node);

// CAST(x AS VARCHAR(n)), and CHAR(n) where it pads nothing, as SUBSTR(CAST(x AS TEXT), 1, n).
ast::ExprPtr bounded_text_cast(ast::ExprPtr node, bool char_is_unpadded);
// A T-SQL cast's text type with the length it holds (normalization::types::tsql_cast_text_type).
ast::ExprPtr tsql_cast_text_length(ast::ExprPtr node, bool national_as_plain);

// PostgreSQL's blank-padded CHAR(n) on SQLite, which keeps no length: a cast the statement's
// SELECT returns as its value padded to n, any other as the text it reads as, trailing blanks
// gone; a literal it is compared with (by =, <, IN or BETWEEN) loses its own (the
// comparison, before the casts).
bool is_postgres_char_cast(const ast::Expression& node);
bool compares_postgres_char(const ast::Expression& node);
// A CHAR(n) whose blanks the statement may return other than from its own projection: out of a
// subquery (a derived table, say) or a set operation's branch, or chosen by COALESCE and its kin.
bool loses_postgres_char_padding(const ast::Expression& statement);
ast::ExprPtr postgres_char_projections(ast::ExprPtr node);
ast::ExprPtr postgres_char_comparison(ast::ExprPtr node);
ast::ExprPtr postgres_char_cast(ast::ExprPtr node);
// T-SQL's CHAR(n) keeps its blanks wherever it goes, but a comparison does not count trailing
// blanks: a cast a comparison reads is trimmed, as is a literal compared with it; any other
// cast is padded to n.
ast::ExprPtr tsql_char_comparison(ast::ExprPtr node);
ast::ExprPtr tsql_char_cast(ast::ExprPtr node);
// Oracle's text types of a cast as CHAR(n) (a bare CHAR holds one character) and VARCHAR(n),
// read by the steps above: its CHAR pads as T-SQL's does and a cast cuts to n.
ast::ExprPtr oracle_cast_text_length(ast::ExprPtr node);
// Oracle compares a CHAR(n) with blanks added to the shorter side only where the other is a
// CHAR or a literal too; the trimmed comparison of the T-SQL family is not its where the other
// side is another value.
bool compares_oracle_char_with_other_text(const ast::Expression& node);

// CAST(x AS DECIMAL(p, s)) as CAST(ROUND(x, s) AS DECIMAL(p, s)); a bare DECIMAL rounds to
// `bare_scale` places where the source gives it a scale (0 for MySQL's, 9 for BigQuery's).
ast::ExprPtr sqlite_scaled_decimal_cast(ast::ExprPtr node, std::optional<std::uint32_t> bare_scale);

// The SQLite type of a PostgreSQL type: BIT as INT; character, JSON, UUID and zoned time
// types as TEXT; every other type as it is.
ast::DataType sqlite_type_for_postgres(ast::DataType type);

// VARCHAR(MAX), as rewrites write it.
ast::DataType varchar_max_type();

}  // namespace trelvane::transpile
