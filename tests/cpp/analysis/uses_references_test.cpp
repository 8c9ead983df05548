// The base columns each column use reads, and how sure each reference is: qualified and
// unqualified columns, the sources a join condition sees, ordinals and output aliases,
// correlated references, subqueries, and the columns USING and NATURAL joins merge.
#include <gtest/gtest.h>

#include "uses_support.h"

namespace trelvane::analysis::test {
namespace {

const std::vector<TableColumns> kTables = {
    {"a", {"id", "k", "x", "y"}},
    {"b", {"id", "k", "y", "z"}},
    {"c", {"x", "y", "w"}},
    {"t", {"a", "b", "k", "x"}},
    {"u", {"y", "k"}},
};

struct ReferenceCase {
  std::string_view sql;
  bool with_schema = true;
  // reference_text of each use's references, one list per use, in order
  std::vector<std::vector<std::string>> references;
};

class ColumnUseReferences : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ColumnUseReferences, ResolveToTheirBaseColumns) {
  const ReferenceCase& c = GetParam();
  auto analysis = c.with_schema ? analyse(c.sql, kTables) : analyse(c.sql);
  std::vector<std::vector<std::string>> got;
  for (const ColumnUse& use : analysis->context.column_uses) got.push_back(reference_texts(use));
  EXPECT_EQ(got, c.references) << c.sql << "\n" << ::testing::PrintToString(use_texts(*analysis));
}

INSTANTIATE_TEST_SUITE_P(
    Resolution, ColumnUseReferences,
    ::testing::Values(
        // Qualified and unqualified columns of one source.
        ReferenceCase{"SELECT 1 FROM t WHERE t.a = b", true, {{"t.a @", "t.b ~ @"}}},
        // Ambiguous with the schema; unknown without one (both sources are open).
        ReferenceCase{"SELECT 1 FROM a JOIN b ON a.id = b.id WHERE id > 0", true,
                      {{"a.id @", "b.id @"}, {"?.id ambiguous unknown ~ @"}}},
        ReferenceCase{"SELECT 1 FROM a JOIN b ON a.id = b.id WHERE id > 0", false,
                      {{"a.id @", "b.id @"}, {"?.id unknown unknown ~ @"}}},
        // The first condition cannot see c, introduced by the later join; the second sees all.
        ReferenceCase{"SELECT 1 FROM a JOIN b ON a.x = c.x JOIN c ON b.y = c.y", true,
                      {{"a.x @", "c.x unknown unknown @"}, {"b.y @", "c.y @"}}},
        // An unqualified name the later join provides is not ambiguous before it.
        ReferenceCase{"SELECT 1 FROM t JOIN c ON x = 1 JOIN a ON a.id = 1", true,
                      {{"?.x ambiguous unknown ~ @"}, {"a.id @"}}},
        ReferenceCase{"SELECT 1 FROM t JOIN u ON t.k = u.k JOIN c ON w = 1", true,
                      {{"t.k @", "u.k @"}, {"c.w ~ @"}}},
        ReferenceCase{"SELECT 1 FROM u JOIN c ON x = 1 JOIN t ON t.k = u.k", true,
                      {{"c.x ~ @"}, {"t.k @", "u.k @"}}},
        // A qualified column the schema table lacks.
        ReferenceCase{"SELECT 1 FROM t WHERE t.nope = 1", true, {{"t.nope unknown unknown @"}}},
        // Ordinals read the output column, unqualified and without span.
        ReferenceCase{"SELECT a, b FROM t ORDER BY 2", true, {{"t.b ~"}}},
        ReferenceCase{"SELECT a, b FROM t ORDER BY +1", true, {{"t.a ~"}}},
        ReferenceCase{"SELECT a, b FROM t ORDER BY 0", true, {{}}},
        ReferenceCase{"SELECT a, b FROM t ORDER BY 3", true, {{}}},
        ReferenceCase{"SELECT a, b FROM t GROUP BY 1, 18446744073709551616", true, {{"t.a ~"}, {}}},
        // An output alias in ORDER BY; in GROUP BY a source column of the name wins.
        ReferenceCase{"SELECT a + 1 AS x FROM t ORDER BY x", true, {{"t.a ~ @"}}},
        ReferenceCase{"SELECT a + 1 AS x FROM t GROUP BY x", true, {{"t.x ~ @"}}},
        ReferenceCase{"SELECT a AS q, b AS q FROM t ORDER BY q", true, {{"?.q ambiguous unknown ~ @"}}},
        // A correlated reference is found in the enclosing scope.
        ReferenceCase{"SELECT 1 FROM t WHERE x IN (SELECT y FROM u WHERE u.k = t.k)", true,
                      {{"t.x ~ @", "u.y"}, {"u.k @", "t.k @"}}},
        // EXISTS adds nothing to the enclosing use; each IN subquery adds its first output.
        ReferenceCase{"SELECT 1 FROM t WHERE EXISTS (SELECT y FROM u WHERE k = 1) AND x > 0", true,
                      {{"t.x ~ @"}, {"u.k ~ @"}}},
        ReferenceCase{"SELECT 1 FROM t WHERE x IN (SELECT y FROM u) OR a IN (SELECT y FROM u)", true,
                      {{"t.x ~ @", "u.y", "t.a ~ @", "u.y"}}},
        // Qualification wraps a parenthesized operand in a SELECT of its own: the operand's
        // columns are still traced to their tables.
        ReferenceCase{"SELECT * FROM ((SELECT a FROM t WHERE t.b = 1) EXCEPT (SELECT y FROM u WHERE u.k = 2)) AS x", true,
                      {{"t.b @"}, {"u.y ~ @"}, {"u.k @"}}},
        // One source whose columns are not known reads every unqualified name; beside a
        // second source, a name the known one has may still be the open one's.
        ReferenceCase{"SELECT 1 FROM missing WHERE k = 1 AND missing.x = 2", true, {{"missing.k ~ @", "missing.x @"}}},
        ReferenceCase{"SELECT 1 FROM u, missing WHERE k = 1 AND z = 2", true,
                      {{"?.k unknown unknown ~ @", "missing.z ~ @"}}},
        // A base table named as a CTE elsewhere, and a CTE hiding a table of its name.
        ReferenceCase{"SELECT 1 FROM (WITH u AS (SELECT x AS y FROM c) SELECT y FROM u) AS s JOIN u ON u.y = s.y", true,
                      {{"u.y @", "c.x @"}}},
        ReferenceCase{"WITH u AS (SELECT x AS y, w AS k FROM c) SELECT 1 FROM t WHERE t.k IN (SELECT y FROM u WHERE u.k = 1)",
                      true, {{"t.k @", "c.x"}, {"c.w @"}}},
        // A qualifier naming no source at all.
        ReferenceCase{"SELECT 1 FROM t WHERE zz.a = 1", true, {{"zz.a unknown unknown @"}}},
        // USING merges the column of every source on either side.
        ReferenceCase{"SELECT 1 FROM a JOIN b USING (id, k)", true, {{"a.id ~ @", "b.id ~ @", "a.k ~ @", "b.k ~ @"}}},
        ReferenceCase{"SELECT 1 FROM a JOIN b USING (id) WHERE id = 1", true,
                      {{"a.id ~ @", "b.id ~ @"}, {"a.id ~ @", "b.id ~ @"}}},
        // A later USING sees the earlier sources, each only when it has the column.
        ReferenceCase{"SELECT 1 FROM a JOIN c USING (x) JOIN b USING (y)", true,
                      {{"a.x ~ @", "c.x ~ @"}, {"a.y ~ @", "c.y ~ @", "b.y ~ @"}}},
        // NATURAL: the shared columns in name order, from the left side first.
        ReferenceCase{"SELECT 1 FROM a NATURAL JOIN b", true,
                      {{"a.id ~", "b.id ~", "a.k ~", "b.k ~", "a.y ~", "b.y ~"}}},
        ReferenceCase{"SELECT 1 FROM a NATURAL JOIN missing", true, {{"?.* unknown unknown ~"}}},
        ReferenceCase{"SELECT 1 FROM a NATURAL JOIN b", false, {{"?.* unknown unknown ~"}}}));

TEST(ColumnUseUsing, ReportsTheMergedIdentifiersAsWritten) {
  auto analysis = analyse("SELECT 1 FROM a JOIN b USING (id, \"k\") NATURAL JOIN c", kTables);
  EXPECT_EQ(use_texts(*analysis), (std::vector<std::string>{"join root joins[0].using: USING (id, \"k\")",
                                                            "join root joins[1].natural: NATURAL JOIN"}));
}

// The parser gives stars no span, so neither have their references.
TEST(ColumnUseFilterBranch, AStarReadsEveryOutputOfItsBranch) {
  auto analysis = analyse("SELECT a, k FROM t EXCEPT SELECT * FROM u", kTables);
  ASSERT_EQ(analysis->context.column_uses.size(), 1u);
  EXPECT_EQ(reference_texts(analysis->context.column_uses[0]), (std::vector<std::string>{"u.y ~", "u.k ~"}));
}

}  // namespace
}  // namespace trelvane::analysis::test
