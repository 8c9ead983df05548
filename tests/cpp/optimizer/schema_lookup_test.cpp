// The user's schema answering the lookups that qualification and type annotation ask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "optimizer/schema_lookup.h"
#include "semantic/schema_index.h"

namespace trelvane::optimizer {
namespace {

semantic::SchemaIndex index_of(DialectType dialect) {
  // Both tables hold id, which makes an unqualified id ambiguous, while the mixed case of Total
  // shows how names are normalized.
  semantic::ValidationSchema schema;
  schema.tables.push_back({.name = "orders", .schema = "s",
                           .columns = {{.name = "id", .type = "INT"}, {.name = "Total", .type = "DECIMAL(10,2)"}}});
  schema.tables.push_back({.name = "items", .schema = "s", .columns = {{.name = "id", .type = "BIGINT"}}});
  return semantic::build_schema_index(schema, dialect);
}

TEST(SchemaIndexLookup, AnswersTablesAndColumnsByTheirNameParts) {
  semantic::SchemaIndex index = index_of(DialectType::PostgreSQL);
  SchemaIndexLookup lookup(index);
  // Two levels, table and schema, with the parts listed from the innermost outwards.
  EXPECT_EQ(lookup.depth(), 2u);
  EXPECT_EQ(lookup.table_name_parts(), (std::vector<std::string>{"this", "db"}));
  EXPECT_FALSE(lookup.is_empty());
  // Total comes back as total, because the index stores the normalized name. The lookup below
  // finds it as TOTAL and without the schema part.
  EXPECT_EQ(*lookup.column_names("s.orders"), (std::vector<std::string>{"id", "total"}));
  EXPECT_TRUE(lookup.has_column("orders", "TOTAL"));
  EXPECT_EQ(*lookup.column_type("items", "id"), ast::DataType{ast::DataType::BigInt{}});
}

TEST(SchemaIndexLookup, ReportsWhatItCannotAnswerWithTheNamesAsWritten) {
  semantic::SchemaIndex index = index_of(DialectType::Generic);
  SchemaIndexLookup lookup(index);
  EXPECT_EQ(lookup.column_names("nowhere").error().display(), "Table not found: nowhere");
  // Matching ignores case here, yet the message keeps the capital of Missing as the caller wrote
  // it.
  EXPECT_EQ(lookup.column_type("orders", "Missing").error().display(), "Column not found: Missing in table orders");
  // An unqualified column two tables hold names both.
  EXPECT_EQ(lookup.column_type("", "id").error().display(),
            "Ambiguous table:  matches multiple tables: orders, items");
  // An empty table name means an unqualified column, so the message ends with nothing after
  // "table".
  EXPECT_EQ(lookup.column_type("", "nothing").error().display(), "Column not found: nothing in table ");
  // The tables come in the order they were added to the schema, not alphabetically.
  EXPECT_EQ(lookup.tables_with_column("ID"), (std::vector<std::string>{"orders", "items"}));
}

TEST(SchemaIndexLookup, QuotesColumnNamesThatWouldNotNormalizeToThemselves) {
  semantic::SchemaIndex index(DialectType::PostgreSQL);
  SchemaIndexLookup lookup(index);
  // The third column has an empty name and is dropped, so the list below holds two names.
  ASSERT_TRUE(lookup.add_table("t", {{"\"MixedCase\"", ast::DataType{}}, {"plain", ast::DataType{}}, {"", ast::DataType{}}}));
  EXPECT_EQ(*lookup.column_names("t"), (std::vector<std::string>{"\"MixedCase\"", "plain"}));
  EXPECT_TRUE(lookup.has_column("t", "\"MixedCase\""));
  // The quoted name matches only with its quotes and exact case; a bare mixedcase is a different
  // column.
  EXPECT_FALSE(lookup.has_column("t", "mixedcase"));
  // Once t has been added with one name part, a name with two parts is refused.
  EXPECT_FALSE(lookup.add_table("t.deeper", {}).has_value());
}

TEST(SchemaIndexLookup, OverASharedIndexAnswersButTakesNoTable) {
  // The const matters: a lookup over a const index can only read it, while the test above adds a
  // table through a non-const one.
  const semantic::SchemaIndex index = index_of(DialectType::Generic);
  SchemaIndexLookup lookup(index);
  EXPECT_EQ(*lookup.column_names("orders"), (std::vector<std::string>{"id", "total"}));
  auto added = lookup.add_table("extra", {{"x", ast::DataType{}}});
  ASSERT_FALSE(added.has_value());
  EXPECT_EQ(added.error().display(), "Invalid schema structure: the schema is shared and cannot take table extra");
  // The refused table leaves no trace, so asking for it gives the ordinary not-found error.
  EXPECT_EQ(lookup.column_names("extra").error().display(), "Table not found: extra");
}

}  // namespace
}  // namespace trelvane::optimizer
