#include "core/function_availability.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/dialect_families.h"
#include "core/lacked_function_names.h"
#include "core/name_slots.h"
#include "core/node_shapes.h"
#include "core/text_case.h"

namespace trelvane {
namespace {

using ast::Kind;
using D = DialectType;

// Who lacks a function: the targets, and where given the dialects a call must be read from
// for it to be that function (elsewhere the name is another function's, or a plain call).
struct Lacking {
  DialectSet targets;
  DialectSet sources{};
  constexpr Lacking(DialectSet lacked_by, DialectSet read_from = {}) : targets(lacked_by), sources(read_from) {}
  constexpr Lacking(std::initializer_list<DialectType> lacked_by) : targets(lacked_by) {}
};

// A row of the table: a node of `kind` (or a call named `name`, which is how a row of kind
// Function matches alone) that the targets lack; `applies`, where given, narrows the typed
// node to the form the generator writes by that name.
struct LackedFunction {
  Kind kind;
  std::string_view name;
  Lacking lacking;
  bool (*applies)(const ast::Expression& node) = nullptr;
};

// HANA's own forms of its regular-expression calls (LIKE_REGEXPR, SUBSTR_REGEXPR), which its
// writer keeps.
template <class Payload>
bool without_hana_form(const ast::Expression& node) { return !node.as<Payload>().options; }
// Redshift's writer gives a match as its ~ or ~* operator where the flags choose the case alone.
bool with_other_match_flags(const ast::Expression& node) {
  return !match_flags_ignore_case(node.as<ast::RegexpFunc>().flags.get());
}

// A function only `dialects` have: every other target lacks it (Generic, no engine's, lacks
// nothing).
constexpr DialectSet only_in(DialectSet dialects) { return (dialects | DialectSet{D::Generic}).others(); }

// The targets whose functions are known well enough to say which of them lack a function that
// only some dialects have under its name, so that no valid SQL is warned about.
constexpr DialectSet kWellKnownTargets{D::SQLite,    D::PostgreSQL, D::MySQL,  D::TSQL,       D::Fabric, D::Oracle,
                                       D::BigQuery,  D::Snowflake,  D::Trino,  D::Presto,     D::Athena, D::Spark,
                                       D::Databricks, D::Hive,      D::DuckDB, D::Redshift};

// A function `dialects` have under its name, read from one of them: the well-known targets
// outside them lack it, or have the name for another function.
constexpr Lacking read_from(DialectSet dialects) { return {kWellKnownTargets.without(dialects), dialects}; }

// A function of Snowflake's, read from it: ClickHouse and the other well-known targets lack it.
constexpr Lacking kSnowflakeOwn{kWellKnownTargets.without({D::Snowflake}) | DialectSet{D::ClickHouse}, {D::Snowflake}};

// TO_NUMBER, or with `safe` set, TRY_TO_NUMBER.
template <bool Safe>
bool tried_or_not(const ast::Expression& node) {
  return (node.as<ast::ToNumber>().safe != nullptr) == Safe;
}

bool without_fields(const ast::Expression& node) { return node.as<ast::Struct>().fields.empty(); }

// A struct of fields by position, which SQLite's writer gives as ROW(...) (it refuses named ones).
bool of_positional_fields(const ast::Expression& node) {
  return std::ranges::none_of(call_arguments(node), [](const ast::ExprPtr& a) { return a && a->kind() == Kind::Alias; });
}

// A call of any arguments.
bool with_arguments(const ast::Expression& node) { return !call_arguments(node).empty(); }

// A call of fewer than `Least` or more than `Most` arguments.
template <std::size_t Least, std::size_t Most>
bool of_arguments_outside(const ast::Expression& node) {
  return call_arguments(node).size() < Least || call_arguments(node).size() > Most;
}

// A call of `N` arguments.
template <std::size_t N>
bool of_arguments(const ast::Expression& node) {
  return call_arguments(node).size() == N;
}

constexpr DialectSet kEngines{D::SQLite, D::PostgreSQL, D::MySQL};
constexpr DialectSet kNoXml{D::DuckDB, D::SQLite, D::MySQL};
// The engines the tests start that hold no arrays.
constexpr DialectSet kNoArrays{D::SQLite, D::MySQL};
// Integer functions outside the SQL standard that these targets have no call for.
constexpr DialectSet kNoIntegerFunctions{D::SQLite, D::MySQL, D::TSQL,  D::Fabric,
                                         D::Oracle, D::BigQuery, D::Trino, D::Athena};

// Statistics over pairs of values (correlation, covariance, the linear regressions).
constexpr DialectSet kNoPairStatistics{D::SQLite, D::MySQL, D::TSQL, D::Fabric};
// The Trino family's linear regression is its intercept and slope alone.
constexpr DialectSet kNoRegressionParts = kNoPairStatistics | kTrinoFamily;
// The third and fourth moments.
constexpr DialectSet kNoMoments{D::PostgreSQL, D::SQLite, D::MySQL, D::TSQL, D::Fabric, D::Oracle, D::BigQuery, D::Redshift};
constexpr DialectSet kNoHyperbolic{D::MySQL, D::TSQL, D::Fabric};
constexpr DialectSet kNoInverseHyperbolic{D::MySQL, D::TSQL, D::Fabric, D::Oracle, D::Trino, D::Presto, D::Athena};
constexpr DialectSet kNoBitAggregates{D::SQLite, D::TSQL, D::Fabric, D::Oracle};
constexpr DialectSet kNoCollectList{D::SQLite,   D::PostgreSQL, D::MySQL,      D::SingleStore, D::TiDB,
                                    D::TSQL,     D::Fabric,     D::Oracle,     D::Teradata,    D::Redshift,
                                    D::BigQuery, D::Snowflake,  D::ClickHouse, D::Exasol,      D::Vertica,
                                    D::DuckDB};
constexpr DialectSet kNoMode{D::SQLite, D::MySQL,  D::SingleStore, D::TiDB,   D::TSQL,     D::Fabric, D::BigQuery,
                             D::Oracle, D::Trino,  D::Presto,      D::Athena, D::Redshift, D::Teradata, D::Hive};
// T-SQL's and Spark's text and number functions outside it.
constexpr DialectSet kNoQuotename{D::SQLite, D::PostgreSQL, D::MySQL, D::Oracle, D::BigQuery, D::Snowflake,
                                  D::DuckDB, D::Trino,      D::Spark, D::Databricks, D::Hive};
constexpr DialectSet kNoPatindex{D::SQLite, D::PostgreSQL, D::MySQL,     D::Oracle, D::BigQuery, D::DuckDB,
                                 D::Trino,  D::Snowflake,  D::Spark, D::Databricks, D::Hive};
// Snowflake's BASE64_ENCODE and the others' TO_BASE64 take bytes, or break lines.
constexpr DialectSet kNoBase64{D::SQLite,   D::PostgreSQL, D::MySQL, D::TSQL,   D::Fabric,   D::Oracle,
                               D::BigQuery, D::Trino,      D::Presto, D::Athena, D::Snowflake};
constexpr DialectSet kNoHypot{D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB, D::TSQL,  D::Fabric,
                              D::Oracle, D::BigQuery,   D::Trino, D::Presto, D::Athena};
constexpr DialectSet kNoRint{D::SQLite, D::PostgreSQL, D::MySQL,    D::DuckDB, D::TSQL,
                              D::Fabric, D::Oracle,     D::BigQuery, D::Trino};
constexpr DialectSet kNoVsize{D::SQLite, D::PostgreSQL, D::MySQL,     D::TSQL,  D::Fabric,     D::BigQuery,
                              D::DuckDB, D::Trino,      D::Snowflake, D::Spark, D::Databricks, D::Hive};

// Targets with none of the functions one source dialect calls by its own name.
constexpr DialectSet kNoGamma{D::SQLite,   D::PostgreSQL, D::MySQL, D::TSQL,   D::Fabric,
                               D::Oracle,   D::BigQuery,   D::Trino, D::Presto, D::Athena};
constexpr DialectSet kNoHash{D::SQLite, D::PostgreSQL, D::MySQL, D::TSQL,   D::Fabric,   D::Oracle,
                             D::Trino,  D::Presto,     D::Athena, D::BigQuery, D::Redshift};
constexpr DialectSet kNoMaxBy{D::SQLite, D::PostgreSQL, D::MySQL, D::TSQL, D::Fabric, D::Oracle, D::Redshift, D::Teradata};
constexpr DialectSet kNoTextContains{D::MySQL,  D::SingleStore, D::TiDB,      D::TSQL,     D::Fabric,  D::Oracle,
                                     D::Trino,  D::Presto,      D::Athena,    D::BigQuery, D::Redshift, D::Hive,
                                     D::Teradata, D::Exasol,    D::Vertica,   D::ClickHouse};
// The targets whose CONTAINS tests an array, and the sources whose CONTAINS is of another kind.
constexpr DialectSet kArrayContains = kTrinoFamily | DialectSet{D::Vertica};
constexpr DialectSet kOtherContains{D::MySQL, D::SingleStore, D::TiDB, D::TSQL, D::Fabric, D::Oracle};
constexpr DialectSet kNoFloatTests{D::SQLite, D::PostgreSQL, D::MySQL, D::TSQL, D::Fabric, D::Oracle, D::Redshift};
// DuckDB spells its own without an underscore.
constexpr DialectSet kNoUnderscoredFloatTests = kNoFloatTests | DialectSet{D::DuckDB};

// The dialects that have a function under its name, where other dialects give the name to
// another function.
// A hexadecimal text of a digest: BigQuery's SHA1 gives bytes, the Trino family's take bytes.
constexpr DialectSet kHexDigests{D::MySQL, D::Spark, D::Databricks, D::Hive, D::Snowflake, D::Redshift, D::DuckDB};
constexpr DialectSet kCrc32{D::MySQL, D::Spark, D::Databricks, D::Hive, D::Redshift, D::Trino, D::Presto, D::Athena};
// PostgreSQL's BIT_COUNT counts the bits of bytes or a bit string, not of an integer.
constexpr DialectSet kIntegerBitCount{D::MySQL,  D::Spark,     D::Databricks, D::BigQuery,
                                      D::DuckDB, D::Snowflake, D::TSQL,       D::Fabric};
constexpr DialectSet kJsonArrayAgg{D::MySQL,  D::Oracle, D::PostgreSQL, D::TSQL,   D::Fabric,  D::Snowflake,
                                   D::DuckDB, D::Trino,  D::Presto,     D::Athena, D::Redshift};
// Snowflake's, Trino's and BigQuery's object aggregates are other calls (OBJECT_AGG, map_agg)
// that leave NULL values out.
constexpr DialectSet kJsonObjectAgg{D::MySQL, D::Oracle, D::PostgreSQL, D::TSQL, D::Fabric, D::DuckDB};
constexpr DialectSet kBitLength{D::PostgreSQL, D::MySQL,  D::Spark,     D::Databricks,
                                D::Hive,       D::DuckDB, D::Snowflake, D::Redshift};
constexpr DialectSet kPercentileApprox{D::Spark, D::Databricks, D::Hive,   D::PostgreSQL, D::Redshift,
                                       D::Trino, D::Presto,     D::Athena, D::DuckDB};
constexpr DialectSet kMaxBy{D::Spark,  D::Databricks, D::Hive,      D::DuckDB,  D::Trino,
                            D::Presto, D::Athena,     D::Snowflake, D::BigQuery};

constexpr LackedFunction kLackedFunctions[] = {
    // Text.
    {Kind::Reverse, "REVERSE", {D::SQLite}},
    {Kind::Initcap, "INITCAP", {D::SQLite, D::MySQL, D::TSQL, D::Fabric, D::DuckDB}},
    {Kind::Lpad, "LPAD", {D::SQLite, D::TSQL, D::Fabric}},
    {Kind::Rpad, "RPAD", {D::SQLite, D::TSQL, D::Fabric}},
    // The Trino family's REPEAT makes an array of the value.
    {Kind::Repeat, "REPEAT", {D::Oracle, D::SQLite, D::Trino, D::Presto, D::Athena}},
    {Kind::Left, "LEFT", {D::Oracle}},
    {Kind::Right, "RIGHT", {D::Oracle}},
    {Kind::SplitPart, "SPLIT_PART", {D::TSQL, D::Fabric, D::Oracle, D::BigQuery, D::Hive, D::MySQL}},
    {Kind::Translate, "TRANSLATE", {D::SQLite, D::MySQL}},
    {Kind::Overlay, "OVERLAY", {D::Oracle, D::BigQuery, D::MySQL, D::SQLite}},
    {Kind::Function, "MD5", {D::SQLite, D::Oracle}},
    // T-SQL's writer tests the prefix with LEFT.
    {Kind::StartsWith, "STARTS_WITH", {D::SQLite, D::MySQL, D::Oracle}},
    {Kind::EndsWith, "ENDS_WITH", {D::SQLite, D::PostgreSQL, D::MySQL, D::TSQL, D::Fabric, D::Oracle}},
    // PostgreSQL's sound and edit-distance functions come with its fuzzystrmatch extension,
    // which a database has only where it was installed.
    {Kind::Function, "LEVENSHTEIN", {D::PostgreSQL, D::MySQL, D::TSQL, D::Fabric, D::Oracle}},
    // UNNEST of an array in a select list, where the target has no arrays to unnest.
    {Kind::Function, "UNNEST",
     {D::MySQL, D::SingleStore, D::TiDB, D::SQLite, D::Teradata, D::Exasol, D::Tableau, D::Solr, D::Redshift, D::TSQL,
      D::Fabric, D::Oracle}},
    // BigQuery's EDIT_DISTANCE, which SQLite's writer leaves by this name.
    {Kind::Levenshtein, "LEVENSHTEIN", {D::SQLite, D::PostgreSQL, D::MySQL, D::TSQL, D::Fabric, D::Oracle}},
    {Kind::Soundex, "SOUNDEX", {D::PostgreSQL, D::DuckDB}},
    {Kind::Function, "DIFFERENCE", {D::PostgreSQL}},
    // SQLite's writer gives LEVENSHTEIN this name, a function of an extension only, which
    // weighs a substitution apart.
    {Kind::Function, "EDITDIST3", {D::SQLite}},
    {Kind::Function, "QUOTENAME", kNoQuotename},
    // BigQuery's REPEAT fails on a negative count.
    {Kind::Function, "SPACE", {D::SQLite, D::Oracle, D::Trino, D::Presto, D::Athena, D::BigQuery, D::DuckDB, D::PostgreSQL}},
    {Kind::Function, "PATINDEX", kNoPatindex},
    {Kind::Function, "BASE64", kNoBase64},
    {Kind::Function, "VSIZE", kNoVsize},
    // MySQL's ELT and SQLite's PRINTF.
    {Kind::Function, "ELT", {D::SQLite, D::PostgreSQL, D::TSQL, D::Fabric, D::DuckDB}},
    {Kind::Function, "PRINTF", {D::PostgreSQL, D::MySQL, D::TSQL, D::Fabric}},
    // Regular expressions.
    {Kind::RegexpLike, "REGEXP_LIKE", {D::SQLite, D::Teradata}},
    {Kind::RegexpILike, "REGEXP_LIKE", {D::Teradata, D::SQLite}},
    {Kind::RegexpLike, "REGEXP_LIKE", {D::HANA}, without_hana_form<ast::RegexpFunc>},
    {Kind::RegexpLike, "REGEXP_LIKE", {D::Redshift}, with_other_match_flags},
    // Their match takes no flags: the writer puts a case flag in the pattern.
    {Kind::RegexpLike, "a regular-expression match with flags other than the case's",
     {D::Trino, D::Presto, D::Athena, D::Dune, D::Spark, D::Databricks, D::Hive, D::Exasol}, with_other_match_flags},
    {Kind::RegexpExtract, "REGEXP_EXTRACT",
     {D::TSQL, D::Fabric, D::Oracle, D::Teradata, D::Vertica, D::Redshift, D::PostgreSQL, D::MySQL}},
    {Kind::RegexpExtract, "REGEXP_EXTRACT", {D::HANA}, without_hana_form<ast::RegexpExtractFunc>},
    {Kind::RegexpCount, "REGEXP_COUNT", {D::SQLite, D::MySQL, D::BigQuery}},
    // DuckDB counts its matches in a list of them; another dialect's flags it cannot read.
    {Kind::Function, "REGEXP_COUNT", {D::DuckDB}},
    {Kind::RegexpInstr, "REGEXP_INSTR", {D::SQLite, D::Trino, D::Presto, D::Athena, D::Hive}},
    // Solr's and Tableau's SQL are not known to read SIMILAR TO, nor a regular-expression test
    // it could become.
    {Kind::SimilarTo, "SIMILAR TO", {D::SQLite, D::MySQL, D::TSQL, D::Fabric, D::Solr, D::Tableau}},
    // Aggregates.
    {Kind::Median, "MEDIAN",
     {D::PostgreSQL, D::TSQL, D::Fabric, D::MySQL, D::SQLite, D::BigQuery, D::Trino, D::Presto, D::Athena, D::Hive}},
    // No arrays there; MySQL's and SingleStore's GROUP_CONCAT in its place is a comma-joined text.
    {Kind::ArrayAgg, "ARRAY_AGG", {D::SQLite, D::MySQL, D::SingleStore, D::TiDB, D::TSQL, D::Fabric, D::Oracle}},
    // Spark's list of a group's values, NULLs left out.
    {Kind::AggregateFunction, "COLLECT_LIST", kNoCollectList},
    // The most frequent value, the least of them in the order on a tie.
    {Kind::Mode, "MODE", kNoMode},
    {Kind::StringAgg, "STRING_AGG", {D::Teradata}},
    {Kind::GroupConcat, "GROUP_CONCAT", {D::Teradata}},
    {Kind::ListAgg, "LISTAGG", {D::Teradata}},
    {Kind::LogicalAnd, "BOOL_AND", {D::Teradata}},
    {Kind::LogicalOr, "BOOL_OR", {D::Teradata}},
    {Kind::BitwiseAndAgg, "BIT_AND", kNoBitAggregates},
    {Kind::BitwiseOrAgg, "BIT_OR", kNoBitAggregates},
    {Kind::BitwiseXorAgg, "BIT_XOR", kNoBitAggregates},
    {Kind::AggregateFunction, "CORR", kNoPairStatistics},
    {Kind::AggregateFunction, "COVAR_POP", kNoPairStatistics},
    {Kind::AggregateFunction, "COVAR_SAMP", kNoPairStatistics},
    {Kind::AggregateFunction, "REGR_AVGX", kNoRegressionParts},
    {Kind::AggregateFunction, "REGR_AVGY", kNoRegressionParts},
    {Kind::AggregateFunction, "REGR_COUNT", kNoRegressionParts},
    {Kind::AggregateFunction, "REGR_INTERCEPT", kNoPairStatistics},
    {Kind::AggregateFunction, "REGR_R2", kNoRegressionParts},
    {Kind::AggregateFunction, "REGR_SLOPE", kNoPairStatistics},
    {Kind::AggregateFunction, "REGR_SXX", kNoRegressionParts},
    {Kind::AggregateFunction, "REGR_SXY", kNoRegressionParts},
    {Kind::AggregateFunction, "REGR_SYY", kNoRegressionParts},
    {Kind::AggregateFunction, "KURTOSIS", kNoMoments},
    // Spark's SKEWNESS, and the node Snowflake's SKEW is read as.
    {Kind::Skewness, "SKEWNESS", kNoMoments},
    // Numbers.
    {Kind::Cbrt, "CBRT", {D::SQLite, D::MySQL, D::Oracle}},
    {Kind::Function, "COT", {D::SQLite, D::Oracle, D::Trino, D::Athena}},
    {Kind::Degrees, "DEGREES", {D::Oracle}},
    {Kind::Radians, "RADIANS", {D::Oracle}},
    {Kind::Function, "LOG2", {D::TSQL, D::Fabric, D::Oracle, D::PostgreSQL}},
    {Kind::Function, "SINH", kNoHyperbolic},
    {Kind::Function, "COSH", kNoHyperbolic},
    {Kind::Function, "TANH", kNoHyperbolic},
    {Kind::Function, "ASINH", kNoInverseHyperbolic},
    {Kind::Function, "ACOSH", kNoInverseHyperbolic},
    {Kind::Function, "ATANH", kNoInverseHyperbolic},
    {Kind::Function, "HYPOT", kNoHypot},
    {Kind::Function, "RINT", kNoRint},
    {Kind::Function, "WIDTH_BUCKET", {D::SQLite, D::MySQL, D::TSQL, D::Fabric}},
    {Kind::Function, "FACTORIAL", kNoIntegerFunctions},
    {Kind::Function, "GCD", kNoIntegerFunctions},
    {Kind::Function, "LCM", kNoIntegerFunctions},
    {Kind::Function, "BROUND", kEngines | kTrinoFamily | DialectSet{D::DuckDB}},
    // ClickHouse's half-to-even rounding, DuckDB's ROUND_EVEN.
    {Kind::Function, "ROUNDBANKERS", read_from({D::ClickHouse, D::DuckDB})},
    {Kind::Function, "IEEE_DIVIDE", only_in({D::BigQuery})},
    // An interval of its parts: MySQL's is only the INTERVAL n unit of date arithmetic.
    {Kind::Function, "MAKE_INTERVAL",
     {D::SQLite, D::MySQL, D::TSQL, D::Fabric, D::Oracle, D::Trino, D::Presto, D::Athena, D::Hive, D::DuckDB,
      D::Redshift, D::Snowflake}},
    {Kind::Function, "MAKE_DT_INTERVAL", only_in({D::Spark, D::Databricks})},
    {Kind::Function, "MAKE_YM_INTERVAL", only_in({D::Spark, D::Databricks})},
    {Kind::Function, "INTDIV", kEngines | kTrinoFamily | DialectSet{D::DuckDB}},
    {Kind::Function, "ISDATE", kEngines | DialectSet{D::DuckDB}},
    // Calls several dialects have under these names, which these targets have none of. DuckDB's
    // own writer, run on its source side, leaves BOOL_AND and BOOL_OR as plain calls.
    {Kind::AggregateFunction, "BOOL_AND", {D::SQLite, D::MySQL}},
    {Kind::AggregateFunction, "BOOL_OR", {D::SQLite, D::MySQL}},
    {Kind::Function, "ORD", {D::SQLite, D::PostgreSQL, D::TSQL, D::Fabric, D::Trino, D::Presto, D::Athena}},
    {Kind::Function, "SPLIT", {D::SQLite, D::MySQL, D::PostgreSQL, D::TSQL, D::Fabric, D::Oracle}},
    // BigQuery's SPLIT, read as the split node.
    {Kind::Split, "SPLIT", {D::SQLite, D::MySQL, D::Oracle}},
    {Kind::Function, "SHA256", {D::SQLite, D::MySQL, D::TSQL, D::Fabric}},
    {Kind::Function, "UNICODE", {D::PostgreSQL, D::MySQL}},
    // The Trino family reads a character's code by CODEPOINT, of one character alone.
    {Kind::Function, "ASCII", {D::SQLite, D::Trino, D::Presto, D::Athena}},
    {Kind::Ascii, "ASCII", {D::SQLite, D::Trino, D::Presto, D::Athena}},
    // A test that a text holds another: MySQL's CONTAINS is of geometries, T-SQL's and
    // Oracle's of full-text indexes, Trino's and Vertica's of arrays.
    {Kind::Contains, "CONTAINS", kNoTextContains.without(kArrayContains)},
    // Where CONTAINS tests an array, a plain call of it is a rewrite's array test (the readers
    // give the text test its own node), unless read from a dialect whose CONTAINS is spatial
    // or of a full-text index.
    {Kind::Contains, "CONTAINS", Lacking{kArrayContains, DialectSet{}.others()}},
    {Kind::Function, "CONTAINS", Lacking{kArrayContains, kOtherContains}},
    // Functions of one source dialect or family alone, by the dialects that have them.
    // ClickHouse's own text, number and aggregate functions.
    {Kind::AggregateFunction, "ANYLAST", only_in({D::ClickHouse})},
    {Kind::AggregateFunction, "GROUPARRAY", only_in({D::ClickHouse})},
    {Kind::AggregateFunction, "AVGIF", only_in({D::ClickHouse})},
    {Kind::Function, "POSITIONCASEINSENSITIVE", only_in({D::ClickHouse})},
    {Kind::Function, "COUNTSUBSTRINGS", only_in({D::ClickHouse})},
    {Kind::Function, "SPLITBYCHAR", only_in({D::ClickHouse})},
    {Kind::Function, "SPLITBYSTRING", only_in({D::ClickHouse})},
    {Kind::Function, "REPLACEREGEXPONE", only_in({D::ClickHouse})},
    {Kind::Function, "INTEXP2", only_in({D::ClickHouse})},
    {Kind::Function, "INTEXP10", only_in({D::ClickHouse})},
    {Kind::Function, "TOSTRING", only_in({D::ClickHouse})},
    {Kind::AggregateFunction, "SUMIF", only_in({D::ClickHouse})},
    {Kind::CombinedParameterizedAgg, "a parametric aggregate", only_in({D::ClickHouse})},
    // uniq and uniqExact of one value are read as the estimate and COUNT(DISTINCT x); of a
    // tuple of values, not.
    {Kind::Function, "UNIQ", only_in({D::ClickHouse})},
    {Kind::Function, "UNIQEXACT", only_in({D::ClickHouse})},
    // Its LPAD pads bytes: the others' LPAD is leftPadUTF8.
    {Kind::Function, "LEFTPADUTF8", only_in({D::ClickHouse})},
    {Kind::Function, "RIGHTPADUTF8", only_in({D::ClickHouse})},
    // DuckDB's.
    {Kind::AggregateFunction, "FAVG", only_in({D::DuckDB})},
    {Kind::AggregateFunction, "FSUM", only_in({D::DuckDB})},
    {Kind::AggregateFunction, "PRODUCT", only_in({D::DuckDB})},
    {Kind::AggregateFunction, "APPROX_QUANTILE", only_in({D::Druid, D::DuckDB})},
    {Kind::AggregateFunction, "QUANTILE_CONT", {D::SQLite, D::MySQL, D::PostgreSQL}},
    {Kind::AggregateFunction, "QUANTILE_DISC", {D::SQLite, D::MySQL, D::PostgreSQL}},
    {Kind::AggregateFunction, "HISTOGRAM", only_in({D::DuckDB})},
    {Kind::AggregateFunction, "ENTROPY", only_in({D::DuckDB, D::ClickHouse})},
    {Kind::Function, "EVEN", only_in({D::DuckDB})},
    {Kind::Function, "SIGNBIT", only_in({D::DuckDB})},
    {Kind::Function, "NEXTAFTER", only_in({D::DuckDB})},
    {Kind::Function, "ROUND_EVEN", only_in({D::DuckDB})},
    {Kind::Function, "GAMMA", kNoGamma},
    {Kind::Function, "LGAMMA", kNoGamma},
    {Kind::Function, "HAMMING", only_in({D::DuckDB})},
    {Kind::Function, "JARO_WINKLER_SIMILARITY", only_in({D::DuckDB, D::Snowflake})},
    {Kind::Function, "JARO_SIMILARITY", only_in({D::DuckDB})},
    {Kind::Function, "STRIP_ACCENTS", only_in({D::DuckDB})},
    {Kind::Function, "LENGTH_GRAPHEME", only_in({D::DuckDB})},
    {Kind::Function, "HASH", kNoHash},
    {Kind::Function, "BIT_LENGTH", {D::SQLite}},
    // DuckDB's and BigQuery's count of set bits; Trino's takes the width too.
    {Kind::Function, "BIT_COUNT", {D::SQLite}},
    {Kind::Function, "BIT_COUNT", only_in(kTrinoFamily | DialectSet{D::Dune}), of_arguments<2>},
    // The value of the greatest or least key, under each dialect's name.
    {Kind::AggregateFunction, "ARG_MAX", kNoMaxBy | kTrinoFamily},
    {Kind::AggregateFunction, "ARG_MIN", kNoMaxBy | kTrinoFamily},
    {Kind::AggregateFunction, "ARGMAX", kNoMaxBy | kTrinoFamily},
    {Kind::AggregateFunction, "ARGMIN", kNoMaxBy | kTrinoFamily},
    {Kind::AggregateFunction, "MAX_BY", kNoMaxBy},
    {Kind::AggregateFunction, "MIN_BY", kNoMaxBy},
    // DuckDB's that keeps a NULL value at the greatest key, which the others' MAX_BY is.
    {Kind::AggregateFunction, "ARG_MAX_NULL", only_in({D::DuckDB})},
    {Kind::AggregateFunction, "ARG_MIN_NULL", only_in({D::DuckDB})},
    // Not-a-number and infinity tests, under each dialect's name.
    {Kind::Function, "ISNAN", kNoFloatTests},
    {Kind::Function, "IS_NAN", kNoFloatTests},
    {Kind::Function, "ISINF", kNoFloatTests},
    {Kind::Function, "IS_INF", kNoUnderscoredFloatTests},
    {Kind::Function, "IS_INFINITE", kNoUnderscoredFloatTests},
    {Kind::Function, "IS_FINITE", kNoUnderscoredFloatTests},
    // BigQuery's.
    {Kind::Function, "FARM_FINGERPRINT", only_in({D::BigQuery})},
    {Kind::Function, "RANGE_BUCKET", only_in({D::BigQuery})},
    // Trino's and its family's.
    {Kind::Function, "CODEPOINT", only_in(kTrinoFamily | DialectSet{D::Dune})},
    {Kind::Function, "HAMMING_DISTANCE", only_in(kTrinoFamily | DialectSet{D::Dune, D::Drill, D::Dremio, D::HANA})},
    // Drill's writer gives LEVENSHTEIN this name too, Exasol's its EDIT_DISTANCE.
    {Kind::Function, "LEVENSHTEIN_DISTANCE", only_in(kTrinoFamily | DialectSet{D::Dune, D::Drill, D::Dremio, D::Exasol})},
    {Kind::Function, "LUHN_CHECK", only_in(kTrinoFamily | DialectSet{D::Dune})},
    {Kind::Function, "WORD_STEM", only_in(kTrinoFamily | DialectSet{D::Dune})},
    {Kind::Function, "REGEXP_POSITION", only_in(kTrinoFamily | DialectSet{D::Dune})},
    {Kind::Function, "FROM_BASE", only_in(kTrinoFamily | DialectSet{D::Dune})},
    // With its bound of the error: the call alone is the ApproxDistinct node, which others rename.
    {Kind::Function, "APPROX_DISTINCT", {D::SQLite, D::PostgreSQL, D::MySQL, D::TSQL, D::Fabric, D::DuckDB, D::ClickHouse}},
    {Kind::Function, "TO_BASE", only_in(kTrinoFamily | DialectSet{D::Dune})},
    {Kind::Function, "TO_UTF8", only_in(kTrinoFamily | DialectSet{D::Dune})},
    {Kind::Function, "FROM_UTF8", only_in(kTrinoFamily | DialectSet{D::Dune})},
    {Kind::Function, "INFINITY", only_in(kTrinoFamily | DialectSet{D::Dune})},
    {Kind::Function, "NAN", only_in(kTrinoFamily | DialectSet{D::Dune})},
    {Kind::AggregateFunction, "GEOMETRIC_MEAN", only_in(kTrinoFamily | DialectSet{D::Dune})},
    {Kind::AggregateFunction, "CHECKSUM", only_in(kTrinoFamily | DialectSet{D::Dune, D::TSQL, D::Fabric})},
    {Kind::Function, "CHECKSUM", only_in(kTrinoFamily | DialectSet{D::Dune, D::TSQL, D::Fabric})},
    {Kind::Function, "TO_HEX", {D::SQLite, D::MySQL}},
    {Kind::Normalize, "NORMALIZE", {D::SQLite, D::MySQL, D::TSQL, D::Fabric}},
    // Redshift's own numbers (PostgreSQL has its D-named ones too), hashes, texts and JSON tests.
    {Kind::Function, "STRTOL", only_in({D::Redshift})},
    {Kind::Function, "DEXP", only_in({D::Redshift, D::PostgreSQL})},
    {Kind::Function, "DLOG1", only_in({D::Redshift, D::PostgreSQL})},
    {Kind::Function, "DLOG10", only_in({D::Redshift, D::PostgreSQL})},
    {Kind::Function, "DPOW", only_in({D::Redshift, D::PostgreSQL})},
    {Kind::Function, "FNV_HASH", only_in({D::Redshift})},
    {Kind::Function, "FUNC_SHA1", only_in({D::Redshift})},
    {Kind::Function, "OCTETINDEX", only_in({D::Redshift})},
    {Kind::Function, "DATE_PART_YEAR", only_in({D::Redshift})},
    {Kind::Function, "IS_VALID_JSON", only_in({D::Redshift})},
    {Kind::Function, "IS_VALID_JSON_ARRAY", only_in({D::Redshift})},
    {Kind::Function, "QUOTE_IDENT", {D::SQLite, D::MySQL, D::TSQL, D::Fabric, D::DuckDB}},
    {Kind::Function, "QUOTE_LITERAL", {D::SQLite, D::MySQL, D::TSQL, D::Fabric}},
    {Kind::Function, "TIMEOFDAY", {D::SQLite, D::MySQL, D::TSQL, D::Fabric, D::DuckDB}},
    {Kind::Function, "DIFFERENCE", {D::SQLite, D::MySQL}},
    {Kind::AggregateFunction, "HLL", {D::SQLite, D::PostgreSQL, D::MySQL, D::TSQL, D::Fabric}},
    {Kind::Function, "CRC32", {D::SQLite, D::PostgreSQL}},
    {Kind::Function, "SHA1", {D::SQLite, D::PostgreSQL}},
    {Kind::Function, "BPCHARCMP", {D::SQLite, D::MySQL, D::TSQL, D::Fabric, D::DuckDB}},
    {Kind::Function, "BTTEXT_PATTERN_CMP", {D::SQLite, D::MySQL, D::TSQL, D::Fabric, D::DuckDB}},
    {Kind::Function, "DATE_CMP", {D::SQLite, D::MySQL, D::TSQL, D::Fabric, D::DuckDB}},
    {Kind::Function, "SHA2", {D::SQLite, D::DuckDB}},
    // Snowflake's digests as bytes.
    {Kind::Function, "MD5_BINARY", only_in({D::Snowflake})},
    {Kind::Function, "SHA1_BINARY", only_in({D::Snowflake})},
    {Kind::Function, "SHA2_BINARY", only_in({D::Snowflake})},
    // Teradata's own texts, hashes, bits, dates and statistics.
    {Kind::Function, "CHAR2HEXINT", only_in({D::Teradata})},
    {Kind::Function, "HASHROW", only_in({D::Teradata})},
    {Kind::Function, "HASHBUCKET", only_in({D::Teradata})},
    {Kind::Function, "HASHAMP", only_in({D::Teradata})},
    {Kind::Function, "NVP", only_in({D::Teradata})},
    {Kind::Function, "NGRAM", only_in({D::Teradata})},
    {Kind::Function, "OREPLACE", only_in({D::Teradata})},
    {Kind::Function, "OTRANSLATE", only_in({D::Teradata})},
    {Kind::Function, "REGEXP_SIMILAR", only_in({D::Teradata})},
    {Kind::Function, "OADD_MONTHS", only_in({D::Teradata})},
    {Kind::Function, "TD_DAY_OF_WEEK", only_in({D::Teradata})},
    {Kind::Function, "TD_MONTH_BEGIN", only_in({D::Teradata})},
    {Kind::Function, "TD_MONTH_END", only_in({D::Teradata})},
    {Kind::Function, "COUNTSET", only_in({D::Teradata})},
    {Kind::Function, "GETBIT", only_in({D::Teradata})},
    {Kind::Function, "EDITDISTANCE", only_in({D::Teradata, D::Snowflake})},
    {Kind::Function, "STRTOK", only_in({D::Teradata, D::Snowflake})},
    {Kind::AggregateFunction, "SKEW", only_in({D::Teradata, D::Snowflake})},
    {Kind::Function, "SHIFTLEFT", only_in({D::Teradata, D::Hive, D::Spark, D::Databricks})},
    {Kind::Function, "SHIFTRIGHT", only_in({D::Teradata, D::Hive, D::Spark, D::Databricks})},
    {Kind::Function, "BITAND", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "BITOR", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "BITXOR", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "BITNOT", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    // Exasol's own hashes, tests, bits and date steps (MariaDB, read as MySQL, has SYS_GUID).
    {Kind::Function, "HASH_MD5", only_in({D::Exasol, D::HANA})},
    {Kind::Function, "HASH_SHA1", only_in({D::Exasol, D::HANA})},
    {Kind::Function, "HASH_SHA256", only_in({D::Exasol, D::HANA})},
    {Kind::Function, "HASH_SHA512", only_in({D::Exasol, D::HANA})},
    {Kind::Function, "HASH_TIGER", only_in({D::Exasol})},
    {Kind::Function, "HASHTYPE_MD5", only_in({D::Exasol})},
    {Kind::Function, "UNICODECHR", only_in({D::Exasol})},
    {Kind::Function, "COLOGNE_PHONETIC", only_in({D::Exasol})},
    {Kind::Function, "IS_NUMBER", only_in({D::Exasol})},
    {Kind::Function, "IS_DATE", only_in({D::Exasol})},
    {Kind::Function, "IS_BOOLEAN", only_in({D::Exasol, D::Snowflake})},
    {Kind::Function, "BIT_CHECK", only_in({D::Exasol})},
    {Kind::Function, "BIT_SET", only_in({D::Exasol})},
    {Kind::Function, "BIT_NOT", only_in({D::Exasol})},
    {Kind::Function, "BIT_LSHIFT", only_in({D::Exasol})},
    {Kind::Function, "BIT_RSHIFT", only_in({D::Exasol})},
    {Kind::Function, "BIT_TO_NUM", only_in({D::Exasol})},
    {Kind::Function, "POSIX_TIME", only_in({D::Exasol})},
    {Kind::Function, "FROM_POSIX_TIME", only_in({D::Exasol})},
    {Kind::AggregateFunction, "MUL", only_in({D::Exasol})},
    {Kind::Function, "ADD_WEEKS", only_in({D::Exasol})},
    {Kind::Function, "ADD_DAYS", only_in({D::Exasol, D::HANA})},
    {Kind::Function, "ADD_YEARS", only_in({D::Exasol, D::HANA})},
    {Kind::Function, "DAYS_BETWEEN", only_in({D::Exasol, D::HANA})},
    {Kind::Function, "YEARS_BETWEEN", only_in({D::Exasol, D::HANA})},
    {Kind::Function, "EDIT_DISTANCE", only_in({D::Exasol, D::Vertica, D::BigQuery})},
    {Kind::Function, "SYS_GUID", only_in({D::Oracle, D::Exasol, D::MySQL})},
    {Kind::Function, "DIV", {D::SQLite, D::MySQL, D::TSQL, D::Fabric, D::Trino, D::Presto, D::Athena, D::DuckDB}},
    // T-SQL's own calls, which reach the Trino family as written (elsewhere their rewrites note
    // what they cannot keep).
    {Kind::Function, "STUFF", Lacking{kTrinoFamily, kTsqlFamily}},
    {Kind::Function, "DATALENGTH", Lacking{kTrinoFamily, kTsqlFamily}},
    // The Trino family extracts a match by REGEXP_EXTRACT, which its writer gives, and counts
    // the bytes of VARBINARY alone.
    {Kind::Function, "REGEXP_SUBSTR", kTrinoFamily | DialectSet{D::ClickHouse}},
    {Kind::Function, "OCTET_LENGTH", kTrinoFamily},
    {Kind::Function, "DUMP", only_in({D::Oracle, D::Exasol})},
    {Kind::Function, "MID", {D::SQLite, D::PostgreSQL, D::DuckDB}},
    {Kind::Function, "INSERT", {D::SQLite, D::PostgreSQL}},
    // Vertica's own texts, numbers, dates and aggregates.
    {Kind::Function, "BITCOUNT", only_in({D::Vertica, D::HANA})},
    {Kind::Function, "INITCAPB", only_in({D::Vertica})},
    {Kind::Function, "OVERLAYB", only_in({D::Vertica})},
    {Kind::Function, "POSITIONB", only_in({D::Vertica})},
    {Kind::Function, "INSTRB", only_in({D::Vertica, D::Oracle})},
    {Kind::Function, "V6_ATON", only_in({D::Vertica})},
    {Kind::Function, "V6_NTOA", only_in({D::Vertica})},
    {Kind::Function, "RANDOMINT", only_in({D::Vertica})},
    {Kind::Function, "DISTANCE", only_in({D::Vertica})},
    {Kind::Function, "AGE_IN_MONTHS", only_in({D::Vertica})},
    {Kind::Function, "AGE_IN_YEARS", only_in({D::Vertica})},
    {Kind::Function, "JULIAN_DAY", only_in({D::Vertica})},
    {Kind::Function, "MIDNIGHT_SECONDS", only_in({D::Vertica})},
    {Kind::Function, "TIMESTAMP_ROUND", only_in({D::Vertica})},
    {Kind::Function, "YEAR_ISO", only_in({D::Vertica})},
    {Kind::Function, "WEEK_ISO", only_in({D::Vertica, D::StarRocks, D::Doris})},
    {Kind::Function, "REGEXP_ILIKE", only_in({D::Vertica})},
    {Kind::Function, "REGEXP_NOT_LIKE", only_in({D::Vertica})},
    {Kind::Function, "REGEXP_NOT_ILIKE", only_in({D::Vertica})},
    {Kind::AggregateFunction, "APPROXIMATE_MEDIAN", only_in({D::Vertica})},
    {Kind::AggregateFunction, "ARGMAX_AGG", only_in({D::Vertica})},
    {Kind::AggregateFunction, "ARGMIN_AGG", only_in({D::Vertica})},
    {Kind::AggregateFunction, "BOOL_XOR", only_in({D::Vertica})},
    {Kind::Function, "NEW_TIME", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "STATEMENT_TIMESTAMP", {D::SQLite, D::MySQL, D::DuckDB}},
    {Kind::Function, "SHA224", {D::SQLite, D::MySQL, D::DuckDB}},
    {Kind::Function, "SHA384", {D::SQLite, D::MySQL, D::DuckDB}},
    {Kind::Function, "SHA512", {D::SQLite, D::MySQL, D::DuckDB}},
    {Kind::Function, "INET_ATON", {D::SQLite, D::PostgreSQL, D::DuckDB}},
    {Kind::Function, "DAYS", only_in({D::Vertica})},
    // HANA's count of a table's rows.
    {Kind::Function, "RECORD_COUNT", only_in({D::HANA})},
    // Druid's own times, texts, bits and sketches.
    {Kind::AggregateFunction, "EARLIEST", only_in({D::Druid})},
    {Kind::AggregateFunction, "LATEST", only_in({D::Druid})},
    {Kind::AggregateFunction, "EARLIEST_BY", only_in({D::Druid})},
    {Kind::AggregateFunction, "LATEST_BY", only_in({D::Druid})},
    {Kind::AggregateFunction, "DS_HLL", only_in({D::Druid})},
    {Kind::Function, "TIME_FLOOR", only_in({D::Druid})},
    {Kind::Function, "TIME_SHIFT", only_in({D::Druid})},
    {Kind::Function, "TIME_EXTRACT", only_in({D::Druid})},
    {Kind::Function, "TIME_PARSE", only_in({D::Druid})},
    {Kind::Function, "TIMESTAMP_TO_MILLIS", only_in({D::Druid})},
    {Kind::Function, "MILLIS_TO_TIMESTAMP", only_in({D::Druid})},
    {Kind::Function, "CONTAINS_STRING", only_in({D::Druid})},
    {Kind::Function, "ICONTAINS_STRING", only_in({D::Druid})},
    {Kind::Function, "PARSE_LONG", only_in({D::Druid})},
    {Kind::Function, "STRING_FORMAT", only_in({D::Druid})},
    {Kind::Function, "LOOKUP", only_in({D::Druid})},
    {Kind::Function, "MV_LENGTH", only_in({D::Druid})},
    {Kind::Function, "HUMAN_READABLE_BINARY_BYTE_FORMAT", only_in({D::Druid})},
    {Kind::Function, "IPV4_MATCH", only_in({D::Druid})},
    {Kind::Function, "IPV4_PARSE", only_in({D::Druid})},
    {Kind::Function, "IPV4_STRINGIFY", only_in({D::Druid})},
    {Kind::Function, "BITWISE_AND", only_in({D::Druid, D::Trino, D::Presto, D::Athena, D::Dune})},
    {Kind::Function, "BITWISE_OR", only_in({D::Druid, D::Trino, D::Presto, D::Athena, D::Dune})},
    {Kind::Function, "BITWISE_XOR", only_in({D::Druid, D::Trino, D::Presto, D::Athena, D::Dune})},
    {Kind::Function, "BITWISE_NOT", only_in({D::Druid, D::Trino, D::Presto, D::Athena, D::Dune})},
    {Kind::Function, "BITWISE_SHIFT_LEFT", only_in({D::Druid})},
    {Kind::Function, "BITWISE_SHIFT_RIGHT", only_in({D::Druid})},
    {Kind::Function, "SAFE_DIVIDE", only_in({D::BigQuery, D::Druid})},
    {Kind::Function, "TEXTCAT", {D::SQLite, D::MySQL, D::DuckDB}},
    {Kind::Function, "TIME_FORMAT", {D::SQLite, D::PostgreSQL}},
    // Dremio's own texts, tests and sketches.
    {Kind::Function, "REPEATSTR", only_in({D::Dremio, D::Drill})},
    {Kind::Function, "IS_VARCHAR", only_in({D::Dremio, D::Drill})},
    {Kind::Function, "NORMALIZE_STRING", only_in({D::Dremio, D::Drill})},
    {Kind::Function, "COL_LIKE", only_in({D::Dremio, D::Drill})},
    {Kind::Function, "IMOD", only_in({D::Dremio, D::Drill})},
    {Kind::Function, "HASH64", only_in({D::Dremio, D::Drill})},
    {Kind::AggregateFunction, "NDV", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "ISNUMERIC", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "CONVERT_FROM", {D::SQLite, D::MySQL, D::DuckDB}},
    {Kind::Function, "UNBASE64", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "FROM_HEX", {D::SQLite, D::PostgreSQL, D::MySQL}},
    // Materialize's own times, texts and digests.
    {Kind::Function, "MZ_NOW", only_in({D::Materialize})},
    {Kind::Function, "MZ_VERSION", only_in({D::Materialize})},
    {Kind::Function, "CSV_EXTRACT", only_in({D::Materialize})},
    {Kind::Function, "CONSTANT_TIME_EQ", only_in({D::Materialize})},
    {Kind::Function, "TIMEZONE_OFFSET", only_in({D::Materialize})},
    {Kind::AggregateFunction, "LIST_AGG", only_in({D::Materialize})},
    {Kind::Function, "PARSE_IDENT", {D::SQLite, D::MySQL, D::DuckDB}},
    {Kind::Function, "DIGEST", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "HMAC", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "DATE_BIN", {D::SQLite, D::MySQL}},
    // RisingWave's own times and placement.
    {Kind::Function, "PROCTIME", only_in({D::RisingWave})},
    {Kind::Function, "RW_VNODE", only_in({D::RisingWave})},
    {Kind::Function, "JSONB_TYPEOF", {D::SQLite, D::MySQL, D::DuckDB}},
    // CockroachDB's own hashes, identifiers, texts and aggregates (MariaDB has CRC32C).
    {Kind::Function, "UNIQUE_ROWID", only_in({D::CockroachDB})},
    {Kind::Function, "TO_ENGLISH", only_in({D::CockroachDB})},
    {Kind::Function, "FNV32", only_in({D::CockroachDB})},
    {Kind::Function, "FNV32A", only_in({D::CockroachDB})},
    {Kind::Function, "FNV64", only_in({D::CockroachDB})},
    {Kind::Function, "FNV64A", only_in({D::CockroachDB})},
    {Kind::Function, "CRC32IEEE", only_in({D::CockroachDB, D::ClickHouse})},
    {Kind::Function, "CRC32C", only_in({D::CockroachDB, D::MySQL})},
    {Kind::Function, "EXPERIMENTAL_STRFTIME", only_in({D::CockroachDB})},
    {Kind::Function, "EXPERIMENTAL_STRPTIME", only_in({D::CockroachDB})},
    {Kind::Function, "FOLLOWER_READ_TIMESTAMP", only_in({D::CockroachDB})},
    {Kind::Function, "IFERROR", only_in({D::CockroachDB})},
    {Kind::Function, "ISERROR", only_in({D::CockroachDB})},
    {Kind::Function, "TO_UUID", only_in({D::CockroachDB})},
    {Kind::Function, "FROM_UUID", only_in({D::CockroachDB})},
    {Kind::AggregateFunction, "XOR_AGG", only_in({D::CockroachDB})},
    {Kind::AggregateFunction, "CONCAT_AGG", only_in({D::CockroachDB})},
    {Kind::AggregateFunction, "SQRDIFF", only_in({D::CockroachDB})},
    {Kind::Function, "QUOTE_NULLABLE", {D::SQLite, D::MySQL, D::TSQL, D::Fabric, D::DuckDB}},
    {Kind::Function, "NANVL", {D::SQLite, D::PostgreSQL, D::MySQL}},
    // SingleStore's own vectors, times and estimates.
    {Kind::Function, "SIGMOID", only_in({D::SingleStore})},
    {Kind::Function, "DOT_PRODUCT", only_in({D::SingleStore})},
    {Kind::Function, "EUCLIDEAN_DISTANCE", only_in({D::SingleStore})},
    {Kind::Function, "TIME_BUCKET", {D::SQLite, D::PostgreSQL, D::MySQL}},
    {Kind::Function, "ESTIMATED_QUERY_LEAF_MEMORY", only_in({D::SingleStore})},
    {Kind::Function, "JSON_EXTRACT_STRING", only_in({D::SingleStore, D::DuckDB})},
    {Kind::Function, "REGEXP_MATCH", {D::SQLite, D::MySQL, D::DuckDB}},
    {Kind::AggregateFunction, "APPROX_PERCENTILE", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "LAST_INSERT_ID", {D::SQLite, D::PostgreSQL, D::DuckDB}},
    // TiDB's own calls about its cluster and its keys.
    {Kind::Function, "TIDB_VERSION", only_in({D::TiDB})},
    {Kind::Function, "TIDB_IS_DDL_OWNER", only_in({D::TiDB})},
    {Kind::Function, "TIDB_PARSE_TSO", only_in({D::TiDB})},
    {Kind::Function, "TIDB_DECODE_KEY", only_in({D::TiDB})},
    {Kind::Function, "TIDB_ROW_CHECKSUM", only_in({D::TiDB})},
    {Kind::Function, "TIDB_BOUNDED_STALENESS", only_in({D::TiDB})},
    {Kind::Function, "TIDB_SHARD", only_in({D::TiDB})},
    {Kind::Function, "VITESS_HASH", only_in({D::TiDB})},
    {Kind::Function, "WEIGHT_STRING", {D::SQLite, D::PostgreSQL, D::DuckDB}},
    {Kind::Function, "CONV", {D::SQLite, D::PostgreSQL}},
    // Doris's and StarRocks's own texts, hashes, bits, date steps and aggregates.
    {Kind::Function, "MURMUR_HASH3_32", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "MURMUR_HASH3_64", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "MONEY_FORMAT", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "STRLEFT", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "STRRIGHT", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "APPEND_TRAILING_CHAR_IF_ABSENT", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "NULL_OR_EMPTY", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "NOT_NULL_OR_EMPTY", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "SM3", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "MD5SUM", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "ESQUERY", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "EXTRACT_URL_PARAMETER", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "MASK_FIRST_N", only_in({D::Doris, D::Hive, D::Spark, D::Databricks})},
    {Kind::Function, "UUID_NUMERIC", only_in({D::Doris})},
    {Kind::Function, "ROUND_BANKERS", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "BIT_SHIFT_LEFT", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "BIT_SHIFT_RIGHT", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "BIT_SHIFT_RIGHT_LOGICAL", only_in({D::StarRocks})},
    {Kind::Function, "BIT_TEST", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "DAYS_ADD", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "DAYS_SUB", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "DAYS_DIFF", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "MONTHS_DIFF", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "YEARS_ADD", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "YEARS_SUB", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "YEARS_DIFF", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "HOURS_ADD", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "STR2DATE", only_in({D::StarRocks, D::Doris})},
    {Kind::Function, "JODATIME_FORMAT", only_in({D::StarRocks})},
    {Kind::AggregateFunction, "GROUP_BIT_AND", only_in({D::Doris, D::StarRocks})},
    {Kind::AggregateFunction, "GROUP_BIT_OR", only_in({D::Doris, D::StarRocks})},
    {Kind::AggregateFunction, "GROUP_BIT_XOR", only_in({D::Doris, D::StarRocks})},
    {Kind::AggregateFunction, "AVG_WEIGHTED", only_in({D::Doris})},
    {Kind::AggregateFunction, "COUNT_BY_ENUM", only_in({D::Doris})},
    {Kind::AggregateFunction, "TOPN", only_in({D::Doris, D::StarRocks})},
    {Kind::AggregateFunction, "HLL_UNION_AGG", only_in({D::Doris, D::StarRocks})},
    {Kind::AggregateFunction, "MULTI_DISTINCT_COUNT", only_in({D::StarRocks, D::Doris})},
    {Kind::AggregateFunction, "MULTI_DISTINCT_SUM", only_in({D::StarRocks, D::Doris})},
    {Kind::AggregateFunction, "VARIANCE_POP", only_in({D::StarRocks, D::Doris})},
    {Kind::AggregateFunction, "VARIANCE_SAMP", only_in({D::Doris, D::StarRocks})},
    {Kind::Function, "POSITIVE", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "NEGATIVE", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "FMOD", {D::SQLite, D::PostgreSQL, D::MySQL}},
    {Kind::Function, "MASK", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "MONTHS_ADD", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "DATE_FLOOR", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "SQUARE", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "SUBSTRING_INDEX", {D::SQLite, D::PostgreSQL}},
    {Kind::AggregateFunction, "PERCENTILE", {D::SQLite, D::PostgreSQL, D::MySQL}},
    {Kind::AggregateFunction, "PERCENTILE_APPROX", {D::SQLite, D::MySQL, D::DuckDB, D::PostgreSQL}},
    // Drill's own texts, types, distances and phonetic codes.
    {Kind::Function, "NEARESTDATE", only_in({D::Drill, D::Dremio})},
    {Kind::Function, "REPEATED_COUNT", only_in({D::Drill, D::Dremio})},
    {Kind::Function, "SQLTYPEOF", only_in({D::Drill, D::Dremio})},
    {Kind::Function, "DRILLTYPEOF", only_in({D::Drill, D::Dremio})},
    {Kind::Function, "MODEOF", only_in({D::Drill, D::Dremio})},
    {Kind::Function, "BYTE_SUBSTR", only_in({D::Drill, D::Dremio})},
    {Kind::Function, "KVGEN", only_in({D::Drill, D::Dremio})},
    {Kind::Function, "COSINE_DISTANCE", only_in({D::Drill, D::Dremio})},
    {Kind::Function, "JACCARD_DISTANCE", only_in({D::Drill, D::Dremio})},
    {Kind::Function, "JARO_DISTANCE", only_in({D::Drill, D::Dremio})},
    {Kind::Function, "FUZZY_SCORE", only_in({D::Drill, D::Dremio})},
    {Kind::Function, "LONGEST_COMMON_SUBSTRING_DISTANCE", only_in({D::Drill, D::Dremio})},
    {Kind::Function, "DOUBLE_METAPHONE", only_in({D::Drill, D::Dremio})},
    {Kind::Function, "CAVERPHONE1", only_in({D::Drill, D::Dremio})},
    {Kind::Function, "NYSIIS", only_in({D::Drill, D::Dremio})},
    {Kind::Function, "LSHIFT", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "RSHIFT", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "METAPHONE", {D::SQLite, D::MySQL, D::DuckDB, D::PostgreSQL}},
    {Kind::Function, "FLATTEN", {D::SQLite, D::PostgreSQL, D::MySQL}},
    // Snowflake's table of an array's or object's elements (SEQ, KEY, PATH, INDEX, VALUE, THIS):
    // DuckDB's and Spark's FLATTEN joins nested arrays into one.
    {Kind::Function, "FLATTEN", kSnowflakeOwn},
    // Snowflake's table of n generated rows and the sequences numbering them: DuckDB's rewrite
    // reads them as its RANGE and row numbers.
    {Kind::Function, "GENERATOR", kSnowflakeOwn},
    {Kind::Function, "SEQ1", kSnowflakeOwn},
    {Kind::Function, "SEQ2", kSnowflakeOwn},
    {Kind::Function, "SEQ4", kSnowflakeOwn},
    {Kind::Function, "SEQ8", kSnowflakeOwn},
    // Nodes of other dialects' calls, written by their names where the engines have none:
    // arrays' and maps' parts, JSON's keys, types and tables, the schemas searched, a
    // hierarchy's root, Oracle's and Snowflake's numbers of a format, and days of dates read
    // by another dialect's count.
    {Kind::ArrayReverse, "ARRAY_REVERSE", {D::SQLite, D::PostgreSQL, D::MySQL}},
    {Kind::ArrayConcatAgg, "ARRAY_CONCAT_AGG", {D::SQLite, D::PostgreSQL, D::MySQL}},
    {Kind::MapContainsKey, "MAP_CONTAINS_KEY", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::MapFromEntries, "MAP_FROM_ENTRIES", {D::SQLite, D::PostgreSQL, D::MySQL}},
    {Kind::MapKeys, "MAP_KEYS", {D::SQLite, D::PostgreSQL, D::MySQL}},
    {Kind::MapValues, "MAP_VALUES", {D::SQLite, D::PostgreSQL, D::MySQL}},
    {Kind::JsonArrayLength, "JSON_ARRAY_LENGTH", {D::MySQL}},
    {Kind::JsonKeys, "JSON_KEYS", {D::SQLite, D::PostgreSQL}},
    {Kind::JsonType, "JSON_TYPE", {D::PostgreSQL}},
    {Kind::ToJson, "TO_JSON", {D::SQLite, D::MySQL}},
    {Kind::JSONArray, "JSON_ARRAY", {D::PostgreSQL}},
    {Kind::JSONTable, "JSON_TABLE", {D::SQLite, D::PostgreSQL, D::DuckDB}},
    {Kind::CurrentSchemas, "CURRENT_SCHEMAS", {D::SQLite, D::MySQL}},
    {Kind::ConnectByRoot, "CONNECT_BY_ROOT", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::ToNumber, "TO_NUMBER", {D::SQLite, D::MySQL, D::DuckDB}, tried_or_not<false>},
    {Kind::ToNumber, "TRY_TO_NUMBER", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}, tried_or_not<true>},
    {Kind::DayOfWeek, "DAYOFWEEK", {D::SQLite, D::PostgreSQL}},
    {Kind::DayOfMonth, "DAYOFMONTH", {D::SQLite, D::PostgreSQL}},
    {Kind::DayOfYear, "DAYOFYEAR", {D::SQLite, D::PostgreSQL}},
    // DuckDB's current time and date are words alone, of no precision.
    {Kind::Function, "CURRENT_TIMESTAMP", {D::DuckDB}, with_arguments},
    {Kind::Function, "CURRENT_TIME", {D::DuckDB}, with_arguments},
    {Kind::Function, "LOCALTIMESTAMP", {D::DuckDB}, with_arguments},
    {Kind::Function, "LOCALTIME", {D::DuckDB}, with_arguments},
    // BigQuery's arithmetic that gives NULL where it overflows; Spark's is TRY_ADD and its kin.
    {Kind::SafeAdd, "SAFE_ADD", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::SafeSubtract, "SAFE_SUBTRACT", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::SafeMultiply, "SAFE_MULTIPLY", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    // SQLite has UNHEX from 3.41.
    {Kind::Unhex, "UNHEX", {D::PostgreSQL}},
    {Kind::TimeToStr, "TIME_TO_STR", {D::SQLite}},
    // A struct of no fields or of fields by position, which SQLite's writer gives as ROW(...).
    {Kind::Struct, "ROW", {D::SQLite}, without_fields},
    {Kind::Function, "STRUCT", {D::SQLite}, of_positional_fields},
    // No arrays there, so none of the calls over them; PostgreSQL and DuckDB lack some.
    {Kind::ArrayContains, "ARRAY_CONTAINS", kNoArrays | DialectSet{D::PostgreSQL}},
    {Kind::ArrayPosition, "ARRAY_POSITION", kNoArrays},
    {Kind::ArrayLength, "ARRAY_LENGTH", kNoArrays},
    {Kind::ArraySize, "ARRAY_SIZE", kNoArrays | DialectSet{D::PostgreSQL, D::DuckDB}},
    {Kind::Cardinality, "CARDINALITY", kNoArrays},
    {Kind::ArrayDistinct, "ARRAY_DISTINCT", kNoArrays | DialectSet{D::PostgreSQL}},
    {Kind::ArrayExcept, "ARRAY_EXCEPT", kNoArrays | DialectSet{D::PostgreSQL}},
    {Kind::ArrayIntersect, "ARRAY_INTERSECT", kNoArrays | DialectSet{D::PostgreSQL}},
    {Kind::ArrayUnion, "ARRAY_UNION", kNoArrays | DialectSet{D::PostgreSQL, D::DuckDB}},
    {Kind::ArrayRemove, "ARRAY_REMOVE", kNoArrays},
    {Kind::ArrayAppend, "ARRAY_APPEND", kNoArrays},
    {Kind::ArrayPrepend, "ARRAY_PREPEND", kNoArrays},
    {Kind::ArraySort, "ARRAY_SORT", kNoArrays | DialectSet{D::PostgreSQL}},
    {Kind::SortArray, "SORT_ARRAY", kNoArrays | DialectSet{D::PostgreSQL, D::DuckDB}},
    {Kind::ArrayJoin, "ARRAY_JOIN", kNoArrays | DialectSet{D::PostgreSQL, D::DuckDB}},
    {Kind::ArrayToString, "ARRAY_TO_STRING", kNoArrays},
    {Kind::ArrayCompact, "ARRAY_COMPACT", kNoArrays | DialectSet{D::PostgreSQL}},
    {Kind::ElementAt, "ELEMENT_AT", kNoArrays | DialectSet{D::PostgreSQL}},
    {Kind::Explode, "EXPLODE", kNoArrays | DialectSet{D::PostgreSQL, D::DuckDB}},
    {Kind::Function, "SLICE", kNoArrays | DialectSet{D::PostgreSQL, D::DuckDB}},
    {Kind::Function, "ARRAYS_OVERLAP", kNoArrays | DialectSet{D::PostgreSQL, D::DuckDB}},
    {Kind::Function, "ARRAY_MAX", kNoArrays | DialectSet{D::PostgreSQL}},
    {Kind::Function, "ARRAY_MIN", kNoArrays | DialectSet{D::PostgreSQL}},
    {Kind::Function, "ARRAY_JOIN", kNoArrays | DialectSet{D::PostgreSQL, D::DuckDB}},
    {Kind::Function, "SHA", {D::SQLite, D::PostgreSQL, D::DuckDB}},
    {Kind::Function, "UNIX_TIMESTAMP", {D::SQLite}},
    // DataFusion's own types, tests and estimates.
    {Kind::Function, "ARROW_TYPEOF", only_in({D::DataFusion})},
    {Kind::Function, "ARROW_CAST", only_in({D::DataFusion})},
    {Kind::Function, "ISZERO", only_in({D::DataFusion})},
    {Kind::Function, "TO_TIMESTAMP_SECONDS", only_in({D::DataFusion})},
    {Kind::Function, "TO_TIMESTAMP_MILLIS", only_in({D::DataFusion})},
    {Kind::Function, "SUBSTR_INDEX", only_in({D::DataFusion})},
    {Kind::AggregateFunction, "APPROX_MEDIAN", only_in({D::DataFusion})},
    {Kind::AggregateFunction, "APPROX_PERCENTILE_CONT", only_in({D::DataFusion})},
    {Kind::AggregateFunction, "MEAN", {D::SQLite, D::PostgreSQL, D::MySQL}},
    {Kind::Function, "SIGNUM", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "FIND_IN_SET", {D::SQLite, D::PostgreSQL}},
    {Kind::Function, "TO_UNIXTIME", {D::SQLite, D::PostgreSQL, D::MySQL}},
    {Kind::AggregateFunction, "VAR", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "UUID", {D::SQLite, D::PostgreSQL}},
    // SQLite's and DuckDB's json(text), the text checked (and minified) as JSON.
    {Kind::Function, "JSON", read_from({D::SQLite, D::DuckDB})},
    {Kind::Function, "TRY", {D::SQLite, D::PostgreSQL, D::MySQL}},
    // Dune's functions of bytes and of its 256-bit integers.
    {Kind::Function, "KECCAK", only_in({D::Dune})},
    {Kind::Function, "BYTEARRAY_LENGTH", only_in({D::Dune})},
    {Kind::Function, "BYTEARRAY_LTRIM", only_in({D::Dune})},
    {Kind::Function, "BYTEARRAY_SUBSTRING", only_in({D::Dune})},
    {Kind::Function, "BYTEARRAY_TO_UINT256", only_in({D::Dune})},
    {Kind::Function, "VARBINARY_LTRIM", only_in({D::Dune})},
    {Kind::Function, "VARBINARY_TO_UINT256", only_in({D::Dune})},
    {Kind::Function, "VARBINARY_LENGTH", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    // Tableau's own texts, dates and aggregates.
    {Kind::Function, "ZN", only_in({D::Tableau})},
    {Kind::Function, "FINDNTH", only_in({D::Tableau})},
    {Kind::Function, "PROPER", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "DATEPARSE", only_in({D::Tableau})},
    {Kind::Function, "TODAY", only_in({D::Tableau, D::DuckDB})},
    {Kind::AggregateFunction, "COUNTD", only_in({D::Tableau})},
    {Kind::AggregateFunction, "ATTR", only_in({D::Tableau})},
    {Kind::Function, "FIND", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "ISNULL", {D::SQLite, D::PostgreSQL, D::DuckDB}},
    {Kind::AggregateFunction, "STDEV", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::AggregateFunction, "VARP", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    // Fabric's, as T-SQL's, checksums, identifiers, clocks and choices.
    {Kind::Function, "BINARY_CHECKSUM", {D::SQLite, D::PostgreSQL, D::MySQL}},
    {Kind::Function, "NEWID", {D::SQLite, D::MySQL}},
    {Kind::Function, "SYSDATETIME", {D::SQLite, D::MySQL, D::DuckDB}},
    {Kind::Function, "DATEDIFF_BIG", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "CHOOSE", {D::SQLite, D::PostgreSQL, D::MySQL, D::DuckDB}},
    {Kind::Function, "NCHAR", {D::SQLite, D::PostgreSQL, D::MySQL}},
    // Functions some dialects have under a name the others lack or have for another function,
    // by the dialects they are read from.
    // PostgreSQL's numeric scales, quoting, match arrays and error function.
    {Kind::Function, "SCALE", read_from({D::PostgreSQL})},
    {Kind::Function, "MIN_SCALE", read_from({D::PostgreSQL})},
    {Kind::Function, "TRIM_SCALE", read_from({D::PostgreSQL})},
    {Kind::Function, "ERF", read_from({D::PostgreSQL})},
    {Kind::Function, "ERF", {D::DuckDB}},
    {Kind::Function, "QUOTE_LITERAL", read_from({D::PostgreSQL, D::Redshift})},
    {Kind::Function, "QUOTE_IDENT", read_from({D::PostgreSQL, D::Redshift})},
    {Kind::Function, "QUOTE_NULLABLE", read_from({D::PostgreSQL})},
    {Kind::Function, "REGEXP_MATCH", read_from({D::PostgreSQL})},
    // PostgreSQL's TO_HEX of an integer; BigQuery's and the Trino family's take bytes.
    {Kind::Function, "TO_HEX", read_from({D::PostgreSQL, D::Redshift, D::DuckDB})},
    // Snowflake's text and window functions.
    {Kind::Function, "STRTOK", read_from({D::Snowflake})},
    {Kind::Function, "HAVERSINE", read_from({D::Snowflake})},
    // Snowflake's distinct values; DuckDB's writer and other targets' rewrites give the same.
    {Kind::Function, "ARRAY_UNIQUE_AGG", read_from({D::Snowflake, D::DuckDB})},
    {Kind::Function, "ARRAY_UNIQUE_AGG", {D::DuckDB}},
    {Kind::Function, "RATIO_TO_REPORT", read_from({D::Snowflake, D::Oracle, D::Redshift})},
    // Snowflake's 64-bit HASH; Spark's is a 32-bit Murmur3, Hive's Java's hash code.
    {Kind::Function, "HASH", read_from({D::Snowflake})},
    {Kind::Function, "HASH", read_from({D::Spark, D::Databricks})},
    {Kind::Function, "HASH", read_from({D::Hive})},
    // A FORMAT of a pattern and its values: the MySQL family's formats a number to places.
    {Kind::Function, "FORMAT", Lacking{{D::MySQL, D::SingleStore, D::TiDB}, {D::Trino, D::Presto, D::Athena, D::Dune, D::DuckDB}}},
    // Its FORMAT takes a number, its places and a locale.
    {Kind::Function, "FORMAT", {D::MySQL, D::SingleStore, D::TiDB}, of_arguments_outside<2, 3>},
    // Snowflake's and the MySQL family's INSERT, which keeps the text for a start past its end.
    {Kind::Function, "INSERT", read_from({D::Snowflake, D::MySQL})},
    // Text tests of Snowflake, Spark and DuckDB; MySQL's CONTAINS is spatial, T-SQL's and
    // Oracle's search a full-text index, the Trino family's test an array.
    {Kind::Contains, "CONTAINS", read_from({D::Snowflake, D::Spark, D::Databricks, D::DuckDB})},
    // Oracle's byte length, hashes, modes and number functions.
    {Kind::Function, "LENGTHB", read_from({D::Oracle})},
    {Kind::Function, "STANDARD_HASH", read_from({D::Oracle})},
    {Kind::Function, "ORA_HASH", read_from({D::Oracle})},
    {Kind::Function, "STATS_MODE", read_from({D::Oracle})},
    {Kind::Function, "LNNVL", read_from({D::Oracle})},
    // IEEE remainder: the dividend less the divisor times the nearest whole quotient.
    {Kind::Function, "REMAINDER", read_from({D::Oracle})},
    {Kind::Function, "NANVL", read_from({D::Oracle, D::Spark, D::Databricks})},
    // T-SQL's checksums and sound comparison (Redshift's too, PostgreSQL's by an extension).
    {Kind::Function, "CHECKSUM", read_from({D::TSQL, D::Fabric})},
    {Kind::Function, "BINARY_CHECKSUM", read_from({D::TSQL, D::Fabric})},
    {Kind::Function, "DIFFERENCE", read_from({D::TSQL, D::Fabric, D::PostgreSQL, D::Redshift})},
    {Kind::Function, "NCHAR", read_from({D::TSQL, D::Fabric})},
    // Spark's aggregates, shifts, number and text functions.
    // A group's first or last value as the rows come, NULL or not.
    {Kind::First, "FIRST", read_from({D::Spark, D::Databricks, D::DuckDB})},
    {Kind::Last, "LAST", read_from({D::Spark, D::Databricks, D::DuckDB})},
    {Kind::Function, "PERCENTILE", read_from({D::Spark, D::Databricks, D::Hive})},
    {Kind::Function, "SHIFTLEFT", read_from({D::Spark, D::Databricks, D::Hive})},
    {Kind::Function, "SHIFTRIGHT", read_from({D::Spark, D::Databricks, D::Hive})},
    {Kind::Function, "SHIFTRIGHTUNSIGNED", read_from({D::Spark, D::Databricks, D::Hive})},
    {Kind::Function, "LOG1P", read_from({D::Spark, D::Databricks})},
    {Kind::Function, "LOG1P", {D::DuckDB}},
    {Kind::Function, "EXPM1", read_from({D::Spark, D::Databricks})},
    {Kind::Function, "EXPM1", {D::DuckDB}},
    // The MySQL family's and Spark's text, number-base and hash functions.
    {Kind::Function, "SUBSTRING_INDEX", read_from(kHiveFamily | DialectSet{D::MySQL, D::ClickHouse})},
    {Kind::Function, "FIND_IN_SET", read_from({D::MySQL, D::Spark, D::Databricks, D::Hive})},
    {Kind::Function, "FIELD", read_from({D::MySQL})},
    {Kind::Function, "STRCMP", read_from({D::MySQL})},
    {Kind::Function, "ORD", read_from({D::MySQL})},
    {Kind::Function, "BIN", read_from({D::MySQL, D::Spark, D::Databricks, D::Hive, D::DuckDB})},
    {Kind::Function, "OCT", read_from({D::MySQL})},
    {Kind::Function, "CONV", read_from({D::MySQL, D::Spark, D::Databricks, D::Hive})},
    // Snowflake's object of keys and values: ClickHouse's map would hold values of one type only.
    {Kind::Function, "OBJECT_CONSTRUCT", kSnowflakeOwn},
    // MySQL's test of a JSON array's elements, and the SQL/JSON rows of a document.
    {Kind::MemberOf, "MEMBER OF", read_from({D::MySQL})},
    {Kind::JSONTable, "JSON_TABLE", {D::DuckDB}},
    // The SQL/XML functions, of a type DuckDB, SQLite and MySQL do not have (MySQL reads XML text
    // with ExtractValue and UpdateXML only).
    {Kind::XMLElement, "XMLELEMENT", kNoXml},
    {Kind::XMLTable, "XMLTABLE", kNoXml},
    {Kind::Function, "XMLFOREST", kNoXml},
    {Kind::Function, "XMLATTRIBUTES", kNoXml},
    {Kind::Function, "XMLCONCAT", kNoXml},
    {Kind::Function, "XMLAGG", kNoXml},
    {Kind::Function, "XMLCOMMENT", kNoXml},
    {Kind::Function, "XMLPI", kNoXml},
    {Kind::Function, "XMLROOT", kNoXml},
    {Kind::Function, "XMLSERIALIZE", kNoXml},
    {Kind::Function, "XMLEXISTS", kNoXml},
    {Kind::Function, "XPATH", kNoXml},
    {Kind::Function, "XPATH_EXISTS", kNoXml},
    {Kind::Function, "XML_IS_WELL_FORMED", kNoXml},
    // What Snowflake says of its account, session and warehouse, and its SYSTEM$ calls (a name
    // ending in $ stands for every call it begins).
    {Kind::Function, "CURRENT_ACCOUNT", kSnowflakeOwn},
    {Kind::Function, "CURRENT_ACCOUNT_NAME", kSnowflakeOwn},
    {Kind::Function, "CURRENT_AVAILABLE_ROLES", kSnowflakeOwn},
    {Kind::Function, "CURRENT_CLIENT", kSnowflakeOwn},
    {Kind::Function, "CURRENT_IP_ADDRESS", kSnowflakeOwn},
    {Kind::Function, "CURRENT_ORGANIZATION_NAME", kSnowflakeOwn},
    {Kind::Function, "CURRENT_ORGANIZATION_USER", kSnowflakeOwn},
    {Kind::Function, "CURRENT_REGION", kSnowflakeOwn},
    {Kind::Function, "CURRENT_ROLE_TYPE", kSnowflakeOwn},
    {Kind::Function, "CURRENT_SECONDARY_ROLES", kSnowflakeOwn},
    {Kind::Function, "CURRENT_SESSION", kSnowflakeOwn},
    {Kind::Function, "CURRENT_STATEMENT", kSnowflakeOwn},
    {Kind::Function, "CURRENT_TRANSACTION", kSnowflakeOwn},
    {Kind::Function, "CURRENT_WAREHOUSE", kSnowflakeOwn},
    {Kind::Function, "LAST_QUERY_ID", kSnowflakeOwn},
    {Kind::Function, "SYSTEM$", kSnowflakeOwn},
    // DuckDB's MAP_EXTRACT gives a list of the value under the key, empty without it.
    {Kind::Function, "MAP_EXTRACT", read_from({D::DuckDB})},
    // SQLite has UNHEX from 3.41.
    {Kind::Function, "UNHEX", read_from(kHiveFamily | DialectSet{D::MySQL, D::DuckDB, D::SQLite})},
    // A hexadecimal text of the digest; BigQuery's is bytes, the Trino family's takes bytes.
    {Kind::Function, "SHA1", read_from(kHexDigests)},
    {Kind::Function, "CRC32", read_from(kCrc32)},
    // MySQL's breaks its lines every 76 characters.
    {Kind::Function, "TO_BASE64", read_from({D::MySQL})},
    // PostgreSQL's counts the bits of bytes or a bit string, not of an integer.
    {Kind::Function, "BIT_COUNT", read_from(kIntegerBitCount)},
    {Kind::JSONArrayAgg, "JSON_ARRAYAGG", read_from(kJsonArrayAgg)},
    {Kind::JSONObjectAgg, "JSON_OBJECTAGG", read_from(kJsonObjectAgg)},
    // SQLite's quoting, blobs, type names and glob matches.
    {Kind::Function, "QUOTE", read_from({D::SQLite})},
    {Kind::Function, "ZEROBLOB", read_from({D::SQLite})},
    // The others' TYPEOF names their own types.
    {Kind::Typeof, "TYPEOF", read_from({D::SQLite})},
    {Kind::Typeof, "TYPEOF", {D::PostgreSQL, D::MySQL}},
    {Kind::Function, "GLOB", read_from({D::SQLite})},
    {Kind::Glob, "GLOB", read_from({D::SQLite, D::DuckDB})},
    // Lengths in bits and edit distances (PostgreSQL's by an extension, under its own name).
    {Kind::Function, "BIT_LENGTH", read_from(kBitLength)},
    {Kind::Function, "EDITDISTANCE", read_from({D::Snowflake, D::PostgreSQL})},
    // The MySQL family's, SQLite's and Spark's HEX of a text's bytes or of an integer, in
    // capitals; PostgreSQL's and Redshift's TO_HEX takes an integer, the Trino family's bytes.
    {Kind::Function, "HEX", read_from(kHiveFamily | DialectSet{D::MySQL, D::SQLite, D::DuckDB})},
    {Kind::Function, "TO_HEX", read_from({D::MySQL, D::SQLite, D::Spark, D::Databricks, D::Hive})},
    // A hexadecimal text of a SHA-2 digest: PostgreSQL's SHA256 takes and gives bytes.
    {Kind::Function, "SHA2", read_from(kHexDigests)},
    {Kind::Function, "SHA256", read_from(kHexDigests)},
    // PostgreSQL's, BigQuery's and the Trino family's SHA256 digests bytes into bytes.
    {Kind::Function, "SHA256", read_from({D::PostgreSQL, D::BigQuery, D::Trino, D::Presto, D::Athena})},
    // Spark's estimated percentile, and the value at a group's greatest or least key.
    {Kind::Function, "PERCENTILE_APPROX", read_from(kPercentileApprox)},
    {Kind::Function, "MAX_BY", read_from(kMaxBy)},
    {Kind::Function, "MIN_BY", read_from(kMaxBy)},
};

constexpr bool is_call_kind(Kind kind) { return kind == Kind::Function || kind == Kind::AggregateFunction; }
bool is_lambda(const ast::ExprPtr& argument) { return argument && argument->kind() == Kind::Lambda; }

constexpr bool names_every_call_it_begins(const LackedFunction& row) { return row.name.ends_with('$'); }

bool called_by_row_name(const ast::Expression& node, const LackedFunction& row) {
  if (!names_every_call_it_begins(row)) return is_call_named(node, row.name);
  const std::string_view name = call_name(node);
  return name.size() > row.name.size() && ascii_iequals(name.substr(0, row.name.size()), row.name);
}

bool matches(const ast::Expression& node, const LackedFunction& row) {
  if (is_call_kind(node.kind())) {
    // A typed row read from given dialects is their reader's node: a plain call of the name
    // is some other function.
    if (!is_call_kind(row.kind) && !row.lacking.sources.empty()) return false;
    // A typed row's condition reads its own node: a plain call of the name matches it whole.
    return called_by_row_name(node, row) && (!row.applies || row.kind != Kind::Function || row.applies(node));
  }
  return node.kind() == row.kind && (!row.applies || row.applies(node));
}

bool lacked(const Lacking& lacking, DialectType source, DialectType target) {
  return lacking.targets.contains(target) && (lacking.sources.empty() || lacking.sources.contains(source));
}

// By target, the kinds some row may match: most nodes of a statement are of none of them.
constexpr std::array<KindSet, kDialectCount> kKindsByTarget = [] {
  // One bit set per row and target, the calls' two kinds once per target: the table is long
  // enough for a compiler's limit of constant-evaluation steps.
  std::array<KindSet, kDialectCount> kinds{};
  for (const LackedFunction& row : kLackedFunctions)
    for (std::size_t d = 0; d < kDialectCount; ++d)
      if (row.lacking.targets.contains(static_cast<D>(d))) kinds[d].add(row.kind);
  for (std::size_t d = 0; d < kDialectCount; ++d) {
    kinds[d].add(Kind::Function);
    kinds[d].add(Kind::AggregateFunction);
  }
  return kinds;
}();

// The rows a node may match, each list in table order and linked by row: a call's are those of
// its name and those that name every call beginning so, every other node's those of its own
// kind. Built at compile time, so that a node looks through its own few rows and not the whole
// table, and no target pays for building lists when it is first asked about.
constexpr std::size_t kRowCount = std::size(kLackedFunctions);
using Row = std::uint16_t;
constexpr Row kNoRow = NameSlots<1>::kEmpty;
static_assert(kRowCount < kNoRow);

constexpr std::string_view name_of_row(Row row) { return kLackedFunctions[row].name; }

struct RowLinks {
  NameSlots<2048> names;  // the first row of each name
  std::array<Row, kRowCount> next_of_name{};  // also links the rows that name every call they begin
  Row first_prefixed = kNoRow;
  std::array<Row, ast::kKindCount> first_of_kind{};
  std::array<Row, kRowCount> next_of_kind{};
};

constexpr RowLinks kRowLinks = [] {
  RowLinks links;
  links.next_of_name.fill(kNoRow);
  links.first_of_kind.fill(kNoRow);
  links.next_of_kind.fill(kNoRow);
  std::array<Row, 2048> last_of_slot{};
  std::array<Row, ast::kKindCount> last_of_kind{};
  Row last_prefixed = kNoRow;
  for (Row row = 0; row < kRowCount; ++row) {
    const LackedFunction& r = kLackedFunctions[row];
    // A typed row read from given dialects is never a plain call's.
    if (is_call_kind(r.kind) || r.lacking.sources.empty()) {
      if (names_every_call_it_begins(r)) {
        (last_prefixed == kNoRow ? links.first_prefixed : links.next_of_name[last_prefixed]) = row;
        last_prefixed = row;
      } else {
        const std::size_t slot = links.names.add(row, name_of_row);
        if (links.names.rows[slot] != row) links.next_of_name[last_of_slot[slot]] = row;
        last_of_slot[slot] = row;
      }
    }
    if (is_call_kind(r.kind)) continue;
    const auto kind = static_cast<std::size_t>(r.kind);
    (links.first_of_kind[kind] == kNoRow ? links.first_of_kind[kind] : links.next_of_kind[last_of_kind[kind]]) = row;
    last_of_kind[kind] = row;
  }
  return links;
}();

// The first row of the lists from `a` and from `b` (each linked through `next`, in table
// order) in table order that passes `test`.
template <class Test>
const LackedFunction* first_of(Row a, const std::array<Row, kRowCount>& next, Row b, Test&& test) {
  while (a != kNoRow || b != kNoRow) {
    Row& taken = b == kNoRow || (a != kNoRow && a < b) ? a : b;
    const LackedFunction& row = kLackedFunctions[taken];
    if (test(row)) return &row;
    taken = next[taken];
  }
  return nullptr;
}

}  // namespace

std::optional<std::string_view> function_lacked_by(const ast::Expression& node, DialectType source,
                                                   DialectType target) noexcept {
  if (!kinds_lacked_by(target).contains(node.kind())) return std::nullopt;
  auto lacked_here = [&](const LackedFunction& r) { return lacked(r.lacking, source, target) && matches(node, r); };
  const LackedFunction* row =
      is_call_kind(node.kind())
          ? first_of(kRowLinks.names.find(call_name(node), name_of_row), kRowLinks.next_of_name,
                     kRowLinks.first_prefixed, lacked_here)
          : first_of(kRowLinks.first_of_kind[node.index()], kRowLinks.next_of_kind, kNoRow, lacked_here);
  if (row) return names_every_call_it_begins(*row) ? call_name(node) : row->name;
  // Then the plain calls of the names the engines lack under any arguments; a call of a lambda
  // the writer refuses where the target has none.
  if (!is_call_kind(node.kind()) || std::ranges::any_of(call_arguments(node), is_lambda)) return std::nullopt;
  return name_lacked_by(call_name(node), target);
}

const KindSet& kinds_lacked_by(DialectType target) noexcept { return kKindsByTarget[static_cast<std::size_t>(target)]; }

}  // namespace trelvane
