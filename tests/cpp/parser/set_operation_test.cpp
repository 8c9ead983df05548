// Set operations: precedence, quantifiers and modifiers, clauses moved onto the chain, the
// LIMIT/OFFSET/FETCH group after a chain, and clauses after a parenthesized query.
#include <gtest/gtest.h>

#include "parse_cases.h"
#include "parser/expressions/expression.h"
#include "parser/queries/set_operations.h"

namespace trelvane::parser::testing {
namespace {

// Operators fold strictly left to right and INTERSECT gets no higher rank, so 1 UNION 2 INTERSECT
// 3 means (1 UNION 2) INTERSECT 3. The grouping changes results: read this way the query yields no
// rows, while binding INTERSECT first would yield the row 1. Parentheses are the way to force the
// other grouping.
TEST(SetOperations, ChainIsLeftAssociative) {
  // A row holds the dialect, the SQL and the expected text, which is either a printed tree or a
  // full error message. Parentheses survive in the tree as subquery(...), so (SELECT 1) UNION
  // (SELECT 2) stays distinct from the bare form. An alias after a parenthesized right operand
  // lands on that subquery, not on the union.
  static constexpr ParseCase cases[] = {
      {G, "SELECT 1 UNION SELECT 2 INTERSECT SELECT 3", "intersect(union(select([1]), select([2])), select([3]))"},
      {G, "SELECT 1 UNION SELECT 2 INTERSECT SELECT 3 EXCEPT SELECT 4",
       "except(intersect(union(select([1]), select([2])), select([3])), select([4]))"},
      {G, "SELECT 1 UNION (SELECT 2 INTERSECT SELECT 3)", "union(select([1]), subquery(intersect(select([2]), select([3]))))"},
      {G, "(SELECT 1) UNION (SELECT 2)", "union(subquery(select([1])), subquery(select([2])))"},
      {G, "SELECT 1 UNION ((SELECT 2) UNION SELECT 3)", "union(select([1]), subquery(union(subquery(select([2])), select([3]))))"},
      {G, "SELECT 1 UNION (SELECT 2) AS x", "union(select([1]), subquery(select([2]), alias=x))"},
      {G, "SELECT 1 UNION ALL SELECT 2", "union(select([1]), select([2]), all=true)"},
      {G, "SELECT 1 UNION DISTINCT SELECT 2", "union(select([1]), select([2]), distinct=true)"},
      {G, "SELECT 1 EXCEPT ALL SELECT 2", "except(select([1]), select([2]), all=true)"},
  };
  expect_cases(cases);
}

// A set operator after a parenthesized query continues it only where the query opens another
// parenthesis; after a comparison operand, a projection item or a FROM item it combines the
// enclosing query.
TEST(SetOperations, OperatorAfterAParenthesizedOperandBelongsToTheEnclosingQuery) {
  // The rows pair up by where the parenthesis opens. In x > (SELECT 1) UNION SELECT 2 the union
  // ends up outermost, with the comparison inside its left operand; in x > ((SELECT 1) UNION
  // SELECT 2) the second parenthesis keeps the union inside the comparison. The extra pair of
  // parentheses prints as paren(...) in an expression but as subquery(...) in FROM, where it can
  // carry the alias u.
  static constexpr ParseCase cases[] = {
      {G, "SELECT a FROM t WHERE x > (SELECT 1) UNION SELECT 2",
       "union(select([a], from={[table(name=t)]}, where_clause={gt(x, subquery(select([1])))}), select([2]))"},
      {G, "SELECT a FROM t HAVING SUM(x) > (SELECT 1) UNION ALL SELECT 2",
       "union(select([a], from={[table(name=t)]}, having={gt(sum(x, name=SUM), subquery(select([1])))}), select([2]), all=true)"},
      {G, "SELECT (SELECT 1) UNION SELECT 2", "union(select([subquery(select([1]))]), select([2]))"},
      {G, "SELECT * FROM (SELECT 1) UNION SELECT 2", "union(select([star()], from={[subquery(select([1]))]}), select([2]))"},
      {G, "SELECT * FROM t, (SELECT 1) EXCEPT SELECT 2",
       "except(select([star()], from={[table(name=t), subquery(select([1]))]}), select([2]))"},
      {G, "SELECT a FROM t WHERE x > ((SELECT 1)) UNION SELECT 2",
       "union(select([a], from={[table(name=t)]}, where_clause={gt(x, paren(subquery(select([1]))))}), select([2]))"},
      {G, "SELECT x > ((SELECT 1) UNION SELECT 2)", "select([gt(x, paren(union(subquery(select([1])), select([2]))))])"},
      {G, "SELECT * FROM ((SELECT 1) UNION SELECT 2) AS u",
       "select([star()], from={[subquery(union(subquery(select([1])), select([2])), alias=u, alias_explicit_as=true, alias_keyword=AS)]})"},
  };
  expect_cases(cases);
}

TEST(SetOperations, BadOperandsAndComments) {
  // Error columns point just past the offending token: in SELECT 1 UNION 2 the digit sits in
  // column 16 and the message says 17. A bare 2 and a parenthesized (2) give different messages
  // because, once the parenthesis is open, VALUES or another parenthesis would also have been
  // accepted. A comment before the operator stays with the left operand as a trailing comment.
  static constexpr ParseCase cases[] = {
      {G, "SELECT 1\n-- note\nUNION SELECT 2", "union(annotated(select([1]), trailing_comments=[ note]), select([2]))"},
      {G, "SELECT 1 UNION 2", "Parse error at line 1, column 17: Expected Select, got Number ('2') near [SELECT 1 UNION 2]"},
      {G, "SELECT 1 UNION (2)", "Parse error at line 1, column 18: Expected SELECT, VALUES, or ( after ("},
      {G, "SELECT 1 UNION", "Parse error at line 1, column 15: Expected Select, got end of input ('') near [SELECT 1 UNION]"},
  };
  expect_cases(cases);
}

// Side and kind (LEFT, FULL OUTER, INNER) come before the operator; ALL, BY NAME and CORRESPONDING
// come after it. The column lists of BY NAME ON (...) and CORRESPONDING BY (...) both end up in
// on_columns, so by_name or corresponding has to be checked to tell the two apart.
TEST(SetOperations, ModifiersAroundTheOperator) {
  // Named fields print in alphabetical order, not source order, which is why all=true precedes
  // side=FULL although FULL is written first. Plain CORRESPONDING gains kind=INNER without the
  // word being written; with STRICT or a side it does not. In the failing rows the column shows
  // what was consumed: 22 is just past STRICT, so that word was left unread, while 20 is just past
  // x, so BY was already taken.
  static constexpr ParseCase cases[] = {
      {G, "SELECT 1 UNION ALL BY NAME SELECT 2", "union(select([1]), select([2]), all=true, by_name=true)"},
      {G, "SELECT 1 UNION BY NAME ON (a, \"b\") SELECT 2", "union(select([1]), select([2]), by_name=true, on_columns=[a, \"b\"])"},
      {G, "SELECT 1 UNION CORRESPONDING SELECT 2", "union(select([1]), select([2]), corresponding=true, kind=INNER)"},
      {G, "SELECT 1 UNION STRICT CORRESPONDING BY (a) SELECT 2",
       "union(select([1]), select([2]), corresponding=true, on_columns=[a], strict=true)"},
      {G, "(SELECT 1) LEFT UNION CORRESPONDING (SELECT 2)",
       "union(subquery(select([1])), subquery(select([2])), corresponding=true, side=LEFT)"},
      {G, "(SELECT 1) FULL OUTER UNION ALL BY NAME (SELECT 2)",
       "union(subquery(select([1])), subquery(select([2])), all=true, by_name=true, kind=OUTER, side=FULL)"},
      {G, "SELECT 1 INNER UNION SELECT 2", "union(select([1]), select([2]), kind=INNER)"},
      {BQ, "SELECT 1 FROM t FULL OUTER UNION ALL BY NAME SELECT 2",
       "union(select([1], from={[table(name=t)]}), select([2]), all=true, by_name=true, kind=OUTER, side=FULL)"},
      // The side of a set operation wins over the projection's alias without AS.
      {BQ, "SELECT 1 FULL OUTER UNION ALL BY NAME SELECT 2",
       "union(select([1]), select([2]), all=true, by_name=true, kind=OUTER, side=FULL)"},
      {BQ, "SELECT a LEFT UNION ALL BY NAME SELECT 2", "union(select([a]), select([2]), all=true, by_name=true, side=LEFT)"},
      {BQ, "SELECT 1 INNER UNION ALL BY NAME SELECT 2", "union(select([1]), select([2]), all=true, by_name=true, kind=INNER)"},
      // Modifier words not followed by an operator are left where they are.
      {G, "(SELECT 1) LEFT JOIN t", "Parse error at line 1, column 16: Invalid expression / Unexpected token"},
      // STRICT without CORRESPONDING is left for the operand; BY without NAME stays consumed.
      {G, "SELECT 1 UNION STRICT SELECT 2", "Parse error at line 1, column 22: Expected Select, got Var ('STRICT') near [SELECT 1 UNION STRICT SELECT 2]"},
      {G, "SELECT 1 UNION BY x SELECT 2", "Parse error at line 1, column 20: Expected Select, got Var ('x') near [1 UNION BY x SELECT 2]"},
      {G, "SELECT 1 UNION BY NAME ON (a SELECT 2", "Parse error at line 1, column 36: Expected RParen, got Select ('SELECT') near [ON (a SELECT 2]"},
  };
  expect_cases(cases);
}

// In ClickHouse, EXCEPT followed by a parenthesis may start a column exclusion list, so the parser
// has to see a query behind the parentheses, even nested ones, before it takes the word as a set
// operator.
TEST(SetOperations, ClickHouseExceptMayExcludeColumns) {
  // The two failing rows show who gave up where. ClickHouse leaves EXCEPT unread and reports
  // column 16, just past that word; the generic dialect has already committed to the operator and
  // reports column 19, just past a.
  static constexpr ParseCase cases[] = {
      {CH, "SELECT 1 EXCEPT (SELECT 2)", "except(select([1]), subquery(select([2])))"},
      {CH, "SELECT 1 EXCEPT ((SELECT 2))", "except(select([1]), subquery(subquery(select([2]))))"},
      {CH, "SELECT 1 INTERSECT (SELECT 2)", "intersect(select([1]), subquery(select([2])))"},
      {CH, "SELECT 1 EXCEPT (a, b)", "Parse error at line 1, column 16: Invalid expression / Unexpected token"},
      {G, "SELECT 1 EXCEPT (a, b)", "Parse error at line 1, column 19: Expected SELECT, VALUES, or ( after ("},
  };
  expect_cases(cases);
}

// A bare VALUES operand is read as SELECT * FROM (VALUES ...) AS _values; wrappers stay around.
TEST(SetOperations, ValuesOperandBecomesSelect) {
  // Builds a VALUES node whose one row is an empty tuple, printed as {}. That is enough here,
  // since the checks look at the wrapping and the alias, not at the row's contents.
  auto values_node = [](std::optional<ast::Identifier> alias) {
    ast::Values values;
    values.expressions.push_back(ast::Tuple{});
    values.alias = std::move(alias);
    return ast::make_node(Kind::Values, std::move(values));
  };
  // The node handed in is an annotation around VALUES, not VALUES itself. The new SELECT must go
  // inside the annotation, or the comment would end up in the derived table instead of around the
  // operand.
  ExprPtr wrapped = wrap_values_set_operand(make_annotated(values_node(std::nullopt), {" c"}));
  EXPECT_EQ(tree_text(*wrapped), "annotated(select([star()], from={[values([{}], alias=_values)]}), trailing_comments=[ c])");
  // An alias the query already gave is kept; _values is just the default for a list without one.
  // Replacing v would break references to v.
  wrapped = wrap_values_set_operand(values_node(make_identifier("v")));
  EXPECT_EQ(tree_text(*wrapped), "select([star()], from={[values([{}], alias=v)]})");
  // An operand of another kind must come back unchanged. The empty Select would print with a star
  // and a FROM list if it were wrapped by mistake. It is moved into the call, so select must not
  // be read afterwards.
  ExprPtr select = ast::make_node(Kind::Select, ast::Select{});
  EXPECT_EQ(tree_text(*wrap_values_set_operand(std::move(select))), "select()");
}

// The same rewrite through the parser, on either side of the operator. For a left operand the
// VALUES list comes before the operator is known, and a VALUES statement with no operator after it
// stays a plain values(...) node, as the StatementDispatch cases expect.
TEST(SetOperations, ValuesOperands) {
  static constexpr ParseCase cases[] = {
      {G, "SELECT 1 UNION VALUES (1)", "union(select([1]), select([star()], from={[values([{[1]}], alias=_values)]}))"},
      {G, "VALUES (1) UNION SELECT 2", "union(select([star()], from={[values([{[1]}], alias=_values)]}), select([2]))"},
      {G, "VALUES (1) AS v UNION SELECT 2", "union(select([star()], from={[values([{[1]}], alias=v)]}), select([2]))"},
  };
  // Written back, the VALUES list is re-read as a derived table; only the shape differs.
  expect_cases(cases);
}

// Without parentheses, ORDER BY, LIMIT and OFFSET after the last SELECT apply to the whole
// combined result, so they must leave that SELECT and sit on the outermost operator. With UNION
// followed by INTERSECT, that is the intersect node.
TEST(SetOperations, TrailingClausesBelongToTheChain) {
  // A chain has one limit field for several forms: a plain count is stored as the bare expression
  // (limit=5), while PERCENT and FETCH need a node of their own (limit(10, percent=true),
  // fetch(count=3, ...)). A SELECT instead holds its count in a nested struct, hence limit={1} in
  // the last row, where both shapes appear side by side.
  static constexpr ParseCase cases[] = {
      {G, "SELECT a FROM t UNION SELECT a FROM u LIMIT 5",
       "union(select([a], from={[table(name=t)]}), select([a], from={[table(name=u)]}), limit=5)"},
      {G, "SELECT a FROM t UNION SELECT a FROM u ORDER BY a LIMIT 5",
       "union(select([a], from={[table(name=t)]}), select([a], from={[table(name=u)]}), limit=5, order_by={[{a}]})"},
      {G, "SELECT 1 UNION SELECT 2 INTERSECT SELECT 3 ORDER BY 1 DESC",
       "intersect(union(select([1]), select([2])), select([3]), order_by={[{1, desc=true}]})"},
      {G, "SELECT a FROM t UNION SELECT a FROM u LIMIT 2 OFFSET 1",
       "union(select([a], from={[table(name=t)]}), select([a], from={[table(name=u)]}), limit=2, offset=1)"},
      {G, "SELECT 1 UNION SELECT 2 FETCH FIRST 3 ROWS ONLY", "union(select([1]), select([2]), limit=fetch(count=3, direction=FIRST, rows=true))"},
      {G, "SELECT 1 UNION SELECT 2 LIMIT 10 PERCENT", "union(select([1]), select([2]), limit=limit(10, percent=true))"},
      {G, "(SELECT 1) UNION (SELECT 2) LIMIT 1", "union(subquery(select([1])), subquery(select([2])), limit=1)"},
      {G, "(SELECT 1) UNION (SELECT 2) OFFSET 2 LIMIT 1", "union(subquery(select([1])), subquery(select([2])), limit=1, offset=2)"},
      // Nothing moves out of a parenthesized operand.
      {G, "SELECT 1 UNION (SELECT 2 LIMIT 1) LIMIT 2", "union(select([1]), subquery(select([2], limit={1})), limit=2)"},
  };
  expect_cases(cases);
}

// Two limits to the move. A LIMIT written before the operator belongs to the left SELECT, since
// just the last operand's clauses are candidates. In ClickHouse, FETCH stays on the last SELECT,
// whereas the generic dialect turns the same text into the union's limit.
TEST(SetOperations, ClausesThatStayOnTheirOperand) {
  static constexpr ParseCase cases[] = {
      {G, "SELECT 1 LIMIT 1 UNION SELECT 2", "union(select([1], limit={1}), select([2]))"},
      {CH, "SELECT 1 UNION ALL SELECT 2 FETCH FIRST 1 ROWS ONLY",
       "union(select([1]), select([2], fetch={count=1, direction=FIRST, rows=true}), all=true)"},
  };
  expect_cases(cases);
}

// LIMIT and FETCH share one slot, so either one after the other counts as a repeat. The comma form
// LIMIT 5, 10 also fills the offset, which makes a later OFFSET a second one.
TEST(SetOperations, ClauseWrittenTwiceIsRefused) {
  // The columns differ with the last operand. After a bare SELECT the repeated clause is read to
  // its end before it is refused (column 40 is past the final 2); after a parenthesized operand a
  // second LIMIT is refused right at the keyword (column 42). The comma form fails with its own
  // message when an offset was already given or when PERCENT follows the first number.
  static constexpr ParseCase cases[] = {
      {G, "SELECT 1 UNION SELECT 2 LIMIT 1 LIMIT 2", "Parse error at line 1, column 40: Multiple LIMIT/FETCH clauses in the same query"},
      {G, "SELECT 1 UNION SELECT 2 FETCH FIRST 1 ROW ONLY LIMIT 2", "Parse error at line 1, column 55: Multiple LIMIT/FETCH clauses in the same query"},
      {G, "SELECT 1 UNION SELECT 2 OFFSET 1 OFFSET 2", "Parse error at line 1, column 42: Multiple OFFSET clauses in the same query"},
      {G, "(SELECT 1) UNION (SELECT 2) LIMIT 1 LIMIT 2", "Parse error at line 1, column 42: Multiple LIMIT/FETCH clauses in the same query"},
      {G, "(SELECT 1) UNION (SELECT 2) LIMIT 1 FETCH FIRST 1 ROW ONLY", "Parse error at line 1, column 48: Multiple LIMIT/FETCH clauses in the same query"},
      {G, "(SELECT 1) UNION (SELECT 2) FETCH FIRST 1 ROW ONLY LIMIT 1", "Parse error at line 1, column 57: Multiple LIMIT/FETCH clauses in the same query"},
      {G, "(SELECT 1) UNION (SELECT 2) LIMIT 5, 10 OFFSET 2", "Parse error at line 1, column 49: Multiple OFFSET clauses in the same query"},
      {G, "(SELECT 1) UNION (SELECT 2) OFFSET 2 LIMIT 5, 10", "Parse error at line 1, column 49: Invalid LIMIT offset/count combination"},
      {G, "(SELECT 1) UNION (SELECT 2) LIMIT 5 PERCENT, 10", "Parse error at line 1, column 48: Invalid LIMIT offset/count combination"},
  };
  expect_cases(cases);
}

// In LIMIT 5, 10 the first number is the offset and the second the count, giving limit=10 and
// offset=5. A comment ahead of LIMIT forces the limit(...) node even for a plain count, because
// the bare expression 3 has no place to hold it.
TEST(SetOperations, LimitGroupAfterAChain) {
  static constexpr ParseCase cases[] = {
      {G, "(SELECT 1) UNION (SELECT 2) LIMIT 5, 10", "union(subquery(select([1])), subquery(select([2])), limit=10, offset=5)"},
      {G, "(SELECT 1) UNION (SELECT 2) OFFSET 5 FETCH NEXT 3 ROWS ONLY",
       "union(subquery(select([1])), subquery(select([2])), limit=fetch(count=3, direction=NEXT, rows=true), offset=5)"},
      {G, "(SELECT 1) UNION (SELECT 2)\n-- cap\nLIMIT 3", "union(subquery(select([1])), subquery(select([2])), limit=limit(3, comments=[ cap]))"},
  };
  expect_cases(cases);
}

// With no operator following, the clauses go onto the subquery node that stands for the
// parentheses, not into the query inside. This keeps (SELECT a FROM t LIMIT 5) LIMIT 10
// expressible as two separate limits.
TEST(QueryTail, ClausesAfterAParenthesizedQuery) {
  // Compare ((SELECT 1) UNION (SELECT 2)) LIMIT 1 with the same text minus the outer parentheses:
  // here the limit sits on the outer subquery as limit={1}, there on the union as limit=1.
  static constexpr ParseCase cases[] = {
      {G, "(SELECT 1)", "subquery(select([1]))"},
      {G, "(SELECT a FROM t) LIMIT 10", "subquery(select([a], from={[table(name=t)]}), limit={10})"},
      {G, "(SELECT a FROM t) LIMIT 10 OFFSET 2", "subquery(select([a], from={[table(name=t)]}), limit={10}, offset={2})"},
      {G, "(SELECT a FROM t) ORDER BY a LIMIT 10", "subquery(select([a], from={[table(name=t)]}), limit={10}, order_by={[{a}]})"},
      {G, "((SELECT 1) UNION (SELECT 2)) ORDER BY 1", "subquery(union(subquery(select([1])), subquery(select([2]))), order_by={[{1}]})"},
      {G, "((SELECT 1) UNION (SELECT 2)) LIMIT 1", "subquery(union(subquery(select([1])), subquery(select([2]))), limit={1})"},
      {HIVE, "(SELECT a FROM t) DISTRIBUTE BY a SORT BY a DESC",
       "subquery(select([a], from={[table(name=t)]}), distribute_by={[a]}, sort_by={[{a, desc=true}]})"},
  };
  expect_cases(cases);
}

// FETCH and LIMIT ... PERCENT after a parenthesized query are held by a new SELECT * around it,
// with the query as a derived table under the generated alias _l_0. A chain needs no such wrapper,
// since its limit field can hold a fetch node, as the last row shows.
TEST(QueryTail, FetchAndPercentNeedAnOuterSelect) {
  static constexpr ParseCase cases[] = {
      {G, "(SELECT a FROM t) LIMIT 10 PERCENT",
       "select([star()], from={[subquery(select([a], from={[table(name=t)]}), alias=_l_0)]}, limit={10, percent=true})"},
      {G, "(SELECT a FROM t) FETCH FIRST 5 ROWS ONLY",
       "select([star()], fetch={count=5, direction=FIRST, rows=true}, from={[subquery(select([a], from={[table(name=t)]}), alias=_l_0)]})"},
      {G, "(SELECT 1) UNION (SELECT 2) ORDER BY 1 FETCH FIRST 1 ROW ONLY",
       "union(subquery(select([1])), subquery(select([2])), limit=fetch(count=1, direction=FIRST, rows=true), order_by={[{1}]})"},
  };
  // Written back, the _l_0 alias gains an explicit AS; the round trip differs only there.
  expect_cases(cases);
}

// In Hive, CLUSTER BY a already stands for distributing and sorting by a, so a SORT BY after it is
// not read as a clause. It is left over and reported at column 36, just past SORT.
TEST(QueryTail, UnreadOrRepeatedClauses) {
  static constexpr ParseCase cases[] = {
      {HIVE, "(SELECT a FROM t) CLUSTER BY a SORT BY b", "Parse error at line 1, column 36: Invalid expression / Unexpected token"},
      {G, "(SELECT 1) LIMIT 1 LIMIT 2", "Parse error at line 1, column 25: Multiple LIMIT/FETCH clauses in the same query"},
  };
  expect_cases(cases);
}

}  // namespace
}  // namespace trelvane::parser::testing
