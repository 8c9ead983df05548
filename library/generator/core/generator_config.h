// The settings of one generation. One record per built-in dialect, built once on first use
// and shared read-only; a call that needs other values (pretty output, its own limits or
// unsupported level) works on a private copy.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/dialect_type.h"
#include "core/guard.h"

namespace trelvane {

namespace ast {
class Expression;
}

// How a construct the target cannot express is handled.
enum class UnsupportedLevel : std::uint8_t {
  Ignore = 0,     // recorded and commented; generation succeeds
  Warn = 1,       // the same inside the generator (the default)
  Raise = 2,      // recorded and commented; generation then fails listing the messages
  Immediate = 3,  // the first report fails generation
};

// Case of generated function names.
enum class FunctionNameCase : std::uint8_t { Upper = 0, Lower = 1, AsWritten = 2 };

// How row limits are written. T-SQL and Fabric forms are chosen by dialect, not by this value.
enum class LimitStyle : std::uint8_t { Limit = 0, Top = 1, Fetch = 2 };

// How a target whose SAMPLE takes one bare number (no method, unit or seed) reads it.
enum class BareSample : std::uint8_t {
  None = 0,      // the target's sample names its method and unit
  Ratio = 1,     // ClickHouse: up to 1 a ratio (1 the whole table), above it at least so many rows
  Fraction = 2,  // Teradata: a decimal is a fraction, an integer exactly so many rows
};

struct GeneratorConfig {
  ComplexityGuardOptions complexity_guard = default_guard_options();

  char32_t identifier_quote_open = U'"';
  char32_t identifier_quote_close = U'"';
  // Quote written on both sides of a quoted method name in method-call syntax.
  char32_t method_quote_char = U'"';

  std::string indent_text = "  ";
  std::string sample_seed_keyword = "SEED";
  std::string table_sample_keyword = "TABLESAMPLE";
  std::string alter_column_type_text = "SET DATA TYPE";
  std::string json_key_value_separator = ":";
  std::string array_length_function = "ARRAY_LENGTH";
  std::string insert_overwrite_text = " OVERWRITE TABLE";
  std::string properties_keyword = "WITH";
  std::string struct_field_separator = " ";
  // Keyword of a star's column exclusion list: SELECT * EXCEPT (a) / SELECT * EXCLUDE (a).
  std::string star_except_keyword = "EXCEPT";

  std::uint32_t max_text_width = 80;
  std::uint32_t max_unsupported = 3;

  bool pretty = false;
  bool uppercase_keywords = true;
  bool lowercase_unquoted_identifiers = false;
  bool quote_all_identifiers = false;
  bool supports_null_ordering = true;
  bool null_treatment_inside_call = false;
  bool fold_constant_row_counts = false;
  bool interval_plural_units = true;
  bool write_recursive_keyword = true;
  bool sample_size_in_parentheses = true;
  bool table_sample_before_alias = false;
  bool multi_argument_distinct = true;
  bool write_locking_clauses = true;
  // Subqueries and joins that read the columns of the sources before them (LATERAL, APPLY).
  bool lateral_sources = true;
  bool supports_table_alias_columns = true;
  bool join_hints = true;
  bool write_join_marks = false;
  bool spell_out_time_zone = false;
  bool pivot_alias_as_identifier = true;
  bool supports_except_intersect_all = true;
  bool comment_property_equals = true;
  // An unquoted name starting with a digit may stay unquoted.
  bool leading_digit_identifiers = false;
  // An interval with a string value and a unit is written INTERVAL '<value> <UNIT>'.
  bool interval_single_string = false;
  // A frame with only a start bound is written BETWEEN <start> AND CURRENT ROW.
  bool frame_between_always = false;
  // Frame units and bounds are written in lower case whatever the keyword case.
  bool lowercase_frame_units = false;
  bool add_column_keyword = true;
  bool copy_keyword = true;
  bool unnest_with_ordinality = true;
  bool merge_source_qualifier = true;
  bool return_body_as = true;
  bool parameter_default_equals = false;
  bool computed_column_type = true;
  // Struct constructors as {'name': value}.
  bool struct_brace_literal = false;
  // x NOT IN (...) is written infix even without a target dialect.
  bool negated_in_infix = false;
  // ClickHouse quantified comparisons are written natively instead of the generator's form.
  bool quantified_comparison_native = false;

  FunctionNameCase function_name_case = FunctionNameCase::Upper;
  LimitStyle limit_style = LimitStyle::Limit;
  BareSample bare_sample = BareSample::None;
  UnsupportedLevel unsupported_level = UnsupportedLevel::Warn;
  std::optional<DialectType> target_dialect;
  std::optional<DialectType> source_dialect;

  bool operator==(const GeneratorConfig&) const = default;
};

// The settings of the default generator: generic forms, no target dialect.
std::shared_ptr<const GeneratorConfig> default_generator_config();

// The built-in settings of `dialect`, built once on first use and shared afterwards.
std::shared_ptr<const GeneratorConfig> builtin_generator_config(DialectType dialect);

// Athena quotes most DDL and catalog statements with backticks and everything else with
// double quotes: the athena settings with the quote chosen for `statement`.
GeneratorConfig athena_config_for_statement(const ast::Expression& statement);

}  // namespace trelvane
