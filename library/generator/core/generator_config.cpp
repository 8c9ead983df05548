/*
 * Derives the settings record of each dialect from the default one by applying tables of
 * differences, quote characters and a few single choices. A dialect's record is built at the first
 * request and then shared by everyone who asks, as a constant; whoever needs another value copies
 * it first. Athena's quoting depends on the statement, so its function makes such a copy for each
 * call and changes the quotes there.
 */
#include "generator/core/generator_config.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <mutex>

#include "ast/ast_records.h"
#include "core/dialect_families.h"
#include "generator/core/text_util.h"

namespace trelvane {
namespace {

using D = DialectType;

// The enum value is the bit position, so values 0 and 3 give 1 + 8 = 9. Values must stay below 64,
// the width of the mask; a larger shift is undefined.
constexpr std::uint64_t dialect_set(std::initializer_list<D> ds) {
  std::uint64_t mask = 0;
  for (D d : ds) mask |= std::uint64_t{1} << static_cast<unsigned>(d);
  return mask;
}

// Each built-in dialect differs from the default record only in the values below; a
// switch row lists the dialects whose value is the opposite of the default.
struct SwitchRow {
  // A row holds no value, only who differs. Changing the field's default in GeneratorConfig
  // therefore turns the setting around for every dialect, listed or not.
  bool GeneratorConfig::*field;
  std::uint64_t flipped_in;
};

// Each field has a single row. A second row for the same field and dialect would flip the value
// back to its default.
constexpr SwitchRow kSwitchRows[] = {
    {&GeneratorConfig::supports_null_ordering,
     dialect_set({D::MySQL, D::SingleStore, D::TiDB, D::BigQuery, D::TSQL, D::StarRocks, D::Fabric})},
    {&GeneratorConfig::null_treatment_inside_call, dialect_set({D::BigQuery, D::DuckDB})},
    {&GeneratorConfig::fold_constant_row_counts, kNumberRowCountDialects.bits()},
    // MySQL's and Trino's interval units are singular words only: INTERVAL 2 MONTHS is an error.
    {&GeneratorConfig::interval_plural_units,
     dialect_set({D::BigQuery, D::Dremio, D::MySQL, D::TiDB, D::SingleStore, D::Trino, D::Presto, D::Athena})},
    {&GeneratorConfig::write_recursive_keyword, dialect_set({D::TSQL, D::Fabric, D::Oracle})},
    {&GeneratorConfig::sample_size_in_parentheses, dialect_set({D::MySQL, D::ClickHouse, D::Teradata, D::StarRocks})},
    {&GeneratorConfig::table_sample_before_alias, dialect_set({D::Hive, D::Spark, D::Oracle})},
    {&GeneratorConfig::multi_argument_distinct,
     dialect_set({D::PostgreSQL, D::DuckDB, D::TSQL, D::Dremio, D::DataFusion})},
    {&GeneratorConfig::write_locking_clauses, dialect_set({D::Redshift, D::TSQL, D::Fabric, D::SQLite, D::DuckDB})},
    {&GeneratorConfig::lateral_sources,
     dialect_set({D::SQLite, D::BigQuery, D::ClickHouse, D::Redshift, D::Hive, D::Exasol, D::Teradata, D::Doris, D::Druid,
                  D::Solr, D::Tableau, D::SingleStore, D::TiDB, D::DataFusion, D::Vertica, D::HANA, D::Dremio, D::Drill})},
    {&GeneratorConfig::supports_table_alias_columns, dialect_set({D::MySQL, D::BigQuery, D::SQLite, D::StarRocks})},
    {&GeneratorConfig::join_hints,
     dialect_set({D::PostgreSQL, D::BigQuery, D::Snowflake, D::DuckDB, D::Hive, D::Spark, D::DataFusion})},
    {&GeneratorConfig::write_join_marks, dialect_set({D::Redshift, D::Oracle, D::Exasol})},
    {&GeneratorConfig::spell_out_time_zone, dialect_set({D::Trino, D::Presto, D::Redshift, D::Oracle, D::Teradata})},
    {&GeneratorConfig::pivot_alias_as_identifier, dialect_set({D::BigQuery, D::Oracle})},
    {&GeneratorConfig::supports_except_intersect_all,
     dialect_set({D::BigQuery, D::Snowflake, D::TSQL, D::Fabric, D::SQLite})},
    {&GeneratorConfig::comment_property_equals,
     dialect_set({D::Hive, D::Spark, D::Databricks, D::Athena, D::Doris, D::StarRocks})},
    {&GeneratorConfig::leading_digit_identifiers,
     dialect_set({D::MySQL, D::Hive, D::Spark, D::ClickHouse, D::Databricks})},
    {&GeneratorConfig::interval_single_string,
     dialect_set({D::PostgreSQL, D::Snowflake, D::Redshift, D::Materialize, D::Vertica})},
    {&GeneratorConfig::frame_between_always, dialect_set({D::PostgreSQL})},
    {&GeneratorConfig::lowercase_frame_units, dialect_set({D::Exasol})},
    {&GeneratorConfig::add_column_keyword, dialect_set({D::TSQL, D::Oracle, D::HANA})},
    {&GeneratorConfig::copy_keyword, dialect_set({D::Snowflake})},
    {&GeneratorConfig::unnest_with_ordinality, dialect_set({D::BigQuery, D::Snowflake})},
    {&GeneratorConfig::merge_source_qualifier, dialect_set({D::Snowflake})},
    // PostgreSQL's RETURN expr is the body itself; AS RETURN would be a string body.
    {&GeneratorConfig::return_body_as,
     dialect_set({D::Spark, D::Databricks, D::MySQL, D::SingleStore, D::TiDB, D::PostgreSQL})},
    {&GeneratorConfig::parameter_default_equals, dialect_set({D::TSQL})},
    {&GeneratorConfig::computed_column_type, dialect_set({D::TSQL})},
    {&GeneratorConfig::struct_brace_literal, dialect_set({D::DuckDB})},
};

struct TextRow {
  std::string GeneratorConfig::*field;
  // A plain pointer to a literal lets the table be a compile-time constant; the string is made
  // when a row is applied.
  const char* value;
  std::uint64_t dialects;
};

// A field may have several rows, as insert_overwrite_text has for Snowflake and StarRocks. Should
// their sets overlap, the later row wins, because rows are applied in order. Dialects in no row
// keep the default text. The leading blank in the two overwrite texts is part of the value.
constexpr TextRow kTextRows[] = {
    {&GeneratorConfig::sample_seed_keyword, "REPEATABLE",
     dialect_set({D::PostgreSQL, D::DuckDB, D::Spark, D::TSQL, D::Databricks})},
    {&GeneratorConfig::table_sample_keyword, "SAMPLE", dialect_set({D::Oracle, D::ClickHouse, D::Teradata})},
    {&GeneratorConfig::json_key_value_separator, ",", dialect_set({D::BigQuery, D::Snowflake, D::DuckDB, D::SQLite})},
    {&GeneratorConfig::array_length_function, "ARRAY_SIZE", dialect_set({D::Snowflake})},
    {&GeneratorConfig::insert_overwrite_text, " OVERWRITE INTO", dialect_set({D::Snowflake})},
    {&GeneratorConfig::insert_overwrite_text, " OVERWRITE", dialect_set({D::StarRocks})},
    {&GeneratorConfig::properties_keyword, "OPTIONS", dialect_set({D::BigQuery})},
    {&GeneratorConfig::properties_keyword, "PROPERTIES", dialect_set({D::Doris, D::StarRocks})},
    {&GeneratorConfig::struct_field_separator, ": ", dialect_set({D::Hive, D::Spark, D::Databricks})},
    {&GeneratorConfig::star_except_keyword, "EXCLUDE", dialect_set({D::Snowflake, D::DuckDB})},
};

// This set and the bracket set share no dialect. Athena is in neither, because its quotes are
// chosen for each statement in athena_config_for_statement.
constexpr std::uint64_t kBacktickQuoted =
    dialect_set({D::MySQL, D::BigQuery, D::Hive, D::Spark, D::Databricks, D::Doris, D::StarRocks, D::SingleStore,
                 D::TiDB, D::Solr, D::Drill});
constexpr std::uint64_t kBracketQuoted = dialect_set({D::TSQL, D::Tableau, D::Fabric});

constexpr bool in_set(std::uint64_t mask, D d) { return (mask >> static_cast<unsigned>(d)) & 1u; }

GeneratorConfig build_config(D d) {
  GeneratorConfig c;
  if (d == D::Generic) return c;  // the generic record is the default one, without a target
  // Comes after the exit for Generic, which thus keeps the limits of the default record.
  c.complexity_guard = default_guard_options_for(d);
  if (in_set(kBacktickQuoted, d)) {
    c.identifier_quote_open = c.identifier_quote_close = c.method_quote_char = U'`';
  } else if (in_set(kBracketQuoted, d)) {
    // Brackets are the one style here whose two ends differ. The method quote is a single
    // character and takes the opening one.
    c.identifier_quote_open = c.method_quote_char = U'[';
    c.identifier_quote_close = U']';
  }
  for (const TextRow& row : kTextRows)
    if (in_set(row.dialects, d)) c.*row.field = row.value;
  // Flips relative to the value the record holds now, so this must run once on a record whose
  // switches are still at their defaults. For HANA it turns around lateral_sources and
  // add_column_keyword, among others.
  for (const SwitchRow& row : kSwitchRows)
    if (in_set(row.flipped_in, d)) c.*row.field = !(c.*row.field);
  if (d == D::BigQuery || d == D::ClickHouse || d == D::Drill || d == D::HANA)
    c.function_name_case = FunctionNameCase::AsWritten;
  else if (d == D::DataFusion)
    c.function_name_case = FunctionNameCase::Lower;
  if (d == D::TSQL) c.limit_style = LimitStyle::Top;
  if (d == D::Oracle) c.limit_style = LimitStyle::Fetch;
  if (d == D::ClickHouse) c.bare_sample = BareSample::Ratio;
  if (d == D::Teradata) c.bare_sample = BareSample::Fraction;
  c.target_dialect = d;
  return c;
}

}  // namespace

std::shared_ptr<const GeneratorConfig> default_generator_config() {
  // The language makes the first call build this once, also with several threads. It is a
  // different object from the built-in record for Generic, though the settings are equal, so
  // comparing pointers does not tell whether two callers use the same settings.
  static const std::shared_ptr<const GeneratorConfig> config = std::make_shared<const GeneratorConfig>();
  return config;
}

std::shared_ptr<const GeneratorConfig> builtin_generator_config(DialectType dialect) {
  // One flag for each dialect, so building one record does not hold up a request for another. The
  // index is not checked: the dialect's value must be below kDialectCount.
  static std::array<std::once_flag, kDialectCount> once;
  static std::array<std::shared_ptr<const GeneratorConfig>, kDialectCount> configs;
  const auto i = static_cast<std::size_t>(dialect);
  // A call that finds the record built also sees it complete, so the read below needs no lock. If
  // building throws, the flag stays unset and the next request tries again.
  std::call_once(once[i], [&] { configs[i] = std::make_shared<const GeneratorConfig>(build_config(dialect)); });
  return configs[i];
}

GeneratorConfig athena_config_for_statement(const ast::Expression& statement) {
  using ast::Kind;
  bool backtick = false;
  switch (statement.kind()) {
    // These statements get back-ticks whatever they contain.
    case Kind::DropTable: case Kind::AlterTable: case Kind::DropIndex: case Kind::AlterView:
    case Kind::AlterIndex: case Kind::CreateSchema: case Kind::DropSchema: case Kind::CreateDatabase:
    case Kind::DropDatabase: case Kind::DropFunction: case Kind::DropProcedure: case Kind::DropSequence:
    case Kind::AlterSequence: case Kind::Describe: case Kind::Show:
      backtick = true;
      break;
    case Kind::CreateTable: {
      const auto& create = statement.as<ast::CreateTable>();
      const bool external = create.table_modifier && ascii_iequals(*create.table_modifier, "EXTERNAL");
      // CREATE TABLE depends on its form: `CREATE EXTERNAL TABLE` and a table without a query get
      // back-ticks, while a plain `CREATE TABLE t AS SELECT ...` keeps the quotes of the built-in
      // record. An absent modifier counts as not external.
      backtick = external || !create.as_select;
      break;
    }
    default:
      break;
  }
  // A copy by value, since the built-in record is shared and constant. All three quote characters
  // change together, so that an opening quote is never left with a different closing one.
  GeneratorConfig config = *builtin_generator_config(DialectType::Athena);
  if (backtick) config.identifier_quote_open = config.identifier_quote_close = config.method_quote_char = U'`';
  return config;
}

}  // namespace trelvane
