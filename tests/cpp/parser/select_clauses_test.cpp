// The SELECT clauses after WHERE that have a grammar of their own: hierarchical queries,
// LATERAL VIEW, named windows, distribution clauses, locking and FOR clauses, OPTION text and
// HANA's query tail.
#include <gtest/gtest.h>

#include "parse_cases.h"

namespace trelvane::parser::testing {
namespace {

// A failing row names the column just past the refused token, not its start: in FOR NO UPDATE the
// word UPDATE covers columns 24 to 29 and the error says 30. A lock prints the fields that are
// set, so FOR SHARE LOCK and LOCK IN SHARE MODE both come out as {}, and a shared lock differs
// from an exclusive one by the missing update=TRUE. The wait field has three forms: TRUE for
// NOWAIT, FALSE for SKIP LOCKED and the number itself for WAIT 5.
constexpr ParseCase kLocks[] = {
    {G, "SELECT a FROM t FOR UPDATE OF a, b NOWAIT",
     "select([a], from={[table(name=t)]}, locks=[{[table(name=a), table(name=b)], update=TRUE, wait=TRUE}])"},
    {G, "SELECT a FROM t FOR SHARE SKIP LOCKED FOR UPDATE WAIT 5",
     "select([a], from={[table(name=t)]}, locks=[{wait=FALSE}, {update=TRUE, wait=5}])"},
    {G, "SELECT a FROM t FOR NO KEY UPDATE", "select([a], from={[table(name=t)]}, locks=[{key=TRUE, update=TRUE}])"},
    {G, "SELECT a FROM t FOR KEY SHARE", "select([a], from={[table(name=t)]}, locks=[{key=TRUE}])"},
    {G, "SELECT a FROM t LOCK IN SHARE MODE", "select([a], from={[table(name=t)]}, locks=[{}])"},
    // FOR NO without KEY UPDATE ends the loop with FOR NO consumed.
    {G, "SELECT a FROM t FOR NO UPDATE", "Parse error at line 1, column 30: Invalid expression / Unexpected token"},
    {G, "SELECT a FROM t FOR UPDATE IGNORE LOCKED", "Parse error at line 1, column 34: Invalid expression / Unexpected token"},
    {HANA, "SELECT a FROM t FOR SHARE", "Parse error at line 1, column 26: HANA requires FOR SHARE LOCK"},
    {HANA, "SELECT a FROM t FOR SHARE LOCK", "select([a], from={[table(name=t)]}, locks=[{}])"},
    {HANA, "SELECT a FROM t FOR UPDATE IGNORE LOCKED",
     "select([a], from={[table(name=t)]}, locks=[{ignore_locked=true, update=TRUE}], source_dialect=hana)"},
};

// The HANA rows also fix when the select is marked source_dialect=hana: IGNORE LOCKED sets the
// mark, while FOR SHARE LOCK gives an ordinary shared lock without it. Under G the same IGNORE
// LOCKED text is refused at IGNORE, once FOR UPDATE has been read.
TEST(LockingClauses, LockFormsWaitPoliciesAndOfTables) {
  expect_cases(kLocks);
}

// An option becomes a query_option whose var is its name, followed by the string in its
// parentheses if there is one; PATH ( ) therefore equals a bare PATH. Two-word options such as
// ELEMENTS XSINIL and BINARY BASE64 stay one var with the blank inside.
constexpr ParseCase kForXmlJson[] = {
    {TSQL, "SELECT a FROM t FOR XML PATH('row'), ROOT('rows'), ELEMENTS XSINIL, TYPE",
     "select([a], for_xml=[query_option(var(PATH), 'row'), query_option(var(ROOT), 'rows'), query_option(var(ELEMENTS XSINIL)), "
     "query_option(var(TYPE))], from={[table(name=t)]})"},
    {TSQL, "SELECT a FROM t FOR XML PATH ( )", "select([a], for_xml=[query_option(var(PATH))], from={[table(name=t)]})"},
    {TSQL, "SELECT a FROM t FOR XML RAW, BINARY BASE64, AUTO, EXPLICIT, ELEMENTS ABSENT",
     "select([a], for_xml=[query_option(var(RAW)), query_option(var(BINARY BASE64)), query_option(var(AUTO)), "
     "query_option(var(EXPLICIT)), query_option(var(ELEMENTS ABSENT))], from={[table(name=t)]})"},
    {TSQL, "SELECT a FROM t FOR JSON PATH, WITHOUT_ARRAY_WRAPPER",
     "select([a], for_json=[query_option(var(PATH)), query_option(var(WITHOUT_ARRAY_WRAPPER))], from={[table(name=t)]})"},
    {TSQL, "SELECT a FROM t FOR JSON AUTO, ROOT('r'), INCLUDE_NULL_VALUES",
     "select([a], for_json=[query_option(var(AUTO)), query_option(var(ROOT), 'r'), query_option(var(INCLUDE_NULL_VALUES))], from={[table(name=t)]})"},
    {TSQL, "SELECT a FROM t FOR JSON", "select([a], from={[table(name=t)]})"},
    {G, "SELECT a FROM t FOR UPDATE FOR XML AUTO", "select([a], for_xml=[query_option(var(AUTO))], from={[table(name=t)]}, locks=[{update=TRUE}])"},
    {G, "SELECT a FROM t FOR XML AUTO FOR UPDATE", "Parse error at line 1, column 33: Invalid expression / Unexpected token"},
    {TSQL, "SELECT a FROM t FOR XML PATH('x'", "Parse error at line 1, column 33: Expected RParen, got end of input ('') near [PATH('x']"},
};

// Order matters where a lock meets an XML clause: FOR UPDATE FOR XML AUTO fills both locks and
// for_xml, but after FOR XML AUTO a further FOR is left over, which gives column 33, just past
// that second FOR.
TEST(LockingClauses, ForXmlAndForJsonOptions) {
  expect_cases(kForXmlJson);
}

// PRIOR takes just the name after it, so PRIOR id = parent_id is eq(prior(id), parent_id), not
// prior over the comparison. AND groups to the left and binds tighter than OR: a = b OR c = d AND
// e = f keeps the AND pair together under the or.
constexpr ParseCase kHierarchical[] = {
    {G, "SELECT a FROM t CONNECT BY PRIOR id = parent_id", "select([a], connect={connect=eq(prior(id), parent_id)}, from={[table(name=t)]})"},
    {G, "SELECT a FROM t CONNECT BY id = PRIOR parent_id", "select([a], connect={connect=eq(id, prior(parent_id))}, from={[table(name=t)]})"},
    {G, "SELECT a FROM t CONNECT BY PRIOR a = b AND PRIOR c = d AND e < 5",
     "select([a], connect={connect=and(and(eq(prior(a), b), eq(prior(c), d)), lt(e, 5))}, from={[table(name=t)]})"},
    {G, "SELECT a FROM t CONNECT BY a = b OR c = d AND e = f",
     "select([a], connect={connect=or(eq(a, b), and(eq(c, d), eq(e, f)))}, from={[table(name=t)]})"},
    {G, "SELECT a FROM t CONNECT BY PRIOR id = parent START WITH id = 1",
     "select([a], connect={connect=eq(prior(id), parent), start=eq(id, 1)}, from={[table(name=t)]})"},
    {G, "SELECT a FROM t START WITH id = 1 CONNECT BY NOCYCLE PRIOR id = parent",
     "select([a], connect={connect=eq(prior(id), parent), nocycle=true, start=eq(id, 1)}, from={[table(name=t)]})"},
    {G, "SELECT a FROM t WHERE x > 1 START WITH id = 1 CONNECT BY PRIOR id = parent GROUP BY a",
     "select([a], connect={connect=eq(prior(id), parent), start=eq(id, 1)}, from={[table(name=t)]}, group_by={[a]}, where_clause={gt(x, 1)})"},
    // No arithmetic after PRIOR and one comparison only: the rest is left to the caller.
    {G, "SELECT a FROM t CONNECT BY PRIOR id + 1 = parent", "Parse error at line 1, column 38: Invalid expression / Unexpected token"},
    {G, "SELECT a FROM t CONNECT BY a = b = c", "Parse error at line 1, column 35: Invalid expression / Unexpected token"},
    {G, "SELECT a FROM t START WITH id = 1 ORDER BY x", "Parse error at line 1, column 40: START WITH without CONNECT BY"},
};

// START WITH may stand before or after CONNECT BY; both orders fill the same connect and start
// fields. On its own it is an error, raised at the token found where CONNECT BY should be: ORDER
// ends at column 39, so the message says 40.
TEST(HierarchicalQuery, ConnectByConditionAndStartWith) {
  expect_cases(kHierarchical);
}

// The name before AS is the table alias and the names after it are column aliases; either part may
// be missing, and parentheses around the columns are optional until one is opened, after which the
// closing one is required. A comma left after the last column alias is accepted, as the row with
// WHERE behind it shows.
constexpr ParseCase kLateralViews[] = {
    {HIVE, "SELECT a FROM t LATERAL VIEW explode(arr) t2 AS a",
     "select([a], from={[table(name=t)]}, lateral_views=[{explode(arr), column_aliases=[a], table_alias=t2}])"},
    {HIVE, "SELECT a FROM t LATERAL VIEW OUTER explode(m) t2 AS (k, v)",
     "select([a], from={[table(name=t)]}, lateral_views=[{explode(m), column_aliases=[k, v], outer=true, table_alias=t2}])"},
    {HIVE, "SELECT a FROM t LATERAL VIEW explode(x) t2 AS a LATERAL VIEW explode(y) t3 AS b",
     "select([a], from={[table(name=t)]}, lateral_views=[{explode(x), column_aliases=[a], table_alias=t2}, "
     "{explode(y), column_aliases=[b], table_alias=t3}])"},
    {HIVE, "SELECT a FROM t LATERAL VIEW explode(arr) AS a", "select([a], from={[table(name=t)]}, lateral_views=[{explode(arr), column_aliases=[a]}])"},
    {HIVE, "SELECT a FROM t LATERAL VIEW explode(arr) t2 AS a, WHERE x = 1",
     "select([a], from={[table(name=t)]}, lateral_views=[{explode(arr), column_aliases=[a], table_alias=t2}], where_clause={eq(x, 1)})"},
    {HIVE, "SELECT a FROM t LATERAL VIEW explode(arr) t2 WHERE x = 1",
     "select([a], from={[table(name=t)]}, lateral_views=[{explode(arr), table_alias=t2}], where_clause={eq(x, 1)})"},
    {HIVE, "SELECT a FROM t LATERAL VIEW explode(arr) t2 AS (k, v", "Parse error at line 1, column 54: Expected RParen, got end of input ('') near [k, v]"},
};

// Repeated views are kept as separate entries in the order written, each with its own aliases.
TEST(LateralView, GeneratorAliasesAndRepeats) {
  expect_cases(kLateralViews);
}

// A name at the start of a window's parentheses is the window it builds on: (w ORDER BY c) gives
// window_name=w, and a lone (w0) gives window_name=w0 with nothing else. QUALIFY is read on either
// side of WINDOW, and qualify_after_window records the later place so that the two texts stay
// distinct trees. In sort items a written ASC is kept as explicit_asc, apart from having no
// direction at all.
constexpr ParseCase kWindowsAndDistribution[] = {
    {G, "SELECT a FROM t WINDOW w AS (PARTITION BY a ORDER BY b ROWS BETWEEN 1 PRECEDING AND CURRENT ROW), w2 AS (w ORDER BY c)",
     "select([a], from={[table(name=t)]}, windows=[{name=w, spec={frame={end=CurrentRow, kind=Rows, kind_text=ROWS, start={Preceding=1}, "
     "start_side_text=PRECEDING}, order_by=[{b}], partition_by=[a]}}, {name=w2, spec={order_by=[{c}], window_name=w}}])"},
    {G, "SELECT a FROM t WINDOW w AS (w0)", "select([a], from={[table(name=t)]}, windows=[{name=w, spec={window_name=w0}}])"},
    {G, "SELECT a FROM t QUALIFY a > 1 WINDOW w AS ()", "select([a], from={[table(name=t)]}, qualify={gt(a, 1)}, windows=[{name=w, spec={}}])"},
    {G, "SELECT a FROM t WINDOW w AS () QUALIFY a > 1",
     "select([a], from={[table(name=t)]}, qualify={gt(a, 1)}, qualify_after_window=true, windows=[{name=w, spec={}}])"},
    {G, "SELECT a FROM t WINDOW w (PARTITION BY a)", "Parse error at line 1, column 27: Expected As, got LParen ('(') near [t WINDOW w (PARTITION BY a]"},
    {G, "SELECT a FROM t WINDOW w AS (PARTITION BY a", "Parse error at line 1, column 44: Expected RParen, got end of input ('') near [PARTITION BY a]"},
    // A quoted window name, as the writer gives it for a name that needs quotes.
    {G, "SELECT a FROM t WINDOW \"w\" AS ()", "select([a], from={[table(name=t)]}, windows=[{name=\"w\", spec={}}])"},
    {HIVE, "SELECT a FROM t CLUSTER BY a DESC, b ASC", "select([a], cluster_by={[{a, desc=true}, {b, explicit_asc=true}]}, from={[table(name=t)]})"},
    {HIVE, "SELECT a FROM t DISTRIBUTE BY a, b SORT BY a DESC", "select([a], distribute_by={[a, b]}, from={[table(name=t)]}, sort_by={[{a, desc=true}]})"},
    {HIVE, "SELECT a FROM t DISTRIBUTE BY a CLUSTER BY b SORT BY c",
     "select([a], cluster_by={[{b}]}, distribute_by={[a]}, from={[table(name=t)]}, sort_by={[{c}]})"},
    {HIVE, "SELECT a FROM t DISTRIBUTE BY a, LIMIT 1", "Parse error at line 1, column 41: Invalid expression / Unexpected token"},
};

// The trailing comma row fails at column 41, just past the 1 and not past LIMIT: the parser has
// already gone beyond LIMIT when it gives up. Unlike the column aliases of LATERAL VIEW, a
// distribution list does not end cleanly at its last comma.
TEST(SelectClauses, NamedWindowsAndDistributionClauses) {
  expect_cases(kWindowsAndDistribution);
}

// OPTION is kept as text rather than as a tree, so spacing counts in these expectations: the blank
// before the outer parenthesis goes, an inner closing parenthesis gains one, as in MAXRECURSION (5
// ), and a doubled quote stays doubled. FOR JSON depends on the dialect: HANA stores
// result_serialization, TSQL uses the for_json field of the earlier table.
constexpr ParseCase kQueryTails[] = {
    {TSQL, "SELECT a FROM t OPTION (RECOMPILE)", "select([a], from={[table(name=t)]}, option=OPTION(RECOMPILE))"},
    {TSQL, "SELECT a FROM t OPTION(HASH JOIN, LOOP JOIN)", "select([a], from={[table(name=t)]}, option=OPTION(HASH JOIN, LOOP JOIN))"},
    {TSQL, "SELECT a FROM t OPTION (LABEL = 'it''s')", "select([a], from={[table(name=t)]}, option=OPTION(LABEL = 'it''s'))"},
    {TSQL, "SELECT a FROM t OPTION (MAXRECURSION (5), OPTIMIZE FOR (@p = 1))",
     "select([a], from={[table(name=t)]}, option=OPTION(MAXRECURSION (5 ), OPTIMIZE FOR (@p = 1 )))"},
    {TSQL, "SELECT a FROM t OPTION (MAXDOP 1", "select([a], from={[table(name=t)]}, option=OPTION(MAXDOP 1))"},
    {G, "SELECT a FROM t OPTION 5", "Parse error at line 1, column 25: Invalid expression / Unexpected token"},
    {TSQL, "SELECT a FROM t FOR BROWSE", "select([a], from={[table(name=t)]}, option=FOR BROWSE)"},
    {HANA, "SELECT a FROM t FOR JSON", "select([a], from={[table(name=t)]}, result_serialization={format=JSON}, source_dialect=hana)"},
    {HANA, "SELECT a FROM t for json ('format'='no', 'omitnull'='yes') RETURNS NVARCHAR(1000)",
     "select([a], from={[table(name=t)]}, result_serialization={format=JSON, options=[[format, no], [omitnull, yes]], "
     "returning={data_type=hana, hana_type={name=NVARCHAR, parameters=[1000]}}}, source_dialect=hana)"},
    {HANA, "SELECT a FROM t FOR XML ('a' 'b')", "Parse error at line 1, column 33: Expected Eq, got String ('b') near [XML ('a' 'b')]"},
    {HANA, "SELECT a FROM t WITH COLLATION c1", "select([a], from={[table(name=t)]}, query_collation=c1, source_dialect=hana)"},
    {HANA, "SELECT a FROM t WITH HINT (ROUTE_TO(1), NO_CS_JOIN REMOTE CASCADE)",
     "select([a], from={[table(name=t)]}, query_hints=[hint([{Directive={arguments=[1], name=ROUTE_TO}}], source_dialect=hana), "
     "hint([{Directive={cascade=true, name=NO_CS_JOIN, remote=true}}], source_dialect=hana)], source_dialect=hana)"},
    {HANA, "SELECT a FROM t FOR UPDATE FOR JSON WITH COLLATION c1 WITH HINT (X())",
     "select([a], from={[table(name=t)]}, locks=[{update=TRUE}], query_collation=c1, query_hints=[hint([{Directive={name=X}}], "
     "source_dialect=hana)], result_serialization={format=JSON}, source_dialect=hana)"},
    {HANA, "SELECT a FROM t WITH HINT ()", "Parse error at line 1, column 29: Expected identifier, got RParen"},
    {G, "SELECT a FROM t WITH COLLATION c1", "Parse error at line 1, column 21: Invalid expression / Unexpected token"},
};

// The long HANA row shows the tail in sequence: lock, FOR JSON, WITH COLLATION, then WITH HINT.
// Each hint in the list becomes its own hint node, and REMOTE and CASCADE are flags on the hint
// they follow, not hints themselves.
TEST(SelectTail, OptionTextAndHanaTail) {
  expect_cases(kQueryTails);
}

// This needs a look at the tree itself, because the tree text prints X() as Directive={name=X},
// with no sign of the empty argument list. A table row could not tell X() from X.
TEST(SelectTail, HintWithEmptyArgumentListKeepsIt) {
  auto tree = parse_one_statement("SELECT a FROM t WITH HINT (X(), Y)", HANA);
  ASSERT_TRUE(tree);
  // The reference points into the parsed tree, so tree has to outlive every use of hints.
  const auto& hints = (*tree)->as<ast::Select>().query_hints;
  // Stops the test before the indexing below could run past the end of the list.
  ASSERT_EQ(hints.size(), 2u);
  // Takes the first expression of a hint and expects it to hold a Directive; std::get throws for
  // any other alternative. The argument list is returned by value.
  auto arguments = [](const ast::ExprPtr& hint) { return std::get<ast::HintExpression::Directive>(hint->as<ast::Hint>().expressions[0].v).arguments; };
  // X() must give an optional that holds an empty vector; an optional without a value would
  // compare unequal here.
  EXPECT_EQ(arguments(hints[0]), std::optional<std::vector<ast::ExprPtr>>(std::vector<ast::ExprPtr>{}));
  // Y has no parentheses, so the optional must hold nothing at all.
  EXPECT_EQ(arguments(hints[1]), std::nullopt);
}

// Named fields in the expected text run alphabetically, not in clause order: limit comes before
// order_by and sort_by before where_clause, whatever the SQL says. MySQL's WITH ROLLUP is stored
// as a rollup() entry after the grouping keys, so GROUP BY a WITH ROLLUP has two entries.
constexpr ParseCase kClauseOrder[] = {
    {G, "SELECT a, SUM(b) FROM t GROUP BY ROLLUP (a) HAVING SUM(b) > 1 ORDER BY a LIMIT 10",
     "select([a, sum(b, name=SUM)], from={[table(name=t)]}, group_by={[function([a], name=ROLLUP)]}, having={gt(sum(b, name=SUM), 1)}, "
     "limit={10}, order_by={[{a}]})"},
    {DialectType::Oracle, "SELECT a FROM t START WITH p IS NULL CONNECT BY PRIOR id = p ORDER SIBLINGS BY a",
     "select([a], connect={connect=eq(prior(id), p), start=is_null(p)}, from={[table(name=t)]}, order_by={[{a}], siblings=true})"},
    {HIVE, "SELECT a, v FROM t LATERAL VIEW explode(x) e AS v WHERE a > 1 GROUP BY a, v DISTRIBUTE BY a SORT BY v",
     "select([a, v], distribute_by={[a]}, from={[table(name=t)]}, group_by={[a, v]}, lateral_views=[{explode(x), column_aliases=[v], "
     "table_alias=e}], sort_by={[{v}]}, where_clause={gt(a, 1)})"},
    {G, "SELECT a FROM t WINDOW w AS (PARTITION BY a) ORDER BY a LIMIT 1 FOR UPDATE",
     "select([a], from={[table(name=t)]}, limit={1}, locks=[{update=TRUE}], order_by={[{a}]}, windows=[{name=w, spec={partition_by=[a]}}])"},
    {DialectType::MySQL, "SELECT a FROM t WHERE x = 1 GROUP BY a WITH ROLLUP LIMIT 5 LOCK IN SHARE MODE",
     "select([a], from={[table(name=t)]}, group_by={[a, rollup()]}, limit={5}, locks=[{}], where_clause={eq(x, 1)})"},
    // Each clause is read once at its place: WHERE after GROUP BY is left to the caller.
    {G, "SELECT a FROM t GROUP BY a WHERE x", "Parse error at line 1, column 33: Invalid expression / Unexpected token"},
};

// These rows put several clauses into one query, so a clause that reads too far would take the
// start of its neighbour and break the tree here even if its own table still passes.
TEST(SelectClauses, ClausesTogetherInTheirFixedOrder) {
  expect_cases(kClauseOrder);
}

// An inner block that ends at its closing parenthesis leaves the clauses after it to the outer
// query, whose own clauses (and HANA-only marking) are still read.
constexpr ParseCase kBlockEnds[] = {
    {G, "SELECT * FROM (SELECT a FROM t) AS s WHERE a > 1 GROUP BY a ORDER BY a LIMIT 2",
     "select([star()], from={[subquery(select([a], from={[table(name=t)]}), alias=s, alias_explicit_as=true, alias_keyword=AS)]}, "
     "group_by={[a]}, limit={2}, order_by={[{a}]}, where_clause={gt(a, 1)})"},
    {G, "(SELECT a FROM t WHERE a > 1) ORDER BY a LIMIT 2",
     "subquery(select([a], from={[table(name=t)]}, where_clause={gt(a, 1)}), limit={2}, order_by={[{a}]})"},
    {G, "SELECT a FROM t WHERE a IN (SELECT b FROM u GROUP BY b) ORDER BY a",
     "select([a], from={[table(name=t)]}, order_by={[{a}]}, where_clause={in(a, query=select([b], from={[table(name=u)]}, group_by={[b]}))})"},
    {G, "SELECT a FROM t WHERE a > 1; SELECT b FROM u GROUP BY b",
     "select([a], from={[table(name=t)]}, where_clause={gt(a, 1)}) ; select([b], from={[table(name=u)]}, group_by={[b]})"},
    {HANA, "SELECT a FROM (SELECT a FROM t) FOR UPDATE IGNORE LOCKED",
     "select([a], from={[subquery(select([a], from={[table(name=t)]}))]}, locks=[{ignore_locked=true, update=TRUE}], source_dialect=hana)"},
};

// Where the later clauses land depends on what the parentheses enclose: after (SELECT ...) as a
// whole statement, ORDER BY and LIMIT sit on the subquery node itself, while after a derived table
// they belong to the outer select. In the HANA row the outer select alone carries
// source_dialect=hana.
TEST(SelectClauses, BlockEndingAtParenthesisLeavesLaterClausesToTheOuterQuery) {
  expect_cases(kBlockEnds);
}

TEST(SelectClauses, DepthLimitReachesConnectByOperandsAndGenerators) {
  // Value initialization keeps the defaults of the other limits, so the depth limit is the one
  // setting this test changes.
  ComplexityGuardOptions options{};
  options.max_parser_depth = 2;
  // Column 39 is just past the x inside explode(x): the generator's argument is what reaches depth
  // 3, not the call or the view alias after it.
  EXPECT_EQ(statements_text(parse_sql("SELECT a FROM t LATERAL VIEW explode(x) v", HIVE, options)),
            "Parse error at line 1, column 39: E_GUARD_PARSER_DEPTH_EXCEEDED: value 3 exceeds configured limit 2");
  // A limit of 1 is enough for the second query, whose CONNECT BY operands contain no call.
  options.max_parser_depth = 1;
  // Checks just the error code, so the position and the depth value may change without breaking
  // this line.
  EXPECT_TRUE(statements_text(parse_sql("SELECT a FROM t CONNECT BY PRIOR a = b", G, options)).find("E_GUARD_PARSER_DEPTH_EXCEEDED") != std::string::npos);
}

}  // namespace
}  // namespace trelvane::parser::testing
