// Table and column qualification and type annotation of any statement, against a schema made
// from its own names (the second byte shapes the schema and picks the options), never crash;
// the qualified and typed tree is written in its dialect without an internal error.
#include "core/compound_builders.h"
#include "core/guard.h"
#include "fuzz_support.h"
#include "generator/core/generate_entries.h"
#include "optimizer/annotate_types.h"
#include "optimizer/qualify_columns.h"
#include "optimizer/qualify_tables.h"
#include "parser/core/parse_entry.h"

using namespace trelvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto input = fuzz::split_dialect_byte(data, size);
  if (!input) return 0;
  const std::uint8_t shape = fuzz::take_byte(input->text);
  const std::uint8_t choices = fuzz::take_byte(input->text);
  const Dialect dialect = builtin_dialect(input->dialect);
  auto statements = parse_sql_with_guard(dialect, input->text, default_guard_options_for(input->dialect));
  if (!statements) return 0;
  for (ast::ExprPtr& statement : *statements) {
    const auto schema = fuzz::schema_from_statement(*statement, shape);
    semantic::SchemaIndex index = semantic::build_schema_index(*schema, input->dialect);
    // Annotation may add the tables it learns to a writable schema.
    optimizer::SchemaIndexLookup lookup(index);
    optimizer::QualifyTablesOptions tables;
    tables.dialect = input->dialect;
    if (choices & 1) tables.db = "db";
    if (choices & 2) tables.catalog = "cat";
    tables.canonicalize_table_aliases = choices & 4;
    tables.alias_unaliased_tables = !(choices & 8);
    ast::ExprPtr tree = optimizer::qualify_tables_in_tree(std::move(statement), tables);
    optimizer::QualifyColumnsOptions columns;
    columns.expand_wildcards = choices & 16;
    columns.replace_alias_references = choices & 32;
    columns.allow_unresolved = choices & 64;
    columns.dialect = input->dialect;
    auto qualified = optimizer::qualify_columns(copy_node(*tree), lookup, columns);
    if (qualified) tree = std::move(*qualified);
    const auto given = input->dialect == DialectType::Generic ? std::nullopt : std::optional(input->dialect);
    optimizer::annotate_types_in_tree(*tree, choices & 128 ? nullptr : &lookup, given);
    auto written = generate_with_dialect(dialect, *tree);
    if (!written) fuzz::check_not_internal("writing a qualified and typed statement", written.error());
  }
  return 0;
}
