// Window specifications and frames, the suffixes after a call (WITHIN GROUP, FILTER, KEEP,
// OVER, the Oracle interval qualifier), the window-function family and aliased argument lists.
#include <gtest/gtest.h>

#include "parse_cases.h"

namespace trelvane::parser::testing {
namespace {

// Looks for a fragment of the raw JSON, for facts that the compact tree text of the tables leaves
// out. The KEEP (DENSE_RANK LAST ...) row of kSuffixes prints no `first` at all, for example,
// while its JSON holds "first":false. The search is a plain substring match, so a fragment must
// copy the writer's key order and spacing exactly, and should name enough neighbouring keys to
// match only the place that is meant.
void expect_json_has(std::string_view sql, DialectType dialect, std::string_view fragment) {
  const std::string json = statement_json(sql, dialect);
  // find() gives npos when the fragment is absent. An empty fragment would be found at position 0
  // and pass for whatever JSON was produced. On failure the SQL and the whole JSON are printed,
  // since the fragment alone would not show what was there instead.
  EXPECT_NE(json.find(fragment), std::string::npos) << sql << "\n" << json;
}

// A row holds the dialect, the SQL and the expected text, which is either the tree or a complete
// error message. The column in a message counts from 1 and points just past the offending token:
// in "SELECT F(x) OVER (x + 1)" the inner x stands at column 19 and the message says 20. COUNT
// takes its FILTER into its own node as filter=..., whereas the ROW_NUMBER row of kSuffixes gets a
// filter(...) node wrapped around the call.
constexpr ParseCase kSpecifications[] = {
    {G, "SELECT COUNT(DISTINCT x) FILTER (WHERE y > 0) OVER (PARTITION BY z) FROM s.t AS a",
     "select([window_function(count(x, distinct=true, filter=gt(y, 0), original_name=COUNT), over={partition_by=[z]})], "
     "from={[table(alias=a, alias_explicit_as=true, name=t, schema=s)]})"},
    {G, "SELECT F(x) OVER w", "select([window_function(function([x], name=F), over={window_name=w})])"},
    {G, "SELECT F(x) OVER ()", "select([window_function(function([x], name=F), over={})])"},
    {G, "SELECT F(x) OVER (w ORDER BY x)", "select([window_function(function([x], name=F), over={order_by=[{x}], window_name=w})])"},
    {G, "SELECT F(x) OVER (w)", "select([window_function(function([x], name=F), over={window_name=w})])"},
    {G, "SELECT F(x) OVER (PARTITION BY a, b ORDER BY c DESC NULLS FIRST ROWS UNBOUNDED PRECEDING)",
     "select([window_function(function([x], name=F), over={frame={kind=Rows, kind_text=ROWS, start=UnboundedPreceding, "
     "start_side_text=PRECEDING}, order_by=[{c, desc=true, nulls_first=true}], partition_by=[a, b]})])"},
    {HIVE, "SELECT F(x) OVER (DISTRIBUTE BY a SORT BY b)", "select([window_function(function([x], name=F), over={order_by=[{b}], partition_by=[a]})])"},
    {CH, "SELECT F(x) OVER (ORDER BY t WITH FILL STEP 1)", "select([window_function(function([x], name=F), over={order_by=[{t, with_fill={step=1}}]})])"},
    // In OVER (x + 1) the word x is no base name: it is given back and the ")" check fails.
    {G, "SELECT F(x) OVER (x + 1)", "Parse error at line 1, column 20: Expected RParen, got Var ('x') near [) OVER (x + 1)]"},
    {G, "SELECT F(x) OVER (ORDER BY x NULLS AUTO)", "Parse error at line 1, column 40: Expected FIRST, LAST or AUTO after NULLS"},
    {G, "SELECT F(x) OVER (ORDER BY t WITH FILL STEP 1)",
     "Parse error at line 1, column 34: Expected RParen, got With ('WITH') near [ORDER BY t WITH FILL STEP 1]"},
    {G, "SELECT F(x) OVER (ORDER BY a,)", "Parse error at line 1, column 31: Unexpected token: RParen"},
};

// OVER w and OVER (w) must give the same tree, and OVER () must still give a window_function with
// an empty `over`, not the bare call. Hive's DISTRIBUTE BY and SORT BY land in the same
// partition_by and order_by fields as the standard words. WITH FILL is read under CH; under G the
// ordering ends before WITH and the check for ")" fails there.
TEST(WindowSpecification, NamesPartitionsAndOrdering) {
  expect_cases(kSpecifications);
}

// PARTITION BEST names no column, so it is kept as a marker expression,
// vertica(kind=partition_best), that becomes the one element of partition_by. NULLS AUTO has a
// flag of its own, nulls_auto, apart from nulls_first. Under G the same two words are an error, as
// a row of kSpecifications shows.
TEST(WindowSpecification, VerticaPartitionBestAndNullsAuto) {
  static constexpr ParseCase cases[] = {
      {VE, "SELECT F(x) OVER (PARTITION BEST ORDER BY x NULLS AUTO)",
       "select([window_function(function([x], name=F), over={order_by=[{x, nulls_auto=true}], partition_by=[vertica(kind=partition_best)]})])"},
  };
  expect_cases(cases);
}

// NULLS LAST has to be stored as a written false; a missing or null nulls_first would fail this
// check. The fragment also pins desc and explicit_asc as false, because neither DESC nor ASC was
// written.
TEST(WindowSpecification, NullsLastIsFalse) {
  expect_json_has("SELECT F(x) OVER (ORDER BY c NULLS LAST)", G, R"("desc":false,"explicit_asc":false,"nulls_first":false)");
}

// `kind` is the normalised unit while kind_text and the side texts keep the spelling of the input,
// so lower-case "rows" gives kind=Rows with kind_text=rows. CURRENT ROW has no side text, and a
// frame without BETWEEN has no `end`. The order of value and keyword does not matter to the bound:
// "5 PRECEDING" and "PRECEDING 5" both end as {Preceding=5}, a lone 5 is {Value=5}, and a lone
// PRECEDING is BarePreceding. What may be read as the value does depend on the order: "a + 1
// PRECEDING" takes the whole sum, but "PRECEDING x + 1" takes x and stops at the plus sign.
constexpr ParseCase kFrames[] = {
    {G, "SELECT F(x) OVER (rows between 1 preceding and current row)",
     "select([window_function(function([x], name=F), over={frame={end=CurrentRow, kind=Rows, kind_text=rows, start={Preceding=1}, "
     "start_side_text=preceding}})])"},
    {G, "SELECT F(x) OVER (GROUPS BETWEEN 1 PRECEDING AND 1 FOLLOWING EXCLUDE NO OTHERS)",
     "select([window_function(function([x], name=F), over={frame={end={Following=1}, end_side_text=FOLLOWING, exclude=NoOthers, "
     "kind=Groups, kind_text=GROUPS, start={Preceding=1}, start_side_text=PRECEDING}})])"},
    {G, "SELECT F(x) OVER (ORDER BY t RANGE BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING EXCLUDE TIES)",
     "select([window_function(function([x], name=F), over={frame={end=UnboundedFollowing, end_side_text=FOLLOWING, exclude=Ties, "
     "kind=Range, kind_text=RANGE, start=UnboundedPreceding, start_side_text=PRECEDING}, order_by=[{t}]})])"},
    {G, "SELECT F(x) OVER (ROWS CURRENT ROW EXCLUDE CURRENT ROW)",
     "select([window_function(function([x], name=F), over={frame={exclude=CurrentRow, kind=Rows, kind_text=ROWS, start=CurrentRow}})])"},
    {G, "SELECT F(x) OVER (ROWS BETWEEN a + 1 PRECEDING AND 2 * b FOLLOWING EXCLUDE GROUP)",
     "select([window_function(function([x], name=F), over={frame={end={Following=mul(2, b)}, end_side_text=FOLLOWING, exclude=Group, "
     "kind=Rows, kind_text=ROWS, start={Preceding=add(a, 1)}, start_side_text=PRECEDING}})])"},
    {G, "SELECT F(x) OVER (ROWS 5)", "select([window_function(function([x], name=F), over={frame={kind=Rows, kind_text=ROWS, start={Value=5}}})])"},
    {G, "SELECT F(x) OVER (ROWS PRECEDING)",
     "select([window_function(function([x], name=F), over={frame={kind=Rows, kind_text=ROWS, start=BarePreceding, start_side_text=PRECEDING}})])"},
    {G, "SELECT F(x) OVER (ROWS PRECEDING 5)",
     "select([window_function(function([x], name=F), over={frame={kind=Rows, kind_text=ROWS, start={Preceding=5}, start_side_text=PRECEDING}})])"},
    // A bound stops at the additive level; after a leading keyword only one operand is read.
    {G, "SELECT F(x) OVER (ROWS a = b)", "Parse error at line 1, column 27: Expected RParen, got Eq ('=') near [(ROWS a = b)]"},
    {G, "SELECT F(x) OVER (ROWS PRECEDING x + 1)", "Parse error at line 1, column 37: Expected RParen, got Plus ('+') near [ROWS PRECEDING x + 1)]"},
    {G, "SELECT F(x) OVER (ROWS 1 PRECEDING EXCLUDE NOTHING)",
     "Parse error at line 1, column 51: Expected CURRENT ROW, GROUP, TIES, or NO OTHERS after EXCLUDE"},
    {G, "SELECT F(x) OVER (ROWS 1 PRECEDING EXCLUDE NO ROWS)",
     "Parse error at line 1, column 51: Expected Others, got Rows ('ROWS') near [PRECEDING EXCLUDE NO ROWS)]"},
    {G, "SELECT F(x) OVER (ROWS BETWEEN UNBOUNDED AND CURRENT ROW)", "Parse error at line 1, column 45: Expected PRECEDING or FOLLOWING after UNBOUNDED"},
    {G, "SELECT F(x) OVER (ROWS BETWEEN 1 PRECEDING CURRENT ROW)",
     "Parse error at line 1, column 51: Expected And, got Current ('CURRENT') near [BETWEEN 1 PRECEDING CURRENT ROW)]"},
    // Only ")" or "," right after a leading PRECEDING or FOLLOWING make a bare bound.
    {G, "SELECT F(x) OVER (ROWS BETWEEN FOLLOWING AND CURRENT ROW)",
     "Parse error at line 1, column 53: Expected And, got Current ('CURRENT') near [BETWEEN FOLLOWING AND CURRENT ROW)]"},
    {G, "SELECT F(x) OVER (ROWS CURRENT)", "Parse error at line 1, column 32: Expected Row, got RParen (')') near [(ROWS CURRENT)]"},
    {G, "SELECT F(x) OVER (ROWS UNBOUNDED", "Parse error at line 1, column 33: Expected PRECEDING or FOLLOWING after UNBOUNDED"},
};

// The row with BETWEEN FOLLOWING AND CURRENT ROW shows the cost of the bare-bound rule. AND is
// neither ")" nor ",", so FOLLOWING takes it as its operand, and the search for the real AND then
// meets CURRENT at columns 46 to 52, reported as 53. After EXCLUDE, the word NO commits the parser
// to OTHERS, which is why NO ROWS gets a different message from NOTHING.
TEST(WindowFrames, BoundsSidesAndExclusions) {
  expect_cases(kFrames);
}

// Suffixes wrap the call from the inside out: within_group around the function, filter around
// that, and window_function outermost. KEEP has no node of its own but is a field of
// window_function, so MAX(x) KEEP (...) without OVER still becomes a window_function with an empty
// `over`. In the Oracle interval qualifier a unit with a precision, DAY(9), turns into
// anonymous(DAY, [9]) and a plain one into var(DAY).
constexpr ParseCase kSuffixes[] = {
    {G, "SELECT F(x) WITHIN GROUP (ORDER BY y) FILTER (WHERE z) OVER (PARTITION BY k)",
     "select([window_function(filter(within_group(function([x], name=F), order_by=[{y}]), z), over={partition_by=[k]})])"},
    {G, "SELECT ROW_NUMBER() FILTER (WHERE y) OVER ()", "select([window_function(filter(row_number(null), y), over={})])"},
    {ORA, "SELECT MAX(x) KEEP (DENSE_RANK LAST ORDER BY d) FROM t",
     "select([window_function(max(x, name=MAX), keep={order_by=[{d}]}, over={})], from={[table(name=t)]})"},
    {ORA, "SELECT MIN(x) KEEP (DENSE_RANK FIRST ORDER BY d) OVER (PARTITION BY k) FROM t",
     "select([window_function(min(x, name=MIN), keep={first=true, order_by=[{d}]}, over={partition_by=[k]})], from={[table(name=t)]})"},
    {G, "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x DESC)",
     "select([within_group(aggregate_function([0.5], name=PERCENTILE_CONT), order_by=[{x, desc=true}])])"},
    {ORA, "SELECT (d2 - d1) DAY(9) TO SECOND(3) FROM t",
     "select([interval(paren(sub(d2, d1)), unit={anonymous(DAY, [9]), anonymous(SECOND, [3]), type=expr_span})], from={[table(name=t)]})"},
    {ORA, "SELECT (d2 - d1) DAY TO SECOND FROM t",
     "select([interval(paren(sub(d2, d1)), unit={var(DAY), var(SECOND), type=expr_span})], from={[table(name=t)]})"},
    // Without TO and a second unit the qualifier is given back: DAY becomes the alias.
    {ORA, "SELECT (d2 - d1) DAY FROM t", "select([alias(paren(sub(d2, d1)), alias=DAY)], from={[table(name=t)]})"},
    {G, "SELECT F(x) WITHIN GROUP (x)", "Parse error at line 1, column 28: Expected Order, got Var ('x') near [WITHIN GROUP (x)]"},
    // FILTER after the call suffixes needs WHERE, unlike the FILTER that aggregates read.
    {G, "SELECT ROW_NUMBER() FILTER (y)", "Parse error at line 1, column 30: Expected Where, got Var ('y') near [) FILTER (y)]"},
    {ORA, "SELECT MAX(x) KEEP (RANK FIRST ORDER BY d)", "Parse error at line 1, column 25: Expected DENSE_RANK in KEEP clause"},
    {ORA, "SELECT MAX(x) KEEP (DENSE_RANK ORDER BY d)", "Parse error at line 1, column 37: Expected FIRST or LAST in KEEP clause"},
    {ORA, "SELECT (d2 - d1) DAY(9 TO SECOND FROM t", "Parse error at line 1, column 26: Expected RParen, got To ('TO') near [DAY(9 TO SECOND FROM t]"},
};

// KEEP checks its words in turn, so the two wrong forms fail at different places: RANK for
// DENSE_RANK at column 25, and a missing FIRST or LAST at ORDER, column 37. An interval unit that
// has opened a parenthesis is no longer given back: "DAY(9 TO" is an error at TO, while a plain
// DAY without TO turns into an alias.
TEST(CallSuffixes, NestingOrderAndErrors) {
  expect_cases(kSuffixes);
}

// The same statement stands in kSuffixes, where its tree text cannot tell a stored false from a
// missing field. Here `first` must be present, and must be the first key of the `keep` object,
// since the fragment runs on from the opening brace.
TEST(CallSuffixes, KeepLastIsFalse) {
  expect_json_has("SELECT MAX(x) KEEP (DENSE_RANK LAST ORDER BY d) FROM t", ORA, R"("keep":{"first":false)");
}

// ClickHouse reads IGNORE NULLS after ROW_NUMBER() and leaves no trace of it: the tree equals that
// of ROW_NUMBER() OVER w. Under G the error falls on NULLS, whose end is column 33, and not on
// IGNORE, because a lone IGNORE after a call reads as its alias, as the LAG(x) IGNORE row of
// kWindowFunctions shows.
TEST(CallSuffixes, ClickHouseDropsNullTreatmentBeforeOver) {
  static constexpr ParseCase cases[] = {
      {CH, "SELECT ROW_NUMBER() IGNORE NULLS OVER w", "select([window_function(row_number(null), over={window_name=w})])"},
      {G, "SELECT ROW_NUMBER() IGNORE NULLS OVER w", "Parse error at line 1, column 33: Invalid expression / Unexpected token"},
  };
  expect_cases(cases);
}

// ROW_NUMBER gets its own node only with empty parentheses; with arguments it becomes a generic
// function. RANK and PERCENT_RANK accept an ORDER BY inside the parentheses but DENSE_RANK does
// not: there ORDER is read as an argument and BY fails the ")" check. IGNORE NULLS gives the same
// tree inside and after the parentheses. The second argument of FIRST_VALUE and LAST_VALUE is read
// as a whole expression and judged afterwards, so for "1 = 1" the error stands at the closing
// parenthesis, column 28, not at the first 1.
constexpr ParseCase kWindowFunctions[] = {
    {G, "SELECT ROW_NUMBER() OVER (ORDER BY a)", "select([window_function(row_number(null), over={order_by=[{a}]})])"},
    {G, "SELECT ROW_NUMBER(x) /* c */", "select([function([x], name=ROW_NUMBER, trailing_comments=[/* c */])])"},
    {G, "SELECT RANK()", "select([rank()])"},
    {G, "SELECT RANK(ORDER BY a DESC)", "select([rank(order_by=[{a, desc=true}])])"},
    {G, "SELECT RANK(a, b, c)", "select([rank([a, b, c])])"},
    {G, "SELECT PERCENT_RANK(ORDER BY a)", "select([percent_rank(order_by=[{a}])])"},
    {G, "SELECT CUME_DIST(a)", "select([cume_dist([a])])"},
    {G, "SELECT DENSE_RANK(a)", "select([dense_rank([a])])"},
    {G, "SELECT NTILE(4 ORDER BY a)", "select([n_tile(num_buckets=4, order_by=[{a}])])"},
    {G, "SELECT NTILE()", "select([n_tile()])"},
    {G, "SELECT LAG(x)", "select([lag(x)])"},
    {G, "SELECT LEAD(x, 1, 0 IGNORE NULLS)", "select([lead(x, default=0, ignore_nulls=true, offset=1)])"},
    {G, "SELECT LEAD(x, 1, 0) IGNORE NULLS", "select([lead(x, default=0, ignore_nulls=true, offset=1)])"},
    {G, "SELECT LAG(x IGNORE)", "select([lag(x)])"},
    {G, "SELECT LAG(x) IGNORE", "select([alias(lag(x), alias=IGNORE)])"},
    {G, "SELECT FIRST_VALUE(x IGNORE NULLS)", "select([first_value(x, ignore_nulls=true)])"},
    {G, "SELECT FIRST_VALUE(x) IGNORE NULLS", "select([first_value(x, ignore_nulls=true)])"},
    {G, "SELECT FIRST_VALUE(x, TRUE)", "select([first_value(x, ignore_nulls=true)])"},
    {G, "SELECT FIRST_VALUE(x, FALSE)", "select([first_value(x)])"},
    {G, "SELECT FIRST_VALUE(x ORDER BY y)", "select([first_value(x, order_by=[{y}])])"},
    {G, "SELECT LAST_VALUE(x) OVER (ORDER BY t)", "select([window_function(last_value(x), over={order_by=[{t}]})])"},
    {G, "SELECT NTH_VALUE(x, 2) IGNORE NULLS FROM LAST", "select([nth_value(x, ignore_nulls=true, offset=2)], from={[table(name=LAST)]})"},
    {TD, "SELECT TRANSLATE(s USING LATIN_TO_UNICODE WITH ERROR)", "select([translate_characters(s, LATIN_TO_UNICODE, with_error=TRUE)])"},
    {TD, "SELECT TRANSLATE(s USING LATIN_TO_UNICODE)", "select([translate_characters(s, LATIN_TO_UNICODE)])"},
    {TD, "SELECT TRANSLATE(s, 'ab', 'xy')", "select([function([s, 'ab', 'xy'], name=TRANSLATE)])"},
    {G, "SELECT DENSE_RANK(ORDER BY a)", "Parse error at line 1, column 27: Expected RParen, got By ('BY') near [DENSE_RANK(ORDER BY a)]"},
    {G, "SELECT NTILE(4, 5)", "Parse error at line 1, column 16: NTILE takes one argument"},
    {CH, "SELECT NTILE(4, 5)", "Parse error at line 1, column 16: NTILE takes one argument"},
    {G, "SELECT FIRST_VALUE(x, y)", "Parse error at line 1, column 25: FIRST_VALUE's second argument must be TRUE or FALSE"},
    {SP, "SELECT LAST_VALUE(x, 1 = 1)", "Parse error at line 1, column 28: LAST_VALUE's second argument must be TRUE or FALSE"},
    {G, "SELECT LEAD(x, 1, 0, 5)", "Parse error at line 1, column 21: Expected RParen, got Comma (',') near [1, 0, 5)]"},
    {G, "SELECT NTH_VALUE(x)", "Parse error at line 1, column 20: Expected Comma, got RParen (')') near [NTH_VALUE(x)]"},
    {G, "SELECT RANK(ORDER a)", "Parse error at line 1, column 20: Expected By, got Var ('a') near [RANK(ORDER a)]"},
};

TEST(WindowFunctions, NodesArgumentsAndNullTreatment) {
  expect_cases(kWindowFunctions);
  // The first statement occurs in both tables: its tree is pinned above and here the same text
  // goes to expect_round_trip. RANK and DENSE_RANK followed by OVER are covered only in this list.
  static constexpr ParseCase round_tripped[] = {
      {G, "SELECT ROW_NUMBER() OVER (ORDER BY a)", ""},
      {G, "SELECT RANK() OVER (PARTITION BY g ORDER BY a)", ""},
      {G, "SELECT DENSE_RANK() OVER (ORDER BY a)", ""},
      {G, "SELECT ROW_NUMBER() OVER (ORDER BY t ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW)", ""},
  };
  for (const ParseCase& c : round_tripped) expect_round_trip(c);
}

// These calls set flags to false, which the tree text would not show, so they are checked in the
// JSON. RESPECT NULLS must be recorded as a false ignore_nulls and not be dropped.
TEST(WindowFunctions, FalseNullTreatmentAndFromLast) {
  expect_json_has("SELECT LAG(x) RESPECT NULLS", G, R"("ignore_nulls":false)");
  // A lone IGNORE inside the parentheses is read and has no effect, as in the LAG(x IGNORE) row,
  // so the complete RESPECT NULLS after it decides and the flag is false.
  expect_json_has("SELECT LAG(x IGNORE RESPECT NULLS)", G, R"("ignore_nulls":false)");
  // FROM LAST belongs to the call only when it comes before the null treatment. With IGNORE NULLS
  // first, as in the NTH_VALUE row of kWindowFunctions, FROM LAST is read as a FROM clause on a
  // table named LAST.
  expect_json_has("SELECT NTH_VALUE(x, 2) FROM LAST IGNORE NULLS", G, R"("from_first":false,"ignore_nulls":true)");
  // A treatment inside wins; the one after the call is then left over.
  EXPECT_EQ(parse_text("SELECT LAG(x IGNORE NULLS) RESPECT NULLS"), "Parse error at line 1, column 41: Invalid expression / Unexpected token");
  // TRANSLATE ... USING is Teradata's alone.
  EXPECT_EQ(parse_text("SELECT TRANSLATE(s USING c)", PG),
            "Parse error at line 1, column 25: Expected RParen, got Using ('USING') near [TRANSLATE(s USING c)]");
}

// ROW_NUMBER with arguments falls back to a generic function node, so these rows show the plain
// argument list. Empty items are skipped: (a, , b) gives [a, b] and (a,) gives [a], unlike a
// trailing comma in an ORDER BY, which is an error. The Oracle conversion default is kept as raw
// SQL. It needs ON, so the row without it fails at the ")" and reports column 34, but what follows
// ON may be missing. Under G, DEFAULT itself is the unexpected token.
constexpr ParseCase kAliasedArguments[] = {
    {G, "SELECT ROW_NUMBER(x AS y)", "select([function([alias(x, alias=y)], name=ROW_NUMBER)])"},
    {G, "SELECT ROW_NUMBER(x AS \"y\")", "select([function([alias(x, alias=\"y\")], name=ROW_NUMBER)])"},
    {G, "SELECT ROW_NUMBER(x AS INT)", "select([function([alias(x, alias=INT)], name=ROW_NUMBER)])"},
    {G, "SELECT ROW_NUMBER(a, , b)", "select([function([a, b], name=ROW_NUMBER)])"},
    {G, "SELECT ROW_NUMBER(a,)", "select([function([a], name=ROW_NUMBER)])"},
    {G, "SELECT ROW_NUMBER(TABLE t, MODEL s.m)",
     "select([function([table_argument(table(name=t), prefix=TABLE), table_argument(table(name=m, schema=s), prefix=MODEL)], name=ROW_NUMBER)])"},
    {ORA, "SELECT ROW_NUMBER('12' DEFAULT 0 ON CONVERSION ERROR, '99')",
     "select([function([raw(sql='12' DEFAULT 0 ON CONVERSION ERROR), '99'], name=ROW_NUMBER)])"},
    {ORA, "SELECT ROW_NUMBER('12' DEFAULT 0 ON)", "select([function([raw(sql='12' DEFAULT 0 ON)], name=ROW_NUMBER)])"},
    {CH, "SELECT ROW_NUMBER(* LIKE 'a%')", "select([function([like(star(), 'a%')], name=ROW_NUMBER)])"},
    {ORA, "SELECT ROW_NUMBER('12' DEFAULT 0)", "Parse error at line 1, column 34: Expected On, got RParen (')') near ['12' DEFAULT 0)]"},
    {G, "SELECT ROW_NUMBER('12' DEFAULT 0)",
     "Parse error at line 1, column 31: Expected RParen, got Default ('DEFAULT') near [ROW_NUMBER('12' DEFAULT 0)]"},
};

TEST(AliasedArguments, AliasesPrefixesAndConversionDefaults) { expect_cases(kAliasedArguments); }

// Changes to the alias keys in the JSON show up here first: both fragments rely on `quoted` being
// followed directly by the next key that is present.
TEST(AliasedArguments, AliasSpanOnlyForUnquotedNames) {
  expect_json_has("SELECT ROW_NUMBER(x AS y)", G, R"("alias":{"name":"y","quoted":false,"span":{)");
  // In the unquoted case `span` comes right after `quoted`. Finding trailing_comments in that
  // place therefore proves that the quoted alias has no span, which a search for one key alone
  // could not do.
  expect_json_has("SELECT ROW_NUMBER(x AS \"y\")", G, R"("alias":{"name":"y","quoted":true,"trailing_comments")");
}

}  // namespace
}  // namespace trelvane::parser::testing
