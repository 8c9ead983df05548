/*
 * Turns an expression kind and the generator's target into the function name to write, using one
 * table built at compile time. A second table gives the position of a kind's first row, and the
 * lookup walks on from there until a row fits the target or has no targets. The walk has no bounds
 * check of its own: it relies on compile-time checks of the row order, so a misplaced row stops
 * the build instead of giving a wrong name. Nothing here changes at run time, and the names
 * returned are views of string literals.
 */
#include "generator/functions/call_names.h"

#include <array>
#include <cstdint>

#include "generator/core/kind_rows.h"

namespace trelvane::gen {
namespace {

using D = DialectType;

// One row of the table. Order carries meaning: the first row of a kind that fits the target wins,
// so a dialect listed in two rows of one kind would get the earlier name.
struct CallName {
  Kind kind;
  std::string_view name;
  // Because 0 is the default, a row written with two fields is its kind's closing row, and an
  // empty set given by hand would be read the same way.
  DialectSet targets = 0;  // 0: every target the rows before it leave, and no target
};

// Includes Dune, which the set of the same name in call_rules.cpp does not, so the two are not
// interchangeable.
constexpr DialectSet kTrino = dialects({D::Trino, D::Presto, D::Athena, D::Dune});
// Hive is not in this set: rows that also want Hive or Snowflake list their dialects in full.
constexpr DialectSet kSpark = dialects({D::Spark, D::Databricks});

// Rows of one kind stand together, target rows before the row for all others.
constexpr CallName kNames[] = {
    // One argument.
    {Kind::LTrim, "LTRIM"},
    {Kind::RTrim, "RTRIM"},
    {Kind::Reverse, "REVERSE"},
    {Kind::Abs, "ABS"},
    {Kind::Ln, "LN"},
    {Kind::Exp, "EXP"},
    {Kind::Sign, "SIGN"},
    {Kind::Ascii, "ASCII"},
    {Kind::Chr, "CHR"},
    {Kind::Soundex, "SOUNDEX"},
    {Kind::Radians, "RADIANS"},
    {Kind::Degrees, "DEGREES"},
    {Kind::Sin, "SIN"},
    {Kind::Cos, "COS"},
    {Kind::Tan, "TAN"},
    {Kind::Asin, "ASIN"},
    {Kind::Acos, "ACOS"},
    {Kind::Atan, "ATAN"},
    {Kind::Year, "YEAR"},
    {Kind::Month, "MONTH"},
    {Kind::Day, "DAY"},
    {Kind::Hour, "HOUR"},
    {Kind::Minute, "MINUTE"},
    {Kind::Second, "SECOND"},
    {Kind::Quarter, "QUARTER"},
    {Kind::Epoch, "EPOCH"},
    {Kind::EpochMs, "EPOCH_MS"},
    {Kind::ArrayLength, "ARRAY_LENGTH"},
    {Kind::ArraySize, "ARRAY_SIZE"},
    {Kind::Cardinality, "CARDINALITY"},
    {Kind::ArrayReverse, "ARRAY_REVERSE"},
    {Kind::ArrayDistinct, "ARRAY_DISTINCT"},
    {Kind::Explode, "EXPLODE"},
    {Kind::ExplodeOuter, "EXPLODE_OUTER"},
    {Kind::ArrayFlatten, "FLATTEN"},
    {Kind::MapFromEntries, "MAP_FROM_ENTRIES"},
    {Kind::MapKeys, "MAP_KEYS"},
    {Kind::MapValues, "MAP_VALUES"},
    {Kind::JsonArrayLength, "JSON_ARRAY_LENGTH"},
    {Kind::JsonKeys, "JSON_KEYS"},
    {Kind::JsonType, "JSON_TYPE"},
    {Kind::ToJson, "TO_JSON"},
    {Kind::Typeof, "TYPEOF"},
    {Kind::DateStrToDate, "DATE_STR_TO_DATE"},
    {Kind::DateToDateStr, "DATE_TO_DATE_STR"},
    {Kind::Initcap, "INITCAP"},
    {Kind::DayOfWeek, "DAY_OF_WEEK", kTrino},
    {Kind::DayOfWeek, "DAYOFWEEK"},
    {Kind::DayOfMonth, "DAY_OF_MONTH", kTrino},
    {Kind::DayOfMonth, "DAYOFMONTH"},
    {Kind::DayOfYear, "DAY_OF_YEAR", kTrino},
    {Kind::DayOfYear, "DAYOFYEAR"},
    {Kind::WeekOfYear, "WEEKOFYEAR", dialects({D::MySQL, D::DuckDB, D::Hive, D::Spark, D::Databricks})},
    {Kind::WeekOfYear, "WEEK_OF_YEAR"},
    {Kind::ArrayCompact, "ARRAY_COMPACT"},
    {Kind::Upper, "UPPER"},
    {Kind::Lower, "LOWER"},
    {Kind::Length, "LEN", dialects({D::TSQL, D::Fabric})},
    {Kind::Length, "CHAR_LENGTH", dialects({D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks, D::ClickHouse})},
    {Kind::Length, "LENGTH"},
    // Two arguments.
    {Kind::NullIf, "NULLIF"},
    {Kind::IfNull, "COALESCE", dialects({D::Snowflake})},
    {Kind::IfNull, "IFNULL"},
    {Kind::Contains, "CONTAINS"},
    {Kind::Levenshtein, "LEVENSHTEIN"},
    {Kind::StartsWith, "STARTSWITH", kSpark},
    {Kind::StartsWith, "STARTS_WITH"},
    {Kind::EndsWith, "endsWith", dialects({D::ClickHouse})},
    {Kind::EndsWith, "ENDSWITH", dialects({D::Snowflake, D::Spark, D::Databricks})},
    {Kind::EndsWith, "ENDS_WITH"},
    // T-SQL has no ATAN2.
    {Kind::Atan2, "ATN2", dialects({D::TSQL, D::Fabric})},
    {Kind::Atan2, "ATAN2"},
    {Kind::AddMonths, "ADD_MONTHS"},
    {Kind::MonthsBetween, "MONTHS_BETWEEN"},
    {Kind::NextDay, "NEXT_DAY"},
    {Kind::ArrayContains, "ARRAY_CONTAINS"},
    {Kind::ArrayPosition, "ARRAY_POSITION"},
    {Kind::ArrayAppend, "ARRAY_APPEND"},
    {Kind::ArrayPrepend, "ARRAY_PREPEND"},
    {Kind::ArrayUnion, "ARRAY_UNION"},
    {Kind::ArrayExcept, "ARRAY_EXCEPT"},
    {Kind::ArrayRemove, "ARRAY_REMOVE"},
    {Kind::MapFromArrays, "MAP_FROM_ARRAYS"},
    {Kind::MapContainsKey, "MAP_CONTAINS_KEY"},
    {Kind::ElementAt, "ELEMENT_AT"},
    {Kind::JsonMergePatch, "JSON_MERGE_PATCH"},
    // Argument lists.
    {Kind::Greatest, "GREATEST"},
    {Kind::Least, "LEAST"},
    {Kind::ArrayConcat, "ARRAY_CONCAT"},
    {Kind::MapConcat, "MAP_CONCAT"},
    {Kind::JsonArray, "JSON_ARRAY"},
    {Kind::ArrayZip, "ARRAYS_ZIP"},
    {Kind::Coalesce, "COALESCE"},
    {Kind::ArrayIntersect, "ARRAY_INTERSECT"},
    // Aggregates.
    {Kind::Sum, "SUM"},
    {Kind::Avg, "AVG"},
    {Kind::Min, "MIN"},
    {Kind::Max, "MAX"},
    {Kind::CountIf, "COUNT_IF"},
    {Kind::Stddev, "STDDEV"},
    {Kind::StddevPop, "STDDEV_POP"},
    {Kind::StddevSamp, "STDDEV", dialects({D::Snowflake})},
    {Kind::StddevSamp, "STDDEV_SAMP"},
    {Kind::Variance, "VARIANCE"},
    {Kind::VarPop, "VARIANCE_POP", dialects({D::Snowflake})},
    {Kind::VarPop, "VAR_POP"},
    {Kind::VarSamp, "VAR_SAMP"},
    {Kind::Median, "MEDIAN"},
    {Kind::Mode, "MODE"},
    {Kind::AnyValue, "ANY_VALUE"},
    {Kind::ArrayConcatAgg, "ARRAY_CONCAT_AGG"},
    {Kind::Skewness, "SKEW", dialects({D::Snowflake})},
    {Kind::Skewness, "SKEWNESS"},
    {Kind::ApproxDistinct, "APPROX_COUNT_DISTINCT", dialects({D::BigQuery, D::Hive, D::Spark, D::Databricks})},
    {Kind::ApproxDistinct, "APPROX_DISTINCT"},
    {Kind::ApproxCountDistinct, "APPROX_DISTINCT", kTrino},
    {Kind::ApproxCountDistinct, "APPROX_COUNT_DISTINCT"},
    {Kind::LogicalAnd, "MIN", dialects({D::MySQL, D::SQLite, D::Oracle})},
    {Kind::LogicalAnd, "BOOLAND_AGG", dialects({D::Snowflake})},
    {Kind::LogicalAnd, "BOOL_AND"},
    {Kind::LogicalOr, "MAX", dialects({D::MySQL, D::SQLite, D::Oracle})},
    {Kind::LogicalOr, "BOOLOR_AGG", dialects({D::Snowflake})},
    {Kind::LogicalOr, "BOOL_OR"},
    {Kind::ArrayAgg, "ARRAY_AGG"},
    // BIT_AND is no function in Trino's family.
    {Kind::BitwiseAndAgg, "BITWISE_AND_AGG", kTrino},
    {Kind::BitwiseAndAgg, "BIT_AND"},
    {Kind::BitwiseOrAgg, "BITWISE_OR_AGG", kTrino},
    {Kind::BitwiseOrAgg, "BIT_OR"},
    {Kind::BitwiseXorAgg, "BITWISE_XOR_AGG", kTrino},
    {Kind::BitwiseXorAgg, "BIT_XOR"},
};

// Computed from the table itself, so adding or moving rows needs no index to be updated by hand.
constexpr auto kFirstRow = first_rows_by_kind(kNames);

// Checks both directions at once. A kind whose last row has targets would let the lookup run into
// the next kind's rows, or past the table at its end; a row without targets before the last would
// stop the lookup early and hide the rows after it.
constexpr bool each_kind_ends_with_a_row_for_all_others() {
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    // The size test comes first so that the final row never reads the one after it.
    const bool last = i + 1 == std::size(kNames) || kNames[i + 1].kind != kNames[i].kind;
    if (last != (kNames[i].targets == 0)) return false;
  }
  return true;
}
// Both conditions are needed: a kind split into two groups, each closed by a row without targets,
// passes the second check, yet a lookup from its first row would never reach the later group.
static_assert(rows_of_a_kind_stand_together(kNames, kFirstRow) && each_kind_ends_with_a_row_for_all_others());

}  // namespace

// For EndsWith with Spark as target, the ClickHouse row is passed over and the next gives
// ENDSWITH; with DuckDB both are passed over and the closing row gives ENDS_WITH.
std::string_view call_name(const Generator& g, Kind kind) noexcept {
  // The kind's numeric value is the index, unchecked, so the index table must have a slot for it.
  std::size_t i = kFirstRow[static_cast<std::size_t>(kind)];
  // Must come before the loop, since this marker is not a row position. No row has an empty name,
  // so callers can take an empty result to mean that the kind has no row.
  if (i == kNoKindRow) return {};
  // Ends at the closing row at the latest, without testing that row against the target.
  for (; kNames[i].targets != 0; ++i)
    if (g.target_in(kNames[i].targets)) break;
  // Right for both ways out of the loop: i stands on the row that fitted or on the closing one.
  return kNames[i].name;
}

}  // namespace trelvane::gen
