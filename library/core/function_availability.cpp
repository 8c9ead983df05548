#include "core/function_availability.h"

#include <array>

#include "core/dialect_families.h"
#include "core/node_shapes.h"
#include "core/source_only_functions.h"

namespace trelvane {
namespace {

using ast::Kind;
using D = DialectType;

// A row of the table: a node of `kind` (or a call named `name`, which is how a row of kind
// Function matches alone) that the targets lack; `applies`, where given, narrows the typed
// node to the form the generator writes by that name.
struct LackedFunction {
  Kind kind;
  std::string_view name;
  DialectSet targets;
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

// A call of `N` arguments.
template <std::size_t N>
bool of_arguments(const ast::Expression& node) {
  return call_arguments(node).size() == N;
}

constexpr DialectSet kEngines{D::SQLite, D::PostgreSQL, D::MySQL};
// Integer functions outside the SQL standard that these targets have no call for.
constexpr DialectSet kNoIntegerFunctions{D::SQLite, D::MySQL, D::TSQL,  D::Fabric,
                                         D::Oracle, D::BigQuery, D::Trino, D::Athena};

// Statistics over pairs of values (correlation, covariance, the linear regressions).
constexpr DialectSet kNoPairStatistics{D::SQLite, D::MySQL, D::TSQL, D::Fabric};
// The third and fourth moments.
constexpr DialectSet kNoMoments{D::PostgreSQL, D::SQLite, D::MySQL, D::TSQL, D::Fabric, D::Oracle, D::BigQuery, D::Redshift};
constexpr DialectSet kNoHyperbolic{D::MySQL, D::TSQL, D::Fabric};
constexpr DialectSet kNoInverseHyperbolic{D::MySQL, D::TSQL, D::Fabric, D::Oracle};
constexpr DialectSet kNoBitAggregates{D::SQLite, D::TSQL, D::Fabric, D::Oracle};
constexpr DialectSet kNoCollectList{D::SQLite,   D::PostgreSQL, D::MySQL,    D::SingleStore, D::TiDB,
                                    D::TSQL,     D::Fabric,     D::Oracle,   D::Teradata,    D::Redshift,
                                    D::BigQuery, D::Snowflake,  D::ClickHouse, D::Exasol,    D::Vertica};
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
constexpr DialectSet kNoHypot{D::SQLite, D::PostgreSQL, D::MySQL, D::TSQL, D::Fabric, D::Oracle, D::BigQuery};
constexpr DialectSet kNoRint{D::SQLite, D::MySQL, D::TSQL, D::Fabric, D::Oracle, D::BigQuery, D::Trino};
constexpr DialectSet kNoVsize{D::SQLite, D::PostgreSQL, D::MySQL,     D::TSQL,  D::Fabric,     D::BigQuery,
                              D::DuckDB, D::Trino,      D::Snowflake, D::Spark, D::Databricks, D::Hive};

// Targets with none of the functions one source dialect calls by its own name.
constexpr DialectSet kNoGamma{D::SQLite, D::MySQL, D::TSQL, D::Fabric, D::Oracle, D::BigQuery};
constexpr DialectSet kNoHash{D::SQLite, D::PostgreSQL, D::MySQL, D::TSQL,   D::Fabric,   D::Oracle,
                             D::Trino,  D::Presto,     D::Athena, D::BigQuery, D::Redshift};
constexpr DialectSet kNoMaxBy{D::SQLite, D::PostgreSQL, D::MySQL, D::TSQL, D::Fabric, D::Oracle, D::Redshift, D::Teradata};
constexpr DialectSet kNoTextContains{D::MySQL,  D::SingleStore, D::TiDB,      D::TSQL,     D::Fabric,  D::Oracle,
                                     D::Trino,  D::Presto,      D::Athena,    D::BigQuery, D::Redshift, D::Hive,
                                     D::Teradata, D::Exasol,    D::Vertica,   D::ClickHouse};
constexpr DialectSet kNoFloatTests{D::SQLite, D::PostgreSQL, D::MySQL, D::TSQL, D::Fabric, D::Oracle, D::Redshift};

constexpr LackedFunction kLackedFunctions[] = {
    // Text.
    {Kind::Reverse, "REVERSE", {D::SQLite}},
    {Kind::Initcap, "INITCAP", {D::SQLite, D::MySQL, D::TSQL, D::Fabric}},
    {Kind::Lpad, "LPAD", {D::SQLite, D::TSQL, D::Fabric}},
    {Kind::Rpad, "RPAD", {D::SQLite, D::TSQL, D::Fabric}},
    {Kind::Repeat, "REPEAT", {D::Oracle, D::SQLite}},
    {Kind::Left, "LEFT", {D::Oracle}},
    {Kind::Right, "RIGHT", {D::Oracle}},
    {Kind::SplitPart, "SPLIT_PART", {D::TSQL, D::Fabric, D::Oracle, D::BigQuery, D::Hive}},
    {Kind::Translate, "TRANSLATE", {D::SQLite, D::MySQL}},
    {Kind::Overlay, "OVERLAY", {D::Oracle, D::BigQuery}},
    {Kind::Function, "MD5", {D::SQLite, D::Oracle}},
    // T-SQL's writer tests the prefix with LEFT.
    {Kind::StartsWith, "STARTS_WITH", {D::SQLite, D::MySQL, D::Oracle}},
    {Kind::EndsWith, "ENDS_WITH", {D::SQLite, D::PostgreSQL, D::MySQL, D::TSQL, D::Fabric, D::Oracle}},
    {Kind::Function, "LEVENSHTEIN", {D::MySQL, D::TSQL, D::Fabric, D::Oracle}},
    // BigQuery's EDIT_DISTANCE, which SQLite's writer leaves by this name.
    {Kind::Levenshtein, "LEVENSHTEIN", {D::SQLite, D::MySQL, D::TSQL, D::Fabric, D::Oracle}},
    // SQLite's writer gives LEVENSHTEIN this name, a function of an extension only, which
    // weighs a substitution apart.
    {Kind::Function, "EDITDIST3", {D::SQLite}},
    {Kind::Function, "QUOTENAME", kNoQuotename},
    // BigQuery's REPEAT fails on a negative count.
    {Kind::Function, "SPACE", {D::SQLite, D::Oracle, D::Trino, D::Presto, D::Athena, D::BigQuery}},
    {Kind::Function, "PATINDEX", kNoPatindex},
    {Kind::Function, "BASE64", kNoBase64},
    {Kind::Function, "VSIZE", kNoVsize},
    // MySQL's ELT and SQLite's PRINTF.
    {Kind::Function, "ELT", {D::SQLite, D::PostgreSQL, D::TSQL, D::Fabric, D::DuckDB}},
    {Kind::Function, "PRINTF", {D::PostgreSQL, D::MySQL, D::TSQL, D::Fabric}},
    // Regular expressions.
    {Kind::RegexpLike, "REGEXP_LIKE", {D::SQLite, D::Teradata}},
    {Kind::RegexpILike, "REGEXP_LIKE", {D::Teradata}},
    {Kind::RegexpLike, "REGEXP_LIKE", {D::HANA}, without_hana_form<ast::RegexpFunc>},
    {Kind::RegexpLike, "REGEXP_LIKE", {D::Redshift}, with_other_match_flags},
    // Their match takes no flags: the writer puts a case flag in the pattern.
    {Kind::RegexpLike, "a regular-expression match with flags other than the case's",
     {D::Trino, D::Presto, D::Athena, D::Dune, D::Spark, D::Databricks, D::Hive, D::Exasol}, with_other_match_flags},
    {Kind::RegexpExtract, "REGEXP_EXTRACT", {D::TSQL, D::Fabric, D::Oracle, D::Teradata, D::Vertica, D::Redshift}},
    {Kind::RegexpExtract, "REGEXP_EXTRACT", {D::HANA}, without_hana_form<ast::RegexpExtractFunc>},
    {Kind::RegexpCount, "REGEXP_COUNT", {D::SQLite, D::MySQL, D::BigQuery}},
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
    {Kind::AggregateFunction, "REGR_AVGX", kNoPairStatistics},
    {Kind::AggregateFunction, "REGR_AVGY", kNoPairStatistics},
    {Kind::AggregateFunction, "REGR_COUNT", kNoPairStatistics},
    {Kind::AggregateFunction, "REGR_INTERCEPT", kNoPairStatistics},
    {Kind::AggregateFunction, "REGR_R2", kNoPairStatistics},
    {Kind::AggregateFunction, "REGR_SLOPE", kNoPairStatistics},
    {Kind::AggregateFunction, "REGR_SXX", kNoPairStatistics},
    {Kind::AggregateFunction, "REGR_SXY", kNoPairStatistics},
    {Kind::AggregateFunction, "REGR_SYY", kNoPairStatistics},
    {Kind::AggregateFunction, "KURTOSIS", kNoMoments},
    {Kind::AggregateFunction, "SKEWNESS", kNoMoments},
    // Numbers.
    {Kind::Cbrt, "CBRT", {D::SQLite, D::MySQL, D::Oracle}},
    {Kind::Function, "COT", {D::SQLite, D::Oracle, D::Trino, D::Athena}},
    {Kind::Degrees, "DEGREES", {D::Oracle}},
    {Kind::Radians, "RADIANS", {D::Oracle}},
    {Kind::Function, "LOG2", {D::TSQL, D::Fabric, D::Oracle}},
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
    {Kind::Function, "BROUND", kEngines},
    {Kind::Function, "IEEE_DIVIDE", kEngines},
    {Kind::Function, "INTDIV", kEngines},
    {Kind::Function, "ISDATE", kEngines},
    // Calls several dialects have under these names, which these targets have none of. DuckDB's
    // own writer, run on its source side, leaves BOOL_AND and BOOL_OR as plain calls.
    {Kind::AggregateFunction, "BOOL_AND", {D::SQLite, D::MySQL}},
    {Kind::AggregateFunction, "BOOL_OR", {D::SQLite, D::MySQL}},
    {Kind::Function, "ORD", {D::SQLite, D::PostgreSQL, D::TSQL, D::Fabric}},
    {Kind::Function, "SPLIT", {D::SQLite, D::MySQL, D::PostgreSQL, D::TSQL, D::Fabric, D::Oracle}},
    {Kind::Function, "SHA256", {D::SQLite, D::MySQL, D::TSQL, D::Fabric}},
    {Kind::Function, "UNICODE", {D::PostgreSQL, D::MySQL}},
    {Kind::Function, "ASCII", {D::SQLite}},
    {Kind::Ascii, "ASCII", {D::SQLite}},
    // A test that a text holds another: MySQL's CONTAINS is of geometries, T-SQL's and
    // Oracle's of full-text indexes, Trino's and Vertica's of arrays.
    {Kind::Contains, "CONTAINS", kNoTextContains},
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
    {Kind::AggregateFunction, "APPROX_QUANTILE", only_in({D::DuckDB})},
    {Kind::AggregateFunction, "QUANTILE_CONT", {D::SQLite, D::MySQL}},
    {Kind::AggregateFunction, "QUANTILE_DISC", {D::SQLite, D::MySQL}},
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
    {Kind::AggregateFunction, "ARG_MAX", kNoMaxBy},
    {Kind::AggregateFunction, "ARG_MIN", kNoMaxBy},
    {Kind::AggregateFunction, "ARGMAX", kNoMaxBy},
    {Kind::AggregateFunction, "ARGMIN", kNoMaxBy},
    {Kind::AggregateFunction, "MAX_BY", kNoMaxBy},
    {Kind::AggregateFunction, "MIN_BY", kNoMaxBy},
    // Not-a-number and infinity tests, under each dialect's name.
    {Kind::Function, "ISNAN", kNoFloatTests},
    {Kind::Function, "IS_NAN", kNoFloatTests},
    {Kind::Function, "ISINF", kNoFloatTests},
    {Kind::Function, "IS_INF", kNoFloatTests},
    {Kind::Function, "IS_INFINITE", kNoFloatTests},
    {Kind::Function, "IS_FINITE", kNoFloatTests},
    // BigQuery's.
    {Kind::Function, "FARM_FINGERPRINT", only_in({D::BigQuery})},
    {Kind::Function, "RANGE_BUCKET", only_in({D::BigQuery})},
    // Trino's and its family's.
    {Kind::Function, "CODEPOINT", only_in(kTrinoFamily | DialectSet{D::Dune})},
    {Kind::Function, "HAMMING_DISTANCE", only_in(kTrinoFamily | DialectSet{D::Dune})},
    // Drill's writer gives LEVENSHTEIN this name too, Exasol's its EDIT_DISTANCE.
    {Kind::Function, "LEVENSHTEIN_DISTANCE", only_in(kTrinoFamily | DialectSet{D::Dune, D::Drill, D::Exasol})},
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
    {Kind::Function, "E", {D::SQLite, D::PostgreSQL, D::MySQL, D::TSQL, D::Fabric, D::Oracle, D::BigQuery}},
    {Kind::Function, "TO_HEX", {D::SQLite, D::MySQL}},
    {Kind::Normalize, "NORMALIZE", {D::SQLite, D::MySQL, D::TSQL, D::Fabric}},
};

bool matches(const ast::Expression& node, const LackedFunction& row) {
  // A typed row's condition reads its own node: a plain call of the name matches it whole.
  if (node.kind() == Kind::Function || node.kind() == Kind::AggregateFunction)
    return is_call_named(node, row.name) && (!row.applies || row.kind != Kind::Function || row.applies(node));
  return node.kind() == row.kind && (!row.applies || row.applies(node));
}

// By target, the kinds some row may match: most nodes of a statement are of none of them.
constexpr std::array<KindSet, kDialectCount> kKindsByTarget = [] {
  std::array<KindSet, kDialectCount> kinds{};
  for (const LackedFunction& row : kLackedFunctions)
    for (std::size_t d = 0; d < kDialectCount; ++d)
      if (row.targets.contains(static_cast<D>(d))) kinds[d].add(KindSet{row.kind, Kind::Function, Kind::AggregateFunction});
  for (std::size_t d = 0; d < kDialectCount; ++d)
    if (kSourceOnlyNotedTargets.contains(static_cast<D>(d))) kinds[d].add(kSourceOnlyKinds);
  return kinds;
}();

}  // namespace

std::optional<std::string_view> function_lacked_by(const ast::Expression& node, DialectType source,
                                                   DialectType target) noexcept {
  if (!kinds_lacked_by(target).contains(node.kind())) return std::nullopt;
  for (const LackedFunction& row : kLackedFunctions)
    if (row.targets.contains(target) && matches(node, row)) return row.name;
  return source_only_function_lacked_by(node, source, target);
}

const KindSet& kinds_lacked_by(DialectType target) noexcept { return kKindsByTarget[static_cast<std::size_t>(target)]; }

}  // namespace trelvane
