// Read-only questions the temporal rewrites ask of an expression: does it hold a TIME value,
// and is it an extraction of seconds, milliseconds, microseconds or the epoch.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_families.h"
#include "core/dialect_type.h"

namespace trelvane::normalization::temporal {

// TIME, or a custom type spelled time / TIME(p).
bool is_time_data_type(const ast::DataType& type);
// Through parentheses and aliases: a TIME literal, a cast to TIME, CURRENT_TIME, LOCALTIME,
// or a node whose inferred type is TIME.
bool is_time_valued(const ast::Expression* e);

// The TIMESTAMP type a text such as '2024-01-02 03:04:05.123+02' implies: precision from its
// fraction digits, the zone flag when anything follows them. None for other texts.
std::optional<ast::DataType> timestamp_text_type(std::string_view text);
// The DATE or TIMESTAMP type of a value, from its literal, its cast (TIMESTAMP without
// precision counts as 3) or its inferred type.
std::optional<ast::DataType> temporal_data_type_of(const ast::Expression& node);
// A value known to be a DATE or TIMESTAMP: by `temporal_data_type_of`, or CURRENT_TIMESTAMP.
bool is_date_or_timestamp(const ast::Expression& node);

// The scale of an epoch part: 0 for its seconds, 3, 6 and 9 for Snowflake's EPOCH_MILLISECOND,
// EPOCH_MICROSECOND and EPOCH_NANOSECOND. None for other parts.
std::optional<int> epoch_part_scale(const ast::DateTimeField& field);

enum class SubsecondPart : std::uint8_t { Second, Millisecond, Microsecond, Epoch };

std::optional<SubsecondPart> sub_second_part_from_name(std::string_view name);

struct SubsecondExtract {
  SubsecondPart part;
  ast::ExprPtr value;  // a copy of the value the part is taken from
};

// EXTRACT(part FROM x) or DATEPART/DATE_PART(part, x) of a sub-second part; the epoch only of
// a TIME value.
std::optional<SubsecondExtract> sub_second_extract(const ast::Expression& node);
bool is_sub_second_extract(const ast::Expression& node);
// EXTRACT(SECOND) is a whole number there (0 to 59), as the MySQL family's and Snowflake's are;
// their milliseconds and microseconds count otherwise.
constexpr DialectSet kWholeSecondSources{DialectType::DuckDB, DialectType::BigQuery, DialectType::Trino,
                                         DialectType::Presto, DialectType::Athena,   DialectType::Dune,
                                         DialectType::ClickHouse};
// The targets without DAYOFMONTH and DAYOFYEAR calls, which take the day from EXTRACT (Oracle's
// day of the year from TO_CHAR).
constexpr DialectSet kNoDayOfCallTargets{DialectType::PostgreSQL,  DialectType::Redshift,    DialectType::SQLite,
                                         DialectType::BigQuery,    DialectType::TSQL,        DialectType::Fabric,
                                         DialectType::CockroachDB, DialectType::Materialize, DialectType::RisingWave,
                                         DialectType::Oracle};
// DAYOFMONTH(x) or DAYOFYEAR(x) (`of_year`) for one of those targets.
ast::ExprPtr day_of_for_target(ast::ExprPtr x, bool of_year, DialectType target);
// DATEPART or DATE_PART with exactly two arguments.
bool is_datepart_call(const ast::Expression& node);

// A DAYOFWEEK call or EXTRACT(DOW) whose day numbering is known in both dialects, which differ.
bool numbers_weekdays_differently(const ast::Expression& node, DialectType source, DialectType target);
// EXTRACT(ISOWEEK FROM x).
bool is_iso_week_extract(const ast::Expression& node);
bool numbers_weekdays_differently(const ast::Function& call, DialectType source, DialectType target);

}  // namespace trelvane::normalization::temporal
