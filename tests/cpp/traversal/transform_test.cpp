/*
 * Pins down transform_tree, which hands the nodes of a tree to a rewrite, children before parents,
 * and puts back what the rewrite returns. The tests build a tree by hand or parse a statement, run
 * a small rewrite over it, and compare the order of calls, the resulting tree or the error with
 * what is expected. Recorder and rewrite_order serve the tests of order by turning a walk into a
 * list of descriptions. Other tests cover failures, whose effect depends on the error and on where
 * the child sits, rewrites limited to some kinds through RewriteFn, and very large or deep trees.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "builders.h"
#include "child_samples.h"
#include "parser/core/parse_entry.h"
#include "traversal/transform.h"
#include "traversal/transform_fields.h"
#include "traversal/walks.h"

namespace trelvane::traversal {
namespace {

using namespace testing;

// Records every node the rewrite is handed and passes it on unchanged.
struct Recorder {
  std::vector<std::string> seen;
  Result<ExprPtr> operator()(ExprPtr node) {
    // Described before the node is moved on to the caller, so the entry shows it as it was handed
    // over, with its children already rewritten.
    seen.push_back(describe(*node));
    return node;
  }
};

std::vector<std::string> rewrite_order(ExprPtr tree) {
  // Passed on as a named object because its list is read after the walk; the calls must reach this
  // recorder and not a copy.
  Recorder recorder;
  Result<ExprPtr> result = transform_tree(std::move(tree), recorder);
  EXPECT_TRUE(result);
  return recorder.seen;
}

using Order = std::vector<std::string>;

// In a + b * c the product is finished before the sum: a, b, c, mul, add. Likewise f(x, g(y))
// gives x, y, g, f, and a lone literal is offered as the root.
TEST(TransformTree, ChildrenBeforeParentsInFieldOrder) {
  EXPECT_EQ(rewrite_order(binary(Kind::Add, column("a"), binary(Kind::Mul, column("b"), column("c")))),
            (Order{"column a", "column b", "column c", "mul", "add"}));
  std::vector<ExprPtr> inner;
  inner.push_back(column("y"));
  std::vector<ExprPtr> outer;
  outer.push_back(column("x"));
  outer.push_back(function("g", std::move(inner)));
  EXPECT_EQ(rewrite_order(function("f", std::move(outer))), (Order{"column x", "column y", "function g", "function f"}));
  EXPECT_EQ(rewrite_order(number("1")), (Order{"literal 1"}));
}

// The clauses themselves do not show up: WHERE contributes only its condition and ORDER BY only
// its items, each offered as an ordered node. The FROM table comes after the projection and before
// WHERE.
TEST(TransformTree, TypedQueryClausesAreOfferedAsNodesInTheirOrder) {
  ast::Select s = select({}, table("t"));
  s.expressions.push_back(column("x"));
  s.where_clause.emplace();
  s.where_clause->this_ = binary(Kind::Eq, column("y"), number("1"));
  s.order_by.emplace();
  s.order_by->expressions.push_back(ordered(column("z")));
  EXPECT_EQ(rewrite_order(node(std::move(s))),
            (Order{"column x", "table", "column y", "literal 1", "eq", "column z", "ordered", "select"}));
}

// The ORDER BY items are offered after HAVING and before the clauses no step covers (LIMIT,
// OFFSET, DISTINCT ON), each item's expression before the item.
TEST(TransformTree, OrderByItemsAreOfferedBetweenHavingAndLimit) {
  // The expected lists follow the walk and not the text. DISTINCT ON (e) is written first, yet
  // column e comes last before the select; the second column a in that case is the GROUP BY key.
  const std::tuple<DialectType, const char*, Order> cases[] = {
      {DialectType::Generic, "SELECT a FROM t WHERE b = 1 ORDER BY c, d + 2 LIMIT 5 OFFSET 6",
       {"column a", "table", "column b", "literal 1", "eq", "column c", "ordered", "column d", "literal 2", "add",
        "ordered", "literal 5", "literal 6", "select"}},
      {DialectType::PostgreSQL, "SELECT DISTINCT ON (e) a FROM t GROUP BY a HAVING f > 1 ORDER BY c",
       {"column a", "table", "column a", "column f", "literal 1", "gt", "column c", "ordered", "column e", "select"}},
  };
  for (const auto& [dialect, sql, order] : cases) {
    auto parsed = parse_one_statement(sql, dialect);
    ASSERT_TRUE(parsed) << sql;
    EXPECT_EQ(rewrite_order(std::move(*parsed)), order) << sql;
  }
}

// A query in a clause of another is finished, its own ORDER BY included, before the outer
// query's next clause: each node's steps resume where they stopped.
TEST(TransformTree, NestedQueriesFinishTheirStepsBeforeTheOuterGoesOn) {
  ast::Select inner = select({}, table("u"));
  inner.expressions.push_back(column("a"));
  inner.order_by.emplace();
  inner.order_by->expressions.push_back(ordered(column("b")));
  ast::Select outer = select({}, table("t"));
  outer.expressions.push_back(node(std::move(inner)));
  outer.expressions.push_back(column("x"));
  outer.where_clause.emplace();
  outer.where_clause->this_ = column("y");
  outer.order_by.emplace();
  outer.order_by->expressions.push_back(ordered(column("z")));
  // The first five entries belong to the inner query, up to its own select; only then does the
  // outer projection go on with x. Tables are described without their names, so u and t look alike
  // here.
  EXPECT_EQ(rewrite_order(node(std::move(outer))),
            (Order{"column a", "table", "column b", "ordered", "select", "column x", "table", "column y", "column z",
                   "ordered", "select"}));
}

// The rewrite wraps both columns in parentheses, yet it is called three times, for a, b and the
// sum. The new Paren nodes are not offered again, otherwise a wrapping rewrite would never come to
// an end.
TEST(TransformTree, ReturnedNodesAreFinal) {
  int calls = 0;
  auto wrap = [&](ExprPtr n) -> Result<ExprPtr> {
    ++calls;
    return n->kind() == Kind::Column ? paren(std::move(n)) : std::move(n);
  };
  Result<ExprPtr> result = transform_tree(binary(Kind::Add, column("a"), column("b")), wrap);
  ASSERT_TRUE(result);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ((*result)->as<ast::BinaryOp>().left->kind(), Kind::Paren);
}

// The first node handed over is column a. Its failure means that neither b nor the sum is offered,
// hence one call, and the same error is returned.
TEST(TransformTree, TheFirstErrorEndsTheWalk) {
  int calls = 0;
  auto fail = [&](ExprPtr) -> Result<ExprPtr> {
    ++calls;
    return std::unexpected(SqlError::unsupported("x", "tsql"));
  };
  Result<ExprPtr> result = transform_tree(binary(Kind::Add, column("a"), column("b")), fail);
  ASSERT_FALSE(result);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(result.error(), SqlError::unsupported("x", "tsql"));
}

// Turns every node of `kind` into a parenthesised copy of itself.
auto parenthesize(Kind kind) {
  // Gives the tests below a rewrite that answers with a node of another kind, to see what a slot
  // does that can hold only its own record type.
  return [kind](ExprPtr n) -> Result<ExprPtr> { return n->kind() == kind ? paren(std::move(n)) : std::move(n); };
}

// A join is stored in the query as an ast::Join and an update's target as an ast::TableRef, so a
// Paren cannot be put back in either place. The walk reports this as an error instead of dropping
// the rewrite.
TEST(TransformTree, RecordChildrenMustKeepTheirKind) {
  ast::Select s = select({column("a")}, table("t"));
  ast::Join join;
  join.this_ = table("u");
  join.on = binary(Kind::Eq, column("a", "t"), column("a", "u"));
  s.joins.push_back(std::move(join));
  Result<ExprPtr> result = transform_tree(node(std::move(s)), parenthesize(Kind::Join));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().display(), "Parse error at line 0, column 0: Join transformation returned non-join expression");

  ast::Update update;
  update.table = table_ref("t");
  Result<ExprPtr> table_result = transform_tree(ast::make_node(Kind::Update, std::move(update)), parenthesize(Kind::Table));
  ASSERT_FALSE(table_result);
  EXPECT_EQ(table_result.error().message, "TableRef transformation returned non-table expression");
}

// The same wrong answer, a Paren in place of an ordering item, has two outcomes. In the ORDER BY
// of a query the item stays as it was and the walk succeeds; in the OVER clause of a window
// function the walk fails.
TEST(TransformTree, OrderingItemsAreLenientInQueriesAndStrictInWindows) {
  ast::Select s = select({column("a")}, table("t"));
  s.order_by.emplace();
  s.order_by->expressions.push_back(ordered(column("b")));
  ExprPtr query = node(std::move(s));
  // The tree is passed as a copy, since query is needed unchanged for the comparison below.
  Result<ExprPtr> lenient = transform_tree(query, parenthesize(Kind::Ordered));
  ASSERT_TRUE(lenient);
  EXPECT_TRUE(*lenient == query);

  ast::WindowFunction w;
  w.this_ = function("rank", {});
  w.over.order_by.push_back(ordered(column("b")));
  Result<ExprPtr> strict = transform_tree(ast::make_node(Kind::WindowFunction, std::move(w)), parenthesize(Kind::Ordered));
  ASSERT_FALSE(strict);
  EXPECT_EQ(strict.error().message, "Ordered transformation returned non-Ordered expression");
}

// Column a inside the CTE makes the rewrite fail with a generate error. The walk drops that error,
// keeps the CTE's query as it was and succeeds. The outer query selects a star and holds no
// column, so nothing else can fail.
TEST(TransformTree, CteQueriesKeepTheirValueWhenTheirRewriteFails) {
  ast::Select outer = select({ast::make_node(Kind::Star, ast::Star{})}, table("c"));
  outer.with.emplace();
  ast::Cte cte;
  cte.alias = ident("c");
  cte.this_ = node(select({column("a")}, table("t")));
  outer.with->ctes.push_back(std::move(cte));
  ExprPtr query = node(std::move(outer));
  auto fail_on_columns = [](ExprPtr n) -> Result<ExprPtr> {
    if (n->kind() == Kind::Column) return std::unexpected(SqlError::generate("no columns"));
    return n;
  };
  Result<ExprPtr> result = transform_tree(query, fail_on_columns);
  ASSERT_TRUE(result);
  EXPECT_TRUE(*result == query);
}

// A refused construct must end the walk wherever it sits, also in the places where other
// failures leave the child as it was.
TEST(TransformTree, RefusalsInLenientPlacesReachTheCaller) {
  // Fails with an Unsupported error, and only on the column named refused. The statements below
  // can therefore hold other columns and still show that the error came from the one place under
  // test.
  auto refuse = [](ExprPtr n) -> Result<ExprPtr> {
    if (n->kind() == Kind::Column && n->as<ast::Column>().name.name == "refused")
      return std::unexpected(SqlError::unsupported("refused column", "tsql"));
    return n;
  };
  // Each statement hides the column in a different place: a CTE, the ORDER BY of a query and of a
  // UNION, the condition and the result of a CASE branch, and a named window.
  for (const char* sql : {"WITH c AS (SELECT refused FROM t) SELECT * FROM c",
                          "SELECT a FROM t ORDER BY refused",
                          "SELECT a FROM t UNION SELECT b FROM u ORDER BY refused",
                          "SELECT CASE WHEN refused THEN 1 END FROM t",
                          "SELECT CASE WHEN a THEN refused END FROM t",
                          "SELECT a FROM t WINDOW w AS (ORDER BY refused)"}) {
    auto tree = parse_one_statement(sql, DialectType::Generic);
    ASSERT_TRUE(tree) << sql;
    Result<ExprPtr> result = transform_tree(std::move(*tree), refuse);
    ASSERT_FALSE(result) << sql;
    EXPECT_EQ(result.error(), SqlError::unsupported("refused column", "tsql")) << sql;
  }
  ast::Update update;  // UPDATE t SET a = refused
  update.table = table_ref("t");
  update.set.emplace_back(ident("a"), column("refused"));
  Result<ExprPtr> result = transform_tree(ast::make_node(Kind::Update, std::move(update)), refuse);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, ErrorKind::Unsupported);
}

// Types go the other way round from expressions: Array is offered before the Map it holds, and the
// Map before its Int key and Text value. A rewrite thus sees a type while its parts are still
// untouched.
TEST(TransformTree, DataTypesAreRewrittenTopDown) {
  ast::DataType map{ast::DataType::Map{ast::DataType{ast::DataType::Int{}}, ast::DataType{ast::DataType::Text{}}}};
  ast::Cast cast;
  cast.this_ = column("x");
  cast.to = ast::DataType{ast::DataType::Array{map, {}}};
  ExprPtr tree = ast::make_node(Kind::Cast, std::move(cast));

  std::vector<std::string> types;
  auto record = [&](ExprPtr n) -> Result<ExprPtr> {
    if (n->kind() == Kind::DataType) types.emplace_back(ast::variant_name(n->as<ast::DataType>()));
    return n;
  };
  ASSERT_TRUE(transform_tree(tree, record));
  EXPECT_EQ(types, (std::vector<std::string>{"Array", "Map", "Int", "Text"}));

  // A literal cannot stand where the cast keeps its data type. Such an answer is no error: the
  // target type becomes a custom type named UNKNOWN.
  auto to_literal = [](ExprPtr n) -> Result<ExprPtr> { return n->kind() == Kind::DataType ? number("1") : std::move(n); };
  Result<ExprPtr> replaced = transform_tree(tree, to_literal);
  ASSERT_TRUE(replaced);
  EXPECT_EQ((*replaced)->as<ast::Cast>().to, (ast::DataType{ast::DataType::Custom{"UNKNOWN"}}));
}

// A query whose columns sit under records the walk offers as nodes: a join, ORDER BY items
// and a cast's type.
ExprPtr query_with_records() {
  // The columns, in the order a walk meets them, are x under the cast, a and b in the join
  // condition, and z in the ORDER BY item.
  ast::Select s = select({}, table("t"));
  ast::Cast cast;
  cast.this_ = column("x");
  cast.to = ast::DataType{ast::DataType::Int{}};
  s.expressions.push_back(ast::make_node(Kind::Cast, std::move(cast)));
  ast::Join join;
  join.this_ = table("u");
  join.on = binary(Kind::Eq, column("a"), column("b"));
  s.joins.push_back(std::move(join));
  s.order_by.emplace();
  s.order_by->expressions.push_back(ordered(column("z")));
  return node(std::move(s));
}

TEST(TransformTree, ARewriteOfSomeKindsMeetsThemAsTheFullWalkDoes) {
  // Handed only its kinds, in the order the full walk hands them.
  const KindSet kinds{Kind::Column, Kind::Eq};
  Order all = rewrite_order(query_with_records());
  // Cuts the record of the full walk down to the two kinds, which gives the order the limited
  // rewrite has to reproduce.
  std::erase_if(all, [](const std::string& seen) { return !seen.starts_with("column") && seen != "eq"; });
  Recorder recorder;
  ASSERT_TRUE(transform_tree(query_with_records(), RewriteFn(recorder, kinds)));
  EXPECT_EQ(recorder.seen, all);
  // Spells the list out as well, so that two equally empty or equally wrong records cannot pass.
  EXPECT_EQ(all, (Order{"column x", "column a", "column b", "eq", "column z"}));

  // What it changes under the records that are not offered to it is kept.
  auto renamed = [](ExprPtr) -> Result<ExprPtr> { return column("c"); };
  Result<ExprPtr> done = transform_tree(query_with_records(), RewriteFn(renamed, KindSet{Kind::Column}));
  ASSERT_TRUE(done);
  const auto& s = (*done)->as<ast::Select>();
  EXPECT_EQ(describe(*s.expressions[0]->as<ast::Cast>().this_), "column c");
  EXPECT_EQ(describe(*s.joins[0].on->as<ast::BinaryOp>().left), "column c");
  EXPECT_EQ(describe(*s.order_by->expressions[0].this_), "column c");
  EXPECT_EQ(s.expressions[0]->as<ast::Cast>().to, (ast::DataType{ast::DataType::Int{}}));

  // A failure in a lenient place, an ORDER BY item, still leaves the item as it was.
  ast::Select sorted = select({}, table("t"));
  sorted.order_by.emplace();
  sorted.order_by->expressions.push_back(ordered(binary(Kind::Add, column("z"), number("1"))));
  auto fails = [](ExprPtr) -> Result<ExprPtr> { return std::unexpected(SqlError::parse("no")); };
  // The rewrite is handed only the literal in z + 1. Its parse error is dropped at the ORDER BY
  // item, which keeps the whole sum.
  Result<ExprPtr> kept = transform_tree(node(std::move(sorted)), RewriteFn(fails, KindSet{Kind::Literal}));
  ASSERT_TRUE(kept);
  EXPECT_EQ(rewrite_order(std::move((*kept)->as<ast::Select>().order_by->expressions[0].this_)),
            (Order{"column z", "literal 1", "add"}));
}

// A query whose ORDER BY can hand the rewrite nothing still has its other clauses met in the
// order of its steps: PREWHERE after WHERE, QUALIFY after HAVING, query hints first.
TEST(TransformTree, AnOrderByThatHandsNothingKeepsTheOrderOfTheOtherClauses) {
  // Takes in every kind except the three that ORDER BY COUNT(*) is made of: the item, the call and
  // its star. With this set the ORDER BY has nothing to offer, while the other clauses still do.
  KindSet kinds;
  for (std::size_t k = 0; k < ast::kKindCount; ++k)
    if (const auto kind = static_cast<Kind>(k); kind != Kind::Ordered && kind != Kind::Count && kind != Kind::Star)
      kinds.add(kind);
  const std::pair<DialectType, const char*> cases[] = {
      {DialectType::ClickHouse, "SELECT a FROM t PREWHERE b = 1 WHERE c = 2 ORDER BY COUNT(*) LIMIT 5"},
      {DialectType::Databricks, "SELECT a FROM t WHERE b = 1 GROUP BY a HAVING c > 2 QUALIFY d = 3 ORDER BY COUNT(*)"},
      {DialectType::HANA, "SELECT a FROM t WHERE b = 1 ORDER BY COUNT(*) WITH HINT (NO_CS_JOIN, ROUTE_TO(c))"},
      {DialectType::PostgreSQL, "SELECT DISTINCT ON (b) a FROM t ORDER BY COUNT(*) LIMIT 5 OFFSET 2"},
  };
  for (const auto& [dialect, sql] : cases) {
    auto parsed = parse_one_statement(sql, dialect);
    ASSERT_TRUE(parsed) << sql;
    // Walks a copy, because the parsed tree is needed again for the limited walk below.
    Order all = rewrite_order(*parsed);
    // Must leave out the same three kinds as the set above, or the two records could not match.
    std::erase_if(all, [](const std::string& seen) { return seen == "ordered" || seen == "count" || seen == "star"; });
    Recorder recorder;
    ASSERT_TRUE(transform_tree(std::move(*parsed), RewriteFn(recorder, kinds))) << sql;
    EXPECT_EQ(recorder.seen, all) << sql;
  }
}

// An ORDER BY item whose call sorts its own arguments is walked: the rewrite reaches the
// call's sort keys through the item, as it does through any other clause.
TEST(TransformTree, SortKeysInsideAnOrderByItemAreOffered) {
  auto parsed = parse_one_statement("SELECT a FROM t ORDER BY ARRAY_AGG(b ORDER BY c)", DialectType::DuckDB);
  ASSERT_TRUE(parsed);
  auto descending = [](ExprPtr n) -> Result<ExprPtr> {
    // The node can be read as an ordering item without a test of its kind, since the rewrite is
    // limited to Kind::Ordered.
    n->as<ast::Ordered>().desc = true;
    return n;
  };
  Result<ExprPtr> done = transform_tree(std::move(*parsed), RewriteFn(descending, KindSet{Kind::Ordered}));
  ASSERT_TRUE(done);
  const ast::Ordered& item = (*done)->as<ast::Select>().order_by->expressions[0];
  EXPECT_TRUE(item.desc);
  // Two ordering items are to be turned: the outer one around the call, and c inside ARRAY_AGG.
  // This is the inner one, which would stay ascending if the walk passed over the item's contents.
  EXPECT_TRUE(item.this_->as<ast::AggFunc>().order_by[0].desc);
}

// The historical clause is replaced by a literal, which its field cannot hold. Unlike a join or a
// table target, where this is an error, the field is emptied and the walk succeeds.
TEST(TransformTree, AHistoricalClauseOfAnotherKindIsDropped) {
  ast::TableRef t = table_ref("t");
  t.when = ast::HistoricalData{column("ts"), "AT", number("1")};
  auto drop = [](ExprPtr n) -> Result<ExprPtr> {
    return n->kind() == Kind::HistoricalData ? number("0") : std::move(n);
  };
  Result<ExprPtr> result = transform_tree(ast::make_node(Kind::Table, std::move(t)), drop);
  ASSERT_TRUE(result);
  EXPECT_FALSE((*result)->as<ast::TableRef>().when);
}

// Fields the per-kind lists leave out, and kinds without a list, are rewritten all the same.
TEST(TransformTree, EveryChildIsRewritten) {
  // Leaves a visible mark on what it reaches: an Nvl becomes a call of COALESCE, and a column gets
  // an apostrophe at the end of its name, so that a becomes a'.
  auto rename = [](ExprPtr n) -> Result<ExprPtr> {
    if (n->kind() == Kind::Nvl) return function("COALESCE", {});
    if (n->kind() == Kind::Column) n->as<ast::Column>().name.name += "'";
    return n;
  };
  ast::RoundFunc round;
  ast::BinaryFunc nvl;
  nvl.this_ = column("a");
  nvl.expression = column("b");
  round.this_ = ast::make_node(Kind::Nvl, std::move(nvl));
  Result<ExprPtr> rounded = transform_tree(ast::make_node(Kind::Round, std::move(round)), rename);
  ASSERT_TRUE(rounded);
  EXPECT_EQ(describe(*(*rounded)->as<ast::RoundFunc>().this_), "function COALESCE");

  // LIMIT, DISTINCT ON and named-window PARTITION BY, with and without an ORDER BY beside them.
  for (bool with_order_by : {false, true}) {
    ast::Select s = select({column("a")}, table("t"));
    s.limit.emplace();
    s.limit->this_ = column("n");
    s.distinct_on.emplace();
    s.distinct_on->push_back(column("d"));
    s.windows.emplace();
    ast::NamedWindow w;
    w.name = ident("w");
    w.spec.partition_by.push_back(column("p"));
    s.windows->push_back(std::move(w));
    if (with_order_by) {
      s.order_by.emplace();
      s.order_by->expressions.push_back(ordered(column("o")));
    }
    Result<ExprPtr> result = transform_tree(node(std::move(s)), rename);
    ASSERT_TRUE(result);
    // A column the walk passed over keeps its bare name, such as p for the window's partition key,
    // and is printed when the check fails.
    for (const std::string& name : collect_column_names(**result)) EXPECT_EQ(name.back(), '\'') << name;
  }
}

// The parameter is added first on purpose: the order offered, proc, arg, v, then the statement,
// comes from the walk and not from the order in which the fields were filled.
TEST(TransformTree, ExecuteArgumentsBeforeParameters) {
  ast::ExecuteStatement e;
  e.this_ = column("proc");
  e.parameters.push_back(ast::ExecuteParameter{"p", column("v")});
  e.arguments.push_back(column("arg"));
  EXPECT_EQ(rewrite_order(ast::make_node(Kind::Execute, std::move(e))),
            (Order{"column proc", "column arg", "column v", "execute"}));
}

// Builds a chain that leans to the left, so its depth grows with its length: three terms give (c
// AND c) AND c. The loop starts at 1 because the first column is already there; terms below 1
// still give one column.
ExprPtr and_chain(int terms) {
  ExprPtr tree = column("c");
  for (int i = 1; i < terms; ++i) tree = binary(Kind::And, std::move(tree), column("c"));
  return tree;
}

// A million columns need 999999 ANDs to join them, which makes 1999999 nodes. The tree is as deep
// as it has ANDs, so this shows that rewriting, measuring, walking and, with the reset at the end,
// freeing such a chain all get through.
TEST(TransformTree, AMillionTermAndChainWalksTransformsAndFrees) {
  ExprPtr tree = and_chain(1000000);
  std::size_t calls = 0;
  auto count = [&](ExprPtr n) -> Result<ExprPtr> {
    ++calls;
    return n;
  };
  Result<ExprPtr> result = transform_tree(std::move(tree), count);
  ASSERT_TRUE(result);
  EXPECT_EQ(calls, 1999999u);
  // Depth counts the steps from the root down to the deepest node: 999999 ANDs lie above the
  // innermost column, and a lone column would have depth 0.
  EXPECT_EQ(compute_tree_depth(**result), 999999u);
  std::size_t walked = 0;
  for (PreOrderWalk walk(**result); walk.next();) ++walked;
  EXPECT_EQ(walked, 1999999u);
  EXPECT_EQ(collect_column_names(**result).size(), 1000000u);
  *result = nullptr;
}

// Nests one-argument calls instead of AND operators, since deep chains of the two need not take
// the same path through the walk. 200000 UPPER calls around one column give 200001 nodes, each
// offered once.
TEST(TransformTree, DeepNestingThroughFieldListsGrowsTheStack) {
  ExprPtr tree = column("c");
  for (int i = 0; i < 200000; ++i) tree = unary(Kind::Upper, std::move(tree));
  std::size_t calls = 0;
  auto count = [&](ExprPtr n) -> Result<ExprPtr> {
    ++calls;
    return n;
  };
  ASSERT_TRUE(transform_tree(std::move(tree), count));
  EXPECT_EQ(calls, 200001u);
}

// The reason goes in parentheses after format(), and the dialect appears by its lower-case name.
// The first check fixes the full text, the second compares with an error built by hand.
TEST(TransformTree, PostgresFormatErrors) {
  EXPECT_EQ(unsupported_postgres_format(DialectType::TSQL, "not enough arguments").display(),
            "Unsupported: PostgreSQL format() (not enough arguments) is not supported in tsql");
  EXPECT_EQ(unsupported_postgres_format_str(DialectType::SQLite, "missing format string"),
            SqlError::unsupported("PostgreSQL format() (missing format string)", "sqlite"));
}

// A kind whose steps are marked to mirror its fields has its children walked without telling
// them apart whenever no typed step has work: every child slot of a sample with all of them
// filled must be covered by a strict step, the steps met in their own order.
TEST(TransformTree, StepsMarkedToMirrorTheirFieldsDo) {
  // Counts the kinds that are really checked. Without it the test would also pass if no kind were
  // marked at all.
  std::size_t marked = 0;
  for (std::size_t k = 0; k < ast::kKindCount; ++k) {
    const auto kind = static_cast<ast::Kind>(k);
    if (!kind_steps_mirror_fields(kind)) continue;
    ++marked;
    for (std::size_t choice = 0; choice < testing::kSampleChoices; ++choice) {
      testing::SampleFiller filler{choice};
      ast::ExprPtr sample = testing::make_sample(kind, filler);
      // Checked for every filling of the sample, as a slot out of step may show up in only one of
      // them.
      EXPECT_TRUE(slots_follow_steps(*sample)) << sample->kind_key() << " choice " << choice;
    }
  }
  EXPECT_GT(marked, 0u);
}

}  // namespace
}  // namespace trelvane::traversal
