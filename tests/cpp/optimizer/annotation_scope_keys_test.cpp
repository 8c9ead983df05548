// A table registered straight from its holder's keys gets the keys and types that writing
// them as text and reading that text back gives, in every dialect.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "optimizer/annotation_scope.h"
#include "optimizer/schema_lookup.h"
#include "parser/types/data_type_forms.h"
#include "semantic/names.h"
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

// A table registered from the schema's index types every spelling of a column as the index
// holds the spelling's key form: a name found as written is taken as its own key only where
// that cannot differ from its key form.
TEST(AnnotationScopeKeys, ATableTypesEverySpellingOfAColumnByItsKeyForm) {
  // Columns that differ only in case or quoting, each of its own type, so that a key taken
  // for another shows.
  semantic::ValidationSchema distinct;
  distinct.tables.emplace_back();
  distinct.tables.back().name = "d";
  for (const auto& [name, type] : {std::pair{"Upper", "INT"}, std::pair{"\"Upper\"", "TEXT"}, std::pair{"\"UPPER\"", "BIGINT"},
                                   std::pair{"lower", "DOUBLE"}}) {
    semantic::SchemaColumn column;
    column.name = name;
    column.type = type;
    distinct.tables.back().columns.push_back(std::move(column));
  }
  const std::vector<semantic::ValidationSchema> schemas = {test::tpch_schema(), mixed_case_schema(), distinct};
  auto spellings = [](const std::string& column) {
    std::string upper = column, lower = column;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::vector<std::string>{column, upper, lower, "\"" + upper + "\"", "\"" + lower + "\""};
  };
  for (std::size_t id = 0; id < kDialectCount; ++id) {
    const auto dialect = static_cast<DialectType>(id);
    for (const semantic::ValidationSchema& document : schemas) {
      const semantic::SchemaIndex index = semantic::build_schema_index(document, dialect);
      const SchemaIndexLookup schema(index);
      for (const semantic::SchemaTable& table : document.tables) {
        const semantic::IndexedTable* held = index.find_table(table.name);
        ASSERT_NE(held, nullptr);
        AnnotationScope scope(&schema, nullptr, dialect, false);
        scope.add_table_of("t", table.name);
        for (const semantic::SchemaColumn& column : table.columns)
          for (const std::string& spelling : spellings(column.name)) {
            const ast::DataType* want = held->type_of_column(semantic::normalize_identifier_name(spelling, dialect, false));
            auto got = scope.column_type("t", spelling);
            SCOPED_TRACE(std::string(dialect_name(dialect)) + " " + table.name + "." + spelling);
            EXPECT_EQ(got.has_value(), want != nullptr);
            if (got && want) {
              EXPECT_EQ(*got, *want);
            }
          }
      }
    }
  }
}

}  // namespace
}  // namespace trelvane::optimizer
