// Source idioms that mean something else, or nothing, in other dialects: T-SQL's JSON
// fallback, PostgreSQL's type names used as functions, SQLite's double-quoted default texts.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"

namespace trelvane::transpile {

// DuckDB's and the Trino family's WEEK(d) and WEEKOFYEAR(d), the ISO week, as the node each
// target writes its ISO week for: SQLite, PostgreSQL and T-SQL have neither call.
ast::ExprPtr iso_week_call_as_week_of_year(ast::ExprPtr node);
// ISNULL(JSON_QUERY(...), JSON_VALUE(...)) as the JSON_QUERY call alone.
ast::ExprPtr collapse_tsql_json_fallback(ast::ExprPtr node);
// INT4(x) as CAST(x AS INT) (T-SQL and Fabric write it their own way).
ast::ExprPtr postgres_function_cast(ast::ExprPtr node, DialectType target);
// Column defaults of CREATE TABLE and column definitions: quoted names become texts.
Result<ast::ExprPtr> sqlite_quoted_defaults(ast::ExprPtr node);
// DATE - DATE of PostgreSQL, DuckDB or Snowflake, a number of days, as DATEDIFF(later, earlier);
// of Oracle (`oracle`) where both are known to be whole days. Into a target whose minus takes a
// date's digits or text (`minus_of_digits`), a known date beside a value of unknown type too,
// noted. Oracle's dates of which one may hold a time of day give their days with the fraction.
ast::ExprPtr date_minus_date_to_datediff(ast::ExprPtr node, bool oracle, bool minus_of_digits, DialectType target,
                                         bool steps_keep_dates);
// DATE + n and DATE - n (a number literal of days) of the same sources as the typed addition.
ast::ExprPtr date_plus_days_to_date_add(ast::ExprPtr node, DialectType source, DialectType target);
// DATE ± INTERVAL of days or longer, and DATE_ADD or DATE_SUB of one, cast back to the DATE the
// sources that keep it one give, for targets whose sum is a TIMESTAMP.
ast::ExprPtr date_plus_interval_as_date(ast::ExprPtr node);
// Oracle's date + n and date - n (a number of days) as the typed addition of days or seconds.
ast::ExprPtr oracle_date_plus_days_to_date_add(ast::ExprPtr node, DialectType target);
// A MySQL INTERVAL's number amount as the text other dialects read, rounded as MySQL rounds it.
ast::ExprPtr mysql_interval_number_as_text(ast::ExprPtr node);
// MySQL's and ClickHouse's LENGTH, a count of bytes, as OCTET_LENGTH, which the other dialects
// read as one. ClickHouse's LENGTH of an array literal counts its elements and stays.
ast::ExprPtr byte_length_as_octet_length(ast::ExprPtr node);
// OCTET_LENGTH(x) for DuckDB, whose OCTET_LENGTH reads BLOBs alone: by x's type, of its bytes
// or of its text's (STRLEN).
ast::ExprPtr octet_length_for_duckdb(ast::ExprPtr node);
// Into MySQL: a LENGTH (or LEN) of characters as CHAR_LENGTH, and OCTET_LENGTH as MySQL's LENGTH.
ast::ExprPtr lengths_as_mysql_names(ast::ExprPtr node);
// An INTERVAL whose text names its unit ('2 hours') as MySQL writes it (INTERVAL 2 HOUR); a text
// of several units or a fraction, which one MySQL INTERVAL cannot say, is noted.
ast::ExprPtr interval_text_as_mysql_unit(ast::ExprPtr node);
// A quoted identifier, or a quoted column name without qualifier, as a string literal.
ast::ExprPtr quoted_name_to_string(ast::ExprPtr node);

}  // namespace trelvane::transpile
