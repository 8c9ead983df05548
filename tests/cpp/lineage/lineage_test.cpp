// Lineage trees checked on the core's nodes: shapes of the steps, what is shared, the limits
// that stop circular and exploding input, and the contexts query analysis builds.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "lineage/context.h"
#include "lineage/lineage.h"
#include "optimizer/schema_lookup.h"
#include "optimizer/tpch_schema.h"
#include "parser/core/parse_entry.h"
#include "semantic/names.h"

namespace trelvane::lineage {
namespace {

ast::ExprPtr parse(std::string_view sql, DialectType dialect = DialectType::Generic) {
  auto parsed = parse_one_statement(sql, dialect, std::nullopt);
  EXPECT_TRUE(parsed.has_value()) << (parsed ? "" : parsed.error().message);
  return parsed ? std::move(*parsed) : ast::ExprPtr();
}

// A tree with the statement it points into.
struct Traced {
  ast::ExprPtr statement;
  LineageTree tree;
  const LineageNode* root = nullptr;
  LineageContext* context = nullptr;
};

Traced trace(std::string_view column, std::string_view sql, DialectType dialect = DialectType::Generic) {
  Traced traced;
  traced.statement = parse(sql, dialect);
  auto tree = build_lineage(column, *traced.statement, dialect);
  EXPECT_TRUE(tree.has_value()) << (tree ? "" : tree.error().display());
  if (!tree) return traced;
  traced.tree = std::move(*tree);
  traced.root = traced.tree.root;
  traced.context = traced.tree.context.get();
  return traced;
}

// Every node of a tree, each shared node once.
std::vector<const LineageNode*> distinct_nodes(const LineageNode& root) {
  std::vector<const LineageNode*> out;
  std::set<const LineageNode*> seen;
  std::function<void(const LineageNode&)> visit = [&](const LineageNode& node) {
    if (!seen.insert(&node).second) return;
    out.push_back(&node);
    for (const LineageNode* child : node.downstream) visit(*child);
  };
  visit(root);
  return out;
}

std::vector<std::string> leaf_names(const LineageNode& root) {
  std::vector<std::string> names;
  for (const LineageNode* node : distinct_nodes(root))
    if (node->downstream.empty())
      names.push_back(node->name + ":" + std::string(semantic::source_kind_text(node->source_kind)));
  return names;
}

std::string chained_ctes(int levels) {
  std::string sql = "WITH c0 AS (SELECT a, b FROM t)";
  for (int k = 1; k <= levels; ++k)
    sql += ", c" + std::to_string(k) + " AS (SELECT a + b AS a, a + b AS b FROM c" + std::to_string(k - 1) + ")";
  return sql + " SELECT a FROM c" + std::to_string(levels);
}

TEST(LineageSharing, ChainedCtesGrowLinearlyNotByPaths) {
  // 2^40 paths lead from the root to t; each (scope, column, reference) step is built once.
  Traced tree = trace("a", chained_ctes(40));
  const std::size_t nodes = distinct_nodes(*tree.root).size();
  EXPECT_LT(nodes, 400u);
  std::set<std::string> tables;
  collect_source_tables(*tree.root, tables);
  EXPECT_EQ(tables, std::set<std::string>{"t"});
  EXPECT_LT(tree.context->nodes.size(), 400u);
}

// Every node of a tree as text, each shared node once: its name, source and what it reads.
std::vector<std::string> rendered(const LineageNode& root) {
  std::vector<std::string> out;
  for (const LineageNode* node : distinct_nodes(root)) {
    std::string line = node->name + " from " + node->source_name + ":";
    for (const LineageNode* child : node->downstream) line += " " + child->name;
    out.push_back(std::move(line));
  }
  return out;
}

TEST(LineageArena, TreesAliveAtOnceOrMadeOnAnotherThreadKeepTheirNodes) {
  // A thread lends its first arena buffer to one tree at a time: trees alive together, trees
  // larger than that buffer, and a tree whose thread has ended must not write over each other.
  const std::string sql = chained_ctes(60);
  Traced first = trace("a", sql);
  const std::vector<std::string> nodes = rendered(*first.root);
  ASSERT_GT(nodes.size(), 100u);
  Traced second = trace("a", sql);
  Traced small = trace("a", "SELECT a FROM t");
  EXPECT_EQ(rendered(*second.root), nodes);
  EXPECT_EQ(rendered(*first.root), nodes);
  std::optional<Traced> elsewhere;
  std::thread([&] { elsewhere.emplace(trace("a", sql)); }).join();
  first = {};
  Traced after = trace("a", sql);
  EXPECT_EQ(rendered(*elsewhere->root), nodes);
  elsewhere.reset();
  EXPECT_EQ(rendered(*after.root), nodes);
  EXPECT_EQ(rendered(*second.root), nodes);
  EXPECT_EQ(leaf_names(*small.root), std::vector<std::string>{"t.a:table"});
}

TEST(LineageLimits, EveryBranchOfALongUnionReachesItsTable) {
  std::string sql = "SELECT a0 AS a FROM t0";
  for (int i = 1; i < 100; ++i) sql += " UNION ALL SELECT a" + std::to_string(i) + " AS a FROM t" + std::to_string(i);
  Traced tree = trace("a", sql);
  std::set<std::string> tables;
  collect_source_tables(*tree.root, tables);
  EXPECT_EQ(tables.size(), 100u);
}

TEST(LineageLimits, ChainsOfAnyDepthReachTheirTables) {
  // CTEs and derived tables nested hundreds of levels deep: every level is followed.
  std::string nested = "SELECT a FROM t";
  for (int k = 0; k < 200; ++k) nested = "SELECT a FROM (" + nested + ") AS d" + std::to_string(k);
  Traced chain = trace("a", chained_ctes(300));
  const std::vector<std::string> leaves = leaf_names(*chain.root);
  EXPECT_EQ(std::set<std::string>(leaves.begin(), leaves.end()), (std::set<std::string>{"t.a:table", "t.b:table"}));
  Traced tree = trace("a", nested);
  EXPECT_EQ(leaf_names(*tree.root), std::vector<std::string>{"t.a:table"});
}

TEST(LineageLimits, LateralsThatReadEachOtherEndAtTheScopeReadAgain) {
  // A cycle no engine takes: the trace stops where it would enter a scope it is inside.
  Traced tree = trace("b", "SELECT l.b FROM LATERAL (SELECT t.a AS b) AS l, LATERAL (SELECT l.b AS a) AS t");
  const std::vector<std::string> leaves = leaf_names(*tree.root);
  ASSERT_EQ(leaves.size(), 1u);
  EXPECT_EQ(leaves.front().substr(0, 4), "l.b:");
  EXPECT_LT(tree.context->nodes.size(), 20u);
}

TEST(LineageLimits, ATraceOverItsStepBudgetFailsWithItsOwnError) {
  ast::ExprPtr statement = parse("WITH c AS (SELECT a1 + a2 + a3 + a4 + a5 AS x FROM t) SELECT x FROM c");
  auto context = build_lineage_context(semantic::build_scope(*statement), {}, DialectType::Generic);
  context->step_budget = 4;
  auto node = trace_output_column(*context, ColumnTarget{std::string("x")});
  ASSERT_FALSE(node.has_value());
  EXPECT_EQ(node.error().display(), "Internal error: lineage exceeds its budget of 4 steps");
}

// The leaves of a trace in its order, repeats kept: "source.column", a quoted column in quotes.
std::vector<std::string> ordered_leaves(const LineageNode& node) {
  if (node.downstream.empty()) {
    if (node.expression->kind() != ast::Kind::Column) return {};
    const auto& column = node.expression->as<ast::Column>().name;
    return {node.source_name + "." + (column.quoted ? "\"" + column.name.str() + "\"" : column.name.str())};
  }
  std::vector<std::string> out;
  for (const LineageNode* child : node.downstream)
    for (std::string& leaf : ordered_leaves(*child)) out.push_back(std::move(leaf));
  return out;
}

std::vector<std::string> read_names(const BaseTableOutput& output) {
  std::vector<std::string> out;
  for (const BaseTableRead& read : output.reads) {
    const std::string column(read.column);
    out.push_back(semantic::table_name_parts(read.source->expression->as<ast::TableRef>()) + "." +
                  (read.quoted ? "\"" + column + "\"" : column));
  }
  return out;
}

std::unique_ptr<LineageContext> context_over(const ast::Expression& statement) {
  return build_lineage_context(semantic::build_scope(statement), {}, DialectType::PostgreSQL);
}

using Reader = std::optional<BaseTableOutput> (*)(LineageContext&, ScopeIndex, std::uint64_t);

std::optional<BaseTableOutput> reads_through_queries(LineageContext& context, ScopeIndex scope, std::uint64_t position) {
  BaseTableOutput out;
  if (!base_table_output_reads_through_queries(context, scope, position, out)) return std::nullopt;
  return out;
}

// A read, when made, ends where the trace ends (leaves in order, repeats kept), counts the steps
// the trace counts and builds no node; one not made counts nothing.
void expect_read_as_traced(std::string_view sql, std::uint64_t position, bool read, Reader reader) {
  ast::ExprPtr statement = parse(sql, DialectType::PostgreSQL);
  auto fast = context_over(*statement);
  auto traced = context_over(*statement);
  auto output = reader(*fast, fast->root, position);
  ASSERT_EQ(output.has_value(), read) << sql;
  auto node = trace_output_column(*traced, ColumnTarget{position});
  if (!output) {
    EXPECT_EQ(fast->steps, 0u) << sql;
    return;
  }
  ASSERT_TRUE(node.has_value()) << sql;
  EXPECT_EQ(read_names(*output), ordered_leaves(**node)) << sql;
  EXPECT_EQ(output->projection, (*node)->expression) << sql;
  // The projections stepped into are the trace's steps below its first.
  std::vector<const ast::Expression*> steps;
  for (const LineageNode* child : (*node)->downstream)
    if (child && !child->downstream.empty()) steps.push_back(child->expression);
  EXPECT_EQ(output->steps, steps) << sql;
  EXPECT_EQ(fast->steps, traced->steps) << sql;
  EXPECT_EQ(fast->nodes.size(), 0u) << sql;
}

TEST(LineageBaseTableReads, EndWhereTheTraceEndsAndCountItsSteps) {
  struct Case {
    std::string_view sql;
    std::uint64_t position;
    bool read;     // whether the projection is read without its trace
    bool through;  // the same, a derived table or CTE followed one step
  };
  const Case cases[] = {
      {"SELECT t.a FROM t", 0, true, true},
      {"SELECT t.b, x.a + t.\"B\" + t.b + x.a AS v FROM t JOIN s.x ON t.a = x.a", 1, true, true},
      {"SELECT t.a, s.b FROM t JOIN u AS t2 ON TRUE", 1, false, false},        // no such source
      {"SELECT 1 AS one, u.a FROM t AS u", 0, true, true},
      {"SELECT sum(u.a * (1 - u.b)) FILTER (WHERE u.c > 0) FROM t AS u", 0, true, true},
      {"SELECT t.a AS x, x + 1 AS y FROM t", 1, true, true},                 // an earlier alias reads t.a
      {"SELECT t.a, b FROM t", 1, false, false},                              // an unqualified name
      {"WITH t AS (SELECT 1 AS a) SELECT t.a FROM t", 0, false, false},      // a CTE that reads nothing
      {"SELECT d.a FROM (SELECT t.a FROM t) AS d", 0, false, true},          // a derived table
      {"SELECT d.a + d.a FROM (SELECT t.a FROM t) AS d", 0, false, true},    // the same step twice
      {"WITH c AS (SELECT t.a, t.b FROM t) SELECT c.b + u.x + c.a FROM c, u", 0, false, true},
      {"SELECT t.a, (SELECT max(u.b) FROM u) FROM t", 1, false, false},      // a nested query
      {"SELECT t.a FROM t WHERE t.a IN (SELECT u.a FROM u)", 0, true, true}, // one only elsewhere
      {"SELECT *, t.a FROM t", 1, false, false},                             // past a star
      {"SELECT t.a, u.x FROM t, UNNEST(t.arr) AS u(x)", 1, false, false},    // a table-valued source
      {"SELECT t.a FROM t UNION SELECT u.a FROM u", 0, false, false},        // a set operation
      {"SELECT t.a FROM t", 1, false, false},                                // no such output
  };
  for (const Case& c : cases) {
    expect_read_as_traced(c.sql, c.position, c.read, &base_table_output_reads);
    expect_read_as_traced(c.sql, c.position, c.through, &reads_through_queries);
  }
}

TEST(LineageBaseTableReads, CountOutputsAsTheTraceDoesPastANameList) {
  // SELECT t.a AS (x, y), t.b, t.c FROM t: the list makes two outputs of one projection.
  ast::ExprPtr statement = parse("SELECT t.a, t.b, t.c FROM t", DialectType::PostgreSQL);
  auto& projections = statement->as<ast::Select>().expressions;
  ast::Aliases listed;
  listed.this_ = std::move(projections[0]);
  for (const char* name : {"x", "y"}) listed.expressions.push_back(ast::make_node(ast::Kind::Identifier, make_identifier(name)));
  projections[0] = ast::make_node(ast::Kind::Aliases, std::move(listed));
  for (const std::uint64_t position : {0, 1, 2, 3, 4}) {
    auto fast = context_over(*statement);
    auto traced = context_over(*statement);
    auto output = reads_through_queries(*fast, fast->root, position);
    auto node = trace_output_column(*traced, ColumnTarget{position});
    ASSERT_EQ(output.has_value(), position == 2 || position == 3) << position;
    if (!output) continue;
    ASSERT_TRUE(node.has_value()) << position;
    EXPECT_EQ(read_names(*output), ordered_leaves(**node)) << position;
  }
}

TEST(LineageBaseTableReads, ThroughADerivedTableOrCteMatchNamesAsTheTraceDoes) {
  const std::pair<std::string_view, bool> cases[] = {
      // A derived table's column list names its outputs; a count reads its argument.
      {"SELECT c_orders.c_count, count(*) FROM (SELECT customer.c_custkey, count(orders.o_orderkey) FROM customer "
       "LEFT JOIN orders ON customer.c_custkey = orders.o_custkey GROUP BY customer.c_custkey) AS c_orders "
       "(c_custkey, c_count) GROUP BY c_orders.c_count",
       true},
      {"WITH c (x, y) AS (SELECT t.a, t.b FROM t) SELECT c.y FROM c", true},
      {"WITH c (x) AS (SELECT t.a FROM t) SELECT c.a FROM c", false},            // renamed away by the list
      {"SELECT d.x FROM (SELECT t.a, t.b FROM t) AS d (x)", true},
      {"SELECT d.\"X\" FROM (SELECT t.a FROM t) AS d (\"X\")", true},
      {"SELECT d.x FROM (SELECT t.a FROM t) AS d (\"X\")", false},             // quoted: not x
      {"SELECT d.\"A\" FROM (SELECT t.a AS \"A\" FROM t) AS d", true},
      {"SELECT d.a FROM (SELECT t.b AS \"A\" FROM t) AS d", false},
      {"SELECT d.a FROM (SELECT t.a, u.a FROM t, u) AS d", false},               // ambiguous
      {"SELECT d.x + t.b + d.x AS v FROM t JOIN (SELECT u.a AS x FROM u) AS d ON TRUE", true},  // repeats
      {"SELECT d.a FROM (SELECT x.a FROM s.x) AS d", true},
      {"SELECT e.a FROM (SELECT d.a FROM (SELECT t.a FROM t) AS d) AS e", false},  // two steps
      {"SELECT d.a FROM (SELECT a FROM t) AS d", false},                         // unqualified inside
      {"SELECT d.a FROM (SELECT * FROM t) AS d", false},                         // a star inside
      {"SELECT d.m FROM (SELECT (SELECT max(u.b) FROM u) AS m FROM t) AS d", false},
      {"WITH c AS (SELECT t.a FROM t) SELECT x.a FROM c AS x", false},           // a renamed CTE
      {"WITH c AS (SELECT t.a FROM t) SELECT d.a FROM (SELECT c.a FROM c) AS d", false},
      {"WITH t AS (SELECT u.a FROM u) SELECT d.a FROM (SELECT t.a FROM t) AS d", false},  // t is the CTE
      {"WITH RECURSIVE r AS (SELECT t.a FROM t UNION ALL SELECT r.a FROM r) SELECT r.a FROM r", false},
      {"WITH c AS (SELECT t.a FROM t), d AS (SELECT c.a FROM c) SELECT d.a FROM d", false},
      {"WITH x AS (SELECT u.a FROM u) SELECT d.a FROM (SELECT x.a FROM s.x) AS d", true},  // s.x is no CTE
  };
  for (const auto& [sql, read] : cases) expect_read_as_traced(sql, 0, read, &reads_through_queries);
  // A CTE read in FROM and in a scalar subquery: the column read, and the filter left aside.
  const std::string_view revenue =
      "WITH revenue0 AS (SELECT lineitem.l_suppkey AS supplier_no, sum(lineitem.l_extendedprice * (1 - "
      "lineitem.l_discount)) AS total_revenue FROM lineitem GROUP BY lineitem.l_suppkey) SELECT supplier.s_suppkey, "
      "revenue0.total_revenue FROM supplier, revenue0 WHERE supplier.s_suppkey = revenue0.supplier_no AND "
      "revenue0.total_revenue = (SELECT max(revenue0.total_revenue) FROM revenue0)";
  for (const std::uint64_t position : {0, 1})
    expect_read_as_traced(revenue, position, true, &reads_through_queries);
}

TEST(LineageBaseTableReads, AStepReadThroughAQueryCountsOnceAcrossFieldsAndTraces) {
  // Both fields are named p: the steps into d are the same step.
  ast::ExprPtr statement = parse("SELECT d.x AS p, d.x + d.y AS p FROM (SELECT t.a + t.b AS x, t.c AS y FROM t) AS d",
                                 DialectType::PostgreSQL);
  auto traced = context_over(*statement);
  for (const std::uint64_t position : {0, 1})
    ASSERT_TRUE(trace_output_column(*traced, ColumnTarget{position}).has_value());
  auto read = context_over(*statement);
  for (const std::uint64_t position : {1, 0, 1, 0})
    ASSERT_TRUE(reads_through_queries(*read, read->root, position).has_value());
  EXPECT_EQ(read->steps, traced->steps);
  // Traced after all: each step then counts as built, once.
  for (const std::uint64_t position : {1, 0})
    ASSERT_TRUE(trace_output_column(*read, ColumnTarget{position}).has_value());
  EXPECT_EQ(read->steps, traced->steps);
  // A field whose step into the query is built now is left to the trace, which shares it.
  auto half = context_over(*statement);
  ASSERT_TRUE(trace_output_column(*half, ColumnTarget{std::uint64_t{0}}).has_value());
  EXPECT_FALSE(reads_through_queries(*half, half->root, 1).has_value());
  ASSERT_TRUE(trace_output_column(*half, ColumnTarget{std::uint64_t{1}}).has_value());
  EXPECT_EQ(half->steps, traced->steps);
}

TEST(LineageBaseTableReads, AStepReadFirstCountsOnceWhenTracedOrReadAgain) {
  ast::ExprPtr statement = parse("SELECT t.a + t.b + t.c AS x FROM t", DialectType::PostgreSQL);
  auto traced = context_over(*statement);
  ASSERT_TRUE(trace_output_column(*traced, ColumnTarget{std::uint64_t{0}}).has_value());
  const std::size_t steps = traced->steps;
  ASSERT_TRUE(trace_output_column(*traced, ColumnTarget{std::uint64_t{0}}).has_value());
  ASSERT_EQ(traced->steps, steps);  // the memo's step counts nothing again

  auto read = context_over(*statement);
  ASSERT_TRUE(base_table_output_reads(*read, read->root, 0).has_value());
  ASSERT_TRUE(base_table_output_reads(*read, read->root, 0).has_value());
  EXPECT_EQ(read->steps, steps);
  auto node = trace_output_column(*read, ColumnTarget{std::uint64_t{0}});
  ASSERT_TRUE(node.has_value());
  EXPECT_EQ(read->steps, steps);
  // Built now, the step is the trace's from here on.
  EXPECT_FALSE(base_table_output_reads(*read, read->root, 0).has_value());
  EXPECT_EQ(*trace_output_column(*read, ColumnTarget{std::uint64_t{0}}), *node);
  EXPECT_EQ(read->steps, steps);
}

TEST(LineageBaseTableReads, ReadsBeforeAndAfterATraceCountAsTheTraces) {
  ast::ExprPtr statement = parse("SELECT t.a AS x, t.b + t.c AS y, t.a + t.b AS z FROM t", DialectType::PostgreSQL);
  auto traced = context_over(*statement);
  for (const std::uint64_t position : {0, 1, 2})
    ASSERT_TRUE(trace_output_column(*traced, ColumnTarget{position}).has_value());
  // Read, traced, read once a trace has asked the memo, then traced again: each step counts once.
  auto mixed = context_over(*statement);
  ASSERT_TRUE(base_table_output_reads(*mixed, mixed->root, 2).has_value());
  ASSERT_TRUE(trace_output_column(*mixed, ColumnTarget{std::uint64_t{0}}).has_value());
  ASSERT_TRUE(base_table_output_reads(*mixed, mixed->root, 1).has_value());
  ASSERT_TRUE(base_table_output_reads(*mixed, mixed->root, 2).has_value());
  EXPECT_EQ(mixed->steps, traced->steps);
  for (const std::uint64_t position : {2, 1})
    ASSERT_TRUE(trace_output_column(*mixed, ColumnTarget{position}).has_value());
  EXPECT_EQ(mixed->steps, traced->steps);
  for (const std::uint64_t position : {0, 1, 2})
    EXPECT_FALSE(base_table_output_reads(*mixed, mixed->root, position).has_value()) << position;
}

// What a source's column is read as without its trace: the column, quoted or not.
struct SourceColumn {
  std::string_view table, column;
  bool quoted = false;
};

bool read_source_column(LineageContext& context, const SourceColumn& c, BaseTableOutput& out) {
  return table_column_reads_through_query(context, c.table, {c.column, c.quoted}, out);
}

const LineageNode& trace_source_column(LineageContext& context, const SourceColumn& c) {
  return trace_table_column(context, c.table, c.column, c.quoted);
}

TEST(LineageBaseTableReads, ASourcesColumnEndsWhereItsTraceEndsAndCountsItsSteps) {
  struct Case {
    std::string_view sql;
    SourceColumn column;
    bool read;
  };
  const Case cases[] = {
      {"WITH c AS (SELECT t.a + t.b + t.a AS x FROM t) SELECT c.x FROM c", {"c", "x"}, true},  // repeats kept
      {"WITH c (x, y) AS (SELECT t.a, t.b FROM t) SELECT c.y FROM c", {"c", "y"}, true},     // a column list
      {"WITH c (x) AS (SELECT t.a FROM t) SELECT c.a FROM c", {"c", "a"}, false},            // renamed by it
      {"WITH c AS (SELECT t.a FROM t) SELECT c.z FROM c", {"c", "z"}, false},                // a column c lacks
      {"WITH c AS (SELECT * FROM t) SELECT c.a FROM c", {"c", "a"}, false},                  // through a star
      {"WITH c AS (SELECT t.*, u.b FROM t, u) SELECT c.b FROM c", {"c", "b"}, true},         // named past a star
      {"WITH c AS (SELECT t.a AS \"A\" FROM t) SELECT c.\"A\" FROM c", {"c", "A", true}, true},
      {"WITH c AS (SELECT t.a AS \"A\" FROM t) SELECT c.a FROM c", {"c", "a"}, false},       // "A" is not a
      {"WITH c AS (SELECT t.a AS A FROM t) SELECT c.a FROM c", {"c", "a"}, true},            // A folds to a
      {"WITH c AS (SELECT t.\"B\" AS b FROM t) SELECT c.b FROM c", {"c", "b"}, true},        // quotes kept inside
      {"WITH t AS (SELECT u.a FROM u) SELECT t.a FROM t", {"t", "a"}, true},                 // a CTE over a table
      {"SELECT d.x FROM t JOIN (SELECT u.a AS x FROM u) AS d ON t.k = d.x", {"d", "x"}, true},
      {"SELECT d.x FROM (SELECT t.a, t.b FROM t) AS d (x)", {"d", "x"}, true},
      {"SELECT d.a FROM (SELECT x.a FROM s.x) AS d", {"d", "a"}, true},
      {"SELECT d.a FROM (SELECT a FROM t) AS d", {"d", "a"}, false},                         // unqualified inside
      {"SELECT d.m FROM (SELECT (SELECT max(u.b) FROM u) AS m FROM t) AS d", {"d", "m"}, false},
      {"SELECT d.o FROM (SELECT 1 AS o FROM t) AS d", {"d", "o"}, false},                    // reads nothing
      {"WITH c AS (SELECT t.a FROM t), d AS (SELECT c.a FROM c) SELECT d.a FROM d", {"d", "a"}, false},
      // A WITH inside the CTE: what it defines shadows a table there, what it does not leaves it.
      {"WITH c AS (WITH t AS (SELECT u.a FROM u) SELECT t.a FROM t) SELECT c.a FROM c", {"c", "a"}, false},
      {"WITH c AS (WITH i AS (SELECT 1 AS z) SELECT t.a FROM t, i) SELECT c.a FROM c", {"c", "a"}, true},
      {"WITH c AS (SELECT t.a FROM t) SELECT x.a FROM c AS x", {"x", "a"}, false},           // a renamed CTE
      {"WITH RECURSIVE r AS (SELECT t.a FROM t UNION ALL SELECT r.a FROM r) SELECT r.a FROM r", {"r", "a"}, false},
      {"SELECT t.a FROM t", {"t", "a"}, false},                                              // a base table
      {"SELECT t.a FROM t", {"zz", "a"}, false},                                             // no such source
  };
  for (const Case& c : cases) {
    ast::ExprPtr statement = parse(c.sql, DialectType::PostgreSQL);
    auto fast = context_over(*statement);
    auto traced = context_over(*statement);
    BaseTableOutput output;
    ASSERT_EQ(read_source_column(*fast, c.column, output), c.read) << c.sql;
    const LineageNode& node = trace_source_column(*traced, c.column);
    if (!c.read) {
      EXPECT_EQ(fast->steps, 0u) << c.sql;
      continue;
    }
    EXPECT_EQ(read_names(output), ordered_leaves(node)) << c.sql;
    ASSERT_EQ(node.downstream.size(), 1u) << c.sql;
    EXPECT_EQ(output.steps, std::vector{node.downstream[0]->expression}) << c.sql;
    EXPECT_EQ(fast->steps, traced->steps) << c.sql;
    EXPECT_EQ(fast->nodes.size(), 0u) << c.sql;
    // Traced after all, the step counts once; built then, it is the trace's.
    trace_source_column(*fast, c.column);
    trace_source_column(*traced, c.column);
    EXPECT_EQ(fast->steps, traced->steps) << c.sql;
    EXPECT_FALSE(read_source_column(*fast, c.column, output)) << c.sql;
  }
}

TEST(LineageBaseTableReads, ASourcesColumnCountsWithTheReadsOfOutputs) {
  // The output's read steps into c as the column's does, under other names: two steps of their own.
  ast::ExprPtr statement =
      parse("WITH c AS (SELECT t.a + t.b AS x FROM t) SELECT c.x AS y FROM c", DialectType::PostgreSQL);
  const SourceColumn column{"c", "x"};
  auto traced = context_over(*statement);
  trace_source_column(*traced, column);
  ASSERT_TRUE(trace_output_column(*traced, ColumnTarget{std::uint64_t{0}}).has_value());
  trace_source_column(*traced, column);
  auto read = context_over(*statement);
  BaseTableOutput output;
  ASSERT_TRUE(read_source_column(*read, column, output));
  ASSERT_TRUE(reads_through_queries(*read, read->root, 0).has_value());
  ASSERT_TRUE(read_source_column(*read, column, output));
  EXPECT_EQ(read->steps, traced->steps);
  // Read first as an output, before any trace: the column's read and the trace after it count the rest.
  auto output_first = context_over(*statement);
  ASSERT_TRUE(reads_through_queries(*output_first, output_first->root, 0).has_value());
  ASSERT_TRUE(read_source_column(*output_first, column, output));
  ASSERT_TRUE(trace_output_column(*output_first, ColumnTarget{std::uint64_t{0}}).has_value());
  auto traced_first = context_over(*statement);
  ASSERT_TRUE(trace_output_column(*traced_first, ColumnTarget{std::uint64_t{0}}).has_value());
  trace_source_column(*traced_first, column);
  ASSERT_TRUE(trace_output_column(*traced_first, ColumnTarget{std::uint64_t{0}}).has_value());
  EXPECT_EQ(output_first->steps, traced_first->steps);
}

TEST(LineageBaseTableReads, StepsReadAgainInOneContextEndWhereTheirTracesEnd) {
  // Every output of one context, in order and back: the steps into d and c repeat, under
  // names that differ only in quotes, and some read what no read follows.
  struct Case {
    std::string_view sql;
    std::vector<bool> read;  // per output
  };
  const Case cases[] = {
      {"SELECT d.\"A\", d.A, d.\"A\" + d.a AS s, d.x, d.x AS y FROM (SELECT t.a AS \"A\", t.b AS a, t.c AS x "
       "FROM t) AS d",
       {true, true, true, true, true}},
      {"SELECT d.m, d.m + d.a AS n, d.a, d.\"M\" FROM (SELECT (SELECT max(u.b) FROM u) AS m, t.a FROM t) AS d",
       {false, false, true, false}},
      {"WITH c AS (SELECT t.a + t.b AS x, t.c AS \"X\" FROM t) SELECT c.x, c.\"X\", c.x + c.\"X\" AS z FROM c",
       {true, true, true}},
  };
  for (const Case& c : cases) {
    ast::ExprPtr statement = parse(c.sql, DialectType::PostgreSQL);
    auto fast = context_over(*statement);
    std::vector<std::uint64_t> order;
    for (std::uint64_t position = 0; position < c.read.size(); ++position) order.push_back(position);
    order.insert(order.end(), order.rbegin(), order.rend());
    for (const std::uint64_t position : order) {
      auto output = reads_through_queries(*fast, fast->root, position);
      ASSERT_EQ(output.has_value(), c.read[position]) << c.sql << position;
      if (!output) continue;
      auto traced = context_over(*statement);
      auto node = trace_output_column(*traced, ColumnTarget{position});
      ASSERT_TRUE(node.has_value()) << c.sql << position;
      EXPECT_EQ(read_names(*output), ordered_leaves(**node)) << c.sql << position;
      std::vector<const ast::Expression*> steps;
      for (const LineageNode* child : (*node)->downstream)
        if (child && !child->downstream.empty()) steps.push_back(child->expression);
      EXPECT_EQ(output->steps, steps) << c.sql << position;
    }
    EXPECT_EQ(fast->nodes.size(), 0u) << c.sql;
  }
}

TEST(LineageBaseTableReads, ASourcesColumnThatWouldNotFitTheBudgetIsLeftToTheTrace) {
  // The column's node, its qualified step, the step into c and two for each column it reads.
  constexpr std::size_t kSteps = 2 + 1 + 2 * 2;
  ast::ExprPtr statement =
      parse("WITH c AS (SELECT t.a + t.b AS x FROM t) SELECT c.x FROM c", DialectType::PostgreSQL);
  const SourceColumn column{"c", "x"};
  for (const std::size_t budget : {kSteps, kSteps - 1}) {
    auto context = context_over(*statement);
    context->step_budget = budget;
    BaseTableOutput output;
    const bool fits = budget >= kSteps;
    EXPECT_EQ(read_source_column(*context, column, output), fits) << budget;
    if (!fits) {
      trace_source_column(*context, column);
      EXPECT_TRUE(context->over_budget) << budget;
    }
  }
  // Read again, the column takes its own two steps only: the budget cuts where the trace's does.
  for (const std::size_t budget : {kSteps + 2, kSteps + 1}) {
    auto read = context_over(*statement);
    auto traced = context_over(*statement);
    read->step_budget = traced->step_budget = budget;
    BaseTableOutput output;
    ASSERT_TRUE(read_source_column(*read, column, output));
    trace_source_column(*traced, column);
    const bool fits = budget >= kSteps + 2;
    EXPECT_EQ(read_source_column(*read, column, output), fits) << budget;
    if (!fits) trace_source_column(*read, column);
    trace_source_column(*traced, column);
    EXPECT_EQ(read->over_budget, !fits) << budget;
    EXPECT_EQ(traced->over_budget, !fits) << budget;
  }
}

TEST(LineageBaseTableReads, ASubqueryReadFromItsRootEndsWhereItsTraceEnds) {
  const std::pair<std::string_view, bool> cases[] = {
      {"SELECT t.a FROM t WHERE t.b = (SELECT min(u.b) FROM u WHERE u.k = t.k)", true},
      {"SELECT t.a FROM t WHERE t.b = (SELECT min(t.b + u.b) FROM u)", false},  // a column of the query around it
      {"WITH c AS (SELECT u.b * 2 AS b FROM u) SELECT t.a FROM t WHERE t.b = (SELECT max(c.b) FROM c)", true},
      {"SELECT t.a FROM t WHERE t.b IN (SELECT * FROM u)", false},
  };
  for (const auto& [sql, read] : cases) {
    ast::ExprPtr statement = parse(sql, DialectType::PostgreSQL);
    auto fast = context_over(*statement);
    auto traced = context_over(*statement);
    const ScopeIndex subquery = fast->entry(fast->root).subqueries.at(0);
    BaseTableOutput output;
    ASSERT_EQ(base_table_output_reads_seen_from(*fast, subquery, fast->start_visible(), 0, output), read) << sql;
    const TracePoint at{subquery, traced->start_visible()};
    auto node = build_lineage_node(*traced, ColumnTarget{std::uint64_t{0}}, at, {});
    if (!read) {
      EXPECT_EQ(fast->steps, 0u) << sql;
      continue;
    }
    ASSERT_TRUE(node.has_value()) << sql;
    EXPECT_EQ(read_names(output), ordered_leaves(**node)) << sql;
    EXPECT_EQ(output.projection, (*node)->expression) << sql;
    EXPECT_EQ(fast->steps, traced->steps) << sql;
    EXPECT_EQ(fast->nodes.size(), 0u) << sql;
    // Traced after all, each step counts once.
    ASSERT_TRUE(build_lineage_node(*fast, ColumnTarget{std::uint64_t{0}}, at, {}).has_value()) << sql;
    EXPECT_EQ(fast->steps, traced->steps) << sql;
  }
}

TEST(LineageBaseTableReads, AReadThatWouldNotFitTheBudgetIsLeftToTheTrace) {
  struct Case {
    std::string_view sql;
    std::size_t steps;
    Reader reader;
  };
  const Case cases[] = {
      // The projection, and two steps per column.
      {"SELECT t.a + t.b AS x FROM t", 5, &base_table_output_reads},
      // The same, a step into the derived table and the projection there.
      {"SELECT d.x FROM (SELECT t.a + t.b AS x FROM t) AS d", 7, &reads_through_queries},
  };
  for (const Case& c : cases) {
    ast::ExprPtr statement = parse(c.sql, DialectType::PostgreSQL);
    for (const std::size_t budget : {c.steps, c.steps - 1}) {
      auto context = context_over(*statement);
      context->step_budget = budget;
      const bool fits = budget >= c.steps;
      EXPECT_EQ(c.reader(*context, context->root, 0).has_value(), fits) << c.sql << budget;
      auto node = trace_output_column(*context, ColumnTarget{std::uint64_t{0}});
      EXPECT_EQ(node.has_value(), fits) << c.sql << budget;
      if (!node) {
        EXPECT_EQ(node.error().display(),
                  "Internal error: lineage exceeds its budget of " + std::to_string(budget) + " steps");
      }
    }
  }
}

TEST(LineageLimits, DeepInputWithTheGuardOffGrowsTheStack) {
  const ComplexityGuardOptions off{};
  std::string unions = "SELECT a0 AS a FROM t0";
  for (int i = 1; i < 20000; ++i) unions += " UNION ALL SELECT a" + std::to_string(i) + " AS a FROM t" + std::to_string(i);
  std::string nested = "SELECT x FROM t";
  for (int i = 0; i < 5000; ++i) nested = "SELECT x FROM (" + nested + ") AS d" + std::to_string(i);
  const std::pair<std::string_view, std::string_view> cases[] = {{unions, "a"}, {nested, "x"}};
  for (const auto& [sql, column] : cases) {
    auto statement = parse_one_statement(sql, DialectType::Generic, off);
    ASSERT_TRUE(statement.has_value());
    auto tree = build_lineage(column, **statement, DialectType::Generic);
    ASSERT_TRUE(tree.has_value()) << tree.error().display();
  }
}

TEST(LineageTracing, VirtualSourcesThatNameEachOtherAreFollowedOnce) {
  Traced tree = trace("x", "SELECT x FROM UNNEST(v.a) AS u(x), UNNEST(u.b) AS v(a)", DialectType::BigQuery);
  ASSERT_EQ(tree.root->downstream.size(), 1u);
  EXPECT_EQ(tree.root->downstream[0]->name, "_0.x");
  EXPECT_LT(distinct_nodes(*tree.root).size(), 10u);
}

TEST(LineageTracing, QualifiersResolveThroughEnclosingQueriesElseAreUnknown) {
  struct Case {
    std::string_view sql, column;
    std::vector<std::string> leaves;
    std::set<std::string> tables;
  };
  const Case cases[] = {
      {"SELECT (SELECT o.x + u.y FROM u) AS m FROM orders o", "m", {"u.y:table", "o.x:table"}, {"orders", "u"}},
      {"SELECT (SELECT max(y) FROM u WHERE u.k = t.k) + t.z AS m FROM t", "m", {"u.y:table", "t.z:table"}, {"t", "u"}},
      {"SELECT z.a FROM t", "a", {"z.a:unknown"}, {}},
      {"SELECT a FROM t1, t2", "a", {"a:unknown"}, {}},
      {"SELECT (SELECT x + 1) AS m FROM t", "m", {"t.x:table"}, {"t"}},
      {"SELECT l.y FROM t, LATERAL (SELECT t.x AS y) AS l", "y", {"t.x:table"}, {"t"}},
      // A derived table does not see the query around it.
      {"SELECT (SELECT d.v FROM (SELECT o.v FROM u) AS d) AS m FROM orders o", "m", {"o.v:unknown"}, {}},
  };
  for (const Case& c : cases) {
    Traced tree = trace(c.column, c.sql);
    EXPECT_EQ(leaf_names(*tree.root), c.leaves) << c.sql;
    std::set<std::string> tables;
    collect_source_tables(*tree.root, tables);
    EXPECT_EQ(tables, c.tables) << c.sql;
  }
}

TEST(LineageTracing, PivotInputsThatAreNoTableOrQueryNameNoTable) {
  Traced tree = trace("a", "SELECT * FROM UNNEST(arr) AS x(k, v) PIVOT(SUM(v) FOR k IN ('a', 'b')) AS p",
                           DialectType::Snowflake);
  for (const std::string& leaf : leaf_names(*tree.root)) EXPECT_EQ(leaf.find("_."), std::string::npos) << leaf;
  std::set<std::string> tables;
  collect_source_tables(*tree.root, tables);
  EXPECT_TRUE(tables.empty());
}

TEST(LineageContexts, AnalysisContextsTraceTableColumnsWithNullSources) {
  ast::ExprPtr statement = parse("WITH c AS (SELECT a FROM t) SELECT x.a FROM c AS x JOIN u ON u.k = x.a");
  auto context = build_lineage_context(semantic::build_scope(*statement), {}, DialectType::Generic);
  const LineageNode& node = trace_table_column(*context, "x", "a");
  ASSERT_EQ(node.downstream.size(), 1u);
  const LineageNode& cte = *node.downstream[0];
  EXPECT_EQ(cte.source_name, "c");
  EXPECT_EQ(cte.source->kind(), ast::Kind::Null);
  ASSERT_EQ(cte.downstream.size(), 1u);
  EXPECT_EQ(cte.downstream[0]->name, "t.a");

  auto output = trace_output_column(*context, ColumnTarget{std::uint64_t{0}});
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ((*output)->source->kind(), ast::Kind::Null);
  // An unplaceable column in an analysis context is unknown, not a table.
  const LineageNode& unknown = trace_table_column(*context, "zz", "q");
  ASSERT_EQ(unknown.downstream.size(), 1u);
  EXPECT_EQ(unknown.downstream[0]->source_kind, LineageSourceKind::Unknown);
}

TEST(LineageContexts, TheEnclosingQueriesCtesAreVisibleToAnInnerScope) {
  ast::ExprPtr statement = parse("WITH c AS (SELECT a FROM t) SELECT d.a FROM (SELECT c.a FROM c) AS d");
  semantic::Scope root = semantic::build_scope(*statement);
  ASSERT_EQ(root.derived_table_scopes.size(), 1u);
  semantic::Scope derived = std::move(root.derived_table_scopes.front());
  auto context = build_lineage_context(std::move(derived), root.cte_scopes, DialectType::Generic);
  const LineageNode& node = trace_table_column(*context, "c", "a");
  ASSERT_EQ(node.downstream.size(), 1u);
  EXPECT_EQ(node.downstream[0]->source_kind, LineageSourceKind::Cte);
  ASSERT_EQ(node.downstream[0]->downstream.size(), 1u);
  EXPECT_EQ(node.downstream[0]->downstream[0]->name, "t.a");
  // Without them the CTE cannot be entered: its column is the step.
  ast::ExprPtr again = parse("WITH c AS (SELECT a FROM t) SELECT d.a FROM (SELECT c.a FROM c) AS d");
  semantic::Scope alone = std::move(semantic::build_scope(*again).derived_table_scopes.front());
  auto bare = build_lineage_context(std::move(alone), {}, DialectType::Generic);
  const LineageNode& fallback = trace_table_column(*bare, "c", "a");
  ASSERT_EQ(fallback.downstream.size(), 1u);
  EXPECT_EQ(fallback.downstream[0]->name, "c.a");
  EXPECT_TRUE(fallback.downstream[0]->downstream.empty());
}

TEST(LineageContexts, OneContextServesSeveralRootsAsFreshContextsWould) {
  // A subquery traced from itself sees neither the query around it nor its CTEs unless its
  // start lists them; the root's nodes stay readable, and tracing it again gives the same tree.
  const std::string sql = "WITH c AS (SELECT a FROM t) SELECT (SELECT o.x + c.a FROM c) AS m FROM orders o";
  ast::ExprPtr statement = parse(sql);
  auto context = build_lineage_context(semantic::build_scope(*statement), {}, DialectType::Generic);
  const ScopeIndex root = context->root;
  const StartCtes root_start = context->start();
  ASSERT_EQ(context->entry(root).subqueries.size(), 1u);
  const ScopeIndex subquery = context->entry(root).subqueries[0];
  auto leaves_of = [&](ScopeIndex at) {
    auto node = trace_output_column(*context, at, ColumnTarget{std::uint64_t{0}});
    EXPECT_TRUE(node.has_value());
    return node ? std::pair{*node, leaf_names(**node)} : std::pair{nullptr, std::vector<std::string>{}};
  };
  const auto [first, outer] = leaves_of(root);
  EXPECT_EQ(outer, (std::vector<std::string>{"t.a:table", "o.x:table"}));

  context->enter(subquery, {});
  EXPECT_EQ(leaves_of(subquery).second, (std::vector<std::string>{"c.a:cte", "o.x:unknown"}));
  context->enter(subquery, root_start);
  EXPECT_EQ(leaves_of(subquery).second, (std::vector<std::string>{"t.a:table", "o.x:unknown"}));

  EXPECT_EQ(leaf_names(*first), outer);
  context->enter(root, root_start);
  EXPECT_EQ(leaves_of(root).second, outer);
  // And the subquery from itself, once more, as a context of its own gives it.
  context->enter(subquery, {});
  ast::ExprPtr copy = parse(sql);
  semantic::Scope alone = std::move(semantic::build_scope(*copy).subquery_scopes.front());
  auto fresh = build_lineage_context(std::move(alone), {}, DialectType::Generic);
  auto fresh_node = trace_output_column(*fresh, ColumnTarget{std::uint64_t{0}});
  ASSERT_TRUE(fresh_node.has_value());
  EXPECT_EQ(leaves_of(subquery).second, leaf_names(**fresh_node));
  // The root and start the context was made with are entered again without naming them.
  context->enter_first_frame();
  EXPECT_EQ(context->root, root);
  EXPECT_EQ(leaves_of(root).second, outer);
}

TEST(LineagePreparation, StatementsGiveTheirQueryWithTheirCtes) {
  const char* forms[] = {
      "INSERT INTO t WITH s AS (SELECT 1 AS a) SELECT a FROM s",
      "WITH s AS (SELECT 1 AS a) INSERT INTO t SELECT a FROM s",
  };
  std::vector<std::string> kinds;
  for (const char* sql : forms) {
    ast::ExprPtr statement = parse(sql);
    auto prepared = prepare_lineage_statement(*statement, nullptr, std::nullopt);
    ASSERT_TRUE(prepared.has_value());
    ASSERT_EQ(prepared->query->kind(), ast::Kind::Select) << sql;
    EXPECT_TRUE(prepared->query->as<ast::Select>().with.has_value()) << sql;
  }
}

// A tree handed in is searched for lambdas; one its caller says holds none still has its ClickHouse
// WITH values bound, and the caller's statement keeps its columns.
TEST(LineagePreparation, LambdaParametersAndWithValuesAreNoColumns) {
  ast::ExprPtr statement = parse("SELECT arrayMap(x -> x + 1, arr) AS y FROM t", DialectType::ClickHouse);
  const ast::ExprPtr before = copy_node(*statement);
  auto tree = build_lineage("y", *statement, DialectType::ClickHouse);
  ASSERT_TRUE(tree.has_value()) << tree.error().display();
  EXPECT_TRUE(*statement == *before);
  ASSERT_EQ(tree->root->downstream.size(), 1u);
  EXPECT_EQ(tree->root->downstream[0]->name, "t.arr");

  ast::ExprPtr valued = parse("WITH 1 AS k SELECT a + k AS y FROM t", DialectType::ClickHouse);
  auto bound = build_lineage("y", *valued, DialectType::ClickHouse, true);
  ASSERT_TRUE(bound.has_value()) << bound.error().display();
  ASSERT_EQ(bound->root->downstream.size(), 1u);
  EXPECT_EQ(bound->root->downstream[0]->name, "t.a");
}

// Qualification and typing run on a copy: the caller's statement is left as it was, while the
// traced nodes hold the qualified, typed query.
TEST(LineageWithSchema, QualifiesAndTypesACopy) {
  semantic::SchemaIndex index = semantic::build_schema_index(test::tpch_schema(), DialectType::Spark);
  const optimizer::SchemaIndexLookup schema(index);
  ast::ExprPtr statement = parse("SELECT l_tax FROM lineitem, orders WHERE l_orderkey = o_orderkey");
  const ast::ExprPtr before = copy_node(*statement);
  auto tree = build_lineage_with_schema("l_tax", *statement, schema, DialectType::Generic);
  ASSERT_TRUE(tree.has_value()) << tree.error().display();
  EXPECT_TRUE(*statement == *before);
  ASSERT_EQ(tree->root->downstream.size(), 1u);
  const LineageNode& leaf = *tree->root->downstream[0];
  EXPECT_EQ(leaf.name, "lineitem.l_tax");
  EXPECT_NE(inferred_type_of(*tree->root->expression), nullptr);
}

TEST(LineageWithSchema, AFailedQualificationIsAnInternalError) {
  semantic::SchemaIndex index = semantic::build_schema_index(test::tpch_schema(), DialectType::Spark);
  const optimizer::SchemaIndexLookup schema(index);
  ast::ExprPtr statement = parse("SELECT l_tax FROM lineitem GROUP BY 7");
  auto tree = build_lineage_at_with_schema(0, *statement, schema, DialectType::Generic);
  ASSERT_FALSE(tree.has_value());
  EXPECT_EQ(tree.error().kind, ErrorKind::Internal);
  EXPECT_EQ(tree.error().message, "Lineage qualification failed with schema: Unknown output column: 7");
}

}  // namespace
}  // namespace trelvane::lineage
