/*
 * Checks how tables are renamed through a map from old to new names, first on single nodes with
 * rename_table_reference, then inside statements with rename_tables_walk. The tests share one map,
 * t to u, a to b and b to c, and vary the two flags that steer aliases.
 */
#include <gtest/gtest.h>

#include "builders.h"
#include "traversal/rename_tables.h"

namespace trelvane::traversal {
namespace {

using namespace testing;

RenameState state(bool alias_renamed = false, bool preserve = true) {
  return RenameState{{{"t", "u"}, {"a", "b"}, {"b", "c"}}, alias_renamed, preserve};
}

// The static keep owns the renamed tree, so the returned reference holds only until the next call,
// which replaces that tree. Finish with one result before asking for another.
const ast::TableRef& renamed(const RenameState& s, ExprPtr t) {
  static ExprPtr keep;
  keep = rename_table_reference(s, std::move(t));
  return keep->as<ast::TableRef>();
}

TEST(RenameTables, TablesAndQualifiersTakeTheNewName) {
  EXPECT_EQ(renamed(state(), table("t")).name.name, "u");
  EXPECT_EQ(renamed(state(), table("T")).name.name, "T");
  EXPECT_EQ(renamed(state(), table("a")).name.name, "b");  // not chained on to c
  ExprPtr qualified = rename_table_reference(state(), column("x", "t"));
  EXPECT_EQ(qualified->as<ast::Column>().table->name, "u");
  // A column that is merely named t is no table reference, and it must not gain a qualifier.
  ExprPtr bare = rename_table_reference(state(), column("t"));
  EXPECT_FALSE(bare->as<ast::Column>().table);

  ExprPtr quoted = table("t");
  quoted->as<ast::TableRef>().name.quoted = true;
  EXPECT_TRUE(renamed(state(), std::move(quoted)).name.quoted);
}

// With alias_renamed set, a renamed table without an alias gets the new name as its alias. An
// existing alias x gives way to u only if preserve is off as well. A table absent from the map
// gets no alias.
TEST(RenameTables, AliasRules) {
  const ast::TableRef& aliased = renamed(state(true), table("t"));
  ASSERT_TRUE(aliased.alias);
  EXPECT_EQ(aliased.alias->name, "u");
  EXPECT_TRUE(aliased.alias_explicit_as);
  EXPECT_EQ(renamed(state(true), table("t", "x")).alias->name, "x");
  EXPECT_EQ(renamed(state(true, false), table("t", "x")).alias->name, "u");
  EXPECT_EQ(renamed(state(false, false), table("t", "x")).alias->name, "x");
  EXPECT_FALSE(renamed(state(true), table("other")).alias);
}

TEST(RenameTables, StatementTargetsAreRenamed) {
  ast::Update update;
  update.table = table_ref("t");
  update.extra_tables.push_back(table_ref("a"));
  ExprPtr u = rename_tables_walk(state(), ast::make_node(Kind::Update, std::move(update)));
  EXPECT_EQ(u->as<ast::Update>().table.name.name, "u");
  EXPECT_EQ(u->as<ast::Update>().extra_tables[0].name.name, "b");

  ast::Delete del;
  del.table = table_ref("t");
  del.using_.push_back(table_ref("t"));
  del.tables.push_back(table_ref("t"));
  ExprPtr d = rename_tables_walk(state(), ast::make_node(Kind::Delete, std::move(del)));
  EXPECT_EQ(d->as<ast::Delete>().table.name.name, "u");
  EXPECT_EQ(d->as<ast::Delete>().using_[0].name.name, "u");
  EXPECT_EQ(d->as<ast::Delete>().tables[0].name.name, "u");

  // A table that is itself the root of the walk keeps its name, though rename_table_reference
  // turns the same t into u.
  ExprPtr plain = table("t");
  EXPECT_EQ(rename_tables_walk(state(), std::move(plain))->as<ast::TableRef>().name.name, "t");
}

}  // namespace
}  // namespace trelvane::traversal
