// Snowflake function semantics carried to other dialects: the time of day, REPEAT counts,
// and random numbers and the generators of Snowflake's distribution functions.
#pragma once

#include <string_view>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::transpile {

// A TIMESTAMP_TZ value keeps the offset it was given, and its date parts, truncations, text
// and date or time casts read the wall clock at that offset. A target whose zoned timestamp is
// an instant alone reads them in the session's zone (PostgreSQL, DuckDB) or in UTC (BigQuery):
// each such read is noted.
void note_wall_clock_reads_of_offset_timestamps(const ast::Expression& statement);
// T-SQL's and Fabric's DATETIME2, which every zoned timestamp type maps to, holds no offset:
// a cast or column of a type `zoned` finds, whose values carry their own offsets, is noted.
bool is_zoned_timestamp(const ast::DataType& type);
void note_offsets_datetime2_drops(const ast::Expression& statement, bool (*zoned)(const ast::DataType&),
                                  std::string_view note);
// Exasol's timestamp in the session's zone reads a text in that zone: a zoned timestamp text
// that names its own offset or zone is noted.
void note_texts_of_their_own_zone(const ast::Expression& statement);

// CURRENT_TIME() as LOCALTIME (its precision kept for ClickHouse only).
ast::ExprPtr snowflake_time_to_localtime(ast::ExprPtr node, DialectType target);
// REPEAT(' ', n) as REPEAT(' ', CAST(n AS BIGINT)) for DuckDB.
ast::ExprPtr cast_repeat_count_to_bigint(ast::ExprPtr node);
// A seeded RANDOM generator argument of ZIPF, NORMAL, UNIFORM, RANDSTR as RANDOM(seed).
ast::ExprPtr seeded_rand_to_random_call(ast::ExprPtr node);
// RANDOM() as a random BIGINT over the whole range, as Snowflake's; the generator arguments
// of ZIPF, NORMAL and UNIFORM stay plain RANDOM().
ast::ExprPtr random_to_bigint_range(ast::ExprPtr node);

// A colon path (v:a.b) as the GET_PATH call it is; a cast of one, or of a GET_PATH, to a text as
// JSON_EXTRACT_PATH_TEXT, the value's own text (a JSON string's without its quotes), cast.
ast::ExprPtr colon_path_as_call(ast::ExprPtr node);
// A Snowflake path cast to a number or a truth value, for PostgreSQL: the path's text cast.
ast::ExprPtr variant_number_cast_by_text(ast::ExprPtr node);

// TABLE(GENERATOR(ROWCOUNT => n)) as GENERATE_SERIES(0, n - 1), and SEQ1 to SEQ8 as the row
// numbers from 0, which the select over the series reads from it: PostgreSQL's forms.
ast::ExprPtr generator_as_series(ast::ExprPtr node);

// CAST(-9.223372036854776E+18 + RANDOM() * (9.223372036854776e+18 - -9.223372036854776E+18) AS BIGINT)
ast::ExprPtr bigint_range_random_expression();

}  // namespace trelvane::transpile
