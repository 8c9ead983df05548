// Call and FROM-item forms with their own grammar: ClickHouse parametric calls and OVERLAY,
// OPENJSON, ROWS FROM with typed aliases, SEMANTIC_VIEW.
#include <gtest/gtest.h>

#include "parse_cases.h"

namespace trelvane::parser::testing {
namespace {

// A name followed by two argument lists becomes one combined_parameterized_agg node: the first
// list goes to params, the second holds the real arguments. For quantile(0.5)(x) that gives
// params=[0.5] and [x]. An empty list is left out of the printed node, so f()() prints just the
// name. DISTINCT is refused in either list, with a message that says which one held it, and an
// OVER clause wraps the combined node rather than the second call.
TEST(ClickHouseCalls, ParametricAggregates) {
  // Each row holds a dialect tag, the SQL, and the exact text expected back, either a printed tree
  // or a parse error. In the trees here positional parts come first and named fields follow in
  // alphabetical order, with empty or unset ones left out. Error columns count from 1 and usually
  // point just past the last token read: in uniqUpTo(4)(DISTINCT x) the word DISTINCT fills
  // columns 20 to 27, so the error says 28. The row that ends inside its second list expects no
  // error but a command node holding the raw text, without its trailing space.
  static constexpr ParseCase cases[] = {
      {CH, "SELECT quantile(0.5)(x) FROM t", "select([combined_parameterized_agg(quantile, [x], params=[0.5])], from={[table(name=t)]})"},
      {CH, "SELECT quantiles(0.5, 0.9)(x) FROM t", "select([combined_parameterized_agg(quantiles, [x], params=[0.5, 0.9])], from={[table(name=t)]})"},
      {CH, "SELECT groupConcat(', ')(name) FROM t", "select([combined_parameterized_agg(groupConcat, [name], params=[', '])], from={[table(name=t)]})"},
      {CH, "SELECT sumIf(1)(x, y > 1)", "select([combined_parameterized_agg(sumIf, [x, gt(y, 1)], params=[1])])"},
      {CH, "SELECT `quantile`(0.5)(x)", "select([combined_parameterized_agg(\"quantile\", [x], params=[0.5])])"},
      {CH, "SELECT f()()", "select([combined_parameterized_agg(f)])"},
      {CH, "SELECT quantile(0.5)(x) OVER (PARTITION BY y) FROM t", "select([window_function(combined_parameterized_agg(quantile, [x], params=[0.5]), over={partition_by=[y]})], from={[table(name=t)]})"},
      {CH, "SELECT uniqUpTo(4)(DISTINCT x) FROM t", "Parse error at line 1, column 28: DISTINCT in the arguments of a parametric call is not supported"},
      {CH, "SELECT quantile(0.5)(x, ", "command(SELECT quantile(0.5)(x,)"},
      // A name whose first call alone gives a typed node still takes a second list.
      {CH, "SELECT count()(x) FROM t", "select([combined_parameterized_agg(count, [x])], from={[table(name=t)]})"},
      {CH, "SELECT sum(1)(x)", "select([combined_parameterized_agg(sum, [x], params=[1])])"},
      {CH, "SELECT count(DISTINCT x)(y) FROM t", "Parse error at line 1, column 22: DISTINCT in the parameters of a parametric call is not supported"},
      {CH, "SELECT sum(x) + count()", "select([add(sum(x, name=sum), count(original_name=count))])"},
  };
  expect_cases(cases);
}

// SETTINGS inside a call's parentheses are kept as its last argument, never dropped.
TEST(ClickHouseCalls, SettingsInsideArguments) {
  // The settings collect into a single settings_property however many pairs are written, so a = 1,
  // b = 'z' adds one argument, not two. The same shape is expected for a table function in FROM
  // and for a scalar call, and also when SETTINGS stands first with no ordinary argument before
  // it.
  static constexpr ParseCase cases[] = {
      {CH, "SELECT * FROM s3('x', SETTINGS a = 1)", "select([star()], from={[function(['x', settings_property([eq(a, 1)])], name=s3)]})"},
      {CH, "SELECT f(x, SETTINGS a = 1, b = 'z')", "select([function([x, settings_property([eq(a, 1), eq(b, 'z')])], name=f)])"},
      {CH, "SELECT f(SETTINGS a = 1)", "select([function([settings_property([eq(a, 1)])], name=f)])"},
  };
  expect_cases(cases);
}

// PLACING decides the result. With it, OVERLAY becomes an overlay node with from, length and
// replacement fields; without it, both the comma form and the FROM ... FOR form stay a plain
// function whose separators turn into argument boundaries. The name matters too: overlayUTF8
// accepts the same keywords but keeps its own name and gets positional arguments.
TEST(ClickHouseCalls, OverlayKeywordSeparators) {
  // The overlayUTF8 row fixes the positional order as text, replacement, start, length: 'abc'
  // PLACING 'x' FROM 2 FOR 1 becomes ['abc', 'x', 2, 1]. Leaving out FOR drops the length field
  // instead of filling in a default. FROM must be followed by an expression, so the closing
  // parenthesis at column 38 is reported at 39.
  static constexpr ParseCase cases[] = {
      {CH, "SELECT OVERLAY('abc' PLACING 'x' FROM 2 FOR 1)", "select([overlay('abc', from=2, length=1, replacement='x')])"},
      {CH, "SELECT OVERLAY('abc' PLACING 'x' FROM 2)", "select([overlay('abc', from=2, replacement='x')])"},
      {CH, "SELECT overlayUTF8('abc' PLACING 'x' FROM 2 FOR 1)", "select([function(['abc', 'x', 2, 1], name=overlayUTF8)])"},
      {CH, "SELECT OVERLAY('abc', 'x', 2)", "select([function(['abc', 'x', 2], name=OVERLAY)])"},
      {CH, "SELECT OVERLAY('abc' FROM 2 FOR 1)", "select([function(['abc', 2, 1], name=OVERLAY)])"},
      {CH, "SELECT OVERLAY()", "select([function(name=OVERLAY)])"},
      {CH, "SELECT OVERLAY('abc' PLACING 'x' FROM)", "Parse error at line 1, column 39: Unexpected token: RParen"},
  };
  expect_cases(cases);
}

// OPENJSON takes a document expression, an optional path string and an optional WITH list of typed
// columns. The WITH list belongs to the OPENJSON node itself, so under CROSS APPLY it is read
// first and the alias j then wraps the finished node.
TEST(TypedTableSources, OpenJson) {
  // The two path fields are separate: '$.items' sits on the whole node, while '$.id' and '$.body'
  // sit on their columns. INTEGER parses to the int type but sets integer_spelling, which keeps it
  // distinct from a column written INT. A trailing comma after a column is accepted, yet an empty
  // WITH () is an error. After a column's type, AS can only introduce JSON, so AS x is not read as
  // an alias.
  static constexpr ParseCase cases[] = {
      {TSQL, "SELECT * FROM OPENJSON(doc)", "select([star()], from={[open_j_s_o_n(doc)]})"},
      {TSQL, "SELECT * FROM OPENJSON(doc, '$.items') WITH (id INTEGER '$.id', body NVARCHAR(MAX) '$.body' AS JSON)", "select([star()], from={[open_j_s_o_n(doc, [open_j_s_o_n_column_def(id, data_type={data_type=int, integer_spelling=true}, path='$.id'), open_j_s_o_n_column_def(body, as_json=TRUE, data_type={data_type=custom, name=NVARCHAR(MAX)}, path='$.body')], path='$.items')]})"},
      {TSQL, "SELECT * FROM OPENJSON(doc) WITH (id INTEGER,)", "select([star()], from={[open_j_s_o_n(doc, [open_j_s_o_n_column_def(id, data_type={data_type=int, integer_spelling=true})])]})"},
      {TSQL, "SELECT * FROM t CROSS APPLY OPENJSON(t.doc) WITH (id INTEGER) AS j", "select([star()], from={[table(name=t)]}, joins=[{alias(open_j_s_o_n(t.doc, [open_j_s_o_n_column_def(id, data_type={data_type=int, integer_spelling=true})]), alias=j, alias_explicit_as=true, alias_keyword=AS), kind=CrossApply, nesting_group=0}])"},
      {TSQL, "SELECT * FROM OPENJSON(doc) WITH ()", "Parse error at line 1, column 36: Expected a column definition in OPENJSON WITH"},
      {TSQL, "SELECT * FROM OPENJSON(doc) WITH (id INTEGER AS x)", "Parse error at line 1, column 50: Expected JSON after AS in an OPENJSON column"},
      {TSQL, "SELECT * FROM OPENJSON(doc, 1)", "Parse error at line 1, column 30: Expected a path string after the comma in OPENJSON"},
  };
  expect_cases(cases);
}

// Aliases occur at two levels here. One written after a function inside the parentheses belongs to
// that function and pairs with it in a tuple, while a function without one stays bare in the list.
// An alias after the closing parenthesis belongs to the whole rows_from node and goes to its alias
// field, next to the ordinality flag.
TEST(TypedTableSources, RowsFromAliases) {
  // Columns with types become column_def entries and columns without them stay plain names, as
  // t(a, b, n) shows. A function's alias may lack a name, as in AS (a INT), and then only its
  // columns are printed. Once WITH has been read after the list, ORDINALITY has to follow, and the
  // error column 36 is the place right after WITH, not after x. The WHERE and JOIN rows guard the
  // optional AS: those words must start the next clause and not be taken as an alias.
  static constexpr ParseCase cases[] = {
      {PG, "SELECT * FROM ROWS FROM (JSON_TO_RECORD(x) AS r(a INT, b TEXT))", "select([star()], from={[rows_from([tuple([function([x], name=JSON_TO_RECORD), table_alias(r, columns=[column_def(data_type={data_type=int}, name=a), column_def(data_type=data_type(text), name=b)])])])]})"},
      {PG, "SELECT * FROM ROWS FROM (JSON_TO_RECORD(x) AS (a INT), G(1)) WITH ORDINALITY AS t(a, b, n)", "select([star()], from={[rows_from([tuple([function([x], name=JSON_TO_RECORD), table_alias(columns=[column_def(data_type={data_type=int}, name=a)])]), function([1], name=G)], alias=table_alias(t, columns=[a, b, n]), ordinality=true)]})"},
      {PG, "SELECT * FROM ROWS FROM (F(1), G(2)) AS x(a INT, b TEXT)", "select([star()], from={[rows_from([function([1], name=F), function([2], name=G)], alias=table_alias(x, columns=[column_def(data_type={data_type=int}, name=a), column_def(data_type=data_type(text), name=b)]))]})"},
      {PG, "SELECT * FROM ROWS FROM (F(1)) AS t", "select([star()], from={[rows_from([function([1], name=F)], alias=table_alias(t))]})"},
      {PG, "SELECT * FROM ROWS FROM (F(1)) AS t(a INT,)", "select([star()], from={[rows_from([function([1], name=F)], alias=table_alias(t, columns=[column_def(data_type={data_type=int}, name=a)]))]})"},
      {PG, "SELECT * FROM ROWS FROM (F(1)) WITH x", "Parse error at line 1, column 36: Expected ORDINALITY after WITH"},
      {PG, "SELECT * FROM ROWS FROM (F(1) AS r(a INT", "Parse error at line 1, column 41: Expected RParen, got end of input ('') near [(a INT]"},
      // AS is optional before the alias of the whole item, as after any FROM item.
      {PG, "SELECT * FROM ROWS FROM (F(1), G()) t", "select([star()], from={[rows_from([function([1], name=F), function(name=G)], alias=table_alias(t))]})"},
      {PG, "SELECT * FROM ROWS FROM (F(1)) WITH ORDINALITY t(a, n)", "select([star()], from={[rows_from([function([1], name=F)], alias=table_alias(t, columns=[a, n]), ordinality=true)]})"},
      {PG, "SELECT * FROM ROWS FROM (F(1)) WHERE TRUE", "select([star()], from={[rows_from([function([1], name=F)])]}, where_clause={TRUE})"},
      {PG, "SELECT * FROM ROWS FROM (F(1)) JOIN u ON TRUE", "select([star()], from={[rows_from([function([1], name=F)])]}, joins=[{table(name=u), kind=Inner, nesting_group=0, on=TRUE}])"},
  };
  expect_cases(cases);
}

// METRICS, DIMENSIONS and FACTS each fill their own tuple, and an entry can carry an alias, as m2
// AS total does. WHERE, when present, closes the view: a clause keyword after its condition is not
// recognised, and the parser asks for the closing parenthesis instead. An alias after that
// parenthesis wraps the whole semantic_view.
TEST(TypedTableSources, SemanticView) {
  // The printed order is alphabetical, so dimensions come before metrics even when METRICS was
  // written first. A comma may trail an entry directly before the next clause keyword, which keeps
  // DIMENSIONS from being read as a metric after m1. The clauses are optional as a group, but a
  // clause that is named needs at least one expression and may be given once; the second METRICS
  // fills columns 42 to 48 and is reported at 49.
  static constexpr ParseCase cases[] = {
      {SF, "SELECT * FROM SEMANTIC_VIEW(sv METRICS m1, m2 AS total DIMENSIONS d1)", "select([star()], from={[semantic_view(sv, dimensions=tuple([d1]), metrics=tuple([m1, alias(m2, alias=total)]))]})"},
      {SF, "SELECT * FROM SEMANTIC_VIEW(sv METRICS m1 DIMENSIONS d1 FACTS f1 WHERE d1 > 0) AS v", "select([star()], from={[alias(semantic_view(sv, dimensions=tuple([d1]), facts=tuple([f1]), metrics=tuple([m1]), where_=gt(d1, 0)), alias=v, alias_explicit_as=true, alias_keyword=AS)]})"},
      {SF, "SELECT * FROM SEMANTIC_VIEW(sv METRICS m1, DIMENSIONS d1)", "select([star()], from={[semantic_view(sv, dimensions=tuple([d1]), metrics=tuple([m1]))]})"},
      {SF, "SELECT * FROM SEMANTIC_VIEW(sv)", "select([star()], from={[semantic_view(sv)]})"},
      {SF, "SELECT * FROM SEMANTIC_VIEW(sv METRICS)", "Parse error at line 1, column 40: Expected expression in SEMANTIC_VIEW clause"},
      {SF, "SELECT * FROM SEMANTIC_VIEW(sv METRICS a METRICS b)", "Parse error at line 1, column 49: METRICS given twice in SEMANTIC_VIEW"},
      {SF, "SELECT * FROM SEMANTIC_VIEW(sv METRICS m1 WHERE x = 1 DIMENSIONS d1)", "Parse error at line 1, column 65: Expected RParen, got Var ('DIMENSIONS') near [x = 1 DIMENSIONS d1)]"},
  };
  expect_cases(cases);
}

// Words such as TABLE, MODEL and a type name only have a special meaning in certain argument
// positions, and these rows mark the boundaries. MODEL m gives a table_argument, but model => 1 is
// a named argument because the arrow follows the word directly. IDENTIFIER('f') followed by a
// second list is different again: the first call becomes the name of the function that the second
// list calls.
TEST(FunctionArguments, TableModelAndTypedLambdaArguments) {
  // A typed parameter is accepted only as part of a lambda. In x INT -> x + 1 the type goes to
  // parameter_types beside parameters, but F(x INT) has no arrow, so x counts as a finished
  // argument and INT, ending at column 14, gives the error at 15. The SP row makes sure a typed
  // lambda inside TRANSFORM still yields an ordinary function call.
  static constexpr ParseCase cases[] = {
      {BQ, "SELECT * FROM ML.PREDICT(MODEL m, TABLE d.t)", "select([star()], from={[function([table_argument(table(name=m), prefix=MODEL), table_argument(table(name=t, schema=d), prefix=TABLE)], name=ML.PREDICT)]})"},
      {G, "SELECT F(TABLE t)", "select([function([table_argument(table(name=t), prefix=TABLE)], name=F)])"},
      {G, "SELECT F(model => 1)", "select([function([named_argument(name=model, separator=DArrow, value=1)], name=F)])"},
      {G, "SELECT F(x INT -> x + 1)", "select([function([lambda(body=add(x, 1), parameter_types=[{data_type=int}], parameters=[x])], name=F)])"},
      {SP, "SELECT TRANSFORM(arr, x INT -> x + 1)", "select([function([arr, lambda(body=add(x, 1), parameter_types=[{data_type=int}], parameters=[x])], name=TRANSFORM)])"},
      {G, "SELECT F(x INT)", "Parse error at line 1, column 15: Expected RParen, got Var ('INT') near [F(x INT)]"},
      {PG, "SELECT F(VARIADIC ARRAY[1, 2])", "select([function([variadic(array_func([1, 2]))], name=F)])"},
      {SF, "SELECT IDENTIFIER('f')(1, 2)", "select([function([1, 2], name=IDENTIFIER('f'))])"},
      {SF, "SELECT IDENTIFIER($v)()", "select([function(name=IDENTIFIER($v))])"},
      {SF, "SELECT IDENTIFIER('f')(1", "Parse error at line 1, column 25: Expected RParen, got end of input ('') near [)(1]"},
  };
  expect_cases(cases);
}

// The modifier wraps the complete query that follows it. A UNION ends up inside the
// locking_statement as a whole, not just its first SELECT, and a leading WITH stays attached to
// its own select.
TEST(LockingStatement, ModifierBeforeAQuery) {
  // LOCKING ROW names no object, so its property has no table, whereas LOCKING TABLE t carries
  // one. Both parts are required: without a lock clause the error comes just past SELECT, at
  // column 15, and a lock clause with no query after it fails at the end of the input, at column
  // 27.
  static constexpr ParseCase cases[] = {
      {TD, "LOCKING TABLE t FOR ACCESS SELECT * FROM t", "locking_statement(locking_property(table(name=t), for_or_in=var(FOR), kind=TABLE, lock_type=var(ACCESS)), select([star()], from={[table(name=t)]}))"},
      {TD, "LOCKING ROW FOR ACCESS SELECT a FROM t UNION SELECT b FROM u", "locking_statement(locking_property(for_or_in=var(FOR), kind=ROW, lock_type=var(ACCESS)), union(select([a], from={[table(name=t)]}), select([b], from={[table(name=u)]})))"},
      {TD, "LOCKING TABLE t FOR ACCESS WITH x AS (SELECT 1) SELECT * FROM x", "locking_statement(locking_property(table(name=t), for_or_in=var(FOR), kind=TABLE, lock_type=var(ACCESS)), select([star()], from={[table(name=x)]}, with={ctes=[{select([1]), alias=x, alias_first=true}]}))"},
      {TD, "LOCKING SELECT 1", "Parse error at line 1, column 15: Expected LOCKING clause"},
      {TD, "LOCKING TABLE t FOR ACCESS", "Parse error at line 1, column 27: Unexpected end of input"},
  };
  expect_cases(cases);
}

// MATCH is stored beside the other clauses of the select, under vertica, and may follow FROM or
// WHERE and come before the outer ORDER BY. Inside it ORDER BY, DEFINE and PATTERN are mandatory
// while PARTITION BY is optional. Event names compare without regard to case, both for duplicates
// (E1 and e1) and for pattern references, though the tree keeps the spelling used: A in a pattern
// refers to the definition a and still prints as A.
TEST(VerticaEventSeries, MatchClauseAndPatterns) {
  static constexpr ParseCase cases[] = {
      {VE, "SELECT a FROM t MATCH (PARTITION BY a ORDER BY t DEFINE e1 AS x > 0, e2 AS x < 0 PATTERN p AS (e1 e2))", "select([a], from={[table(name=t)]}, vertica={match_clause={definitions=[{name=e1, value=gt(x, 0)}, {name=e2, value=lt(x, 0)}], name=p, order_by=[{t}], partition_by=[a], pattern={kind=sequence, value=[{kind=event, value=e1}, {kind=event, value=e2}]}}})"},
      {VE, "SELECT a FROM t MATCH (ORDER BY t DEFINE a AS x > 0, b AS x < LAG(x) PATTERN p AS (A B* | (a b)+?) ROWS MATCH ALL EVENTS)", "select([a], from={[table(name=t)]}, vertica={match_clause={definitions=[{name=a, value=gt(x, 0)}, {name=b, value=lt(x, lag(x))}], name=p, order_by=[{t}], pattern={kind=alternative, value=[{kind=sequence, value=[{kind=event, value=A}, {kind=repeat, value={pattern={kind=event, value=B}, quantifier=*}}]}, {kind=repeat, value={pattern={kind=group, value={kind=sequence, value=[{kind=event, value=a}, {kind=event, value=b}]}}, quantifier=+?}}]}}})"},
      {VE, "SELECT a FROM t MATCH (ORDER BY t DEFINE a AS x > 0 PATTERN p AS (a*?) ROWS MATCH FIRST EVENT)", "select([a], from={[table(name=t)]}, vertica={match_clause={definitions=[{name=a, value=gt(x, 0)}], first_event=true, name=p, order_by=[{t}], pattern={kind=repeat, value={pattern={kind=event, value=a}, quantifier=*?}}}})"},
      {VE, "SELECT a FROM t MATCH (ORDER BY t DEFINE a AS x > 0 PATTERN p AS (a?\?))", "select([a], from={[table(name=t)]}, vertica={match_clause={definitions=[{name=a, value=gt(x, 0)}], name=p, order_by=[{t}], pattern={kind=repeat, value={pattern={kind=event, value=a}, quantifier=??}}}})"},
      {VE, "SELECT a FROM t WHERE b > 1 MATCH (ORDER BY t DEFINE e AS x > 0 PATTERN p AS (e)) ORDER BY a", "select([a], from={[table(name=t)]}, order_by={[{a}]}, vertica={match_clause={definitions=[{name=e, value=gt(x, 0)}], name=p, order_by=[{t}], pattern={kind=event, value=e}}}, where_clause={gt(b, 1)})"},
      {VE, "SELECT a FROM t MATCH (PARTITION BY a DEFINE e AS x > 0 PATTERN p AS (e))", "Parse error at line 1, column 45: MATCH requires ORDER BY"},
      {VE, "SELECT a FROM t MATCH (ORDER BY t PATTERN p AS (e))", "Parse error at line 1, column 42: MATCH requires DEFINE"},
      {VE, "SELECT a FROM t MATCH (ORDER BY t DEFINE e AS x > 0)", "Parse error at line 1, column 53: MATCH requires PATTERN"},
      {VE, "SELECT a FROM t MATCH (ORDER BY t DEFINE E1 AS x > 0, e1 AS x < 0 PATTERN p AS (e1))", "Parse error at line 1, column 60: Duplicate MATCH event"},
      {VE, "SELECT a FROM t MATCH (ORDER BY t DEFINE e AS SUM(x) > 0 PATTERN p AS (e))", "Parse error at line 1, column 65: MATCH DEFINE cannot contain aggregates, windows or subqueries"},
      {VE, "SELECT a FROM t MATCH (ORDER BY t DEFINE e AS x > (SELECT 1) PATTERN p AS (e))", "Parse error at line 1, column 69: MATCH DEFINE cannot contain aggregates, windows or subqueries"},
      {VE, "SELECT a FROM t MATCH (ORDER BY t DEFINE e AS x > 0 PATTERN p AS (f))", "Parse error at line 1, column 69: Pattern references an undefined MATCH event"},
      {VE, "SELECT a FROM t MATCH (ORDER BY t DEFINE e AS x > 0 PATTERN p AS (()))", "Parse error at line 1, column 69: Empty MATCH pattern"},
      {VE, "SELECT a FROM t MATCH (ORDER BY t DEFINE e AS x > 0 PATTERN p AS (e |))", "Parse error at line 1, column 71: Empty MATCH pattern"},
      {VE, "SELECT a FROM t MATCH (ORDER BY t DEFINE e AS x > 0 PATTERN p AS (| e))", "Parse error at line 1, column 68: Empty MATCH pattern"},
      {VE, "SELECT a FROM t MATCH (ORDER BY t DEFINE e AS x > 0 PATTERN p AS (e) ROWS MATCH LAST EVENT)", "Parse error at line 1, column 85: Expected FIRST EVENT or ALL EVENTS"},
      {VE, "SELECT DISTINCT a FROM t MATCH (ORDER BY t DEFINE e AS x > 0 PATTERN p AS (e))", "Parse error at line 1, column 79: MATCH cannot be combined with DISTINCT, GROUP BY or HAVING"},
      {VE, "SELECT a FROM t GROUP BY a MATCH (ORDER BY t DEFINE e AS x > 0 PATTERN p AS (e))", "Parse error at line 1, column 81: MATCH cannot be combined with DISTINCT, GROUP BY or HAVING"},
      // The check still runs when the query ends right after a later clause.
      {VE, "SELECT DISTINCT a FROM t MATCH (ORDER BY t DEFINE e AS x > 0 PATTERN p AS (e)) ORDER BY a", "Parse error at line 1, column 90: MATCH cannot be combined with DISTINCT, GROUP BY or HAVING"},
  };
  expect_cases(cases);
}

// TIMESERIES lands in the same vertica part of the select as MATCH, with its alias, interval and
// window kept together. TS_FIRST_VALUE needs no special node and stays an ordinary function call.
TEST(VerticaEventSeries, Timeseries) {
  // The interval must be a string literal, so AS 1 fails on the number itself. The window rules
  // are narrower than for a normal OVER: PARTITION BY is allowed, but a frame or a second ORDER BY
  // expression is refused. Both faults share one message, reported after the closing parenthesis,
  // because the window is read in full before it is checked.
  static constexpr ParseCase cases[] = {
      {VE, "SELECT slice, TS_FIRST_VALUE(v) FROM t TIMESERIES slice AS '1 hour' OVER (PARTITION BY u ORDER BY ts)", "select([slice, function([v], name=TS_FIRST_VALUE)], from={[table(name=t)]}, vertica={timeseries={alias=slice, interval='1 hour', over={order_by=[{ts}], partition_by=[u]}}})"},
      {VE, "SELECT slice FROM t TIMESERIES slice AS '1 minute' OVER (ORDER BY ts ROWS UNBOUNDED PRECEDING)", "Parse error at line 1, column 95: TIMESERIES requires one ORDER BY expression and no frame"},
      {VE, "SELECT slice FROM t TIMESERIES slice AS '1 minute' OVER (ORDER BY a, b)", "Parse error at line 1, column 72: TIMESERIES requires one ORDER BY expression and no frame"},
      {VE, "SELECT slice FROM t TIMESERIES slice AS 1 OVER (ORDER BY ts)", "Parse error at line 1, column 42: Expected string, got Number"},
  };
  expect_cases(cases);
}

// Bounds that hold calls are taken whole; a written ROWS unit stays ROWS.
TEST(TableSuffixFaults, SystemTimeBoundsAndSampleUnits) {
  // The bound is kept as text in system_time, so the parser has to find where it ends. Commas and
  // parentheses nested in DATEADD or TIMESTAMP_SUB must not end it early, and a following JOIN or
  // AS must not be swallowed. The alias may stand before the clause or after it, as the BQ and
  // TSQL rows show, and fills the same table fields either way.
  static constexpr ParseCase cases[] = {
      {BQ, "SELECT * FROM t FOR SYSTEM_TIME AS OF CURRENT_TIMESTAMP()", "select([star()], from={[table(name=t, system_time=FOR SYSTEM_TIME AS OF CURRENT_TIMESTAMP())]})"},
      {BQ, "SELECT * FROM t AS x FOR SYSTEM_TIME AS OF TIMESTAMP_SUB(CURRENT_TIMESTAMP(), INTERVAL 1 HOUR) JOIN u ON TRUE", "select([star()], from={[table(alias=x, alias_explicit_as=true, name=t, system_time=FOR SYSTEM_TIME AS OF TIMESTAMP_SUB(CURRENT_TIMESTAMP(), INTERVAL 1 HOUR))]}, joins=[{table(name=u), kind=Inner, nesting_group=0, on=TRUE}])"},
      {TSQL, "SELECT * FROM t FOR SYSTEM_TIME BETWEEN DATEADD(DAY, 1, GETDATE()) AND GETDATE() AS x", "select([star()], from={[table(alias=x, alias_explicit_as=true, name=t, system_time=FOR SYSTEM_TIME BETWEEN DATEADD(DAY, 1, GETDATE()) AND GETDATE())]})"},
      {SF, "SELECT * FROM t TABLESAMPLE BERNOULLI (10 ROWS)", "select([star()], from={[table(name=t, table_sample={explicit_method=true, method=Bernoulli, method_before_size=true, size=10, unit_after_size=true})]})"},
  };
  expect_cases(cases);
  // SAMPLE (10 ROWS) is written with the method word; that text is a fixed point.
  const RoundTrip first = round_trip("SELECT * FROM t SAMPLE (10 ROWS)", SF);
  // The method is absent from the input but present in the output, so the text changes on this
  // first pass. Comparing the exact string also shows that ROWS survives and the size is not
  // turned into a percentage.
  EXPECT_EQ(first.generated, "SELECT * FROM t TABLESAMPLE BERNOULLI (10 ROWS)");
  // The second pass starts from the generated text, not from the SAMPLE spelling, since that
  // spelling is rewritten once and could not come back unchanged.
  EXPECT_EQ(round_trip_problem(first.generated, SF), "");
}

// Operands that continue an operator or a statement inside parentheses.
TEST(OperandForms, DuckDbAbsoluteValueTakesTheArithmetic) {
  // Under DUCK the @ operand runs on through +, -, * and |, so @x * 2 - 1 | 4 is the absolute
  // value of the whole expression. It stops before =, << and the word MOD, which then apply to
  // abs(x). The PG row is the contrast: there @ takes x alone and + 1 is added outside, so the two
  // dialects give different results for the same text. With x = -3, DUCK computes abs(-2) = 2 and
  // PG computes 3 + 1 = 4.
  static constexpr ParseCase cases[] = {
      {DUCK, "SELECT @x + 1", "select([abs(add(x, 1))])"},
      {DUCK, "SELECT @x * 2 - 1 | 4", "select([abs(bitwise_or(sub(mul(x, 2), 1), 4))])"},
      {DUCK, "SELECT @x = 1", "select([eq(abs(x), 1)])"},
      {DUCK, "SELECT @x MOD 2", "select([mod(abs(x), 2)])"},
      {DUCK, "SELECT @x << 1", "select([bitwise_left_shift(abs(x), 1)])"},
      {PG, "SELECT @x + 1", "select([add(abs(x), 1)])"},
      {DUCK, "SELECT @x +", "Parse error at line 1, column 12: Unexpected token: Plus"},
  };
  expect_cases(cases);
}

TEST(OperandForms, ClickHouseCastOfNullTest) {
  // The cast has to enclose the whole test, not the word NULL: x IS NULL::UInt8 converts the
  // yes-or-no answer, where casting NULL first would leave a plain null test. With IS NOT NULL the
  // negation sits on is_null inside the cast. A type name is required after ::, so input that
  // stops there is an error.
  static constexpr ParseCase cases[] = {
      {CH, "SELECT x IS NULL::UInt8", "select([cast(is_null(x), double_colon_syntax=true, to=data_type(uint8))])"},
      {CH, "SELECT x IS NOT NULL::Nullable(UInt8) FROM t", "select([cast(is_null(x, not=true), double_colon_syntax=true, to={data_type=nullable, inner=data_type(uint8)})], from={[table(name=t)]})"},
      {CH, "SELECT x IS NULL::", "Parse error at line 1, column 19: Expected identifier, got end of input"},
      // PostgreSQL's :: after IS NULL casts the test, as ClickHouse's does.
      {PG, "SELECT x IS NULL::INT", "select([cast(is_null(x), double_colon_syntax=true, to={data_type=int})])"},
  };
  expect_cases(cases);
}

// An opening parenthesis in an expression can start a value, a query, a VALUES list or an EXPLAIN
// statement, and the parser must tell them apart by what follows. The word explain alone is still
// a column name, as the G row shows. EXPLAIN text is kept raw in a command node that ends at the
// matching parenthesis, so the inner ones in f(1) and (b = 1) must be balanced on the way.
TEST(OperandForms, StatementsInParentheses) {
  // A bare VALUES stays a values node, but as a side of UNION each one is rewritten to a select of
  // star from that list under the alias _values. ORDER BY and LIMIT after a union belong to the
  // union, not to its last select. Unclosed input is treated in two ways: after VALUES it is an
  // error at the end of the text, while the last EXPLAIN row expects the command to be accepted as
  // it stands.
  static constexpr ParseCase cases[] = {
      {PG, "SELECT (VALUES (1), (2))", "select([subquery(values([{[1]}, {[2]}]))])"},
      {PG, "SELECT (VALUES (1) UNION VALUES (2))", "select([subquery(union(select([star()], from={[values([{[1]}], alias=_values)]}), select([star()], from={[values([{[2]}], alias=_values)]})))])"},
      {PG, "SELECT (VALUES (1)", "Parse error at line 1, column 19: Expected RParen, got end of input ('') near [(1)]"},
      {CH, "SELECT (EXPLAIN SELECT 1)", "select([subquery(command(EXPLAIN SELECT 1))])"},
      {CH, "SELECT (EXPLAIN AST SELECT f(1))", "select([subquery(command(EXPLAIN AST SELECT f(1)))])"},
      {G, "SELECT (explain)", "select([paren(explain)])"},
      {PG, "SELECT (((SELECT 1)) UNION SELECT 2)", "select([paren(subquery(union(select([1]), select([2]))))])"},
      {PG, "SELECT ((SELECT 1) UNION SELECT 2 ORDER BY 1 LIMIT 3)", "select([paren(union(subquery(select([1])), select([2]), limit=3, order_by={[{1}]}))])"},
      {CH, "SELECT * FROM (EXPLAIN SELECT a FROM t WHERE (b = 1)) AS e", "select([star()], from={[subquery(command(EXPLAIN SELECT a FROM t WHERE (b = 1)), alias=e, alias_explicit_as=true, alias_keyword=AS)]})"},
      {CH, "SELECT * FROM (EXPLAIN PLAN SELECT 1", "select([star()], from={[subquery(command(EXPLAIN PLAN SELECT 1))]})"},
  };
  expect_cases(cases);
}

// TRANSFORM has two readings. With a USING script it is a query_transform, whose row format and
// record options may appear on both sides of USING; without one, as in the SP row with a lambda,
// it is a normal function call.
TEST(OperandForms, TransformRowFormatsAndOutput) {
  // Position decides the field: the ROW FORMAT before USING becomes row_format_before and the one
  // after the output columns row_format_after, so swapping them would change the meaning.
  // RECORDWRITER is read on the input side and RECORDREADER on the output side. Once ROW FORMAT
  // has been given, USING is required, which is why FROM is rejected at column 46. The output list
  // after AS needs its parentheses here, even for a single column.
  static constexpr ParseCase cases[] = {
      {HIVE, "SELECT TRANSFORM(a, b) USING 'cat' AS (c STRING, d INT) FROM t", "select([query_transform([a, b], command_script='cat', schema=schema([column_def(data_type={data_type=string}, name=c), column_def(data_type={data_type=int}, name=d)]))], from={[table(name=t)]})"},
      {HIVE, "SELECT TRANSFORM(a) ROW FORMAT DELIMITED FIELDS TERMINATED BY ',' RECORDWRITER 'w' USING 'cat' AS (c STRING) ROW FORMAT SERDE 's' RECORDREADER 'r' FROM t", "select([query_transform([a], command_script='cat', record_reader='r', record_writer='w', row_format_after=row_format_serde_property('s'), row_format_before=row_format_delimited_property(fields=','), schema=schema([column_def(data_type={data_type=string}, name=c)]))], from={[table(name=t)]})"},
      {SP, "SELECT TRANSFORM(arr, x -> x + 1) FROM t", "select([function([arr, lambda(body=add(x, 1), parameters=[x])], name=TRANSFORM)], from={[table(name=t)]})"},
      {HIVE, "SELECT TRANSFORM(a) ROW FORMAT DELIMITED FROM t", "Parse error at line 1, column 46: Expected USING in TRANSFORM"},
      {HIVE, "SELECT TRANSFORM(a) ROW DELIMITED USING 'cat' FROM t", "Parse error at line 1, column 34: Expected Format, got Var ('DELIMITED') near [a) ROW DELIMITED USING 'cat' FROM]"},
      {HIVE, "SELECT TRANSFORM(a) USING 'cat' AS c FROM t", "Parse error at line 1, column 37: Expected ( after AS in TRANSFORM"},
  };
  expect_cases(cases);
}

}  // namespace
}  // namespace trelvane::parser::testing
