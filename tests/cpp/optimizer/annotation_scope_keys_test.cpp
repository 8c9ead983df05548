// A table registered straight from its holder's keys gets the keys and types that writing
// them as text and reading that text back gives, in every dialect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "optimizer/annotation_scope.h"
#include "optimizer/schema_lookup.h"
#include "parser/types/data_type_forms.h"
#include "semantic/schema_index.h"
#include "tpcds_schema.h"
#include "tpch_schema.h"

namespace trelvane::optimizer {
namespace {

// Names whose case or quoting the dialects treat differently.
semantic::ValidationSchema mixed_case_schema() {
  semantic::ValidationSchema schema;
  semantic::SchemaTable mixed;
  mixed.name = "Mixed";
  for (const char* name : {"Upper", "\"Quoted Name\"", "ALLCAPS", "lower", "\"with\"\"quote\"", "\"Upper\""}) {
    semantic::SchemaColumn column;
    column.name = name;
    column.type = "INT";
    mixed.columns.push_back(std::move(column));
  }
  schema.tables.push_back(std::move(mixed));
  semantic::SchemaTable quoted;
  quoted.name = "\"Quoted Table\"";
  quoted.columns.emplace_back();
  quoted.columns.back().name = "Col";
  quoted.columns.back().type = "DATE";
  schema.tables.push_back(std::move(quoted));
  return schema;
}

// Columns a CTE-level scope holds, as type annotation registers them.
std::vector<TypedColumn> held_columns() {
  std::vector<TypedColumn> columns;
  for (const char* name : {"Upper", "\"Quoted\"", "\"MiXed\"", "plain", "\"a\"\"b\"", "\"lower\""})
    columns.push_back({name, ast::DataType{ast::DataType::Int{}}});
  columns.back().data_type = ast::DataType{ast::DataType::Text{}};
  return columns;
}

std::string listing(const AnnotationScope& scope, const std::string& name) {
  auto names = scope.column_names(name);
  if (!names) return "no table";
  std::string text;
  for (const std::string& column : *names) {
    auto type = scope.column_type(name, column);
    text += column + ":" + (type ? parser::data_type_to_sql(*type) : type.error().display()) + " ";
  }
  return text;
}

void expect_same_registration(const AnnotationScope& holder, DialectType dialect, const std::string& table) {
  for (const std::string& name : {std::string("x"), std::string("\"X y\""), table}) {
    AnnotationScope through_text(&holder, nullptr, dialect, true);
    static_cast<void>(through_text.add_table(name, through_text.table_columns(table)));
    AnnotationScope direct(&holder, nullptr, dialect, true);
    direct.add_table_of(name, table);
    EXPECT_EQ(listing(direct, name), listing(through_text, name))
        << dialect_name(dialect) << " table " << table << " as " << name;
  }
}

TEST(AnnotationScopeKeys, DirectRegistrationKeepsTheKeysOfTheTextRoundTrip) {
  const std::vector<semantic::ValidationSchema> schemas = {test::tpch_schema(), test::tpcds_schema(),
                                                           mixed_case_schema()};
  for (std::size_t id = 0; id < kDialectCount; ++id) {
    const auto dialect = static_cast<DialectType>(id);
    for (const semantic::ValidationSchema& document : schemas) {
      const semantic::SchemaIndex index = semantic::build_schema_index(document, dialect);
      const SchemaIndexLookup schema(index);
      AnnotationScope ctes(&schema, nullptr, dialect, true);
      static_cast<void>(ctes.add_table("\"Held\"", held_columns()));
      static_cast<void>(ctes.add_table("held", held_columns()));
      for (const semantic::SchemaTable& table : document.tables) expect_same_registration(ctes, dialect, table.name);
      for (const char* table : {"\"Held\"", "held", "HELD", "missing"}) expect_same_registration(ctes, dialect, table);
    }
  }
}

}  // namespace
}  // namespace trelvane::optimizer
