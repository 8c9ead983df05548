/*
 * Checks the edits that set a statement's limit, offset and ordering and rename its tables. SQL is
 * parsed under the Generic dialect, the tree is moved into the edit, and the regenerated text is
 * compared, which also shows that the rest of the statement was kept. The last test repeats the
 * rename on a very long condition.
 */
#include <gtest/gtest.h>

#include "builder/constructors.h"
#include "builder/editing.h"
#include "builder_support.h"
#include "parser/core/parse_entry.h"

namespace trelvane::builder::testing {
namespace {

ast::ExprPtr parsed(std::string_view sql) { return std::move(*parse_one_statement(sql, DialectType::Generic)); }

TEST(Editing, SetLimitAndOffset) {
  EXPECT_EQ(text(*set_limit_core(parsed("SELECT a FROM t LIMIT 5"), 10)), "SELECT a FROM t LIMIT 10");
  EXPECT_EQ(text(*set_limit_core(parsed("SELECT 1 UNION SELECT 2"), 3)), "SELECT 1 UNION SELECT 2 LIMIT 3");
  // An INSERT takes no limit here: it is expected back unchanged, not as an error.
  EXPECT_EQ(text(*set_limit_core(parsed("INSERT INTO t VALUES (1)"), 3)), "INSERT INTO t VALUES (1)");
  // 2^63 is one more than the largest signed 64-bit value, so the count has to stay unsigned all
  // the way to the text.
  EXPECT_EQ(text(*set_limit_core(parsed("SELECT 1"), std::uint64_t{1} << 63)), "SELECT 1 LIMIT 9223372036854775808");
  EXPECT_EQ(text(*set_offset_core(parsed("SELECT a FROM t"), 4)), "SELECT a FROM t OFFSET 4");
}

TEST(Editing, SetOrderBy) {
  std::vector<ast::ExprPtr> items;
  // The flag true gives DESC, while the bare column y beside it is accepted and prints no
  // direction.
  items.push_back(make_ordered(column("x"), true));
  items.push_back(column("y"));
  EXPECT_EQ(text(*set_order_by_core(parsed("SELECT x, y FROM t ORDER BY z"), std::move(items))),
            "SELECT x, y FROM t ORDER BY x DESC, y");
  // An empty list removes the ordering, here the one that belongs to the whole union.
  EXPECT_EQ(text(*set_order_by_core(parsed("SELECT 1 UNION SELECT 2 ORDER BY 1"), {})), "SELECT 1 UNION SELECT 2");
}

std::string renamed(std::string_view sql, traversal::RenameState state) {
  auto tree = rename_tables_core(parsed(sql), state);
  return tree ? text(**tree) : "error: " + tree.error().display();
}

TEST(Editing, RenameTables) {
  struct Row {
    const char* sql;
    bool alias_renamed, preserve;
    const char* expected;
  };
  // Names match by exact case on the last part, so A stays and s.a becomes s.b. Where a table has
  // the alias a, a.x refers to that alias and stays as well.
  const Row rows[] = {
      {"SELECT a.x FROM a", false, true, "SELECT b.x FROM b"},
      {"SELECT x FROM A", false, true, "SELECT x FROM A"},
      {"SELECT x FROM s.a", false, true, "SELECT x FROM s.b"},
      {"SELECT a.x FROM foo AS a", false, true, "SELECT a.x FROM foo AS a"},
      {"SELECT t.x FROM a AS t", true, true, "SELECT t.x FROM b AS t"},
      {"SELECT t.x FROM a AS t", true, false, "SELECT b.x FROM b AS b"},
      {"SELECT a.x FROM a", true, true, "SELECT b.x FROM b AS b"},
      {"SELECT q.a FROM (SELECT 1 AS a) AS q JOIN a ON 1 = 1", false, true,
       "SELECT q.a FROM (SELECT 1 AS a) AS q JOIN b ON 1 = 1"},
      {"UPDATE a SET x = 1", false, true, "UPDATE b SET x = 1"},
      {"DELETE FROM a WHERE a.x = 1", false, true, "DELETE FROM b WHERE b.x = 1"},
      {"INSERT INTO a SELECT * FROM b", false, true, "INSERT INTO b SELECT * FROM c"},
  };
  // The map holds both a to b and b to c, so a name renamed twice would end as c. The INSERT row
  // expects b and c, one step for each table.
  for (const Row& row : rows)
    EXPECT_EQ(renamed(row.sql, {{{"a", "b"}, {"b", "c"}}, row.alias_renamed, row.preserve}), row.expected) << row.sql;
  EXPECT_EQ(renamed("SELECT a.x FROM a", {}), "SELECT a.x FROM a");
}

TEST(Editing, RenameDeepTree) {
  std::string sql = "SELECT a.x FROM a WHERE ";
  // The 50,000 OR terms are there to make the condition deep enough to exhaust the stack of a walk
  // that recurses once per term.
  for (int i = 0; i < 50000; ++i) sql += "a.x = 1 OR ";
  sql += "TRUE";
  auto tree = parse_sql_with_guard(generic(), sql, ComplexityGuardOptions{});
  ASSERT_TRUE(tree);
  auto out = rename_tables_core(std::move((*tree)[0]), {{{"a", "b"}}, false, true});
  ASSERT_TRUE(out);
  EXPECT_TRUE(text(**out).starts_with("SELECT b.x FROM b WHERE b.x = 1 OR"));
}

}  // namespace
}  // namespace trelvane::builder::testing
