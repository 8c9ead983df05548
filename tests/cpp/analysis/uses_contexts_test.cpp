// Where a column use is recorded: its clause, the scope that holds it and the path from the
// scope's node, one query per clause kind and per kind of scope.
#include <gtest/gtest.h>

#include "uses_support.h"

namespace trelvane::analysis::test {
namespace {

// Each expected text reads clause, scope, path and then SQL, as in "filter root where_clause.this:
// b > 1".
struct ContextCase {
  std::string_view sql;
  std::vector<std::string> uses;  // use_text of each use, in order
};

class ColumnUseContexts : public ::testing::TestWithParam<ContextCase> {};

TEST_P(ColumnUseContexts, RecordsEachClauseWithItsScopeAndExpressionPath) {
  const ContextCase& c = GetParam();
  // Analysed without tables: these cases check only where a use is recorded, not which columns it
  // resolves to.
  auto analysis = analyse(c.sql);
  // The whole list is compared, so an extra use, a missing one or a changed order fails the case.
  EXPECT_EQ(use_texts(*analysis), c.uses) << c.sql;
}

// Paths start at the node of the scope that holds the use, so a CTE body's WHERE is again
// where_clause.this, under root.ctes[0]. ORDER BY items add a .this step because each wraps its
// expression; GROUP BY items do not. Scope paths chain for nested queries:
// root.branches[1].branches[0] is the left side of a UNION that is itself the right side of an
// INTERSECT. The SQL is generated from the tree and not copied, hence FILTER(WHERE without the
// space.
INSTANTIATE_TEST_SUITE_P(
    Clauses, ColumnUseContexts,
    ::testing::Values(
        ContextCase{"SELECT a FROM t WHERE b > 1 ORDER BY c",
                    {"filter root where_clause.this: b > 1", "order root order_by.expressions[0].this: c"}},
        ContextCase{"SELECT a FROM t GROUP BY a, b",
                    {"group root group_by.expressions[0]: a", "group root group_by.expressions[1]: b"}},
        ContextCase{"SELECT a FROM t GROUP BY a HAVING SUM(b) > 1",
                    {"group root group_by.expressions[0]: a", "having root having.this: SUM(b) > 1"}},
        ContextCase{"SELECT a FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY p ORDER BY o) = 1",
                    {"qualify root qualify.this: ROW_NUMBER() OVER (PARTITION BY p ORDER BY o) = 1",
                     "window_partition root qualify.this.left.over.partition_by[0]: p",
                     "window_order root qualify.this.left.over.order_by[0].this: o"}},
        // The SELECT list gives no use; the window inside it does.
        ContextCase{"SELECT SUM(x) OVER (PARTITION BY p ORDER BY o) FROM t",
                    {"window_partition root expressions[0].over.partition_by[0]: p",
                     "window_order root expressions[0].over.order_by[0].this: o"}},
        ContextCase{"SELECT SUM(x) OVER (ORDER BY o ROWS BETWEEN n PRECEDING AND CURRENT ROW) FROM t",
                    {"window_order root expressions[0].over.order_by[0].this: o",
                     "window_frame root expressions[0].over.frame.start[0]: n"}},
        ContextCase{"SELECT a FROM t JOIN u ON t.id = u.id JOIN v ON v.id = u.id",
                    {"join root joins[0].on: t.id = u.id", "join root joins[1].on: v.id = u.id"}},
        ContextCase{"SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) FROM t",
                    {"aggregate_order root expressions[0].order_by[0].this: x"}},
        ContextCase{"SELECT ARRAY_AGG(x ORDER BY y) FROM t",
                    {"aggregate_order root expressions[0].order_by[0].this: y"}},
        // A nested FILTER inside a recorded HAVING is recorded too.
        ContextCase{"SELECT a FROM t GROUP BY a HAVING COUNT(*) FILTER (WHERE b > 0) > 1",
                    {"group root group_by.expressions[0]: a",
                     "having root having.this: COUNT(*) FILTER(WHERE b > 0) > 1",
                     "filter root having.this.left.filter: b > 0"}},
        // Each scope is walked on its own, in pre-order: CTE bodies, derived tables, subqueries.
        ContextCase{"WITH c AS (SELECT a FROM t WHERE b > 0) SELECT * FROM c WHERE a > 1",
                    {"filter root where_clause.this: a > 1", "filter root.ctes[0] where_clause.this: b > 0"}},
        ContextCase{"SELECT * FROM (SELECT a FROM t WHERE b = 1) AS d WHERE d.a = 2",
                    {"filter root where_clause.this: d.a = 2", "filter root.derived[0] where_clause.this: b = 1"}},
        ContextCase{"SELECT * FROM t WHERE EXISTS (SELECT 1 FROM u WHERE u.k = t.k)",
                    {"filter root where_clause.this: EXISTS(SELECT 1 FROM u WHERE u.k = t.k)",
                     "filter root.subqueries[0] where_clause.this: u.k = t.k"}},
        // Only the right branch of EXCEPT or INTERSECT filters, and everything below it.
        ContextCase{"SELECT a FROM t EXCEPT SELECT b FROM u",
                    {"set_operation_filter root.branches[1] expressions[0]: b"}},
        ContextCase{"SELECT a FROM t UNION SELECT b FROM u", {}},
        ContextCase{"SELECT a FROM t INTERSECT (SELECT b FROM u UNION SELECT c FROM v)",
                    {"set_operation_filter root.branches[1].branches[0] expressions[0]: b",
                     "set_operation_filter root.branches[1].branches[1] expressions[0]: c"}},
        ContextCase{"SELECT a FROM t WHERE x IN (SELECT y FROM u EXCEPT SELECT z FROM v)",
                    {"filter root where_clause.this: x IN (SELECT y FROM u EXCEPT SELECT z FROM v)",
                     "set_operation_filter root.subqueries[0].branches[1] expressions[0]: z"}}));

TEST(ColumnUseSpans, OnlyColumnsStarsAndIdentifiersHaveASpan) {
  auto analysis = analyse("SELECT a FROM t GROUP BY a, a + 1");
  // Two uses are expected, one for each GROUP BY item; the a in the SELECT list gives none.
  const auto& uses = analysis->context.column_uses;
  ASSERT_EQ(uses.size(), 2u);
  ASSERT_TRUE(uses[0].span.has_value());
  // Offsets count from zero and the end is exclusive. "SELECT a FROM t" fills 0 to 14 and " GROUP
  // BY " fills 15 to 24, so the grouped a is at 25 and ends at 26.
  EXPECT_EQ(*uses[0].span, (SpanPosition{25, 26}));
  // a + 1 is an operator node, so the use as a whole has no span even though a column stands
  // inside it.
  EXPECT_FALSE(uses[1].span.has_value());
}

TEST(ColumnUseSql, FollowsTheDialect) {
  // The name holds a space and cannot be written without quotes, so the text shows which quoting
  // style was used. The empty second argument means no schema tables.
  auto analysis = analyse("SELECT a FROM t WHERE `x y` = 1", {}, DialectType::MySQL);
  ASSERT_EQ(analysis->context.column_uses.size(), 1u);
  // The backticks return because the expression is written in the dialect it was read in.
  EXPECT_EQ(analysis->context.column_uses[0].expression_sql, "`x y` = 1");
}

}  // namespace
}  // namespace trelvane::analysis::test
