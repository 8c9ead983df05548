#include "core/source_only_functions.h"

#include "core/node_shapes.h"

namespace trelvane {
namespace {

using ast::Kind;
using D = DialectType;

// A call of `name` (or a node of `kind`, where the row is of another kind than Function),
// read from one of the dialects in `keep`: the dialects that have the function of that
// meaning, and the noted targets not surely without it. Every other noted target is noted.
struct SourceOnlyFunction {
  Kind kind;
  std::string_view name;
  DialectSet keep;
};

constexpr SourceOnlyFunction call(std::string_view name, DialectSet keep) { return {Kind::Function, name, keep}; }

constexpr SourceOnlyFunction kRows[] = {
    // PostgreSQL's numeric scales, quoting, match arrays and error function.
    call("SCALE", {D::PostgreSQL}),
    call("MIN_SCALE", {D::PostgreSQL}),
    call("TRIM_SCALE", {D::PostgreSQL}),
    call("ERF", {D::PostgreSQL, D::DuckDB}),
    call("QUOTE_LITERAL", {D::PostgreSQL, D::Redshift, D::DuckDB}),
    call("QUOTE_IDENT", {D::PostgreSQL, D::Redshift, D::DuckDB}),
    call("QUOTE_NULLABLE", {D::PostgreSQL, D::DuckDB}),
    call("REGEXP_MATCH", {D::PostgreSQL, D::DuckDB}),
    // PostgreSQL's TO_HEX of an integer; BigQuery's and the Trino family's take bytes.
    call("TO_HEX", {D::PostgreSQL, D::Redshift, D::DuckDB}),
    // Snowflake's text and window functions.
    call("STRTOK", {D::Snowflake}),
    call("HAVERSINE", {D::Snowflake}),
    // Snowflake's distinct values; DuckDB's writer and other targets' rewrites give the same.
    call("ARRAY_UNIQUE_AGG", {D::Snowflake, D::DuckDB}),
    call("RATIO_TO_REPORT", {D::Snowflake, D::Oracle, D::Redshift}),
    // Snowflake's 64-bit HASH; Spark's is a 32-bit Murmur3, Hive's Java's hash code.
    call("HASH", {D::Snowflake}),
    call("HASH", {D::Spark, D::Databricks}),
    call("HASH", {D::Hive}),
    // Snowflake's and the MySQL family's INSERT, which keeps the text for a start past its end.
    call("INSERT", {D::Snowflake, D::MySQL}),
    // Text tests of Snowflake, Spark and DuckDB; MySQL's CONTAINS is spatial, T-SQL's and
    // Oracle's search a full-text index, the Trino family's test an array.
    {Kind::Contains, "CONTAINS", {D::Snowflake, D::Spark, D::Databricks, D::DuckDB}},
    // Oracle's byte length, hashes, modes and number functions.
    call("LENGTHB", {D::Oracle}),
    call("STANDARD_HASH", {D::Oracle}),
    call("ORA_HASH", {D::Oracle}),
    call("STATS_MODE", {D::Oracle}),
    call("LNNVL", {D::Oracle}),
    // IEEE remainder: the dividend less the divisor times the nearest whole quotient.
    call("REMAINDER", {D::Oracle}),
    call("NANVL", {D::Oracle, D::Spark, D::Databricks}),
    // T-SQL's checksums and sound comparison (PostgreSQL's by an extension).
    call("CHECKSUM", {D::TSQL, D::Fabric}),
    call("BINARY_CHECKSUM", {D::TSQL, D::Fabric}),
    call("DIFFERENCE", {D::TSQL, D::Fabric, D::PostgreSQL}),
    call("NCHAR", {D::TSQL, D::Fabric}),
    // Spark's aggregates, shifts, number and text functions.
    // A group's first or last value as the rows come, NULL or not.
    {Kind::First, "FIRST", {D::Spark, D::Databricks, D::DuckDB}},
    {Kind::Last, "LAST", {D::Spark, D::Databricks, D::DuckDB}},
    call("PERCENTILE", {D::Spark, D::Databricks, D::Hive}),
    call("SHIFTLEFT", {D::Spark, D::Databricks, D::Hive}),
    call("SHIFTRIGHT", {D::Spark, D::Databricks, D::Hive}),
    call("SHIFTRIGHTUNSIGNED", {D::Spark, D::Databricks, D::Hive}),
    call("LOG1P", {D::Spark, D::Databricks, D::DuckDB}),
    call("EXPM1", {D::Spark, D::Databricks, D::DuckDB}),
    // The MySQL family's and Spark's text, number-base and hash functions.
    call("SUBSTRING_INDEX", {D::MySQL, D::Spark, D::Databricks, D::Hive, D::DuckDB}),
    call("FIND_IN_SET", {D::MySQL, D::Spark, D::Databricks, D::Hive}),
    call("FIELD", {D::MySQL}),
    call("STRCMP", {D::MySQL}),
    call("ORD", {D::MySQL}),
    call("BIN", {D::MySQL, D::Spark, D::Databricks, D::Hive}),
    call("OCT", {D::MySQL}),
    call("CONV", {D::MySQL, D::Spark, D::Databricks, D::Hive}),
    // SQLite has UNHEX from 3.41.
    call("UNHEX", {D::MySQL, D::Spark, D::Databricks, D::Hive, D::DuckDB, D::SQLite}),
    // A hexadecimal text of the digest; BigQuery's is bytes, the Trino family's takes bytes.
    call("SHA1", {D::MySQL, D::Spark, D::Databricks, D::Hive, D::Snowflake, D::Redshift, D::DuckDB}),
    call("CRC32", {D::MySQL, D::Spark, D::Databricks, D::Hive, D::Redshift, D::DuckDB, D::Trino, D::Presto, D::Athena}),
    // MySQL's breaks its lines every 76 characters.
    call("TO_BASE64", {D::MySQL}),
    // PostgreSQL's counts the bits of bytes or a bit string, not of an integer.
    call("BIT_COUNT", {D::MySQL, D::Spark, D::Databricks, D::BigQuery, D::DuckDB, D::Snowflake, D::TSQL, D::Fabric}),
    {Kind::JSONArrayAgg, "JSON_ARRAYAGG", {D::MySQL, D::Oracle, D::PostgreSQL, D::TSQL, D::Fabric, D::Snowflake,
                                           D::DuckDB, D::Trino, D::Presto, D::Athena, D::Redshift}},
    // SQLite's quoting, blobs, type names and glob matches.
    call("QUOTE", {D::SQLite}),
    call("ZEROBLOB", {D::SQLite}),
    // The others' TYPEOF names their own types.
    {Kind::Typeof, "TYPEOF", {D::SQLite}},
    call("GLOB", {D::SQLite}),
    {Kind::Glob, "GLOB", {D::SQLite, D::DuckDB}},
    // Lengths in bits and edit distances (PostgreSQL's by an extension, under its own name).
    call("BIT_LENGTH", {D::PostgreSQL, D::MySQL, D::Spark, D::Databricks, D::Hive, D::DuckDB, D::Snowflake, D::Redshift}),
    call("EDITDISTANCE", {D::Snowflake, D::PostgreSQL}),
    // The MySQL family's, SQLite's and Spark's HEX of a text's bytes or of an integer, in
    // capitals; PostgreSQL's and Redshift's TO_HEX takes an integer, the Trino family's bytes.
    call("HEX", {D::MySQL, D::SQLite, D::Spark, D::Databricks, D::Hive, D::DuckDB}),
    call("TO_HEX", {D::MySQL, D::SQLite, D::Spark, D::Databricks, D::Hive}),
    // A hexadecimal text of a SHA-2 digest: PostgreSQL's SHA256 takes and gives bytes.
    call("SHA2", {D::MySQL, D::Spark, D::Databricks, D::Hive, D::Snowflake, D::Redshift, D::DuckDB}),
    call("SHA256", {D::MySQL, D::Spark, D::Databricks, D::Hive, D::Snowflake, D::Redshift, D::DuckDB}),
    // PostgreSQL's, BigQuery's and the Trino family's SHA256 digests bytes into bytes.
    call("SHA256", {D::PostgreSQL, D::BigQuery, D::Trino, D::Presto, D::Athena}),
    // Spark's estimated percentile, and the value at a group's greatest or least key.
    call("PERCENTILE_APPROX", {D::Spark, D::Databricks, D::Hive, D::PostgreSQL, D::Redshift, D::Trino, D::Presto,
                               D::Athena, D::DuckDB}),
    call("MAX_BY", {D::Spark, D::Databricks, D::Hive, D::DuckDB, D::Trino, D::Presto, D::Athena, D::Snowflake,
                    D::BigQuery}),
    call("MIN_BY", {D::Spark, D::Databricks, D::Hive, D::DuckDB, D::Trino, D::Presto, D::Athena, D::Snowflake,
                    D::BigQuery}),
};

// Nodes built from these sources' calls, written by a name the targets have no function of.
struct LackedNode {
  Kind kind;
  std::string_view name;
  DialectSet targets;
};

constexpr LackedNode kLackedNodes[] = {
    // Snowflake's SKEW and Spark's SKEWNESS.
    {Kind::Skewness, "SKEWNESS", {D::PostgreSQL, D::SQLite, D::MySQL, D::TSQL, D::Fabric, D::Oracle, D::BigQuery,
                                  D::Redshift}},
    {Kind::RegexpILike, "REGEXP_LIKE", {D::SQLite}},
};

bool matches(const ast::Expression& node, const SourceOnlyFunction& row) {
  if (row.kind != Kind::Function) return node.kind() == row.kind;
  return is_call_named(node, row.name);
}

}  // namespace

std::optional<std::string_view> source_only_function_lacked_by(const ast::Expression& node, DialectType source,
                                                               DialectType target) noexcept {
  if (!kSourceOnlyNotedTargets.contains(target)) return std::nullopt;
  for (const LackedNode& row : kLackedNodes)
    if (node.kind() == row.kind && row.targets.contains(target)) return row.name;
  for (const SourceOnlyFunction& row : kRows)
    if (row.keep.contains(source) && !row.keep.contains(target) && matches(node, row)) return row.name;
  return std::nullopt;
}

}  // namespace trelvane
