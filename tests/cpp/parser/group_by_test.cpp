// GROUP BY: quantifiers, WITH ROLLUP/CUBE/TOTALS tails, ROLLUP/CUBE/GROUPING SETS elements,
// ClickHouse aliases, and HANA's grouping constructs with their result options.
#include <gtest/gtest.h>

#include "parse_cases.h"

namespace trelvane::parser::testing {
namespace {

// Rows hold a dialect, the SQL and either the expected tree text or the expected error text. ALL
// sets a flag and leaves the list empty, so the following LIMIT or HAVING is read as a clause of
// its own. WITH ROLLUP and WITH CUBE append an argument-less rollup() or cube() after the written
// keys, while WITH TOTALS becomes a flag: "a, b WITH ROLLUP WITH TOTALS" gives [a, b, rollup()],
// totals=true. Error columns point just past the offending token: in "GROUP BY a WITH x" the word
// WITH fills columns 28 to 31, so column 32 is reported.
constexpr ParseCase kQuantifiersAndTails[] = {
    {G, "SELECT a FROM t GROUP BY ALL LIMIT 1", "select([a], from={[table(name=t)]}, group_by={all=true}, limit={1})"},
    {G, "SELECT a FROM t GROUP BY ALL", "select([a], from={[table(name=t)]}, group_by={all=true})"},
    {G, "SELECT * FROM (SELECT a FROM t GROUP BY ALL) AS s",
     "select([star()], from={[subquery(select([a], from={[table(name=t)]}, group_by={all=true}), alias=s, alias_explicit_as=true, alias_keyword=AS)]})"},
    {G, "SELECT a FROM t GROUP BY ALL HAVING a > 1", "select([a], from={[table(name=t)]}, group_by={all=true}, having={gt(a, 1)})"},
    {G, "SELECT a FROM t GROUP BY DISTINCT a, b", "select([a], from={[table(name=t)]}, group_by={[a, b]})"},
    {G, "SELECT a FROM t GROUP BY ALL WITH TOTALS", "select([a], from={[table(name=t)]}, group_by={all=true, totals=true})"},
    {G, "SELECT a FROM t GROUP BY ALL WITH ROLLUP", "select([a], from={[table(name=t)]}, group_by={[rollup()], all=true})"},
    {G, "SELECT a FROM t GROUP BY ALL WITH CUBE WITH TOTALS", "select([a], from={[table(name=t)]}, group_by={[cube()], all=true, totals=true})"},
    {G, "SELECT a FROM t GROUP BY a, b WITH ROLLUP WITH TOTALS", "select([a], from={[table(name=t)]}, group_by={[a, b, rollup()], totals=true})"},
    {G, "SELECT a FROM t GROUP BY a, b WITH CUBE", "select([a], from={[table(name=t)]}, group_by={[a, b, cube()]})"},
    {G, "SELECT x FROM t /* g */ GROUP BY x", "select([x], from={[table(name=t, trailing_comments=[/* g */])]}, group_by={[x]})"},
    // WITH followed by anything else is no tail; the caller fails on it.
    {G, "SELECT a FROM t GROUP BY a WITH x", "Parse error at line 1, column 32: Invalid expression / Unexpected token"},
    {G, "SELECT x FROM t GROUP x", "Parse error at line 1, column 22: Invalid expression / Unexpected token"},
};

TEST(GroupBy, QuantifiersAndTails) {
  expect_cases(kQuantifiersAndTails);
}

// The quantifier has three states, but the tree text shows just one of them: the DISTINCT row
// above prints the same group_by as a query without a quantifier. The field is therefore read
// directly, since a parser that dropped DISTINCT would still pass the table.
TEST(GroupBy, DistinctIsAllFalseAndNoQuantifierLeavesItAbsent) {
  auto group_by_all = [](std::string_view sql) {
    auto tree = parse_one_statement(sql, G);
    EXPECT_TRUE(tree) << sql;
    // The deduced return type is a plain value, so the optional is copied out before the local
    // tree is destroyed. Both inputs contain GROUP BY, which is what makes the group_by access
    // valid here.
    return (*tree)->as<ast::Select>().group_by->all;
  };
  // The value is wrapped in an optional so that a stored false is told apart from an absent one.
  EXPECT_EQ(group_by_all("SELECT a FROM t GROUP BY DISTINCT a"), std::optional<bool>(false));
  EXPECT_EQ(group_by_all("SELECT a FROM t GROUP BY a"), std::nullopt);
}

// In the generic dialect these constructs are function nodes whose name is upper-cased, so
// "grouping sets" and "GROUPING SETS" give the same tree. A call may follow the plain keys without
// a comma and still becomes a separate list element. Quoting turns "cube" into an ordinary column,
// whereas the bare word commits the parser to a parenthesised list: "CUBE a" fails on a, which
// sits in column 31 and is reported as 32.
constexpr ParseCase kGroupingCalls[] = {
    {G, "SELECT a FROM t GROUP BY a CUBE (b)", "select([a], from={[table(name=t)]}, group_by={[a, function([b], name=CUBE)]})"},
    {G, "SELECT a FROM t GROUP BY a, b GROUPING SETS ((a), (b))",
     "select([a], from={[table(name=t)]}, group_by={[a, b, function([tuple([a]), tuple([b])], name=GROUPING SETS)]})"},
    {G, "SELECT a FROM t GROUP BY grouping sets ((a), (b))",
     "select([a], from={[table(name=t)]}, group_by={[function([tuple([a]), tuple([b])], name=GROUPING SETS)]})"},
    {G, "SELECT a FROM t GROUP BY (a, b)", "select([a], from={[table(name=t)]}, group_by={[tuple([a, b])]})"},
    {G, "SELECT a FROM t GROUP BY \"cube\"", "select([a], from={[table(name=t)]}, group_by={[\"cube\"]})"},
    {G, "SELECT a FROM t GROUP BY CUBE a", "Parse error at line 1, column 32: Expected LParen, got Var ('a') near [GROUP BY CUBE a]"},
};

TEST(GroupBy, RollupCubeAndGroupingSetsCalls) {
  expect_cases(kGroupingCalls);
  // The writer puts CUBE calls before ROLLUP calls, so this one is checked without a round trip.
  EXPECT_EQ(parse_text("SELECT a FROM t GROUP BY ROLLUP (a, b), CUBE (c)"),
            "select([a], from={[table(name=t)]}, group_by={[function([a, b], name=ROLLUP), function([c], name=CUBE)]})");
}

// Parentheses inside GROUPING SETS carry meaning: (a, b) is a tuple, (a) a tuple of one, () an
// empty tuple, and a bare a stays a plain column. The list itself must hold at least one element,
// so "(())" parses with one empty set while "()" fails on its closing parenthesis, as does the
// trailing comma in "(a,)". GROUPING not followed by SETS is an ordinary call, and the constructs
// may nest in one another.
constexpr ParseCase kGroupingSetsElements[] = {
    {G, "SELECT a FROM t GROUP BY GROUPING SETS ((a, b), a, ())",
     "select([a], from={[table(name=t)]}, group_by={[function([tuple([a, b]), a, tuple()], name=GROUPING SETS)]})"},
    {G, "SELECT a FROM t GROUP BY GROUPING SETS (ROLLUP (a, b), CUBE (c))",
     "select([a], from={[table(name=t)]}, group_by={[function([function([a, b], name=ROLLUP), function([c], name=CUBE)], name=GROUPING SETS)]})"},
    {G, "SELECT a FROM t GROUP BY GROUPING SETS (GROUPING SETS (a), b)",
     "select([a], from={[table(name=t)]}, group_by={[function([function([a], name=GROUPING SETS), b], name=GROUPING SETS)]})"},
    {G, "SELECT a FROM t GROUP BY GROUPING SETS ((a))",
     "select([a], from={[table(name=t)]}, group_by={[function([tuple([a])], name=GROUPING SETS)]})"},
    {G, "SELECT a FROM t GROUP BY GROUPING SETS (GROUPING(a))",
     "select([a], from={[table(name=t)]}, group_by={[function([function([a], name=GROUPING)], name=GROUPING SETS)]})"},
    {G, "SELECT a FROM t GROUP BY GROUPING SETS (())", "select([a], from={[table(name=t)]}, group_by={[function([tuple()], name=GROUPING SETS)]})"},
    {G, "SELECT a FROM t GROUP BY GROUPING SETS (a,)", "Parse error at line 1, column 44: Unexpected token: RParen"},
    {G, "SELECT a FROM t GROUP BY GROUPING SETS ()", "Parse error at line 1, column 42: Unexpected token: RParen"},
    {G, "SELECT a FROM t GROUP BY GROUPING SETS (a", "Parse error at line 1, column 42: Expected RParen, got end of input ('') near [SETS (a]"},
};

TEST(GroupBy, GroupingSetsElementList) {
  expect_cases(kGroupingSetsElements);
}

// Two forms are tied to the dialect, and each has a generic row showing the refusal. An alias on a
// key makes the generic parser stop at AS, columns 32 to 33, hence column 34. A WITH tail without
// GROUP BY still creates a group_by record in ClickHouse, holding just the totals flag or the
// empty rollup(); the generic parser leaves WITH unread and fails at column 21.
constexpr ParseCase kClickHouseForms[] = {
    {CH, "SELECT x FROM t GROUP BY x + 1 AS k", "select([x], from={[table(name=t)]}, group_by={[alias(add(x, 1), alias=k)]})"},
    {G, "SELECT x FROM t GROUP BY x + 1 AS k", "Parse error at line 1, column 34: Invalid expression / Unexpected token"},
    {CH, "SELECT x FROM t WITH TOTALS", "select([x], from={[table(name=t)]}, group_by={totals=true})"},
    {CH, "SELECT x FROM t WITH ROLLUP", "select([x], from={[table(name=t)]}, group_by={[rollup()]})"},
    {CH, "SELECT x FROM t WITH ROLLUP WITH TOTALS", "select([x], from={[table(name=t)]}, group_by={[rollup()], totals=true})"},
    {G, "SELECT x FROM t WITH TOTALS", "Parse error at line 1, column 21: Invalid expression / Unexpected token"},
};

TEST(GroupBy, ClickHouseAliasesAndTotalsWithoutGroupBy) {
  expect_cases(kClickHouseForms);
}

// HANA uses dedicated rollup, cube and grouping_sets nodes instead of function nodes, with the
// result options between the keyword and the list. The options have a fixed order, so MULTIPLE
// RESULTSETS after PREFIX is refused, and OFFSET is accepted after LIMIT but not alone. BEST takes
// a sign, LIMIT does not. Values must be integers that fit: 1.5 fails, and so does
// 18446744073709551616, which is 2 to the power 64. The expected text lists options
// alphabetically, not as written, and source_dialect appears just when options were given.
constexpr ParseCase kHanaConstructs[] = {
    {HANA, "SELECT a FROM t GROUP BY ROLLUP (a, b)", "select([a], from={[table(name=t)]}, group_by={[rollup([a, b])]})"},
    {HANA, "SELECT a FROM t GROUP BY a, ROLLUP (b)", "select([a], from={[table(name=t)]}, group_by={[a, rollup([b])]})"},
    {HANA, "SELECT a FROM t GROUP BY GROUPING SETS BEST -2 LIMIT 10 OFFSET 5 WITH TOTAL STRUCTURED RESULT WITH OVERVIEW PREFIX 'p' ((a), (b))",
     "select([a], from={[table(name=t)]}, group_by={[grouping_sets([tuple([a]), tuple([b])], options={best=-2, limit=10, offset=5, "
     "overview=true, prefix='p', source_dialect=hana, structured=true, total=true})]})"},
    {HANA, "SELECT a FROM t GROUP BY CUBE BEST +3 (a)", "select([a], from={[table(name=t)]}, group_by={[cube([a], options={best=3, source_dialect=hana})]})"},
    {HANA, "SELECT a FROM t GROUP BY CUBE BEST -3 (a)", "select([a], from={[table(name=t)]}, group_by={[cube([a], options={best=-3, source_dialect=hana})]})"},
    {HANA, "SELECT a FROM t GROUP BY CUBE WITH SUBTOTAL WITH BALANCE MULTIPLE RESULTSETS (a)",
     "select([a], from={[table(name=t)]}, group_by={[cube([a], options={balance=true, multiple_resultsets=true, source_dialect=hana, subtotal=true})]})"},
    // A PREFIX alone still makes the options present, so it is never lost.
    {HANA, "SELECT a FROM t GROUP BY CUBE PREFIX 'p' (a)", "select([a], from={[table(name=t)]}, group_by={[cube([a], options={prefix='p', source_dialect=hana})]})"},
    {HANA, "SELECT a FROM t GROUP BY GROUPING SETS (ROLLUP (a), (b))",
     "select([a], from={[table(name=t)]}, group_by={[grouping_sets([rollup([a]), tuple([b])])]})"},
    {HANA, "SELECT a FROM t GROUP BY GROUPING SETS PREFIX 'p' MULTIPLE RESULTSETS (a)",
     "Parse error at line 1, column 59: Expected LParen, got Var ('MULTIPLE') near [SETS PREFIX 'p' MULTIPLE RESULTSETS (a]"},
    {HANA, "SELECT a FROM t GROUP BY CUBE LIMIT -3 (a)", "Parse error at line 1, column 38: Expected Number, got Dash ('-') near [BY CUBE LIMIT -3 (a]"},
    {HANA, "SELECT a FROM t GROUP BY CUBE BEST 1.5 (a)", "Parse error at line 1, column 39: Expected an integer grouping-set option"},
    {HANA, "SELECT a FROM t GROUP BY CUBE BEST 18446744073709551616 (a)", "Parse error at line 1, column 56: Expected an integer grouping-set option"},
    {HANA, "SELECT a FROM t GROUP BY CUBE OFFSET 5 (a)",
     "Parse error at line 1, column 37: Expected LParen, got Offset ('OFFSET') near [GROUP BY CUBE OFFSET 5 (a]"},
};

TEST(GroupBy, HanaGroupingConstructsWithResultOptions) {
  expect_cases(kHanaConstructs);
}

// A depth error must come back unchanged from the nested constructs rather than be replaced by a
// syntax error of an outer level. Both dialects report the same value and limit but stop at
// different tokens, so a change to how many levels a construct takes will move these columns.
TEST(GroupBy, DepthFailureInsideNestedConstructsWins) {
  ComplexityGuardOptions options{};
  options.max_parser_depth = 4;
  constexpr std::string_view sql = "SELECT a FROM t GROUP BY GROUPING SETS (GROUPING SETS (GROUPING SETS (a)))";
  // HANA reaches level 5 on the third GROUPING, which fills columns 56 to 63 and is reported as
  // column 64.
  EXPECT_EQ(statements_text(parse_sql(sql, HANA, options)),
            "Parse error at line 1, column 64: E_GUARD_PARSER_DEPTH_EXCEEDED: value 5 exceeds configured limit 4");
  // The generic parser gets further and reaches level 5 on the innermost a in column 71, hence
  // column 72.
  EXPECT_EQ(statements_text(parse_sql(sql, G, options)),
            "Parse error at line 1, column 72: E_GUARD_PARSER_DEPTH_EXCEEDED: value 5 exceeds configured limit 4");
}

// Nesting this deep must parse under the default guard options in both dialects without exhausting
// the call stack. The parsed result is a temporary of the check, so destroying the nested tree is
// exercised too, not just building it.
TEST(GroupBy, DeeplyNestedGroupingSetsGrowTheStack) {
  constexpr int kDepth = 20000;
  std::string sql = "SELECT a FROM t GROUP BY ";
  // The opener is 15 characters long, so the finished statement has 25 + 20000 * 15 + 1 + 20000 =
  // 320026 characters.
  for (int i = 0; i < kDepth; ++i) sql += "GROUPING SETS (";
  sql += "a";
  // One closing parenthesis per opener keeps the text balanced; a mismatch would fail as a syntax
  // error and say nothing about the stack.
  sql.append(kDepth, ')');
  for (DialectType d : {G, HANA}) EXPECT_TRUE(parse_sql(sql, d, ComplexityGuardOptions{})) << dialect_name(d);
}

}  // namespace
}  // namespace trelvane::parser::testing
